// A fixed-point number with ten fractional bits and two infinities.
#pragma once

#include "utility/Namespace.h"

#include <iosfwd>

namespace Utility {

struct CFixedNumber {
    static constexpr int One = 1024;
    static constexpr int PlusInfinity = INT_MAX;
    static constexpr int MinusInfinity = INT_MIN;

    // The value times One.
    int Raw = 0;

    // To the base 2, of a number that is not negative; -10 for zero.
    CFixedNumber Log() const;
    // Two to this power, which is at most 20.
    CFixedNumber Exp() const;

    auto operator<=>(const CFixedNumber&) const = default;
};

// False, with the number unchanged, for a text that is no number or one that does not fit.
bool Value(const CUnicodeString& text, CFixedNumber& number);
// "+inf", "-inf", or three decimals.
CUnicodeString UnicodeStr(const CFixedNumber& number);
std::wostream& operator<<(std::wostream& stream, const CFixedNumber& number);

} // namespace Utility
