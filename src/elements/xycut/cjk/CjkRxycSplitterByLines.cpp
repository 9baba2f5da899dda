/*
 * Proposes splits that part horizontal lines from vertical ones, leaving the block itself
 * unchanged. The gentle way takes the rectangles that the lines of each direction fill and puts
 * one cut into the gap between them, provided that the gap is wide enough and no sure word reaches
 * deep into it. The other way cuts the zone of one direction out of the block: candidates are
 * stretched to an edge, the first that meets no line of the other direction is enlarged by loose
 * words, and the rest of the block becomes a second block with a hole. Both write to a split
 * result, which the caller may still refuse.
 */
#include "elements/xycut/cjk/CjkRxycSplitterByLines.h"

#include "elements/separators/SeparatorVariant.h"
#include "elements/xycut/RxycPage.h"
#include "toolset/geometry/Points.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using namespace RxycTools;

// Words that continue the lines of a cut-out are sought so many line heights beyond it.
constexpr int looseWordsDistance = 2;
constexpr int defaultLineHeightInPuncts = 9;
// They were left out of the page's lines, so lines are built more generously here. In line heights.
constexpr rational looseWordGap{ 3, 1 };
constexpr rational looseWordShift{ 2, 1 };

// The rules that end lines of the direction.
CArray<const CRectangularArea*> fillAncorObjects(
    const IExtractedObjects& objects, const CSRect& rect, bool isTextVertical)
{
    // Lines of vertical text end at horizontal rules and the other way round, hence the negated
    // direction.
    return Mapped(FillSeparatorVariants(&objects, rect, !isTextVertical, { .black = true, .dotted = true }),
        [&](const CSeparatorVariant& rule) -> const CRectangularArea* {
            VEXO_ASSUME(rule.IsVertical() != isTextVertical);
            return rule.GetAnySeparator();
        });
}

} // namespace

CCjkRxycSplitterByLines::CCjkRxycSplitterByLines(const IExtractedObjects& objects, const CRxycBlock& block,
    const CLineFragments& lineFragments, const CArray<CSRect>& tableRects)
    : objects(objects)
    , block(block)
    , lineFragments(lineFragments)
    , tableRects(tableRects)
{
}

bool CCjkRxycSplitterByLines::SplitGentle(CRxycSplitResult& result) const
{
    CSplitPoints splitPoints = generateGentleSplitHypothesis(/*checkGapWidth*/ true);
    VEXO_ASSUME(splitPoints.size() <= 1);
    // The result stays untouched when there is no cut.
    return !splitPoints.empty() && result.FillRegular(block, std::move(splitPoints));
}

CSplitPoints CCjkRxycSplitterByLines::generateGentleSplitHypothesis(bool checkGapWidth) const
{
    CSplitPoints splitPoints = findGentleSplitPoints();
    filterGentleSplitHypotheses(checkGapWidth, splitPoints);
    return splitPoints;
}

CSplitPoints CCjkRxycSplitterByLines::findGentleSplitPoints() const
{
    const auto [horizontal, vertical] = CLineRectsFinder(block, lineFragments, tableRects).Find();
    // Without lines of both directions there is no border to look for.
    if (horizontal.IsEmpty() || vertical.IsEmpty())
        return {};
    for (const TAxis axis : { AX_Vertical, AX_Horizontal }) {
        // The gap runs from the nearer end to the farther start. Horizontal lines at 100 to 400
        // and vertical ones at 460 to 900 leave 400 to 460; if the first ended at 500, the gap
        // would run from 500 to 460 and count as empty.
        const CSInterval gap(
            std::min(horizontal.End(axis), vertical.End(axis)), std::max(horizontal.Start(axis), vertical.Start(axis)));
        if (!gap.IsEmpty())
            return { createSplitPoint(axis, gap) };
    }
    return {};
}

// Through the widest band of the gap that no sure word covers; through the whole gap when there is none.
CPtr<CSplitPoint> CCjkRxycSplitterByLines::createSplitPoint(TAxis axis, CSInterval gap) const
{
    // The start of the gap turns places in the histogram into page positions. In a gap from 400 to
    // 460 with a word at 410 to 420, the free bands are 400 to 410 and 420 to 460, and the second
    // is taken.
    const auto freeBands = FindRuns(createHisto(axis, gap), gap.start, [](int words) { return words == 0; });
    const CSInterval* widest = BestBy(freeBands, &CSInterval::Length);
    const CSRect rect = block.Rect().WithInterval(axis, widest != nullptr ? *widest : gap);
    // A gap on the horizontal axis lies between parts side by side, so its cut is vertical.
    return MakeObject<CSplitPoint>(axis == AX_Horizontal, CreateWhiteGapSplitRect(rect));
}

// How many sure words cover each position of the gap.
CArray<int> CCjkRxycSplitterByLines::createHisto(TAxis axis, CSInterval gap) const
{
    CProfileBuilder builder(gap);
    for (const CWordFragment* word : block.WordFragments().GetRectObjects(block.Rect().WithInterval(axis, gap))) {
        // Doubtful words do not narrow the band, just as they do not count against the cut in the
        // filter.
        if (IsSureWordFragment(*word))
            builder.Add(word->Rect().Interval(axis));
    }
    return builder.Build();
}

// A band should be a line high, and no sure word may reach through to its middle half line.
void CCjkRxycSplitterByLines::filterGentleSplitHypotheses(bool checkGapWidth, CSplitPoints& splitPoints) const
{
    // The height may be -1 when unknown. Then no band is too thin, and the tolerance below becomes
    // half the band.
    const int lineHeight = block.GetLineHeight();
    std::erase_if(splitPoints, [&](const CPtr<CSplitPoint>& cut) {
        if (checkGapWidth && cut->Thickness() < lineHeight)
            return true;
        // For a band of 60 and a line height of 40 the tolerance is (60 - 20) / 2 = 20, so a word
        // may reach 20 pixels in from either side and only the middle 20 must stay free. It
        // applies across the cut only.
        const int tolerance = (cut->Thickness() - lineHeight / 2) / 2;
        return IsIntersectBlockSureWordFragments(
            cut->Rect(), block, cut->IsVertical() ? tolerance : 0, cut->IsVertical() ? 0 : tolerance);
    });
}

// A zone that spans the whole extent of the other along its own lines gives no candidates, as
// stretching it across them could run over the other zone. Horizontal lines at columns 0 to 500
// are dropped when the vertical ones take columns 100 to 200.
CCjkRxycSplitterByLines::CCutOutCandidates CCjkRxycSplitterByLines::findRectsToTest(const CLineZones& zones) const
{
    CCutOutCandidates candidates;
    if (!zones.Horizontal.HorzInterval().Contains(zones.Vertical.HorzInterval()))
        candidates.Horizontal = createLinesHypotheses(zones.Horizontal, AX_Vertical);
    if (!zones.Vertical.VertInterval().Contains(zones.Horizontal.VertInterval()))
        candidates.Vertical = createLinesHypotheses(zones.Vertical, AX_Horizontal);
    return candidates;
}

CArray<CSRect> CCjkRxycSplitterByLines::createLinesHypotheses(const CSRect& zone, TAxis acrossLines) const
{
    const CSInterval bounds = block.Rect().Interval(acrossLines);
    // A zone that comes within a pixel of the block's edge is taken as it is. Otherwise it is
    // stretched to either edge: in a block from 0 to 1000, a zone from 300 to 600 gives 0 to 600
    // and 300 to 1000, tried in this order.
    if (!bounds.Inflated(-1).Contains(zone.Interval(acrossLines)))
        return { zone };
    return { zone.WithSide(StartSide(acrossLines), bounds.start), zone.WithSide(EndSide(acrossLines), bounds.end) };
}

bool CCjkRxycSplitterByLines::tryToCutOutRects(
    const CArray<CSRect>& candidates, CRxycSplitResult& result, bool isVertical) const
{
    const CSRect* candidate = FirstThat(candidates,
        [&](const CSRect& rect) { return !overlapsWithLine(rect, lineFragments, !isVertical, isVertical); });
    if (candidate == nullptr)
        return false;
    // The margin of one pixel is clipped so that the cut-out stays inside the block.
    cutOutRect(enlargeCutOutRectByLines(*candidate, isVertical).Inflated(1) & block.Rect(), result);
    return true;
}

// The result must be empty on entry. The rest keeps the full rectangle of the block and excludes
// the cut-out, so the two blocks do not share its area.
void CCjkRxycSplitterByLines::cutOutRect(const CSRect& rect, CRxycSplitResult& result) const
{
    VEXO_ASSUME(result.Blocks.empty() && result.SplitPoints.empty());
    result.AddBlock(block, rect);
    result.AddBlock(block, block.Rect()).SetExcludeRects({ rect });
}

// Takes in the loose words that continue the lines of the rectangle.
CSRect CCjkRxycSplitterByLines::enlargeCutOutRectByLines(const CSRect& rect, bool isVertical) const
{
    const int lineHeight = block.GetLineHeight() != -1
        ? block.GetLineHeight()
        : FromPunctsToPixels(defaultLineHeightInPuncts, objects.Resolution());
    // The search goes only along the lines: with a height of 40, horizontal ones are followed for
    // 80 pixels to the left and right, within the block.
    const CSRect searchRect =
        rect.InflatedAlong(isVertical ? AX_Vertical : AX_Horizontal, looseWordsDistance * lineHeight) & block.Rect();
    auto words = findLooseWords(searchRect, isVertical);
    // This also holds when there are no loose words at all, and saves building lines that could
    // add nothing.
    if (std::ranges::all_of(words, [&](const CWordFragment* word) { return word->IsInsideRect(rect); }))
        return rect;

    // The words of the known lines are added so that the loose ones have something to join.
    AppendArray(findWordsOfLines(rect, isVertical), words);
    const auto lines = buildLines(words, searchRect, isVertical);
    CSRect enlarged = rect;
    // Lines are sought by the original rectangle, so one enlargement does not bring in further
    // lines.
    for (const CLineFragment* line : lines->GetRectObjects(rect)) {
        // A new line counts only if it continues a known line of its direction, and not if it
        // touches one of the other, which the cut-out must leave in the rest.
        if (overlapsWithLine(line->Rect(), lineFragments, isVertical, !isVertical)
            && !overlapsWithLine(line->Rect(), lineFragments, !isVertical, isVertical))
            enlarged |= line->Rect();
    }
    return enlarged;
}

// The words of the direction that meet no line.
CArray<const CWordFragment*> CCjkRxycSplitterByLines::findLooseWords(const CSRect& searchRect, bool isVertical) const
{
    auto words = objects.WordFragments().GetRectObjects(searchRect);
    // The second call adds to the same array; the filter below then sorts the words of both
    // collections by direction.
    objects.VerticalWordFragments().GetRectObjects(searchRect, words);
    std::erase_if(words, [&](const CWordFragment* word) {
        return word->IsVertical() != isVertical || overlapsWithLine(word->Rect(), lineFragments, true, true);
    });
    return words;
}

CArray<const CWordFragment*> CCjkRxycSplitterByLines::findWordsOfLines(const CSRect& rect, bool isVertical) const
{
    CArray<const CWordFragment*> words;
    for (const CLineFragment* line : lineFragments.GetRectObjects(rect)) {
        for (const auto& word : line->WordFragments()) {
            // A line may reach out of the rectangle, so each word is tested on its own.
            if (line->IsVertical() == isVertical && word->IsInsideRect(rect))
                words.push_back(word);
        }
    }
    return words;
}

CPtr<CLineFragments> CCjkRxycSplitterByLines::buildLines(
    const CArray<const CWordFragment*>& words, const CSRect& searchRect, bool isVertical) const
{
    const IObjectsExtractionParams& params = block.GetPage().GetExtractionParams();
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(params.TextGraphicsType());
    // These override the page's own settings for this call alone: at a line height of 40, words
    // may lie 120 pixels apart and be shifted by 80.
    building->maxWordGap = looseWordGap;
    building->maxWordShift = looseWordShift;
    return service->CreateSession(params)->BuildLineFragments(
        words, fillAncorObjects(objects, searchRect, isVertical), objects, *building);
}

} // namespace Paginax
