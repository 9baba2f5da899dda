/*
 * Keeps a file's contents in a byte vector, with one position shared by reading, writing and
 * seeking.
 */
#include <paginax/platform/base/BaseFile.h>

#include <algorithm>

namespace Vexo {

CMemoryFile::CMemoryFile(std::vector<std::uint8_t> bytes)
    : bytes(std::move(bytes))
{
}

std::wstring CMemoryFile::GetFileName() const
{
    return L"Memory file";
}

int CMemoryFile::Read(void* buffer, int size)
{
    VEXO_ASSUME(size >= 0);
    if (IsEndOfFile())
        return 0;
    // Near the end fewer bytes are returned than asked for: with 10 bytes, position 8 and size 5,
    // the count is 2.
    const int count = static_cast<int>(std::min<std::int64_t>(size, GetLength() - position));
    std::copy_n(bytes.begin() + position, count, static_cast<std::uint8_t*>(buffer));
    position += count;
    return count;
}

void CMemoryFile::Write(const void* buffer, int size)
{
    VEXO_ASSUME(size >= 0);
    // Overwriting inside the file keeps its length. If the position was moved past the end, the
    // gap is filled with zeros.
    SetLength(std::max(GetLength(), position + size));
    std::copy_n(static_cast<const std::uint8_t*>(buffer), size, bytes.begin() + position);
    position += size;
}

std::int64_t CMemoryFile::Seek(std::int64_t offset, TSeekPosition from)
{
    const std::int64_t origin = from == SP_Begin ? 0 : from == SP_Current ? position : GetLength();
    VEXO_ASSUME(origin + offset >= 0);
    return position = origin + offset;
}

void CMemoryFile::SetLength(std::int64_t length)
{
    VEXO_ASSUME(length >= 0);
    bytes.resize(length);
}

void CMemoryFile::Close()
{
    bytes.clear();
    position = 0;
}

} // namespace Vexo
