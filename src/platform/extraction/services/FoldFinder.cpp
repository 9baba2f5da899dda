#include "platform/extraction/services/FoldFinder.h"

#include "platform/extraction/services/Measures.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax::Services {
namespace {

// Two upright pages side by side are wider than high. Width over height.
constexpr CRamp spreadAspect{ 1.0, 1.15 };
// The fold lies at most this far from the middle of the page. In page widths.
constexpr rational maxFoldOffset{ 1, 10 };
// Dirt in the binding can pass for a letter, but not for a word.
constexpr CQuality minWordQuality{ 900 };
// Two inner margins are wider than a gutter between columns. In page widths.
constexpr CRamp marginsWidth{ 0.03, 0.08 };
// Whatever shows in it, a narrower gap is no fold.
constexpr CRamp shadowedGapWidth{ 0.01, 0.025 };
// The shadow of the binding runs past most of the text. In heights of the text.
constexpr CRamp shadowLength{ 0.4, 0.8 };
// A printed rule between columns ends with them; the binding runs on into the margins. In page heights.
constexpr CRamp shadowReach{ 0.85, 0.95 };
// The two halves of a slide carry few words.
constexpr CRamp wordsOnPage{ 15, 80 };
// The two halves of a table are sparse. The share of the text's rectangle that words cover.
constexpr CRamp textDensity{ 0.1, 0.22 };
// Facing pages are set to one width. The narrower over the wider.
constexpr CRamp widthLikeness{ 0.55, 0.85 };

struct CPageText {
    CRect Rect;
    int WordCount = 0;
    int64_t WordArea = 0;

    void Add(const CRect& word)
    {
        Rect |= word;
        ++WordCount;
        WordArea += word.Area();
    }

    CQuality Quality() const { return wordsOnPage.At(WordCount) * textDensity.At(ShareOf(WordArea, Rect.Area())); }
};

// From left to right.
CArray<CRect> clearWords(const IExtractedObjects& objects)
{
    CArray<CRect> words;
    for (const CWordFragment* word : objects.WordFragments()) {
        if (word->TextQuality() >= minWordQuality)
            words.push_back(word->Rect());
    }
    std::ranges::stable_sort(words, {}, &CRect::left);
    return words;
}

// The widest stretch between words that reaches into the middle of the page; empty when there is none.
CInterval widestGap(const CArray<CRect>& words, CInterval middle)
{
    CInterval widest;
    int reached = words.front().right;
    for (const CRect& word : words) {
        const CInterval gap(reached, word.left);
        if (gap.Length() > widest.Length() && gap.Intersects(middle))
            widest = gap;
        reached = std::max(reached, word.right);
    }
    return widest;
}

// A rule from one side's text into the other's makes them one page.
bool isBridgedByRule(const IExtractedObjects& objects, const CRect& gap)
{
    return std::ranges::any_of(objects.HorzBlackSeparators().GetRectObjects(CSRect(gap)),
        [&](const CBlackSeparator* rule) { return rule->Left() < gap.left && rule->Right() > gap.right; });
}

// The tall dark things and edges that lie wholly within the gap's columns.
CArray<CRect> shadowPieces(const IExtractedObjects& objects, CInterval gap)
{
    CArray<CRect> pieces;
    const auto collect = [&](const auto& collection) {
        for (const CPageObject* object : collection.GetVertStripObjects(gap.start, gap.end)) {
            if (gap.Contains(object->Rect().HorzInterval()) && object->Height() > gap.Length())
                pieces.push_back(object->Rect());
        }
    };
    collect(objects.VertBlackSeparators());
    collect(objects.VertGradientSeparators());
    collect(objects.WordFragments());
    return pieces;
}

// How many rows at least one of the rectangles covers.
int coveredHeight(CArray<CRect> rects)
{
    std::ranges::stable_sort(rects, {}, &CRect::top);
    int height = 0;
    int reached = 0;
    for (const CRect& rect : rects) {
        height += std::max(0, rect.bottom - std::max(reached, rect.top));
        reached = std::max(reached, rect.bottom);
    }
    return height;
}

CFold foldByShadow(const IExtractedObjects& objects, const CRect& gap)
{
    const CArray<CRect> pieces = shadowPieces(objects, gap.HorzInterval());
    const CRect shadow = UnionOfRects(pieces);
    const CSRect page = objects.PageRect();
    return { shadow.HorzInterval(),
        shadowLength.At(ShareOf(coveredHeight(pieces), gap.Height()))
            * shadowReach.At(ShareOf(shadow.Height(), page.Height()))
            * shadowedGapWidth.At(ShareOf(gap.Width(), page.Width())) };
}

// The middle third of the gap is taken for the band: the marks and numbers in the margins stay outside it.
CFold foldByGap(const CRect& page, const CRect& gap)
{
    return { gap.Inflated(-gap.Width() / 3, 0).HorzInterval(), marginsWidth.At(ShareOf(gap.Width(), page.Width())) };
}

} // namespace

std::optional<CFold> FindFold(const IExtractedObjects& objects, CFoldEvidence evidence)
{
    const CRect page = objects.PageRect();
    const CQuality shape = spreadAspect.At(ShareOf(page.Width(), page.Height()));
    const CArray<CRect> words = clearWords(objects);
    if (shape == WorstQuality || words.empty())
        return std::nullopt;

    const int offset = maxFoldOffset.TruncOf(page.Width());
    const CInterval gapColumns = widestGap(words, { page.CenterX() - offset, page.CenterX() + offset });
    if (gapColumns.IsEmpty())
        return std::nullopt;
    CPageText left;
    CPageText right;
    for (const CRect& word : words)
        (word.right <= gapColumns.start ? left : right).Add(word);
    const CRect gap = CRect::FromIntervals(gapColumns, (left.Rect | right.Rect).VertInterval());
    if (isBridgedByRule(objects, gap))
        return std::nullopt;

    const CFold none{ {}, WorstQuality };
    CFold byGap = evidence.Gap ? foldByGap(page, gap) : none;
    byGap.Quality *= std::min(left.Quality(), right.Quality())
        * widthLikeness.At(
            ShareOf(std::min(left.Rect.Width(), right.Rect.Width()), std::max(left.Rect.Width(), right.Rect.Width())));
    // With the binding in sight, one full page is enough: the other may end a chapter.
    CFold byShadow = evidence.Shadow ? foldByShadow(objects, gap) : none;
    byShadow.Quality *= std::max(left.Quality(), right.Quality());

    const CFold fold{ byShadow.Quality > WorstQuality ? byShadow.Band : byGap.Band,
        shape * (byGap.Quality | byShadow.Quality) };
    return fold.Quality > WorstQuality ? std::optional(fold) : std::nullopt;
}

} // namespace Paginax::Services
