/*
 * Checks the utility layer's hashes, files, serialized objects, fixed-point numbers and system
 * wrappers, largely against standard or hand-worked values. Hash results pass through digestOf,
 * which turns them into text that is easy to compare. The tests do not build on one another, but
 * some touch state that the whole process shares, such as the floating-point modes, the message
 * handler and the version strings of the module, and put it back before they end. The mutex test
 * gets its second process from a death test.
 */
#include "utility/files/ResourceFile.h"
#include "utility/files/SerializedObject.h"
#include "utility/files/VirtualMemoryFile.h"
#include "utility/hash/CrcHashAlgorithm.h"
#include "utility/port/Application.h"
#include "utility/port/Module.h"
#include "utility/port/Strings.h"
#include "utility/system/Extensions.h"
#include "utility/system/FixedNumber.h"
#include "utility/system/Fpu.h"
#include "utility/system/Mutex.h"
#include "utility/system/SystemInfo.h"

#include <paginax/PageAnalysisParams.h>
#include <paginax/platform/base/Archive.h>
#include <paginax/platform/base/Factory.h>

#include <gmock/gmock.h>

#include <random>
#include <thread>

#include <unistd.h>

namespace Utility {
namespace {

using CParams = CCrcHashAlgorithmParams;
using testing::ExitedWithCode;

// Writes two hexadecimal digits for each byte in the order the hash gives them, so the byte order
// of a result shows in the text.
CUnicodeString digestOf(const CHashAlgorithm& hash)
{
    CArray<unsigned char> bytes;
    hash.GetResult(bytes);
    CUnicodeString text;
    for (const unsigned char byte : bytes)
        text += Format(L"%02x", byte);
    return text;
}

// Takes a result half-way, which must not disturb the hash.
CUnicodeString digestOf(CHashAlgorithm&& hash, std::string_view data)
{
    // The data must hold at least one character, as the first goes in alone.
    hash.ProcessData(data.data(), 1);
    digestOf(hash);
    hash.ProcessData(data.data() + 1, SizeOf(data) - 1);
    return digestOf(hash);
}

TEST(Hashes, GiveTheStandardDigests)
{
    EXPECT_EQ(digestOf(CMd5HashAlgorithm(), "abc"), L"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(digestOf(CSha1HashAlgorithm(), "abc"), L"a9993e364706816aba3e25717850c26c9cd0d89d");
    // The second byte is joined to the first shifted by five bits, 32 + 1 = 0x21, and the lowest
    // byte is written first.
    EXPECT_EQ(digestOf(CChecksumHashAlgorithm(), "\1\1"), L"21000000");
    // The standard check value 0xCBF43926, lowest byte first; the 16-bit one below comes highest
    // byte first.
    EXPECT_EQ(digestOf(CCrcHashAlgorithm(ZlibCrc32Params), "123456789"), L"2639f4cb");
    const CParams ccitt{ 16, 0x1021, 0xFFFF, 0, CParams::BO_MsbFirst, CParams::BO_MsbFirst };
    EXPECT_EQ(digestOf(CCrcHashAlgorithm(ccitt), "123456789"), L"29b1");
    const CParams mixedOrders{ 12, 0x80F, 0, 0, CParams::BO_MsbFirst, CParams::BO_LsbFirst };
    // Has to stand before the first hash with this record. The table is filled on first use, even
    // though the record is const, and the dump would then no longer say false.
    EXPECT_THAT(mixedOrders.Dump(), testing::EndsWith(L"/* DivisionTableInitialized */ false\r\n};\r\n"));
    // Twelve bits take two bytes: 0x0DAF with the low byte first.
    EXPECT_EQ(digestOf(CCrcHashAlgorithm(mixedOrders), "123456789"), L"af0d");
    EXPECT_THAT(ZlibCrc32Params.Dump(),
        testing::HasSubstr(L"{\r\n\t\t0x00000000, 0x77073096, 0xEE0E612C, 0x990951BA,\r\n\t\t0x076DC419"));

    CChecksumHashAlgorithm checksum;
    // The byte 200 counts as signed, -56 or 0xFFFFFFC8, and is written lowest byte first.
    checksum.Add({ 200 });
    EXPECT_EQ(digestOf(checksum), L"c8ffffff");
}

// The first algorithms of a record fill its table together; each must see it whole. The race itself shows only under
// a thread sanitizer.
TEST(Hashes, ShareTheTableOfANewRecordAcrossThreads)
{
    // A record of its own, so that its table is still unfilled when the threads start.
    const CParams ccitt{ 16, 0x1021, 0xFFFF, 0, CParams::BO_MsbFirst, CParams::BO_MsbFirst };
    // Sized in advance, because each thread keeps a reference to its own element; the joins below
    // come before any of them is read.
    std::vector<CUnicodeString> digests(8);
    std::vector<std::thread> threads;
    for (CUnicodeString& digest : digests)
        threads.emplace_back([&] { digest = digestOf(CCrcHashAlgorithm(ccitt), "123456789"); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_THAT(digests, testing::Each(CUnicodeString(L"29b1")));
}

TEST(Files, OfAnyKindHashLikeTheirBytes)
{
    CArray<uint8_t> bytes(3 * 65536);
    std::ranges::generate(bytes, std::minstd_rand());
    CMd5HashAlgorithm expected;
    expected.ProcessData(bytes.data(), SizeOf(bytes));

    CVirtualMemoryFile scratch;
    // 65536 is no multiple of 3072, so some writes cross a 64 KB boundary: the 22nd covers bytes
    // 64512 to 67583.
    for (int start = 0; start < SizeOf(bytes); start += 3072)
        scratch.Write(&bytes[start], 3072);
    // Writing has left the position at the end.
    scratch.SeekToBegin();
    const CModule module{ .Resources = { { { L"name", L"type" }, bytes } } };
    CResourceFile resource(L"name", L"type", &module);
    for (CBaseFile* file : std::initializer_list<CBaseFile*>{ &scratch, &resource }) {
        CMd5HashAlgorithm hash;
        hash.ProcessFile(file);
        EXPECT_EQ(hash.GetResult(), expected.GetResult());
    }

    // Hashing has read the resource to its end. Reading on raises here, whereas CVirtualMemoryFile
    // returns a short count.
    EXPECT_THROW(resource.Read(bytes.data(), 1), CFileException);
    // The 4 counts backwards from the end; CVirtualMemoryFile takes a negative offset for that.
    EXPECT_EQ(resource.Seek(4, CBaseFile::SP_End), SizeOf(bytes) - 4);
    EXPECT_THROW(CResourceFile(L"other", L"type", nullptr), CLastErrorException);
    EXPECT_THROW(expected.ProcessFile(L"/no/such/file"), CLastErrorException);
}

TEST(VirtualMemoryFile, GrowsByZerosEvenWhereItOnceHadData)
{
    CVirtualMemoryFile file;
    file.Write("secret", 6);
    file.SetLength(2);
    // Seeking past the end makes the file longer. The bytes cut off by SetLength must come back as
    // zeros, not as "cret".
    file.Seek(100, CBaseFile::SP_Begin);
    EXPECT_EQ(file.GetLength(), 100);
    file.SeekToBegin();
    CString read(200, 'x');
    EXPECT_EQ(file.Read(read.data(), 200), 100);
    EXPECT_EQ(read.substr(0, 100), "se" + CString(98, '\0'));
    // One byte before the start of a file of 100.
    EXPECT_THROW(file.Seek(-101, CBaseFile::SP_End), CInternalError);
}

TEST(VirtualMemoryFile, ForgetsWhatItCutsOffInEveryRangeAndWindow)
{
    const CString granule(GetAllocationGranularity(), 'x');
    CVirtualMemoryFile file;
    for (int count = 0; count < 12; ++count)
        file.Write(granule.data(), SizeOf(granule));
    CString read(file.GetLength(), '?');
    // Cuts inside the second granule, so a part of one granule has to be cleared as well as the
    // ten whole ones after it.
    const int kept = SizeOf(granule) + 5;
    file.SetLength(kept);
    file.SetLength(SizeOf(read));
    // The last granule is still mapped.
    file.Seek(-1, CBaseFile::SP_End);
    // Read before the rest, since moving to the start could replace the mapping that is being
    // tested.
    file.Read(read.data(), 1);
    EXPECT_EQ(read.front(), '\0');
    file.SeekToBegin();
    file.Read(read.data(), SizeOf(read));
    // EXPECT_EQ would print both strings in full on a failure.
    EXPECT_TRUE(read == CString(kept, 'x') + CString(read.size() - kept, '\0'));
}

TEST(SerializedObject, IsAValueThatGivesBackEqualObjects)
{
    using Paginax::IPageAnalysisParams;
    const auto params = CreateObject<IPageAnalysisParams>(Paginax::PageAnalysisParamsName);
    // Taken before the change below. Both this object and plainHash must keep the old state
    // although params itself is altered.
    const CSerializedObject plain(params);
    CChecksumHashAlgorithm plainHash;
    plainHash.ProcessObject(params);

    params->ProhibitShadowModel(true);
    const CSerializedObject stored(params);
    CChecksumHashAlgorithm hash;
    hash.ProcessObject(params);
    EXPECT_FALSE(stored == plain);
    EXPECT_NE(digestOf(hash), digestOf(plainHash));
    EXPECT_TRUE(CheckCast<IPageAnalysisParams>(stored.restore())->IsEqualTo(params));
    EXPECT_THROW(CSerializedObject().restore(), CInternalError);
}

// An older form of a record stored only how many items it had; the present one reads the items too.
struct CCountedRecord : virtual IObject {
    int Count = 3;

    // Storing writes the bare number 3. Loading takes it for the length of an array and then finds
    // no items behind it, which ends in ERR_BAD_ARCHIVE.
    void Serialize(CArchive& archive) override
    {
        if (archive.IsStoring())
            archive << Count;
        else
            Count = SizeOf(archive.Read<CArray<int>>());
    }
};

TEST(SerializedObject, GivesTheErrorsOfBytesThatNoLongerLoadAndOfClassesThatAreGone)
{
    // Lives outside the block so that it outlasts the registrar; after that its bytes name a class
    // that can no longer be created.
    std::optional<CSerializedObject> stored;
    {
        const CClassRegistrar<CCountedRecord> registrar(L"Test.CountedRecord");
        stored.emplace(MakeObject<CCountedRecord>());
        EXPECT_THAT([&] { stored->restore(); },
            testing::Throws<CCheckException>(testing::Property(&CCheckException::Message, ERR_BAD_ARCHIVE)));
    }
    EXPECT_THROW(stored->restore(), CInternalError);
}

TEST(FixedNumber, HasLogarithmsPowersAndText)
{
    // Raw holds the value times 1024, and logarithms are to base 2. For 3, raw 3072, the logarithm
    // is 1.585 * 1024 = 1623, and Exp must lead back exactly.
    for (const auto& [raw, logarithm] :
        { std::pair(1024, 0), { 2048, 1024 }, { 3072, 1623 }, { 512, -1024 }, { 1, -10240 } }) {
        EXPECT_EQ(CFixedNumber{ raw }.Log().Raw, logarithm);
        EXPECT_EQ(CFixedNumber{ logarithm }.Exp().Raw, raw);
    }
    // The range ends at 2^20, whose raw value 2^30 still fits an int.
    for (int raw = 0; raw <= 20480; ++raw)
        ASSERT_NEAR(CFixedNumber{ raw }.Exp().Raw / std::exp2(10 + raw / 1024.0), 1, 0.002) << raw;
    // Just below the smallest unit: -10240 still gives raw 1, one step less gives 0.
    EXPECT_EQ(CFixedNumber{ -10241 }.Exp().Raw, 0);

    CFixedNumber number;
    EXPECT_TRUE(Value(L"2.5", number));
    // A refused text must leave the number alone, which is why 2.500 is expected after these.
    for (const wchar_t* text : { L"abc", L"nan", L"1e30", L"" })
        EXPECT_FALSE(Value(text, number));
    EXPECT_EQ(UnicodeStr(number), L"2.500");
    EXPECT_TRUE(Value(L"-inf", number));
    EXPECT_EQ(UnicodeStr(number), L"-inf");
}

TEST(Extensions, EscapeTextAndFindPrimes)
{
    EXPECT_EQ(EscapeString("a\t\x1B\xC8?"), "a\\t\\033\xC8\\?");
    // Gives a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits are 0x3D and lower
    // ten 0x200.
    EXPECT_EQ(CharacterToString(0x1F600), L"\xD83D\xDE00");
    // The result is a prime no smaller than the number, but not always the nearest: 102 gives 107
    // and passes over 103. The last pair is the largest number accepted.
    for (const auto& [number, prime] : { std::pair(0, 2), { 98, 101 }, { 102, 107 }, { 2109155771, 2109155771 } })
        EXPECT_EQ(PrimesServices::FindGreaterOrEqualPrime(number), prime);
    EXPECT_THROW(PrimesServices::FindGreaterOrEqualPrime(2109155772), CInternalError);
    EXPECT_EQ(GetSharedFilesFolder(L"Fonts", L"fonts"), GetResourcesDir() + L"/fonts");
}

TEST(Extensions, ReportAHeapThatLeaksAndKeepItUnlessForced)
{
    struct CCountingHandler : CMessageHandler {
        int Count = 0;
        TMessageAnswer ShowMessage(void*, const CUnicodeString&, const CUnicodeString&, int) override
        {
            ++Count;
            return IDOK;
        }
    } handler;
    // Declared after the handler, so it is destroyed first and never leaves a dead handler
    // installed.
    const CMessageHandlerSwitcher switcher(handler);

    CStackManager heap;
    void* block = AllocateBlock(&heap, 8);
    // Reports the leaked block and keeps the heap, so the block may still be freed. The second
    // call then succeeds without a message, and Count stays 1.
    internalHeapDestroyWithCheck(heap, false);
    EXPECT_TRUE(heap.IsCreated());
    FreeBlock(block);
    internalHeapDestroyWithCheck(heap, false);
    EXPECT_FALSE(heap.IsCreated());
    EXPECT_EQ(handler.Count, 1);
}

TEST(Fpu, SavesAndRestoresTheModes)
{
    std::fesetround(FE_UPWARD);
    Fpu::UnmaskExceptions();
    Fpu::CModeSnapshot snapshot;
    snapshot.Save();
    Fpu::ResetMode();
    EXPECT_EQ(std::pair(std::fegetround(), fegetexcept()), std::pair(FE_TONEAREST, 0));
    snapshot.Restore();
    // The modes are read into a variable and reset before the comparison, so that gtest does not
    // run with upward rounding and trapping exceptions.
    const std::pair restored(std::fegetround(), fegetexcept());
    Fpu::ResetMode();
    EXPECT_EQ(restored, std::pair(FE_UPWARD, FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
}

TEST(Mutex, HoldsOffAnotherProcessAndSurvivesItsDeath)
{
    // The process id keeps simultaneous runs apart; the slash, dots and space show that a name
    // need not be a plain file name.
    const CUnicodeString name = L"../test " + std::to_wstring(getpid());
    // Runs in the child. Exit code 2 means that the name was new there, otherwise the code is the
    // result of Lock: 0 for refused, 1 for taken. _exit runs no destructors, so a child that got
    // the lock dies holding it.
    const auto exitWithLockResult = [&] {
        CMutex same;
        _exit(same.Create(name, true) ? 2 : same.Lock(20));
    };
    CMutex mutex;
    EXPECT_TRUE(mutex.Create(name, true));
    EXPECT_EXIT(exitWithLockResult(), ExitedWithCode(false), "");
    mutex.Unlock();
    EXPECT_EXIT(exitWithLockResult(), ExitedWithCode(true), "");
    // The second child never unlocked, yet the mutex must be free at once.
    EXPECT_TRUE(mutex.Lock(0));
    mutex.Unlock();
    EXPECT_THROW(mutex.Unlock(), CLastErrorException);

    mutex.Delete();
    EXPECT_THROW(mutex.Lock(0), CInternalError);
    // True means newly created, so Delete has removed the name.
    EXPECT_TRUE(mutex.Create(name, false));
}

TEST(SystemInfo, NamesTheMachineAndTheModule)
{
    CArray<TProcessorArchitecture> supported;
    GetSupportedProcessorArchitectures(supported);
    EXPECT_EQ(supported.front(), GetNativeProcessorArchitecture());
    EXPECT_EQ(GetProcessorArchitectureName(PA_Amd64), L"x64");
    EXPECT_THROW(GetProcessorArchitectureName(TProcessorArchitecture{ 1 }), CInternalError);
    EXPECT_EQ(GetCurrentProductName(), L"test_utility");
    // The string alone is not enough to get a description. It is erased again because the module
    // is shared by the whole process.
    CurrentModule().Version.Strings[L"PrivateBuild"] = L"nightly";
    EXPECT_THROW(GetPrivateBuildDescription(), CInternalError);
    CurrentModule().Version.Strings.erase(L"PrivateBuild");
    EXPECT_EQ(GetNumberOfProcessors(), sysconf(_SC_NPROCESSORS_ONLN));
    // Taken first: the process time includes this thread and only grows, so the comparison holds.
    const int threadTime = GetThreadTickCount(pthread_self());
    EXPECT_GE(GetProcessTickCount(getpid()), threadTime);
}

} // namespace
} // namespace Utility
