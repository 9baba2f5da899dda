// Lines, encodings and the shaping of wide text.
//
// The line breaks are LF, VT, FF, CR, U+2028 and U+2029; CR LF is one break. Texts given by pointer must not be null.
#pragma once

#include "utility/port/Strings.h"

namespace Vexo {
class CBaseFile;
}

namespace Utility {

struct CModule;

inline constexpr CMessage ERR_BAD_TEXT_FILE{ L"ERR_BAD_TEXT_FILE" };
// U+FEFF as wide text lies in memory.
inline constexpr std::string_view UnicodeFileTag{ "\xFF\xFE\0\0", 4 };

// The start of the line after the next break, whose index goes to `lineEnd`; -1 when there is none.
int FindNextLine(const wchar_t* text, int position, int& lineEnd);
// The index of the break before the position, the line after which starts at `lineStart`; -1 when there is none.
int FindPrevLine(const wchar_t* text, int position, int& lineStart);

// By the byte-order mark of 16-bit text.
uint32_t DetectTextEncoding(const void* data, int size, uint32_t defaultCodePage);
// A byte-order mark overrides the code page, and zeros become spaces. Broken or big-endian wide text raises
// ERR_BAD_TEXT_FILE.
CUnicodeString ReadText(const void* data, int size, uint32_t codePage);
// From the file's position.
CUnicodeString ReadTextFile(CBaseFile* file, uint32_t codePage);
CUnicodeString ReadTextFile(const CUnicodeString& path, uint32_t codePage);
CUnicodeString ReadTextResource(const wchar_t* name, const wchar_t* type, uint32_t codePage, const CModule* module);
// At the beginning of a file, wide text and CP_Utf8 get their tag first.
void WriteTextFile(CBaseFile* file, const CUnicodeString& text, uint32_t codePage);
void WriteTextFile(const CUnicodeString& path, const CUnicodeString& text, uint32_t codePage);
// Without a tag. CP_Utf16 and its big-endian form take four bytes a character.
CString EncodeText(const CUnicodeString& text, uint32_t codePage);

// The escape, control characters and the specials become the escape and four hexadecimal digits. The specials must
// lie in the basic plane.
CUnicodeString CoverSpecialCharacters(const CUnicodeString& text, const wchar_t* specials, wchar_t escape);
CUnicodeString UncoverSpecialCharacters(const CUnicodeString& text, wchar_t escape);

enum TSplitFlags { SF_Trim = 1, SF_SkipEmpty = 2 };

CUnicodeString Join(const CArray<CUnicodeString>& strings, const wchar_t* separator);
// These two replace the array's content. A final separator leaves an empty part, a final break no empty line.
void Split(const wchar_t* text, const wchar_t* separator, CArray<CUnicodeString>& parts, int flags = 0);
void SplitIntoLines(const wchar_t* text, CArray<CUnicodeString>& lines);
CUnicodeString Indent(const wchar_t* text, const wchar_t* indent);
CUnicodeString Trim(std::wstring_view text);
// Breaks after white space where it can. The text's own breaks become `lineBreak` too.
CUnicodeString Wrap(const wchar_t* text, const wchar_t* lineBreak, int width);

struct CTextLine {
    std::wstring_view Text;
    // Empty only on a last line.
    std::wstring_view Break;
};

// Views into the text.
CArray<CTextLine> LinesOf(const wchar_t* text);

} // namespace Utility
