// What starts a picture, and what a picture takes in.
#include "models/pgx7/builders/pictures/PictureBuilder.h"

#include "models/pgx7/builders/pictures/PictureMerging.h"

#include <cmath>

namespace Pgx7 {
namespace {

// An object is a bar when it is more than the first so many times longer than thick, or the second and half black.
constexpr int minBarAspect = 11;
constexpr int minDenseBarAspect = 6;
// A picture takes an object of which it covers more than this share; less readily when either is of the source
// document.
constexpr rational coveredShare{ 1, 3 };
// Picked only when the other object is not itself from the source document, as coversContent tests
// the other object first.
constexpr rational coveredShareUnderSourcePicture{ 4, 5 };
constexpr rational coveredShareOfSourceObject{ 1, 1 };
// A union that is mostly empty makes a gap count for up to so many times its width.
constexpr double maxGapPenalty = 3.0;

// Length and thickness are taken along and across the axis asked for. With a thickness of 20, a
// length of 240 passes at once, since it exceeds 220; a length of 150 passes only through the
// second test, which needs at least 120 and 1500 black pixels out of 3000.
bool isBar(const CImageObject& object, TAxis axis)
{
    const int length = object.Rect().Length(axis);
    const int thickness = object.Rect().Length(CrossAxis(axis));
    return length > minBarAspect * thickness
        || (length >= minDenseBarAspect * thickness && WideProduct(2, object.PixelCount) >= object.Area());
}

// A horizontal bar with something inverted on it.
bool isHeadingBar(const CImageObject& object)
{
    return isBar(object, AX_Horizontal)
        && std::ranges::any_of(DownTo(object.Next(), object.Bottom()), [&](const CImageObject& other) {
               // Only objects later in the list are looked at, so an inverted object inside the
               // bar is found because the list runs in order of top.
               return other.HasAny(IOT_INVERTED) && object.Rect().Contains(other.Rect());
           });
}

// Both tests for bad text answer no for such an object first of all, so poor proportions or few
// strokes never make it picture material.
bool isSourceText(const CImageObject& object)
{
    return object.HasAny(IOT_XTEXT_OBJECT) && !object.HasAny(IOT_PICTURE);
}

bool isLoneCapital(const CImageObject& object)
{
    return object.HasAny(IOT_CAPITAL_LETTER_TEXT) && !object.HasAny(IOT_LINE);
}

bool coversContent(const CImageObject& picture, const CImageObject& other)
{
    // The origin of the other object is tested before that of the picture, so two source objects
    // are held to the share of 1. The comparisons below are strict: at a third, an object of 900
    // pixels needs more than 300 covered.
    const rational share = other.HasAny(IOT_XTEXT_OBJECT) ? coveredShareOfSourceObject
        : picture.HasAny(IOT_XTEXT_OBJECT)                ? coveredShareUnderSourcePicture
                                                          : coveredShare;
    // A paragraph is measured by its lines against the picture's parts, so the white between the
    // lines counts on neither side. Other text without children, tables and charts are measured by
    // their whole rectangle.
    if (other.HasAny(IOT_PARAGRAPH) && other.HasChildren())
        return ChildChildIntersectionArea(&picture, &other) > share.FloorOf(other.Children.ChildsArea());
    return ((other.HasAny(IOT_TEXT) && !other.HasChildren()) || other.HasAny(IOT_TABLE_OR_CHART))
        && ChildIntersectionArea(&picture, other.Rect()) > share.FloorOf(other.Area());
}

// Whether the object, or a child of it, comes within the distance of the picture's region.
bool checkDistanceWithPictRegion(CImageObject& picture, const CImageObject& object, int distance)
{
    EnsureRegion(picture);
    if (!object.HasChildren()) {
        // The rectangle of a picture can reach much further than its region, so it is used
        // directly only while the picture has no parts.
        return (!picture.HasChildren() && picture.Overlaps(object, distance, distance))
            || std::ranges::any_of(picture.Region.Steps,
                [&](const CRect& step) { return step.Inflated(distance).Intersects(object.Rect()); });
    }
    CImageObject* first = object.Children.First();
    for (const CRect& step : picture.Region.Steps) {
        // Steps and children both run downwards, so one forward walk is enough. With a distance of
        // 50 and a step that starts at 300, children that end at 250 or above are dropped for
        // good, as later steps lie lower still.
        while (first != nullptr && first->Bottom() <= step.top - distance)
            first = first->Next();
        for (const CImageObject& child : DownTo(first, step.bottom + distance)) {
            if (child.OverlapsHorizontally(CSRect(step), distance))
                return true;
        }
    }
    return false;
}

double gapPenalty(const CImageObject& first, const CImageObject& second)
{
    // The part that both share is subtracted twice, so overlapping objects can give a negative
    // number; that falls below 2 and yields no penalty.
    const int64_t emptyArea = (first.Rect() | second.Rect()).Area() - first.Area() - second.Area();
    // The floor of 1 keeps an empty object from causing a division by zero. Two squares of 100 by
    // 100 in a union of 100 by 900 leave 70000 empty, which gives 3 and a penalty of about 1.73;
    // the cap is reached at 9.
    const int64_t emptiness = emptyArea / 2 / std::max<int64_t>(std::min(first.Area(), second.Area()), 1);
    return emptiness < 2 ? 1.0 : std::min(maxGapPenalty, std::sqrt(static_cast<double>(emptiness)));
}

// Of two objects that leave a third of their union empty: whether they are still alike enough to be one picture.
bool toleratesLooseUnion(const CImageObject& first, const CImageObject& second)
{
    const int64_t unionArea = (first.Rect() | second.Rect()).Area();
    const int64_t largerArea = std::max(first.Area(), second.Area());
    const auto crosses = [&](TAxis axis) {
        return Distance(first, second, axis) < -std::min(first.Rect().Length(axis), second.Rect().Length(axis));
    };
    if (2 * largerArea > unionArea || (std::ranges::all_of(AllAxes, crosses) && unionArea < 4 * largerArea))
        return true;
    // Each pixel count is multiplied by the other's area, which compares the densities without
    // dividing. Areas of 1000 and 2000 with 300 and 900 black pixels give 600000 and 900000, less
    // than a factor of two apart. If either has no black pixels the test fails.
    const auto [sparser, denser] =
        std::minmax({ ExactProduct(second.Area(), first.PixelCount), ExactProduct(first.Area(), second.PixelCount) });
    return 2 * (first.Area() + second.Area()) > unionArea && denser < 2 * sparser;
}

// A rule runs most of the way through the union of the two, and through neither of them.
bool arePartedByRule(const CImageObject& first, const CImageObject& second)
{
    const CRect both = first.Rect() | second.Rect();
    for (const CImageObject& rule : *first.List()) {
        if (!rule.HasAny(IOT_BLACK_SEPARATOR))
            continue;
        // The list is in order of top, so no later rule can reach the union either.
        if (rule.Top() > both.bottom)
            break;
        // A rule may run into either object by a little over its own thickness and still count as
        // lying between them: one 8 pixels thick gets a margin of 10. Deeper than that, it belongs
        // to the object and parts nothing.
        const int margin = 5 * rule.Rect().MinDimension() / 4;
        if (rule.Overlaps(first, -margin, -margin) || rule.Overlaps(second, -margin, -margin))
            continue;
        // Each end of the rule is pulled in by three quarters of the union's length, so in a union
        // from 0 to 400 it has to start before 100 and end after 300. Across, it has to lie deeper
        // than the thinner object, less the margin, from both sides, which rules out lines along
        // the outer edge.
        const auto runsThrough = [&](TAxis axis) {
            const TAxis across = CrossAxis(axis);
            const int thickness = std::min(first.Rect().Length(across), second.Rect().Length(across));
            return rule.Rect()
                .CreateRect()
                .InflatedAlong(axis, -(3 * both.Length(axis) / 4))
                .InflatedAlong(across, margin - thickness)
                .Intersects(both);
        };
        if ((rule.HasAny(IOT_HOR_SEPARATOR) && runsThrough(AX_Horizontal))
            || (rule.HasAny(IOT_VERT_SEPARATOR) && runsThrough(AX_Vertical)))
            return true;
    }
    return false;
}

} // namespace

bool CPictureBuilder::CanMerge(const CImageObject* object) const
{
    if (object->HasAny(IOT_SEPARATOR | IOT_INVERTED | IOT_BARCODE))
        return false;
    // A pass distance of 0 marks the pass that finds new seeds among plain objects. With any other
    // distance only existing pictures of some size can grow, so a first distance above 0 would
    // leave unmarked objects out as seeds.
    if (passDistance == 0) {
        // At a resolution of 300 the default line height and interline are 25 each, so the size is
        // the smaller of 125 and 150. That outweighs the default minimum of 60, and a seed must
        // measure at least 125 both ways.
        const int minSize = std::min(5 * (params.LineHeight + params.Interline) / 2, resolution / 2);
        if (object->HasAny(IOT_CONTENT | IOT_SHADOW) || object->Width() < std::max(params.MinWidth, minSize)
            || object->Height() < std::max(params.MinHeight, minSize))
            return false;
    } else if (!object->HasAny(IOT_PICTURE)
        || object->Rect().MaxDimension() <= 2 * params.LineHeight + params.Interline) {
        return false;
    }
    // Checked last because a heading bar needs a walk through the list. A horizontal bar with
    // nothing inverted on it may still be a seed.
    return !isHeadingBar(*object) && !isBar(*object, AX_Vertical);
}

// The caller's pointer is passed by reference and is set to the merged object, since the old one
// may be deleted here. After a refusal it is unchanged.
bool CPictureBuilder::TryToMerge(CImageObject*& current, CImageObject* other) const
{
    const bool isAccepted = shouldMerge(*current, *other);
    // Taken out even when the merge is refused. Left in place, it would be used for the next pair,
    // because checkMergeOnTextObjects builds a new one only when there is none.
    std::unique_ptr<CImageObject> merged = std::move(preparedMerge);
    if (!isAccepted)
        return false;

    // Both entries leave the map before either object is moved, changed or deleted; the result is
    // entered once its rectangle is final.
    if (objectsMap) {
        objectsMap->DeleteObject(current);
        objectsMap->DeleteObject(other);
    }
    // The result starts at the higher of the two tops, so it has to take the earlier place for the
    // list to stay in order of top.
    if (other->Top() < current->Top())
        MoveBefore(*current, *other);
    // When the text check has already worked out the merge, that copy takes the place of both
    // objects. Otherwise the merge is done now, on the objects themselves, with paragraphs first
    // turned into pictures.
    if (merged != nullptr) {
        std::exchange(current, objects.InsertBefore(current, std::move(merged)))->Delete();
        other->Delete();
    } else {
        current = replaceParagraphByPicture(current);
        mergePictures(*current, replaceParagraphByPicture(other)->Detach());
    }
    if (objectsMap)
        objectsMap->AddObject(current);
    return true;
}

bool CPictureBuilder::CanGoForward(const CImageObject* current, const CImageObject* next) const
{
    return current->Bottom() + passDistance >= next->Top();
}

bool CPictureBuilder::shouldMerge(CImageObject& picture, CImageObject& other) const
{
    // The extra pixel gives the pass with distance 0 a reach of one pixel. This cheap test comes
    // before the ones that build regions or walk lists.
    if (other.HasAny(IOT_BARCODE | IOT_INVERTED) || !picture.Overlaps(other, passDistance + 1, passDistance + 1))
        return false;
    // Content that is covered enough is taken without asking about distance, rules or the text
    // around it.
    if (coversContent(picture, other))
        return true;
    if ((!other.HasAny(IOT_CONTENT | IOT_SHADOW) || isVeryBadTextObject(other)) && areNear(picture, other, true))
        return true;
    // Doubtful text goes by the weaker form, with half the reach, and only if it extends beyond
    // the picture's rectangle.
    return !picture.Rect().Contains(other.Rect()) && isBadTextObject(other) && areNear(picture, other, false);
}

// The strict form is the one for what is surely no text, and reaches further.
bool CPictureBuilder::areNear(CImageObject& picture, CImageObject& other, bool isStrict) const
{
    // A small object is taken only from close by: at a pass distance of 75, a speck of 10 pixels
    // gets a limit of 40, or 20 in the form that is not strict.
    int limit = std::min(passDistance, 4 * other.Rect().MaxDimension());
    if (picture.HasAny(IOT_PUNCTUATION_MARK) || other.HasAny(IOT_PUNCTUATION_MARK))
        limit = std::min({ limit, picture.Rect().MaxDimension(), other.Rect().MaxDimension() });
    // The larger of the two axis distances decides, so a gap on either axis counts. With a penalty
    // of 1.73 and a pass distance of 75, a gap of 40 counts as about 69 and passes, while one of
    // 50 counts as about 87 and does not.
    const int gap = std::max(Distance(picture, other, AX_Horizontal), Distance(picture, other, AX_Vertical));
    if (gap > (isStrict ? limit : limit / 2) || isStrayLine(picture, other)
        || gap * gapPenalty(picture, other) > passDistance)
        return false;

    const int64_t unionArea = (picture.Rect() | other.Rect()).Area();
    const int64_t areas = picture.Area() + other.Area();
    const int64_t commonArea = picture.GetIntersectionArea(&other);
    const int64_t emptyArea = unionArea - areas + commonArea;
    // Objects that overlap well compared with the corners they leave empty need only the distance
    // check; rules and text are not asked about. A common area of 2000 allows an empty area below
    // 3000. An empty area of 0 goes on to the full checks.
    if (emptyArea != 0 && emptyArea < 3 * commonArea / 2)
        return checkDistanceWithPictRegion(picture, other, 2 * passDistance);
    // Areas of 6000 in a union of 9000 already count as loose, and then only the strict form can
    // still succeed.
    if (3 * areas / 2 <= unionArea && !(isStrict && toleratesLooseUnion(picture, other)))
        return false;
    // The text check stands last because it is costly and marks both objects as pictures. A
    // refusal by an earlier test leaves their kinds alone.
    return (picture.Overlaps(other) || !arePartedByRule(picture, other))
        && checkDistanceWithPictRegion(picture, other, 2 * passDistance) && checkMergeOnTextObjects(picture, other);
}

// A long line that sticks out too far beyond the picture, or a horizontal one that keeps its distance.
bool CPictureBuilder::isStrayLine(const CImageObject& picture, const CImageObject& other) const
{
    // Lines up to one inch long are never stray.
    if (other.Rect().MaxDimension() <= resolution)
        return false;
    const auto sticksOut = [&](TAxis axis) {
        // The larger overhang of the two ends counts. For a line of 400 pixels, a distance of 0
        // and a ratio of 1/4 allow 100 beyond the picture; a distance of 75 and a ratio of 1/2
        // allow 275.
        const int overhang = -std::min(
            Inset(picture.Rect(), StartSide(axis), other.Rect()), Inset(picture.Rect(), EndSide(axis), other.Rect()));
        return overhang - passDistance > passRatio * other.Rect().Length(axis);
    };
    if (other.HasAny(IOT_BLACK_VERT_SEPARATOR) || isBar(other, AX_Vertical))
        return sticksOut(AX_Vertical);
    return (other.HasAny(IOT_BLACK_HOR_SEPARATOR) || isHeadingBar(other))
        && (sticksOut(AX_Horizontal) || 2 * other.Height() < Distance(picture, other, AX_Vertical));
}

// Whether the merge would cover little good text. Both become pictures, even if it would not.
bool CPictureBuilder::checkMergeOnTextObjects(CImageObject& picture, CImageObject& other) const
{
    EnsureRegion(picture);
    EnsureRegion(other);
    // Nothing new would be covered, so no trial merge is made and TryToMerge does the merge
    // itself.
    if (picture.Region.RectInRegion(other.Rect()))
        return true;
    if (preparedMerge == nullptr) {
        picture.SetKindBits(IOT_PICTURE);
        other.SetKindBits(IOT_PICTURE);
        // The trial works on copies, so a refusal leaves the parts and regions of both objects as
        // they were. The result is kept for TryToMerge, which puts it into the list on acceptance.
        preparedMerge = picture.MakeCopy();
        mergePictures(*preparedMerge, other.MakeCopy());
    }

    CRegion common;
    common.IntersectRegion(picture.Region, other.Region);
    // Overlap earns a bonus. Regions of 10000 and 4000 with 1000 in common and a merged region of
    // 15000 gain 15000 - 14000 + 3500 = 4500, and a growth ratio of 1/4 then allows 1125 of new
    // text.
    const int64_t gainedArea =
        preparedMerge->Region.Area() - picture.Region.Area() - other.Region.Area() + 7 * common.Area() / 2;
    const int64_t textBefore = totalParasiteArea(picture) + totalParasiteArea(other);
    const int64_t textAfter = totalParasiteArea(*preparedMerge);
    // Gives pictures that cover no text yet a small allowance, a twenty-fifth of the smaller
    // region. The cap is skipped for a pitch of 0, which would otherwise reduce it to nothing.
    int64_t harmlessText = std::min(picture.Region.Area(), other.Region.Area()) / 25;
    if (const int pitch = params.LineHeight + params.Interline; pitch > 0)
        harmlessText = std::min(harmlessText, 4 * Square(pitch));
    // Both limits must hold. With regions of 10000 and 4000, 1000 in common and no text before,
    // the second limit is 1000 plus 3/2 of 160, or 1240.
    return textAfter - textBefore <= params.ParasiteGrowthRatio.FloorOf(gainedArea)
        && textAfter <= common.Area() + params.ParasiteAllowanceRatio.FloorOf(std::max(textBefore, harmlessText));
}

// The area of the good and not too small texts under the picture's region.
int64_t CPictureBuilder::totalParasiteArea(const CImageObject& picture) const
{
    int64_t area = 0;
    const auto addText = [&](const CImageObject& text) {
        if (&text == &picture || !text.HasAny(IOT_CONTENT) || !text.Overlaps(picture))
            return;
        const int size =
            text.HasAny(IOT_PARAGRAPH) ? (LineHeightOf(&text) + AsParagraph(text).MeanInterline) / 2 : text.Height();
        // Scraps are left out so that they cannot block a merge. At a resolution of 300 the bar is
        // the smaller of 18000 and 40 times the squared size: a size of 20 gives 16000, a size of
        // 25 stays at 18000.
        if (text.Area() >= std::min(squareInch / 5, 40 * Square(size)) && !isBadTextObject(text))
            area += CoveredContentArea(picture, text);
    };
    // A sum, so the order in which the map gives the overlapping objects does not matter.
    if (objectsMap) {
        for (const CImageObject* text : objectsMap->GetRectObjects(picture.Rect()))
            addText(*text);
    } else {
        for (const CImageObject& text : objects)
            addText(text);
    }
    return area;
}

bool CPictureBuilder::isVeryBadTextObject(const CImageObject& object) const
{
    if (isSourceText(object))
        return false;
    if (isLoneCapital(object) && 2 * object.Height() > object.Width())
        return true;
    const int lineHeight = LineHeightOf(&object);
    // A paragraph fails if it is less than four lines' height wide in very large type, or if a
    // pixel row crosses fewer than three black runs on average: 100 rows need at least 300 runs.
    return object.HasAny(IOT_PARAGRAPH)
        && ((4 * lineHeight > object.Width() && lineHeight > 2 * params.MinHeight)
            || object.HorzRunCount < 3 * object.Height());
}

// Too narrow for text, or with too few strokes to a row.
bool CPictureBuilder::isBadTextObject(const CImageObject& object) const
{
    if (isSourceText(object))
        return false;
    const int width = object.Width();
    const int height = object.Height();
    const int64_t runs = object.HorzRunCount;
    // Whatever is very bad is also bad, so this form accepts at least as much. For a lone capital
    // 300 wide and 100 high, a single run longer than 250 is enough.
    if (isVeryBadTextObject(object)
        || (isLoneCapital(object) && (5 * height > 2 * width || object.LongestRun > width - height / 2)))
        return true;
    if (object.HasAny(IOT_PARAGRAPH)) {
        const int lineHeight = LineHeightOf(&object);
        // Under eight line heights of width is suspicious but not enough alone; the type must also
        // be small, or the lines together short for the height.
        const bool isNarrowScrap =
            8 * lineHeight > width && (lineHeight < resolution / 12 || 2 * object.Children.ChildsWidth() < 3 * height);
        // A paragraph 200 wide and 120 high needs at least 480 runs here, since four to a row asks
        // more than one to a column.
        return 5 * lineHeight > 2 * width || isNarrowScrap || runs < 4 * height || runs < width;
    }
    // The wider the fragment, the fewer strokes it needs: at 90 by 20 fewer than 45 runs make it
    // bad, at 120 by 20 fewer than 40.
    if (object.HasAny(IOT_LINE_FRAGMENT))
        return width < 2 * height || (width < 5 * height && runs < width / 2) || runs < width / 3;
    return object.HasAny(IOT_TABLE_OR_CHART) && width < resolution / 2;
}

} // namespace Pgx7
