// The table against the page's texts and pictures.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/tables/structure/quality/Measures.h"
#include "elements/tables/structure/quality/PictureTests.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

using namespace TableQuality;

namespace {

// The side, in points, of a picture that costs a table nothing.
constexpr int harmlessPictureSide = 20;
// Chosen by canTableContainPictures, which is asked apart from isRuled().
constexpr int harmlessPictureSideInRuledTable = 40;
// The area of so many of them is the most that any table bears.
constexpr int maxHarmlessPictures = 12;
// A fragment around the whole table and larger than so many square lines is its frame or its ground.
constexpr int minBackgroundArea = 256;

// The taller a fragment, the better it may look as text or as a mark and still be a picture.
constexpr CQuality maxSmallPictureQuality{ 256 };
constexpr CQuality maxMediumPictureTextQuality{ 384 };
constexpr CQuality maxLargePictureTextQuality{ 819 };
constexpr CQuality maxPictureMarkQuality{ 768 };

// A drawn border leaves no doubt where the table ends, so text across it weighs more.
CFuzzyThreshold<int> getTextIntersectionCountThreshold(bool isRuled)
{
    // Three texts across the border leave half the quality in a ruled table and five eighths in
    // another.
    return { 0, isRuled ? 6 : 8 };
}

CFuzzyThreshold<rational> getTextCoveringThreshold(bool isRuled)
{
    // The share is that of the crossing texts in the table's area: for 160000 pixels, a ruled
    // table is at its worst from 10000 pixels of text.
    return { 0, rational(1, isRuled ? 16 : 3) };
}

CFuzzyThreshold<int> getPictureIntersectionCountThreshold(int cellsCount, bool isRuled)
{
    // One picture is free in a table of any size. With 200 cells 3 are free, and the worst is
    // reached at 50 in a ruled table and at 25 in another.
    return { std::max(cellsCount / 64, 1), isRuled ? std::max(cellsCount / 4, 16) : std::max(cellsCount / 8, 12) };
}

CFuzzyThreshold<int64_t> getPictureIntersectionAreaThreshold(int64_t tableArea, int cellsCount, int harmlessSide)
{
    const int64_t harmlessArea = Square(harmlessSide);
    // With a harmless side of 80, 20 cells and a table of 200000 pixels, 6400 pixels are free and
    // 50001 score worst. The added 1 keeps the upper bound above the lower one where a quarter of
    // a small table sets both.
    return { std::min(tableArea / 4, harmlessArea),
        std::min(tableArea / 4 + 1, std::min(cellsCount + 1, maxHarmlessPictures) * harmlessArea) };
}

bool isSureBorderText(const CLineFragment& fragment, int lineHeight)
{
    const auto& words = fragment.WordFragments();
    // A line of one word is judged as a word, a longer one as a line.
    return words.Size() == 1 ? IsSureWord(*words[0], lineHeight) : isSureLineFragment(fragment, lineHeight);
}

// The table within its drawn borders.
CSRect calculateInnerRect(const CTableStructure& structure)
{
    CSRect inner = structure.Rect();
    for (const TSide side : AllSides) {
        const CTableSplitPoint* border = structure.GetGridStructure().GetBorder(side);
        // The side moves to the far edge of the drawn border, so that what merely touches the line
        // is not yet inside. A border that is absent, empty or not explicit leaves the side where
        // it was.
        if (border != nullptr && !border->Rect().IsEmpty() && border->IsExplicit())
            inner.SetSide(side, border->Rect().Side(OppositeSide(side)));
    }
    return inner;
}

bool isNegligible(const CWordFragment& word, const CSRect& table, int lineHeight)
{
    // Such fragments are dropped before they can count as text or picture. With lines of 20
    // pixels, the area of a surrounding fragment has to exceed 102400.
    return word.IsVertical() || word.Rect().MinDimension() < lineHeight / 6
        || (word.Rect().Contains(table) && word.Area() > minBackgroundArea * Square(lineHeight));
}

bool isLongWord(const CWordFragment& word, int lineHeight)
{
    // Asked of fragments that reach out of the table; those that fail may still count there as
    // pictures.
    return IsSureTextWord(word, lineHeight) && word.Height() < 2 * lineHeight && word.Width() > 2 * word.Height();
}

bool isPictureCandidate(const CWordFragment& word, int lineHeight)
{
    // With lines of 20 pixels, a fragment 6 thick is out. Below a height of 50 both qualities have
    // to stay under the small limit; from 50 the medium text limit holds, and from 80 the large
    // one. The mark limit is the same for both taller classes.
    if (word.Rect().MinDimension() <= lineHeight / 3)
        return false;
    if (word.Height() < 5 * lineHeight / 2)
        return word.TextQuality() < maxSmallPictureQuality && word.PunctuationQuality() < maxSmallPictureQuality;
    const bool isLarge = word.Height() >= 4 * lineHeight;
    return word.TextQuality() < (isLarge ? maxLargePictureTextQuality : maxMediumPictureTextQuality)
        && word.PunctuationQuality() < maxPictureMarkQuality;
}

bool fitsInCell(const CWordFragment& picture, const CTableCells& cells, int lineHeight)
{
    return std::ranges::any_of(cells, [&](const CTableCell* cell) {
        const int dx = std::max(std::min(cell->Height(), picture.Height()) / 8, lineHeight / 4);
        const int dy = std::max(std::min(cell->Width(), picture.Width()) / 8, lineHeight / 4);
        return cell->Rect().Inflated(dx, dy).Contains(picture.Rect());
    });
}

bool overlapsSureText(const CWordFragment& picture, const CWordFragments& words, const CSRect& inner, int lineHeight)
{
    return std::ranges::any_of(words.GetRectObjects(picture.Rect()), [&](const CWordFragment* word) {
        // The search around the picture also finds the picture itself, which must not count as
        // text lying over it.
        return word != &picture && word->IsInsideRect(inner) && IsSureTextWord(*word, lineHeight);
    });
}

} // namespace

// What crosses the table's border, and the pictures inside it.
struct CTableQualityCalculator::CObjectsIntersection {
    struct CAmount {
        int Count = 0;
        int64_t Area = 0;

        // The area is added in either case; isCounted decides about the number alone, so small
        // specks still weigh by their area.
        void Add(int64_t area, bool isCounted = true)
        {
            Count += isCounted;
            Area += area;
        }
    };

    CAmount Texts;
    CAmount Pictures;
};

CTableQualityCalculator::CTextsAndPicturesQualities CTableQualityCalculator::CalculateTextsAndPicturesQuality(
    const TRegions& textRegions, const CLineFragments& lines, const IExtractedObjects& objects, bool checkContents,
    bool binarizationCheck) const
{
    CTextsAndPicturesQualities qualities = calculateLayoutTextQuality(textRegions, objects, lines, binarizationCheck);
    // The zones lower the pictures' quality alone; that of the texts stays as the layout gave it.
    qualities.Pictures *= calculateInvertedZonesIntersectionQuality(objects, checkContents);
    return qualities;
}

// How well the texts of the outer cells keep within the table.
CQuality CTableQualityCalculator::calculateBorderCellsTextQuality() const
{
    const int lineHeight = LineHeightOr(structure, 0);
    const CQuality penalty = getTextOutstandingPenalty();
    CQuality quality = BestQuality;
    for (const CTableCell* cell : cells) {
        // Unsure fragments stay out of the bounding rectangle, since one speck beyond the edge
        // would stretch it and cost the cell.
        const CSRect text = GetBoundingRect(Filtered(cell->GetLineFragments(),
            [&](const CLineFragment* fragment) { return isSureBorderText(*fragment, lineHeight); }));
        // No sure text, or text that keeps within the cell, costs nothing.
        if (text.IsEmpty() || cell->Rect().Contains(text))
            continue;
        // The text may also run over the separators around the cell before it counts as sticking
        // out.
        const CRect bounds = getCellPlusSeparatorsRect(cellsStructure, cell);
        for (const TAxis axis : AllAxes) {
            // With lines of 32 pixels the limit is 9 above and below in a ruled table and 5
            // elsewhere. The added 1 keeps the ramp from shrinking to nothing when the line height
            // is 0.
            const int limit = (axis == AX_Vertical && isRuled() ? lineHeight / 4 : lineHeight / 8) + 1;
            // Sides that face another cell are free here; only those on the table's border are
            // judged.
            const auto judge = [&](TSide side) {
                return cellsStructure.IsBorderCell(cell, side) ? FallingRamp(-Inset(bounds, side, text), 0, limit)
                                                               : BestQuality;
            };
            // Both sides of an axis are joined before softening, so together they cost a cell no
            // more than one penalty.
            quality *= (judge(StartSide(axis)) * judge(EndSide(axis))).Softened(penalty);
        }
    }
    return quality;
}

CTableQualityCalculator::CTextsAndPicturesQualities CTableQualityCalculator::calculateLayoutTextQuality(
    const TRegions& textRegions, const IExtractedObjects& objects, const CLineFragments& lines,
    bool binarizationCheck) const
{
    const auto [texts, pictures] = calculateObjectsIntersection(textRegions, objects, lines, binarizationCheck);
    const int64_t area = structure.Area();
    // The area divides the texts' area below, so the table must not be empty.
    VEXO_ASSUME(area != 0);
    const CQuality textsQuality = calculateBorderCellsTextQuality()
        * getTextIntersectionCountThreshold(isRuled()).Below(texts.Count)
        * getTextCoveringThreshold(isRuled()).Below(rational(texts.Area, area));

    const bool mayHoldPictures = canTableContainPictures(structure);
    const int harmlessSide = FromPunctsToPixels(
        mayHoldPictures ? harmlessPictureSideInRuledTable : harmlessPictureSide, objects.Resolution());
    // The square below turns a half into a quarter; full quality stays full, so a harmless lone
    // picture still costs nothing.
    CQuality areaQuality = getPictureIntersectionAreaThreshold(area, cellsCount, harmlessSide).Below(pictures.Area);
    // A lone picture is no column of illustrations.
    if (!mayHoldPictures && pictures.Count < 2 && !isColumnMode)
        areaQuality *= areaQuality;
    return { .Texts = textsQuality,
        .Pictures = getPictureIntersectionCountThreshold(cellsCount, isRuled()).Below(pictures.Count) * areaQuality };
}

CTableQualityCalculator::CObjectsIntersection CTableQualityCalculator::calculateObjectsIntersection(
    const TRegions& textRegions, const IExtractedObjects& objects, const CLineFragments& lines,
    bool binarizationCheck) const
{
    const CSRect& outer = structure.Rect();
    const CSRect inner = calculateInnerRect(structure);
    const int lineHeight = LineHeightOr(structure, 0);
    const bool mayHoldPictures = canTableContainPictures(structure);
    // The defect test runs only on request; the other three apply to fragments inside the table
    // and across its border alike.
    const auto isRealPicture = [&](const CWordFragment& word) {
        return !isLinePart(lines, word, lineHeight) && !isDummyPicture(word, grid, lineHeight)
            && !isSlantedLineInTopLeftCell(word, structure)
            && !(binarizationCheck && isBinarizationDefect(word, objects));
    };

    CObjectsIntersection result;
    // Fragments that meet nothing but the drawn border are dropped here, as are those within a
    // textured strip.
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(outer)) {
        if (isNegligible(*word, outer, lineHeight) || isInsideTexturedStrips(word->Rect()) || !word->Overlaps(inner))
            continue;
        const bool isSizable = word->Rect().MaxDimension() >= lineHeight;
        // Text wholly inside the table is its own and adds nothing. What looks like a picture adds
        // its area, unless the table may hold pictures and a cell has room for it.
        if (word->IsInsideRect(outer)) {
            if (isPictureCandidate(*word, lineHeight) && HasObjectRectIntersection(word, inner) && isRealPicture(*word)
                && !(mayHoldPictures && fitsInCell(*word, cells, lineHeight))) {
                // A speck shorter than a line, or a picture with sure text over it, adds area but
                // no count.
                result.Pictures.Add(GetObjectArea(word),
                    isSizable && !overlapsSureText(*word, objects.WordFragments(), inner, lineHeight));
            }
        } else if (isLongWord(*word, lineHeight)) {
            // Across the border, only the part within the inner rectangle is added as area.
            result.Texts.Add(ObjectRectIntersectionArea(word, inner));
        } else if (HasObjectRectIntersection(word, inner) && !IsSeparatorsJunction(*word, objects)
            && isRealPicture(*word)) {
            // Unlike the pictures inside, these did not have to pass isPictureCandidate, and sure
            // text over them does not stop the count.
            result.Pictures.Add(ObjectRectIntersectionArea(word, inner), isSizable);
        }
    }

    const int slack = lineHeight / 8;
    for (const auto& region : textRegions) {
        // With lines of 16 pixels, a region may reach out by 2 before it counts as crossing the
        // border.
        const CSRect core = region->Rect().Inflated(-slack);
        if (outer.Contains(core) || !core.Intersects(inner))
            continue;
        // The rectangles may meet where the region's own shape does not, and such a region must
        // not raise the count.
        if (const int64_t area = region->Inflated(-slack, -slack)->IntersectionArea(inner); area > 0)
            result.Texts.Add(area);
    }
    return result;
}

} // namespace Paginax
