/*
 * Converts between UTF-8 and wide strings that hold one code point in each character, with ICU's
 * UTF-16 string as the step between. It also defines how fractions and geometric types print.
 * Their UnicodeStr versions go through the same stream operators, so both forms of output agree.
 */
#include <paginax/platform/base/Text.h>

#include <paginax/platform/base/Rational.h>

#include <unicode/unistr.h>

#include <ostream>
#include <sstream>
#include <vector>

namespace Vexo {
namespace {

// The operators write to narrow streams, so the text is collected as UTF-8 and then decoded.
template<class T>
std::wstring streamedText(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return FromUtf8(stream.str());
}

} // namespace

std::string ToUtf8(std::wstring_view text)
{
    // ICU wants an array of its own code point type, so the characters are copied one by one.
    const std::vector<UChar32> codePoints(text.begin(), text.end());
    std::string result;
    return icu::UnicodeString::fromUTF32(codePoints.data(), static_cast<int>(codePoints.size())).toUTF8String(result);
}

std::wstring FromUtf8(std::string_view text)
{
    const auto decoded = icu::UnicodeString::fromUTF8(text);
    std::wstring result;
    // Steps by code points, not UTF-16 units. U+1F600 takes two units, so the index goes from 0 to
    // 2 and one character is added.
    for (int index = 0; index < decoded.length(); index = decoded.moveIndex32(index, 1))
        result += static_cast<wchar_t>(decoded.char32At(index));
    return result;
}

std::wstring UnicodeStr(int value)
{
    return std::to_wstring(value);
}

std::wstring UnicodeStr(const rational& value)
{
    return streamedText(value);
}

std::wstring UnicodeStr(const CRect& rect)
{
    return streamedText(rect);
}

std::ostream& operator<<(std::ostream& stream, rational value)
{
    // The denominator is written even when it is 1.
    return stream << value.Numerator() << '/' << value.Denominator();
}

template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicSize<T>& size)
{
    return stream << size.cx << " x " << size.cy;
}

template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicPoint<T>& point)
{
    return stream << '(' << point.x << ", " << point.y << ')';
}

template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicInterval<T>& interval)
{
    // The unlike brackets are intended: the start is inside the interval, the end is not.
    return stream << '[' << interval.start << ", " << interval.end << ')';
}

template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicRect<T>& rect)
{
    return stream << '(' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ')';
}

// The templates are defined in this source, so other sources can link just the types instantiated
// here. A further coordinate type needs its own line.
template std::ostream& operator<<(std::ostream&, const CSize&);
template std::ostream& operator<<(std::ostream&, const CSSize&);
template std::ostream& operator<<(std::ostream&, const CPoint&);
template std::ostream& operator<<(std::ostream&, const CSPoint&);
template std::ostream& operator<<(std::ostream&, const CInterval&);
template std::ostream& operator<<(std::ostream&, const CSInterval&);
template std::ostream& operator<<(std::ostream&, const CRect&);
template std::ostream& operator<<(std::ostream&, const CSRect&);

} // namespace Vexo
