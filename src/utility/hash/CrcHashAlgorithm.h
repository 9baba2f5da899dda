// A table-driven CRC of any width up to 32 bits.
#pragma once

#include "utility/hash/HashAlgorithm.h"

namespace Utility {

struct CCrcHashAlgorithmParams {
    enum TBitOrder { BO_LsbFirst, BO_MsbFirst };
    using CTable = std::array<uint32_t, UCHAR_MAX + 1>;

    int Width;
    // Without its top bit.
    uint32_t Polynome;
    uint32_t InitialValue;
    uint32_t FinalXorMask;
    TBitOrder DataBitOrder;
    TBitOrder ResultBitOrder;
    // A cache, filled by the first algorithm that uses the record.
    mutable std::atomic<bool> DivisionTableInitialized = false;
    mutable CTable DivisionTable{};

    void InitializeDivisionTable() const;
    // The record as the source text of a constant.
    CUnicodeString Dump() const;
};

// The standard CRC-32.
extern const CCrcHashAlgorithmParams ZlibCrc32Params;

class CCrcHashAlgorithm : public CHashAlgorithm {
public:
    // Borrows the record.
    explicit CCrcHashAlgorithm(const CCrcHashAlgorithmParams& params);

    void ProcessData(const void* data, int size) override;
    // As many bytes as the width needs, in the result's bit order.
    void GetResult(CArray<unsigned char>& result) const override;
    uint32_t GetResult() const;
    void Reset() override;

private:
    const CCrcHashAlgorithmParams& params;
    uint32_t remainder;
};

} // namespace Utility
