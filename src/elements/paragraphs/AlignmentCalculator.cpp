#include "elements/paragraphs/AlignmentCalculator.h"

#include "elements/basic/LineDocumentModelObject.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// In line heights: a deviation that costs nothing, and those at which a line is fully wrong, inward and outward.
constexpr rational minPenaltyDistanceRatio{ 1, 2 };
constexpr rational maxIndentDistanceRatio{ 8 };
constexpr rational maxExdentDistanceRatio{ 4 };
// No line costs more than this.
constexpr CQuality maxLinePenalty{ 512 };
// One line in so many may stick out without moving the common edge.
constexpr int linesPerOutlier = 8;
// The edge of a skewed text drifts, so the tolerances grow by a pixel for so many half pixels from its middle line.
constexpr int innerDriftStep = 512;
constexpr int outerDriftStep = 256;

bool hasVote(const CDocumentModelObject& object)
{
    const TDocumentModelObjectType type = object.GetDocumentModelObjectType();
    return type == DMOT_Paragraph || type == DMOT_Table || type == DMOT_TableOfContents;
}

} // namespace

CAlignmentCalculator::CAlignmentCalculator(bool isVertical)
    : axis(isVertical ? AX_Vertical : AX_Horizontal)
{
}

void CAlignmentCalculator::AddLine(const CLineDocumentModelObject* line)
{
    VEXO_ASSUME(line != nullptr);
    lines.push_back({ line->Rect().Start(axis), line->Rect().End(axis), line->GetKernelHeight(),
        line->GetUpperLine() + line->GetBaseLine() });
    isUpdated = false;
}

void CAlignmentCalculator::Update()
{
    if (!lines.empty()) {
        lineHeight = MeanOf(lines, &CLine::KernelHeight).RoundHalfAway();
        leftPoint = calculateLeftPoint();
        rightPoint = calculateRightPoint();
        center2Point = calculateCenter2Point();
    }
    isUpdated = true;
}

int CAlignmentCalculator::GetLeftPoint() const
{
    VEXO_ASSUME(isUpdated);
    return leftPoint;
}

int CAlignmentCalculator::GetRightPoint() const
{
    VEXO_ASSUME(isUpdated);
    return rightPoint;
}

int CAlignmentCalculator::GetCenterPoint() const
{
    VEXO_ASSUME(isUpdated);
    return center2Point / 2;
}

CQuality CAlignmentCalculator::CalculateAlignmentQuality(TAlignment alignment) const
{
    VEXO_ASSUME(isUpdated && A_Undefined < alignment && alignment < A_Count);
    if (lines.empty())
        return UndefinedQuality;
    switch (alignment) {
    case A_Left:
        return calculateLeftAlignmentQuality(1, SizeOf(lines));
    case A_Right:
        return calculateRightAlignmentQuality(0, SizeOf(lines));
    case A_LeftAndRight:
        return calculateLeftRightAlignmentQuality();
    default:
        return calculateCenterAlignmentQuality(0, SizeOf(lines));
    }
}

CQuality CAlignmentCalculator::CalculateFirstLineIndentQuality(int) const
{
    VEXO_ASSUME(isUpdated);
    return UndefinedQuality;
}

TAlignment CAlignmentCalculator::CalculateAlignmentByMainParagraphs(
    const CArray<CPtr<const CDocumentModelObject>>& objects)
{
    std::array<int, A_Count> linesCounts{};
    for (const CDocumentModelObject* object : objects) {
        if (hasVote(*object)) {
            const CAlignmentVote vote = CheckCast<IAlignmentVoter>(object)->GetAlignmentVote();
            At(linesCounts, vote.Alignment) += vote.LinesCount;
        }
    }
    return static_cast<TAlignment>(IndexOfBest(linesCounts));
}

// The first line may be indented, so it has no say unless it is alone.
int CAlignmentCalculator::calculateLeftPoint() const
{
    const int count = SizeOf(lines);
    CArray<int> starts = Mapped(range(count > 1 ? 1 : 0, count), &CLine::Start);
    std::ranges::sort(starts);
    return starts[count / linesPerOutlier];
}

// The last line may be short.
int CAlignmentCalculator::calculateRightPoint() const
{
    const int count = SizeOf(lines);
    CArray<int> ends = Mapped(range(0, std::max(count - 1, 1)), &CLine::End);
    std::ranges::sort(ends, std::greater());
    return ends[count / linesPerOutlier];
}

int CAlignmentCalculator::calculateCenter2Point() const
{
    return *MedianOf(lines, &CLine::LineCenter2);
}

CQuality CAlignmentCalculator::calculateLeftAlignmentQuality(int first, int last) const
{
    return calculateEdgeQuality(first, last, SD_Left);
}

CQuality CAlignmentCalculator::calculateRightAlignmentQuality(int first, int last) const
{
    return calculateEdgeQuality(first, last, SD_Right);
}

CQuality CAlignmentCalculator::calculateLeftRightAlignmentQuality() const
{
    return calculateLeftAlignmentQuality(1, SizeOf(lines)) * calculateRightAlignmentQuality(0, SizeOf(lines) - 1);
}

// The deviation is doubled and the distances are not: a centre tolerates half of what an edge does.
CQuality CAlignmentCalculator::calculateCenterAlignmentQuality(int first, int last) const
{
    const int free = minPenaltyDistanceRatio.RoundedOf(lineHeight);
    const int wrong = maxExdentDistanceRatio.RoundedOf(lineHeight);
    const CFuzzyInterval<int> centered(-wrong, -free, free, wrong);
    return QualityOfAll(range(first, last), [&](const CLine& line) {
        return std::max(centered.Contains(line.LineCenter2() - center2Point), maxLinePenalty);
    });
}

CQuality CAlignmentCalculator::calculateEdgeQuality(int first, int last, TSide side) const
{
    const int free = minPenaltyDistanceRatio.RoundedOf(lineHeight);
    const int maxIndent = maxIndentDistanceRatio.RoundedOf(lineHeight);
    const int maxExdent = maxExdentDistanceRatio.RoundedOf(lineHeight);
    return QualityOfAll(range(first, last), [&](const CLine& line) {
        const int distance = std::abs(lines[(first + last) / 2].KernelMiddle2 - line.KernelMiddle2);
        const int inner = free + distance / innerDriftStep;
        const int drift = distance / outerDriftStep;
        const CFuzzyInterval<int> aligned(-maxExdent - drift, -inner, inner, maxIndent + drift);
        const int indent = side == SD_Left ? line.Start - leftPoint : rightPoint - line.End;
        return std::max(aligned.Contains(indent), maxLinePenalty);
    });
}

std::span<const CAlignmentCalculator::CLine> CAlignmentCalculator::range(int first, int last) const
{
    VEXO_ASSUME(0 <= first && first <= last && last <= SizeOf(lines));
    return std::span(lines).subspan(first, last - first);
}

} // namespace Paginax
