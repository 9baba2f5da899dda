/*
 * Serves the bytes of a module's resource as a file. Open finds them and sets the module, the view
 * and the position that Read and Seek work on, until Close resets all three. The bytes are viewed,
 * not owned, so they must outlive the open file.
 */
#include "utility/files/ResourceFile.h"

#include "utility/port/LastError.h"

#include <algorithm>

namespace Utility {

void CResourceFile::Open(const wchar_t* name, const wchar_t* type, const CModule* owner)
{
    VEXO_ASSUME(name != nullptr && type != nullptr && module == nullptr);
    if (owner == nullptr)
        owner = FindResourceW(name, type);
    if (owner == nullptr || !owner->Resources.contains({ name, type }))
        RaiseSystemError(ERROR_RESOURCE_NAME_NOT_FOUND);
    // Set only after the checks, so a resource that is not found leaves the file closed.
    module = owner;
    data = owner->Resources.at({ name, type });
    position = 0;
}

int CResourceFile::Read(void* buffer, int size)
{
    CheckBuffer(buffer, size);
    if (size == 0)
        return 0;
    if (position >= GetLength())
        throw CFileException(FET_EndOfFile, GetFileName());
    const int count = static_cast<int>(std::min<int64_t>(size, GetLength() - position));
    std::copy_n(data.begin() + position, count, static_cast<uint8_t*>(buffer));
    position += count;
    return count;
}

int64_t CResourceFile::Seek(int64_t offset, TSeekPosition from)
{
    // With a length of 100, an offset of 10 from the end gives 90. A target past the end is
    // accepted, and the next Read of any bytes raises.
    const std::array targets{ offset, position + offset, GetLength() - offset };
    if (At(targets, from) < 0)
        throw CFileException(FET_BadSeek, GetFileName());
    position = targets[from];
    return position;
}

void CResourceFile::Close()
{
    module = nullptr;
    data = {};
    position = -1;
}

} // namespace Utility
