/*
 * Turns bytes into wide text and back, choosing the encoding by the mark at the start or else by
 * the caller's code page. The readers of files and resources load the bytes and end in `ReadText`,
 * which detects, decodes and cleans. The writers go through `taggedText` and `EncodeText`, so that
 * what stands at the start of a file carries its mark.
 */
#include "utility/text/TextTools.h"

#include "utility/files/ResourceFile.h"

#include <unicode/uchar.h>
#include <unicode/utf.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Utility {
namespace {

constexpr std::string_view littleEndianMark = "\xFF\xFE";
constexpr std::string_view bigEndianMark = "\xFE\xFF";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

std::string_view bytesOf(const void* data, int size)
{
    // Comes before the cast, which would turn a negative size into a huge length.
    CheckBuffer(data, size);
    return { static_cast<const char*>(data), static_cast<size_t>(size) };
}

std::string_view withoutPrefix(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(bytes.starts_with(prefix) ? prefix.size() : 0);
}

std::optional<CUnicodeString> decodeWide(std::string_view bytes)
{
    // A partial character at the end makes the whole text broken: 6 bytes are refused where a
    // character takes 4.
    if (bytes.size() % sizeof(wchar_t) != 0)
        return std::nullopt;
    CUnicodeString text(bytes.size() / sizeof(wchar_t), L'\0');
    // Copied bytewise, since the source need not be aligned for wide characters.
    std::memcpy(text.data(), bytes.data(), bytes.size());
    // The unsigned parameter turns a negative character into a large value, which the upper limit
    // then rejects.
    const auto isValid = [](uint32_t character) { return character <= UCHAR_MAX_VALUE && !U_IS_SURROGATE(character); };
    return std::ranges::all_of(text, isValid) ? std::optional(text) : std::nullopt;
}

std::optional<CUnicodeString> decode(std::string_view bytes, uint32_t codePage)
{
    // The tag of wide text begins like the mark of 16-bit text.
    if (bytes.starts_with(UnicodeFileTag))
        return decodeWide(bytes.substr(UnicodeFileTag.size()));
    // Holds both for a detected mark and for a code page that the caller asked for.
    if (codePage == CP_Utf16BigEndian)
        return std::nullopt;
    if (codePage == CP_Utf16)
        return DecodeUtf16(withoutPrefix(bytes, littleEndianMark));
    const bool isUtf8 = codePage == CP_Utf8 || codePage == CP_Default;
    return CreateUnicodeString(isUtf8 ? withoutPrefix(bytes, utf8Mark) : bytes, codePage);
}

CString taggedText(const CUnicodeString& text, uint32_t codePage, bool isAtStart)
{
    // Other code pages, CP_Default among them, get no mark even at the start.
    const bool hasTag = isAtStart && (codePage == CP_Utf16 || codePage == CP_Utf16BigEndian || codePage == CP_Utf8);
    return EncodeText(hasTag ? L"\uFEFF" + text : text, codePage);
}

} // namespace

uint32_t DetectTextEncoding(const void* data, int size, uint32_t defaultCodePage)
{
    const std::string_view bytes = bytesOf(data, size);
    if (bytes.starts_with(littleEndianMark))
        return CP_Utf16;
    // The UTF-8 mark is not looked for here; `decode` removes it when the code page calls for
    // UTF-8.
    return bytes.starts_with(bigEndianMark) ? CP_Utf16BigEndian : defaultCodePage;
}

CUnicodeString ReadText(const void* data, int size, uint32_t codePage)
{
    auto text = decode(bytesOf(data, size), DetectTextEncoding(data, size, codePage));
    check(text.has_value(), ERR_BAD_TEXT_FILE);
    // Done after decoding, because zero bytes are ordinary parts of 16-bit and wide characters.
    std::ranges::replace(*text, L'\0', L' ');
    return *text;
}

CUnicodeString ReadTextFile(CBaseFile* file, uint32_t codePage)
{
    VEXO_ASSUME(file != nullptr && std::in_range<int>(file->GetLength()));
    CString bytes(file->GetLength(), '\0');
    // Only the count that `Read` returns is decoded, so the unread rest of the buffer adds nothing
    // when the file is not at its start.
    return ReadText(bytes.data(), file->Read(bytes.data(), SizeOf(bytes)), codePage);
}

CUnicodeString ReadTextFile(const CUnicodeString& path, uint32_t codePage)
{
    CFile file(path, CFile::FM_Read);
    return ReadTextFile(&file, codePage);
}

CUnicodeString ReadTextResource(const wchar_t* name, const wchar_t* type, uint32_t codePage, const CModule* module)
{
    CResourceFile file(name, type, module);
    return ReadTextFile(&file, codePage);
}

CString EncodeText(const CUnicodeString& text, uint32_t codePage)
{
    if (codePage != CP_Utf16 && codePage != CP_Utf16BigEndian)
        return CreateString(text, codePage);
    CUnicodeString units = text;
    if (codePage == CP_Utf16BigEndian)
        std::ranges::transform(
            units, units.begin(), [](wchar_t unit) { return std::rotl(static_cast<uint16_t>(unit), CHAR_BIT); });
    return { reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t) };
}

void WriteTextFile(CBaseFile* file, const CUnicodeString& text, uint32_t codePage)
{
    VEXO_ASSUME(file != nullptr);
    const CString bytes = taggedText(text, codePage, file->GetPosition() == 0);
    file->Write(bytes.data(), SizeOf(bytes));
}

void WriteTextFile(const CUnicodeString& path, const CUnicodeString& text, uint32_t codePage)
{
    // An unknown code page must not cost the file its old content.
    const CString bytes = taggedText(text, codePage, true);
    CFile file(path, CFile::FM_Create);
    file.Write(bytes.data(), SizeOf(bytes));
    file.Close();
}

} // namespace Utility
