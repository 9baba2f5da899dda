#include "elements/paragraphs/ParagraphDocumentModelObject.h"

#include "elements/paragraphs/AlignmentCalculator.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/UniqueIdGenerator.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// The least that each partial quality leaves of the whole. A header has to be more even than body text.
constexpr CQuality linesFloor{ 341 };
constexpr CQuality lineHeightsFloor{ 682 };
constexpr CQuality headerLineHeightsFloor{ 512 };
constexpr CQuality interlineDistancesFloor{ 512 };
constexpr CQuality alignmentFloor{ 682 };
// By how much consecutive lines may miss each other, all told. In line heights.
constexpr CFuzzyThreshold linesOffset{ 1, 16 };

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

CQuality softenedIfDefined(CQuality quality, CQuality floor)
{
    return quality.DefinedOr(BestQuality).Softened(floor);
}

} // namespace

CArray<int> InterlineDistancesOf(std::span<const CPtr<const CLineDocumentModelObject>> lines)
{
    CArray<int> distances;
    for (int i = 1; i < SizeOf(lines); ++i)
        distances.push_back(CLineDocumentModelObject::GetInterlineDistance(*lines[i - 1], *lines[i]));
    return distances;
}

CParagraphDocumentModelObject::CParagraphDocumentModelObject()
    : CDocumentModelObject(DMOT_Paragraph, uniqueIdGenerator.GetNextId())
{
}

CPtr<CParagraphDocumentModelObject> CParagraphDocumentModelObject::CreateObject()
{
    return MakeObject<CParagraphDocumentModelObject>();
}

void CParagraphDocumentModelObject::AddLine(const CLineDocumentModelObject* line)
{
    VEXO_ASSUME(line != nullptr && HasFlagsOf(*line));
    lines.emplace_back(line);
    isUpdated = false;
}

void CParagraphDocumentModelObject::InsertDropCap(const CDropCapDocumentModelObject* newDropCap)
{
    dropCap = newDropCap;
    isUpdated = false;
}

void CParagraphDocumentModelObject::Update()
{
    VEXO_ASSUME(std::ranges::all_of(lines, [&](const auto& line) { return HasFlagsOf(*line); }));
    SortBy(lines, &CLineDocumentModelObject::GetBaseLine);
    SetRect(GetBoundingRect(lines) | (dropCap != nullptr ? dropCap->Rect() : CSRect()));
    lineHeight = MedianOf(lines, &CLineDocumentModelObject::GetKernelHeight).value_or(-1);
    interlineDistance = MedianOf(InterlineDistancesOf(lines)).value_or(-1);
    calculatePositions();
    quality = calculateQuality();
    isUpdated = true;
}

const CArray<CPtr<const CLineDocumentModelObject>>& CParagraphDocumentModelObject::GetLines() const
{
    VEXO_ASSUME(isUpdated);
    return lines;
}

int CParagraphDocumentModelObject::GetLineHeight() const
{
    VEXO_ASSUME(isUpdated);
    return lineHeight;
}

int CParagraphDocumentModelObject::GetInterlineDistance() const
{
    VEXO_ASSUME(isUpdated);
    return interlineDistance;
}

int CParagraphDocumentModelObject::GetSpaceWidth() const
{
    VEXO_ASSUME(isUpdated);
    return -1;
}

void CParagraphDocumentModelObject::SetPositions(int left, int right, int center)
{
    leftPosition = left;
    rightPosition = right;
    centerPosition = center;
    VEXO_ASSUME(0 <= left && left <= center && center <= right);
}

CAlignmentVote CParagraphDocumentModelObject::GetAlignmentVote() const
{
    return { alignment, IsBodyText() ? SizeOf(GetLines()) : 0 };
}

void CParagraphDocumentModelObject::calculatePositions()
{
    firstLineIndent = 0;
    leftPosition = rightPosition = centerPosition = -1;
    if (lines.empty())
        return;
    if (SizeOf(lines) == 1)
        return takePositionsFrom(lines.front()->Rect());

    // The first line may be indented and the last one short.
    leftPosition = *MedianOf(std::span(lines).subspan(1), SideKey(SD_Left));
    rightPosition = *MedianOf(std::span(lines).first(lines.size() - 1), SideKey(SD_Right));
    centerPosition = *MedianOf(lines, CenterKey(AX_Horizontal));
    if (centerPosition <= leftPosition || rightPosition <= centerPosition)
        return takePositionsFrom(Rect());

    const int indent = lines.front()->Left() - leftPosition;
    if (IsFlushLeft(alignment) && std::abs(indent) > lineHeight)
        firstLineIndent = indent;
}

void CParagraphDocumentModelObject::takePositionsFrom(const CSRect& rect)
{
    leftPosition = rect.left;
    rightPosition = rect.right;
    centerPosition = rect.CenterX();
}

CQuality CParagraphDocumentModelObject::calculateQuality() const
{
    const CQuality heightsFloor = paragraphType == PT_Header ? headerLineHeightsFloor : lineHeightsFloor;
    return softenedIfDefined(calculateLinesQuality(), linesFloor)
        * softenedIfDefined(calculateLineHeightsQuality(), heightsFloor)
        * softenedIfDefined(calculateInterlineDistancesQuality(), interlineDistancesFloor)
        * softenedIfDefined(calculateAlignmentQuality(), alignmentFloor);
}

CQuality CParagraphDocumentModelObject::calculateLinesQuality() const
{
    if (lines.empty())
        return UndefinedQuality;
    const auto lengthOf = LengthKey(Axis());
    CQuality result =
        CQuality::CombineQualities(QualityPiecesOf(lines, &CLineDocumentModelObject::GetQuality, lengthOf));
    if (alignment == A_Center) {
        // A very short line in the middle of centred text suggests that it is several paragraphs.
        const int width = Rect().Length(Axis());
        result *= RisingRamp(MinOf(std::span(lines).first(lines.size() - 1), lengthOf, width), -(width / 2), width / 3);
    }
    if (lineHeight != -1) {
        int offset = 0;
        for (int i = 1; i < SizeOf(lines); ++i)
            offset += Gap(lines[i - 1]->Rect(), lines[i]->Rect(), Axis());
        result *= linesOffset.Times(lineHeight).Below(offset);
    }
    return result;
}

CQuality CParagraphDocumentModelObject::calculateLineHeightsQuality() const
{
    if (lineHeight == -1)
        return UndefinedQuality;
    const CFuzzyInterval<int> usual(lineHeight / 2, 3 * lineHeight / 4, 5 * lineHeight / 4, 2 * lineHeight);
    return QualityOfAll(lines, [&](const auto& line) { return usual.Contains(line->GetKernelHeight()); });
}

CQuality CParagraphDocumentModelObject::calculateInterlineDistancesQuality() const
{
    if (interlineDistance == -1)
        return UndefinedQuality;
    const CFuzzyInterval<int> usual(0, 2 * interlineDistance / 3, 4 * interlineDistance / 3, 2 * interlineDistance);
    return QualityOfAll(InterlineDistancesOf(lines), [&](int distance) { return usual.Contains(distance); });
}

CQuality CParagraphDocumentModelObject::calculateAlignmentQuality() const
{
    if (SizeOf(lines) < 2 || alignment == A_Undefined)
        return UndefinedQuality;
    CAlignmentCalculator calculator(IsVertical());
    for (const CLineDocumentModelObject* line : lines)
        calculator.AddLine(line);
    calculator.Update();
    return calculator.CalculateAlignmentQuality(alignment);
}

} // namespace Paginax
