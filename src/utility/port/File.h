// Files on disk, and the descriptors under them.
#pragma once

#include "utility/Namespace.h"

#include <paginax/platform/base/BaseFile.h>

#include <utility>

namespace Utility {

// Owns a file descriptor.
class CDescriptor {
public:
    // Takes the result of the call that opened it, and raises that call's error.
    explicit CDescriptor(int opened);
    CDescriptor(CDescriptor&& other) noexcept
        : value(std::exchange(other.value, -1))
    {
    }
    ~CDescriptor() { Close(); }

    int Value() const { return value; }
    bool Close() noexcept;

private:
    int value;
};

// The internal error for a negative size, or for bytes without a place.
void CheckBuffer(const void* buffer, int size);
// Goes on after interruptions and short writes.
void WriteAll(int descriptor, std::string_view bytes);

enum TFileExceptionType { FET_BadSeek = 9, FET_EndOfFile = 14 };

class CFileException : public CException {
public:
    CFileException(TFileExceptionType type, const CUnicodeString& fileName);

    TFileExceptionType Type() const { return type; }

private:
    TFileExceptionType type;
};

class CFile : public CBaseFile {
public:
    enum TMode { FM_Read, FM_Create };

    CFile(const CUnicodeString& path, TMode mode);

    std::wstring GetFileName() const override { return path; }
    int Read(void* buffer, int size) override;
    void Write(const void* buffer, int size) override;
    int64_t GetPosition() const override;
    int64_t Seek(int64_t offset, TSeekPosition from) override;
    void SetLength(int64_t length) override;
    int64_t GetLength() const override;
    void Abort() override { descriptor.Close(); }
    void Flush() override;
    void Close() override;

private:
    CUnicodeString path;
    CDescriptor descriptor;
};

} // namespace Utility
