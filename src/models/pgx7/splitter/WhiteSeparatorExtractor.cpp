/*
 * Finds white vertical gutters between columns of text. The constructor gathers the block's text
 * into lines, drops what is too small or odd to bound a gutter, and moves the rest to the origin.
 * Extract then collects tall white areas, joins adjacent ones, filters them by size and by the
 * text beside them, and moves the survivors back. It also removes the obstacles from the working
 * objects, so a later call would not see the same input. The block itself is not changed.
 */
#include "models/pgx7/splitter/WhiteSeparatorExtractor.h"

#include "models/pgx7/builders/text/LineBuilder.h"
#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "models/pgx7/splitter/WhiteAreas.h"

namespace Pgx7 {
namespace {

// Spaces line up by chance over fewer lines than this.
constexpr int minSeparatorLines = 4;
// A plain column is unlikely to hold a gutter, so wider gaps are bridged in it.
constexpr rational simpleColumnSpaceFactor{ 3, 2 };
// By how many pixels a separator may stick out sideways and still lie within another.
constexpr int nestingTolerance = 2;

// Tighter than the usual, so that no line is built across a gutter.
CLineBuilderParams lineParamsFor(const CRXYCBlock& block, bool local)
{
    // With line height 20, pitch 26, space 8 and interline 6, the space is 13 and the span 13/21.
    // Unless local, three quarters of that is below 1/2, so 1/2 is used. The added 1 keeps the
    // denominator from being 0.
    const int space =
        std::max({ 3 * block.LineHeight / 5, block.LinePitch() / 2, 7 * block.SpaceWidth / 8, block.Interline });
    const rational span(space, block.LineHeight + 1);
    CLineBuilderParams params;
    params.MaxDistance = WorkingResolution() / 4;
    params.VerticalOverlap = { 6, 10 };
    params.LineVerticalOverlap = { 5, 10 };
    params.SpaceWidth = std::max(space, GetDefaultSpaceWidth());
    params.RelativeSpan = std::max(local ? span : span * rational(3, 4), rational(1, 2));
    if (block.IsSimpleColumn()) {
        params.SpaceWidth = simpleColumnSpaceFactor.TruncOf(params.SpaceWidth);
        params.RelativeSpan *= simpleColumnSpaceFactor;
    }
    return params;
}

void shiftAll(CImageObjectList& objects, int dx, int dy)
{
    for (CImageObject& object : objects)
        object.SetRect(object.Rect().Shifted(dx, dy));
}

bool isSureText(const CImageObject& object)
{
    return object.HasAny(IOT_SURE_TEXT | IOT_BARCODE) || object.HasAll(IOT_XTEXT_OBJECT | IOT_LINE_FRAGMENT);
}

} // namespace

CWhiteSeparatorExtractor::CWhiteSeparatorExtractor(const CRXYCBlock* block, bool local)
    : local(local)
{
    VEXO_ASSUME(block != nullptr);
    lineHeight = block->LineHeight;
    interline = block->Interline;
    spaceWidth = block->SpaceWidth;

    // The order matters: obstacles join after the text filter, which would drop them, and before
    // the rectangle is taken, so that they lie within it. The shift then meets the demand of
    // CollectWhiteAreas for objects within (0, 0, size).
    buildLines(*block);
    objects.DeleteIf([&](const CImageObject& object) { return !isUsefulText(object); });
    if (local)
        addObstacles(block->Separators);
    rect = objects.ChildsRect();
    shiftAll(objects, -rect.left, -rect.top);
}

int CWhiteSeparatorExtractor::minSeparatorHeight() const
{
    return minSeparatorLines * linePitch();
}

void CWhiteSeparatorExtractor::buildLines(const CRXYCBlock& block)
{
    SelectCopy(block.Objects, objects, IOT_ANY_TEXT | IOT_PUNCTUATION_MARK);
    const CLineBuilderParams params = lineParamsFor(block, local);
    // No gutters are known yet, so the line builder gets an empty list of white separators.
    const CImageObjectList noWhiteSeparators;
    CLineBuilder(block.Separators, noWhiteSeparators, params).Build(objects);
}

bool CWhiteSeparatorExtractor::isUsefulText(const CImageObject& object) const
{
    // What is rejected here counts as white afterwards. With a line height of 20, anything less
    // than 6 high goes unless it is punctuation, and anything over 80 high goes unless it is a
    // line or at least twice as wide as high.
    const bool isTooLow = !object.HasAny(IOT_PUNCTUATION_MARK) && object.Height() < lineHeight / 3;
    const bool isTooTall =
        !object.HasAny(IOT_LINE) && object.Height() > 4 * lineHeight && object.Width() < 2 * object.Height();
    return object.HasAny(IOT_LINE_FRAGMENT | IOT_PUNCTUATION_MARK) && object.Rect().MaxDimension() >= lineHeight / 2
        && !isTooLow && !isTooTall;
}

void CWhiteSeparatorExtractor::addObstacles(const CImageObjectList& separators)
{
    for (const CImageObject& separator : separators) {
        if (!separator.HasAny(IOT_BLACK_HOR_SEPARATOR))
            continue;
        // Shortened by half a line height at both ends, so that a gutter passing close to the
        // rule's end stays open. At line height 20, a rule from 100 to 500 blocks 110 to 490. A
        // very short rule shrinks to zero width instead of turning inside out.
        const int left = separator.Left() + lineHeight / 2;
        const int right = std::max(left, separator.Right() - lineHeight / 2);
        objects.EmplaceLast(separator.Rect().WithInterval(AX_Horizontal, { left, right }), separator.Type);
    }
}

void CWhiteSeparatorExtractor::Extract(CImageObjectList& separators)
{
    CImageObjectList found;
    extractSeparators(found);
    // The obstacles have done their work once the areas are collected; the filters that follow
    // compare separators with text.
    SelectDelete(objects, IOT_SEPARATOR);
    filterSeparators(found);
    // Comes after the filters, which compare positions with the edges of the shifted rectangle.
    shiftAll(found, rect.left, rect.top);
    separators.Append(found);
}

void CWhiteSeparatorExtractor::extractSeparators(CImageObjectList& separators)
{
    CollectWhiteAreas(objects, rect.Size(), minSeparatorHeight(), lineHeight, separators);
    // Obstacles were appended at the end, and filterStandalone later needs the objects by top.
    ResortList(objects);
    prefilterBad(separators);
    ResortList(separators);
    buildMore(separators);
    for (CImageObject& area : separators) {
        area.Transpose();
        area.Type = IOT_WHITE_VERT_SEPARATOR;
    }
}

// The areas of this step and the next are transposed.
void CWhiteSeparatorExtractor::prefilterBad(CImageObjectList& areas) const
{
    areas.DeleteIf([&](const CImageObject& area) { return area.Width() < minSeparatorHeight(); });
}

// Two areas side by side make a wider one over the rows that they share.
void CWhiteSeparatorExtractor::buildMore(CImageObjectList& areas) const
{
    for (CImageObject* area = areas.First(); area != nullptr; area = area->Next()) {
        // In transposed areas, top and bottom are the left and right edges on the page. The list
        // must be sorted by top for this loop to stop at the first area beyond the edge.
        for (CImageObject* next = area->Next(); next != nullptr && next->Top() <= area->Bottom();) {
            CImageObject* const other = std::exchange(next, next->Next());
            if (other->Top() != area->Bottom() || !area->OverlapsHorizontally(other->Rect(), -minSeparatorHeight()))
                continue;
            // On the page, an area at x 10 to 14 over rows 0 to 300 and one at 14 to 20 over rows
            // 50 to 400 give 10 to 20 over rows 50 to 300. Neither row range is covered, so all
            // three stay.
            const auto shared = CSRect::FromIntervals(
                area->Rect().HorzInterval() & other->Rect().HorzInterval(), { area->Top(), other->Bottom() });
            CImageObject* joined =
                areas.InsertAfter(area, std::make_unique<CImageObject>(shared, IOT_WHITE_VERT_SEPARATOR));
            // If the joined area covers all rows of this one, it takes its place and the inner
            // loop goes on from its wider edge. Otherwise the outer loop reaches it later, as it
            // was inserted right after.
            if (joined->ContainsHorizontally(area->Rect()))
                std::exchange(area, joined)->Delete();
            if (joined->ContainsHorizontally(other->Rect()))
                other->Delete();
        }
    }
}

void CWhiteSeparatorExtractor::filterSeparators(CImageObjectList& separators) const
{
    // Cheap size tests come first to shorten the pairwise comparison. The areas have just been
    // transposed, so they must be sorted by top again. Separators on the outer edge go after
    // filterExtruding, so they can still absorb thin ones.
    filterBad1(separators);
    ResortList(separators);
    filterExtruding(separators);
    filterBad2(separators);
    filterStandalone(separators);
}

void CWhiteSeparatorExtractor::filterBad1(CImageObjectList& separators) const
{
    const int minWidth = (IsTextExtractionMode() ? 4 * lineHeight : spaceWidth) / 3;
    separators.DeleteIf([&](const CImageObject& separator) {
        return separator.Width() < minWidth || separator.Height() < minSeparatorHeight();
    });
}

// A thin separator that sticks out of a wide one by only a line or so adds nothing.
void CWhiteSeparatorExtractor::filterExtruding(CImageObjectList& separators) const
{
    const int reach = 3 * lineHeight / 2 + interline;
    // With line height 20 and interline 6 the reach is 36: the thin one may stick out by that much
    // above and below. One that nearly fills the height of the text is kept even so.
    const auto extrudes = [&](const CImageObject& thin, const CImageObject& wide) {
        return 2 * thin.Width() < wide.Width() && wide.Rect().Inflated(nestingTolerance, reach).Contains(thin.Rect())
            && thin.Height() + reach < rect.Height();
    };
    for (CImageObject* upper = separators.First(); upper != nullptr;) {
        bool isRedundant = false;
        for (CImageObject* next = upper->Next();
             !isRedundant && next != nullptr && next->Top() < upper->Bottom() - reach;) {
            CImageObject* const lower = std::exchange(next, next->Next());
            // Either of the two may be the thin one. The lower can be deleted at once, since the
            // loop has already moved on, but the upper is still in use and is just marked.
            isRedundant = extrudes(*upper, *lower);
            if (extrudes(*lower, *upper))
                lower->Delete();
        }
        CImageObject* const visited = std::exchange(upper, upper->Next());
        if (isRedundant)
            visited->Delete();
    }
}

void CWhiteSeparatorExtractor::filterBad2(CImageObjectList& separators) const
{
    const int minWidth = (IsTextExtractionMode() ? 3 * lineHeight : spaceWidth) / 2;
    separators.DeleteIf([&](const CImageObject& separator) {
        // A separator 60 wide must be at least 120 high. One that touches the left or right edge
        // has no text on that side and parts nothing.
        return 2 * separator.Width() > separator.Height() || separator.Left() == 0 || separator.Right() == rect.Width()
            || separator.Width() < minWidth || separator.Area() < WideProduct(3, spaceWidth) * linePitch();
    });
}

void CWhiteSeparatorExtractor::filterStandalone(CImageObjectList& separators) const
{
    // One cursor serves all separators: both lists are ordered by top, so an object that ends
    // above this separator also ends above the later ones.
    const CImageObject* cursor = objects.First();
    separators.DeleteIf([&](const CImageObject& separator) {
        while (cursor != nullptr && cursor->Bottom() < separator.Top())
            cursor = cursor->Next();
        return !hasTextAlongside(separator, cursor);
    });
}

// The shorter and the narrower a separator is, the more of its height the text must line.
bool CWhiteSeparatorExtractor::hasTextAlongside(const CImageObject& separator, const CImageObject* firstObject) const
{
    const int width = separator.Width();
    const int height = separator.Height();
    const int pitch = linePitch();
    // Text may stand further off from a wide separator. With a space of 10, a tall one 15 wide
    // looks 25 to either side and one 40 wide is held to 30; a short one looks at least 20.
    const int reach =
        height > 8 * pitch ? std::min(width + spaceWidth, 3 * spaceWidth) : std::max(width, 2 * spaceWidth);
    int leftHeight = 0;
    int rightHeight = 0;
    for (const CImageObject* object = firstObject; object != nullptr && object->Top() < separator.Bottom();
         object = object->Next()) {
        // Adding the interline makes a line count for about one pitch, which is the unit of the
        // limits below.
        if (isSureText(*object) && separator.Overlaps(*object, reach, -(lineHeight / 2)))
            (object->CenterX() < separator.CenterX() ? leftHeight : rightHeight) += object->Height() + interline;
    }

    const int lined = std::max(leftHeight, rightHeight);
    // With a pitch of 25 and a height of 200, one side must have at least 75 of text or both
    // together at least 100.
    if (lined < std::max(height / 3, 3 * pitch) && leftHeight + rightHeight < std::max(height / 2, 4 * pitch))
        return false;
    // Short and narrow gaps may be spaces that line up by chance. At a pitch of 25, one 120 high
    // needs 96 of text on one side.
    if (height < 6 * pitch && width < 2 * spaceWidth && lined < std::max(4 * height / 5, 7 * pitch / 2))
        return false;
    // Height or width alone can be enough here. Failing both, a separator 200 high at a pitch of
    // 25 needs 150 of text on its better side.
    return height >= 12 * pitch || width >= 5 * spaceWidth / 8 || lined >= std::max(3 * height / 4, 4 * pitch);
}

} // namespace Pgx7
