#include "elements/separators/CompoundVertSeparatorFinder.h"

#include "toolset/geometry/Rects.h"
#include "toolset/merging/MergedSeparator.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

// The longest break in a rule, in widths of its widest scrap.
constexpr int maxGapInWidths = 3;
// A side rule runs along most of the text,
constexpr rational minHeightShare{ 3, 4 };
// in one of its outer quarters. A gap lies in an outer fifth.
constexpr int ruleZonesCount = 4;
constexpr int gapZonesCount = 5;
// A rule that so many others cross belongs to a table.
constexpr int tableCrossingsCount = 3;
// Outside the gap there must be a column of at least so many line numbers.
constexpr int minOuterDensity = 5;

// The inner edge of the outermost of so many equal zones, times their number.
int scaledZoneEdge(const CSRect& rect, TSide side, int zonesCount)
{
    return (zonesCount - 1) * rect.Side(side) + rect.Side(OppositeSide(side));
}

CArray<CCompoundVertSeparator> fillResult(const CList<CMergedSeparator>& pieces)
{
    return Mapped(pieces, [](const CMergedSeparator& piece) {
        return CCompoundVertSeparator{ piece.Rect(), piece.IsExplicit };
    });
}

// The number of words and vertical rules over each column of the strip, and one entry more at its right edge. Only an
// object that spans the whole strip reaches that entry, and then no column is free; so a free stretch that runs up to
// the edge takes it in.
CArray<int> buildCoverage(const IExtractedObjects& objects, const CSRect& strip)
{
    CProfileBuilder profile(strip.HorzInterval());
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(strip))
        profile.Add(word->Rect().HorzInterval());
    for (const CBlackSeparator* rule : objects.VertBlackSeparators().GetRectObjects(strip))
        profile.Add(rule->Rect().HorzInterval());
    CArray<int> coverage = profile.Build();
    coverage.push_back(0);
    return coverage;
}

} // namespace

CCompoundVertSeparatorFinder::CCompoundVertSeparatorFinder(
    const IExtractedObjects* objects, const CSRect& rect, int maxWidth)
    : objects(objects)
    , rect(rect)
    , maxWidth(maxWidth)
{
    VEXO_ASSUME(!rect.IsEmpty());
}

CArray<CCompoundVertSeparator> CCompoundVertSeparatorFinder::Find() const
{
    const CArray<CCompoundVertSeparator> rules = findBySeparators();
    return rules.empty() ? findGapOnHistogram() : rules;
}

CSRect CCompoundVertSeparatorFinder::textRect() const
{
    return rect & objects->WordFragments().GetObjectsRect();
}

CArray<CCompoundVertSeparator> CCompoundVertSeparatorFinder::findBySeparators() const
{
    CList<CMergedSeparator> pieces = findExplicitSeparatorElements();
    CMergedSeparatorBuilder(maxGapInWidths * maxWidth, 0, true).Build(pieces);
    filterSeparatorsByHeight(pieces);
    filterSeparatorsByHorizontal(pieces);
    return fillResult(pieces);
}

CList<CMergedSeparator> CCompoundVertSeparatorFinder::findExplicitSeparatorElements() const
{
    CList<CMergedSeparator> pieces;
    for (const CBlackSeparator* separator : objects->VertBlackSeparators()) {
        VEXO_ASSUME(separator->IsVertical());
        pieces.EmplaceLast(separator->Rect(), true, true);
        addNeighboringObjects(*separator, pieces);
    }
    return pieces;
}

void CCompoundVertSeparatorFinder::addNeighboringObjects(
    const CBlackSeparator& separator, CList<CMergedSeparator>& pieces) const
{
    const CSRect area = findNeighboringArea(separator);
    const auto addIfScrap = [&](const CRectangularArea& object) {
        if (object.IsInsideRect(area) && object.Width() <= maxWidth)
            pieces.EmplaceLast(object.Rect(), true, false);
    };
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(area)) {
        VEXO_ASSUME(!word->IsVertical());
        if (!word->IsInverted())
            addIfScrap(*word);
    }
    for (const CDottedSeparator* dotted : objects->VertDottedSeparators().GetRectObjects(area)) {
        VEXO_ASSUME(dotted->IsVertical());
        addIfScrap(*dotted);
    }
}

CSRect CCompoundVertSeparatorFinder::findNeighboringArea(const CBlackSeparator& separator) const
{
    const int left = separator.Left() - maxWidth / 2;
    return rect.WithInterval(AX_Horizontal, { left, std::max(left, separator.Right() + maxWidth / 2) });
}

void CCompoundVertSeparatorFinder::filterSeparatorsByHeight(CList<CMergedSeparator>& pieces) const
{
    const CSRect text = textRect();
    pieces.DeleteIf([&](const CMergedSeparator& piece) {
        const bool isAtSide = piece.Left() <= scaledZoneEdge(text, SD_Left, ruleZonesCount) / ruleZonesCount
            || piece.Right() >= scaledZoneEdge(text, SD_Right, ruleZonesCount) / ruleZonesCount;
        return !piece.IsExplicit || piece.Height() < minHeightShare.TruncOf(text.Height()) || !isAtSide;
    });
}

void CCompoundVertSeparatorFinder::filterSeparatorsByHorizontal(CList<CMergedSeparator>& pieces) const
{
    pieces.DeleteIf([&](const CMergedSeparator& piece) {
        const int crossingsCount = CountIf(objects->HorzBlackSeparators().GetRectObjects(piece.Rect()),
            [&](const CBlackSeparator* rule) { return rule->ContainsHorizontally(piece.Rect()); });
        return crossingsCount >= tableCrossingsCount;
    });
}

CArray<CCompoundVertSeparator> CCompoundVertSeparatorFinder::findGapOnHistogram() const
{
    const CSRect text = textRect();
    CArray<CCompoundVertSeparator> gaps;
    for (const TSide side : { SD_Left, SD_Right }) {
        const int innerEdge = RoundDivHalfAway(scaledZoneEdge(text, side, gapZonesCount), gapZonesCount) + 1;
        const CSRect strip = text.WithSide(OppositeSide(side), innerEdge);
        if (!strip.IsEmpty() && !AnyOverlaps(gaps, strip))
            findGapOnHistogram(strip, side, gaps);
    }
    return gaps;
}

void CCompoundVertSeparatorFinder::findGapOnHistogram(
    const CSRect& strip, TSide outerSide, CArray<CCompoundVertSeparator>& result) const
{
    const CArray<int> coverage = buildCoverage(*objects, strip);
    const auto gaps = Filtered(FindRuns(coverage, 0, [](int count) { return count == 0; }), [&](CSInterval gap) {
        if (gap.start >= strip.Width())
            return false;
        const std::span<const int> columns = coverage;
        const auto outerColumns = outerSide == SD_Left ? columns.first(gap.start) : columns.subspan(gap.end);
        return MaxOf(outerColumns, std::identity(), 0) >= minOuterDensity;
    });
    const CSInterval* widest = BestBy(gaps, &CSInterval::Length);
    if (widest != nullptr && widest->Length() > maxWidth)
        result.push_back({ strip.WithInterval(AX_Horizontal, widest->Shifted(strip.left)), false });
}

} // namespace Paginax
