/*
 * Checks the object layer: reference counts and copy on write, creation by registered name, module
 * registration, memory managers, archives, path shortening and ini files. Registrars and switchers
 * work by scope, so several tests open an inner block and look at the state again after it. The
 * small types at the top serve as the objects that are made, shared, pooled or stored.
 */
#include "support/CountingMemoryManager.h"

#include <paginax/platform/base/Archive.h>
#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/CopyOnWritePtr.h>
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/base/FileSystem.h>
#include <paginax/platform/base/IniFile.h>
#include <paginax/platform/base/MemoryManager.h>
#include <paginax/platform/base/Module.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/base/Text.h>

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace Vexo {
namespace {

using namespace testing;

struct CRecord : virtual IObject {
    std::wstring Title;
    std::vector<CSRect> Rects;
    rational Ratio;
    CDynamicBitSet Flags;
    bool IsSet = false;

    // One function serves both directions, the archive deciding whether it stores or loads, so the
    // order of the fields is part of the format.
    void Serialize(CArchive& archive) override { archive.Serialize(Title, Rects, Ratio, Flags, IsSet); }
};

struct CService : virtual IObject {
    int Value = 0;
};

struct CCounter : CFastObject {
    int Value = 0;
};

struct CPooled : CAllocatedOnBlockManager<CPooled> {
    std::array<int, 9> Values{};
};

TEST(Object, ACopyStartsWithoutReferencesAndMisuseIsAnInternalError)
{
    CCopyOnWritePtr<CCounter> first(MakeObject<CCounter>());
    CCopyOnWritePtr<CCounter> second = first;
    EXPECT_EQ(first->RefCount(), 2);
    // The object is shared at this point, so writing clones it first: the 5 goes to the clone, and
    // first still reads 0.
    second.CopyOnWrite().Value = 5;
    EXPECT_EQ(first->Value, 0);
    EXPECT_EQ(second->RefCount(), 1);

    EXPECT_THROW(CPtr<CCounter>()->RefCount(), CInternalError);
    EXPECT_THROW(CheckCast<CService>(MakeObject<CRecord>()), CInternalError);
}

TEST(Factory, MakesObjectsByNameWhileTheyAreRegistered)
{
    {
        const CClassRegistrar<CRecord> registrar(L"Test.Record");
        EXPECT_EQ(GetObjectClassName(*CreateObject<CRecord>(L"Test.Record")), L"Test.Record");
        EXPECT_THROW(CreateObject<CService>(L"Test.Record"), CInternalError);
    }
    EXPECT_THROW(CreateObject<CRecord>(L"Test.Record"), CInternalError);
}

TEST(Factory, ASharedInstanceLivesWhileItIsReferenced)
{
    const CSharedInstanceClassRegistrar<CService> registrar(L"Test.Service");
    auto service = CreateObject<CService>(L"Test.Service");
    service->Value = 5;
    EXPECT_EQ(CreateObject<CService>(L"Test.Service"), service);

    // Drops the last reference. The registrar does not keep the instance alive, so the next
    // request makes a new one with Value 0.
    service = nullptr;
    EXPECT_EQ(CreateObject<CService>(L"Test.Service")->Value, 0);
}

TEST(Module, IsInitialisedOnlyWithTheRightInterfaceVersion)
{
    static int liveCount = 0;
    const auto initialize = [] { ++liveCount; };
    // Must fail before initialize runs, or the count below would be 2.
    EXPECT_THROW(CModuleRegistration(L"Test", initialize, nullptr, InterfaceVersion - 1), CCheckException);
    {
        const CModuleRegistration registration(L"Test", initialize, [] { --liveCount; });
        EXPECT_EQ(liveCount, 1);
    }
    EXPECT_EQ(liveCount, 0);
    EXPECT_FALSE(IsModuleRegistered(L"Test"));
}

TEST(MemoryManager, ObjectsComeFromTheCurrentManagerAndReturnToIt)
{
    Paginax::CCountingMemoryManager manager;

    CPtr<CCounter> counter;
    {
        const CMemoryManagerSwitcher switcher(&manager);
        counter = MakeObject<CCounter>();
    }
    EXPECT_EQ(GetCurrentMemoryManager(), GetDefaultMemoryManager());
    EXPECT_EQ(manager.BlockCount, 1);
    // The default manager is current again, yet the block goes back to the manager that it came
    // from.
    counter = nullptr;
    EXPECT_EQ(manager.BlockCount, 0);
}

TEST(MemoryManager, BlocksOutliveTheirPool)
{
    std::vector<std::unique_ptr<CPooled>> objects(500);
    {
        const CBlockManagerSwitcher<CPooled> pool(16);
        for (int index = 0; index < 1500; ++index) {
            // Each slot is filled three times, so blocks are freed while others live. The fill by
            // index would reveal two objects that share memory.
            objects[index % 500] = std::make_unique<CPooled>();
            objects[index % 500]->Values.fill(index % 500);
        }
    }
    for (int index = 0; index < 500; ++index)
        ASSERT_THAT(objects[index]->Values, Each(index));
}

// The blocks that are never freed, small and large, go with the heap's memory; the heap serves on afterwards.
TEST(MemoryManager, AStackHeapGivesBackAllItsBlocksAtOnce)
{
    CStackManager heap(4096);
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(heap.HasLiveBlocks());
        std::vector<void*> blocks;
        for (int index = 0; index < 400; ++index) {
            // Sizes run from 8 to 248, with every fiftieth block at 5000, more than the 4096 given
            // to the heap.
            const std::size_t size = index % 50 == 0 ? 5000 : 8 + index % 7 * 40;
            blocks.push_back(AllocateBlock(&heap, size));
            std::memset(blocks.back(), index % 256, size);
        }
        // Some blocks are freed one by one, as a graph does with an edge that it deletes.
        for (int index = 0; index < 400; index += 3)
            FreeBlock(blocks[index]);
        EXPECT_TRUE(heap.HasLiveBlocks());
        // 134 blocks have been freed singly; the other 266 go here, and their pointers must not be
        // used again.
        heap.FreeAll();
        EXPECT_FALSE(heap.HasLiveBlocks());
    }
    {
        const CMemoryManagerSwitcher switcher(&heap);
        const CPtr<CCounter> counter = MakeObject<CCounter>();
        EXPECT_TRUE(heap.HasLiveBlocks());
    }
    EXPECT_FALSE(heap.HasLiveBlocks());
}

TEST(Archive, CopiesContentAndRefusesEveryTruncation)
{
    CRecord source;
    source.Title = L"Seite \u00fc";
    source.Rects = { { 1, -2, 3, 4 } };
    source.Ratio = { -3, 7 };
    source.Flags = { 2, 70 };
    source.IsSet = true;
    CRecord target;
    EXPECT_FALSE(IsEqualBySerialization(&source, &target));
    CopyObject(source, target);
    EXPECT_EQ(std::tie(target.Title, target.Rects, target.Ratio, target.Flags, target.IsSet),
        std::tie(source.Title, source.Rects, source.Ratio, source.Flags, source.IsSet));

    CMemoryFile file;
    CArchive storing(file, CArchive::AD_Store);
    source.Serialize(storing);
    while (file.GetLength() > 0) {
        // Cuts one byte off per turn, down to an empty file. Rewinding is needed because the
        // previous load moved the position.
        file.SetLength(file.GetLength() - 1);
        file.SeekToBegin();
        CArchive loading(file, CArchive::AD_Load);
        EXPECT_THAT([&] { target.Serialize(loading); },
            Throws<CCheckException>(Property(&CCheckException::Message, ERR_BAD_ARCHIVE)));
    }
}

TEST(Paths, AreCompactedToTheAskedLength)
{
    const std::wstring path = L"/scans/2024/page.tif";
    EXPECT_EQ(FileSystem::CompactPath(path, 20), path);
    // 4 + 3 + 9 = 16 characters: the directories give way first, and the file name is cut only
    // when it no longer fits, as below.
    EXPECT_EQ(FileSystem::CompactPath(path, 16), L"/sca.../page.tif");
    EXPECT_EQ(FileSystem::CompactPath(path, 10), L".../pag...");
    EXPECT_EQ(FileSystem::CompactPath(path, 2), L"..");
}

TEST(IniFile, ChangesOneEntryAndKeepsTheRest)
{
    const std::string path = TempDir() + "paginax-base-test.ini";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when it is read.
    std::ofstream(path) << "[A]\n; key=comment\nkey = one\r\n\n[B]\nkey=two\n";
    CIniFile file(FromUtf8(path));
    file.SetString(L"A", L"other", L" \U0001F4C4 ");
    // A line break in a value could open a section of its own, so it is refused, and the value set
    // before stays.
    EXPECT_THROW(file.SetString(L"A", L"other", L"x\n[B]"), CCheckException);
    file.Save();

    const CIniFile saved(FromUtf8(path));
    std::filesystem::remove(path);
    EXPECT_EQ(saved.GetString(L"A", L"key"), L"one");
    EXPECT_EQ(saved.GetString(L"A", L"other"), L" \U0001F4C4 ");
    EXPECT_EQ(saved.GetString(L"B", L"key"), L"two");
    EXPECT_EQ(saved.GetString(L"B", L"other", L"none"), L"none");
}

} // namespace
} // namespace Vexo
