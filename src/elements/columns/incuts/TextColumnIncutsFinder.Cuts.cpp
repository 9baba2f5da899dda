// From a cut to an incut: the tests that the cut must pass, and the incut's rectangle.
#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// A cut that shares more of its rows with an incut is another sight of that incut.
constexpr rational minSameIncutOverlap{ 3, 4 };
// A line this good is one line, whatever gap it crosses.
constexpr CQuality minUnbrokenLineQuality{ 853 };
// An incut is a picture when one fragment has this share of the area of all, and of the incut's height.
constexpr rational minPictureAreaShare{ 2, 3 };
constexpr rational minPictureHeightShare{ 7, 8 };

using CCutHypothesis = CTextColumnIncutsFinder::CCutHypothesis;

CTextColumnIncut* findIncutBasedOnThisCut(CArray<CTextColumnIncut>& incuts, const CCutHypothesis& hypothesis)
{
    return FirstThat(incuts, [&](const CTextColumnIncut& incut) {
        return VerticalOverlap(incut.Rect, hypothesis.rect) > minSameIncutOverlap.TruncOf(hypothesis.rect.Height());
    });
}

void confirmIncut(CTextColumnIncut& incut, TTextColumnIncutSearchMethod method, const CCutHypothesis& hypothesis)
{
    incut.AddTextColumnIncutSearchMethod(method);
    if (incut.HasSeparatorBox())
        return;
    incut.Rect.SetInterval(AX_Vertical, incut.Rect.VertInterval() | hypothesis.rect.VertInterval());
    incut.SetSeparatorBox(hypothesis.isSeparatorsBox);
}

bool mayBeWhiteGap(TTextColumnIncutSearchMethod method)
{
    return method == TCISM_RxycBlocks || method == TCISM_SplitPoints || method == TCISM_WhiteSeparators;
}

// From the column's edge to the far side of the object, over the rows that the two share.
CSRect rectUpToEdge(const CSRect& object, TSide side, const CSRect& columnRect)
{
    return { side == SD_Left ? columnRect.left : object.left, std::max(object.top, columnRect.top),
        side == SD_Left ? object.right : columnRect.right, std::min(object.bottom, columnRect.bottom) };
}

bool hasVeryLargeWordFragment(const CSRect& rect, const CWordFragments& fragments)
{
    int64_t totalArea = 0;
    int64_t largestArea = 0;
    int height = 0;
    for (const CWordFragment* fragment : ItemsInside(fragments.GetRectObjects(rect), rect)) {
        totalArea += fragment->Area();
        if (fragment->Area() > largestArea) {
            largestArea = fragment->Area();
            height = std::max(height, fragment->Height());
        }
    }
    return minPictureAreaShare.TruncOf(totalArea) + 1 < largestArea
        && minPictureHeightShare.TruncOf(rect.Height()) - 1 <= height;
}

} // namespace

// A box always makes an incut of its own; any other cut at the height of a known incut only confirms it.
void CTextColumnIncutsFinder::createTextColumnIncutsByCutHypotheses(
    TTextColumnIncutSearchMethod method, const CCutHypotheses& hypotheses, CIncuts& incuts) const
{
    for (const CCutHypothesis& hypothesis : hypotheses) {
        CTextColumnIncut* known = findIncutBasedOnThisCut(incuts, hypothesis);
        if (known != nullptr && method != TCISM_RxycBlocks) {
            confirmIncut(*known, method, hypothesis);
            continue;
        }
        if (mayBeWhiteGap(method) && !checkWhiteGapByLines(hypothesis))
            continue;
        CTextColumnIncut incut = IncutFoundBy(method);
        if (createTextColumnIncutByCutHypothesis(hypothesis, incut)) {
            VEXO_ASSUME(!incut.Rect.IsEmpty());
            incuts.push_back(incut);
        }
    }
}

// Whether anything shows that the gap disturbed the extraction of lines.
bool CTextColumnIncutsFinder::checkWhiteGapByLines(const CCutHypothesis& hypothesis) const
{
    if (lineResult == nullptr || hypothesis.isSeparatorsBox)
        return true;

    const CSRect& gap = hypothesis.rect;
    const auto isFailureInGap = [&](CSInterval failure) { return failure.Overlap(gap.VertInterval()) > 0; };
    const auto isBrokenByGap = [&](const auto& line) {
        return gap.VertInterval().Contains(line->Rect().VertInterval()) && line->OverlapsHorizontally(gap)
            && !gap.HorzInterval().Contains(line->Rect().HorzInterval()) && line->GetQuality() < minUnbrokenLineQuality;
    };
    const int64_t maxStrayArea = Square(lineHeight) + FromPunctsToPixels(1, objects->Resolution()) + 1;
    return std::ranges::any_of(lineResult->FailureIntervals, isFailureInGap) || AnyOverlaps(lineResult->DropCaps, gap)
        || TotalArea(ItemsOverlapping(lineResult->WordFragments, gap)) > maxStrayArea
        || std::ranges::any_of(lineResult->Lines, isBrokenByGap);
}

// A box that fails as such may still get a side from the text, and stays marked as a box.
bool CTextColumnIncutsFinder::createTextColumnIncutByCutHypothesis(
    const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const
{
    VEXO_ASSUME(!regionRect.IsEmpty());
    if (!hasTextToCut(hypothesis))
        return false;
    const CSRect columnRect = expandRectVertically(regionRect);
    VEXO_ASSUME(columnRect.Contains(regionRect));
    return createTextColumnIncutByRxycBlocks(columnRect, hypothesis, incut)
        || createTextColumnIncutByPreferedDirection(columnRect, hypothesis, incut)
        || createTextColumnIncutByText(columnRect, hypothesis, incut)
        || createTextColumnIncutByTextGap(columnRect, hypothesis, incut);
}

// A cut needs something on both sides of it; a box, on one.
bool CTextColumnIncutsFinder::hasTextToCut(const CCutHypothesis& hypothesis) const
{
    if (lineResult == nullptr)
        return true;
    if (hypothesis.rect.left <= regionRect.left || hypothesis.rect.right >= regionRect.right)
        return false;

    const auto [left, right] = calculateLeftRightObjectsRects(regionRect, hypothesis.rect);
    const int minHeight = minHeightRatio.RoundedOf(lineHeight);
    const auto isEnough = [&](const CSRect& text) { return !text.IsEmpty() && text.Height() >= minHeight; };
    return hypothesis.isSeparatorsBox ? isEnough(left) || isEnough(right) : isEnough(left) && isEnough(right);
}

// Of the words and drop caps that lie within the cut's rows.
CTextColumnIncutsFinder::CSideRects CTextColumnIncutsFinder::calculateLeftRightObjectsRects(
    const CSRect& columnRect, const CSRect& cut) const
{
    const CLineExtractionResult& text = columnText();
    const CSRect leftZone = ZoneBeside(cut, SD_Left, columnRect);
    const CSRect rightZone = ZoneBeside(cut, SD_Right, columnRect);
    CSideRects found;
    const auto add = [&](const CSRect& rect) {
        if (!cut.VertInterval().Contains(rect.VertInterval()))
            return;
        found.left |= rect & leftZone;
        found.right |= rect & rightZone;
    };
    const auto addWords = [&](const CArray<CPtr<const CWordFragment>>& words) {
        for (const auto& word : words) {
            if (word->Rect().MaxDimension() >= lineHeight / 2)
                add(word->Rect());
        }
    };

    for (const auto& line : text.Lines) {
        if (line->GetBaseLine() <= cut.top)
            continue;
        if (line->GetUpperLine() >= cut.bottom)
            break;
        addWords(line->GetWordFragments());
    }
    for (const auto& dropCap : text.DropCaps)
        add(dropCap->Rect());
    addWords(text.WordFragments);
    return found;
}

bool CTextColumnIncutsFinder::createTextColumnIncutByRxycBlocks(
    const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const
{
    if (!searchMethods.Has(TCISM_RxycBlocks) || !hypothesis.isSeparatorsBox)
        return false;
    incut.SetSeparatorBox(true);
    incut.Rect = hypothesis.rect & columnRect;
    incut.SetKernelWidth(incut.Rect.Width());
    if (isBadTextColumnIncutWidth(incut.Rect.Width(), 0))
        return false;
    if (lineResult == nullptr)
        return true;

    const auto [left, right] = calculateLeftRightObjectsRects(columnRect, hypothesis.rect);
    if (std::min(left.Area(), right.Area()) > WideProduct(hypothesis.rect.Height(), lineHeight))
        return false;
    if (left.Area() < right.Area())
        incut.SetLeft(true);
    else if (right.IsEmpty())
        incut.SetRight(true);
    return true;
}

bool CTextColumnIncutsFinder::createTextColumnIncutByPreferedDirection(
    const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const
{
    return hypothesis.side && createSideTextColumnIncut(*hypothesis.side, columnRect, hypothesis, incut);
}

// The incut between the cut and one edge of the column. It is left as it was on failure.
bool CTextColumnIncutsFinder::createSideTextColumnIncut(
    TSide side, const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const
{
    VEXO_ASSUME(AxisOf(side) == AX_Horizontal);
    CSRect rect = rectUpToEdge(hypothesis.rect, side, columnRect);
    const int kernelWidth = Inset(columnRect, side, hypothesis.rect);
    if (isBadTextColumnIncutWidth(rect.Width(), hypothesis.rect.Width()))
        return false;
    VEXO_ASSUME(rect.Height() > 0);

    if (hypothesis.isDrawnSeparator) {
        rect |= hypothesis.rect;
        if (hypothesis.topBound != CCutHypothesis::NoBound)
            rect.SetSide(SD_Top, hypothesis.topBound);
        if (hypothesis.bottomBound != CCutHypothesis::NoBound)
            rect.SetSide(SD_Bottom, hypothesis.bottomBound);
        // The two ends of a short separator may settle on the same white band, or pass each other.
        if (rect.Height() <= 0)
            return false;
    }
    placeIncut(side, rect, kernelWidth, incut);
    return true;
}

// The incut that holds an object.
bool CTextColumnIncutsFinder::createSideTextColumnIncut(
    TSide side, const CSRect& columnRect, const CSRect& objectRect, CTextColumnIncut& incut) const
{
    const CSRect rect = rectUpToEdge(objectRect, side, columnRect);
    if (isBadTextColumnIncutWidth(rect.Width(), 0))
        return false;
    placeIncut(side, rect, rect.Width(), incut);
    return true;
}

void CTextColumnIncutsFinder::placeIncut(TSide side, const CSRect& rect, int kernelWidth, CTextColumnIncut& incut) const
{
    VEXO_ASSUME(!rect.IsEmpty());
    incut.Rect = rect;
    incut.SetKernelWidth(kernelWidth);
    SetIncutSide(incut, side);
    incut.SetPicture(hasVeryLargeWordFragment(rect, objects->WordFragments()));
}

bool CTextColumnIncutsFinder::isBadTextColumnIncutWidth(int width, int cutWidth) const
{
    return width - cutWidth < minKernelWidth || width > maxWidth || width < minWidthRatio * cutWidth;
}

} // namespace Paginax
