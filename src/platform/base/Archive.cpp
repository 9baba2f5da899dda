/*
 * Stores values in a binary file and loads them back through the raw Read and Write, which require
 * an archive of the matching direction. Short reads, impossible counts and invalid values go to
 * Check, which raises an error with the archive's name. A loading operator must read the same
 * fields in the same order as its storing counterpart wrote them.
 */
#include <paginax/platform/base/Archive.h>

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Rational.h>

#include <bit>

namespace Vexo {
namespace {

static_assert(std::endian::native == std::endian::little, "Values are archived as they lie in memory");

// The first byte of a compact integer that does not fit one byte.
constexpr std::uint8_t longValueMark = 255;

} // namespace

CArchive::CArchive(CBaseFile& file, TDirection direction)
    : file(file)
    , direction(direction)
{
}

void CArchive::Check(bool condition) const
{
    if (!condition)
        GenerateCheck(ERR_BAD_ARCHIVE, Name());
}

void CArchive::Read(void* buffer, int size)
{
    VEXO_ASSUME(IsLoading());
    Check(file.Read(buffer, size) == size);
}

void CArchive::Write(const void* buffer, int size)
{
    VEXO_ASSUME(IsStoring());
    file.Write(buffer, size);
}

int CArchive::ReadSmallValue()
{
    const auto first = Read<std::uint8_t>();
    return first == longValueMark ? Read<int>() : first;
}

void CArchive::WriteSmallValue(int value)
{
    // 254 takes one byte, while 255, 300 and -1 take the mark and then the whole int. 255 cannot
    // be short, since its byte would be read as the mark.
    if (0 <= value && value < longValueMark)
        *this << static_cast<std::uint8_t>(value);
    else
        *this << longValueMark << value;
}

int CArchive::SerializeVersion(int currentVersion)
{
    // When loading, the argument is ignored and the stored version returned, so that the caller
    // can tell which layout follows.
    if (IsLoading())
        return ReadSmallValue();
    WriteSmallValue(currentVersion);
    return currentVersion;
}

int CArchive::ReadCount(int minItemSize)
{
    const int count = Read<int>();
    // Refuses a count before anything is allocated for it: with 10 bytes left and items of at
    // least 4, a count of 2 passes and 3 fails.
    Check(count >= 0 && WideProduct(count, minItemSize) <= file.GetLength() - file.GetPosition());
    return count;
}

CArchive& CArchive::operator>>(bool& value)
{
    const auto byte = Read<std::uint8_t>();
    Check(byte <= 1);
    value = byte != 0;
    return *this;
}

CArchive& CArchive::operator<<(const std::wstring& text)
{
    return *this << std::vector(text.begin(), text.end());
}

CArchive& CArchive::operator>>(std::wstring& text)
{
    const auto characters = Read<std::vector<wchar_t>>();
    text.assign(characters.begin(), characters.end());
    return *this;
}

CArchive& CArchive::operator<<(const rational& value)
{
    return *this << value.Numerator() << value.Denominator();
}

CArchive& CArchive::operator>>(rational& value)
{
    const int numerator = Read<int>();
    const int denominator = Read<int>();
    Check(denominator > 0);
    value = { numerator, denominator };
    return *this;
}

CArchive& CArchive::operator<<(const CDynamicBitSet& set)
{
    return *this << std::vector(set.Words().begin(), set.Words().end());
}

CArchive& CArchive::operator>>(CDynamicBitSet& set)
{
    auto words = Read<std::vector<std::uint32_t>>();
    // Element indexes are ints, so the number of bits must fit one.
    Check(std::in_range<int>(words.size() * BitsPerWord));
    set = CDynamicBitSet::FromWords(std::move(words));
    return *this;
}

} // namespace Vexo
