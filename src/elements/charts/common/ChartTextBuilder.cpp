/*
 * Groups the one-line texts of each added chart into blocks, or copies the grouping from a chart
 * already done. Build works from the largest chart down, so a containing chart is finished before
 * those within it ask for its blocks. A history connects the two: it records the line rectangles
 * while each text still has one line, and later reads the merged blocks from the same chart.
 * Charts must therefore arrive unmerged, with their lines in CLinesOrder.
 */
#include "elements/charts/common/ChartTextBuilder.h"

#include "elements/free_text/AdditionalTextBlockBuilder.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using CLinesOrder = CSRectComparer<SRectComparerByLeftTopRightBottom>;

// Labels stand closer together than the blocks of other free text, so a block's own spaces must be narrower.
constexpr rational spaceThresholdFactor{ 1, 2 };

// Of a chart that is not post-built yet.
CArray<const CLineFragment*> linesOf(const CChart& chart)
{
    return Mapped(chart.GetTexts(), [](const auto& text) {
        VEXO_ASSUME(text->GetLineFragments().size() == 1);
        return text->GetLineFragments().front().Ptr();
    });
}

// The order matters because countLinesAmong does a binary search in the result. Lines are thus
// matched by rectangle, not by address.
CArray<CSRect> fillLineRects(const CChart& chart)
{
    CArray<CSRect> rects = RectsOf(linesOf(chart));
    VEXO_ASSUME(std::is_sorted(rects.begin(), rects.end(), CLinesOrder()));
    return rects;
}

int countLinesAmong(const auto& lines, const CArray<CSRect>& sortedRects)
{
    return CountIf(lines, [&](const CLineFragment* line) {
        return std::binary_search(sortedRects.begin(), sortedRects.end(), line->Rect(), CLinesOrder());
    });
}

// The block has lines on both sides of the anchor.
bool isSplitByAnchor(const CAdditionalTextBlock& block, const CRectangularArea& anchor)
{
    if (!HasObjectRectIntersection(block, anchor.Rect()))
        return false;
    const TAxis along = anchor.Height() > anchor.Width() ? AX_Vertical : AX_Horizontal;
    const auto hasLineBeyond = [&](TSide side) {
        return std::ranges::any_of(block.GetLineFragments(), [&](const CLineFragment* line) {
            // A line that crosses the anchor counts for neither side. With a tall anchor at x 100
            // to 110, a line ending at 95 and another starting at 115 split the block, if both lie
            // within the anchor's height.
            return anchor.Rect().Interval(along).Contains(line->Rect().Interval(along))
                && GapBeyond(anchor.Rect(), side, line->Rect()) >= 0;
        });
    };
    return hasLineBeyond(StartSide(CrossAxis(along))) && hasLineBeyond(EndSide(CrossAxis(along)));
}

} // namespace

// Remembers the lines that a chart had before they were merged. Made before the merge, accepted after it.
class CChartTextBuilder::CBuildHistory {
public:
    explicit CBuildHistory(const CBuildTask& task)
        : task(task)
        , lineRects(fillLineRects(*task.chart))
    {
    }

    void AcceptResult(const CChart& chart)
    {
        VEXO_ASSUME(!isAccepted && &chart == task.chart);
        isAccepted = true;
    }

    bool TryToGetTextInChart(const CBuildTask& other) const
    {
        if (!isAccepted || !isSubTask(other))
            return false;
        std::optional<CChart::CTexts> blocks = tryToRetrieveBlocks(other);
        if (blocks)
            other.chart->SetPostbuildedTexts(*blocks);
        return blocks.has_value();
    }

private:
    // Refers into the builder's tasks, which must not be reordered or extended while histories
    // exist.
    const CBuildTask& task;
    const CArray<CSRect> lineRects;
    bool isAccepted = false;

    bool isSubTask(const CBuildTask& other) const
    {
        // Each text of the other chart still has one line, so the counts agree only if this chart
        // had every one of those lines.
        return other.chart->IsInsideRect(task.chart->Rect())
            && countLinesAmong(linesOf(*other.chart), lineRects) == SizeOf(other.chart->GetTexts());
    }

    std::optional<CChart::CTexts> tryToRetrieveBlocks(const CBuildTask& other) const;
};

// Copies of the blocks made of the other's lines; nothing when one of them would not be built for it.
std::optional<CChart::CTexts> CChartTextBuilder::CBuildHistory::tryToRetrieveBlocks(const CBuildTask& other) const
{
    VEXO_ASSUME(isAccepted);
    const bool areAnchorsSame = RectsOf(task.anchors) == RectsOf(other.anchors);
    const CArray<CSRect> otherRects = fillLineRects(*other.chart);

    CChart::CTexts blocks;
    for (const auto& block : task.chart->GetTexts()) {
        const int sharedCount = countLinesAmong(block->GetLineFragments(), otherRects);
        if (sharedCount == 0)
            continue;
        // If the other chart has two lines of a block of three, the block cannot be shared. The
        // whole attempt is given up, and the other chart stays unchanged.
        if (sharedCount < SizeOf(block->GetLineFragments()) || !block->IsInsideRect(other.chart->Rect()))
            return std::nullopt;
        const auto splitsBlock = [&](const CRectangularArea& anchor) { return isSplitByAnchor(*block, anchor); };
        // With equal anchors the merge has already respected them, so the check is needed only
        // when they differ.
        if (!areAnchorsSame && std::ranges::any_of(other.anchors, splitsBlock))
            return std::nullopt;
        blocks.push_back(std::make_unique<CAdditionalTextBlock>(*block));
    }
    // An empty list is still a success: a contained chart without lines gets no blocks and is not
    // merged.
    return blocks;
}

CChartTextBuilder::CChartTextBuilder(const IExtractedObjects& extractedObjects)
    : resolution(extractedObjects.Resolution())
{
}

void CChartTextBuilder::AddChart(CChart& chart, CArray<CRectangularArea> anchors)
{
    tasks.push_back({ &chart, std::move(anchors) });
}

void CChartTextBuilder::Build()
{
    // Of equal areas the chart with more lines goes first, since its lines may include all of the
    // other's, but not the reverse.
    SortDescendingBy(
        tasks, [](const CBuildTask& task) { return std::pair(task.chart->Area(), task.chart->GetTexts().size()); });

    CArray<CBuildHistory> histories;
    for (const CBuildTask& task : tasks) {
        // A chart served here leaves no history. One nested in it lies inside the larger chart
        // too, and can ask that chart's history.
        if (tryToGetTextByHistories(task, histories))
            continue;
        // Must come before the merge, as linesOf accepts only one-line texts. The pointer is last
        // used before the next emplace_back, which may move the elements.
        CBuildHistory* history = shouldCreateHistory(task) ? &histories.emplace_back(task) : nullptr;
        buildTextInChart(task);
        if (history != nullptr)
            history->AcceptResult(*task.chart);
    }
}

bool CChartTextBuilder::tryToGetTextByHistories(const CBuildTask& task, const CArray<CBuildHistory>& histories)
{
    return std::ranges::any_of(histories, [&](const auto& history) { return history.TryToGetTextInChart(task); });
}

bool CChartTextBuilder::shouldCreateHistory(const CBuildTask& task) const
{
    // The task is told apart by address, so it must be an element of tasks and not a copy.
    return std::ranges::any_of(tasks,
        [&](const CBuildTask& other) { return &other != &task && other.chart->IsInsideRect(task.chart->Rect()); });
}

void CChartTextBuilder::buildTextInChart(const CBuildTask& task) const
{
    const auto lines = linesOf(*task.chart);
    const auto anchors = Mapped(task.anchors, [](const CRectangularArea& anchor) { return &anchor; });
    CAdditionalTextBlockBuilder builder(lines, anchors, {}, false, resolution);

    rational lower;
    rational upper;
    // The builder's own thresholds are read and then scaled, so 3 and 5 would become 3/2 and 5/2.
    // This has to be done before it builds the blocks.
    builder.GetMaxSpaceThreshold(lower, upper);
    builder.SetMaxSpaceThreshold(lower * spaceThresholdFactor, upper * spaceThresholdFactor);

    CChart::CTexts blocks;
    builder.Build(blocks);
    task.chart->SetPostbuildedTexts(blocks);
}

} // namespace Paginax
