/*
 * Feeds buffers, files and the stored form of objects to a checksum, MD5 or SHA-1. Files and
 * objects pass through a CHashingFile, which hands the bytes to the algorithm's ProcessData. Each
 * algorithm keeps a running state that ProcessData advances and Reset starts anew; taking a result
 * leaves it unchanged.
 */
#include "utility/hash/HashAlgorithm.h"

#include "utility/port/File.h"

#include <paginax/platform/base/Archive.h>

namespace Utility {
namespace {

constexpr int fileBlockSize = 65536;
constexpr int checksumRotation = 5;

void assignDigest(CArray<unsigned char>& result, std::span<const uint8_t> digest)
{
    result.assign(digest.begin(), digest.end());
}

} // namespace

std::span<const uint8_t> CheckedBytes(const void* data, int size)
{
    // This must come before the cast, which would turn a negative size into a huge one.
    CheckBuffer(data, size);
    return { static_cast<const uint8_t*>(data), static_cast<size_t>(size) };
}

void CHashAlgorithm::ProcessFile(CBaseFile* file)
{
    VEXO_ASSUME(file != nullptr);
    CHashingFile hashing(this, file);
    CArray<uint8_t> block(fileBlockSize);
    // Some files raise when read at their end, and some read short before it.
    while (!file->IsEndOfFile() && hashing.Read(block.data(), fileBlockSize) > 0) { }
}

void CHashAlgorithm::ProcessFile(const CUnicodeString& path)
{
    CFile file(path, CFile::FM_Read);
    ProcessFile(&file);
}

void CHashAlgorithm::ProcessObject(const IObject* object)
{
    VEXO_ASSUME(object != nullptr);
    // Without a file behind it, all that the archive writes goes to the hash and is stored
    // nowhere.
    CHashingFile hashing(this, nullptr);
    CArchive archive(hashing, CArchive::AD_Store);
    // Storing changes nothing.
    const_cast<IObject*>(object)->Serialize(archive);
}

void CChecksumHashAlgorithm::ProcessData(const void* data, int size)
{
    for (const uint8_t byte : CheckedBytes(data, size))
        add(byte);
}

void CChecksumHashAlgorithm::GetResult(CArray<unsigned char>& result) const
{
    result.clear();
    for (int shift = 0; shift < std::numeric_limits<uint32_t>::digits; shift += CHAR_BIT)
        result.push_back(static_cast<uint8_t>(checksum >> shift));
}

void CChecksumHashAlgorithm::Add(const CCharSet& set)
{
    // Member 200 becomes -56 and is added as 0xFFFFFFC8, while a data byte of 200 is added as
    // 0xC8.
    for (const int member : set)
        add(static_cast<uint32_t>(static_cast<int8_t>(member)));
}

void CChecksumHashAlgorithm::add(uint32_t value)
{
    // The rotation makes the order of values count. From zero, 1 and then 2 give 1 and then 32 ^ 2
    // = 34; the other order gives 2 and then 65.
    checksum = std::rotl(checksum, checksumRotation) ^ value;
}

void CMd5HashAlgorithm::ProcessData(const void* data, int size)
{
    if (const auto bytes = CheckedBytes(data, size); !bytes.empty())
        MD5Update(&context, bytes.data(), bytes.size());
}

void CMd5HashAlgorithm::GetResult(CArray<unsigned char>& result) const
{
    assignDigest(result, GetResult());
}

std::array<uint8_t, MD5_DIGEST_LENGTH> CMd5HashAlgorithm::GetResult() const
{
    std::array<uint8_t, MD5_DIGEST_LENGTH> digest{};
    // Finishing pads the data and changes the context, so it is done on a copy and the original
    // can take more.
    MD5_CTX copy = context;
    MD5Final(digest.data(), &copy);
    return digest;
}

void CSha1HashAlgorithm::ProcessData(const void* data, int size)
{
    if (const auto bytes = CheckedBytes(data, size); !bytes.empty())
        SHA1Update(&context, bytes.data(), bytes.size());
}

void CSha1HashAlgorithm::GetResult(CArray<unsigned char>& result) const
{
    assignDigest(result, GetResult());
}

std::array<uint8_t, SHA1_DIGEST_LENGTH> CSha1HashAlgorithm::GetResult() const
{
    std::array<uint8_t, SHA1_DIGEST_LENGTH> digest{};
    // A copy is finished here for the same reason as with MD5.
    SHA1_CTX copy = context;
    SHA1Final(digest.data(), &copy);
    return digest;
}

CHashingFile::CHashingFile(CHashAlgorithm* hash, CBaseFile* file)
    : hash(hash)
    , file(file)
{
}

int CHashingFile::Read(void* buffer, int size)
{
    CheckBuffer(buffer, size);
    const int count = file != nullptr ? file->Read(buffer, size) : 0;
    // Only the bytes really read are hashed, not the whole buffer. If the file raises, the hash
    // stays as it was.
    hash->ProcessData(buffer, count);
    return count;
}

void CHashingFile::Write(const void* buffer, int size)
{
    hash->ProcessData(buffer, size);
    if (file != nullptr)
        file->Write(buffer, size);
}

// For operations that have no meaning without a file. They do not touch the hash, so after a Seek
// it still covers the bytes in the order they passed through.
CBaseFile& CHashingFile::underlying() const
{
    VEXO_ASSUME(file != nullptr);
    return *file;
}

void CHashingFile::passOn(void (CBaseFile::*operation)())
{
    // The call through the member pointer is virtual, so the file's own override runs.
    if (file != nullptr)
        (file->*operation)();
}

} // namespace Utility
