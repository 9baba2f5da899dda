// An INI file in UTF-8. Names are matched exactly; lines that are not changed, comments too, are saved as they were.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <string>
#include <string_view>
#include <vector>

namespace Vexo {

// A section, key or value that would not be read back as it was written. The parameter is the file's name.
inline constexpr CMessage ERR_BAD_INI_ENTRY{ L"ERR_BAD_INI_ENTRY" };

class CIniFile {
public:
    // A file that does not exist reads as empty.
    explicit CIniFile(std::wstring_view fileName);

    std::wstring GetString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue = {}) const;
    void SetString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void Save() const;

private:
    std::wstring fileName;
    std::vector<std::wstring> lines;
};

} // namespace Vexo
