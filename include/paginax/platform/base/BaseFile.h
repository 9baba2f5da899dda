// A sequence of bytes with a position, and its implementation in memory.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vexo {

class CBaseFile {
public:
    enum TSeekPosition { SP_Begin, SP_Current, SP_End };

    virtual ~CBaseFile() = default;

    virtual std::wstring GetFileName() const = 0;
    // The number of bytes read: fewer than asked only at the end of the file.
    virtual int Read(void* buffer, int size) = 0;
    virtual void Write(const void* buffer, int size) = 0;
    virtual std::int64_t GetPosition() const = 0;
    // Answers the new position.
    virtual std::int64_t Seek(std::int64_t offset, TSeekPosition from) = 0;
    virtual void SetLength(std::int64_t length) = 0;
    virtual std::int64_t GetLength() const = 0;
    // Closes without raising anything.
    virtual void Abort() = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
    virtual bool IsEndOfFile() const { return GetPosition() >= GetLength(); }

    void SeekToBegin() { Seek(0, SP_Begin); }
};

class CMemoryFile : public CBaseFile {
public:
    CMemoryFile() = default;
    explicit CMemoryFile(std::vector<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes; }

    std::wstring GetFileName() const override;
    int Read(void* buffer, int size) override;
    void Write(const void* buffer, int size) override;
    std::int64_t GetPosition() const override { return position; }
    std::int64_t Seek(std::int64_t offset, TSeekPosition from) override;
    void SetLength(std::int64_t length) override;
    std::int64_t GetLength() const override { return std::ssize(bytes); }
    void Abort() override { Close(); }
    void Flush() override { }
    void Close() override;

private:
    std::vector<std::uint8_t> bytes;
    std::int64_t position = 0;
};

} // namespace Vexo
