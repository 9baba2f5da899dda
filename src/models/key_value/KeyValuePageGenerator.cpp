/*
 * Runs the generator from the first measurements to the finished instance. Initialisation fills
 * the members step by step, each step reading what earlier ones have set: the rectangle, the
 * lines, the line height, the full-width rules and at last the split. Generation profiles the rows
 * around that split, locates headers and table regions, and turns them into paragraphs and tables.
 * The a priori quality gathers penalties along the way and scales the final result.
 */
#include "models/key_value/KeyValuePageGenerator.h"

#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Histogram.h"

namespace Paginax {
namespace {

// Of the region's width. With more such zones they are the stripes of a table.
constexpr rational minInvertedHeaderWidth{ 1, 4 };
// Seven such zones still pass; the eighth makes initialisation fail.
constexpr int maxInvertedHeadersCount = 7;
// The longest rule against the text, and the others against it.
constexpr rational minFullwidthShare{ 7, 8 };
// Keys are short, so a well in the middle is less telling than one in the left third.
constexpr CQuality maxWellPositionPenalty{ 768 };

} // namespace

void CKeyValuePageGenerator::DoInitialize()
{
    if (!initialize())
        Stop();
}

CPtr<CDocumentModelInstance> CKeyValuePageGenerator::DoGenerate()
{
    // Needs the split and the line height from initialisation, and must precede the tables, whose
    // borders are checked against the middle profile.
    profile = calculateProfileInfo();
    if (!locateHeadersAndTableRegions()) {
        Stop();
        return nullptr;
    }

    CParagraphs paragraphs;
    CQuality headerPenalty;
    const CQuality headersQuality = createParagraphsFromHeaders(paragraphs, headerPenalty);
    aprioriQuality *= headerPenalty;

    CRects coveredRegions;
    const CTables tables = createTables(coveredRegions);
    const CQuality content = combineHeadersAndTablesQuality(headersQuality, calcTablesQuality(tables));
    const CQuality quality = aprioriQuality * (wellQuality * content) * calcPenaltyForLostObjects(coveredRegions);
    Stop();
    return MakeObject<CKeyValuePageInstance>(*this, paragraphs, keysOnLeft, tables, quality);
}

// The final quality multiplies these two by further factors, so it cannot come out higher as long
// as none of those exceeds the best quality.
CQuality CKeyValuePageGenerator::DoGetMaxPossibleQuality() const
{
    VEXO_ASSUME(IsInitialized());
    return wellQuality * aprioriQuality;
}

bool CKeyValuePageGenerator::initialize()
{
    rect = Context().GetRect();
    if (!buildLineFragments() || !extractInvertedHeaders())
        return false;

    CProfile histogram = calcHorzTextHistogram();
    if (lineHeight == -1)
        return false;
    // From here on the rectangle is narrowed to the text, and index 0 of the histogram stands for
    // its left edge. Later calls of isAnalyzed test against the narrower rectangle.
    adjustRectAndHorzHisto(histogram);
    if (rect.IsEmpty())
        return false;

    // Must come before the search for the well, which takes the weight of each full-width rule off
    // the valley's floor: two rules account for 16.
    findFullwidthSeparators();
    if (!locateVerticalSplit(histogram))
        return false;
    aprioriQuality *= getPenaltyForWellPosition();
    aprioriQuality *= getPenaltyForVSeparators();
    return aprioriQuality > WorstQuality;
}

bool CKeyValuePageGenerator::buildLineFragments()
{
    lineFragments = CTableAnalyzer::BuildLineFragments(rect, &objects(), &Context().ExtractionParams()).Horizontal;
    return lineFragments->Count() > 0;
}

// False when there are too many.
bool CKeyValuePageGenerator::extractInvertedHeaders()
{
    invertedHeaders = Filtered(objects().InvertedZones().GetRectObjects(rect), [&](const CInvertedZone* zone) {
        return zone->Width() >= minInvertedHeaderWidth.TruncOf(rect.Width())
            && IsObjectInsideRegion(zone, Context().GetRegion(), rect);
    });
    SortByTop(invertedHeaders);
    return SizeOf(invertedHeaders) <= maxInvertedHeadersCount;
}

void CKeyValuePageGenerator::findFullwidthSeparators()
{
    for (const CBlackSeparator* rule : ItemsInside(objects().HorzBlackSeparators().GetRectObjects(rect), rect))
        fullwidthSeparators.EmplaceLast(rule->Rect(), rule->IsVertical(), true);
    CMergedSeparatorBuilder(lineHeight, 0, false).Build(fullwidthSeparators);

    const int widest = MaxOf(fullwidthSeparators, WidthOf, 0);
    // In a rectangle 1000 wide the widest rule must reach 875, or none is kept. If it measures
    // 960, the others must reach 840.
    if (widest < minFullwidthShare.TruncOf(rect.Width()))
        fullwidthSeparators.DeleteAll();
    fullwidthSeparators.DeleteIf(
        [&](const CMergedSeparator& rule) { return rule.Width() < minFullwidthShare.TruncOf(widest); });
    // findSepBelow takes the first match and findSepFromTop steps back from it, so both need this
    // order.
    SortByTop(fullwidthSeparators);
}

CQuality CKeyValuePageGenerator::getPenaltyForWellPosition() const
{
    // The left edge plus a third of the width: for a rectangle from 100 to 1000 this is 400, and
    // the ramp falls from there to the centre at 550.
    const int firstThirdEnd = (rect.right + 2 * rect.left) / 3;
    return FallingRamp(split.CenterX(), firstThirdEnd, rect.CenterX()).Softened(maxWellPositionPenalty);
}

bool CKeyValuePageGenerator::isAnalyzed(const CSRect& area) const
{
    return IsObjectInsideRegion(area, Context().GetRegion(), rect);
}

bool CKeyValuePageGenerator::isBlank(const CProfile& values, CInterval rows)
{
    rows &= CInterval(0, SizeOf(values));
    // The scan halts at the first value other than zero: with one at row 14, rows 10 to 20 give 14
    // and not 20.
    return Histogram::ScanWhileE(values, rows.start, rows.end, 0) == rows.end;
}

const CMergedSeparator* CKeyValuePageGenerator::findSepFromTop(int row) const
{
    const CMergedSeparator* below = findSepBelow(row);
    // With rules at rows 50, 200 and 400, row 250 finds 400 below and steps back to 200. When none
    // starts below, the last rule is the answer.
    return below == nullptr ? fullwidthSeparators.Last() : below->Prev();
}

const CMergedSeparator* CKeyValuePageGenerator::findSepBelow(int row) const
{
    return FirstThat(fullwidthSeparators, [&](const CMergedSeparator& rule) { return rowOf(rule.Top()) > row; });
}

} // namespace Paginax
