/*
 * Clears the root block of text, pictures and separators that look like scanning shadow or dirt
 * near the edges. Surely good content is found first, then the bounds that long shadows set around
 * it, then a rectangle of steady text and a typical paragraph width. The suspicion tests read
 * these last two measures, so the steps depend on their order. A suspicious object moves to the
 * page objects only if a second test confirms it: it lies mostly out of bounds, is an outline or
 * an upright bar, or belongs to a shadow zone. Separators out of reach of the steady text are
 * deleted.
 */
#include "models/pgx7/builders/FinalShadowCleaner.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/builders/ShadowPieces.h"
#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"
#include "models/pgx7/objects/Histogram.h"
#include "models/pgx7/objects/ImageSource.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

constexpr int marginTolerancePoints = 4;
// Text surely belongs to the page when it is wider than so many line heights, or taller than so many lines.
constexpr int minSureWidth = 15;
constexpr int minSureLines = 4;
// Shadows and rules run along more than this share of a dark edge, and shadows alone along more than this of that.
constexpr rational darkEdgeShare{ 3, 4 };
constexpr rational shadowShare{ 2, 3 };

// The extent of some rectangles, which may be empty ones; the whole image while there are none.
class CExtent {
public:
    // Starts inside out, so that the first rectangle added replaces every side. With nothing
    // added, Rect() normalizes the reversed corners into the whole image.
    explicit CExtent(const CRect& image)
        : rect(image.right, image.bottom, 0, 0)
    {
    }

    void Add(const CRect& other)
    {
        // Plain minima and maxima let a rectangle of no height count too, such as the middle row
        // that stands for a lone line.
        rect = { std::min(rect.left, other.left), std::min(rect.top, other.top), std::max(rect.right, other.right),
            std::max(rect.bottom, other.bottom) };
    }
    CRect Rect() const { return rect.Normalized(); }

private:
    CRect rect;
};

// How much shadow, and how much shadow and rule, lies across every position of an axis.
class CShadowProfile {
public:
    CShadowProfile(
        TAxis axis, const CRect& image, const CImageObjectList& pageObjects, const CImageObjectList& separators)
        : axis(axis)
        , length(image.Length(axis))
        , threshold(darkEdgeShare.FloorOf(image.Length(CrossAxis(axis))))
        , shadows(0, length)
        , all(0, length)
    {
        for (const CImageObject& object : pageObjects) {
            if (!object.HasAny(IOT_SHADOW))
                continue;
            for (const CImageObject& child : object.Children)
                add(shadows, child);
            if (!object.HasChildren())
                add(shadows, object);
        }
        for (const CImageObject& separator : separators) {
            if (separator.HasAny(IOT_BLACK_SEPARATOR))
                add(all, separator);
        }
        // Shadows are added while both histograms still hold only steps up and down. Once
        // integrated, they would be summed a second time in `all`.
        all.Add(shadows);
        shadows.Integrate(0, length);
        all.Integrate(0, length);
    }

    // The outermost shadows on either side of the sure part, or else the edges of the image.
    CInterval FindBounds(CInterval sure) const
    {
        // The search runs inwards from the edge and stops at the sure part, so a dark band within
        // the text can't become a bound. With length 1000, a sure part of 200 to 800 and one
        // shadow at 30, the bounds are 30 and 1000.
        int start = 0;
        while (start < sure.start && !isShadow(start))
            ++start;
        int end = length;
        while (end > sure.end && !isShadow(end))
            --end;
        return { start < sure.start ? start : 0, end > sure.end ? end : length };
    }

private:
    const TAxis axis;
    const int length;
    const int threshold;
    CHistogram shadows;
    CHistogram all;

    void add(CHistogram& histogram, const CImageObject& object) const
    {
        // Notes the object's extent across the axis as a step up at its start and a step down at
        // its end; integrating then gives the total at each position without visiting every
        // position of every object.
        const int weight = object.Rect().Length(CrossAxis(axis));
        histogram.ClampedCell(object.Rect().Start(axis)) += weight;
        histogram.ClampedCell(object.Rect().End(axis)) -= weight;
    }
    bool isShadow(int position) const
    {
        // For an image 1000 across, the threshold is 750: shadows and rules together must exceed
        // 750, and shadows alone 500. Rules can thus complete a broken shadow but never make one
        // by themselves.
        return all[position] > threshold && shadows[position] > shadowShare * threshold;
    }
};

// An outline rather than a drawing.
bool hasFewSparseRuns(const CImageObject& picture)
{
    const int64_t rows = picture.HorzRunCount;
    const int64_t columns = picture.VertRunCount;
    const bool areRunsFew = (3 * rows < 4 * picture.Height() && 3 * columns < 4 * picture.Width())
        || 3 * (rows + columns) < 4 * (picture.Height() + picture.Width());
    // Less than an eighth of the area may be filled. A picture of 100 by 100 passes with at most
    // 266 runs in both directions together and fewer than 1250 pixels.
    return areRunsFew && WideProduct(8, picture.PixelCount) < picture.Area();
}

bool isSureByShape(const CImageObject& object)
{
    if (object.HasAny(IOT_PARAGRAPH)) {
        const CImageParagraph& paragraph = AsParagraph(object);
        // With a mean line height of 30 and an interline of 10, a paragraph is sure when wider
        // than 450 or taller than 160.
        return object.Width() > minSureWidth * paragraph.MeanLineHeight
            || object.Height() > minSureLines * (paragraph.MeanLineHeight + paragraph.MeanInterline);
    }
    return object.HasAny(IOT_TABLE_OR_CHART)
        || (object.HasAny(IOT_LINE) && object.Width() > minSureWidth * object.Height());
}

// The rectangle stretched to reach the target.
CSRect bridgeTo(CSRect rect, const CRect& target)
{
    for (const TSide side : AllSides) {
        // Only a side that faces the target across a gap moves. A rectangle from 10 to 20 beside a
        // target from 100 to 500 becomes 10 to 100, and so takes in the strip between them.
        if (GapBeyond(rect, side, target) > 0)
            rect.SetSide(side, target.Side(OppositeSide(side)));
    }
    return rect;
}

} // namespace

CFinalShadowCleanerParams::CFinalShadowCleanerParams()
    : MarginTolerance(FromPunctsToPixels(marginTolerancePoints, WorkingResolution()))
{
}

CFinalShadowCleaner::CFinalShadowCleaner(
    const CFinalShadowCleanerParams& params, CImageObjectList& pageObjects, const CImageSource& imageSource)
    : params(params)
    , imageSource(imageSource)
    , pageObjects(pageObjects)
{
}

void CFinalShadowCleaner::Clean(CRXYCBlock* root)
{
    VEXO_ASSUME(root != nullptr && imageSource.WorkingImage != nullptr);
    // Set before anything is judged, because the paragraph test reads it; defineSteadyTextRect can
    // only raise it.
    referenceWidth = params.SizeRatio.FloorOf(params.MarginTolerance);
    defineBounds(*root, defineShureRect(root->Objects));
    // The second pass judges by the rectangle and the width that the first has found.
    defineSteadyTextRect(root->Objects);
    defineSteadyTextRect(root->Objects);
    // The zones are collected before cleanText, which appends what it removes to the same page
    // objects; otherwise removed text could itself be taken for a zone.
    fillShadowZoneContainer(root->Objects);
    cleanText(root->Objects);
    cleanSeparators(root->Separators);
}

CRect CFinalShadowCleaner::imageRect() const
{
    return { 0, 0, imageSource.Width, imageSource.Height };
}

CRect CFinalShadowCleaner::defineShureRect(const CImageObjectList& objects) const
{
    const CSRect objectsRect = objects.ChildsRect();
    CExtent sure(imageRect());
    for (const CImageObject& object : objects) {
        // If no object qualifies, the sure rectangle is the whole image, which leaves FindBounds
        // nothing to search, and the bounds are the whole image too.
        if (isSureByShape(object) && !isSuspiciousObject(object, objectsRect) && !isMarginalObject(object))
            sure.Add(object.Rect());
    }
    return sure.Rect();
}

void CFinalShadowCleaner::defineBounds(const CRXYCBlock& root, const CRect& sureRect)
{
    for (const TAxis axis : AllAxes) {
        const CShadowProfile profile(axis, imageRect(), pageObjects, root.Separators);
        bounds.SetInterval(axis, profile.FindBounds(sureRect.Interval(axis)));
    }
}

void CFinalShadowCleaner::defineSteadyTextRect(const CImageObjectList& objects)
{
    const CSRect objectsRect = objects.ChildsRect();
    CExtent steady(imageRect());
    int64_t paragraphsArea = 0;
    int paragraphsHeight = 0;
    for (const CImageObject& object : objects) {
        if (!bounds.Contains(object.Rect()) || isSuspiciousObject(object, objectsRect))
            continue;
        CRect core = object.Rect();
        // Anything but a paragraph counts vertically by its middle row only, so a tall picture
        // doesn't stretch the steady rectangle to its own top and bottom.
        if (!object.HasAny(IOT_PARAGRAPH))
            core.top = core.bottom = object.CenterY();
        if (object.HasAny(IOT_PICTURE) || isMarginalObject(object)) {
            // Takes a quarter off each side: a picture from 0 to 400 counts as 100 to 300. An
            // object at the margin thus widens the steady text less than its full width would.
            core.Inflate(-(object.Width() / 4), 0);
        } else if (object.HasAny(IOT_PARAGRAPH)) {
            paragraphsArea += object.Area();
            paragraphsHeight += object.Height();
        }
        steady.Add(core);
    }
    // Assigned after the loop, because isExposed reads the old rectangle while the objects are
    // judged; one pass uses the same rectangle throughout.
    steadyTextRect = steady.Rect();
    // Area over height is a mean width weighted by height: paragraphs of 600 by 300 and 300 by 100
    // give 210000 / 400 = 525. It is trusted only if the paragraphs fill over a third of the
    // steady rectangle and their mean width is over a third of its width.
    if (paragraphsHeight > 0 && paragraphsArea > steadyTextRect.Area() / 3
        && paragraphsArea > WideProduct(steadyTextRect.Width(), paragraphsHeight) / 3)
        referenceWidth = std::max(referenceWidth, static_cast<int>(paragraphsArea / paragraphsHeight));
}

void CFinalShadowCleaner::fillShadowZoneContainer(const CImageObjectList& objects)
{
    const CSRect objectsRect = objects.ChildsRect();
    // Nothing that judges an object changes while the zones are collected, so each is judged once.
    CArray<const CImageObject*> doubtful;
    for (const CImageObject& object : objects) {
        if (isSuspiciousObject(object, objectsRect))
            doubtful.push_back(&object);
    }
    const CShadowPieces pieces(pageObjects, doubtful);
    const auto isLittered = [&](const CImageObject& zone) {
        return zone.Rect().MinDimension() >= params.MarginTolerance && zone.PixelCount > 0
            && pieces.Over(zone) > params.ZonePieceThreshold;
    };
    for (const CImageObject& object : pageObjects) {
        if (!object.HasAny(IOT_XTEXT_OBJECT) && (object.HasAny(IOT_SHADOW) || isLittered(object)))
            shadowZones.Add(object);
    }
}

void CFinalShadowCleaner::cleanText(CImageObjectList& objects)
{
    // Measured before anything moves, so that removing one object doesn't change how the next is
    // judged.
    const CSRect objectsRect = objects.ChildsRect();
    MoveIf(objects, pageObjects, [&](const CImageObject& object) {
        if (!isSuspiciousObject(object, objectsRect))
            return false;
        // Fewer than two runs a row on average, and more than twice as tall as wide.
        const bool isUprightBar = object.HorzRunCount < 2 * object.Height() && object.Height() > 2 * object.Width();
        return 2 * IntersectionArea(object.Rect(), bounds) < object.Area()
            || (object.HasAny(IOT_PICTURE) && (hasFewSparseRuns(object) || isUprightBar)) || isInShadowZone(object);
    });
}

void CFinalShadowCleaner::cleanSeparators(CImageObjectList& separators) const
{
    const CRect reach = steadyTextRect.Inflated(params.MarginTolerance, 0);
    // The slack is horizontal only; a separator wholly above or below the steady text goes,
    // however close it is.
    separators.DeleteIf([&](const CImageObject& separator) { return !reach.Intersects(separator.Rect()); });
}

bool CFinalShadowCleaner::isInShadowZone(const CImageObject& object) const
{
    const bool isLevelWithText = steadyTextRect.top <= object.CenterY() && object.CenterY() <= steadyTextRect.bottom;
    // Text above or below the steady rows, as a heading or page number may be, doesn't count as
    // sticking out. It must lie on a dense part of the zone to be taken.
    const bool sticksOut = !steadyTextRect.Contains(object.Rect()) && (!object.HasAny(IOT_TEXT) || isLevelWithText);
    const std::array rects{ object.Rect(), bridgeTo(object.Rect(), steadyTextRect) };

    return shadowZones.AnyAround(object.Rect(), [&](const CImageObject& zone) {
        const CZoneParts& parts = shadowZones.PartsOf(zone);
        // More than an eighth must be covered: over 100 of the 800 pixels of a 40 by 20 rectangle.
        // The stretched rectangle also catches shadow between the object and the text.
        const auto isCovered = [&](const CSRect& rect) { return 8 * parts.CoveredArea(rect) > rect.Area(); };
        const auto isOnShadow = [&](const CSRect& rect) { return parts.LiesOnDensePart(rect); };
        return (!zone.HasChildren() || std::ranges::any_of(rects, isCovered))
            && (sticksOut || (!object.HasAny(IOT_INVERTED) && std::ranges::any_of(rects, isOnShadow)));
    });
}

// It touches a side of the page, and so do half of its children.
bool CFinalShadowCleaner::isMarginalObject(const CImageObject& object) const
{
    const int row = object.CenterY();
    // The margins are read at the object's middle row, as they may differ from row to row. With a
    // width of 2000, a right margin of 50 and a tolerance of 17, a right edge at 1933 or beyond
    // touches.
    if (object.Left() > imageSource.LeftMargin(row) + params.MarginTolerance
        && object.Right() < imageSource.Width - imageSource.RightMargin(row) - params.MarginTolerance)
        return false;
    // Half is rounded down, so an object without children passes with 0 >= 0, which ends the
    // recursion; of three children, one is enough.
    return Paginax::CountIf(object.Children, [&](const CImageObject& child) { return isMarginalObject(child); })
        >= object.Children.Size() / 2;
}

bool CFinalShadowCleaner::isSuspiciousObject(const CImageObject& object, const CSRect& objectsRect) const
{
    if (object.HasAny(IOT_TABLE_OR_CHART | IOT_XTEXT_OBJECT))
        return false;
    if (object.HasAny(IOT_PICTURE))
        return isSuspiciousPicture(object, objectsRect);
    if (object.HasAny(IOT_PARAGRAPH))
        return isSuspiciousParagraph(object, objectsRect);
    if (object.HasAny(IOT_LINE_FRAGMENT) && !object.HasAny(IOT_LINE))
        return true;
    const int height = object.Height();
    return object.HasAny(IOT_SURE_TEXT | IOT_BARCODE)
        && (height <= params.MarginTolerance || object.HorzRunCount < height * params.MarginTolerance
            || (isExposed(object, height, objectsRect) && object.Width() < params.SizeRatio * (2 * height)));
}

bool CFinalShadowCleaner::isSuspiciousPicture(const CImageObject& picture, const CSRect& objectsRect) const
{
    const auto isNear = [&](TSide side) { return Inset(objectsRect, side, picture.Rect()) < params.MarginTolerance; };
    const bool isNearSide = isNear(SD_Left) || isNear(SD_Right);
    const bool isNearEnd = isNear(SD_Top) || isNear(SD_Bottom);
    // A corner is enough by itself. Elsewhere shape decides: a picture 30 wide is suspicious near
    // a side when taller than 75, and near the top or bottom when taller than 60.
    return (isNearSide && (isNearEnd || picture.Height() > 5 * picture.Width() / 2))
        || (isNearEnd && (picture.Height() > 2 * picture.Width() || hasFewSparseRuns(picture)))
        || isMarginalObject(picture);
}

bool CFinalShadowCleaner::isSuspiciousParagraph(const CImageObject& paragraph, const CSRect& objectsRect) const
{
    const int lineHeight = LineHeightOf(&paragraph);
    const int width = paragraph.Width();
    const rational unit = params.SizeRatio * lineHeight;
    if (lineHeight <= params.MarginTolerance || width < unit
        || WideProduct(4, paragraph.HorzRunCount) < params.SizeRatio * paragraph.Height())
        return true;
    if (isExposed(paragraph, lineHeight, objectsRect)) {
        // Compares the mean width of the lines, their area over their height, with two units, so
        // one long line doesn't hide many short ones.
        const bool areLinesShort = paragraph.Children.ChildsArea() < unit * (2 * paragraph.Children.ChildsHeight());
        if (width < unit * 2 || width < referenceWidth / 3 || (width < unit * 4 && areLinesShort))
            return true;
    }
    // Applies to a paragraph that isn't exposed as well, with a wider limit but only at the
    // margin: for a reference width of 600 the limit is at least 300, against 200 in the exposed
    // case.
    return width < std::max(referenceWidth / 2, (unit * 2).Round()) && isMarginalObject(paragraph);
}

// Near a side of all the objects, or away from the steady text.
bool CFinalShadowCleaner::isExposed(const CImageObject& object, int lineHeight, const CSRect& objectsRect) const
{
    return object.Left() - lineHeight < objectsRect.left || object.Right() + lineHeight > objectsRect.right
        || !steadyTextRect.Intersects(object.Rect());
}

} // namespace Pgx7
