// The runs of the generator: the search for titles, then the bodies of the hypotheses, best first.
#include "models/running_titles/RunningTitlesDocumentModelGenerator.h"

#include "framework/Competition.h"
#include "models/running_titles/RunningTitlesDocumentModelGenerator.Hypothesis.h"
#include "models/running_titles/RunningTitlesDocumentModelInstance.h"
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"
#include "models/running_titles/vertical/VerticalRunningTitleHypothesesFinder.h"
#include "models/transformed/InvertedDocumentModel.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using CGenerator = CRunningTitlesDocumentModelGenerator;

// Above that of any generator that is sorted by its bound.
constexpr int firstPriority = 257;
// To have both a header and a footer makes good a quarter of what the titles lack.
constexpr int titlesWeight = 3;
constexpr int bothEdgesBonusWeight = 1;
// Below these, other models keep their chance.
constexpr CQuality minSureTitlesQuality{ 614 };
constexpr CQuality minSureInstanceQuality{ 513 };

} // namespace

// Constructor and destructor are defined here, where CHypothesis and the finder are complete
// types. The header only declares them, and the owning pointers could not delete them there.
CGenerator::CRunningTitlesDocumentModelGenerator() = default;
CGenerator::~CRunningTitlesDocumentModelGenerator() = default;

int CGenerator::GetSortingPriority() const
{
    // The state lasts between runs, so the answer changes as they go. S_Initial does not count as
    // confident: the first run, which looks for the titles, queues with the base class's priority.
    const bool isConfident = state == S_IdealHypothesis || state == S_SureInstance;
    return isConfident ? firstPriority : CDocumentModelGenerator::GetSortingPriority();
}

bool CGenerator::IsIdeal(const CRunningTitleHypotheses& titles)
{
    return std::ranges::all_of(titles, &CRunningTitleHypothesis::isIdeal);
}

void CGenerator::DoInitialize()
{
    isCjkScript = Context().ExtractionParams().IsCjk();
}

CPtr<CDocumentModelInstance> CGenerator::DoGenerate()
{
    CPtr<CDocumentModelInstance> instance;
    // The exchange sets the flag and hands back its old value: false on the first call, which
    // searches for titles, and true later, when bodies are analysed. From then on
    // DoGetMaxPossibleQuality answers from the hypotheses.
    if (std::exchange(areHypothesesGenerated, true))
        instance = generatePage();
    else
        generateHypotheses();

    // In greedy analysis the first instance ends the work: with no hypotheses left, the upper
    // bound drops to WorstQuality and a further run returns null.
    if (instance != nullptr && Context().Has(DMCA_GreedyModelAnalysis))
        hypotheses.clear();
    moveTopHypothesis();
    return instance;
}

CQuality CGenerator::DoGetMaxPossibleQuality() const
{
    return areHypothesesGenerated ? MaxOf(hypotheses, &CHypothesis::GetMaxPossibleQuality, WorstQuality) : BestQuality;
}

void CGenerator::generateHypotheses()
{
    CPageTitleHypotheses titles;
    findNormalRunningTitles(titles);
    findVerticalRunningTitles(titles);
    createHypotheses(titles);
    if (state != S_IdealHypothesis)
        state = S_Unsure;
}

void CGenerator::findNormalRunningTitles(CPageTitleHypotheses& titles)
{
    horizontalFinder = std::make_unique<CRunningTitleHypothesesFinder>(Context().GetRegion(), &objects(),
        &Context().ExtractionParams(), Context().GetPageObjects()->HasSourceDocument());
    horizontalFinder->Find(titles[SD_Top], titles[SD_Bottom]);
    for (const TSide edge : { SD_Top, SD_Bottom })
        createRunningTitles(titles[edge], edge);
}

void CGenerator::findVerticalRunningTitles(CPageTitleHypotheses& titles) const
{
    if (!Context().GetRecognizedObjects()->IsRecognitionAvailable() || Context().Has(DMCA_CjkText))
        return;
    const CVerticalRunningTitleHypothesesFinder finder(
        Context().GetRegion(), &objects(), &Context().ExtractionParams());
    finder.FindRunningTitles(titles[SD_Left], titles[SD_Right]);
    for (const TSide edge : { SD_Left, SD_Right })
        createRunningTitles(titles[edge], edge);
}

CGenerator::CHypothesis* CGenerator::getTopHypothesis() const
{
    return hypotheses.empty() ? nullptr : hypotheses.back().get();
}

// Starting the competition for a body changes its hypothesis's quality, so the choice is then made again.
void CGenerator::moveTopHypothesis()
{
    do {
        // A single bubble pass is enough, since getTopHypothesis looks only at the last place.
        // With the best of three in front, A B C becomes B A C and then B C A; the others need not
        // end up sorted.
        for (int i = 1; i < SizeOf(hypotheses); ++i) {
            if (isFirstBetterThanSecond(*hypotheses[i - 1], *hypotheses[i]))
                std::swap(hypotheses[i - 1], hypotheses[i]);
        }
    } while (initializeTopGenerator());
}

void CGenerator::deleteTopHypothesis()
{
    VEXO_ASSUME(!hypotheses.empty());
    hypotheses.pop_back();
    // The deleted hypothesis may have been the last ideal one. Without the recount the generator
    // would keep its raised priority with nothing ideal left.
    if (state == S_IdealHypothesis)
        updateGeneratorConfidence();
}

// False when there was nothing to do.
bool CGenerator::initializeTopGenerator()
{
    CHypothesis* top = getTopHypothesis();
    if (top == nullptr)
        return false;
    if (top->generator == nullptr) {
        if (CInvertedLayoutDocumentModelGenerator::MustApply(objects(), *top->region))
            top->generator = MakeObject<CInvertedLayoutDocumentModelGenerator>();
        else
            top->generator = CreateLayoutGenerator(Context().GetRxycPage());
    }
    // This false ends the loop in moveTopHypothesis: the best hypothesis is still on top after the
    // start of its body changed its quality.
    if (top->generator->IsInitialized())
        return false;
    initializeBasicGenerator(*top);
    return true;
}

void CGenerator::initializeBasicGenerator(CHypothesis& hypothesis) const
{
    // The body gets a copy of the context, narrowed to the region of its hypothesis. Running
    // titles are struck from its allowed models, or the competition for the body could search for
    // titles again inside itself.
    CDocumentModelContext bodyContext = Context();
    bodyContext.SetRegion(hypothesis.region);
    bodyContext.GetAllowedModelsRW().Reset(DM_RunningTitles);
    hypothesis.generator->Initialize(bodyContext);
}

void CGenerator::updateGeneratorConfidence()
{
    if (state == S_SureInstance)
        return;
    const bool hasIdeal = std::ranges::any_of(hypotheses,
        [](const auto& hypothesis) { return hypothesis->IsIdealRunningTitles() && hypothesis->CanGenerate(); });
    state = hasIdeal ? S_IdealHypothesis : S_Unsure;
}

CPtr<CDocumentModelInstance> CGenerator::generatePage()
{
    const CHypothesis* top = getTopHypothesis();
    if (top == nullptr)
        return nullptr;
    initializeTopGenerator();
    if (!top->CanGenerate()) {
        deleteTopHypothesis();
        return nullptr;
    }
    // A step of the body need not give an instance. The hypothesis then stays in the list, and the
    // run ends so that moveTopHypothesis can weigh it again against the others.
    const auto body = top->generator->Generate(WorstQuality);
    if (body == nullptr)
        return nullptr;

    const auto instance = createInstance(*top, *body);
    // An ideal state ends with the first body: unless the instance is sure, the state becomes
    // S_Unsure and the priority falls back to that of the base class.
    state = canStopCompetitors(*top, *body, instance->GetEstimatedQuality()) ? S_SureInstance : S_Unsure;
    if (state == S_SureInstance) {
        // Only a hypothesis that adds titles to the ideal ones can still do better.
        std::erase_if(hypotheses, [&](const auto& other) {
            return other.get() != top
                && (isFirstIncludesSecond(*top, *other) || !hasSecondHypAllIdealsFromFirst(*top, *other));
        });
    }
    return instance;
}

CPtr<CDocumentModelInstance> CGenerator::createInstance(
    const CHypothesis& hypothesis, const CDocumentModelInstance& body) const
{
    const CRunningTitleHypotheses& top = hypothesis.titles[SD_Top];
    const CRunningTitleHypotheses& bottom = hypothesis.titles[SD_Bottom];
    // The titles of each edge are compared with the opposite edge and the body. A comparison that
    // gives no value counts as BestQuality, so it is no mark against the page.
    CQuality quality = hypothesis.quality * calculateCorrelationQuality(top, bottom, body).DefinedOr(BestQuality)
        * calculateCorrelationQuality(bottom, top, body).DefinedOr(BestQuality);
    if (!top.empty() && !bottom.empty())
        quality = CQuality::CombineQualities(quality, titlesWeight, BestQuality, bothEdgesBonusWeight);
    return MakeObject<CRunningTitlesDocumentModelInstance>(*this, hypothesis.titles, &body, quality);
}

bool CGenerator::canStopCompetitors(
    const CHypothesis& hypothesis, const CDocumentModelInstance& body, CQuality instanceQuality) const
{
    auto titles = hypothesis.titles | std::views::join;
    // The check for no titles matters: all_of over nothing is true, so a page without titles would
    // pass as sure. The thresholds themselves are good enough, so 614 and 513 pass.
    if (hypothesis.quality < minSureTitlesQuality || instanceQuality < minSureInstanceQuality || titles.empty())
        return false;
    return std::ranges::all_of(
        titles, [&](const auto& title) { return title->isIdeal || !seemsToBeNotRT(*title->runningTitle, body); });
}

} // namespace Paginax
