// Integer divisions with a stated rounding, for operands of any sign. A zero divisor raises the internal error.
// The result is an int for operands of up to 32 bits and a 64-bit value otherwise.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace Vexo {

template<class... T>
using TSignedResult = std::conditional_t<((sizeof(T) <= sizeof(int)) && ...), int, std::int64_t>;

// -1, 0 or 1.
template<class T>
constexpr int Sign(const T& value)
{
    return (T{} < value) - (value < T{});
}

// The product in 64 bits.
constexpr std::int64_t WideProduct(std::int64_t first, std::int64_t second)
{
    return first * second;
}

// The product in 128 bits: of two measures that may each take 64, such as counts of ink summed over many objects.
constexpr __int128_t ExactProduct(std::int64_t first, std::int64_t second)
{
    return __int128_t{ first } * second;
}

constexpr std::int64_t Square(std::int64_t value)
{
    return value * value;
}

// Toward minus infinity.
template<std::integral N, std::integral D>
constexpr TSignedResult<N, D> FloorDiv(N numerator, D denominator)
{
    const auto dividend = static_cast<TSignedResult<N, D>>(numerator);
    const auto divisor = static_cast<TSignedResult<N, D>>(denominator);
    VEXO_ASSUME(divisor != 0);
    return dividend / divisor - (dividend % divisor != 0 && (dividend < 0) != (divisor < 0));
}

// Toward plus infinity.
template<std::integral N, std::integral D>
constexpr TSignedResult<N, D> CeilDiv(N numerator, D denominator)
{
    const auto dividend = static_cast<TSignedResult<N, D>>(numerator);
    const auto divisor = static_cast<TSignedResult<N, D>>(denominator);
    VEXO_ASSUME(divisor != 0);
    return dividend / divisor + (dividend % divisor != 0 && (dividend < 0) == (divisor < 0));
}

// To the nearest, halves upward: 5/2 gives 3, -5/2 gives -2.
template<std::integral N, std::integral D>
constexpr TSignedResult<N, D> RoundDivHalfUp(N numerator, D denominator)
{
    const auto divisor = static_cast<std::int64_t>(denominator);
    return static_cast<TSignedResult<N, D>>(FloorDiv(static_cast<std::int64_t>(numerator) + divisor / 2, divisor));
}

// To the nearest, halves away from zero: 5/2 gives 3, -5/2 gives -3.
template<std::integral N, std::integral D>
constexpr TSignedResult<N, D> RoundDivHalfAway(N numerator, D denominator)
{
    const auto dividend = static_cast<std::int64_t>(numerator);
    const auto divisor = static_cast<std::int64_t>(denominator);
    VEXO_ASSUME(divisor != 0);
    const std::int64_t half = (dividend < 0) == (divisor < 0) ? divisor / 2 : -(divisor / 2);
    return static_cast<TSignedResult<N, D>>((dividend + half) / divisor);
}

// value * multiplier / divisor with the product in 64 bits, truncated toward zero. The result is as wide as the value.
template<std::integral T>
constexpr TSignedResult<T> MulDivTrunc(T value, std::int64_t multiplier, std::int64_t divisor)
{
    VEXO_ASSUME(divisor != 0);
    return static_cast<TSignedResult<T>>(WideProduct(value, multiplier) / divisor);
}

template<std::integral T>
constexpr TSignedResult<T> MulDivFloor(T value, std::int64_t multiplier, std::int64_t divisor)
{
    return static_cast<TSignedResult<T>>(FloorDiv(WideProduct(value, multiplier), divisor));
}

template<std::integral T>
constexpr TSignedResult<T> MulDivCeil(T value, std::int64_t multiplier, std::int64_t divisor)
{
    return static_cast<TSignedResult<T>>(CeilDiv(WideProduct(value, multiplier), divisor));
}

template<std::integral T>
constexpr TSignedResult<T> MulDivHalfUp(T value, std::int64_t multiplier, std::int64_t divisor)
{
    return static_cast<TSignedResult<T>>(RoundDivHalfUp(WideProduct(value, multiplier), divisor));
}

template<std::integral T>
constexpr TSignedResult<T> MulDivHalfAway(T value, std::int64_t multiplier, std::int64_t divisor)
{
    return static_cast<TSignedResult<T>>(RoundDivHalfAway(WideProduct(value, multiplier), divisor));
}

} // namespace Vexo
