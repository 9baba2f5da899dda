// The grade of a hypothesis, an object or a test: a fixed-point number from 0 (certainly not) to 1024 (certainly so).
//
//   a * b               both hold; truncated at every step, so the order and the brackets of a product matter
//   a | b               either holds: a + b - a * b, never below the larger of the two
//   q.Softened(floor)   a penalty that costs no more than down to `floor`
//   q.Complement()      it does not hold
#pragma once

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/base/Rational.h>

#include <compare>
#include <cstdint>
#include <span>
#include <string>

namespace Paginax {

struct CQualityPerPiece;

class CQuality {
public:
    static const CQuality BestQuality;
    static const CQuality WorstQuality;
    // Not computed yet. Lies below every defined quality.
    static const CQuality UndefinedQuality;

    constexpr CQuality() = default;
    // A value on the scale: CQuality{ 768 } is three quarters.
    constexpr explicit CQuality(int scaleValue)
        : value(scaleValue)
    {
    }
    // The fraction, truncated. Needs 0 <= numerator <= denominator and denominator >= 1.
    constexpr CQuality(int64_t numerator, int64_t denominator)
    {
        VEXO_ASSUME(numerator >= 0 && denominator >= 1 && numerator <= denominator);
        value = static_cast<int>(static_cast<double>(numerator) / static_cast<double>(denominator) * unit);
    }
    // The fraction part / whole, truncated. Needs 0 <= part <= whole and whole > 0.
    constexpr CQuality(rational part, rational whole)
    {
        VEXO_ASSUME(part.Numerator() >= 0 && whole.Numerator() > 0 && part <= whole);
        *this = FromRatio(part / whole);
    }
    constexpr CQuality(CQuality part, CQuality whole)
        : CQuality(part.value, whole.value)
    {
    }
    // A ratio in [0, 1], truncated.
    static constexpr CQuality FromRatio(rational ratio) { return { ratio.Numerator(), ratio.Denominator() }; }

    constexpr int Value() const { return value; }
    constexpr bool IsDefined() const { return value != undefined; }
    // With BestQuality: a factor that leaves a product unchanged while it is undefined.
    constexpr CQuality DefinedOr(CQuality fallback) const { return IsDefined() ? *this : fallback; }

    constexpr auto operator<=>(const CQuality&) const = default;

    friend constexpr CQuality operator*(CQuality a, CQuality b)
    {
        return CQuality(static_cast<int>(a.PartOf(b.value)));
    }
    friend constexpr CQuality operator|(CQuality a, CQuality b) { return CQuality(a.value + b.value - (a * b).value); }
    // How far two qualities lie apart, whichever is the larger: never negative.
    friend constexpr CQuality operator-(CQuality a, CQuality b)
    {
        return CQuality(a < b ? b.value - a.value : a.value - b.value);
    }
    constexpr CQuality& operator*=(CQuality other) { return *this = *this * other; }
    constexpr CQuality& operator|=(CQuality other) { return *this = *this | other; }

    constexpr CQuality Softened(CQuality floor) const { return *this | floor; }
    constexpr CQuality Complement() const { return CQuality(unit - value); }

    // The linear image on [min, max], rounded with halves upward.
    constexpr int ConvertToInt(int min, int max) const
    {
        VEXO_ASSUME(min <= max && IsDefined());
        return min + static_cast<int>(((int64_t{ max } - min) * value + unit / 2) >> fractionBits);
    }
    // 1.0 for the best quality.
    constexpr double Fraction() const
    {
        VEXO_ASSUME(IsDefined());
        return static_cast<double>(value) / unit;
    }
    // measure * quality / 1024, rounded down.
    constexpr int64_t PartOf(int64_t measure) const { return measure * value >> fractionBits; }
    // measure * quality / 1024, rounded with halves away from zero.
    constexpr int64_t RoundedPartOf(int64_t measure) const
    {
        const double part = static_cast<double>(measure) * Fraction();
        return static_cast<int64_t>(part < 0 ? part - 0.5 : part + 0.5);
    }

    // The weighted mean, rounded. A piece of weight 0 has no influence, unless all weights are 0: then the pieces
    // count alike. No pieces give the worst quality.
    static CQuality CombineQualities(std::span<const CQualityPerPiece> pieces);
    static CQuality CombineQualities(CQuality first, int64_t firstWeight, CQuality second, int64_t secondWeight);
    // The weighted geometric mean, by the same rules. One worst piece that counts makes the result worst.
    static CQuality CombineGeometricQualities(std::span<const CQualityPerPiece> pieces);
    static CQuality CombineGeometricQualities(
        CQuality first, int64_t firstWeight, CQuality second, int64_t secondWeight);

private:
    static constexpr int fractionBits = 10;
    static constexpr int unit = 1 << fractionBits;
    static constexpr int undefined = -unit;

    int value = undefined;
};

inline constexpr CQuality CQuality::BestQuality{ unit };
inline constexpr CQuality CQuality::WorstQuality{ 0 };
inline constexpr CQuality CQuality::UndefinedQuality{};

inline constexpr CQuality BestQuality = CQuality::BestQuality;
inline constexpr CQuality WorstQuality = CQuality::WorstQuality;
inline constexpr CQuality UndefinedQuality = CQuality::UndefinedQuality;

// A quality and how much it counts: an area, a count or a small fixed number.
struct CQualityPerPiece {
    CQuality quality;
    int64_t weight = 0;

    constexpr CQualityPerPiece() = default;
    constexpr CQualityPerPiece(CQuality pieceQuality, int64_t pieceWeight)
        : quality(pieceQuality)
        , weight(pieceWeight)
    {
    }
};

} // namespace Paginax

namespace Vexo {

// "0.750" or "undefined", for diagnostics.
std::wstring UnicodeStr(const Paginax::CQuality& quality);

} // namespace Vexo
