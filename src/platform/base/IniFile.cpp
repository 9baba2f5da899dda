/*
 * Keeps an INI file as its plain lines and reads sections, keys and values out of them at each
 * lookup. The constructor loads the lines, GetString and SetString find their place through
 * findEntry, and SetString changes the lines in memory until Save writes them all back. Comments,
 * blank lines and foreign entries therefore survive an edit in their old order.
 */
#include <paginax/platform/base/IniFile.h>

#include <paginax/platform/base/Text.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>

namespace Vexo {
namespace {

// The carriage return counts as a blank because getline leaves it at the end of lines that end in
// CR LF.
constexpr std::wstring_view blanks = L" \t\r";
constexpr wchar_t byteOrderMark = L'\uFEFF';

std::wstring_view trimmed(std::wstring_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    // In a text of blanks alone the search gives npos, and adding 1 wraps it to 0, so the result
    // is empty.
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

bool isEnclosed(std::wstring_view text, wchar_t opening, wchar_t closing)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    return text.size() >= 2 && text.front() == opening && text.back() == closing;
}

std::wstring_view withoutEnds(std::wstring_view text)
{
    return text.substr(1, text.size() - 2);
}

std::optional<std::wstring_view> sectionOf(std::wstring_view line)
{
    line = trimmed(line);
    return isEnclosed(line, L'[', L']') ? std::optional(trimmed(withoutEnds(line))) : std::nullopt;
}

std::optional<std::wstring_view> keyOf(std::wstring_view line)
{
    const std::size_t equalsSign = line.find(L'=');
    // A header may contain an equals sign: "[a=b]" is a section, not an entry with the key "[a".
    if (equalsSign == std::wstring_view::npos || trimmed(line).starts_with(L';') || sectionOf(line))
        return std::nullopt;
    return trimmed(line.substr(0, equalsSign));
}

// Quotes keep the blanks at a value's ends.
std::wstring_view valueOf(std::wstring_view line)
{
    const std::wstring_view value = trimmed(line.substr(line.find(L'=') + 1));
    return isEnclosed(value, L'"', L'"') ? withoutEnds(value) : value;
}

std::wstring entryLine(std::wstring_view key, std::wstring_view value)
{
    const std::wstring keyPart = std::wstring(key) + L'=';
    const std::wstring plain = keyPart + std::wstring(value);
    // Quotes are added just when the plain line would not read back as the same value. A value
    // with blanks at its ends needs them, and so does one already in quotes, since valueOf strips
    // one pair.
    return valueOf(plain) == value ? plain : keyPart + L'"' + std::wstring(value) + L'"';
}

// The key's line, or the line before which it would be added to its section.
struct CPlace {
    std::size_t Line;
    bool HasSection = false;
    bool HasKey = false;
};

CPlace findEntry(const std::vector<std::wstring>& lines, std::wstring_view section, std::wstring_view key)
{
    // Without the section the place is the end of the file, where SetString adds header and entry.
    CPlace place{ lines.size() };
    bool isInSection = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (const auto name = sectionOf(lines[index]))
            isInSection = *name == section;
        // Blank lines don't move the place. In "[A]", "x=1", "", "[B]" a new key of A goes to
        // index 2, ahead of the blank line that separates the sections.
        if (!isInSection || trimmed(lines[index]).empty())
            continue;
        // The first match wins, and a section that appears again further down is searched as well.
        if (keyOf(lines[index]) == key)
            return { .Line = index, .HasSection = true, .HasKey = true };
        place = { .Line = index + 1, .HasSection = true };
    }
    return place;
}

} // namespace

CIniFile::CIniFile(std::wstring_view fileName)
    : fileName(fileName)
{
    std::ifstream file(ToUtf8(fileName));
    // A file that doesn't exist yet is read as an empty one; other failures to open are reported.
    if (!file && errno != ENOENT)
        GenerateCheckLastError(errno);
    for (std::string line; std::getline(file, line);)
        lines.push_back(FromUtf8(line));
    if (file.bad())
        GenerateCheckLastError(errno);
    if (!lines.empty() && lines.front().starts_with(byteOrderMark))
        lines.front().erase(0, 1);
}

std::wstring CIniFile::GetString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue) const
{
    const CPlace place = findEntry(lines, section, key);
    return std::wstring(place.HasKey ? valueOf(lines[place.Line]) : defaultValue);
}

void CIniFile::SetString(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    const std::wstring header = L'[' + std::wstring(section) + L']';
    const std::wstring entry = entryLine(key, value);
    const bool hasLineBreak = (header + entry).find(L'\n') != std::wstring::npos;
    // The new lines are read back with the parsers that lookups use, so a name they would misread
    // is refused before anything changes. The key "a=b" would come back as "a", and a line break
    // would split the entry at the next load.
    check(!hasLineBreak && sectionOf(header) == section && keyOf(entry) == key, ERR_BAD_INI_ENTRY, fileName);

    const CPlace place = findEntry(lines, section, key);
    if (place.HasKey)
        lines[place.Line] = entry;
    else if (place.HasSection)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.Line), entry);
    else
        lines.insert(lines.end(), { header, entry });
}

void CIniFile::Save() const
{
    std::ofstream file(ToUtf8(fileName));
    for (const std::wstring& line : lines)
        file << ToUtf8(line) << '\n';
    // Closing flushes the buffer, so a write that fails this late still shows in the test below.
    file.close();
    if (!file)
        GenerateCheckLastError(errno);
}

} // namespace Vexo
