/*
 * Converts text between code pages and wide strings with ICU, and handles case, white space,
 * numbers and formatting. The conversions pass through ICU's UTF-16 strings, and widened turns
 * these into wide strings with one character per code point. Number parsing goes through UTF-8 and
 * std::from_chars, which pays no attention to the locale.
 */
#include "utility/port/Strings.h"

#include "utility/port/LastError.h"

#include <paginax/platform/base/Text.h>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cwchar>
#include <optional>

namespace Utility {
namespace {

CString converterName(uint32_t codePage)
{
    if (codePage == CP_Default || codePage == CP_Utf8)
        return "UTF-8";
    // Opens a converter only to see whether ICU knows the name: 1252 is tried as "windows-1252",
    // then as "cp1252".
    for (const char* family : { "windows-", "cp" }) {
        const CString name = family + std::to_string(codePage);
        UErrorCode status = U_ZERO_ERROR;
        if (icu::LocalUConverterPointer(ucnv_open(name.c_str(), &status)).isValid())
            return name;
    }
    RaiseSystemError(ERROR_INVALID_PARAMETER);
}

CUnicodeString widened(const icu::UnicodeString& text)
{
    CUnicodeString result;
    // Steps by code points: the pair D83D DE00 becomes the single character U+1F600, and the index
    // moves on by 2.
    for (int index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        result += static_cast<wchar_t>(text.char32At(index));
    return result;
}

template<class Number>
std::optional<Number> parsed(std::wstring_view text, auto... form)
{
    const CString digits = ToUtf8(text);
    const char* end = digits.data() + digits.size();
    Number value{};
    const auto [stop, error] = std::from_chars(digits.data(), end, value, form...);
    // Requiring stop to be the end refuses trailing characters: "12a" stops at the "a" and gives
    // nothing. Empty text gives an error, hence nothing too.
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

} // namespace

CUnicodeString CreateUnicodeString(std::string_view bytes, uint32_t codePage)
{
    return widened(icu::UnicodeString(bytes.data(), SizeOf(bytes), converterName(codePage).c_str()));
}

CString CreateString(std::wstring_view text, uint32_t codePage)
{
    const CString name = converterName(codePage);
    const auto source = icu::UnicodeString::fromUTF8(ToUtf8(text));
    // The first extract has no target and only measures the bytes; the second fills a string of
    // exactly that size.
    CString bytes(source.extract(0, source.length(), nullptr, 0, name.c_str()), '\0');
    source.extract(0, source.length(), bytes.data(), static_cast<uint32_t>(bytes.size()), name.c_str());
    return bytes;
}

std::optional<CUnicodeString> DecodeUtf16(std::string_view littleEndianBytes)
{
    if (littleEndianBytes.size() % 2 != 0)
        return std::nullopt;
    // The cast to unsigned keeps a byte above 0x7F from being sign-extended into the other half of
    // the unit.
    const auto byteAt = [&](size_t index) { return static_cast<uint8_t>(littleEndianBytes[index]); };
    icu::UnicodeString units;
    for (size_t index = 0; index < littleEndianBytes.size(); index += 2)
        units.append(static_cast<char16_t>(byteAt(index) | byteAt(index + 1) << CHAR_BIT));
    const CUnicodeString text = widened(units);
    // Valid pairs have been joined by now, so a surrogate that remains stood alone.
    if (std::ranges::any_of(text, [](wchar_t character) { return U_IS_SURROGATE(character); }))
        return std::nullopt;
    return text;
}

bool IsSpace(wchar_t character)
{
    return u_isWhitespace(character);
}

bool IsCLocaleSpace(wchar_t character)
{
    return character == L' ' || (L'\t' <= character && character <= L'\r');
}

CUnicodeString MakeUpper(std::wstring_view text)
{
    CUnicodeString result(text);
    // Maps one character to one, so the length stays the same and a sharp s stays as it is.
    std::ranges::transform(result, result.begin(), u_toupper);
    return result;
}

bool EqualsNoCase(std::wstring_view first, std::wstring_view second)
{
    return std::ranges::equal(first, second, {}, u_toupper, u_toupper);
}

std::optional<uint32_t> ParseUnsigned(std::wstring_view text, int base)
{
    // No prefix or sign is accepted: "0x1F" in base 16 stops at the "x" and gives nothing.
    return parsed<uint32_t>(text, base);
}

std::optional<double> ParseDouble(std::wstring_view text)
{
    // std::from_chars refuses a leading plus sign, so one is dropped first.
    return parsed<double>(text.starts_with(L'+') ? text.substr(1) : text);
}

CUnicodeString Vsprintf(const wchar_t* format, va_list arguments)
{
    VEXO_ASSUME(format != nullptr);
    wchar_t* buffer = nullptr;
    size_t length = 0;
    FILE* stream = open_wmemstream(&buffer, &length);
    CheckSystemCall(stream != nullptr);
    const bool isFormatted = vfwprintf(stream, format, arguments) >= 0;
    // Closing brings buffer and length up to date, so it comes before their use, and it happens
    // even when formatting has failed.
    const bool isClosed = fclose(stream) == 0;
    // Takes ownership before the check, so the buffer is also freed when the check raises.
    const std::unique_ptr<wchar_t, decltype(&free)> owner(buffer, free);
    CheckSystemCall(isFormatted && isClosed);
    return { buffer, length };
}

CUnicodeString Format(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const CUnicodeString text = Vsprintf(format, arguments);
    va_end(arguments);
    return text;
}

} // namespace Utility
