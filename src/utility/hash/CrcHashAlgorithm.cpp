/*
 * Computes CRCs a byte at a time, using a table of 256 remainders cached in the parameter record.
 * The running remainder is kept in the bit order of the data: at the top of the word when the most
 * significant bit comes first, otherwise mirrored at the bottom. initialRemainder brings the
 * initial value into this form, ProcessData advances it, and GetResult converts it to the order
 * and alignment of the result.
 */
#include "utility/hash/CrcHashAlgorithm.h"

#include "utility/port/Strings.h"

#include <mutex>

namespace Utility {
namespace {

using CParams = CCrcHashAlgorithmParams;

constexpr int wordBits = 32;
constexpr int topByteShift = wordBits - CHAR_BIT;
constexpr uint32_t crc32Polynome = 0x04C11DB7;
constexpr int entriesPerDumpedLine = 4;

std::mutex divisionTableInitializationGuard;

// Mirrors the whole word, so 1 becomes 0x80000000.
constexpr uint32_t reversed(uint32_t word)
{
    uint32_t result = 0;
    for (int bit = 0; bit < wordBits; ++bit, word >>= 1)
        result = result << 1 | (word & 1);
    return result;
}

constexpr bool isMsbFirst(CParams::TBitOrder order)
{
    VEXO_ASSUME(order == CParams::BO_LsbFirst || order == CParams::BO_MsbFirst);
    return order == CParams::BO_MsbFirst;
}

// What aligns a value of the width with the top of the word.
constexpr int alignmentShift(int width)
{
    VEXO_ASSUME(1 <= width && width <= wordBits);
    return wordBits - width;
}

// The two bit orders are mirror images of each other.
constexpr CParams::CTable divisionTable(int width, uint32_t polynome, CParams::TBitOrder order)
{
    // Aligned with the top of the word, every width can be divided by the same loop, which tests
    // only the highest bit. A width of 16 turns 0x1021 into 0x10210000.
    const uint32_t divisor = polynome << alignmentShift(width);
    CParams::CTable table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t entry = isMsbFirst(order) ? byte << topByteShift : reversed(byte);
        // For the CRC-32 polynomial and byte 1, most significant bit first, the entry starts as
        // 0x01000000. Seven shifts bring it to 0x80000000; the eighth pushes the bit out and
        // leaves the divisor, 0x04C11DB7.
        for (int bit = 0; bit < CHAR_BIT; ++bit)
            entry = entry << 1 ^ (entry >> (wordBits - 1) != 0 ? divisor : 0);
        table[byte] = isMsbFirst(order) ? entry : reversed(entry);
    }
    return table;
}

uint32_t initialRemainder(const CParams& params)
{
    // The initial value is given in the result's bit order, so it is aligned by that order first
    // and mirrored only if the data run the other way.
    const uint32_t value = params.InitialValue
        << (isMsbFirst(params.ResultBitOrder) ? alignmentShift(params.Width) : 0);
    return params.DataBitOrder == params.ResultBitOrder ? value : reversed(value);
}

const wchar_t* nameOf(CParams::TBitOrder order)
{
    return order == CParams::BO_LsbFirst ? L"BO_LsbFirst" : L"BO_MsbFirst";
}

} // namespace

// The table is computed at compile time and marked as ready, so algorithms using this record
// neither lock nor write to it.
constinit const CParams ZlibCrc32Params{ wordBits, crc32Polynome, UINT32_MAX, UINT32_MAX, CParams::BO_LsbFirst,
    CParams::BO_LsbFirst, true, divisionTable(wordBits, crc32Polynome, CParams::BO_LsbFirst) };

void CCrcHashAlgorithmParams::InitializeDivisionTable() const
{
    DivisionTable = divisionTable(Width, Polynome, DataBitOrder);
    // The flag must be set last: a thread that sees it true reads the table without taking the
    // lock.
    DivisionTableInitialized = true;
}

CUnicodeString CCrcHashAlgorithmParams::Dump() const
{
    CUnicodeString text = Format(L"static const CCrcHashAlgorithmParams CrcHashAlgorithmParams = {\r\n"
                                 L"\t/* Width */ %d,\r\n"
                                 L"\t/* Polynome */ 0x%08X,\r\n"
                                 L"\t/* InitialValue */ 0x%08X,\r\n"
                                 L"\t/* FinalXorMask */ 0x%08X,\r\n"
                                 L"\t/* DataBitOrder */ CCrcHashAlgorithmParams::%ls,\r\n"
                                 L"\t/* ResultBitOrder */ CCrcHashAlgorithmParams::%ls,\r\n"
                                 L"\t/* DivisionTableInitialized */ %ls",
        Width, Polynome, InitialValue, FinalXorMask, nameOf(DataBitOrder), nameOf(ResultBitOrder),
        DivisionTableInitialized ? L"true" : L"false");
    // The text so far ends without a comma, so the table brings its own.
    if (DivisionTableInitialized) {
        text += L",\r\n\t/* DivisionTable */ {";
        for (int i = 0; i < SizeOf(DivisionTable); ++i)
            text += Format(L"%ls%ls0x%08X", i > 0 ? L"," : L"", i % entriesPerDumpedLine == 0 ? L"\r\n\t\t" : L" ",
                DivisionTable[i]);
        text += L"\r\n\t}";
    }
    return text + L"\r\n};\r\n";
}

CCrcHashAlgorithm::CCrcHashAlgorithm(const CParams& params)
    : params(params)
    , remainder(initialRemainder(params))
{
    if (params.DivisionTableInitialized)
        return;
    const std::scoped_lock lock(divisionTableInitializationGuard);
    // Another thread may have built the table while this one waited for the lock, hence the second
    // test.
    if (!params.DivisionTableInitialized)
        params.InitializeDivisionTable();
}

void CCrcHashAlgorithm::ProcessData(const void* data, int size)
{
    const bool takesTopByte = isMsbFirst(params.DataBitOrder);
    for (const uint8_t byte : CheckedBytes(data, size)) {
        // The byte leaving the remainder, combined with the data byte, selects the entry. With a
        // remainder of 0xFFFFFFFF and least significant bit first, a zero byte takes entry 255.
        remainder = takesTopByte ? remainder << CHAR_BIT ^ params.DivisionTable[byte ^ remainder >> topByteShift]
                                 : remainder >> CHAR_BIT ^ params.DivisionTable[byte ^ (remainder & UCHAR_MAX)];
    }
}

void CCrcHashAlgorithm::GetResult(CArray<unsigned char>& result) const
{
    const uint32_t value = GetResult();
    result.clear();
    // A width of 12 and the value 0xABC give AB C0 with the most significant bit first, and BC 0A
    // otherwise. Unused bits of the last byte are zero in both.
    for (int shift = 0; shift < params.Width; shift += CHAR_BIT) {
        result.push_back(static_cast<uint8_t>(isMsbFirst(params.ResultBitOrder)
                ? value << alignmentShift(params.Width) >> (topByteShift - shift)
                : value >> shift));
    }
}

uint32_t CCrcHashAlgorithm::GetResult() const
{
    const uint32_t value = params.DataBitOrder == params.ResultBitOrder ? remainder : reversed(remainder);
    // The mask is applied after the shift, so it is given in the low bits, as the result is.
    return value >> (isMsbFirst(params.ResultBitOrder) ? alignmentShift(params.Width) : 0) ^ params.FinalXorMask;
}

void CCrcHashAlgorithm::Reset()
{
    remainder = initialRemainder(params);
}

} // namespace Utility
