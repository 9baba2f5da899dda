/*
 * Drives the search, one step for each call of DoGenerate. DoInitialize has to come first, since
 * it finds the region and the text metrics that the steps go by. A step takes the last hypothesis
 * off the list and puts it back only if it advanced; a null page therefore means either progress
 * or a dropped hypothesis, and DoGetMaxPossibleQuality shows what is still to be had. Leaves are
 * analysed only after none is left to divide. A step ends by sorting the list again, which the
 * next step and the quality estimate rely on.
 */
#include "models/legacy_compound/CompoundPageDocumentModelGenerator.h"

#include "models/complex_pictures/seeds/ComplexPicturesSeedsCreator.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/legacy_compound/boxes/BoxDivision.h"
#include "models/legacy_compound/quality/InstancesQuality.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::Legacy {
namespace {

constexpr int maxHypothesesCount = 32;
// For a page without measurable text.
constexpr int defaultLineHeightInPuncts = 12;
constexpr int defaultInterlineDistanceInPuncts = 8;
// The page's text is measured on the blocks that such cuts make.
constexpr CQuality minPageSplitQuality{ 512 };

void classifyPageArea(CPageArea& area)
{
    VEXO_ASSUME(area.IsUnprocessed() && area.GetRxycCoverage() != nullptr);
    area.SetLeafType(CPageArea::PALT_Normal);
}

} // namespace

bool CCompoundPageDocumentModelGenerator::IsAprioryBetterThanComplexPicture() const
{
    // Before the first step the seed list is still empty, which would pass for no pictures left,
    // so isStarted is asked first. Later the answer can turn to true as rejected regions take
    // seeds away.
    return isStarted && (isRootSplitByComplexPictures || getSeeds(Context().GetRegion()).empty());
}

void CCompoundPageDocumentModelGenerator::DoInitialize()
{
    comparator = CreateInstancesComparator(Context());
    // The defaults must be in place before doInitialize, which falls back on them and leaves them
    // as they are when the region gets no coverage.
    pageText = { FromPunctsToPixels(defaultLineHeightInPuncts, Context().Resolution()),
        FromPunctsToPixels(defaultInterlineDistanceInPuncts, Context().Resolution()) };
    analyzedRegion = doInitialize(Context().GetRegion());
}

// Enters the frames around the region, and measures the text within.
CPtr<const Image::IRegion> CCompoundPageDocumentModelGenerator::doInitialize(const Image::IRegion* region)
{
    CBlocks garbage;
    const auto coverage = createCoverage(Context(), region, minPageSplitQuality, garbage);
    if (coverage == nullptr)
        return region->Copy();
    CPtr<const Image::IRegion> inner;
    if (!isSingleSeparatorBoxCoverage(Context().ExtractedObjects(), coverage->Blocks(), region, inner)) {
        pageText = getTextMetrics(coverage->Blocks(), pageText);
        return region->Copy();
    }
    // A frame with nothing inside: without a region there is no root, and DoGenerate yields null
    // from the first call.
    if (inner == nullptr)
        return nullptr;
    // Each round must enter a different region, or the recursion would not end.
    VEXO_ASSUME(!inner->IsEqualTo(region));
    return doInitialize(inner);
}

CQuality CCompoundPageDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    if (!isStarted)
        return BestQuality;
    return hypotheses.empty() ? WorstQuality : hypotheses.back()->GetQuality();
}

CPtr<CDocumentModelInstance> CCompoundPageDocumentModelGenerator::DoGenerate()
{
    // Set even if no root comes of it, so the attempt is made once.
    if (!std::exchange(isStarted, true))
        createRootHypothesis();
    if (hypotheses.empty())
        return nullptr;
    const auto page = generatePage();
    // Only now do this step's rejections count, so getSeeds does not change its answer in the
    // middle of generatePage.
    AppendArray(std::exchange(newlyRejectedRegions, {}), rejectedRegions);
    sortHypotheses();
    return page;
}

void CCompoundPageDocumentModelGenerator::createRootHypothesis()
{
    if (analyzedRegion == nullptr)
        return;
    const IExtractedObjects& objects = Context().ExtractedObjects();
    auto root = std::make_unique<CHypothesis>(analyzedRegion);
    complexPictureSeeds = CComplexPicturesSeedsCreator(&objects, analyzedRegion).CollectLargeComponents();
    if (!createPageAreaCoverage(*root))
        return;
    if (!complexPictureSeeds.empty()) {
        // Saved with the root and split right away, so
        // tryToProcessPageAreaByComplexPictureSections later finds it ready instead of making its
        // own.
        CSharedSectionCreator& creator = root->CreateAndSaveSectionCreator(objects, complexPictureSeeds);
        VEXO_ASSUME(creator.SectionCount() == 1);
        creator.Split();
        isRootSplitByComplexPictures = creator.SectionCount() > 1;
    }
    hypotheses.push_back(std::move(root));
}

CPtr<CDocumentModelInstance> CCompoundPageDocumentModelGenerator::generatePage()
{
    auto hypothesis = detachTopHypothesis();
    TStepResult result = buildHypothesisTree(*hypothesis);
    if (result == SR_NothingToDo)
        result = analyzeHypothesisTree(*hypothesis);
    if (result == SR_Advanced) {
        hypotheses.push_back(std::move(hypothesis));
        VEXO_ASSUME(SizeOf(hypotheses) <= maxHypothesesCount);
        return nullptr;
    }
    if (result != SR_NothingToDo)
        return nullptr;
    CPieces pieces;
    fillPageAreaInstances(*hypothesis, pieces);
    return generatePage(pieces);
}

auto CCompoundPageDocumentModelGenerator::buildHypothesisTree(CHypothesis& hypothesis) -> TStepResult
{
    CPageArea* leaf = findPageAreaLeafToBuild(hypothesis);
    if (leaf == nullptr)
        return SR_NothingToDo;
    CHypotheses alternatives;
    // False comes only from a failed coverage, before a strategy has run, so no alternatives are
    // lost with it.
    if (!processPageArea(*leaf, hypothesis, alternatives, true))
        return SR_Dropped;
    if (leaf->IsUnprocessed())
        classifyPageArea(*leaf);
    VEXO_ASSUME(!leaf->HasChildren() || leaf->GetDivisionType() != CPageArea::DT_None);
    VEXO_ASSUME(SizeOf(hypotheses) < maxHypothesesCount);
    // With 30 hypotheses waiting and 3 alternatives, the first goes in and makes 31, the other two
    // are discarded whatever their quality, and the one at hand returns as the 32nd.
    for (auto& alternative : alternatives) {
        // One place is kept for the hypothesis at hand.
        if (SizeOf(hypotheses) < maxHypothesesCount - 1)
            hypotheses.push_back(std::move(alternative));
    }
    return SR_Advanced;
}

auto CCompoundPageDocumentModelGenerator::analyzeHypothesisTree(CHypothesis& hypothesis) -> TStepResult
{
    // An undivided page is left to the other models.
    if (!hypothesis.HasChildren())
        return SR_Dropped;
    CPageArea* leaf = findPageAreaLeafToAnalyze(hypothesis);
    if (leaf == nullptr)
        return SR_NothingToDo;
    VEXO_ASSUME(!leaf->IsUnprocessed());
    leaf->SetInstance(generateInstance(*leaf));
    return leaf->GetInstance() != nullptr ? SR_Advanced : SR_Dropped;
}

void CCompoundPageDocumentModelGenerator::sortHypotheses()
{
    SortBy(hypotheses, &CHypothesis::GetQuality);
}

std::unique_ptr<CHypothesis> CCompoundPageDocumentModelGenerator::detachTopHypothesis()
{
    VEXO_ASSUME(!hypotheses.empty() && SizeOf(hypotheses) <= maxHypothesesCount);
    auto top = std::move(hypotheses.back());
    hypotheses.pop_back();
    return top;
}

CPtr<CDocumentModelInstance> CCompoundPageDocumentModelGenerator::generatePage(const CPieces& pieces) const
{
    return MakeObject<CCompoundPageDocumentModelInstance>(
        *this, pieces, calculateInstancesQuality(Context(), pieces, pageText));
}

} // namespace Paginax::Legacy
