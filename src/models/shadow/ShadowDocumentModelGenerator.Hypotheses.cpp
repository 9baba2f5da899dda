#include "models/shadow/ShadowDocumentModelGenerator.h"

#include "models/shadow/estimates/ShadowEstimates.h"
#include "models/shadow/expert/ShadowExpert.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// The noise shadow lies between the other two, so it is sought only when they differ by more than this.
constexpr int maxSameSideShiftInPuncts = 5;
constexpr rational maxSameAreaDifference{ 1, 100 };
// The side of the square that marked objects must exceed to be worth a hypothesis.
constexpr int minMarkedSizeInPuncts = 10;

constexpr CQuality hopelessRegionQuality{ 64 };
// In squared line heights: so much lost text leaves nothing of a hypothesis's quality.
constexpr int missedTextScale = 128;
constexpr CQuality minKeptShare{ 128 };
constexpr CQuality minTextInsideQuality{ 683 };
// In squared line heights.
constexpr rational similarShadowAreaDifference{ 2, 3 };

// The weight of the shadow rises steeply with its first specks, and then ever more slowly.
struct CWeightSegment {
    double FromShare;
    double FromWeight;
    double Slope;
};
constexpr CWeightSegment weightSegments[]{ { 0.01, 0.416, 8 }, { 0.001, 0.128, 32 }, { 0, 0, 128 } };

double weightOfShadow(int64_t shadowObjectsArea, int64_t regionArea)
{
    if (regionArea == 0)
        return 1;
    const double share = static_cast<double>(shadowObjectsArea) / static_cast<double>(regionArea);
    const auto* segment = FirstThat(weightSegments, [&](const auto& next) { return share >= next.FromShare; });
    return std::min(1.0, segment->Slope * (share - segment->FromShare) + segment->FromWeight);
}

bool differMuch(const CSRect& first, const CSRect& second, int maxShift)
{
    return std::ranges::any_of(AllSides, [&](TSide side) {
        return std::abs(Inset(first, side, second)) > maxShift;
    }) || std::abs(first.Area() - second.Area()) > maxSameAreaDifference.TruncOf(std::min(first.Area(), second.Area()));
}

bool areEnoughOfObjectsOfType(const CShadowDescription& description, const CObjectShadowTypes& marks, int resolution)
{
    const int64_t area = SumOf(ExaminedObjectsOf(description), [&](const CRectangularArea* object) {
        return description.GetObjectShadowProperty(object).ShadowTypes.Intersects(marks) ? object->Area() : 0;
    });
    return area > Square(FromPunctsToPixels(minMarkedSizeInPuncts, resolution));
}

bool hasRemovedPicturelikeObjects(const CShadowDescription& description, const Image::IRegion* region)
{
    return std::ranges::any_of(
        description.GetPicturelikeObjects(), [&](const CSRect& rect) { return !region->Contains(rect); });
}

} // namespace

void CShadowDocumentModelGenerator::generateHypotheses()
{
    const Folimar::IPageObjects& pageObjects = *Context().GetPageObjects();
    CShadowExpert expert(Context().GetRegion(), pageObjects.ExtractedObjects(), pageObjects.ExtractionParams(),
        pageObjects.IsPhotographed(), getKernelLineHeight(), pageObjects.SkewAngle());
    expert.DetectShadow(ST_Sure);
    expert.DetectShadow(ST_ByTextKernel);
    const CShadowDescription& description = expert.GetShadowDescription();
    TextKernelRect = expert.GetTextKernelRect();

    const CSRect sureRect = description.GetNonShadowRect(ST_Sure);
    const CSRect kernelRect = description.GetNonShadowRect(ST_ByTextKernel);
    if (differMuch(sureRect, kernelRect, FromPunctsToPixels(maxSameSideShiftInPuncts, Context().Resolution())))
        expert.DetectShadow(ST_Noise);
    VEXO_ASSUME(description.IsTextKernelShadowDetected());

    const auto tryHypothesis = [&](TShadowType type) {
        if (auto hypothesis = createShadowHypothesis(description, type))
            Hypotheses.push_back(std::move(hypothesis));
    };
    tryHypothesis(ST_ByTextKernel);
    if (InstanceWithTextInsideGenerated || sureRect == kernelRect)
        return;
    if (shouldGenerateSureShadow(description))
        tryHypothesis(ST_Sure);
    // A stopped generator must not come to stop its competitors too: the page would be left without a layout.
    if (!IsStopped() && shouldGenerateNoiseShadow(description))
        tryHypothesis(ST_Noise);
}

bool CShadowDocumentModelGenerator::shouldGenerateSureShadow(const CShadowDescription& description) const
{
    const int resolution = Context().Resolution();
    return areEnoughOfObjectsOfType(description, { OST_SureShadow }, resolution)
        && (!description.IsNoiseShadowDetected()
            || areEnoughOfObjectsOfType(description, { OST_NoiseShadow }, resolution));
}

// Without a Sure hypothesis this one stands for that shadow too.
bool CShadowDocumentModelGenerator::shouldGenerateNoiseShadow(const CShadowDescription& description) const
{
    if (!description.IsNoiseShadowDetected())
        return false;
    const auto marks = shouldGenerateSureShadow(description) ? CObjectShadowTypes{ OST_NoiseShadow }
                                                             : CObjectShadowTypes{ OST_NoiseShadow, OST_SureShadow };
    return areEnoughOfObjectsOfType(description, marks, Context().Resolution());
}

auto CShadowDocumentModelGenerator::createShadowHypothesis(const CShadowDescription& description, TShadowType type)
    -> std::unique_ptr<CHypothesis>
{
    if (description.GetNonShadowRect(type).IsEmpty())
        return nullptr;
    const CShadedPage page = getPage();
    const auto region = ImageWrapper::CreateRegion();
    CShadowBalance balance{ createAndEstimateNonShadowRegion(page, description, type, region) };
    if (balance.Quality <= hopelessRegionQuality)
        return nullptr;
    const CShadowCut cut{ description, type, region, Context().GetRegion()->Subtracted(region) };
    updateQualityByMissedObjects(page, cut, balance);

    const int64_t maxMissedArea = missedTextScale * Square(page.LineHeight);
    const CQuality kept = CQuality(std::min(balance.MissedTextArea, maxMissedArea), maxMissedArea).Complement();
    if (kept < minKeptShare) {
        // Even the least shadow holds that much text: there is none.
        if (type == ST_Sure) {
            VEXO_ASSUME(!InstanceWithTextInsideGenerated);
            Stop();
        }
        return nullptr;
    }
    if (balance.ShadowObjectsArea == 0)
        return nullptr;

    const CQuality quality = kept * (balance.Quality | calcBonusForWhitespaceAroundPage(page, region));
    const bool textInside = balance.MissedTextArea == 0 && !hasRemovedTableSeparators(page, region)
        && !hasRemovedPicturelikeObjects(description, region) && quality >= minTextInsideQuality
        && (Context().GetPageObjects()->IsPhotographed()
            || estimateShadowAsPictureQuality(page, cut, getPictureClassifier()) == WorstQuality);
    if (!prepareHypothesisCreation(textInside, balance.ShadowObjectsArea, quality, type))
        return nullptr;
    return std::make_unique<CHypothesis>(
        region, type, quality, weightOfShadow(balance.ShadowObjectsArea, region->Area()), balance.ShadowObjectsArea);
}

// Drops the hypotheses that the new one makes needless; false when it is needless itself.
bool CShadowDocumentModelGenerator::prepareHypothesisCreation(
    bool textInside, int64_t shadowObjectsArea, CQuality quality, TShadowType type)
{
    if (textInside) {
        InstanceWithTextInsideGenerated = true;
        if (type != ST_Sure)
            removeHypothesisWithType(ST_Sure);
        if (type == ST_ByTextKernel)
            removeHypothesisWithType(ST_Noise);
    }
    const int64_t minDifference = similarShadowAreaDifference.CeilOf(Square(getLineHeight()));
    const CHypothesis* similar = FirstThat(Hypotheses | std::views::reverse,
        [&](const auto& older) { return std::abs(older->ShadowObjectsArea - shadowObjectsArea) < minDifference; });
    if (similar == nullptr)
        return true;
    if (similar->Quality >= quality)
        return false;
    removeHypothesisWithType(similar->ShadowType);
    return true;
}

void CShadowDocumentModelGenerator::removeHypothesisWithType(TShadowType type)
{
    std::erase_if(Hypotheses, [type](const auto& hypothesis) { return hypothesis->ShadowType == type; });
}

// Of two hypotheses that differ too little, one is kept, with the better quality of the two.
void CShadowDocumentModelGenerator::filterHypotheses(
    const CHypothesis* hypothesis, const CDocumentModelInstance* instance)
{
    VEXO_ASSUME(hypothesis != nullptr || instance == nullptr);
    for (int i = 0; hypothesis == nullptr && i < SizeOf(Hypotheses); ++i) {
        for (int j = i + 1; j < SizeOf(Hypotheses) && Hypotheses[i] != nullptr; ++j) {
            if (Hypotheses[j] == nullptr)
                continue;
            const bool isFirstWider = Hypotheses[i]->ShadowType < Hypotheses[j]->ShadowType;
            auto& wider = Hypotheses[isFirstWider ? i : j];
            auto& narrower = Hypotheses[isFirstWider ? j : i];
            const CObjectsDifference difference =
                calcObjectsDifference(getPage(), getKernelLineHeight(), wider->Region, narrower->Region);
            if (!difference.IsSlight())
                continue;
            wider->Quality = narrower->Quality = std::max(wider->Quality, narrower->Quality);
            (difference.ContentWeight < difference.NoiseWeight ? wider : narrower).reset();
        }
    }
    CompressArray(Hypotheses);
}

} // namespace Paginax
