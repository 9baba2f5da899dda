// Whether a margin holds a text column of its own.
#include "models/margin_text/MarginTextDocumentModelGenerator.h"
#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "models/single_column/ColumnAnalysis.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CLines = CArray<const CLineDocumentModelObject*>;

// Checked three times on the way to a column: for the line penalty alone, then with the column's
// own quality, then with the column penalty too.
constexpr CQuality MinMarginTextColumnQuality{ 768 };
// Lines further from the gap are not compared across it.
constexpr int maxDistanceInInches = 2;

// The part of the margin's lines, by area, that the column's text must cover.
constexpr rational minCoveredShare{ 1, 2 };
constexpr rational sureCoveredShare{ 3, 4 };

// In kernel heights.
constexpr CFuzzyThreshold maxSpaceWidth{ 2, 3 };
constexpr CQuality MaxLineSpacePenalty{ 960 };

// A column without any long line is rather one of bullets or numbers. Width over height.
constexpr CFuzzyThreshold longestLineElongation{ rational(2), rational(3) };
constexpr CQuality MaxLinesElongationPenalty{ 819 };

// The paragraphs and the captions of the pictures. None when the column holds what a margin does not.
CArray<CSRect> findTextRects(const CTextColumnDocumentModelObject& column)
{
    CArray<CSRect> rects;
    for (const auto& object : column.GetObjects()) {
        const TDocumentModelObjectType type = object->GetDocumentModelObjectType();
        // Returning an empty list also drops the rectangles gathered so far, so no line counts as
        // covered and the text penalty falls to its lowest.
        if (type == DMOT_Table || type == DMOT_TableOfContents || type == DMOT_Chart)
            return {};
        if (type == DMOT_Picture) {
            // Only the captions count: margin lines lying within the picture itself stay
            // uncovered.
            for (const TSide side : AllSides)
                AppendArray(RectsOf(CheckCast<CPictureDocumentModelObject>(*object).GetCaption(side)), rects);
        } else {
            VEXO_ASSUME(type == DMOT_Paragraph);
            rects.push_back(object->Rect());
        }
    }
    return rects;
}

// Compares areas, so a long line lost from the column costs more than a short one. Lines that are
// not inside the margin's region are left out of both sums.
CQuality calculateColumnTextPenalty(
    const Image::IRegion* marginRegion, const CLineFragments& lines, const CTextColumnDocumentModelObject& column)
{
    const CArray<CSRect> textRects = findTextRects(column);
    std::int64_t area = 0;
    std::int64_t coveredArea = 0;
    for (const CLineFragment* line : lines.GetRectObjects(marginRegion->Rect())) {
        if (IsObjectInsideRegion(line->Rect(), marginRegion)) {
            area += line->Area();
            coveredArea += TotalAreaInside(textRects, line->Rect());
        }
    }
    // For lines with a total area of 8000, covering 4000 or less gives the lowest quality and 6000
    // or more the best.
    return RisingRamp(coveredArea, minCoveredShare.TruncOf(area), sureCoveredShare.TruncOf(area));
}

CQuality calculateLineSpacePenalty(const CLineDocumentModelObject* line)
{
    // A width of -1 means that the line has no known space to judge, which is not held against it.
    if (line->GetMaxSpaceWidth() == -1)
        return BestQuality;
    // With a kernel height of 20 the limits are 40 and 60: a widest space of 40 costs nothing, one
    // of 60 the full penalty.
    return maxSpaceWidth.Times(line->GetKernelHeight()).Below(line->GetMaxSpaceWidth()).Softened(MaxLineSpacePenalty);
}

rational calculateMaxElongationOfLines(const CLines& lines)
{
    const auto elongationOf = [](const auto* line) { return rational(line->Width(), line->Height()); };
    return MaxOf(lines, elongationOf, rational(0));
}

CQuality calculateLinesElongationPenalty(const CLines& lines)
{
    return longestLineElongation.Above(calculateMaxElongationOfLines(lines)).Softened(MaxLinesElongationPenalty);
}

} // namespace

// Gives a margin whose borders are known its column and its quality.
void CMarginTextDocumentModelGenerator::extractAndPenalizeMarginTextColumn(
    const CLineFragments& lines, TSide side, CMargin& margin) const
{
    // Both borders start from -1 and must be set by the caller before the margin is cut out.
    VEXO_ASSUME(margin.marginSideBorder != -1 && margin.mainTextSideBorder != -1);
    // For a left margin the inward side is the right one. On a page from 0 to 2000 with a gap of
    // 300-340, the margin's lines are sought in 0-300 and the main text's in 340-2000, so the gap
    // belongs to neither.
    const TSide inward = OppositeSide(side);
    const CSRect& page = Context().GetRect();
    const CSRect marginRect = page.WithSide(inward, margin.marginSideBorder);
    const CSRect mainRect = page.WithSide(side, margin.mainTextSideBorder);
    const int maxDistance = maxDistanceInInches * Context().Resolution();

    // Both sets of lines are sought from the gap outwards: the margin's by its inward side, the
    // main text's by the side that faces the margin.
    const CQuality linePenalty =
        calculateLineFragmentsPenalty(lines, findLinesNearBorder(lines, marginRect, maxDistance, inward),
            findLinesNearBorder(lines, mainRect, maxDistance, side), calculateMeanLineHeight(lines, marginRect),
            calculateMeanLineHeight(lines, mainRect), side);
    // The column is extracted up to the middle of the gap, where generatePage() starts the main
    // text, so the two regions meet without sharing anything.
    extractAndPenalizeMarginTextColumn(
        Context().GetRegion()->Intersected(page.WithSide(inward, margin.Middle())), lines, linePenalty, margin);
}

// On each early return margin.column stays null, and createHypotheses() takes that to mean there
// is no margin on this side.
void CMarginTextDocumentModelGenerator::extractAndPenalizeMarginTextColumn(
    const Image::IRegion* marginRegion, const CLineFragments& lines, CQuality linePenalty, CMargin& margin) const
{
    // The line penalty is already known, so a hopeless margin is dropped before the column is
    // extracted.
    if (linePenalty < MinMarginTextColumnQuality)
        return;
    const auto column = extractColumn(marginRegion);
    if (column == nullptr)
        return;
    const CQuality quality = column->GetQuality() * linePenalty;
    if (quality < MinMarginTextColumnQuality)
        return;

    // This is stored even if the next test fails, so the quality of a margin means something only
    // when its column is set.
    margin.quality = calculateColumnPenalty(marginRegion, lines, *column);
    if (quality * margin.quality >= MinMarginTextColumnQuality) {
        // The line penalty is already part of the tested product, so it joins the margin's quality
        // only now, lest it count twice. The column's own quality stays out, as the hypothesis
        // receives the column beside this value.
        margin.quality *= linePenalty;
        margin.column = column;
    }
}

// Of paragraphs and pictures only; may be null.
CPtr<const CTextColumnDocumentModelObject> CMarginTextDocumentModelGenerator::extractColumn(
    const Image::IRegion* marginRegion) const
{
    const CDocumentModelContext& task = Context();
    CTextColumnExtractor extractor(marginRegion, task.GetPageObjects(), task.GetRecognizedObjects(),
        task.GetTableAnalysisParams(), task.Has(DMCA_CjkText), task.Has(DMCA_RtlText));
    extractor.SetExtractPictures(!task.Has(DMCA_DontExtractPictures));
    extractor.ProhibitHeaderParagraphsDetection(true);
    // The extractor needs somewhere to put these; they are not used afterwards.
    CTextColumnExtractor::CIncuts incuts;
    return extractor.Extract(*task.GetRxycPage(), {}, {}, incuts);
}

CQuality CMarginTextDocumentModelGenerator::calculateColumnPenalty(
    const Image::IRegion* marginRegion, const CLineFragments& lines, const CColumn& column) const
{
    const CLines columnLines = LinesOfColumn(column);
    const CTextColumnQualityCalculator calculator(Context().GetPageObjects(), Context().Has(DMCA_CjkText));
    // The factors are passed as functions, not values, so the product decides when each is worked
    // out. They ask in turn whether the column covers the margin's lines, whether text is lost
    // outside it, whether its spaces are too wide, and whether it has any long line.
    return LazyProductOf([&] { return calculateColumnTextPenalty(marginRegion, lines, column); },
        [&] {
            return calculator.CalculateLostTextQuality(
                marginRegion, calculator.CalculateBasicRegion(columnLines, { &column }), column.GetLineHeight());
        },
        [&] { return QualityOfAll(columnLines, calculateLineSpacePenalty); },
        [&] { return calculateLinesElongationPenalty(columnLines); });
}

} // namespace Paginax
