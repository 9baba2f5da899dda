// The string operations that the library takes from its platform: code pages, case, white space, numbers, formats.
#pragma once

#include "utility/Namespace.h"

#include <cstdarg>
#include <optional>

namespace Utility {

// Any other number is that of a code page of 8-bit text, such as 1252.
enum TCodePage : uint32_t {
    CP_Default = 0, // UTF-8 here
    CP_Utf16 = 1200, // when written: wide text as it lies in memory
    CP_Utf16BigEndian = 1201,
    CP_Utf8 = 65001,
};

// What does not convert is replaced. An unknown code page raises the invalid-parameter error.
CUnicodeString CreateUnicodeString(std::string_view bytes, uint32_t codePage);
CString CreateString(std::wstring_view text, uint32_t codePage);
// Nothing for an odd size or a lone surrogate.
std::optional<CUnicodeString> DecodeUtf16(std::string_view littleEndianBytes);

// The spaces that are not no-break ones, the line and paragraph separators, tab to carriage return and U+001C to
// U+001F.
bool IsSpace(wchar_t character);
// The C library's wide space class in the C locale, whatever locale the host has set: tab to carriage return, and the
// space.
bool IsCLocaleSpace(wchar_t character);
CUnicodeString MakeUpper(std::wstring_view text);
bool EqualsNoCase(std::wstring_view first, std::wstring_view second);

// The whole text must be digits of the base, and the value fit.
std::optional<uint32_t> ParseUnsigned(std::wstring_view text, int base);
std::optional<double> ParseDouble(std::wstring_view text);

// The formats are the C library's wide ones: %ls for a wide string.
CUnicodeString Vsprintf(const wchar_t* format, va_list arguments);
CUnicodeString Format(const wchar_t* format, ...);

} // namespace Utility
