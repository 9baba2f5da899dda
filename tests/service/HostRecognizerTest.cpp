// A host's own recogniser, as Recognizer.h allows it to answer: what a real engine gives is analysed, what the header
// rules out is refused with the recogniser's rule, and a cancellation does not wait for a run of requests.
#include "support/Analysis.h"
#include "support/ChildProcess.h"
#include "support/HostText.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

#include <paginax/platform/language/RecognizerParams.h>

#include <climits>
#include <sstream>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

using CWords = CArray<CPtr<const IRecognizerTextWord>>;

CPtr<const IRecognizerText> lineOf(CWords words)
{
    return HostText({ HostLine(std::move(words)) });
}

CPtr<const IRecognizerTextWord> reading(int score, int weight = 2, std::wstring_view letters = L"17")
{
    return HostWord({ { .Text = CUnicodeString(letters), .ShapeScore = score, .Weight = weight } });
}

// A host's engine: every request of a text is answered alike, and each is counted.
class CHostRecognizer final : public IRecognizerSession {
public:
    int margin = 2;
    CPtr<const IRecognizerText> answer = lineOf({ reading(10) });
    CArray<CCharRecognitionVariant> characters = { { { L"A" }, 60 } };
    int textRequests = 0;
    int characterRequests = 0;
    mutable int marginAsks = 0;

    bool IsAvailable() const override { return true; }
    int Margin() const override
    {
        ++marginAsks;
        return margin;
    }
    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest&) override
    {
        ++textRequests;
        return answer;
    }
    CArray<CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest&) override
    {
        ++characterRequests;
        return characters;
    }
};

// A page whose analysis reads: the labels of a drawing, which may be a chart's or a picture's, and a lone page number,
// before it is taken for a running title.
CTestPage readPage()
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2200, 700 });
    page.Drawing({ 400, 900, 2000, 2000 });
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row)
            page.Line(CSRect{ 500, 1000, 700, 1030 }.Shifted(350 * column, 300 * row));
    }
    page.Paragraph({ 300, 2200, 2200, 2600 });
    page.Line({ 1250, 3100, 1310, 3138 });
    return page;
}

struct CAnswerCase {
    const char* name;
    std::function<void(CHostRecognizer&)> answers;
    // The rule that the refusal names, after the interface; empty when the answers are analysed.
    const char* refusal = "";
};

CArray<CAnswerCase> answerCases()
{
    const auto answering = [](CPtr<const IRecognizerText> answer) {
        return [answer](CHostRecognizer& recognizer) { recognizer.answer = answer; };
    };
    const auto withMargin = [](int margin) {
        return [margin](CHostRecognizer& recognizer) { recognizer.margin = margin; };
    };
    const auto allScores = [](int score) {
        return HostWord({ { .Text = L"17", .ShapeScore = score, .GeometryScore = score, .LanguageScore = score } });
    };
    return {
        { "a sure reading", answering(lineOf({ reading(10) })) },
        { "a weight below 0, as of a log-probability", answering(lineOf({ reading(10, -3), reading(-60, -1) })) },
        { "weights at the ends of int",
            answering(lineOf({ reading(10, INT_MIN), reading(10, INT_MAX), reading(-9, INT_MAX) })) },
        { "scores at INT_MAX", answering(lineOf({ allScores(INT_MAX), allScores(INT_MAX) })) },
        { "scores at INT_MIN", answering(lineOf({ allScores(INT_MIN) })) },
        { "scores at both ends", answering(lineOf({ allScores(INT_MAX), allScores(INT_MIN) })) },
        { "an empty word", answering(lineOf({ reading(10, 2, L"") })) },
        { "a line without words", answering(lineOf({})) },
        { "a text without lines", answering(HostText({})) },
        { "a margin of 0", withMargin(0) },
        { "a margin of INT_MAX", withMargin(INT_MAX) },
        { "characters at the ends of int",
            [](CHostRecognizer& recognizer) {
                recognizer.characters = { { { L"A" }, INT_MAX }, { {}, INT_MIN }, { { L"" }, -5 } };
            } },
        { "a character without readings", [](CHostRecognizer& recognizer) { recognizer.characters = {}; } },
        { "a margin of -40", withMargin(-40), "Margin() is -40, and must be at least 0" },
        { "a margin of INT_MIN", withMargin(INT_MIN), "Margin() is -2147483648" },
        { "a null text", answering(nullptr), "RecognizeText answered null" },
        { "a null line", answering(HostText({ nullptr })), "RecognizeText gave a null line 0" },
        { "a null word", answering(lineOf({ reading(10), nullptr })), "RecognizeText gave a null word 1 of line 0" },
        { "a word without readings", answering(lineOf({ HostWord({}) })),
            "RecognizeText gave word 0 of line 0 without readings" },
    };
}

// How the host hands its engine to the analysis, and the interface that a refusal then names.
struct CAsking {
    const char* name;
    std::function<CPtr<const IRecognizedObjects>(const IPageObjects&, CHostRecognizer&)> recognizedObjects;
    std::string refusalPrefix;
};

const CAsking askings[]{
    { "a session",
        [](const IPageObjects& page, CHostRecognizer& recognizer) {
            return CreateRecognizedObjects(page, nullptr, &recognizer);
        },
        "IRecognizerSession: " },
    { "the host's own recognised objects",
        [](const IPageObjects&, CHostRecognizer& recognizer) -> CPtr<const IRecognizedObjects> {
            return HostRecognizedObjects(recognizer, CreateRecognizerParams());
        },
        "IRecognizedObjects: " },
};

// What the analyses of the page and of its lower half give with these answers: the refusal's text, or nothing;
// then how often the recogniser was asked for texts and for its margin.
std::string analyseWith(const IPageObjects& page, const CAnswerCase& answerCase, const CAsking& asking)
{
    const auto recognizer = MakeObject<CHostRecognizer>();
    answerCase.answers(*recognizer);
    std::string outcome;
    try {
        const auto service = CreateObject<ISegmentation>(SegmentationName);
        const auto session = service->CreateSegmentationSession(&page, asking.recognizedObjects(page, *recognizer),
            CreateObject<IPageAnalysisParams>(PageAnalysisParamsName),
            CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
        session->AnalyzePage(nullptr, CreateEmptyLayout(), nullptr);
        session->AnalyzeRegion(Image::MakeRegion(CRect{ 0, 1650, 2550, 3300 }), nullptr, CreateEmptyLayout(), nullptr);
    } catch (const std::exception& error) {
        outcome = error.what();
    }
    return outcome + "|" + std::to_string(recognizer->textRequests) + "|" + std::to_string(recognizer->marginAsks);
}

TEST(HostRecognizer, AnswersAreAnalysedOrRefusedWithTheRecognizersRule)
{
    const CTestPage page = readPage();
    for (const CAsking& asking : askings) {
        for (const CAnswerCase& answerCase : answerCases()) {
            SCOPED_TRACE(std::string(asking.name) + ": " + answerCase.name);
            // In a child of its own, so that a case that ends the process, as a sanitizer's report does in the
            // checked build, fails alone and with what it wrote.
            const CChildRun run = RunInChild([&] { return analyseWith(*page.PageObjects(), answerCase, asking); });
            EXPECT_TRUE(run.IsFinished) << run.StandardError;
            if (!run.IsFinished)
                continue;
            EXPECT_EQ(run.StandardError, "");
            std::istringstream verdict(run.Verdict);
            std::string outcome;
            std::string requests;
            std::string marginAsks;
            std::getline(verdict, outcome, '|');
            std::getline(verdict, requests, '|');
            std::getline(verdict, marginAsks);
            EXPECT_NE(marginAsks, "0");
            if (!std::string_view(answerCase.refusal).starts_with("Margin()")) {
                EXPECT_NE(requests, "0");
            }
            if (*answerCase.refusal == '\0')
                EXPECT_EQ(outcome, "");
            else
                EXPECT_THAT(outcome, HasSubstr(asking.refusalPrefix + answerCase.refusal));
        }
    }
}

// The host's own objects are asked through one check, which a second does not wrap again.
TEST(HostRecognizer, ItsOwnRecognizedObjectsAreCheckedOnce)
{
    const auto recognizer = MakeObject<CHostRecognizer>();
    const auto own = HostRecognizedObjects(*recognizer, nullptr);
    const auto checked = CheckedRecognizedObjects(*own);
    EXPECT_NE(checked, own);
    EXPECT_EQ(CheckedRecognizedObjects(*checked), checked);
    recognizer->margin = INT_MAX;
    EXPECT_EQ(checked->Margin(), Image::MaxImageDimension);
    recognizer->answer = lineOf({ reading(10, -7) });
    EXPECT_EQ(checked->RecognizeText({ 0, 0, 10, 10 }, false, false)->BestVariants().front()->Weight, 0);
}

std::string describe(const IBlock& block);

// RecognizedObjects.h lets a host's own objects have no recognition context: a text whose orientation the analysis
// leaves to the page services is then told as with a context of no languages, which is what CreateRecognizedObjects
// gives a host that passes none.
TEST(HostRecognizer, ItsOwnRecognizedObjectsMayHaveNoRecognitionContext)
{
    // A vertical line beside a paragraph, a drawing and a paragraph below: the line is a vertical block.
    CTestPage small({ .width = 260, .height = 480, .resolution = 100 });
    const CTextStyle centred{ .kernelHeight = 11, .alignment = TTestAlignment::Centered };
    small.VerticalLine({ 13, 13, 28, 90 });
    small.Paragraph({ 57, 13, 247, 90 }, centred);
    small.Drawing({ 13, 101, 112, 200 });
    small.Paragraph({ 13, 211, 247, 354 }, centred);
    const CTestPage read = readPage();
    for (const CTestPage* page : std::initializer_list<const CTestPage*>{ &small, &read }) {
        const auto analyse = [&](bool hasContext) {
            const auto recognizer = MakeObject<CHostRecognizer>();
            recognizer->answer = HostText({});
            const auto service = CreateObject<ISegmentation>(SegmentationName);
            const auto session = service->CreateSegmentationSession(page->PageObjects(),
                HostRecognizedObjects(*recognizer, hasContext ? CreateRecognizerParams().Ptr() : nullptr),
                CreateObject<IPageAnalysisParams>(PageAnalysisParamsName),
                CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
            const auto layout = CreateEmptyLayout();
            session->AnalyzePage(nullptr, layout, nullptr);
            return describe(layout->TopBlock());
        };
        EXPECT_EQ(analyse(false), analyse(true));
    }
}

// Says yes until the recogniser has answered a number of requests.
class CCancellingCallback final : public IProcessingCallback {
public:
    CCancellingCallback(const CHostRecognizer& recognizer, int requestsToAllow)
        : recognizer(recognizer)
        , requestsToAllow(requestsToAllow)
    {
    }

    int Refusals = 0;

    bool ReportProgress(int) override
    {
        const bool goesOn = recognizer.textRequests + recognizer.characterRequests < requestsToAllow;
        Refusals += goesOn ? 0 : 1;
        return goesOn;
    }
    void ReportMessage(TProcessingMessage, const CUnicodeString&, int) override { }

private:
    const CHostRecognizer& recognizer;
    const int requestsToAllow;
};

std::string describe(const IBlock& block)
{
    std::ostringstream text;
    text << block.Type() << " " << block.Region()->SurroundingRect();
    if (const CBlocks* children = block.Children()) {
        text << " [";
        for (const auto& child : *children)
            text << " " << describe(*child);
        text << " ]";
    }
    return text.str();
}

struct CRecognizedRun {
    std::string layout;
    int requests = 0;
};

CRecognizedRun analyseWithCallback(const IPageObjects& page, std::optional<int> requestsToAllow)
{
    const auto recognizer = MakeObject<CHostRecognizer>();
    const auto callback = MakeObject<CCancellingCallback>(*recognizer, requestsToAllow.value_or(INT_MAX));
    const CTestAnalysis analysis(&page, recognizer);
    const auto layout = CreateEmptyLayout();
    analysis.Session->AnalyzePage(nullptr, layout, requestsToAllow ? callback.Ptr() : nullptr);
    return { describe(layout->TopBlock()), recognizer->textRequests + recognizer->characterRequests };
}

// A page whose analysis asks the recogniser many times within one step of a generator, when the real pages are here.
std::optional<CRealPage> pageOfManyRequests()
{
    const auto truth = std::filesystem::path(PAGINAX_PAGES_DIR) / "scans" / "ortiz-02.json";
    if (!std::filesystem::exists(truth))
        return std::nullopt;
    return CRealPage(truth);
}

TEST(HostRecognizer, ACancellationTakesEffectBeforeTheNextRequest)
{
    CArray<CPtr<const IPageObjects>> pages{ readPage().PageObjects() };
    if (const auto real = pageOfManyRequests())
        pages.push_back(real->PageObjects());
    for (const auto& page : pages) {
        const CRecognizedRun free = analyseWithCallback(*page, std::nullopt);
        ASSERT_GT(free.requests, 2);
        const CRecognizedRun accepted = analyseWithCallback(*page, INT_MAX);
        EXPECT_EQ(accepted.layout, free.layout);
        EXPECT_EQ(accepted.requests, free.requests);

        const std::string untouched = describe(CreateEmptyLayout()->TopBlock());
        for (const int allowed : { 0, 1, free.requests / 2, free.requests - 1 }) {
            SCOPED_TRACE(allowed);
            const CRecognizedRun cancelled = analyseWithCallback(*page, allowed);
            EXPECT_EQ(cancelled.requests, allowed);
            EXPECT_EQ(cancelled.layout, untouched);
        }
    }
}

} // namespace
} // namespace Paginax
