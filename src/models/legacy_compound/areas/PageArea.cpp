/*
 * Builds, copies and rates trees of areas. Strategies find the next open leaf, then divide it or
 * give it a type, and later an instance. The setters enforce that order: a division type needs
 * children, and a leaf type or a coverage must come before the instance. The quality of a tree is
 * gathered from its leaves and then weighed against the penalty of the hypothesis. To try another
 * division, a hypothesis is copied and the matching area is found in the copy by its place in the
 * tree.
 */
#include "models/legacy_compound/areas/PageArea.h"

#include "toolset/ranges/Selection.h"

namespace Paginax::Legacy {
namespace {

// How the leaves weigh against the penalty.
constexpr int leavesWeight = 8;
constexpr int penaltyWeight = 1;

// Goes depth first through the children in their order, so the first match is the earliest in the
// page. An area with children is itself never tested.
CPageArea* findLeaf(CPageArea& area, bool (*qualifies)(const CPageArea&))
{
    if (!area.HasChildren())
        return qualifies(area) ? &area : nullptr;
    for (CPageArea& child : area.Children()) {
        if (CPageArea* leaf = findLeaf(child, qualifies))
            return leaf;
    }
    return nullptr;
}

// The order matters. Children are added before the division type, which may be set only on an area
// that has them, and the leaf type is set before the instance, after which it may no longer
// change.
void copyPageArea(const CPageArea& source, CPageArea& destination)
{
    VEXO_ASSUME(!destination.HasChildren());
    for (const CPageArea& child : source.Children())
        copyPageArea(child, destination.AddChildArea(child.GetRegion()));
    if (source.HasChildren())
        destination.SetDivisionType(source.GetDivisionType());
    else
        destination.SetLeafType(source.GetLeafType());
    destination.SetInstance(source.GetInstance());
    destination.ProhibitComplexPictureModel(source.IsComplexPictureModelProhibited());
}

} // namespace

CPageArea::CPageArea(const Image::IRegion* region)
    : region(region)
{
    VEXO_ASSUME(region != nullptr);
}

CPageArea& CPageArea::AddChildArea(const Image::IRegion* childRegion)
{
    return *AddChild(std::make_unique<CPageArea>(childRegion));
}

// The type goes in before the instance, since SetLeafType refuses an area that already has one.
void CPageArea::AddAnalyzedChild(const Image::IRegion* childRegion, const CDocumentModelInstance* childInstance)
{
    VEXO_ASSUME(childInstance != nullptr);
    CPageArea& child = AddChildArea(childRegion);
    child.SetLeafType(PALT_Normal);
    child.SetInstance(childInstance);
}

void CPageArea::SetRxycCoverage(std::unique_ptr<const CRxycCoverage> newCoverage, CBlocks garbage)
{
    VEXO_ASSUME(instance == nullptr);
    coverage = std::move(newCoverage);
    garbageBlocks = std::move(garbage);
}

const CBlocks& CPageArea::Blocks() const
{
    VEXO_ASSUME(coverage != nullptr);
    return coverage->Blocks();
}

CPageArea::TPageAreaLeafType CPageArea::GetLeafType() const
{
    VEXO_ASSUME(!HasChildren());
    return leafType;
}

void CPageArea::SetLeafType(TPageAreaLeafType type)
{
    VEXO_ASSUME(!HasChildren() && instance == nullptr);
    leafType = type;
}

void CPageArea::SetDivisionType(TDivisionType type)
{
    VEXO_ASSUME(HasChildren());
    divisionType = type;
}

// Needs a coverage, as Blocks() demands one. Blocks without a box give empty rectangles, which are
// removed so that only real boxes reach the creator.
CPtr<CSharedSectionCreator> CPageArea::CreateSectionCreator(const IExtractedObjects& objects, const CSeeds& seeds) const
{
    auto boxRects = Mapped(Blocks(), [](const CRxycBlock* block) { return BoxRectOf(*block); });
    std::erase_if(boxRects, [](const CSRect& rect) { return rect.IsEmpty(); });
    return MakeObject<CSharedSectionCreator>(GetRegion(), &objects, coverage.get(), seeds, boxRects);
}

CSharedSectionCreator& CPageArea::CreateAndSaveSectionCreator(const IExtractedObjects& objects, const CSeeds& seeds)
{
    // A saved creator is never replaced by this method, so a caller must check GetSectionCreator()
    // first.
    VEXO_ASSUME(sectionCreator == nullptr);
    sectionCreator = CreateSectionCreator(objects, seeds);
    return *sectionCreator;
}

CQuality CPageArea::GetMaxPossibleQuality() const
{
    CArray<CQualityPerPiece> pieces;
    fillQualities(pieces);
    return CQuality::CombineQualities(pieces);
}

void CPageArea::fillQualities(CArray<CQualityPerPiece>& pieces) const
{
    // An instance speaks for its whole area, even one with children, and the walk stops there. It
    // weighs by the area of its own region. A leaf without one counts as the best quality: with an
    // analysed leaf of area 300 and an open one of 100, three quarters of the weight is known.
    if (instance != nullptr) {
        pieces.emplace_back(instance->GetEstimatedQuality(), instance->GetRegion()->Area());
    } else if (!HasChildren()) {
        pieces.emplace_back(BestQuality, region->Area());
    } else {
        for (const CPageArea& child : Children())
            child.fillQualities(pieces);
    }
}

CQuality CHypothesis::GetQuality() const
{
    // The leaves count eight times as much as the penalty, so a doubtful division lowers a
    // hypothesis without ruling it out.
    return CQuality::CombineQualities(GetMaxPossibleQuality(), leavesWeight, penalty, penaltyWeight);
}

CPageArea* findPageAreaLeafToBuild(CPageArea& area)
{
    // Passes over leaves that have a type but still wait for an instance;
    // findPageAreaLeafToAnalyze stops at those too.
    return findLeaf(area, [](const CPageArea& leaf) { return leaf.IsUnprocessed(); });
}

CPageArea* findPageAreaLeafToAnalyze(CPageArea& area)
{
    return findLeaf(area, [](const CPageArea& leaf) { return leaf.GetInstance() == nullptr; });
}

// Appends in the order of the leaves and does not clear the list. Every leaf must be analysed
// before this is called.
void fillPageAreaInstances(const CPageArea& area, CPieces& instances)
{
    if (!area.HasChildren()) {
        VEXO_ASSUME(area.GetInstance() != nullptr);
        instances.emplace_back(area.GetInstance());
    }
    for (const CPageArea& child : area.Children())
        fillPageAreaInstances(child, instances);
}

// Starts at the parent, so the division of the area itself does not count. Both flags can be set
// at once, by different ancestors.
CAncestorDivisions findDivisionTypesFromAncestors(const CPageArea& area)
{
    CAncestorDivisions result;
    for (const CPageArea* ancestor = area.Parent(); ancestor != nullptr; ancestor = ancestor->Parent()) {
        const CPageArea::TDivisionType type = ancestor->GetDivisionType();
        result.InSections |= type == CPageArea::DT_Sections || type == CPageArea::DT_AlternativeSections;
        result.InExtraColumn |= type == CPageArea::DT_ExtraColumn;
    }
    return result;
}

// A new hypothesis starts with no penalty, so a single call hands over the whole product gathered
// so far.
std::unique_ptr<CHypothesis> makeHypothesisCopy(const CHypothesis& hypothesis)
{
    auto copy = std::make_unique<CHypothesis>(hypothesis.GetRegion());
    copyPageArea(hypothesis, *copy);
    copy->Penalize(hypothesis.GetPenalty());
    return copy;
}

// Walks both trees in step and knows the target by its address, not by its region. The copy must
// therefore have the same shape as the source, as it has right after makeHypothesisCopy.
CPageArea* findPageArea(const CPageArea& source, const CPageArea& target, CPageArea& copy)
{
    if (&source == &target)
        return &copy;
    VEXO_ASSUME(source.ChildCount() == copy.ChildCount());
    auto twin = copy.Children().begin();
    for (const CPageArea& child : source.Children()) {
        if (CPageArea* found = findPageArea(child, target, *twin))
            return found;
        ++twin;
    }
    return nullptr;
}

// Hypothesis is declared before Area and so is built first, which the search for Area relies on.
// Area points into that tree and lives only as long as it does.
CAlternative::CAlternative(const CHypothesis& hypothesis, const CPageArea& area)
    : Hypothesis(makeHypothesisCopy(hypothesis))
    , Area(findPageArea(hypothesis, area, *Hypothesis))
{
    VEXO_ASSUME(Area != nullptr);
}

} // namespace Paginax::Legacy
