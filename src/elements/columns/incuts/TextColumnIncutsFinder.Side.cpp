// The side of a cut that does not tell it itself: the incut is where there is no text, or where the text breaks off.
#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

namespace Paginax {
namespace {

// With so many times more line area than left-overs, all is text.
constexpr int pureTextFactor = 128;
// By how many times one area or gap dominates another, one density another, and one share of left-overs another.
constexpr int dominanceFactor = 4;
constexpr int densityFactor = 2;
constexpr int shareFactor = 3;
// A gap that is more than this many times another is the wider one.
constexpr rational gapRatio{ 3, 2 };

using CLines = std::span<const CPtr<const CLineDocumentModelObject>>;
using CWords = std::span<const CPtr<const CWordFragment>>;

// The areas of what lies on one side of a cut.
struct CSideContent {
    int width = 0;
    int64_t lines = 0;
    int64_t leftOvers = 0;
    // Of both kinds, beyond the edge of the column.
    int64_t outside = 0;
};

struct CSideGaps {
    int top = 0;
    int bottom = 0;

    int Total() const { return top + bottom; }
};

// The side, the left first, for which the test holds against the other.
template<class Measure, class Test>
std::optional<TSide> sideThat(const Measure& left, const Measure& right, Test passes)
{
    if (passes(left, right))
        return SD_Left;
    if (passes(right, left))
        return SD_Right;
    return std::nullopt;
}

// The answer of the first test that has one.
template<class Measure, class... Tests>
std::optional<TSide> firstSideThat(const Measure& left, const Measure& right, Tests... tests)
{
    std::optional<TSide> side;
    static_cast<void>(((side = sideThat(left, right, tests)) || ...));
    return side;
}

CSideContent measureContent(const CLineExtractionResult& text, const CSRect& cut, TSide side, const CSRect& columnRect)
{
    CSideContent content{ .width = Inset(columnRect, side, cut) };
    const auto add = [&](const CSRect& rect, int64_t& area) {
        area += WideProduct(rect.Height(), std::max(0, std::min(-Inset(cut, side, rect), rect.Width())));
        content.outside += WideProduct(rect.Height(), std::max(0, -Inset(columnRect, side, rect)));
    };
    for (const auto& line : text.Lines) {
        if (line->GetBaseLine() <= cut.top)
            continue;
        if (line->GetUpperLine() >= cut.bottom)
            break;
        add(line->Rect(), content.lines);
    }
    // The left-overs come by top: those from the first that reaches below the cut's top, up to its bottom row.
    const auto& leftOvers = text.WordFragments;
    const auto first =
        std::ranges::find_if(leftOvers, [&](const auto& fragment) { return fragment->Bottom() > cut.top; });
    for (auto fragment = first; fragment != leftOvers.end() && (*fragment)->Top() < cut.bottom; ++fragment)
        add((*fragment)->Rect(), content.leftOvers);
    return content;
}

bool sticksOutAlone(const CSideContent& own, const CSideContent& other)
{
    return own.outside != 0 && other.outside == 0;
}

bool isMostlyText(const CSideContent& content)
{
    return dominanceFactor * content.leftOvers < content.lines;
}

bool isNoiseAgainstText(const CSideContent& own, const CSideContent& other)
{
    return isMostlyText(other) && dominanceFactor * own.lines < own.leftOvers;
}

// For its width it has fewer lines and more left-overs.
bool isNoisierForItsWidth(const CSideContent& own, const CSideContent& other)
{
    return WideProduct(densityFactor, other.width) * own.lines < own.width * other.lines
        && WideProduct(densityFactor, own.width) * other.leftOvers < other.width * own.leftOvers;
}

bool hasLargerNoiseShare(const CSideContent& own, const CSideContent& other)
{
    const int64_t otherShare = other.leftOvers * own.lines;
    return otherShare != 0 && shareFactor * otherShare < own.leftOvers * other.lines;
}

// The shares cannot be compared, but the text is all on the other side.
bool isOnlyNoisySide(const CSideContent& own, const CSideContent& other)
{
    return own.leftOvers * other.lines != 0 && other.leftOvers * own.lines == 0 && isMostlyText(other)
        && dominanceFactor * own.lines < other.lines;
}

std::optional<TSide> findSideByContent(const CSideContent& left, const CSideContent& right)
{
    if (const auto side = sideThat(left, right, sticksOutAlone))
        return side;
    if ((left.leftOvers + right.leftOvers) * pureTextFactor < left.lines + right.lines)
        return std::nullopt;
    return firstSideThat(left, right, isNoiseAgainstText, isNoisierForItsWidth, hasLargerNoiseShare, isOnlyNoisySide);
}

// The height of the white space that the zone's text leaves around the row; 0 unless there is text on both sides of it.
int calculateTextGapLength(const CSRect& zone, int y, CLines lines, CWords fragments)
{
    CInterval gap = zone.VertInterval();
    const auto narrow = [&](int top, int bottom) {
        if (bottom <= y)
            gap.start = std::max(gap.start, bottom);
        if (top >= y)
            gap.end = std::min(gap.end, top);
    };
    for (const auto& line : lines) {
        if (line->Overlaps(zone))
            narrow(line->GetUpperLine(), line->GetBaseLine());
    }
    for (const auto& fragment : fragments) {
        if (fragment->Overlaps(zone))
            narrow(fragment->Top(), fragment->Bottom());
    }
    return gap.start == zone.top || gap.end == zone.bottom ? 0 : std::max(gap.Length(), 0);
}

bool breaksOffAlone(const CSideGaps& own, const CSideGaps& other)
{
    return other.Total() == 0 && own.Total() != 0;
}

bool hasWiderGaps(const CSideGaps& own, const CSideGaps& other)
{
    return own.top > gapRatio * other.top && own.bottom > gapRatio * other.bottom;
}

bool hasFarWiderTotal(const CSideGaps& own, const CSideGaps& other)
{
    return dominanceFactor * other.Total() < own.Total();
}

} // namespace

bool CTextColumnIncutsFinder::createTextColumnIncutByText(
    const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const
{
    if (!searchMethods.Has(TCISM_LineFragments))
        return false;
    const auto side = findSideByContent(measureContent(columnText(), hypothesis.rect, SD_Left, columnRect),
        measureContent(columnText(), hypothesis.rect, SD_Right, columnRect));
    return side && createSideTextColumnIncut(*side, columnRect, hypothesis, incut);
}

bool CTextColumnIncutsFinder::createTextColumnIncutByTextGap(
    const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const
{
    if (!searchMethods.Has(TCISM_LineFragments))
        return false;
    const CLineExtractionResult& text = columnText();
    const CSRect& cut = hypothesis.rect;
    const auto gapsOf = [&](TSide side, CWords fragments) {
        const CSRect zone = columnRect.WithSide(OppositeSide(side), cut.Side(side));
        return CSideGaps{ calculateTextGapLength(zone, cut.top, text.Lines, fragments),
            calculateTextGapLength(zone, cut.bottom, text.Lines, fragments) };
    };

    auto side = firstSideThat(gapsOf(SD_Left, text.WordFragments), gapsOf(SD_Right, text.WordFragments), breaksOffAlone,
        hasWiderGaps, hasFarWiderTotal);
    if (!side)
        side = sideThat(gapsOf(SD_Left, {}), gapsOf(SD_Right, {}), hasWiderGaps);
    return side && createSideTextColumnIncut(*side, columnRect, hypothesis, incut);
}

} // namespace Paginax
