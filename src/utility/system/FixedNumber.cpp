/*
 * Computes logarithms and powers of two in integers, from one table of the logarithms between zero
 * and one that is built at first use. Log halves its number into the range of the table, and Exp
 * searches the same table backwards. The text conversions handle the two infinities apart from the
 * numbers.
 */
#include "utility/system/FixedNumber.h"

#include "utility/port/Strings.h"

#include <paginax/platform/base/Rounding.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Utility {
namespace {

constexpr int one = CFixedNumber::One;
// Two to the 20th is 2^30 in raw form; one more doubling would not fit an int.
constexpr int maxExponent = 20 * one;

// The logarithms of the numbers up to one; zero counts as the smallest above it.
const CArray<int>& logarithmTable()
{
    static const CArray<int> table = [] {
        CArray<int> logarithms;
        for (int raw = 0; raw <= one; ++raw)
            logarithms.push_back(static_cast<int>(std::lround(one * std::log2(std::max(raw, 1) / double{ one }))));
        return logarithms;
    }();
    return table;
}

} // namespace

CFixedNumber CFixedNumber::Log() const
{
    VEXO_ASSUME(Raw >= 0);
    int mantissa = Raw;
    int exponent = 0;
    // Each halving adds 1.0 to the result: 3.0 is 3072, halved twice to 768, whose entry is -425,
    // which gives 2048 - 425 = 1623, or 1.585.
    for (; mantissa > one; mantissa /= 2)
        exponent += one;
    return { exponent + logarithmTable()[mantissa] };
}

CFixedNumber CFixedNumber::Exp() const
{
    VEXO_ASSUME(Raw <= maxExponent);
    const CArray<int>& table = logarithmTable();
    if (Raw < table.front())
        return { 0 };
    const int shift = std::max(0, CeilDiv(Raw, one));
    const int fraction = Raw - shift * one;
    if (fraction == 0)
        return { one << shift };

    // Interpolates between the two entries around the fraction. For 0.5 the shift is 1 and the
    // fraction -512, between entry 724 (-512) and entry 725 (-510), which gives 1448, or 1.414.
    const int above = static_cast<int>(std::ranges::upper_bound(table, fraction) - table.begin());
    VEXO_ASSUME(2 <= above && above <= one);
    const int64_t weighted = WideProduct(table[above] - fraction, (above - 1) << shift)
        + WideProduct(fraction - table[above - 1], above << shift);
    return { static_cast<int>(weighted / (table[above] - table[above - 1])) };
}

bool Value(const CUnicodeString& text, CFixedNumber& number)
{
    if (text == L"+inf" || text == L"-inf") {
        number.Raw = text.front() == L'+' ? CFixedNumber::PlusInfinity : CFixedNumber::MinusInfinity;
        return true;
    }
    // NAN fails both comparisons, so a text without a number is refused like one out of range.
    const double raw = std::trunc(ParseDouble(text).value_or(NAN) * one);
    const bool fits = INT_MIN <= raw && raw <= INT_MAX;
    if (fits)
        number.Raw = static_cast<int>(raw);
    return fits;
}

CUnicodeString UnicodeStr(const CFixedNumber& number)
{
    if (number.Raw == CFixedNumber::PlusInfinity)
        return L"+inf";
    return number.Raw == CFixedNumber::MinusInfinity ? L"-inf" : Format(L"%.3f", number.Raw / double{ one });
}

std::wostream& operator<<(std::wostream& stream, const CFixedNumber& number)
{
    return stream << UnicodeStr(number);
}

} // namespace Utility
