/*
 * Grows a header or footer candidate line by line toward the body, as a small state machine. Merge
 * first applies the tests common to all strategies: line count, reach, inversion, height, spacing
 * and script. Only then does it ask the current merging strategy, which answers with the strategy
 * for the next line, or with null to refuse. The one-line strategies hand over to one that holds
 * an alignment, or to the prohibitive one. Thresholds scale with the mean kernel height of the
 * lines so far, so they shift as lines join.
 */
#include "models/running_titles/horizontal/HorzRunningTitleHypothesis.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CTitle = CHorzRunningTitleHypothesis;

// Counts line fragments, not rows, so pieces standing side by side use it up too. Merge alone
// enforces it.
constexpr int maxLinesCount = 5;
// How far toward the body lines are sought. In kernel heights.
constexpr int attractionDistance = 10;
// A line with more of its area inside the title belongs to it, whatever it looks like.
constexpr rational largeIntersection{ 2, 3 };
// The line's height and the title's kernel height differ by less than this factor.
constexpr rational maxHeightRatio{ 3, 2 };
// The widest gap to a further line, and one so narrow that the line beyond does not matter. In line heights.
constexpr rational maxInterline{ 3, 2 };
constexpr rational sureInterline{ 1, 3 };
// Otherwise the gap must be below this many times the gap to the line beyond.
constexpr int maxNextInterlineRatio = 2;
// A hanging label, such as a footnote's mark, reaches so many kernel heights to the left of the text under it.
constexpr int minOverbuild = 2;
constexpr int maxOverbuild = 5;
// A hieroglyph is nearly square.
constexpr rational maxElongationRatio{ 3, 2 };

// Both ends are excluded, and the inverse makes the test symmetric: with a limit of 3/2, heights
// 20 and 29 match in either order, while 20 and 30 do not.
bool isStrictlyWithin(rational ratio, rational limit)
{
    return limit.Inverse() < ratio && ratio < limit;
}

bool looksLikeHieroglyph(const CSRect& rect)
{
    return isStrictlyWithin(rational(rect.Width(), rect.Height()), maxElongationRatio);
}

// Strategies have no state, so one of each serves all titles.
template<class Strategy>
const Strategy* strategy()
{
    // Titles keep the returned pointer between merges, so the instance must outlive them; being
    // static, it does.
    static const Strategy instance;
    return &instance;
}

} // namespace

class CTitle::CMergingStrategy {
public:
    // The strategy that judges the lines after this one, or null when this one is refused.
    virtual const CMergingStrategy* ShouldMerge(const CTitle& title, const CLineFragment& line) const = 0;

protected:
    // Protected and not virtual: strategies are static objects, and nobody may delete one through
    // a pointer to this base.
    ~CMergingStrategy() = default;

    // Returning this keeps the alignment once found for the lines that follow. Any black rule in
    // the gap ends the growth, however well the line is aligned.
    const CMergingStrategy* keepIf(bool fits, const CTitle& title, const CLineFragment& line) const
    {
        return fits && title.countSeparatorsInGap(line) == 0 ? this : nullptr;
    }

    // The alignment must be tested first, because chooseStrategyByAlignment assumes that at least
    // one kind holds.
    static const CMergingStrategy* followAlignment(const CTitle& title, const CLineFragment& line)
    {
        return title.isAnyhowAligned(line) ? title.chooseStrategyByAlignment(line) : nullptr;
    }
};

// Stops growth without closing the title: a line that lies mostly inside its rectangle still
// joins, since Merge does not ask the strategy about such lines.
class CTitle::CProhibitiveMergingStrategy final : public CMergingStrategy {
    const CMergingStrategy* ShouldMerge(const CTitle&, const CLineFragment&) const override { return nullptr; }
};

class CTitle::CLeftAlignedMultiLinesMergingStrategy final : public CMergingStrategy {
    const CMergingStrategy* ShouldMerge(const CTitle& title, const CLineFragment& line) const override
    {
        return keepIf(title.isAligned(line, SD_Left), title, line);
    }
};

class CTitle::CRightAlignedMultiLinesMergingStrategy final : public CMergingStrategy {
    const CMergingStrategy* ShouldMerge(const CTitle& title, const CLineFragment& line) const override
    {
        return keepIf(title.isAligned(line, SD_Right), title, line);
    }
};

class CTitle::CCenterAlignedMultiLinesMergingStrategy final : public CMergingStrategy {
    const CMergingStrategy* ShouldMerge(const CTitle& title, const CLineFragment& line) const override
    {
        return keepIf(title.isCenterAligned(line), title, line);
    }
};

// Lines of one length do not tell their alignment yet.
class CTitle::CLeftRightAlignedMultiLinesMergingStrategy final : public CMergingStrategy {
    // The choice is made anew for each line. After two lines of equal width, a third that is
    // shorter on the right settles on left alignment, and one shorter by the same amount on both
    // sides settles on the centre.
    const CMergingStrategy* ShouldMerge(const CTitle& title, const CLineFragment& line) const override
    {
        return title.countSeparatorsInGap(line) == 0 ? followAlignment(title, line) : nullptr;
    }
};

// A header may have one more line close under its rule, and then ends.
class CTitle::CTopOneLineMergingStrategy final : public CMergingStrategy {
    const CMergingStrategy* ShouldMerge(const CTitle& title, const CLineFragment& line) const override
    {
        VEXO_ASSUME(title.isTop);
        const int separatorsCount = title.countSeparatorsInGap(line);
        if (separatorsCount == 0)
            return followAlignment(title, line);
        const bool isClose = VerticalGap(title.Rect(), line.Rect()) <= title.CalculateMeanLinesHeight();
        return separatorsCount == 1 && isClose ? strategy<CProhibitiveMergingStrategy>() : nullptr;
    }
};

class CTitle::CBottomOneLineMergingStrategy final : public CMergingStrategy {
    const CMergingStrategy* ShouldMerge(const CTitle& title, const CLineFragment& line) const override
    {
        VEXO_ASSUME(!title.isTop);
        if (title.countSeparatorsInGap(line) > 0)
            return nullptr;
        // Must come before the alignment test. A line with a hanging label may still be aligned on
        // the right or at the centre, and would then leave the title open to more lines from the
        // body.
        if (title.looksLikeLineOverbuild(line))
            return strategy<CProhibitiveMergingStrategy>();
        return followAlignment(title, line);
    }
};

// A header and a footer start with different strategies because they treat a rule differently: a
// header may reach across one, a footer may not.
CTitle::CHorzRunningTitleHypothesis(
    const IExtractedObjects* extractedObjects, bool isCjkScript, bool isTop, const CLineFragment* firstLine)
    : isTop(isTop)
    , extractedObjects(extractedObjects)
    , isCjkScript(isCjkScript)
{
    isInverted = firstLine->IsInverted();
    quality = BestQuality;
    addLine(firstLine);
    if (isTop)
        mergingStrategy = strategy<CTopOneLineMergingStrategy>();
    else
        mergingStrategy = strategy<CBottomOneLineMergingStrategy>();
}

// A refusal leaves the title as it was: the strategy is replaced only after every test has passed,
// and the line is added last, so all tests measure against the title without it.
bool CTitle::Merge(const CLineFragment* line, const CLineFragment* nextLine)
{
    VEXO_ASSUME(line != nullptr);
    if (lines.Size() >= maxLinesCount || HasLine(line))
        return false;
    if (!line->CalculateRoughKernelRect().Intersects(CalculateAttractionZone()) || line->IsInverted() != isInverted)
        return false;

    // A line mostly inside the rectangle skips the tests of height, spacing, script and alignment,
    // and leaves the strategy unchanged.
    if (!hasLargeIntersection(*line)) {
        if (!hasSimilarHeight(*line) || !hasGoodInterlineDistance(*line, nextLine))
            return false;
        if (isCjkScript && looksLikeHieroglyph(line->Rect()))
            return false;
        const CMergingStrategy* nextStrategy = mergingStrategy->ShouldMerge(*this, *line);
        if (nextStrategy == nullptr)
            return false;
        mergingStrategy = nextStrategy;
    }
    addLine(line);
    return true;
}

// Strategy and quality stay those of this title, and the limit on lines is not applied. If the
// union reaches five lines, Merge takes no more.
void CTitle::ForcedMerge(const CTitle& other)
{
    for (const auto& line : other.lines)
        lines.Add(line);
    SetRect(Rect() | other.Rect());
}

void CTitle::AppendLineFragments(CArray<const CLineFragment*>& target) const
{
    AppendArray(lines, target);
}

void CTitle::AppendLineFragments(CLineSet& target) const
{
    for (const auto& line : lines)
        target.Add(line);
}

void CTitle::DeleteLineFragments(CLineSet& target) const
{
    // Delete runs outside the assumption, so the removal does not hang on how the macro treats its
    // argument.
    for (const auto& line : lines) {
        const bool wasThere = target.Delete(line);
        VEXO_ASSUME(wasThere);
    }
}

// Lines whose vertical extents overlap make one row: extents 100–120, 105–125 and 130–150 give 2,
// though there are three lines.
int CTitle::CalculateStringsCount() const
{
    constexpr int onlyOverlapping = -1;
    return lines.IsEmpty() ? -1 : SizeOf(IntervalTools::Merged(IntervalsOf(lines, AX_Vertical), onlyOverlapping));
}

// The unit for most distances here. It is truncated, so kernel heights of 20 and 21 give 20.
int CTitle::CalculateMeanLinesHeight() const
{
    return MeanOf(lines, [](const CLineFragment* line) { return line->CalculateRoughKernelRect().Height(); }).Trunc();
}

// Covers the title itself and a strip on the side away from its edge. For a header with a mean
// height of 20 the strip runs 200 below its bottom.
CSRect CTitle::CalculateAttractionZone() const
{
    return Rect().Extended(OppositeSide(Edge()), attractionDistance * CalculateMeanLinesHeight());
}

void CTitle::addLine(const CLineFragment* line)
{
    SetRect(Rect() | line->Rect());
    lines.Add(line);
}

// Measured against the bounding rectangle, so a line lying in the gap between two lines of the
// title counts as inside. A line with an area of 900 needs more than 600 of it there.
bool CTitle::hasLargeIntersection(const CLineFragment& line) const
{
    return IntersectionArea(line.Rect(), Rect()) > largeIntersection.FloorOf(line.Area());
}

bool CTitle::hasSimilarHeight(const CLineFragment& line) const
{
    return isStrictlyWithin(rational(CalculateMeanLinesHeight(), std::abs(line.Height())), maxHeightRatio);
}

// With both heights 24, a gap above 36 is refused and one below 8 is accepted at once. In between,
// the line must not stand much nearer to the one beyond: a gap of 20 passes if the next gap is 11,
// but not if it is 10. Without a next line there is nothing to compare, and the line passes.
bool CTitle::hasGoodInterlineDistance(const CLineFragment& line, const CLineFragment* nextLine) const
{
    const int lineHeight = CalculateMeanLinesHeight();
    const int gap = VerticalGap(line.Rect(), Rect());
    if (gap > maxInterline * lineHeight)
        return false;
    if (gap < sureInterline * std::min(line.Height(), lineHeight) || nextLine == nullptr)
        return true;
    return gap < maxNextInterlineRatio * VerticalGap(nextLine->Rect(), line.Rect());
}

// For a title with its left at 200 and a mean height of 20, the line must start between 100 and
// 160, and one of its words must start within 181 to 219, where the text under it begins.
bool CTitle::looksLikeLineOverbuild(const CLineFragment& line) const
{
    const int lineHeight = CalculateMeanLinesHeight();
    const int overbuild = Left() - line.Left();
    if (isTop || overbuild < minOverbuild * lineHeight || overbuild > maxOverbuild * lineHeight)
        return false;
    return std::ranges::any_of(
        line.WordFragments(), [&](const auto& word) { return std::abs(word->Left() - Left()) < lineHeight; });
}

// The title's side is that of the union of its lines, so for left alignment the outermost line so
// far sets the mark.
bool CTitle::isAligned(const CLineFragment& line, TSide side) const
{
    return std::abs(Inset(Rect(), side, line.Rect())) < CalculateMeanLinesHeight();
}

bool CTitle::isCenterAligned(const CLineFragment& line) const
{
    return std::abs(Rect().CenterX() - line.Rect().CenterX()) < CalculateMeanLinesHeight();
}

bool CTitle::isAnyhowAligned(const CLineFragment& line) const
{
    return isAligned(line, SD_Left) || isAligned(line, SD_Right) || isCenterAligned(line);
}

// The gap spans the columns that both share, from the bottom of the upper to the top of the lower,
// whichever of them is the title. Dotted and gradient separators do not count.
int CTitle::countSeparatorsInGap(const CLineFragment& line) const
{
    const CSRect gap(std::max(Left(), line.Left()), std::min(Bottom(), line.Bottom()), std::min(Right(), line.Right()),
        std::max(Top(), line.Top()));
    return SizeOf(extractedObjects->HorzBlackSeparators().GetRectObjects(gap));
}

// Both sides are tested before either alone; otherwise a line of the same width would fix the
// alignment too early. Centre alignment is what remains, so the caller must have checked
// isAnyhowAligned.
const CTitle::CMergingStrategy* CTitle::chooseStrategyByAlignment(const CLineFragment& line) const
{
    const bool isLeftAligned = isAligned(line, SD_Left);
    const bool isRightAligned = isAligned(line, SD_Right);
    if (isLeftAligned && isRightAligned)
        return strategy<CLeftRightAlignedMultiLinesMergingStrategy>();
    if (isLeftAligned)
        return strategy<CLeftAlignedMultiLinesMergingStrategy>();
    if (isRightAligned)
        return strategy<CRightAlignedMultiLinesMergingStrategy>();
    VEXO_ASSUME(isCenterAligned(line));
    return strategy<CCenterAlignedMultiLinesMergingStrategy>();
}

} // namespace Paginax
