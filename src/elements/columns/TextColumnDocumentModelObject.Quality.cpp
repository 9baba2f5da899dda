// How much a column looks like one: its paragraphs on its margins and in step with each other, and its other objects
// good in themselves, each kind counting by the height it takes.
#include "elements/columns/TextColumnDocumentModelObject.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"

namespace Paginax {
namespace {

using CObjects = CArray<CPtr<const CDocumentModelObject>>;
using CParagraph = CParagraphDocumentModelObject;

// A heading with nothing under it more likely belongs to something else.
constexpr CQuality trailingHeaderPenalty{ 341 };
// The least that a misplaced paragraph, a badly spaced heading and a pair of unlike paragraphs keep.
constexpr CQuality misplacedParagraphFloor{ 128 };
constexpr CQuality maxPenaltyForBadTextHeaderCorrespondence{ 512 };
constexpr CQuality differentTypesFloor{ 768 };

// Where the edge of main text may lie, in line heights inward from the margin; and its centre, from the column's.
constexpr CFuzzyInterval mainTextInset{ -3, -2, 2, 16 };
constexpr CFuzzyInterval centerOffset{ -5, -2, 2, 5 };
// How far other paragraphs may stick out: surely half of the narrower of paragraph and column, at most three
// quarters of the wider.
constexpr rational sureProtrusion{ 1, 2 };
constexpr rational maxProtrusion{ 3, 4 };
// A single line may be a first, indented one: by a quarter of the column or so many line heights.
constexpr rational singleLineIndentShare{ 1, 4 };
constexpr int minSingleLineIndent = 4;

// The gap at a heading, in line heights of the lower paragraph: too small, and large enough; and in those of the
// taller: still good, and too large.
constexpr rational minGapUnderHeader{ 1, 2 };
constexpr rational minGapOverHeader{ 3, 4 };
constexpr rational goodHeaderGap{ 3, 2 };
constexpr CFuzzyThreshold wideHeaderGap{ 2, 5 };
// How far the edges of unlike paragraphs may differ at no cost, as a share of the column.
constexpr rational freeEdgeShiftShare{ 1, 4 };
// Those of like paragraphs: so many line heights at no cost, and at most a share of their width, within a limit.
constexpr int freeEdgeShift = 2;
constexpr rational maxEdgeShiftShare{ 1, 8 };
constexpr int maxEdgeShift = 8;

// Summed over the runs of neighbouring objects of the type.
int occupiedHeight(const CObjects& objects, TDocumentModelObjectType type)
{
    int height = 0;
    const CDocumentModelObject* previous = nullptr;
    for (const CDocumentModelObject* object : objects) {
        const bool isOfType = object->GetDocumentModelObjectType() == type;
        if (isOfType)
            height += object->Bottom() - (previous != nullptr ? previous->Bottom() : object->Top());
        previous = isOfType ? object : nullptr;
    }
    return height;
}

template<class Object>
CQualityPerPiece kindPiece(const CObjects& objects, TDocumentModelObjectType type)
{
    CArray<CQualityPerPiece> pieces;
    for (const CDocumentModelObject* object : objects) {
        if (object->GetDocumentModelObjectType() == type)
            pieces.emplace_back(CheckCast<Object>(object)->GetQuality(), object->Height());
    }
    return { pieces.empty() ? BestQuality : CQuality::CombineGeometricQualities(pieces),
        occupiedHeight(objects, type) };
}

CQuality protrusionQuality(int protrusion, int paragraphWidth, int columnWidth)
{
    const auto [narrower, wider] = std::minmax(paragraphWidth, columnWidth);
    return FallingRamp(protrusion, sureProtrusion.TruncOf(narrower), maxProtrusion.TruncOf(wider));
}

CQuality singleLineInsetQuality(int inset, int lineHeight, int columnWidth)
{
    const int indent = std::max(singleLineIndentShare.TruncOf(columnWidth), minSingleLineIndent * lineHeight);
    return CFuzzyInterval(-indent, -indent / 2, indent, 2 * indent).Contains(inset);
}

CQuality headerGapQuality(const CParagraph& upper, const CParagraph& lower, rational minGap)
{
    if (upper.GetLines().empty() || lower.GetLines().empty())
        return WorstQuality;
    const int gap = lower.GetLines().front()->GetUpperLine() - upper.GetLines().back()->GetBaseLine();
    const CQuality fit =
        RisingRamp(gap, minGap.TruncOf(lower.GetLineHeight()), goodHeaderGap.TruncOf(lower.GetLineHeight()))
        * wideHeaderGap.Times(std::max(upper.GetLineHeight(), lower.GetLineHeight())).Below(gap);
    return fit.Softened(maxPenaltyForBadTextHeaderCorrespondence);
}

CQuality calculateHeaderAndTextCorrespondenceQuality(const CParagraph& header, const CParagraph& text)
{
    return headerGapQuality(header, text, minGapUnderHeader);
}

CQuality calculateTextAndHeaderCorrespondenceQuality(const CParagraph& text, const CParagraph& header)
{
    return headerGapQuality(text, header, minGapOverHeader);
}

CQuality edgesQuality(
    const CParagraph& first, const CParagraph& second, const CFuzzyThreshold<int>& shift, bool byLeft, bool byRight)
{
    return (byLeft ? shift.Below(std::abs(first.GetLeftPosition() - second.GetLeftPosition())) : BestQuality)
        * (byRight ? shift.Below(std::abs(first.GetRightPosition() - second.GetRightPosition())) : BestQuality);
}

CQuality calculatedDifferentTypesCorrespondenceQuality(
    const CParagraph& upper, const CParagraph& lower, int columnWidth)
{
    const bool isUpperMain = upper.GetParagraphType() == PT_MainText;
    const CParagraph& main = isUpperMain ? upper : lower;
    const CParagraph& other = isUpperMain ? lower : upper;
    const TAlignment alignment = main.GetAlignment();
    if (main.GetParagraphType() != PT_MainText || !(IsFlushLeft(alignment) || IsFlushRight(alignment)))
        return differentTypesFloor;
    if (other.GetParagraphType() == PT_IndentedText)
        return BestQuality;
    const CFuzzyThreshold shift(freeEdgeShiftShare.TruncOf(columnWidth), columnWidth);
    return edgesQuality(main, other, shift, IsFlushLeft(alignment), IsFlushRight(alignment))
        .Softened(differentTypesFloor);
}

CQuality calculateEqualTypeCorrespondenceQuality(const CParagraph& upper, const CParagraph& lower)
{
    const auto [minHeight, maxHeight] = std::minmax({ upper.GetLineHeight(), lower.GetLineHeight() });
    const int widthShare = maxEdgeShiftShare.TruncOf(std::min(upper.Width(), lower.Width()));
    const int freeShift = freeEdgeShift * minHeight;
    const CFuzzyThreshold shift(freeShift, std::min(std::max(widthShare, freeShift), maxEdgeShift * maxHeight));

    const auto areBoth = [&](auto test) { return test(upper.GetAlignment()) && test(lower.GetAlignment()); };
    if (areBoth([](TAlignment alignment) { return alignment == A_Center; }))
        return shift.Below(std::abs(upper.GetCenterPosition() - lower.GetCenterPosition()));
    // A justified single line has no edges of its own.
    for (const CParagraph* paragraph : { &upper, &lower }) {
        if (paragraph->GetLines().size() == 1 && paragraph->GetAlignment() == A_LeftAndRight)
            return BestQuality;
    }
    return edgesQuality(upper, lower, shift, areBoth(IsFlushLeft), areBoth(IsFlushRight));
}

CQuality pairCorrespondenceQuality(const CParagraph& upper, const CParagraph& lower, int columnWidth)
{
    if (upper.GetParagraphType() == lower.GetParagraphType())
        return calculateEqualTypeCorrespondenceQuality(upper, lower);
    if (upper.GetParagraphType() == PT_Header)
        return calculateHeaderAndTextCorrespondenceQuality(upper, lower);
    if (lower.GetParagraphType() == PT_Header)
        return calculateTextAndHeaderCorrespondenceQuality(upper, lower);
    return calculatedDifferentTypesCorrespondenceQuality(upper, lower, columnWidth);
}

} // namespace

CQuality CTextColumnDocumentModelObject::calculateQuality() const
{
    if (objects.empty())
        return WorstQuality;
    return CQuality::CombineQualities(std::array{
        CQualityPerPiece(calculateParagraphsIndividualQuality() * calculateParagraphsCorrespondenceQuality(),
            occupiedHeight(objects, DMOT_Paragraph)),
        kindPiece<CTableOfContentsDocumentModelObject>(objects, DMOT_TableOfContents),
        kindPiece<CTableDocumentModelObject>(objects, DMOT_Table),
        kindPiece<CChartDocumentModelObject>(objects, DMOT_Chart),
        kindPiece<CPictureDocumentModelObject>(objects, DMOT_Picture),
    });
}

CQuality CTextColumnDocumentModelObject::calculateParagraphsIndividualQuality() const
{
    CArray<CQualityPerPiece> pieces;
    bool hasText = false;
    for (const CParagraph* paragraph : paragraphs()) {
        CQuality own = calculateParagraphPositionsQuality(*paragraph) * paragraph->GetQuality();
        if (paragraph->GetParagraphType() != PT_Header)
            hasText = true;
        else if (hasText && paragraph == objects.back())
            own *= trailingHeaderPenalty;
        pieces.emplace_back(own, paragraph->Height());
    }
    return pieces.empty() ? BestQuality : CQuality::CombineGeometricQualities(pieces);
}

CQuality CTextColumnDocumentModelObject::calculateParagraphPositionsQuality(const CParagraph& paragraph) const
{
    const int width = properties.Right - properties.Left;
    VEXO_ASSUME(width >= 0);
    const int lineHeight = paragraph.GetLineHeight();
    const bool isMainText = paragraph.GetParagraphType() == PT_MainText;
    const bool hasManyLines = paragraph.GetLines().size() > 1;

    CQuality result = BestQuality;
    if (IsFlushLeft(properties.Alignment) && isLeftTrusted(paragraph)) {
        const int inset = paragraph.GetLeftPosition() - properties.Left;
        if (!isMainText || !IsFlushLeft(paragraph.GetAlignment()))
            result *= protrusionQuality(properties.Left - paragraph.Left(), paragraph.Width(), width);
        else
            result *= hasManyLines ? mainTextInset.Times(lineHeight).Contains(inset)
                                   : singleLineInsetQuality(inset, lineHeight, width);
    }
    if (IsFlushRight(properties.Alignment) && isRightTrusted(paragraph)) {
        if (isMainText && hasManyLines && IsFlushRight(paragraph.GetAlignment()))
            result *= mainTextInset.Times(lineHeight).Contains(properties.Right - paragraph.GetRightPosition());
        else
            result *= protrusionQuality(paragraph.Right() - properties.Right, paragraph.Width(), width);
    }
    if (paragraph.GetAlignment() == A_Center && isCenterTrusted(paragraph) && properties.Alignment != A_Left
        && properties.Alignment != A_Right)
        result *= centerOffset.Times(lineHeight).Contains(paragraph.GetCenterPosition() - properties.Center);
    return result.Softened(misplacedParagraphFloor);
}

CQuality CTextColumnDocumentModelObject::calculateParagraphsCorrespondenceQuality() const
{
    CArray<CQualityPerPiece> pieces;
    for (int i = 1; i < SizeOf(objects); ++i) {
        const auto upper = DynamicCast<CParagraph>(objects[i - 1]);
        const auto lower = DynamicCast<CParagraph>(objects[i]);
        if (upper != nullptr && lower != nullptr && isCenterTrusted(*upper) && isCenterTrusted(*lower))
            pieces.emplace_back(pairCorrespondenceQuality(*upper, *lower, properties.Right - properties.Left),
                lower->Bottom() - upper->Top());
    }
    return pieces.empty() ? BestQuality : CQuality::CombineQualities(pieces);
}

} // namespace Paginax
