// Which of two conflicting objects stays, for all pairs but a table and a chart. The first rule that decides holds.
#include "elements/conflicts/DocumentObjectsConflictsResolver.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/conflicts/Dominance.h"
#include "elements/conflicts/TableInspector.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/pictures/PictureClassifier.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "toolset/imaging/ImageWrapper.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/imaging/RleImageOperations.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using namespace Conflicts;

// A table of contents has a column of titles and one of page numbers, and perhaps one of chapter numbers.
constexpr int plainContentsColumns = 2;
constexpr int maxContentsColumns = 3;
// A table that ends this far from a side of its column keeps away from it. In line heights.
constexpr int minSideMargin = 3;

// A picture that sticks out of a table by no more than this share of the table is part of it.
constexpr rational maxPictureOverhang{ 1, 32 };
// Multiplies the table's area in the test. Beside a table of 10,000 square pixels, a picture must
// cover more than 40,000.
constexpr int minApprovedPictureAreaRatio = 4;
// How exactly a fragment must match a picture to approve it: the smaller of the two.
constexpr rational approvalToleranceShare{ 1, 16 };
constexpr int approvalToleranceInPuncts = 4;

// The lines and letters of a chart make shorter runs.
constexpr rational minPossiblePicturesRleStrokeLengthInPuncts{ 8, 1 };

// Most of its lines have leaders.
bool hasDots(const CTableOfContentsDocumentModelObjectStructure& contents)
{
    return CountIf(contents.Lines, &CTableOfContentsDocumentModelObjectLine::HasLeader)
        > SizeOf(contents.FreeLines) / 2 + (SizeOf(contents.Lines) + 1) / 2;
}

// -1 for a blank image.
rational calculateAverageRleStokeLength(const Image::IImage& image)
{
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    int64_t totalLength = 0;
    int64_t count = 0;
    // Runs of all rows are pooled and weigh the same, so a row with many short strokes pulls the
    // mean down more than a row with one long stroke. Runs of 10, 20 and 60 give 30.
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (const Image::CRleStroke stroke : reader->Line(y)) {
            totalLength += stroke.Length();
            ++count;
        }
    }
    return count == 0 ? rational(-1) : rational(totalLength, count);
}

// The mean of the horizontal and the vertical runs.
rational calculateMeanRunLength(const Image::IImage& page, const CSRect& rect)
{
    const auto cut = ImageWrapper::CutImage(&page, ImageWrapper::CreateRegion(rect), Image::CColorValue::White());
    // Transposing turns columns into rows, so the same row scan measures the vertical runs. A
    // blank cut gives -1 twice and so -1 as the mean, below any length the caller asks for.
    return (calculateAverageRleStokeLength(*cut)
               + calculateAverageRleStokeLength(*ImageWrapper::TransposeRleImage(cut)))
        / 2;
}

} // namespace

// Area decides first, then leaders, then quality. With leaders and at most two columns the
// contents win whatever the qualities are; with leaders and more columns, the table needs a
// clearly superior quality.
bool CDocumentObjectsConflictsResolver::isTableBetterThanTOC(const CTable& tableObject, const CContents& contents) const
{
    const CTableInspector table(tableObject, lineHeight);
    const CSRect& contentsRect = contents.GetStructure().Rect;
    if (DominatesByArea(table.StructureRect(), contentsRect))
        return true;
    if (DominatesByArea(contentsRect, table.StructureRect()))
        return false;

    const int columnsCount = table.Structure().GetColumnsCount();
    const bool isDotted = hasDots(contents.GetStructure());
    if (isDotted && columnsCount <= plainContentsColumns)
        return false;
    if (IsSuperiorQuality(table.Quality(), contents.GetQuality()))
        return true;
    if (isDotted)
        return false;

    // In text column mode a table set in from a side of the column skips both tests below, and the
    // plain comparison decides. The region is read in that mode alone, because the first operand
    // cuts the condition short.
    if (!textColumnMode || !keepsAwayFromRegionSide(table.StructureRect())) {
        VEXO_ASSUME(recognizedObjects != nullptr);
        if (table.LooksLikeTableOfContents(*pageObjects, *recognizedObjects))
            return false;
        // The table has no superior quality here, yet with four columns or more it wins even when
        // slightly worse, unless the contents are clearly better.
        if (columnsCount > maxContentsColumns && !IsSuperiorQuality(contents.GetQuality(), table.Quality()))
            return true;
    }
    // A tie leaves the contents in place.
    return table.Quality() > contents.GetQuality();
}

bool CDocumentObjectsConflictsResolver::keepsAwayFromRegionSide(const CSRect& rect) const
{
    const CRect column = region->SurroundingRect();
    const int margin = minSideMargin * lineHeight;
    // One side is enough. In a column from 0 to 1000 with lines of 40, the table must start at 120
    // or later, or end at 880 or earlier. The quarter points take over in narrow columns: from 0
    // to 100 the bounds are 75 and 25, where the plain margin of 120 would lie outside the column.
    return rect.left >= std::min((column.left + 3 * column.right) / 4, column.left + margin)
        || rect.right <= std::max((3 * column.left + column.right) / 4, column.right - margin);
}

bool CDocumentObjectsConflictsResolver::isTableBetterThanPicture(
    const CTable& tableObject, const CPicture& picture) const
{
    const CTableInspector table(tableObject, lineHeight);
    const CSRect& pictureRect = picture.GetStructure().Rect;
    if (DominatesByArea(pictureRect, table.StructureRect()))
        return false;
    // The allowance follows each dimension separately: a table of 640 by 320 pixels may be
    // overhung by 20 pixels sideways and 10 up or down. Below 32 pixels it is zero.
    const CSRect reach = table.StructureRect().Inflated(
        maxPictureOverhang.TruncOf(tableObject.Width()), maxPictureOverhang.TruncOf(tableObject.Height()));
    if (reach.Contains(pictureRect))
        return true;

    // The search for a fragment comes last, so it runs just for pictures that are both clearly
    // better and large enough. It settles the matter before the classifier is asked.
    if (IsSuperiorQuality(picture.GetQuality(), table.Quality())
        && minApprovedPictureAreaRatio * tableObject.Area() < picture.Area() && hasApprovingObject(picture))
        return false;
    if (IsSuperiorQuality(picture.GetQuality() | getPictureQuality(picture.GetStructure().Region), table.Quality()))
        return false;

    // Black vertical rules count only for a table that is clearly larger than the picture. Black
    // horizontal rules, tested next, count at any size, and failing those a tie in quality goes to
    // the table.
    if (IsSuperiorArea(table.StructureRect().Area(), pictureRect.Area())
        && table.AreSplitsMostlyOf(AX_Vertical, SC_BlackSeparator))
        return true;
    return table.AreSplitsMostlyOf(AX_Horizontal, SC_BlackSeparator) || table.Quality() >= picture.GetQuality();
}

// The picture is one single fragment of the page.
bool CDocumentObjectsConflictsResolver::hasApprovingObject(const CPicture& picture) const
{
    const CSRect& rect = picture.Rect();
    // A fragment that matches the picture must cover its centre, so a tiny rectangle there finds
    // the candidates without listing everything the picture touches.
    const CSRect probe = CSRect(rect.CenterX(), rect.CenterY(), rect.CenterX(), rect.CenterY()).Inflated(1);
    // For a picture of 800 by 320 pixels at 300 dpi the share gives 20 and four points give about
    // 17, so the points decide. The comparison below is strict: with a smaller side under 16
    // pixels the tolerance is 0 and nothing matches.
    const int tolerance = std::min(
        approvalToleranceShare.TruncOf(rect.MinDimension()), FromPunctsToPixels(approvalToleranceInPuncts, resolution));
    const auto matchesPicture = [&](const CWordFragment* word) {
        return MaxOf(AllSides, [&](TSide side) { return std::abs(Inset(rect, side, word->Rect())); }) < tolerance;
    };
    return std::ranges::any_of(pageObjects->ExtractedObjects()->WordFragments().GetRectObjects(probe), matchesPicture);
}

CQuality CDocumentObjectsConflictsResolver::getPictureQuality(const Image::IRegion* pictureRegion) const
{
    // The caller still combines this value with the picture's own quality, so without gradient
    // images the classifier adds no evidence for the picture.
    if (!pageObjects->HasGradientImages())
        return WorstQuality;
    return CPictureClassifier(pageObjects, pageObjects->ExtractionParams()).EstimateQuality(pictureRegion, CLT_General);
}

bool CDocumentObjectsConflictsResolver::isTOCBetterThanPicture(const CContents& contents, const CPicture& picture)
{
    const CSRect& contentsRect = contents.GetStructure().Rect;
    const CSRect& pictureRect = picture.GetStructure().Rect;
    if (DominatesByArea(pictureRect, contentsRect))
        return false;
    // A picture inside the contents loses whatever its quality. Otherwise the contents must be
    // strictly better, and a tie keeps the picture.
    return contentsRect.Contains(pictureRect) || contents.GetQuality() > picture.GetQuality();
}

bool CDocumentObjectsConflictsResolver::isTOCBetterThanChart(const CContents& contents, const CChartObject& chart)
{
    const CSRect& contentsRect = contents.GetStructure().Rect;
    if (DominatesByArea(contentsRect, chart.Rect()))
        return true;
    if (DominatesByArea(chart.Rect(), contentsRect))
        return false;
    // A tie keeps the chart.
    return contents.GetQuality() > chart.GetQuality();
}

bool CDocumentObjectsConflictsResolver::isPictureBetterThanChart(
    const CPicture& picture, const CChartObject& chart) const
{
    const CSRect& pictureRect = picture.GetStructure().Rect;
    if (DominatesByArea(pictureRect, chart.Rect()))
        return true;
    // Equal quality does not rule the picture out; the length of the runs then decides.
    if (DominatesByArea(chart.Rect(), pictureRect) || picture.GetQuality() < chart.GetQuality())
        return false;

    // Only the shared area is measured. At 300 dpi eight points are about 33 pixels: mean runs of
    // 50 across and 20 down give 35 and keep the picture, while 20 and 12 give 16 and keep the
    // chart. A blank shared area gives -1, which also keeps the chart.
    const CSRect common = picture.Rect() & chart.Rect();
    return common.IsEmpty()
        || calculateMeanRunLength(pageObjects->ExtractedObjects()->PageImage(), common)
        >= FromPunctsToPixels(minPossiblePicturesRleStrokeLengthInPuncts, resolution);
}

} // namespace Paginax
