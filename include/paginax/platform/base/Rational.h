// A ratio of two 32-bit integers with a positive denominator.
//
// Terms are kept as given, and reduced only when a 64-bit intermediate does not fit; a ratio that still does not fit
// is approximated. Only a value beyond 32 bits raises ERR_RATIONAL_OVERFLOW; a zero divisor raises ERR_DIVIDE_ZERO.
// Comparisons, with integers of any width too, are exact.
#pragma once

#include <paginax/platform/base/Rounding.h>

#include <compare>
#include <iosfwd>
#include <utility>

namespace Vexo {

class rational {
public:
    constexpr rational() = default;
    template<std::integral N>
    constexpr rational(N value)
        : rational(value, 1)
    {
    }
    template<std::integral N, std::integral D>
    constexpr rational(N top, D bottom)
    {
        assign(static_cast<std::int64_t>(top), static_cast<std::int64_t>(bottom));
    }

    constexpr int Numerator() const { return numerator; }
    constexpr int Denominator() const { return denominator; }

    constexpr int Floor() const { return FloorDiv(numerator, denominator); }
    constexpr int Ceil() const { return CeilDiv(numerator, denominator); }
    // Toward zero.
    constexpr int Trunc() const { return numerator / denominator; }
    // To the nearest, halves upward.
    constexpr int Round() const { return RoundDivHalfUp(numerator, denominator); }
    constexpr int RoundHalfAway() const { return RoundDivHalfAway(numerator, denominator); }
    constexpr double ToDouble() const { return static_cast<double>(numerator) / denominator; }

    // This fraction of a length or an area, exactly, then rounded. The result is as wide as the value.
    template<std::integral T>
    constexpr TSignedResult<T> RoundedOf(T value) const
    {
        return MulDivHalfUp(value, numerator, denominator);
    }
    template<std::integral T>
    constexpr TSignedResult<T> FloorOf(T value) const
    {
        return MulDivFloor(value, numerator, denominator);
    }
    template<std::integral T>
    constexpr TSignedResult<T> CeilOf(T value) const
    {
        return MulDivCeil(value, numerator, denominator);
    }
    template<std::integral T>
    constexpr TSignedResult<T> TruncOf(T value) const
    {
        return MulDivTrunc(value, numerator, denominator);
    }

    constexpr rational Abs() const { return numerator < 0 ? -*this : *this; }
    constexpr rational Inverse() const { return { denominator, numerator }; }
    // The same value in lowest terms.
    constexpr rational Reduced() const
    {
        std::int64_t top = numerator;
        std::int64_t bottom = denominator;
        reduce(top, bottom);
        return { top, bottom };
    }

    constexpr rational operator-() const { return { -std::int64_t{ numerator }, denominator }; }
    constexpr rational& operator+=(rational other) { return *this = *this + other; }
    constexpr rational& operator-=(rational other) { return *this = *this - other; }
    constexpr rational& operator*=(rational other) { return *this = *this * other; }
    constexpr rational& operator/=(rational other) { return *this = *this / other; }

    friend constexpr rational operator+(rational first, rational second)
    {
        if (first.denominator == second.denominator)
            return { std::int64_t{ first.numerator } + second.numerator, first.denominator };
        return { WideProduct(first.numerator, second.denominator) + WideProduct(second.numerator, first.denominator),
            WideProduct(first.denominator, second.denominator) };
    }
    friend constexpr rational operator-(rational first, rational second) { return first + -second; }
    friend constexpr rational operator*(rational first, rational second)
    {
        return { WideProduct(first.numerator, second.numerator), WideProduct(first.denominator, second.denominator) };
    }
    friend constexpr rational operator/(rational first, rational second)
    {
        return { WideProduct(first.numerator, second.denominator), WideProduct(first.denominator, second.numerator) };
    }

    friend constexpr std::strong_ordering operator<=>(rational first, rational second)
    {
        return WideProduct(first.numerator, second.denominator) <=> WideProduct(second.numerator, first.denominator);
    }
    friend constexpr bool operator==(rational first, rational second) { return std::is_eq(first <=> second); }

    template<std::integral T>
    friend constexpr std::strong_ordering operator<=>(rational first, T second)
    {
        return static_cast<__int128_t>(first.numerator) <=> static_cast<__int128_t>(second) * first.denominator;
    }
    template<std::integral T>
    friend constexpr bool operator==(rational first, T second)
    {
        return std::is_eq(first <=> second);
    }

    // Brings a ratio with a positive bottom to lowest terms or, when those do not fit 32 bits, to the last
    // convergent of its continued fraction that does.
    [[gnu::noinline]] static constexpr void reduce(std::int64_t& top, std::int64_t& bottom)
    {
        check(bottom != 0, ERR_DIVIDE_ZERO);
        const int sign = top < 0 ? -1 : 1;
        std::int64_t dividend = std::exchange(top, 1) * sign;
        std::int64_t divisor = std::exchange(bottom, 0);
        std::int64_t previousTop = 0;
        std::int64_t previousBottom = 1;
        while (divisor != 0) {
            const std::int64_t term = dividend / divisor;
            const std::int64_t nextTop = term * top + previousTop;
            const std::int64_t nextBottom = term * bottom + previousBottom;
            if (!std::in_range<int>(nextTop * sign) || !std::in_range<int>(nextBottom))
                break;
            previousTop = std::exchange(top, nextTop);
            previousBottom = std::exchange(bottom, nextBottom);
            dividend = std::exchange(divisor, dividend % divisor);
        }
        check(bottom != 0, ERR_RATIONAL_OVERFLOW);
        top *= sign;
    }

private:
    int numerator = 0;
    int denominator = 1;

    constexpr void assign(std::int64_t top, std::int64_t bottom)
    {
        if (bottom < 0) {
            top = -top;
            bottom = -bottom;
        }
        if (bottom == 0 || top != static_cast<int>(top) || bottom != static_cast<int>(bottom))
            reduce(top, bottom);
        numerator = static_cast<int>(top);
        denominator = static_cast<int>(bottom);
    }
};

std::ostream& operator<<(std::ostream& stream, rational value);

} // namespace Vexo
