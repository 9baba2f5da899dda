/*
 * Grows a tree of areas step by step and turns it into one instance, or none. The first call of
 * DoGenerate only marks the start, the next builds the root, and later ones take the first step
 * that applies: prune, investigate, verify or finalize. The tree's qualities are recomputed after
 * a step, because the next pruning compares them. Children are settled before the split above them
 * is verified, so decisions travel up to the root. Once the root is decided, the tree is given up
 * and the generator stops.
 */
#include "models/compound/CompoundPageDocumentModelGenerator.h"

#include "elements/xycut/RxycPage.h"
#include "models/compound/AreaQualities.h"
#include "models/compound/areas/PageAreaInitializer.h"
#include "models/compound/splits/SimpleSplit.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// Sections of complex pictures keep clear of the text blocks that such cuts make.
constexpr CQuality minCoverageSplitQuality{ 768 };
// A split that betters the unsplit area by this share of what that lacks stands without a comparison.
constexpr CQuality clearAdvantage{ 102 };

// Parents before children.
CPageArea* findArea(CPageArea& root, auto qualifies)
{
    CPageArea* area = &root;
    while (area != nullptr && !qualifies(*area))
        area = area->NextInTree();
    return area;
}

bool shouldBeCancelledByPruning(const CPageArea& area)
{
    // Sure splits are exempt because verification accepts them regardless of quality, and picture
    // splits because they are judged by IsOverbuildedPicture. A tie keeps the split: with 800
    // unsplit, a split worth 790 goes and one worth 800 stays.
    return area.IsSplitIn(CPageArea::SS_NotVerified) && area.GetSplitType() != CPageArea::ST_SureSimpleSplit
        && area.GetSplitType() != CPageArea::ST_Picture && UnsplitQualityOf(area) > area.GetSplitQuality();
}

bool shouldBeVerified(const CPageArea& area)
{
    return area.IsSplitIn(CPageArea::SS_NotVerified) && std::ranges::all_of(area.Children(), &CPageArea::IsFinal);
}

CPageArea* findNodeToCancelByPruning(CPageArea& root)
{
    return findArea(root, shouldBeCancelledByPruning);
}

CPageArea* findLeafToInvestigate(CPageArea& root)
{
    return findArea(root, [](const CPageArea& area) { return area.IsLeafIn(CPageArea::LS_NotInvestigated); });
}

CPageArea* findNodeToVerify(CPageArea& root)
{
    return findArea(root, shouldBeVerified);
}

CPageArea* findLeafToFinalize(CPageArea& root)
{
    return findArea(root, [](const CPageArea& area) { return area.IsLeafIn(CPageArea::LS_Investigated); });
}

// The order is forced by the checks in CPageArea: split data can be changed only while there are
// children, the leaf state only when there are none. The area keeps its own instance and counts as
// investigated, so it is not split again.
void cancelSplit(CPageArea& area)
{
    area.SetSplitType(CPageArea::ST_None);
    area.SetSimpleSplit(nullptr);
    area.DeleteChildren();
    area.SetLeafState(CPageArea::LS_Investigated);
}

void verifySplitByOverbuildedPicture(CPageArea& area, const Folimar::IPageObjects& pageObjects)
{
    if (IsOverbuildedPicture(area, pageObjects))
        area.SetSplitState(CPageArea::SS_Verified);
    else
        cancelSplit(area);
}

// Collects the instances of the leaves depth first, so they follow the order in which the children
// were added. Each leaf must be final and have an instance.
void fillInstances(const CPageArea& area, CCompoundPageDocumentModelInstance::CInstances& instances)
{
    if (!area.HasChildren()) {
        VEXO_ASSUME(area.IsFinal() && area.GetInstance() != nullptr);
        instances.emplace_back(area.GetInstance());
    }
    for (const CPageArea& child : area.Children())
        fillInstances(child, instances);
}

bool hasComplexPictureSeed(const CPageArea& area, const CSRect& rect)
{
    return !area.GetPageAreaObjects({ PAOT_ComplexPicturesSeed }, rect).empty();
}

bool isPossiblePictureBreak(const CPageArea& area, const CSimpleSplit* split)
{
    VEXO_ASSUME(split != nullptr);
    return hasComplexPictureSeed(area, split->GetRect());
}

// Doubt arises only when the root was split along an unsure gap with a complex picture seed in it:
// the gap may then run through a picture. The root must have children, or its split type cannot be
// asked.
bool isInstanceAprioryBetterThanComplexPicture(const CPageArea& root)
{
    const CPageArea::TSplitType type = root.GetSplitType();
    VEXO_ASSUME(type != CPageArea::ST_None);
    const bool isUnsureGap = type == CPageArea::ST_HorzSimpleSplit || type == CPageArea::ST_VertSimpleSplit;
    return !isUnsureGap || !isPossiblePictureBreak(root, root.GetSimpleSplit());
}

} // namespace

CCompoundPageDocumentModelGenerator::CCompoundPageDocumentModelGenerator() = default;
CCompoundPageDocumentModelGenerator::~CCompoundPageDocumentModelGenerator() = default;

int CCompoundPageDocumentModelGenerator::GetSortingPriority() const
{
    return isStarted ? Pgx7::CPgx7StyleBlocksDocumentModelGenerator::GetMaxPossiblePgx7SortingPriority() + 1
                     : CDocumentModelGenerator::GetSortingPriority();
}

CCompoundPageDocumentModelGenerator::TContextEstimation CCompoundPageDocumentModelGenerator::ContextEstimation() const
{
    // There is no root before the second step and none after the end, so the answer is CE_NotSplit
    // then as well.
    if (root == nullptr || !root->HasChildren())
        return CE_NotSplit;
    return root->GetSplitType() == CPageArea::ST_SureSimpleSplit ? CE_SurelySplit : CE_Split;
}

bool CCompoundPageDocumentModelGenerator::CanGenerateBetterThan(const CDocumentModelInstance* instance) const
{
    VEXO_ASSUME(instance != nullptr);
    return true;
}

void CCompoundPageDocumentModelGenerator::DoInitialize()
{
    VEXO_ASSUME(Context().GetRxycPage() != nullptr);
    VEXO_ASSUME(Folimar::IsValidScript(Context().ExtractionParams().TextGraphicsType()));
    // Made once for the whole region and then used for each area that is cut around complex
    // pictures.
    coverage = Context().GetRxycPage()->CreateMaximalOverlapsCoverage(Context().GetRegion(), minCoverageSplitQuality);
}

CQuality CCompoundPageDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    // Without a tree nothing limits the quality yet, so the best is assumed.
    return root != nullptr ? root->GetMaxPossibleQuality() : BestQuality;
}

CPtr<CDocumentModelInstance> CCompoundPageDocumentModelGenerator::DoGenerate()
{
    // The first step only lets the competition pause the simple models.
    if (!std::exchange(isStarted, true))
        return nullptr;

    if (root == nullptr) {
        root = std::make_unique<CPageArea>(Context().GetRegion(), Context().Resolution());
        CPageAreaInitializer(Context()).InitializePageArea(*root);
    } else {
        doGenerationStep();
    }
    // A leaf that no model could read has stopped the generator. The tree is dropped before anyone
    // can build an instance from it.
    if (IsStopped()) {
        root = nullptr;
        return nullptr;
    }
    UpdateQualities(*root);
    return finishIfRootIsDecided();
}

CPtr<CDocumentModelInstance> CCompoundPageDocumentModelGenerator::finishIfRootIsDecided()
{
    // An investigated root leaf is already decided: it is not finalized, since a region that stays
    // whole yields nothing here.
    if (root->IsLeafIn(CPageArea::LS_NotInvestigated) || root->IsSplitIn(CPageArea::SS_NotVerified))
        return nullptr;

    Stop();
    // Taking the tree out of the member frees it on return, whichever way the method ends.
    const std::unique_ptr<const CPageArea> tree = std::move(root);
    if (!tree->HasChildren())
        return nullptr;
    isAprioryBetterThanComplexPicture = isInstanceAprioryBetterThanComplexPicture(*tree);
    return createInstance(*tree);
}

void CCompoundPageDocumentModelGenerator::doGenerationStep()
{
    // Only the first step that applies is run. Pruning leads, so no work goes into a subtree that
    // has already lost. Finalizing comes last, so a leaf meets the older engine only when nothing
    // is left to prune, investigate or verify.
    const bool hasStepped =
        tryToCancelSplitByPruning() || tryToInvestigateLeaf() || tryToVerifySplit() || tryToFinalizeLeaf();
    // The root is still undecided here, so one of the steps must apply.
    VEXO_ASSUME(hasStepped);
}

bool CCompoundPageDocumentModelGenerator::tryToCancelSplitByPruning()
{
    CPageArea* area = findNodeToCancelByPruning(*root);
    if (area == nullptr)
        return false;
    cancelSplit(*area);
    return true;
}

bool CCompoundPageDocumentModelGenerator::tryToInvestigateLeaf()
{
    CPageArea* leaf = findLeafToInvestigate(*root);
    if (leaf == nullptr)
        return false;
    investigateLeaf(*leaf);
    VEXO_ASSUME(!leaf->HasChildren() || leaf->GetSplitType() != CPageArea::ST_None);
    // New children hold only a region and a resolution. They need their objects and text sizes
    // before the next step looks at them.
    for (CPageArea& child : leaf->Children())
        CPageAreaInitializer(Context()).InitializePageArea(child);
    return true;
}

bool CCompoundPageDocumentModelGenerator::tryToVerifySplit()
{
    CPageArea* area = findNodeToVerify(*root);
    if (area == nullptr)
        return false;
    verifySplit(*area);
    // The split is now either verified or cancelled, so the same area is not found again.
    VEXO_ASSUME(!area->IsSplitIn(CPageArea::SS_NotVerified));
    return true;
}

bool CCompoundPageDocumentModelGenerator::tryToFinalizeLeaf()
{
    CPageArea* leaf = findLeafToFinalize(*root);
    if (leaf == nullptr)
        return false;
    // A page with a hole in it is no answer.
    if (!finalizeLeaf(*leaf))
        Stop();
    return true;
}

void CCompoundPageDocumentModelGenerator::verifySplit(CPageArea& area) const
{
    VEXO_ASSUME(area.GetSplitType() != CPageArea::ST_None);
    if (area.GetSplitType() == CPageArea::ST_Picture)
        verifySplitByOverbuildedPicture(area, *Context().GetPageObjects());
    else
        verifySplitByDefault(area);
}

// Lets the split stand when it is sure or clearly ahead, and otherwise has it compete with the
// undivided area. The lead required is a share of what the unsplit quality lacks, so it shrinks as
// that quality rises.
void CCompoundPageDocumentModelGenerator::verifySplitByDefault(CPageArea& area) const
{
    const auto compound = createInstance(area);
    if (area.GetSplitType() == CPageArea::ST_SureSimpleSplit
        || compound->GetEstimatedQuality() > (UnsplitQualityOf(area) | clearAdvantage))
        return area.SetSplitState(CPageArea::SS_Verified);

    // Gives a poorly read area one more chance as a whole, so that the split has to beat the best
    // instance available.
    analyzeEmergencyIfNeeded(area);
    if (beatsInstanceOf(*compound, area))
        return area.SetSplitState(CPageArea::SS_Verified);

    cancelSplit(area);
    // Finalized at once, as the older engine has had its chance above. An instance is certain to
    // exist, since without one the split would have won.
    area.SetLeafState(CPageArea::LS_Finalized);
}

CPtr<CCompoundPageDocumentModelInstance> CCompoundPageDocumentModelGenerator::createInstance(
    const CPageArea& area) const
{
    CCompoundPageDocumentModelInstance::CInstances instances;
    fillInstances(area, instances);
    // Areas that were read but have an empty layout add nothing to the page. They still count in
    // the estimated quality, which is taken from the tree.
    std::erase_if(instances, [](const auto& instance) { return instance->GetLayout()->Leaves().empty(); });
    return MakeObject<CCompoundPageDocumentModelInstance>(*this, std::move(instances), CalcEstimatedQuality(area));
}

} // namespace Paginax
