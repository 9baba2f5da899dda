/*
 * Finds lines in wide text and splits, joins, trims, wraps and escapes it. `LinesOf` cuts a text
 * into views of its lines and their breaks by repeated calls of `FindNextLine`, and
 * `SplitIntoLines`, `Indent` and `Wrap` build on it. The helpers work on views and copy nothing,
 * so the source must outlive them.
 */
#include "utility/text/TextTools.h"

#include <algorithm>
#include <ranges>

namespace Utility {
namespace {

constexpr wchar_t lineBreaks[] = L"\n\v\f\r\u2028\u2029";
constexpr size_t npos = std::wstring_view::npos;
constexpr int escapeDigitsCount = 4;
constexpr int hexadecimal = 16;

std::wstring_view viewOf(const wchar_t* text)
{
    // Must come before the conversion, which reads up to the terminating zero.
    VEXO_ASSUME(text != nullptr);
    return text;
}

std::wstring_view trimmedLeft(std::wstring_view text)
{
    return { std::ranges::find_if_not(text, IsSpace), text.end() };
}

std::wstring_view trimmedRight(std::wstring_view text)
{
    // The base of a reverse iterator points just after the character found. For blank text that is
    // the beginning, and the result is empty.
    return { text.begin(), std::ranges::find_if_not(text | std::views::reverse, IsSpace).base() };
}

// How much of a line goes into its first piece.
size_t pieceLength(std::wstring_view line, size_t width)
{
    if (line.size() <= width)
        return line.size();
    // The first character that does not fit is a space, so exactly `width` characters end at a
    // word.
    if (IsSpace(line[width]))
        return width;
    const size_t afterSpace =
        std::ranges::find_if(line.substr(0, width) | std::views::reverse, IsSpace).base() - line.begin();
    // In "ab cdef" with width 5 the last space ends at 3, so the piece is "ab ". A word longer
    // than the width is cut. The result is never 0, which `Wrap` needs to come to an end.
    return afterSpace > 0 ? afterSpace : width;
}

} // namespace

int FindNextLine(const wchar_t* text, int position, int& lineEnd)
{
    VEXO_ASSUME(text != nullptr && position >= 0);
    const wchar_t* lineBreak = wcspbrk(text + position, lineBreaks);
    if (lineBreak == nullptr)
        return -1;
    lineEnd = static_cast<int>(lineBreak - text);
    // Reading one character past the break is allowed, as at worst it is the terminating zero. In
    // "abc\r\nd" the end is 3 and the next line starts at 5.
    return lineEnd + (lineBreak[0] == L'\r' && lineBreak[1] == L'\n' ? 2 : 1);
}

int FindPrevLine(const wchar_t* text, int position, int& lineStart)
{
    VEXO_ASSUME(text != nullptr && position >= 0);
    const size_t last = std::wstring_view(text, position).find_last_of(lineBreaks);
    if (last == npos)
        return -1;
    lineStart = static_cast<int>(last) + 1;
    return lineStart - (std::wstring_view(text, lineStart).ends_with(L"\r\n") ? 2 : 1);
}

CArray<CTextLine> LinesOf(const wchar_t* text)
{
    const std::wstring_view whole = viewOf(text);
    CArray<CTextLine> lines;
    for (int start = 0; start < SizeOf(whole);) {
        // `FindNextLine` leaves this untouched when no break follows, so the last line reaches to
        // the end of the text.
        int end = SizeOf(whole);
        const int next = FindNextLine(text, start, end);
        const int breakLength = next == -1 ? 0 : next - end;
        lines.push_back({ whole.substr(start, end - start), whole.substr(end, breakLength) });
        start = end + breakLength;
    }
    return lines;
}

CUnicodeString CoverSpecialCharacters(const CUnicodeString& text, const wchar_t* specials, wchar_t escape)
{
    // The escape is covered too, so that one standing in the text is not taken for the start of a
    // code. It also keeps the set from being empty for `max`.
    const CUnicodeString escaped = CUnicodeString(viewOf(specials)) + escape;
    // Four hexadecimal digits hold no more.
    VEXO_ASSUME(std::ranges::max(escaped) <= UINT16_MAX);
    CUnicodeString result;
    for (const wchar_t character : text) {
        if ((0 <= character && character < L' ') || escaped.find(character) != npos)
            result += escape + Format(L"%04X", character);
        else
            result += character;
    }
    return result;
}

CUnicodeString UncoverSpecialCharacters(const CUnicodeString& text, wchar_t escape)
{
    CUnicodeString result;
    for (size_t position = 0; position < text.size(); ++position) {
        const bool mayBeCode = text[position] == escape && position + escapeDigitsCount < text.size();
        // Zero stands for no code. The escape is then copied as it is, and the characters after it
        // are read as ordinary text.
        const uint32_t code =
            mayBeCode ? ParseUnsigned(text.substr(position + 1, escapeDigitsCount), hexadecimal).value_or(0) : 0;
        result += code != 0 ? static_cast<wchar_t>(code) : text[position];
        if (code != 0)
            position += escapeDigitsCount;
    }
    return result;
}

CUnicodeString Join(const CArray<CUnicodeString>& strings, const wchar_t* separator)
{
    const std::wstring_view between = viewOf(separator);
    CUnicodeString result;
    for (size_t index = 0; index < strings.size(); ++index)
        result.append(index > 0 ? between : L"").append(strings[index]);
    return result;
}

void Split(const wchar_t* text, const wchar_t* separator, CArray<CUnicodeString>& parts, int flags)
{
    const std::wstring_view whole = viewOf(text);
    const std::wstring_view between = viewOf(separator);
    // An empty separator would be found at `start` itself, and the loop would never advance.
    VEXO_ASSUME(!between.empty());
    // Emptied before the text is read, so the text must not lie in `parts`.
    parts.clear();
    // The start may equal the size, which gives "a," its empty second part and an empty text its
    // single one.
    for (size_t start = 0; start <= whole.size();) {
        const std::wstring_view part = whole.substr(start, whole.find(between, start) - start);
        start += part.size() + between.size();
        CUnicodeString kept = (flags & SF_Trim) != 0 ? Trim(part) : CUnicodeString(part);
        // Tested after trimming, so blank parts are dropped only when both flags are set.
        if (!kept.empty() || (flags & SF_SkipEmpty) == 0)
            parts.push_back(std::move(kept));
    }
}

void SplitIntoLines(const wchar_t* text, CArray<CUnicodeString>& lines)
{
    lines.clear();
    for (const CTextLine& line : LinesOf(text))
        lines.emplace_back(line.Text);
}

CUnicodeString Indent(const wchar_t* text, const wchar_t* indent)
{
    const std::wstring_view prefix = viewOf(indent);
    CUnicodeString result;
    for (const CTextLine& line : LinesOf(text))
        result.append(prefix).append(line.Text).append(line.Break);
    return result;
}

CUnicodeString Trim(std::wstring_view text)
{
    return CUnicodeString(trimmedLeft(trimmedRight(text)));
}

CUnicodeString Wrap(const wchar_t* text, const wchar_t* lineBreak, int width)
{
    VEXO_ASSUME(lineBreak != nullptr && width >= 1);
    CUnicodeString result;
    for (auto [rest, sourceBreak] : LinesOf(text)) {
        // Runs once even for an empty line, which still has to yield its break.
        do {
            const size_t length = pieceLength(rest, width);
            result += trimmedRight(rest.substr(0, length));
            rest = trimmedLeft(rest.substr(length));
            if (!rest.empty() || !sourceBreak.empty())
                result += lineBreak;
        } while (!rest.empty());
    }
    return result;
}

} // namespace Utility
