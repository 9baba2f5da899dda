// Incuts by large noise: left-over fragments are grouped into rectangles, which grow as far as the lines let them.
#include "elements/columns/incuts/TextColumnIncutsFinder.Noise.h"

#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "toolset/geometry/Rects.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <numeric>
#include <queue>
#include <tuple>

namespace Paginax {
namespace {

// A wide fragment across several lines is noise below this text quality.
constexpr CQuality minWideTextQuality{ 128 };
// A line is in a rectangle when it has this share of its kernel height there.
constexpr rational minCrossingShare{ 1, 3 };
// A smaller gap, in spaces of its line, lies inside a word.
constexpr rational minWordGap{ 1, 4 };
// Fragments below this size, in line heights, do not show that something stands beside the noise.
constexpr rational minNeighborSize{ 1, 4 };
// Noise that covers more than so many times the line area beside it lies on the text.
constexpr int maxCoveredTextFactor = 2;

using CWords = CArray<CPtr<const CWordFragment>>;
using CLines = CArray<CPtr<const CLineDocumentModelObject>>;

// The scratch field of a left-over tells whether some noise rectangle has it.
bool isTaken(const CWordFragment* fragment)
{
    return fragment->Scratch() != 0;
}

void take(const CWordFragment* fragment, CSRect& rect)
{
    rect |= fragment->Rect();
    fragment->SetScratch(1);
}

// The parts of a grown rectangle that the rectangle before did not cover. The one after holds the one before, even an
// empty one: what met that lay across it.
CArray<CSRect> stripsAdded(const CSRect& before, const CSRect& after)
{
    CArray<CSRect> strips;
    if (after.left < before.left)
        strips.emplace_back(after.left, after.top, before.left, after.bottom);
    if (before.right < after.right)
        strips.emplace_back(before.right, after.top, after.right, after.bottom);
    if (after.top < before.top)
        strips.emplace_back(before.left, after.top, before.right, before.top);
    if (before.bottom < after.bottom)
        strips.emplace_back(before.left, before.bottom, before.right, after.bottom);
    return strips;
}

// The grouping of the noise fragments. While a rectangle grows, a queue holds the later fragments not yet taken that
// meet it; the first of them is the next that the walk in order takes, as every fragment before it was passed over.
// When the rectangle grows, only what meets its new strips can join the queue, as it only grows.
class CNoiseGrouping {
public:
    explicit CNoiseGrouping(const CArray<const CWordFragment*>& noise);

    CArray<CSRect> Rects();

private:
    const CArray<const CWordFragment*>& noise;
    // The fragments not yet taken, numbered as in the noise.
    CRectangularObjectsMap<const CWordFragment> index;
    // An empty fragment can meet a rectangle and none of its strips: these are tried whenever it grows.
    CArray<int> emptyFragments;
    // For each fragment, the last filling of the queue that it joined.
    CArray<int> queuedIn;
    int filling = 0;
    std::priority_queue<int, CArray<int>, std::greater<>> queue;
    // The fragment at which the walk in order stands.
    int walked = 0;
    CSRect rect;

    CSRect group(int seed);
    void takeAt(int position);
    void fillQueue();
    void queueMeeting(const CArray<int>& positions);
    void queueReached(const CSRect& before);
};

CNoiseGrouping::CNoiseGrouping(const CArray<const CWordFragment*>& noise)
    : noise(noise)
    , index(noise)
    , queuedIn(noise.size(), -1)
{
    for (int position = 0; position < SizeOf(noise); ++position) {
        if (noise[position]->Rect().IsRectEmpty())
            emptyFragments.push_back(position);
    }
}

CArray<CSRect> CNoiseGrouping::Rects()
{
    CArray<CSRect> rects;
    for (int seed = 0; seed < SizeOf(noise); ++seed) {
        if (!isTaken(noise[seed]))
            rects.push_back(group(seed));
    }
    return rects;
}

CSRect CNoiseGrouping::group(int seed)
{
    rect = {};
    walked = seed;
    takeAt(seed);
    fillQueue();
    while (!queue.empty()) {
        const int next = queue.top();
        queue.pop();
        // The same fragment may be listed twice.
        if (isTaken(noise[next]))
            continue;
        walked = next;
        const CSRect before = rect;
        takeAt(next);
        queueReached(before);
    }
    return rect;
}

void CNoiseGrouping::takeAt(int position)
{
    take(noise[position], rect);
    index.DeleteObject(noise[position]);
}

void CNoiseGrouping::fillQueue()
{
    ++filling;
    queueMeeting(index.Body().FindRectObjects(rect));
    queueMeeting(emptyFragments);
}

void CNoiseGrouping::queueMeeting(const CArray<int>& positions)
{
    for (const int position : positions) {
        const CWordFragment* fragment = noise[position];
        if (position > walked && queuedIn[position] != filling && !isTaken(fragment) && fragment->Overlaps(rect)) {
            queuedIn[position] = filling;
            queue.push(position);
        }
    }
}

void CNoiseGrouping::queueReached(const CSRect& before)
{
    if (rect == before)
        return;
    for (const CSRect& strip : stripsAdded(before, rect))
        queueMeeting(index.Body().FindRectObjects(strip));
    queueMeeting(emptyFragments);
}

// Whether the column x runs through a word of the line rather than between two.
bool cutsWord(const CLineDocumentModelObject& line, int x)
{
    const CWords& words = line.GetWordFragments();
    const int spaceWidth = line.GetSpaceWidth() == -1 ? line.GetKernelHeight() : line.GetSpaceWidth();
    for (int index = 1; index < SizeOf(words); ++index) {
        if (words[index]->Left() < x)
            continue;
        const int previousEnd = words[index - 1]->Right();
        return previousEnd > x || words[index]->Left() - previousEnd < minWordGap * spaceWidth;
    }
    return true;
}

// Whether a line runs through the rectangle, or into it in the middle of a word.
bool shouldFilterCutNoiseRect(const CSRect& rect, const CLines& lines)
{
    return std::ranges::any_of(lines, [&](const auto& line) {
        const int kernelHeight = line->GetKernelHeight();
        if (!line->Overlaps(rect) || VerticalOverlap(line->Rect(), rect) < minCrossingShare * kernelHeight)
            return false;
        const bool reachesLeft = line->Left() < rect.left - kernelHeight;
        const bool reachesRight = line->Right() > rect.right + kernelHeight;
        if (reachesLeft == reachesRight)
            return reachesLeft;
        return cutsWord(*line, reachesLeft ? rect.left : rect.right);
    });
}

void filterCutNoiseRects(const CLines& lines, CArray<CSRect>& rects)
{
    std::erase_if(rects, [&](const CSRect& rect) { return shouldFilterCutNoiseRect(rect, lines); });
}

// The side without lines, when those beside the rectangle are all on the other.
std::optional<TSide> findSideWithoutLines(const CSRect& rect, const CLines& lines)
{
    int64_t leftArea = 0;
    int64_t rightArea = 0;
    int64_t coveredArea = 0;
    for (const auto& line : lines) {
        if (line->Top() >= rect.bottom)
            break;
        if (line->Bottom() <= rect.top)
            continue;
        leftArea += line->Rect().WithSide(SD_Right, std::min(line->Right(), rect.Left())).Area();
        rightArea += line->Rect().WithSide(SD_Left, std::max(line->Left(), rect.Right())).Area();
        coveredArea += IntersectionArea(line->Rect(), rect);
    }
    if (coveredArea > maxCoveredTextFactor * (leftArea + rightArea) || (leftArea == 0) == (rightArea == 0))
        return std::nullopt;
    return leftArea == 0 ? SD_Left : SD_Right;
}

} // namespace

CNoiseExpansion::CNoiseExpansion(const CArray<const CWordFragment*>& candidates)
    : candidates(candidates)
    , hasLeft(candidates.size(), false)
{
    const auto orderBy = [&](auto key) {
        COrder order{ CPlaces(candidates.size()), CPlaces(candidates.size()) };
        std::iota(order.numbers.begin(), order.numbers.end(), 0);
        std::iota(order.next.begin(), order.next.end(), 1);
        // Every key ends in the fragment's number, so no two are equal.
        std::ranges::sort(order.numbers, std::ranges::less{}, key);
        return order;
    };
    const auto rectOf = [&](int number) -> const CSRect& { return candidates[number]->Rect(); };
    firstByTop = orderBy([&](int number) { return std::tuple(rectOf(number).top, number); });
    byTop = orderBy([&](int number) { return std::tuple(rectOf(number).top, rectOf(number).bottom, number); });
    upward = orderBy([&](int number) { return std::tuple(rectOf(number).bottom, rectOf(number).top, number); });
    std::ranges::reverse(upward.numbers);
}

int CNoiseExpansion::COrder::From(int place, const CArray<bool>& hasLeft)
{
    int found = place;
    while (found < SizeOf(numbers) && hasLeft[numbers[found]])
        found = next[found];
    while (place < found) {
        const int following = next[place];
        next[place] = found;
        place = following;
    }
    return found;
}

void CNoiseExpansion::WalkDown(
    const CSRect& rect, int maxGap, const std::function<bool(const CWordFragment*)>& takeOrPass)
{
    COrder& order = isFirstTurn ? firstByTop : byTop;
    // Those above the rectangle come first, and are passed over before anything is taken.
    const auto start =
        std::ranges::partition_point(order.numbers, [&](int number) { return candidates[number]->Top() < rect.top; });
    for (int place = order.From(static_cast<int>(start - order.numbers.begin()), hasLeft);
         place < SizeOf(order.numbers); place = order.From(place + 1, hasLeft)) {
        const int number = order.numbers[place];
        const CWordFragment* candidate = candidates[number];
        offered.push_back(number);
        if (candidate->Top() < rect.top)
            continue;
        if (candidate->Top() > rect.bottom + maxGap || !takeOrPass(candidate))
            break;
    }
}

void CNoiseExpansion::WalkUp(
    const CSRect& rect, int maxGap, const std::function<bool(const CWordFragment*)>& takeOrPass)
{
    const auto start = std::ranges::partition_point(
        upward.numbers, [&](int number) { return candidates[number]->Bottom() > rect.top; });
    for (int place = upward.From(static_cast<int>(start - upward.numbers.begin()), hasLeft);
         place < SizeOf(upward.numbers); place = upward.From(place + 1, hasLeft)) {
        const int number = upward.numbers[place];
        const CWordFragment* candidate = candidates[number];
        offered.push_back(number);
        if (candidate->Bottom() > rect.top)
            continue;
        // Those further up lie further still, and the rectangle does not grow while they are passed over.
        if (candidate->Bottom() < rect.top - maxGap)
            break;
        if (!takeOrPass(candidate))
            break;
    }
}

bool CNoiseExpansion::EndTurn()
{
    bool isAnyTaken = false;
    for (const int number : offered) {
        if (!hasLeft[number] && isTaken(candidates[number])) {
            hasLeft[number] = true;
            isAnyTaken = true;
        }
    }
    offered.clear();
    isFirstTurn = false;
    return isAnyTaken;
}

CArray<CSRect> groupNoise(const CArray<const CWordFragment*>& noise)
{
    return CNoiseGrouping(noise).Rects();
}

void mergeCutNoiseRects(const CWords& leftOver, CArray<CSRect>& rects)
{
    const CRectangularObjectsMap<const CWordFragment> index(leftOver);
    for (CSRect& rect : rects) {
        for (const CWordFragment* fragment : index.GetRectObjects(rect))
            take(fragment, rect);
    }
}

void CTextColumnIncutsFinder::createTextColumnIncutsByLargeNoise(CIncuts& incuts) const
{
    const CLineExtractionResult& text = columnText();
    for (const auto& fragment : text.WordFragments)
        fragment->SetScratch(0);

    CRects rects = groupNoise(fillCutNoiseWordFragments());
    mergeCutNoiseRects(text.WordFragments, rects);
    safeExpandNoiseRects(rects);

    if (searchMethods.Has(TCISM_GradientAreas))
        createTextColumnIncutsByGradientAreas(rects, incuts);
    if (searchMethods.Has(TCISM_XRasterImages))
        createTextColumnIncutsByXRasterImages(rects, incuts);
    filterCutNoiseRects(text.Lines, rects);
    if (searchMethods.Has(TCISM_LineFragments))
        createTextColumnIncutsByNoiseRects(rects, incuts);
}

// The left-overs that are tall, and those of middle height that are wide and weak or lie where no line was found.
CTextColumnIncutsFinder::CFragments CTextColumnIncutsFinder::fillCutNoiseWordFragments() const
{
    const CLineExtractionResult& text = columnText();
    const int minHeight = minHeightRatio.RoundedOf(lineHeight);
    const int sureHeight = minHeightRatio.RoundedOf(2 * lineHeight);
    return Filtered(PointersOf(text.WordFragments), [&](const CWordFragment* fragment) {
        const CSRect& rect = fragment->Rect();
        if (!rect.Intersects(regionRect))
            return false;
        if (rect.Height() > sureHeight)
            return true;
        if (rect.Height() < minHeight)
            return false;
        if (rect.Width() > 2 * sureHeight && fragment->TextQuality() < minWideTextQuality
            && verticallyOverlappedLinesCount(rect) > 1)
            return true;
        return std::ranges::any_of(
            text.FailureIntervals, [&](CSInterval failure) { return failure.Intersects(rect.VertInterval()); });
    });
}

// -1 when the lines are not known.
int CTextColumnIncutsFinder::verticallyOverlappedLinesCount(const CSRect& rect) const
{
    if (lineResult == nullptr)
        return -1;
    return CountIf(lineResult->Lines, [&](const auto& line) { return line->OverlapsVertically(rect); });
}

void CTextColumnIncutsFinder::safeExpandNoiseRects(CRects& rects) const
{
    const CWords& leftOver = columnText().WordFragments;
    CNoiseExpansion expansion(Filtered(PointersOf(leftOver), std::not_fn(isTaken)));
    bool hasGrown = false;
    for (int index = 0; index < SizeOf(rects); ++index)
        hasGrown |= safeExpandNoiseRect(expansion, rects, index);
    if (hasGrown)
        mergeCutNoiseRects(leftOver, rects);
}

// Grows downward and then upward, until a fragment right in the way cannot be taken.
bool CTextColumnIncutsFinder::safeExpandNoiseRect(CNoiseExpansion& expansion, CRects& rects, int index) const
{
    CSRect& rect = rects[index];
    const int maxGap = lineHeight + 1 + FromPunctsToPixels(1, objects->Resolution());
    const auto takeOrPass = [&](const CWordFragment* candidate) {
        if (!isSafeToAdd(*candidate, rects, index))
            return !candidate->OverlapsHorizontally(rect);
        take(candidate, rect);
        return true;
    };
    expansion.WalkDown(rect, maxGap, takeOrPass);
    expansion.WalkUp(rect, maxGap, takeOrPass);
    return expansion.EndTurn();
}

// The fragment must stand beside a line, and bring the rectangle to no further line, drop cap or noise.
bool CTextColumnIncutsFinder::isSafeToAdd(const CWordFragment& fragment, const CRects& rects, int index) const
{
    const CSRect& rect = rects[index];
    const CSRect grown = rect | fragment.Rect();
    if (grown == rect)
        return true;
    const auto isNewlyReached = [&](const auto& object) { return object->Overlaps(grown) && !object->Overlaps(rect); };
    const auto isOtherNoise = [&](const CSRect& other) { return &other != &rect && other.SharesPixels(grown); };
    return std::ranges::none_of(columnText().Lines, isNewlyReached)
        && verticallyOverlappedLinesCount(fragment.Rect()) > 0
        && std::ranges::none_of(columnText().DropCaps, isNewlyReached) && std::ranges::none_of(rects, isOtherNoise);
}

void CTextColumnIncutsFinder::createTextColumnIncutsByNoiseRects(const CRects& rects, CIncuts& incuts) const
{
    for (const CSRect& rect : rects) {
        CTextColumnIncut incut = IncutFoundBy(TCISM_LineFragments);
        if (createTextColumnIncutByNoiseRect(rect, incut))
            incuts.push_back(incut);
    }
}

bool CTextColumnIncutsFinder::createTextColumnIncutByNoiseRect(const CSRect& noiseRect, CTextColumnIncut& incut) const
{
    const CSRect rect = expandRectVertically(noiseRect);
    const std::optional<TSide> side = findNoiseSide(rect);
    return side && createSideTextColumnIncut(*side, regionRect, rect, incut);
}

// The side that has no room, or else no words, or else no lines, while the other has.
std::optional<TSide> CTextColumnIncutsFinder::findNoiseSide(const CSRect& rect) const
{
    const auto onlyBareSide = [](bool isLeftBare, bool isRightBare) -> std::optional<TSide> {
        if (isLeftBare && isRightBare)
            return std::nullopt;
        return isLeftBare ? SD_Left : SD_Right;
    };
    const CSRect leftBand = ZoneBeside(rect, SD_Left, regionRect);
    const CSRect rightBand = ZoneBeside(rect, SD_Right, regionRect);
    if (leftBand.IsEmpty() || rightBand.IsEmpty())
        return onlyBareSide(leftBand.IsEmpty(), rightBand.IsEmpty());

    const auto lacksWords = [&](const CSRect& band, TSide noiseSide) {
        return !AnyWordNear(objects->WordFragments(), band, noiseSide, lineHeight, [&](const CWordFragment* word) {
            return word->Rect().MaxDimension() >= minNeighborSize.TruncOf(lineHeight);
        });
    };
    const bool isLeftBare = lacksWords(leftBand, SD_Right);
    const bool isRightBare = lacksWords(rightBand, SD_Left);
    if (isLeftBare || isRightBare)
        return onlyBareSide(isLeftBare, isRightBare);
    return findSideWithoutLines(rect, columnText().Lines);
}

} // namespace Paginax
