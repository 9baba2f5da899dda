// Incremental hashes. A result can be taken at any time, and more data may follow it.
#pragma once

#include "utility/Namespace.h"

#include <paginax/platform/base/BaseFile.h>
#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Object.h>

#include <md5.h>
#include <sha1.h>

namespace Utility {

using CCharSet = CBitSet<UCHAR_MAX + 1>;

class CHashAlgorithm {
public:
    virtual ~CHashAlgorithm() = default;

    virtual void ProcessData(const void* data, int size) = 0;
    // Replaces the array's content with the digest.
    virtual void GetResult(CArray<unsigned char>& result) const = 0;
    virtual void Reset() = 0;

    // From the file's position to its end.
    void ProcessFile(CBaseFile* file);
    void ProcessFile(const CUnicodeString& path);
    // The object's stored form.
    void ProcessObject(const IObject* object);
};

// Rotates and xors; four bytes, the least significant first.
class CChecksumHashAlgorithm : public CHashAlgorithm {
public:
    void ProcessData(const void* data, int size) override;
    void GetResult(CArray<unsigned char>& result) const override;
    void Reset() override { checksum = 0; }
    // The members count as signed characters, unlike the bytes of data.
    void Add(const CCharSet& set);

private:
    uint32_t checksum = 0;

    void add(uint32_t value);
};

class CMd5HashAlgorithm : public CHashAlgorithm {
public:
    CMd5HashAlgorithm() { MD5Init(&context); }

    void ProcessData(const void* data, int size) override;
    void GetResult(CArray<unsigned char>& result) const override;
    std::array<uint8_t, MD5_DIGEST_LENGTH> GetResult() const;
    void Reset() override { MD5Init(&context); }

private:
    MD5_CTX context;
};

class CSha1HashAlgorithm : public CHashAlgorithm {
public:
    CSha1HashAlgorithm() { SHA1Init(&context); }

    void ProcessData(const void* data, int size) override;
    void GetResult(CArray<unsigned char>& result) const override;
    std::array<uint8_t, SHA1_DIGEST_LENGTH> GetResult() const;
    void Reset() override { SHA1Init(&context); }

private:
    SHA1_CTX context;
};

// Feeds an algorithm with all that is read or written through it. Borrows both; without a file it only hashes what
// is written, and has neither position nor length.
class CHashingFile : public CBaseFile {
public:
    CHashingFile(CHashAlgorithm* hash, CBaseFile* file);

    std::wstring GetFileName() const override { return file != nullptr ? file->GetFileName() : L"CHashingFile"; }
    int Read(void* buffer, int size) override;
    void Write(const void* buffer, int size) override;
    int64_t GetPosition() const override { return underlying().GetPosition(); }
    int64_t Seek(int64_t offset, TSeekPosition from) override { return underlying().Seek(offset, from); }
    void SetLength(int64_t length) override { underlying().SetLength(length); }
    int64_t GetLength() const override { return underlying().GetLength(); }
    void Abort() override { passOn(&CBaseFile::Abort); }
    void Flush() override { passOn(&CBaseFile::Flush); }
    void Close() override { passOn(&CBaseFile::Close); }

private:
    CHashAlgorithm* hash;
    CBaseFile* file;

    CBaseFile& underlying() const;
    void passOn(void (CBaseFile::*operation)());
};

// The bytes of a buffer, once it has been checked.
std::span<const uint8_t> CheckedBytes(const void* data, int size);

} // namespace Utility
