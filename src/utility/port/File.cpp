/*
 * Does file input and output on POSIX descriptors and turns failed calls into exceptions through
 * CheckSystemCall. That check reads errno, so it has to follow its system call directly. CFile
 * keeps no position of its own: reads, writes and seeks share the kernel's file offset.
 * CDescriptor closes the descriptor when the file is dropped.
 */
#include "utility/port/File.h"

#include "utility/port/LastError.h"

#include <paginax/platform/base/Text.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Utility {

// Less the process's mask.
constexpr mode_t newFileMode = 0666;
// Indexed by TSeekPosition in CFile::Seek, so the order must match that enum's.
constexpr std::array origins{ SEEK_SET, SEEK_CUR, SEEK_END };

static int64_t checkedSeek(int descriptor, int64_t offset, int origin)
{
    const off_t position = lseek(descriptor, offset, origin);
    // A target before the start fails with EINVAL, raised as ERROR_INVALID_PARAMETER; one past the
    // end is accepted.
    CheckSystemCall(position >= 0);
    return position;
}

CDescriptor::CDescriptor(int opened)
    : value(opened)
{
    CheckSystemCall(opened >= 0);
}

bool CDescriptor::Close() noexcept
{
    // The value becomes -1 before close runs, so a later Close or the destructor cannot close a
    // number that the system has since reused.
    return value < 0 || close(std::exchange(value, -1)) == 0;
}

void CheckBuffer(const void* buffer, int size)
{
    VEXO_ASSUME(size >= 0 && (buffer != nullptr || size == 0));
}

void WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
        CheckSystemCall(written >= 0);
        // A write of nothing would make this loop spin forever.
        VEXO_ASSUME(written > 0);
        // Of 10 bytes with 4 written, the next round offers the last 6.
        bytes.remove_prefix(written);
    }
}

CFileException::CFileException(TFileExceptionType type, const CUnicodeString& fileName)
    : CException((type == FET_BadSeek ? "Seek before the beginning of " : "Read past the end of ") + ToUtf8(fileName))
    , type(type)
{
}

CFile::CFile(const CUnicodeString& path, TMode mode)
    : path(path)
    , descriptor(open(
          ToUtf8(path).c_str(), O_CLOEXEC | (mode == FM_Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC), newFileMode))
{
}

int CFile::Read(void* buffer, int size)
{
    CheckBuffer(buffer, size);
    int total = 0;
    while (total < size) {
        const ssize_t count =
            TEMP_FAILURE_RETRY(read(descriptor.Value(), static_cast<char*>(buffer) + total, size - total));
        CheckSystemCall(count >= 0);
        // Only a count of 0 means the end. A short read just goes round again, so a result below
        // size tells the caller that the file ended.
        if (count == 0)
            break;
        total += static_cast<int>(count);
    }
    return total;
}

void CFile::Write(const void* buffer, int size)
{
    CheckBuffer(buffer, size);
    // CheckBuffer has to come first: a negative size would turn into a huge size_t here.
    WriteAll(descriptor.Value(), { static_cast<const char*>(buffer), static_cast<size_t>(size) });
}

int64_t CFile::GetPosition() const
{
    return checkedSeek(descriptor.Value(), 0, SEEK_CUR);
}

int64_t CFile::Seek(int64_t offset, TSeekPosition from)
{
    return checkedSeek(descriptor.Value(), offset, At(origins, from));
}

void CFile::SetLength(int64_t length)
{
    CheckSystemCall(ftruncate(descriptor.Value(), length) == 0);
}

int64_t CFile::GetLength() const
{
    struct stat status { };
    CheckSystemCall(fstat(descriptor.Value(), &status) == 0);
    // A folder opens for reading like a file, and on some systems claims an absurd size.
    CheckErrno(S_ISDIR(status.st_mode) ? EISDIR : 0);
    return status.st_size;
}

void CFile::Flush()
{
    CheckSystemCall(fsync(descriptor.Value()) == 0);
}

void CFile::Close()
{
    // Reports a failed close, which Abort and the destructor ignore.
    CheckSystemCall(descriptor.Close());
}

} // namespace Utility
