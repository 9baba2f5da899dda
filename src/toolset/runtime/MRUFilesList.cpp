#include "toolset/runtime/MRUFilesList.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/FileSystem.h>
#include <paginax/platform/base/IniFile.h>
#include <paginax/platform/base/Settings.h>

#include <algorithm>

using namespace Vexo;

namespace {

// Marks a key without an entry.
constexpr const wchar_t* noFileName = L"";

} // namespace

CMRUFilesList::CMRUFilesList(int maxCount)
    : maxCount(maxCount)
{
    VEXO_ASSUME(maxCount >= 0);
}

void CMRUFilesList::Add(const CUnicodeString& path)
{
    const CUnicodeString name = FileSystem::CanonicalizePath(path);
    if (const int position = findPos(name); position != NotFound)
        bringToFront(position);
    else
        add(name);
}

CUnicodeString CMRUFilesList::GetAbbrevFileName(int index, int maxLength) const
{
    VEXO_ASSUME(0 <= index && index < Size());
    return FileSystem::CompactPath(names[Size() - 1 - index], maxLength);
}

void CMRUFilesList::Load(const CUnicodeString& section)
{
    loadWith([&](const CUnicodeString& key) { return GetStringSetting(section, key, noFileName); });
}

void CMRUFilesList::Load(const CUnicodeString& iniFileName, const CUnicodeString& section)
{
    const CIniFile file(iniFileName);
    loadWith([&](const CUnicodeString& key) { return file.GetString(section, key, noFileName); });
}

void CMRUFilesList::Save(const CUnicodeString& section) const
{
    saveWith([&](const CUnicodeString& key, const CUnicodeString& name) { SetSetting(section, key, name); });
}

void CMRUFilesList::Save(const CUnicodeString& iniFileName, const CUnicodeString& section) const
{
    CIniFile file(iniFileName);
    saveWith([&](const CUnicodeString& key, const CUnicodeString& name) { file.SetString(section, key, name); });
    file.Save();
}

void CMRUFilesList::add(const CUnicodeString& name)
{
    names.push_back(name);
    if (Size() > maxCount)
        names.erase(names.begin());
}

void CMRUFilesList::bringToFront(int position)
{
    std::rotate(names.begin() + position, names.begin() + position + 1, names.end());
}

int CMRUFilesList::findPos(const CUnicodeString& name) const
{
    const auto found = std::ranges::find(names, name);
    return found == names.end() ? NotFound : static_cast<int>(found - names.begin());
}

void CMRUFilesList::loadWith(const TReader& read)
{
    for (int position = 0; position < maxCount; ++position) {
        const CUnicodeString name = FileSystem::CanonicalizePath(read(std::to_wstring(position)));
        if (name != noFileName)
            add(name);
    }
}

void CMRUFilesList::saveWith(const TWriter& write) const
{
    for (int position = Size() - 1; position >= 0; --position)
        write(std::to_wstring(position), names[position]);
    for (int position = Size(); position < maxCount; ++position)
        write(std::to_wstring(position), noFileName);
}
