// On a scan, sideways text comes as a column of small word fragments. Such columns tell where to ask for vertical
// words, and the best line of those is the title.
#include "models/running_titles/vertical/VerticalRunningTitleHypothesesFinder.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/merging/AbstractObjectBuilder.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using CFinder = CVerticalRunningTitleHypothesesFinder;
using CWords = CFinder::CWords;

// A turned letter is not much taller than wide, is between this share of an inch and an inch large, and has at most
// two small marks beside it.
constexpr int maxLetterElongation = 4;
// At 300 dots per inch this makes 10 pixels, so the larger side of a fragment must measure 10 to
// 300.
constexpr rational minLetterSizeInInches{ 1, 30 };
constexpr int maxLetterPartsCount = 3;

// Letters of one column. In widths of the narrower one.
constexpr rational minHorzOverlapRatio{ 2, 3 };
// A gap may be slightly more than the width: 21 pixels at a width of 20.
constexpr rational maxVertGapRatio{ 21, 20 };
constexpr rational maxWidthRatio{ 2, 1 };

// A mere pair of fragments is rather an upright letter with its mark, if one of them is tall, or tiny, or much the
// larger.
constexpr rational maxPairElongation{ 3, 2 };
constexpr rational maxMarkHeightInInches{ 1, 60 };
// At 300 dots per inch a mark is at most 5 pixels high and 12 wide; both must hold.
constexpr rational maxMarkWidthInInches{ 1, 25 };
constexpr rational letterToMarkWidth{ 3, 2 };
constexpr rational letterToMarkHeight{ 2 };
constexpr rational letterToDiacriticHeight{ 10, 7 };

// A column is the first or last letters of horizontal lines when most of its fragments have an upright letter's shape
// and a level neighbour of like height within so many widths.
constexpr rational maxUprightLetterAspect{ 8, 7 };
// The share is not rounded: for 4 fragments it is 8/3, so 3 of them must qualify.
constexpr rational minCorrelatedShare{ 2, 3 };
constexpr int neighbourDistance = 5;
constexpr int maxNeighbourHeightRatio = 2;

constexpr int minLineElongation = 2;
// The longer a line, the likelier a title; thinness alone does not make it long.
constexpr CFuzzyThreshold lineElongation{ rational(-1), rational(16) };
constexpr int minLineWidthInPuncts = 5;
constexpr CQuality minLineTextQuality{ 32 };

bool isTooElongatedHorzWord(const CWordFragment* word)
{
    return rational(word->Height(), word->Width()) > maxPairElongation;
}

bool canBePartOfHorzWord(const CWordFragment* word)
{
    return word->Width() <= maxUprightLetterAspect * word->Height();
}

// The neighbour must cross the fragment's middle row and stay within half a height above and below
// it. For a fragment in rows 100 to 120, that means lying within 90 to 130, crossing row 110 and
// being 10 to 40 high.
bool isCorrelatedWithHorzWord(const CWordFragment& word, const CWords& neighbours)
{
    const CInterval rows = word.Rect().VertInterval().Inflated(word.Height() / 2);
    const int middle = word.Rect().CenterY();
    return std::ranges::any_of(neighbours, [&](const CWordFragment* neighbour) {
        return rows.Contains(neighbour->Rect().VertInterval()) && neighbour->Top() <= middle
            && middle <= neighbour->Bottom()
            && AreWithinRatio(neighbour->Height(), word.Height(), maxNeighbourHeightRatio);
    });
}

CArray<const CLineFragment*> fillGoodVertLines(const CLineFragments& lines)
{
    return Filtered(
        lines, [](const CLineFragment* line) { return minLineElongation * line->Width() <= line->Height(); });
}

// The caller has already reduced the lines to those turned the same way as the best one, so either
// all are inverted or none is. An empty array would count as inverted.
bool areLinesInverted(const CArray<const CLineFragment*>& lines)
{
    return std::ranges::all_of(lines, &CLineFragment::IsInverted);
}

} // namespace

// A column of fragments, which it borrows.
class CFinder::CPossibleVerticalWord : public CListNode<CPossibleVerticalWord>, public CRectangularArea {
public:
    CWords words;

    explicit CPossibleVerticalWord(const CWordFragment* word)
        : CRectangularArea(word->Rect())
        , words{ word }
    {
    }

    // Takes over the rectangle and the word pointers only. The other column stays in its list
    // until the caller deletes it.
    void MergeWith(const CPossibleVerticalWord& other)
    {
        SetRect(Rect() | other.Rect());
        AppendArray(other.words, words);
    }
};

// Joins columns from top to bottom. The sort by top is what makes CanGoForward a valid place to
// stop: once one column starts too low, those after it start no higher.
class CFinder::CPossibleVerticalWordBuilder : public CAbstractObjectBuilder<CPossibleVerticalWord> {
    using CColumn = CPossibleVerticalWord;

    void PrepareToBuild(CList<CColumn>& columns) override { SortByTop(columns); }
    bool CanMerge(const CColumn*) const override { return true; }
    bool CanGoBackward(const CColumn*, const CColumn*) const override { return false; }

    bool CanGoForward(const CColumn* current, const CColumn* next) const override
    {
        // The current column's width is never less than the narrower width used in TryToMerge, so
        // this limit does not cut off a pair that would still pass there.
        return next->Top() <= current->Bottom() + maxVertGapRatio.FloorOf(current->Width());
    }

    bool TryToMerge(CColumn*& current, CColumn* next) const override
    {
        const int overlap = HorizontalOverlap(current->Rect(), next->Rect());
        const int width = std::min(current->Width(), next->Width());
        // The test for zero matters when a column has no width, as the required share would then
        // be zero too. At a narrower width of 20, the columns must share at least 14 pixels, stand
        // at most 21 apart, and the wider may be up to 40.
        if (overlap == 0 || overlap < minHorzOverlapRatio * width
            || VerticalGap(current->Rect(), next->Rect()) > maxVertGapRatio * width
            || !AreWithinRatio(current->Width(), next->Width(), maxWidthRatio))
            return false;
        current->MergeWith(*next);
        next->Delete();
        return true;
    }
};

// Searches the whole region, not just the side strips, and prohibits nothing. The words are added
// to what the array already holds.
void CFinder::FindVertWordFragments(CWords& wordFragments) const
{
    AppendArray(findRasterVertWordFragments(region->Rect(), {}), wordFragments);
}

// Gives at most one title for the side: words are built into lines, the best line is chosen, and
// the lines that adjoin it make up the title's rectangle. Each step that finds nothing ends the
// search with an empty result.
CRunningTitleHypotheses CFinder::findRasterVerticalRunningTitle(TSide side, const CRects& prohibited) const
{
    const CWords words = findRasterVertWordFragments(strip(side), prohibited);
    if (words.empty())
        return {};
    const auto allLines = buildVertLines(strip(side), words);
    // These are pointers to lines that allLines owns, so it must live until the rectangle and the
    // inversion have been read.
    auto lines = fillGoodVertLines(*allLines);
    const int best = findBestLineIndex(lines);
    if (best == -1)
        return {};

    filterVertLinesByGeometry(lines, best);
    const CSRect rect = GetBoundingRect(lines);
    if (rect.IsEmpty())
        return {};
    return { MakeObject<CVertRunningTitleHypothesis>(rect, areLinesInverted(lines)) };
}

// Works in two passes: the ordinary word fragments show where columns stand, and only that area is
// then asked for vertical words. The result is checked against the rectangle and the prohibited
// columns once more, since the vertical words are other objects than the seeds.
CWords CFinder::findRasterVertWordFragments(const CSRect& rect, const CRects& prohibited) const
{
    const auto area = findPossibleVertWordsRegion(rect, prohibited);
    if (area->IsEmpty())
        return {};
    return selectWords(extractedObjects->VerticalWordFragments(*area), rect, *area, prohibited);
}

CPtr<Image::IRegion> CFinder::findPossibleVertWordsRegion(const CSRect& rect, const CRects& prohibited) const
{
    CList<CPossibleVerticalWord> columns;
    for (const CWordFragment* seed : findPossibleVertWordSeeds(rect, prohibited))
        columns.EmplaceLast(seed);
    CPossibleVerticalWordBuilder().Build(columns);
    // Columns can be judged only after building, because each starts as a single fragment and a
    // single fragment counts as false.
    columns.DeleteIf([&](const CPossibleVerticalWord& column) { return isFalseVertWord(column); });

    // The margins take in the ascenders and the letters that made no seed.
    const auto area = ImageWrapper::CreateRegion(columns, [&](const CPossibleVerticalWord& column) {
        // A column 20 pixels wide gets 10 more on the left and right and 20 above and below, as
        // far as the rectangle allows.
        return column.Rect().Inflated(column.Width() / 2, column.Width()) & rect;
    });
    // The margins may reach past a region that is not a plain rectangle, so they are cut back to
    // it.
    area->Intersect(region);
    return area;
}

CWords CFinder::findPossibleVertWordSeeds(const CSRect& rect, const CRects& prohibited) const
{
    return Filtered(selectWords(extractedObjects->WordFragments(), rect, *region, prohibited),
        [&](const CWordFragment* word) { return canBePartOfVertWord(*word); });
}

bool CFinder::canBePartOfVertWord(const CWordFragment& word) const
{
    const int inch = extractedObjects->Resolution();
    const int size = word.Rect().MaxDimension();
    // A fragment 10 wide and 40 high still passes; at 41 it does not.
    if (word.Height() > maxLetterElongation * word.Width() || size < minLetterSizeInInches.TruncOf(inch) || size > inch)
        return false;
    // Without raster data the shape alone decides.
    if (word.RasterInfo() == nullptr)
        return true;

    const auto& parts = word.RasterInfo()->Components();
    if (parts.Size() > maxLetterPartsCount)
        return false;
    // Only one component may be at least half as wide as the widest. Widths of 20, 6 and 4 pass as
    // a letter with its marks; 20 and 12 fail, as they look like two letters.
    const int maxWidth = MaxOf(parts, WidthOf, 0);
    return CountIf(parts, [&](const auto& part) { return part->Width() >= maxWidth / 2; }) <= 1;
}

// A lone fragment is never a column. A pair has to pass extra tests of shape and size, while three
// or more fragments go straight to the comparison with the horizontal text beside them.
bool CFinder::isFalseVertWord(const CPossibleVerticalWord& word) const
{
    if (SizeOf(word.words) < 2)
        return true;
    if (SizeOf(word.words) == 2) {
        const CWordFragment& first = *word.words.front();
        const CWordFragment& second = *word.words.back();
        if (std::ranges::any_of(word.words, isTooElongatedHorzWord) || isTooSmallHorzWord(first)
            || isTooSmallHorzWord(second) || isFirstWordMuchLargerThanSecond(first, second)
            || isFirstWordMuchLargerThanSecond(second, first))
            return true;
    }
    return arePartsCorrelatedWithHorzWords(word);
}

bool CFinder::isTooSmallHorzWord(const CWordFragment& word) const
{
    const int inch = extractedObjects->Resolution();
    return word.Height() <= maxMarkHeightInInches.TruncOf(inch) && word.Width() <= maxMarkWidthInInches.TruncOf(inch);
}

// Not symmetric, so the caller tries both orders. With diacritics the limits are looser: equal
// widths and heights of 20 and 14 are enough. Otherwise a fragment 20 wide and 20 high needs one
// at least 31 wide and 40 high beside it.
bool CFinder::isFirstWordMuchLargerThanSecond(const CWordFragment& first, const CWordFragment& second) const
{
    if (isDiacriticScript)
        return first.Width() >= second.Width() && first.Height() >= letterToDiacriticHeight * second.Height();
    return first.Width() > letterToMarkWidth * second.Width() && first.Height() >= letterToMarkHeight * second.Height();
}

// Both counts are held against the same share of the whole column. If too few fragments have an
// upright shape, the neighbours need not be fetched at all.
bool CFinder::arePartsCorrelatedWithHorzWords(const CPossibleVerticalWord& word) const
{
    const rational minCount = minCorrelatedShare * SizeOf(word.words);
    const CWords upright = Filtered(word.words, canBePartOfHorzWord);
    if (SizeOf(upright) < minCount)
        return false;

    // The zone widens only sideways: a column 20 pixels wide looks 100 pixels to the left and
    // right, within its own rows.
    CWords neighbours =
        extractedObjects->WordFragments().GetRectObjects(word.Rect().Inflated(neighbourDistance * word.Width(), 0));
    // The column's own fragments must go, or each would find itself as a level neighbour of like
    // height and every upright column would look false.
    std::erase_if(neighbours, [&](const CWordFragment* neighbour) { return neighbour->IsInsideRect(word.Rect()); });
    return CountIf(upright, [&](const CWordFragment* part) { return isCorrelatedWithHorzWord(*part, neighbours); })
        >= minCount;
}

// Builds lines from the given words only, with the horizontal black separators of the rectangle
// handed in beside them. Lines of pictures and of mere punctuation are to be dropped here, before
// the best line is chosen.
CPtr<CLineFragments> CFinder::buildVertLines(const CSRect& rect, const CWords& words) const
{
    CArray<const CRectangularArea*> rules;
    extractedObjects->HorzBlackSeparators().GetRectObjects(rect, rules);

    const auto service = CreateObjectsExtraction();
    const auto session = service->CreateSession(*extractionParams);
    const auto building = service->CreateLineBuildingParams(extractionParams->TextGraphicsType());
    const auto filtering = service->CreateLineFilteringParams();
    filtering->dropPictureLines = true;
    filtering->dropPunctuationLines = true;
    return session->BuildLineFragments(words, rules, *extractedObjects, *building, filtering);
}

// -1 when no line is any good.
int CFinder::findBestLineIndex(const CArray<const CLineFragment*>& lines) const
{
    const int minWidth = FromPunctsToPixels(minLineWidthInPuncts, extractedObjects->Resolution());
    const auto scores = Mapped(lines, [&](const CLineFragment* line) {
        const rational elongation(line->Height(), std::max(line->Width(), minWidth));
        return line->GetTextQuality().Softened(minLineTextQuality) * lineElongation.Above(elongation);
    });
    const int best = IndexOfBest(scores);
    // The index is -1 when there are no lines. A best score that is still the worst quality is
    // refused as well.
    return best != -1 && scores[best] > WorstQuality ? best : -1;
}

} // namespace Paginax
