// A host that calls the library again while a call runs: from the progress callback, from its recogniser, or from
// another thread. The second call is refused with the bad-parameter error and the index -1, and the first goes on to
// the layout that it gives alone.
#include "support/Analysis.h"
#include "support/ChildProcess.h"
#include "support/ScriptedRecognizer.h"
#include "support/TestPage.h"

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

// A page with a table, a chart of boxes and a page number, so that the recogniser is asked while the models compete.
const CSRect tableRect(300, 550, 2200, 850);
const CSRect upperRect(0, 0, 2550, 880);

void drawPage(CTestPage& page)
{
    page.Paragraph({ 300, 200, 2200, 500 });
    page.RuledTable(tableRect, { .rows = 3, .columns = 4 });
    for (int i = 0; i < 3; ++i) {
        const int top = 900 + 400 * i;
        page.Frame({ 800, top, 1400, top + 200 });
        page.Line({ 1000, top + 80, 1200, top + 118 });
        if (i > 0)
            page.Rule({ 1100, top - 199, 1103, top - 1 });
    }
    page.Paragraph({ 300, 2500, 2200, 2900 });
    page.Word({ 1250, 3100, 1310, 3138 });
}

void script(CScriptedRecognizer& recognizer)
{
    recognizer.Line({ 1000, 980, 1200, 1018 }, L"Start");
    recognizer.Line({ 1250, 3100, 1310, 3138 }, L"17");
}

// The blocks of a layout, depth first, with their regions; a table with its lines.
void describeBlocks(const IBlock& block, std::ostringstream& text)
{
    const CRect rect = block.Region() != nullptr ? block.Region()->SurroundingRect() : CRect();
    text << block.Type() << " " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    if (block.Region() != nullptr)
        text << " area " << block.Region()->Area();
    if (const auto* table = DynamicCast<const ITableBlock>(&block))
        text << " grid " << table->HorizontalLines().size() << "x" << table->VerticalLines().size();
    text << "\n";
    if (block.Children() != nullptr) {
        for (const auto& child : *block.Children())
            describeBlocks(*child, text);
    }
}

std::string describeBlocks(const IBlock& block)
{
    std::ostringstream text;
    describeBlocks(block, text);
    return text.str();
}

std::string describeLayout(const ILayout& layout)
{
    return describeBlocks(const_cast<ILayout&>(layout).TopBlock());
}

std::string describe(const std::wstring& text)
{
    return { text.begin(), text.end() };
}

// What a call did: "ran", or the error with its parameters.
std::string outcomeOf(const std::function<void()>& call)
{
    try {
        call();
        return "ran";
    } catch (const CCheckException& error) {
        const auto& [interfaceName, methodName, index] = error.Parameters();
        return describe(std::wstring(error.Message().Identifier())) + " " + describe(interfaceName)
            + "::" + describe(methodName) + " " + describe(index);
    } catch (const std::exception& error) {
        return std::string("unexpected: ") + error.what();
    }
}

std::string refusal(std::string_view call)
{
    return "ERR_QX__SEGMENTATION__BAD_PARAM_CALL " + std::string(call) + " -1";
}

// Every operation of the public interfaces, on one session and its layouts, each of which must stay as it was.
struct CTarget {
    std::string Name;
    const CTestAnalysis* Analysis = nullptr;
    const IPageObjects* Page = nullptr;
    CPtr<ILayout> Layout;
    CPtr<ITableBlock> Table;
};

struct CIntrusion {
    std::string Call;
    std::function<void(const CTarget&)> Run;
};

const CIntrusion intrusions[]{
    { "ISegmentationSession::AnalyzePage",
        [](const CTarget& target) { target.Analysis->Session->AnalyzePage(nullptr, target.Layout, nullptr); } },
    { "ISegmentationSession::AnalyzeRegion",
        [](const CTarget& target) {
            target.Analysis->Session->AnalyzeRegion(Image::MakeRegion(upperRect), nullptr, target.Layout, nullptr);
        } },
    { "ISegmentationSession::AnalyzeTable",
        [](const CTarget& target) { target.Analysis->Session->AnalyzeTable(target.Table, nullptr); } },
    { "ISegmentationSession::DetectShadow",
        [](const CTarget& target) { target.Analysis->Session->DetectShadow(target.Layout, false, nullptr); } },
    { "ISegmentation::CreateSegmentationSession",
        [](const CTarget& target) {
            const CTestAnalysis& analysis = *target.Analysis;
            analysis.Service->CreateSegmentationSession(
                target.Page, CreateRecognizedObjects(*target.Page), analysis.PageParams, analysis.TableParams);
        } },
    { "ISegmentation::AdjustPageAnalysisParams",
        [](const CTarget& target) {
            target.Analysis->Service->AdjustPageAnalysisParams(target.Analysis->PageParams);
        } },
    { "ISegmentation::AdjustTableAnalysisParams",
        [](const CTarget& target) {
            target.Analysis->Service->AdjustTableAnalysisParams(target.Analysis->TableParams);
        } },
};

// Two pages and their sessions, analysed once before the test, and what the intrusions are to find.
class OneCallAtATime : public Test {
protected:
    CTestPage page;
    CTestPage otherPage;
    const CPtr<CScriptedRecognizer> recognizer = MakeObject<CScriptedRecognizer>();
    std::unique_ptr<CTestAnalysis> analysis;
    std::unique_ptr<CTestAnalysis> other;
    CPtr<ILayout> expected;
    CArray<CTarget> targets;

    void SetUp() override
    {
        drawPage(page);
        otherPage.Columns({ 300, 300, 2250, 2000 }, 3);
        script(*recognizer);
        analysis = std::make_unique<CTestAnalysis>(page.PageObjects(), recognizer.Ptr());
        other = std::make_unique<CTestAnalysis>(otherPage.PageObjects());
        expected = analysis->AnalyzePage();
        targets.push_back({ "the running session", analysis.get(), page.PageObjects(),
            analysis->AnalyzeRegion(upperRect), analysis->AnalyzeTable(tableRect) });
        targets.push_back({ "another session", other.get(), otherPage.PageObjects(), other->AnalyzePage(),
            CreateObject<ITableBlock>(L"Folimar.TableBlock") });
    }

    // What each intrusion did, or how it changed its layouts.
    CArray<std::string> intrude() const
    {
        CArray<std::string> outcomes;
        for (const CTarget& target : targets) {
            for (const CIntrusion& intrusion : intrusions) {
                const auto layout = CreateEmptyLayout();
                CopyObject(*target.Layout, *layout);
                const auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
                CopyObject(*target.Table, *table);
                std::string outcome = outcomeOf([&] { intrusion.Run(target); });
                if (describeLayout(*layout) != describeLayout(*target.Layout)
                    || describeBlocks(*table) != describeBlocks(*target.Table))
                    outcome += ", and its layout changed";
                outcomes.push_back(intrusion.Call + " on " + target.Name + ": " + outcome);
            }
        }
        return outcomes;
    }

    CArray<std::string> refusals() const
    {
        CArray<std::string> outcomes;
        for (const CTarget& target : targets) {
            for (const CIntrusion& intrusion : intrusions)
                outcomes.push_back(intrusion.Call + " on " + target.Name + ": " + refusal(intrusion.Call));
        }
        return outcomes;
    }

    // The running call found what it finds alone, and the sessions work as before.
    void expectSoundAfterwards(const ILayout& layout) const
    {
        EXPECT_EQ(describeLayout(layout), describeLayout(*expected));
        EXPECT_EQ(describeLayout(*analysis->AnalyzePage()), describeLayout(*expected));
        EXPECT_THAT(RectsOf(*other->AnalyzePage(), BLT_Text), SizeIs(3));
    }
};

// Intrudes at one step of the analysis.
class CIntrudingHost : public IProcessingCallback {
public:
    CIntrudingHost(int step, std::function<void()> intrusion)
        : step(step)
        , intrusion(std::move(intrusion))
    {
    }

    bool ReportProgress(int) override
    {
        if (step-- == 0)
            intrusion();
        return true;
    }
    void ReportMessage(TProcessingMessage, const CUnicodeString&, int) override { }

private:
    int step;
    std::function<void()> intrusion;
};

// Intrudes when it is first asked to read.
class CIntrudingRecognizer : public CScriptedRecognizer {
public:
    std::function<void()> Intrusion;

    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest& request) override
    {
        if (const auto intrusion = std::exchange(Intrusion, nullptr); intrusion != nullptr)
            intrusion();
        return CScriptedRecognizer::RecognizeText(request);
    }
};

TEST_F(OneCallAtATime, RefusesEveryCallFromTheProgressCallback)
{
    // The first step, one in the middle of the competition, and the last: the page takes 103.
    for (const int step : { 0, 50, 102 }) {
        SCOPED_TRACE(step);
        CArray<std::string> outcomes;
        const auto host = MakeObject<CIntrudingHost>(step, [&] { outcomes = intrude(); });
        const auto layout = CreateEmptyLayout();
        analysis->Session->AnalyzePage(nullptr, layout, host);
        EXPECT_THAT(outcomes, ElementsAreArray(refusals()));
        expectSoundAfterwards(*layout);
    }

    CArray<std::string> outcomes;
    const auto host = MakeObject<CIntrudingHost>(10, [&] { outcomes = intrude(); });
    const auto region = analysis->AnalyzeRegion(upperRect);
    const auto layout = CreateEmptyLayout();
    analysis->Session->AnalyzeRegion(Image::MakeRegion(upperRect), nullptr, layout, host);
    EXPECT_THAT(outcomes, ElementsAreArray(refusals()));
    EXPECT_EQ(describeLayout(*layout), describeLayout(*region));
}

TEST_F(OneCallAtATime, RefusesEveryCallFromTheRecognizer)
{
    const auto reader = MakeObject<CIntrudingRecognizer>();
    script(*reader);
    analysis = std::make_unique<CTestAnalysis>(page.PageObjects(), reader.Ptr());
    targets.front().Analysis = analysis.get();
    CArray<std::string> outcomes;
    reader->Intrusion = [&] { outcomes = intrude(); };

    const auto layout = CreateEmptyLayout();
    analysis->Session->AnalyzePage(nullptr, layout, nullptr);

    EXPECT_THAT(outcomes, ElementsAreArray(refusals()));
    expectSoundAfterwards(*layout);
}

TEST_F(OneCallAtATime, RefusesEveryCallFromAnotherThread)
{
    std::mutex lock;
    std::condition_variable turn;
    bool isInside = false;
    bool isDone = false;
    CArray<std::string> outcomes;
    std::thread intruder([&] {
        std::unique_lock guard(lock);
        turn.wait(guard, [&] { return isInside; });
        outcomes = intrude();
        isDone = true;
        turn.notify_all();
    });
    const auto host = MakeObject<CIntrudingHost>(20, [&] {
        std::unique_lock guard(lock);
        isInside = true;
        turn.notify_all();
        turn.wait(guard, [&] { return isDone; });
    });

    const auto layout = CreateEmptyLayout();
    analysis->Session->AnalyzePage(nullptr, layout, host);
    intruder.join();

    EXPECT_THAT(outcomes, ElementsAreArray(refusals()));
    expectSoundAfterwards(*layout);
}

// A recogniser that lays out a page of its own from inside the analysis, and lets the refusal go on up; in a child
// process, as such a call once ended the program.
TEST_F(OneCallAtATime, PassesARefusalThatTheRecognizerLetsGoToTheCallerAndWorksAgain)
{
    const CChildRun run = RunInChild([&] {
        const auto reader = MakeObject<CIntrudingRecognizer>();
        script(*reader);
        const CTestAnalysis own(page.PageObjects(), reader);
        const auto layout = own.AnalyzeRegion(upperRect);
        const auto before = CreateEmptyLayout();
        CopyObject(*layout, *before);
        reader->Intrusion = [&] { own.Session->AnalyzePage(nullptr, CreateEmptyLayout(), nullptr); };

        std::string verdict = outcomeOf([&] { own.Session->AnalyzePage(nullptr, layout, nullptr); });
        if (describeLayout(*layout) != describeLayout(*before))
            verdict += ", and the layout changed";
        own.Session->AnalyzePage(nullptr, layout, nullptr);
        if (describeLayout(*layout) != describeLayout(*expected))
            verdict += ", and the next call found another layout";
        return verdict;
    });
    EXPECT_TRUE(run.IsFinished) << run.StandardError;
    EXPECT_EQ(run.Verdict, refusal("ISegmentationSession::AnalyzePage"));
}

} // namespace
} // namespace Paginax
