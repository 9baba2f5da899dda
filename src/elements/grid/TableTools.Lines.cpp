/*
 * Selects, cuts and joins the line fragments of a table, and judges whether words and lines are
 * good text. Both copying functions pass their own test to one shared filter. That filter, like
 * the union, may return an argument itself instead of a new collection, so callers must not count
 * on getting a separate object. The height check of a line ends in the check of its words.
 */
#include "elements/grid/TableTools.h"

#include "elements/grid/TableLinesSplitter.h"
#include "toolset/geometry/Rects.h"

#include <unordered_set>

namespace Paginax::TableTools {
namespace {

// Good text has at least this text quality, and at most this punctuation quality.
constexpr CQuality goodWordThreshold{ 512 };

// The sizes that a line of a table may have, in the table's line heights.
struct CHeightRange {
    rational Min;
    int Max;
};
constexpr CHeightRange kernelHeightRange{ { 1, 3 }, 10 };
constexpr CHeightRange fullHeightRange{ { 1, 2 }, 16 };

template<class Test>
CPtr<const CLineFragments> copyLineFragments(const CLineFragments* lineFragments, Test isSelected)
{
    VEXO_ASSUME(lineFragments != nullptr);
    const auto selected = Filtered(*lineFragments, isSelected);
    // Equal counts mean that nothing was dropped, so the input serves as the result; an empty
    // input takes this path too.
    if (SizeOf(selected) == lineFragments->Count())
        return lineFragments;
    const auto copy = MakeObject<CLineFragments>();
    copy->AddObjects(selected);
    return copy;
}

bool isCutByAny(CSInterval extent, const CSplitPoints& splitPoints)
{
    return std::ranges::any_of(splitPoints, [&](const auto& point) { return extent.Contains(point->GetPosition()); });
}

} // namespace

CPtr<const CLineFragments> CopyTableLineFragments(const CLineFragments* lineFragments, const CSRect& rect)
{
    return copyLineFragments(lineFragments, [&](const CLineFragment* line) { return line->Overlaps(rect); });
}

CPtr<const CLineFragments> CopyIndivisibleTableLineFragments(const CLineFragments* lineFragments, const CSRect& rect,
    const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints)
{
    return copyLineFragments(lineFragments, [&](const CLineFragment* line) {
        // A vertical split point's position is an x, so it is tested against the line's horizontal
        // extent, and a horizontal one's against the vertical extent.
        return line->Overlaps(rect) && !isCutByAny(line->Rect().HorzInterval(), vertSplitPoints)
            && !isCutByAny(line->Rect().VertInterval(), horzSplitPoints);
    });
}

CPtr<const CLineFragments> SplitLineFragmentsByPositions(const CLineFragments* lineFragments, const CSRect& rect,
    int lineHeight, const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints)
{
    // The splitter takes the vertical positions first, the reverse of this function's parameters.
    const CTableLinesSplitter splitter(rect, lineHeight, Mapped(vertSplitPoints, &CSplitPoint::GetPosition),
        Mapped(horzSplitPoints, &CSplitPoint::GetPosition));
    return splitter.Split(lineFragments);
}

CPtr<const CLineFragments> UnionLineFragments(const CLineFragments* first, const CLineFragments* second)
{
    VEXO_ASSUME(first != nullptr);
    // Must precede the check of second, which may be null here; the result is then null as well.
    if (first->IsEmpty())
        return second;
    VEXO_ASSUME(second != nullptr);
    if (second->IsEmpty())
        return first;

    const auto united = MakeObject<CLineFragments>();
    united->SetEstimatedObjectsCount(first->Count() + second->Count());
    std::unordered_set<const CLineFragment*> added;
    for (const CLineFragments* source : { first, second }) {
        for (const CLineFragment* line : *source) {
            // Identity decides, not content: {a, b} and {b, c} add a, b, c, while two equal but
            // distinct objects both stay.
            if (added.insert(line).second)
                united->AddObject(line);
        }
    }
    return united;
}

bool IsGoodWordFragment(const CWordFragment& wordFragment)
{
    return wordFragment.TextQuality() >= goodWordThreshold && wordFragment.PunctuationQuality() <= goodWordThreshold;
}

bool IsGoodLineFragment(const CLineFragment& lineFragment)
{
    const auto& words = lineFragment.WordFragments();
    // A line with no words or with several passes without a look at their quality.
    return words.Size() != 1 || words[0] == nullptr || IsGoodWordFragment(*words[0]);
}

bool IsGoodLineFragment(const CLineFragment& lineFragment, int lineHeight)
{
    // -1 stands for no kernel. With a line height of 30, a kernel may be 10 to 300 high, and a
    // full height 15 to 480, ends included.
    const int kernelHeight = lineFragment.GetKernelHeight();
    const bool hasKernel = kernelHeight != -1;
    const int height = hasKernel ? kernelHeight : lineFragment.Height();
    const CHeightRange& range = hasKernel ? kernelHeightRange : fullHeightRange;
    return height >= range.Min * lineHeight && height <= range.Max * lineHeight && IsGoodLineFragment(lineFragment);
}

} // namespace Paginax::TableTools
