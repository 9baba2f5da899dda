// Conversions between wide strings and UTF-8, and the text forms of the base library's values.
#pragma once

#include <paginax/platform/base/Geometry.h>

#include <string>
#include <string_view>

namespace Vexo {

class rational;

// What is not valid Unicode becomes the replacement character.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

std::wstring UnicodeStr(int value);
// As "3/4".
std::wstring UnicodeStr(const rational& value);
// As "(left, top, right, bottom)".
std::wstring UnicodeStr(const CRect& rect);

} // namespace Vexo
