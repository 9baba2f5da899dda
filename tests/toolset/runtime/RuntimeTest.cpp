#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/runtime/InternalHeapManager.h"
#include "toolset/runtime/MRUFilesList.h"
#include "toolset/runtime/UniqueIdGenerator.h"

#include <paginax/platform/base/Settings.h>
#include <paginax/platform/base/Text.h>

#include <gmock/gmock.h>

#include <filesystem>

namespace Paginax {
namespace {

using namespace testing;

std::vector<std::wstring> mostRecentFirst(const CMRUFilesList& list)
{
    std::vector<std::wstring> names;
    for (int index = 0; index < list.Size(); ++index)
        names.push_back(list.GetAbbrevFileName(index, 100));
    return names;
}

TEST(InternalHeapManager, NestedCallsShareTheHeapAndTheOuterCallersManager)
{
    const auto& heap = CheckCast<CHeapManager>(*CInternalHeapManagerCommon::GetMemoryManager());
    CStackManager callersManager;
    const CMemoryManagerSwitcher callersSwitcher(&callersManager);
    {
        const CInternalHeapManagerCommon outer;
        const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetMemoryManager());
        {
            const CInternalHeapManagerCommon inner;
            EXPECT_EQ(CInternalHeapManagerCommon::GetInputMemoryManager(), &callersManager);
        }
        EXPECT_TRUE(heap.IsCreated());
        EXPECT_EQ(CInternalHeapManagerCommon::GetInputMemoryManager(), &callersManager);
    }
    EXPECT_FALSE(heap.IsCreated());
    EXPECT_EQ(CInternalHeapManagerCommon::GetInputMemoryManager(), nullptr);
}

// Answers a given number of questions yes, and no after that.
class CCountingCallback : public Folimar::IProcessingCallback {
public:
    explicit CCountingCallback(int patience)
        : patience(patience)
    {
    }

    int Questions = 0;

    bool ReportProgress(int percentage) override
    {
        EXPECT_EQ(percentage, NoPercentage);
        return ++Questions <= patience;
    }
    void ReportMessage(Folimar::TProcessingMessage, const CUnicodeString&, int) override { }

private:
    const int patience;
};

TEST(AnalysisCancellation, AsksTheCallbackOfTheInnermostScopeAndNothingOutsideOne)
{
    CCountingCallback outer(1);
    CCountingCallback inner(0);
    EXPECT_NO_THROW(PollAnalysisCancellation());
    {
        const CAnalysisCancellationScope outerScope(&outer);
        EXPECT_NO_THROW(PollAnalysisCancellation());
        {
            const CAnalysisCancellationScope innerScope(&inner);
            EXPECT_THROW(PollAnalysisCancellation(), CAnalysisCancelException);
            const CAnalysisCancellationScope noCallback(nullptr);
            EXPECT_NO_THROW(PollAnalysisCancellation());
        }
        EXPECT_THROW(PollAnalysisCancellation(), CAnalysisCancelException);
    }
    EXPECT_NO_THROW(PollAnalysisCancellation());
    EXPECT_EQ(outer.Questions, 2);
    EXPECT_EQ(inner.Questions, 1);
}

TEST(AnalysisCancellation, AsksUnderTheCallersMemoryManager)
{
    class CManagerCallback : public Folimar::IProcessingCallback {
    public:
        IMemoryManager* Seen = nullptr;
        bool ReportProgress(int) override
        {
            Seen = GetCurrentMemoryManager();
            return true;
        }
        void ReportMessage(Folimar::TProcessingMessage, const CUnicodeString&, int) override { }
    };
    CManagerCallback callback;
    CStackManager callersManager;
    const CMemoryManagerSwitcher callersSwitcher(&callersManager);
    const CInternalHeapManagerCommon heapGuard;
    const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetMemoryManager());
    const CAnalysisCancellationScope scope(&callback);
    PollAnalysisCancellation();
    EXPECT_EQ(callback.Seen, &callersManager);
    EXPECT_EQ(GetCurrentMemoryManager(), CInternalHeapManagerCommon::GetMemoryManager());
}

TEST(UniqueIdGenerator, CountersAreIndependentAndRestartTogether)
{
    CSelfRegisteredUniqueIdGenerator lines;
    auto unloaded = std::make_unique<CSelfRegisteredUniqueIdGenerator>();
    CSelfRegisteredUniqueIdGenerator paragraphs;
    EXPECT_EQ(lines.GetNextId(), 0);
    EXPECT_EQ(lines.GetNextId(), 1);
    EXPECT_EQ(paragraphs.GetNextId(), 0);

    unloaded.reset();
    CSelfRegisteredUniqueIdGenerator::ResetAll();
    EXPECT_EQ(lines.GetNextId(), 0);
    EXPECT_EQ(paragraphs.GetNextId(), 0);
}

TEST(MRUFilesList, KeepsTheMostRecentCanonicalPaths)
{
    CMRUFilesList list(3);
    for (const wchar_t* path : { L"/a", L"/b", L"/B", L"/d", L"/x/../b" })
        list.Add(path);
    EXPECT_THAT(mostRecentFirst(list), ElementsAre(L"/b", L"/d", L"/B"));
    EXPECT_THROW(list.GetAbbrevFileName(3, 100), CInternalError);

    CMRUFilesList none(0);
    none.Add(L"/a");
    EXPECT_EQ(none.Size(), 0);
}

TEST(MRUFilesList, IsSavedOverStaleEntriesAndLoadedByAppending)
{
    const std::string iniPath = TempDir() + "paginax-recent-files.ini";
    CMRUFilesList list(4);
    list.Add(L"/a");
    list.Add(L"/b");
    SetSetting(L"Recent", L"3", L"/stale");
    list.Save(L"Recent");
    list.Save(FromUtf8(iniPath), L"Recent");
    EXPECT_EQ(GetStringSetting(L"Recent", L"0"), L"/a");

    CMRUFilesList loaded(4);
    loaded.Load(L"Recent");
    EXPECT_THAT(mostRecentFirst(loaded), ElementsAre(L"/b", L"/a"));
    loaded.Load(FromUtf8(iniPath), L"Recent");
    EXPECT_THAT(mostRecentFirst(loaded), ElementsAre(L"/b", L"/a", L"/b", L"/a"));
    std::filesystem::remove(iniPath);
    ResetSettings();
}

} // namespace
} // namespace Paginax
