/*
 * Gathers the words of a text line and derives its rectangle, spaces and quality from them. Words
 * and a kernel come first, from a fragment or through the setters; Update then sorts the words,
 * unites their rectangles, clamps the kernel to the result and measures the gaps. The quality
 * comes last, because it reads what these steps leave. Adding a word clears isUpdated, which the
 * getters for words and spaces insist on.
 */
#include "elements/basic/LineDocumentModelObject.h"

#include "toolset/profiles/IntervalTools.h"
#include "toolset/runtime/UniqueIdGenerator.h"

#include <paginax/platform/objects/LineFragment.h>

#include <numeric>

namespace Paginax {
namespace {

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

// Words that only touch stay apart, with a space of 0 between them.
constexpr int maxMergedGap = -1;
// Spaces belong to one cluster while each is at most this many times the one before.
constexpr int maxSpaceStep = 2;

// The mean of the cluster around the median. The gaps are sorted.
int typicalGap(const CArray<int>& gaps)
{
    // Starts at the lower median, so there must be at least one gap, and grows both ways while
    // neighbours stay within a factor of two. For 2, 5, 6, 8, 30 it starts at 6, takes in 5 and 8,
    // stops before 2 (2 * 2 < 5) and before 30 (30 > 2 * 8), and returns 19 / 3 = 6.
    auto first = gaps.begin() + (SizeOf(gaps) - 1) / 2;
    auto end = first + 1;
    while (first != gaps.begin() && maxSpaceStep * first[-1] >= *first)
        --first;
    while (end != gaps.end() && *end <= maxSpaceStep * end[-1])
        ++end;
    return std::accumulate(first, end, 0) / static_cast<int>(end - first);
}

} // namespace

CLineDocumentModelObject::CLineDocumentModelObject()
    : CDocumentModelObject(DMOT_Line, uniqueIdGenerator.GetNextId())
{
}

CPtr<CLineDocumentModelObject> CLineDocumentModelObject::CreateObject()
{
    return MakeObject<CLineDocumentModelObject>();
}

CPtr<CLineDocumentModelObject> CLineDocumentModelObject::CreateObject(const CLineFragment& lineFragment)
{
    const auto line = CreateObject();
    line->CopyFlagsOf(lineFragment);
    const CSInterval across = lineFragment.Rect().Interval(CrossAxis(line->Axis()));
    // A bound of -1 counts as missing, and each is replaced on its own by the edge of the
    // fragment.
    line->SetKernel(lineFragment.UpperLine() != -1 ? lineFragment.UpperLine() : across.Start(),
        lineFragment.BaseLine() != -1 ? lineFragment.BaseLine() : across.End());
    line->wordFragments.assign(lineFragment.WordFragments().begin(), lineFragment.WordFragments().end());
    line->SetRect(UnionOfRects(line->wordFragments, &CWordFragment::Rect));
    return line;
}

void CLineDocumentModelObject::AddWordFragment(const CWordFragment* wordFragment)
{
    VEXO_ASSUME(wordFragment != nullptr && HasFlagsOf(*wordFragment));
    wordFragments.emplace_back(wordFragment);
    isUpdated = false;
}

void CLineDocumentModelObject::SetKernel(int upper, int base)
{
    VEXO_ASSUME(upper < base);
    upperLine = upper;
    baseLine = base;
}

void CLineDocumentModelObject::Update(const IObjectsExtractionParams* params, bool widePositions)
{
    orderWordFragments();
    SetRect(UnionOfRects(wordFragments, &CWordFragment::Rect));

    // A rectangle that spans 100 to 140 across the line cuts a kernel of 90 to 130 down to 100 to
    // 130.
    const CSInterval kernel = Rect().Interval(CrossAxis(Axis())) & CSInterval(upperLine, baseLine);
    if (kernel.IsEmpty()) {
        quality = WorstQuality;
        // Assigned directly, since SetKernel demands that upper be less than base.
        upperLine = baseLine = spaceWidth = maxSpaceWidth = -1;
    } else {
        SetKernel(kernel.start, kernel.end);
        calculateSpaceWidths();
        quality = calculateQuality(params, widePositions);
    }
    isUpdated = true;
}

CSRect CLineDocumentModelObject::GetKernelRect() const
{
    return Rect().WithInterval(CrossAxis(Axis()), { upperLine, baseLine });
}

const CArray<CPtr<const CWordFragment>>& CLineDocumentModelObject::GetWordFragments() const
{
    VEXO_ASSUME(isUpdated);
    return wordFragments;
}

int CLineDocumentModelObject::GetSpaceWidth() const
{
    VEXO_ASSUME(isUpdated);
    return spaceWidth;
}

int CLineDocumentModelObject::GetMaxSpaceWidth() const
{
    VEXO_ASSUME(isUpdated);
    return maxSpaceWidth;
}

int CLineDocumentModelObject::GetInterlineDistance(
    const CLineDocumentModelObject& upper, const CLineDocumentModelObject& lower)
{
    VEXO_ASSUME(upper.baseLine <= lower.baseLine);
    return std::max(lower.upperLine - upper.baseLine, 1);
}

void CLineDocumentModelObject::orderWordFragments()
{
    // CreateObject copies a fragment's words without the check in AddWordFragment, so the flags
    // are tested here too.
    for (const auto& word : wordFragments)
        VEXO_ASSUME(HasFlagsOf(*word));
    const auto start = [axis = Axis()](const auto& word) { return word->Rect().Start(axis); };
    if (!std::ranges::is_sorted(wordFragments, {}, start))
        std::ranges::stable_sort(wordFragments, {}, start);
}

void CLineDocumentModelObject::calculateSpaceWidths()
{
    CArray<CSInterval> inked;
    inked.reserve(wordFragments.size());
    for (const auto& word : wordFragments)
        inked.push_back(word->Rect().Interval(Axis()));
    // Order by start says nothing about ends, so overlaps must go before gaps are taken: 0-40,
    // 38-60 and 70-90 become 0-60 and 70-90, with one gap of 10.
    IntervalTools::MergeAndSortIntervals(inked, maxMergedGap);

    CArray<int> gaps;
    for (int i = 1; i < SizeOf(inked); ++i)
        gaps.push_back(inked[i].start - inked[i - 1].end);
    std::ranges::sort(gaps);
    spaceWidth = gaps.empty() ? -1 : typicalGap(gaps);
    maxSpaceWidth = gaps.empty() ? -1 : gaps.back();
}

} // namespace Paginax
