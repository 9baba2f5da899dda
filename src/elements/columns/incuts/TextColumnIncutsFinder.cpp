// The order of the searches, and the merging of what they find.
#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "elements/xycut/RxycPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// Incuts of one side that follow each other more closely are one. In line heights.
constexpr rational maxMergeDistance{ 5, 2 };
// A united incut is still a box, or inverted, when that part covers it to within this margin. In line heights.
constexpr rational frameTolerance{ 3, 4 };

// An incut for which neither side test holds matches nothing here, not even another one like it,
// so a separators box without a side is never merged.
bool areOnSameSide(const CTextColumnIncut& first, const CTextColumnIncut& second)
{
    return (first.IsLeft() && second.IsLeft()) || (first.IsRight() && second.IsRight());
}

// A flag that only one of the two has holds for both when that one nearly covers the other.
bool hasUnionFlag(const CTextColumnIncut& united, const CTextColumnIncut& absorbed,
    bool (CTextColumnIncut::*hasFlag)() const, int tolerance)
{
    const bool isUnitedFlagged = (united.*hasFlag)();
    // When the two agree, their common value is the answer and the rectangles are not looked at.
    if (isUnitedFlagged == (absorbed.*hasFlag)())
        return isUnitedFlagged;
    return isUnitedFlagged ? united.Rect.Inflated(tolerance).Contains(absorbed.Rect)
                           : absorbed.Rect.Inflated(tolerance).Contains(united.Rect);
}

// Neither of two overlapping incuts can be trusted.
void filterIntersectedTextColumnIncuts(CArray<CTextColumnIncut>& incuts)
{
    // Each incut is judged against the whole array, including those that are dropped themselves:
    // if A overlaps B and B overlaps C, all three go, even when A and C are apart.
    incuts = Filtered(incuts, [&](const CTextColumnIncut& incut) {
        // An incut is told from the others by its address, so two with equal rectangles still
        // count as a pair and both go.
        return std::ranges::none_of(incuts,
            [&](const CTextColumnIncut& other) { return &other != &incut && other.Rect.Intersects(incut.Rect); });
    });
}

// The searches rely on these orders. The measuring of text beside a cut, for one, stops at the
// first line or left-over that starts below the cut, and in an unsorted array it would miss those
// that follow.
void checkOrder(const CLineExtractionResult& lines)
{
    const CSRectComparer<SRectComparerByTopLeft> byTopLeft;
    VEXO_ASSUME(std::ranges::is_sorted(lines.Lines, {}, &CLineDocumentModelObject::GetBaseLine));
    VEXO_ASSUME(std::ranges::is_sorted(lines.DropCaps, byTopLeft));
    VEXO_ASSUME(std::ranges::is_sorted(lines.WordFragments, byTopLeft));
    VEXO_ASSUME(std::ranges::is_sorted(lines.FailureIntervals, {}, &CSInterval::Start));
}

} // namespace

// The region must not be null, since its rectangle is read at once. It is read through the member,
// which is declared before regionRect and therefore already set.
CTextColumnIncutsFinder::CTextColumnIncutsFinder(const Image::IRegion* region,
    const IExtractedObjects* extractedObjects, bool allowXRasterImages, const CRxycPage* rxycPage)
    : region(region)
    , objects(extractedObjects)
    , rxycPage(rxycPage)
    , regionRect(this->region->Rect())
{
    initParams(allowXRasterImages);
}

// Defined here because the header only declares CLargeFragments, and unique_ptr needs the complete
// type to destroy it.
CTextColumnIncutsFinder::~CTextColumnIncutsFinder() = default;

// There are no text lines in this search, so columnText() must not be reached. A new finder has
// the methods that need lines switched on, and the caller has to narrow them with SetSearchMethods
// first.
void CTextColumnIncutsFinder::FindIncutsInRegion(int regionLineHeight, CIncuts& incuts)
{
    VEXO_ASSUME(lineResult == nullptr);
    VEXO_ASSUME(!searchesLargeNoise());
    VEXO_ASSUME(regionLineHeight != -1);
    lineHeight = regionLineHeight;
    doFind(incuts);
}

void CTextColumnIncutsFinder::FindIncutsInColumn(const CLineExtractionResult& lines, CIncuts& incuts)
{
    checkOrder(lines);
    // Borrowed from the caller for this call only, and cleared below so that no pointer to it is
    // left behind.
    lineResult = &lines;
    // The cache belongs to one column's left-overs and must not be carried over to another's.
    largeLeftOvers = nullptr;
    // Without lines the height is 0. The merge distance is then 0 too, and only incuts that
    // overlap vertically can still unite.
    lineHeight = MedianOf(lines.Lines, &CLineDocumentModelObject::GetKernelHeight).value_or(0);
    doFind(incuts);
    lineResult = nullptr;
    largeLeftOvers = nullptr;
}

void CTextColumnIncutsFinder::initParams(bool allowXRasterImages)
{
    minKernelWidth = 0;
    maxWidth = std::numeric_limits<int>::max();
    minHeightRatio = 0;
    minWidthRatio = 0;
    searchMethods = TCISM_AllMethods;
    // This has to follow the assignment of all methods, which would otherwise undo a refusal.
    searchMethods.Set(TCISM_XRasterImages, allowXRasterImages);
}

const CLineExtractionResult& CTextColumnIncutsFinder::columnText() const
{
    VEXO_ASSUME(lineResult != nullptr);
    return *lineResult;
}

bool CTextColumnIncutsFinder::searchesLargeNoise() const
{
    return searchMethods.Has(TCISM_LineFragments) || searchMethods.Has(TCISM_GradientAreas)
        || searchMethods.Has(TCISM_XRasterImages);
}

void CTextColumnIncutsFinder::doFind(CIncuts& incuts) const
{
    VEXO_ASSUME(lineHeight != -1);
    if (searchMethods.Has(TCISM_RxycBlocks))
        createTextColumnIncutsByRxycBlocks(incuts);
    if (searchMethods.Has(TCISM_InvertedZones))
        createTextColumnIncutsByInvertedZones(incuts);
    if (searchMethods.Has(TCISM_SplitPoints))
        createTextColumnIncutsBySplitPoints(incuts);
    if (searchMethods.Contains(TCISM_BySeparators))
        createTextColumnIncutsBySeparators(incuts);
    if (searchesLargeNoise())
        createTextColumnIncutsByLargeNoise(incuts);

    // The order of these three steps matters. Merging looks only forward and stops at the first
    // incut too far below, so it needs the sorting. Filtering comes last because overlapping
    // incuts of one side should first unite; before the merging, both would be dropped.
    SortByTop(incuts);
    mergeTextColumnIncuts(incuts);
    filterIntersectedTextColumnIncuts(incuts);
}

// A zone with text on one side only cuts in from the other.
void CTextColumnIncutsFinder::createTextColumnIncutsByInvertedZones(CIncuts& incuts) const
{
    for (const CInvertedZone* zone : objects->InvertedZones().GetRectObjects(regionRect)) {
        // The lookup goes by the bounding rectangle, but the region itself need not be
        // rectangular.
        if (!IsObjectInsideRegion(zone->Rect(), region, regionRect))
            continue;
        const auto [left, right] = calculateLeftRightObjectsRects(regionRect, zone->Rect());
        // With text on both sides or on neither, the zone gives no hint of its side.
        if (left.IsEmpty() == right.IsEmpty())
            continue;
        CTextColumnIncut incut = IncutFoundBy(TCISM_InvertedZones);
        incut.Rect = zone->Rect();
        SetIncutSide(incut, left.IsEmpty() ? SD_Left : SD_Right);
        incut.SetInverted(true);
        incuts.push_back(incut);
    }
}

void CTextColumnIncutsFinder::mergeTextColumnIncuts(CIncuts& incuts) const
{
    // The size is read anew on each pass, as the inner merge erases absorbed incuts.
    for (int index = 0; index < SizeOf(incuts); ++index)
        mergeTextColumnIncuts(incuts, index);
}

void CTextColumnIncutsFinder::mergeTextColumnIncuts(CIncuts& incuts, int index) const
{
    CTextColumnIncut& united = incuts[index];
    VEXO_ASSUME(!united.Rect.IsEmpty());
    for (auto next = incuts.begin() + index + 1; next != incuts.end();) {
        const int gap = next->Rect.top - united.Rect.bottom;
        // At a line height of 20 the limit is 50: a gap of 49 may still be bridged, one of 50 ends
        // the search. Later incuts start no higher, so none of them can be nearer. Overlap gives a
        // negative gap.
        if (gap >= maxMergeDistance.TruncOf(lineHeight))
            break;
        // An incut of the other side is stepped over, not a barrier: one of the same side may
        // follow within reach.
        if (!areOnSameSide(united, *next)) {
            ++next;
            continue;
        }
        // A text line that runs between the two and touches neither keeps them apart.
        if (gap > 0 && hasAdditionalLineOverlappedWithUnitedRect(united.Rect, next->Rect))
            break;
        uniteTextColumnIncuts(united, *next);
        // The united rectangle may have grown downwards, so the next gap is measured from its new
        // bottom.
        next = incuts.erase(next);
    }
}

// The side, the search methods and the noise flag stay those of the upper incut.
void CTextColumnIncutsFinder::uniteTextColumnIncuts(CTextColumnIncut& united, const CTextColumnIncut& absorbed) const
{
    // One irregular part is enough to require the exact regions. If their union turns out
    // rectangular, the exact region is reset to null and the rectangle alone describes the incut.
    if (united.HasIrregularShape() || absorbed.HasIrregularShape()) {
        const auto shape = united.GetRegion()->United(absorbed.GetRegion());
        united.SetExactRegion(shape->IsRectangular() ? nullptr : shape.Ptr());
    }
    united.Rect |= absorbed.Rect;
    united.SetKernelWidth(std::max(united.GetKernelWidth(), absorbed.GetKernelWidth()));
    united.SetSeparatorBox(isUnionSeparatorBox(united, absorbed));
    united.SetPicture(isUnionPicture(united, absorbed));
    united.SetInverted(isUnionInverted(united, absorbed));
}

bool CTextColumnIncutsFinder::isUnionSeparatorBox(
    const CTextColumnIncut& united, const CTextColumnIncut& absorbed) const
{
    return hasUnionFlag(united, absorbed, &CTextColumnIncut::HasSeparatorBox, frameTolerance.TruncOf(lineHeight));
}

bool CTextColumnIncutsFinder::isUnionPicture(const CTextColumnIncut& united, const CTextColumnIncut& absorbed) const
{
    if (united.IsPicture() != absorbed.IsPicture()) {
        // A tint that separators enclose is the ground of a text panel.
        const auto& picture = (united.IsPicture() ? united : absorbed).GetTextColumnIncutSearchMethods();
        // The picture must have been found by gradient areas alone, whereas a single separator
        // method on the other incut is enough.
        const auto& other = (united.IsPicture() ? absorbed : united).GetTextColumnIncutSearchMethods();
        if (picture == CTextColumnIncutSearchMethods{ TCISM_GradientAreas } && other.Intersects(TCISM_BySeparators))
            return false;
    }
    // The margin is a full line height here, 20 pixels where boxes and inverted zones get 15.
    return hasUnionFlag(united, absorbed, &CTextColumnIncut::IsPicture, lineHeight);
}

bool CTextColumnIncutsFinder::isUnionInverted(const CTextColumnIncut& united, const CTextColumnIncut& absorbed) const
{
    return hasUnionFlag(united, absorbed, &CTextColumnIncut::IsInverted, frameTolerance.TruncOf(lineHeight));
}

bool CTextColumnIncutsFinder::hasAdditionalLineOverlappedWithUnitedRect(const CSRect& first, const CSRect& second) const
{
    // In a region search there are no lines, so nothing blocks the merge.
    return lineResult != nullptr && std::ranges::any_of(lineResult->Lines, [&](const auto& line) {
        return line->Overlaps(first | second) && !line->Overlaps(first) && !line->Overlaps(second);
    });
}

} // namespace Paginax
