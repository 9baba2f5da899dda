// Glyphs of like height that stand side by side are peers, and a chain of peers is a piece of a line. Each chain
// learns from its own gaps how wide a space is. Dots, accents and marks then join the glyph they are nearest to.

#include "platform/extraction/page/Words.h"
#include "platform/extraction/page/Glyphs.h"
#include "platform/extraction/page/ink/Quantile.h"
#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/objects/blobs/DisjointSets.h"

#include <climits>

namespace Paginax::Extraction {
namespace {

// Distances are in heights of the taller glyph.
constexpr double maxPeerGap = 1.0;
constexpr double maxPeerHeightRatio = 2.7;
// A satellite is no taller than this, and no farther above or below its host; less when it stands beside it.
constexpr double maxSatelliteHeight = 0.62;
constexpr double maxAccentDistance = 0.5;
constexpr double maxSideMarkDistance = 0.25;
constexpr double maxAccentDistanceInOwnSizes = 2.2;
// A comma is upright, and may be nearly as tall as the small letter that it hangs from.
constexpr double minCommaAspect = 1.5;
constexpr double maxCommaHeight = 0.85;
// The strokes of a hieroglyph are of any size, but lie close and within one line's height. In text heights.
constexpr double maxHieroglyphHeight = 1.2;
constexpr double maxStrokeGap = 0.15;
constexpr double maxHieroglyphGap = 0.6;
// Figures all take the same room, so a one has wide margins.
constexpr double minFigureOneAspect = 1.8;
constexpr double maxFigureOneAspect = 4;
constexpr double figureOneMargin = 0.13;

// A space is clearly wider than the chain's usual gap, within these bounds, in heights of the chain's tall glyphs.
constexpr double tallGlyphQuantile = 0.75;
constexpr double minSpace = 0.26;
constexpr double maxSpace = 0.55;
constexpr double spaceInUsualGaps = 2.0;
constexpr double hieroglyphSpace = 0.5;
constexpr int minChainLength = 3;

// A glyph this many text heights tall with two lines beside it is an initial, a brace, or letters of two lines.
constexpr double minBridgeHeight = 1.7;
// A lone large glyph is an initial when it is built like a letter.
constexpr double maxLoneGlyphHeight = 3.5;
constexpr double maxInitialAspect = 1.4;
constexpr double minInitialFill = 0.15;
constexpr double maxInitialFill = 0.8;
constexpr int maxInitialHoles = 4;
// The glyphs of a headline agree in size to this ratio, and stand within so many of their sizes.
constexpr double maxHeadlineSizeRatio = 1.7;
constexpr int headlineReach = 3;

// A small mark with no text this near on its line is dirt. In text heights.
constexpr int markReach = 3;
constexpr double minLoneMarkSize = 0.4;
constexpr CPoints minMarkSize = 0.9_pt;
// The halves of a colon or an equals sign.
constexpr double maxStackedMarksGap = 0.7;

constexpr int none = -1;

bool areOnOneLine(const CRect& first, const CRect& second)
{
    return 2 * VerticalOverlap(first, second) >= std::min(first.Height(), second.Height());
}

bool arePeers(const CRect& first, const CRect& second)
{
    const int lower = std::min(first.Height(), second.Height());
    return areOnOneLine(first, second) && lower * maxPeerHeightRatio >= std::max(first.Height(), second.Height());
}

// An upright mark keeps close to its host: from further off it is a comma of the line above, not an accent.
bool canBeSatellite(const CRect& host, const CRect& mark)
{
    const int height = host.Height();
    const int gap = VerticalGap(host, mark);
    const bool isUpright = mark.Height() >= mark.Width() * minCommaAspect;
    const bool hangsFromHost = host.CenterY() < mark.top && mark.top < host.bottom;
    return mark.Height() <= height * (isUpright && hangsFromHost ? maxCommaHeight : maxSatelliteHeight)
        && gap <= mark.MaxDimension() * maxAccentDistanceInOwnSizes
        && ((HorizontalGap(host, mark) == 0 && !isUpright) || gap <= height * maxSideMarkDistance);
}

// A worn or intricate glyph looks like a drawing, but stands in line with plain ones of its size.
bool standsInHeadline(const CBlob& blob, const CRectGrid& largeGlyphs)
{
    const int size = blob.rect.MaxDimension();
    int likeCount = 0;
    largeGlyphs.ForEach(blob.rect.Inflated(headlineReach * size, 0), [&](int index) {
        const CRect& glyph = largeGlyphs[index];
        likeCount += areOnOneLine(glyph, blob.rect) && HorizontalOverlap(glyph, blob.rect) < glyph.Width() / 2
            && glyph.Height() * maxHeadlineSizeRatio >= size && size * maxHeadlineSizeRatio >= glyph.Height();
    });
    return likeCount >= minChainLength - 1 && blob.Fill() >= minInitialFill;
}

class CWordsBuilder {
public:
    CWordsBuilder(
        std::span<const CBlob> blobs, std::vector<int> glyphs, std::vector<CRect> barriers, const CWordStyle& style);

    std::vector<CWord> Build();

private:
    struct CPair {
        int taller;
        int shorter;
    };
    // What a glyph knows of its chain.
    struct CChainInfo {
        int length = 1;
        int usualHeight = 0;
        int maxLetterGap = 0;
    };
    // The nearest hosts of a satellite: to its left, above or below it, and to its right.
    using CHosts = std::array<int, 3>;

    const std::span<const CBlob> blobs;
    const std::vector<int> glyphs;
    const CWordStyle style;
    const int textHeight;
    const int count;
    const CRectGrid rects;
    const CRectGrid barriers;
    std::vector<CPair> peers;
    std::vector<CPair> satellites;
    std::vector<CChainInfo> chains;
    CDisjointSets words;

    const CBlob& blobOf(int glyph) const { return blobs[glyphs[glyph]]; }
    std::vector<CRect> glyphRects() const;
    bool areParted(const CRect& first, const CRect& second) const;
    bool areOfOneHieroglyph(const CRect& first, const CRect& second) const;
    void findNeighbours();
    bool isBridge(int glyph, std::span<const int> neighbours) const;
    void measureChains();
    bool holdsItsPlace(int glyph) const;
    void joinPeers();
    int distance(int host, int glyph) const;
    void joinSatellites();
    void attachToHosts(std::span<const CHosts> hosts);
    void joinStackedMarks();
    bool isDirt(const CWord& word) const;
    bool isLoneShape(int glyph) const;
};

CWordsBuilder::CWordsBuilder(std::span<const CBlob> blobs, std::vector<int> glyphNumbers,
    std::vector<CRect> barrierRects, const CWordStyle& style)
    : blobs(blobs)
    , glyphs(std::move(glyphNumbers))
    , style(style)
    , textHeight(style.scale.textHeight)
    , count(static_cast<int>(glyphs.size()))
    , rects(glyphRects(), 2 * textHeight)
    , barriers(std::move(barrierRects), 2 * textHeight)
    , chains(count)
    , words(count)
{
}

std::vector<CWord> CWordsBuilder::Build()
{
    findNeighbours();
    measureChains();
    joinPeers();
    joinSatellites();
    joinStackedMarks();

    std::vector<CWord> result;
    for (std::vector<int>& members : words.Sets()) {
        const int tallest = std::ranges::max(members, {}, [&](int glyph) { return rects[glyph].Height(); });
        for (int& member : members)
            member = glyphs[member];
        CWord word = DescribeWord(blobs, std::move(members), style);
        if (isLoneShape(tallest))
            word.wordClass = WC_Drawing;
        if (!isDirt(word))
            result.push_back(std::move(word));
    }
    return result;
}

std::vector<CRect> CWordsBuilder::glyphRects() const
{
    std::vector<CRect> result;
    result.reserve(glyphs.size());
    for (const int number : glyphs)
        result.push_back(blobs[number].rect);
    return result;
}

bool CWordsBuilder::areParted(const CRect& first, const CRect& second) const
{
    const CRect between = CRect(std::max(first.left, second.left), std::max(first.top, second.top),
        std::min(first.right, second.right), std::min(first.bottom, second.bottom))
                              .Normalized();
    const TAxis axis = HorizontalGap(first, second) > 0 ? AX_Horizontal : AX_Vertical;
    bool isParted = false;
    barriers.ForEach(between, [&](int index) {
        const CRect& barrier = barriers[index];
        isParted |= Gap(first, second, axis) > 0 && barrier.Length(axis) < barrier.Length(CrossAxis(axis));
    });
    return isParted;
}

bool CWordsBuilder::areOfOneHieroglyph(const CRect& first, const CRect& second) const
{
    return (first | second).Height() <= textHeight * maxHieroglyphHeight
        && VerticalGap(first, second) <= textHeight * maxStrokeGap
        && HorizontalGap(first, second) <= textHeight * maxHieroglyphGap;
}

void CWordsBuilder::findNeighbours()
{
    std::vector<int> neighbours;
    for (int glyph = 0; glyph < count; ++glyph) {
        const CRect& rect = rects[glyph];
        const int height = rect.Height();
        neighbours.clear();
        const int size = style.isHieroglyphic ? std::max(height, textHeight) : height;
        const CRect reach =
            rect.Inflated(static_cast<int>(size * maxPeerGap) + 1, static_cast<int>(size * maxAccentDistance) + 1);
        rects.ForEach(reach, [&](int other) {
            if (std::pair(rects[other].Height(), other) < std::pair(height, glyph))
                neighbours.push_back(other);
        });
        if (isBridge(glyph, neighbours))
            continue;

        for (const int other : neighbours) {
            const CRect& near = rects[other];
            const bool isPeer = arePeers(rect, near) || (style.isHieroglyphic && areOfOneHieroglyph(rect, near));
            const bool isSatellite = canBeSatellite(rect, near);
            if ((!isPeer && !isSatellite) || areParted(rect, near))
                continue;
            if (isPeer)
                peers.push_back({ glyph, other });
            if (isSatellite)
                satellites.push_back({ glyph, other });
        }
    }
}

bool CWordsBuilder::isBridge(int glyph, std::span<const int> neighbours) const
{
    const CRect& rect = rects[glyph];
    if (rect.Height() < textHeight * minBridgeHeight)
        return false;
    int highestBottom = rect.bottom;
    int lowestTop = rect.top;
    int likeCount = 0;
    for (const int other : neighbours) {
        const CRect& near = rects[other];
        if (!areOnOneLine(rect, near) || IsMark(blobOf(other), style.scale))
            continue;
        likeCount += 4 * near.Height() >= 3 * rect.Height() || (style.isHieroglyphic && HorizontalGap(rect, near) == 0);
        // The dots and commas of a headline are as large as small letters, but solid.
        if (blobOf(other).StrokesPerRow() > 1.1 || 3 * near.Height() > rect.Height()) {
            highestBottom = std::min(highestBottom, near.bottom);
            lowestTop = std::max(lowestTop, near.top);
        }
    }
    return highestBottom <= lowestTop && !(style.isHieroglyphic && likeCount > 0);
}

void CWordsBuilder::measureChains()
{
    CDisjointSets links(count);
    std::vector<int> gapsToRight(count, INT_MAX);
    for (const auto [taller, shorter] : peers) {
        links.Unite(taller, shorter);
        int& gap = gapsToRight[rects[taller].left < rects[shorter].left ? taller : shorter];
        gap = std::min(gap, HorizontalGap(rects[taller], rects[shorter]));
    }

    std::vector<int> heights;
    std::vector<int> gaps;
    for (const std::vector<int>& chain : links.Sets()) {
        heights.clear();
        gaps.clear();
        for (const int glyph : chain) {
            heights.push_back(rects[glyph].Height());
            if (gapsToRight[glyph] != INT_MAX)
                gaps.push_back(gapsToRight[glyph]);
        }
        const int tallHeight = Quantile(heights, std::ssize(chain) > minChainLength ? tallGlyphQuantile : 1);
        const double usualGap = gaps.empty() ? tallHeight : Median(gaps) + 0.5;
        const double space = style.isHieroglyphic
            ? std::max(tallHeight, textHeight) * hieroglyphSpace
            : std::clamp(usualGap * spaceInUsualGaps, tallHeight * minSpace, tallHeight * maxSpace);
        const CChainInfo info{ static_cast<int>(chain.size()), Median(heights), static_cast<int>(space) };
        for (const int glyph : chain)
            chains[glyph] = info;
    }
}

// A letter of its own line, which a larger glyph near by must not carry off.
bool CWordsBuilder::holdsItsPlace(int glyph) const
{
    return chains[glyph].length >= minChainLength
        && rects[glyph].Height() > chains[glyph].usualHeight * maxSatelliteHeight
        && !IsMark(blobOf(glyph), style.scale);
}

void CWordsBuilder::joinPeers()
{
    const auto marginOf = [](const CRect& rect) {
        const bool isFigureOne =
            rect.Height() >= rect.Width() * minFigureOneAspect && rect.Height() <= rect.Width() * maxFigureOneAspect;
        return isFigureOne ? rect.Height() * figureOneMargin : 0;
    };
    for (const auto [taller, shorter] : peers) {
        const CRect& first = rects[taller];
        const CRect& second = rects[shorter];
        const bool areFigures = std::abs(first.top - second.top) <= 1 && std::abs(first.bottom - second.bottom) <= 1
            && first.Height() >= chains[taller].usualHeight - 1;
        const double margin = areFigures ? std::max(marginOf(first), marginOf(second)) : 0;
        if (HorizontalGap(first, second) <= chains[taller].maxLetterGap + margin)
            words.Unite(taller, shorter);
    }
}

int CWordsBuilder::distance(int host, int glyph) const
{
    return host == none ? INT_MAX
                        : HorizontalGap(rects[host], rects[glyph]) + 2 * VerticalGap(rects[host], rects[glyph]);
}

void CWordsBuilder::joinSatellites()
{
    std::vector<CHosts> hosts(count, { none, none, none });
    for (const auto [host, glyph] : satellites) {
        const int gap = HorizontalGap(rects[host], rects[glyph]);
        if (gap > chains[host].maxLetterGap || holdsItsPlace(glyph))
            continue;
        const bool isStacked = 2 * HorizontalOverlap(rects[host], rects[glyph]) >= rects[glyph].Width();
        int& nearest = hosts[glyph][isStacked ? 1 : rects[host].left < rects[glyph].left ? 0 : 2];
        if (distance(host, glyph) < distance(nearest, glyph))
            nearest = host;
    }

    attachToHosts(hosts);
}

// A hyphen or a decimal point ties together what stands on both its sides, but nothing may tie two lines. So every
// word has an anchor, a letter that shows its line, and takes only hosts on that line.
void CWordsBuilder::attachToHosts(std::span<const CHosts> hosts)
{
    std::vector<int> anchors(count, none);
    for (int glyph = 0; glyph < count; ++glyph) {
        int& anchor = anchors[words.Find(glyph)];
        const bool isLetter = std::ranges::max(hosts[glyph]) == none && !IsMark(blobOf(glyph), style.scale);
        if (isLetter && (anchor == none || rects[glyph].Height() > rects[anchor].Height()))
            anchor = glyph;
    }
    for (int glyph = 0; glyph < count; ++glyph) {
        CHosts nearestFirst = hosts[glyph];
        std::ranges::sort(nearestFirst, {}, [&](int host) { return std::pair(distance(host, glyph), host); });
        for (const int host : nearestFirst) {
            if (host == none)
                break;
            const int ownAnchor = anchors[words.Find(glyph)];
            const int hostAnchor = anchors[words.Find(host)] == none ? host : anchors[words.Find(host)];
            if (ownAnchor != none && !arePeers(rects[ownAnchor], rects[hostAnchor]))
                continue;
            words.Unite(host, glyph);
            anchors[words.Find(glyph)] = hostAnchor;
        }
    }
}

void CWordsBuilder::joinStackedMarks()
{
    std::vector<int> sizes(count);
    for (int glyph = 0; glyph < count; ++glyph)
        ++sizes[words.Find(glyph)];
    const auto isLoneMark = [&](int glyph) { return sizes[glyph] == 1 && IsMark(blobOf(glyph), style.scale); };
    for (int glyph = 0; glyph < count; ++glyph) {
        if (!isLoneMark(glyph))
            continue;
        rects.ForEach(
            rects[glyph].OuterStrip(SD_Bottom, static_cast<int>(textHeight * maxStackedMarksGap)), [&](int other) {
                const bool isAligned = 2 * HorizontalOverlap(rects[glyph], rects[other])
                    > std::max(rects[glyph].Width(), rects[other].Width());
                if (sizes[glyph] == 1 && isLoneMark(other) && isAligned && !areParted(rects[glyph], rects[other])) {
                    words.Unite(glyph, other);
                    sizes[glyph] = sizes[other] = 2;
                }
            });
    }
}

bool CWordsBuilder::isDirt(const CWord& word) const
{
    if (word.wordClass != WC_Mark)
        return false;
    const auto sizeOf = [&](int number) { return blobs[number].rect.MaxDimension(); };
    const int size = sizeOf(std::ranges::max(word.blobs, {}, sizeOf));
    if (size >= textHeight * minLoneMarkSize)
        return false;
    bool hasTextNear = false;
    rects.ForEach(word.rect.Inflated(markReach * textHeight, 0),
        [&](int glyph) { hasTextNear |= !IsMark(blobOf(glyph), style.scale); });
    return !hasTextNear || size < style.scale(minMarkSize);
}

bool CWordsBuilder::isLoneShape(int glyph) const
{
    const CBlob& blob = blobOf(glyph);
    if (blob.Height() <= textHeight * maxLoneGlyphHeight || chains[glyph].length >= minChainLength
        || IsBracket(blob, style.scale))
        return false;
    return blob.Width() > blob.Height() * maxInitialAspect || blob.Fill() < minInitialFill
        || blob.Fill() > maxInitialFill || blob.statistics.holes > maxInitialHoles;
}

} // namespace

std::vector<CWord> GroupWords(
    std::span<const CBlob> blobs, std::span<const int> members, std::vector<CRect> barriers, const CWordStyle& style)
{
    std::vector<int> glyphs;
    std::vector<int> shapes;
    std::vector<CRect> largeGlyphs;
    for (const int number : members) {
        if (IsSpeck(blobs[number], style.scale))
            continue;
        const bool isDrawing = IsDrawing(blobs[number], style.scale);
        (isDrawing ? shapes : glyphs).push_back(number);
        if (!isDrawing && blobs[number].Height() >= style.scale.textHeight * minBridgeHeight)
            largeGlyphs.push_back(blobs[number].rect);
    }
    const CRectGrid headlines(std::move(largeGlyphs), 4 * style.scale.textHeight);
    std::vector<CWord> words;
    for (const int number : shapes) {
        if (standsInHeadline(blobs[number], headlines))
            glyphs.push_back(number);
        else
            words.push_back({ blobs[number].rect, { number }, WC_Drawing });
    }
    std::ranges::move(
        CWordsBuilder(blobs, std::move(glyphs), std::move(barriers), style).Build(), std::back_inserter(words));
    return words;
}

} // namespace Paginax::Extraction
