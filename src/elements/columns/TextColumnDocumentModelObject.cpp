/*
 * Collects the objects of one column and derives its margins, centre, line height, spacing and
 * quality from them. Adding an object or an indented interval just stores it and clears isUpdated,
 * the flag that the getters of measured values assert. Update then runs prepare, which sorts,
 * takes the bounding rectangle and measures, and after it computes the alignment and finally the
 * quality, which reads both. RemoveGarbageParagraphs calls prepare too, but does not set the flag,
 * so Update has to follow it.
 */
#include "elements/columns/TextColumnDocumentModelObject.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/paragraphs/AlignmentCalculator.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {
namespace {

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

// Justified lines have their spaces stretched, so the true space is among the narrow ones.
constexpr rational spaceWidthQuantile{ 1, 4 };

// A linear scan, so it works whether or not prepare has merged the intervals yet. One shared
// stretch of rows is enough, however short.
bool meetsAny(const CArray<CSInterval>& intervals, const CRectangularArea& area)
{
    return std::ranges::any_of(
        intervals, [&](CSInterval rows) { return rows.Overlap(area.Rect().VertInterval()) > 0; });
}

int meanOr(const CMean& mean, int fallback)
{
    return mean.IsEmpty() ? fallback : mean.RoundHalfAway();
}

void addLines(
    const CArray<CPtr<const CParagraphDocumentModelObject>>& paragraphs, CArray<const CLineDocumentModelObject*>& lines)
{
    for (const auto& paragraph : paragraphs)
        lines.insert(lines.end(), paragraph->GetLines().begin(), paragraph->GetLines().end());
}

// Does nothing for an object of another type, so the caller can try the captioned types one after
// another.
template<class Captioned>
void addCaptionLines(const CDocumentModelObject* object, CArray<const CLineDocumentModelObject*>& lines)
{
    if (const auto* captioned = DynamicCast<Captioned>(object)) {
        for (const TSide side : { SD_Top, SD_Left, SD_Right, SD_Bottom })
            addLines(captioned->GetCaption(side), lines);
    }
}

} // namespace

CTextColumnDocumentModelObject::CTextColumnDocumentModelObject()
    : CDocumentModelObject(DMOT_TextColumn, uniqueIdGenerator.GetNextId())
{
}

CPtr<CTextColumnDocumentModelObject> CTextColumnDocumentModelObject::CreateObject()
{
    return MakeObject<CTextColumnDocumentModelObject>();
}

void CTextColumnDocumentModelObject::AddObject(const CDocumentModelObject* object)
{
    constexpr std::array allowedTypes{ DMOT_Paragraph, DMOT_Table, DMOT_TableOfContents, DMOT_Picture, DMOT_Chart };
    // calculateQuality weighs these same five kinds; an object of a further kind would have no
    // share in the quality.
    VEXO_ASSUME(object != nullptr && HasItem(allowedTypes, object->GetDocumentModelObjectType()));
    objects.emplace_back(object);
    isUpdated = false;
}

void CTextColumnDocumentModelObject::Update()
{
    // The order matters: prepare resets all properties, the alignment included, and
    // calculateQuality reads the alignment along with the margins.
    prepare();
    properties.Alignment = CAlignmentCalculator::CalculateAlignmentByMainParagraphs(objects);
    quality = calculateQuality();
    isUpdated = true;
}

void CTextColumnDocumentModelObject::SetExtractionRegion(const Image::IRegion* region)
{
    // Null is refused, so a null region can only mean that none was set. Nothing measured depends
    // on the region, hence isUpdated stays as it is.
    VEXO_ASSUME(region != nullptr);
    extractionRegion = region;
}

// Needs no updated column, as the lines are sorted here. The entries follow the order of the
// objects, which is from top to bottom only once prepare has run.
void CTextColumnDocumentModelObject::AddLinesFromObjects(
    CArray<const CLineDocumentModelObject*>& lines, CArray<CTableOfContentsDocumentModelObjectLine>& entries) const
{
    for (const CDocumentModelObject* object : objects) {
        if (const auto* paragraph = DynamicCast<CParagraph>(object)) {
            addLines({ paragraph }, lines);
        } else if (const auto* contents = DynamicCast<CTableOfContentsDocumentModelObject>(object)) {
            addLines(contents->GetHeader(), lines);
            addLines(contents->GetFooter(), lines);
            entries.insert(entries.end(), contents->GetStructure().Lines.begin(), contents->GetStructure().Lines.end());
        } else {
            addCaptionLines<CTableDocumentModelObject>(object, lines);
            addCaptionLines<CPictureDocumentModelObject>(object, lines);
            addCaptionLines<CChartDocumentModelObject>(object, lines);
        }
    }
    SortBy(lines, &CLineDocumentModelObject::GetBaseLine);
}

const CArray<CPtr<const CDocumentModelObject>>& CTextColumnDocumentModelObject::GetObjects() const
{
    VEXO_ASSUME(isUpdated);
    return objects;
}

CArray<const CParagraphDocumentModelObject*> CTextColumnDocumentModelObject::GetParagraphs() const
{
    VEXO_ASSUME(isUpdated);
    return paragraphs();
}

const CTextColumnDocumentModelObject::CProperties& CTextColumnDocumentModelObject::updated() const
{
    VEXO_ASSUME(isUpdated);
    return properties;
}

void CTextColumnDocumentModelObject::addIndentedInterval(CArray<CSInterval>& intervals, CSInterval rows)
{
    VEXO_ASSUME(!rows.IsEmpty());
    intervals.push_back(rows);
    isUpdated = false;
}

// Unlike GetParagraphs it does not assert isUpdated, because prepare and the garbage removal call
// it while the flag may be false. The pointers are borrowed from objects.
CArray<const CParagraphDocumentModelObject*> CTextColumnDocumentModelObject::paragraphs() const
{
    CArray<const CParagraph*> result;
    for (const CDocumentModelObject* object : objects) {
        if (object->GetDocumentModelObjectType() == DMOT_Paragraph)
            result.push_back(CheckCast<CParagraph>(object));
    }
    return result;
}

bool CTextColumnDocumentModelObject::isLeftTrusted(const CParagraph& paragraph) const
{
    return !meetsAny(leftIndentedIntervals, paragraph);
}

bool CTextColumnDocumentModelObject::isRightTrusted(const CParagraph& paragraph) const
{
    return !meetsAny(rightIndentedIntervals, paragraph);
}

void CTextColumnDocumentModelObject::prepare()
{
    SortByTop(objects);
    IntervalTools::MergeAndSortIntervals(leftIndentedIntervals, 0);
    IntervalTools::MergeAndSortIntervals(rightIndentedIntervals, 0);
    // Must come before calculatePositions, which falls back on this rectangle. An empty column
    // keeps the defaults set next, -1 for its positions and measures.
    SetRect(GetBoundingRect(objects));
    properties = {};
    if (!objects.empty()) {
        calculatePositions();
        calculateTextMeasures();
    }
}

// Means are weighted by lines, so long paragraphs outweigh short ones: nine lines starting at 100
// and one at 120 give a left margin of 102. Paragraphs beside an incut are left out for the edge
// it moves.
void CTextColumnDocumentModelObject::calculatePositions()
{
    CMean left;
    CMean right;
    CMean center;
    for (const CParagraph* paragraph : paragraphs()) {
        const int linesCount = SizeOf(paragraph->GetLines());
        const TAlignment alignment = paragraph->GetAlignment();
        const bool isMainText = paragraph->GetParagraphType() == PT_MainText;
        if (isMainText && IsFlushLeft(alignment) && isLeftTrusted(*paragraph))
            left.Add(paragraph->GetLeftPosition(), linesCount);
        // A single line may end anywhere.
        if (isMainText && linesCount > 1 && IsFlushRight(alignment) && isRightTrusted(*paragraph))
            right.Add(paragraph->GetRightPosition(), linesCount);
        // Centred paragraphs of any type count here, single lines too, but both edges must be free
        // of incuts, since moving either one shifts the centre.
        if (alignment == A_Center && isCenterTrusted(*paragraph))
            center.Add(paragraph->GetCenterPosition(), linesCount);
    }

    // The two edges may come from different paragraphs, or one from the bounding rectangle, so
    // they can cross: a left mean of 500 with a right mean of 300 leaves no interval, and the
    // bounding rectangle replaces both.
    CInterval margins(meanOr(left, Left()), meanOr(right, Right()));
    if (margins.IsEmpty())
        margins = Rect().HorzInterval();
    VEXO_ASSUME(!margins.IsEmpty());
    properties.Left = margins.start;
    properties.Right = margins.end;
    properties.Center = meanOr(center, Rect().CenterX());
    // The rectangle also covers objects that stick out of the margins, so its centre may lie
    // outside them. With margins 100 to 300 and a centre of 320, the result is 200.
    if (properties.Center < margins.start || properties.Center > margins.end)
        properties.Center = margins.Center();
}

void CTextColumnDocumentModelObject::calculateTextMeasures()
{
    CMean lineHeight;
    CMean interlineDistance;
    const auto addText = [&](const auto& text, int linesCount) {
        lineHeight.Add(text.GetLineHeight(), linesCount);
        // Weighted by the gaps between lines: five lines count five times for the height but four
        // times for the distance, and a single line adds nothing.
        interlineDistance.Add(text.GetInterlineDistance(), linesCount - 1);
    };
    for (const CDocumentModelObject* object : objects) {
        if (const auto* contents = DynamicCast<CTableOfContentsDocumentModelObject>(object))
            addText(*contents, SizeOf(contents->GetStructure().Lines) + SizeOf(contents->GetStructure().FreeLines));
    }

    CArray<int> spaceWidths;
    for (const CParagraph* paragraph : paragraphs()) {
        addText(*paragraph, SizeOf(paragraph->GetLines()));
        if (paragraph->GetParagraphType() == PT_MainText) {
            // Counts up from the zero that prepare restored; without that reset a second Update
            // would add to the old count.
            ++properties.MainTextParagraphsCount;
            std::ranges::transform(
                paragraph->GetLines(), std::back_inserter(spaceWidths), &CLineDocumentModelObject::GetSpaceWidth);
        }
    }
    // One width was gathered for each main text line, so the array's size is also their number.
    properties.MainTextLinesCount = SizeOf(spaceWidths);
    // The garbage tests compare with -1 before they rely on the line height, so an unmeasured
    // value must stay distinct from a real one.
    properties.LineHeight = meanOr(lineHeight, -1);
    properties.InterlineDistance = meanOr(interlineDistance, -1);
    properties.SpaceWidth = QuantileOf(spaceWidths, spaceWidthQuantile).value_or(-1);
}

} // namespace Paginax
