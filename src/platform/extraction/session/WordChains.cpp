// A sweep from left to right hangs every piece on the open line that suits it best. A line is followed by the base line
// near its end, so that it may slant or bend. The first sweep takes single words; the second takes the lines of the
// first, whose size is known better, and lets them pick up small print such as indexes.

#include "platform/extraction/session/WordChains.h"

#include "platform/extraction/page/ink/PrintScale.h"
#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/extraction/session/OpenLines.h"
#include "platform/extraction/session/WordRoles.h"

#include <optional>
#include <ranges>

namespace Paginax::Extraction {
namespace {

// The size of a text is its height above the base line. Distances are in sizes.

// The base line at an end of a line is the mean over this length.
constexpr int baseLineMemory = 4;
// Fewer letters than these say no more about their base line than the word's rectangle does.
constexpr int minLettersToVote = 3;
// Two texts are on one line when they share so much of the lower one's height.
constexpr rational minSharedHeight{ 1, 2 };
// From a raised quotation mark down to a comma: where the middle of a mark lies, measured upward from the base line.
constexpr rational maxMarkRise{ 5, 4 };
constexpr rational maxMarkDrop{ 2, 5 };
// Marks that have no text yet are taken to belong to text between these sizes.
constexpr CPoints minTextSize = 5_pt;
constexpr CPoints maxTextSize = 20_pt;
// Small print no longer than this is an index or a note mark, provided that its line is longer.
constexpr int maxSatelliteLength = 2;
// Of two lines to choose from, the one at the right height wins unless it is much further away.
constexpr int shiftCost = 4;
// An obstacle must cover this share of a line's height. An underline or a leader does not.
constexpr rational minObstructedShare{ 1, 3 };
// The open lines are found by bands of rows this high, which hold a few lines of common text.
constexpr CPoints openLinesBandHeight = 10_pt;

struct CLinkedWord {
    const CWordFragment* word;
    // Upright, as is all below.
    CRect rect;
    TWordRole role;
    int baseLine;
};

// Which edge of a vertical word is its foot is not known, so its far edge stands for it.
int baseLineOf(const CWordFragment& word, const CRect& rect)
{
    if (word.IsVertical())
        return rect.bottom;
    if (word.HasKernel())
        return std::max(word.BaseLine(), rect.top + 1);
    if (word.RasterInfo() == nullptr || word.RasterInfo()->Components().Size() < minLettersToVote)
        return rect.bottom;
    CLineFragment letters(&word);
    letters.CalculateKernelByLetters(false);
    return std::max(letters.BaseLine(), rect.top + 1);
}

CLinkedWord describe(const CWordFragment* word)
{
    const CRect rect = Upright(word->Rect(), word->Axis());
    return { word, rect, RoleOf(*word), baseLineOf(*word, rect) };
}

// A line, or what is known of it so far.
class CPiece {
public:
    explicit CPiece(const CLinkedWord& word)
        : words{ &word }
        , rect(word.rect)
        , lastWordRect(word.rect)
        , headBaseLine(word.baseLine)
        , tailBaseLine(word.baseLine)
        , size(word.baseLine - word.rect.top)
    {
        if (word.role == WR_Text) {
            textLength = std::max(1, rect.Width());
            weightedSize = WideProduct(size, textLength);
        }
    }

    const CRect& Rect() const { return rect; }
    const CRect& FirstWordRect() const { return words.front()->rect; }
    const CRect& LastWordRect() const { return lastWordRect; }
    bool HasText() const { return textLength > 0; }
    int Size() const { return size; }

    // From the top of the letters to the base line, at a position along the line or beyond its ends.
    CInterval BandAt(int x) const
    {
        const int run = std::clamp(x - rect.left, 0, rect.Width());
        const int baseLine = headBaseLine + (tailBaseLine - headBaseLine) * run / std::max(1, rect.Width());
        return { baseLine - size, baseLine };
    }

    // The other must not begin to the left of this one.
    void Append(const CPiece& other)
    {
        words.insert(words.end(), other.words.begin(), other.words.end());
        if (other.rect.right >= rect.right)
            lastWordRect = other.lastWordRect;
        if (other.rect.left < rect.right)
            std::ranges::stable_sort(words, {}, [](const CLinkedWord* word) { return word->rect.left; });
        rect |= other.rect;
        textLength += other.textLength;
        weightedSize += other.weightedSize;
        if (HasText()) {
            size = std::max(1, static_cast<int>(weightedSize / textLength));
            headBaseLine = baseLineAtStart(words);
            tailBaseLine = baseLineAtStart(words | std::views::reverse);
        } else {
            size = rect.Height();
            headBaseLine = tailBaseLine = rect.bottom;
        }
    }

    CWordChain Words() const
    {
        CWordChain chain(words.size());
        std::ranges::transform(words, chain.begin(), &CLinkedWord::word);
        return chain;
    }

private:
    CArray<const CLinkedWord*> words;
    CRect rect;
    // Of the word that reaches furthest.
    CRect lastWordRect;
    int headBaseLine;
    int tailBaseLine;
    int size;
    // The size is the mean by length, which a tall bracket or an index hardly moves.
    int textLength = 0;
    int64_t weightedSize = 0;

    template<class Range>
    int baseLineAtStart(Range&& sequence) const
    {
        int64_t sum = 0;
        int length = 0;
        for (const CLinkedWord* word : sequence) {
            if (word->role != WR_Text)
                continue;
            const int weight = std::max(1, word->rect.Width());
            sum += WideProduct(word->baseLine, weight);
            length += weight;
            if (length >= baseLineMemory * size)
                break;
        }
        // Only a piece with text asks for its base line.
        VEXO_ASSUME(length > 0);
        return static_cast<int>(sum / length);
    }
};

class CSweep {
public:
    CSweep(TAxis axis, const CRectGrid& obstacles, int resolution, const ILineFragmentsBuilderingParams& params)
        : axis(axis)
        , obstacles(obstacles)
        , scale{ resolution }
        , params(params)
    {
    }

    // The pieces are ordered by their left edges, and so is the result.
    CArray<CPiece> Run(CArray<CPiece> pieces, bool takeSatellites) const;

private:
    // How two pieces lie to each other across the line, and the size by which the gap between them is judged.
    struct CFit {
        int shift;
        int size;
    };

    const TAxis axis;
    const CRectGrid& obstacles;
    const CPrintScale scale;
    const ILineFragmentsBuilderingParams& params;

    int reachOf(const CPiece& line) const;
    std::optional<int> costOfJoining(const CPiece& line, const CPiece& piece, bool takeSatellites) const;
    std::optional<CFit> fit(const CPiece& line, const CPiece& piece, bool takeSatellites) const;
    std::optional<CFit> fitTexts(CInterval first, CInterval second) const;
    static std::optional<CFit> fitMark(CInterval band, const CRect& mark);
};

CArray<CPiece> CSweep::Run(CArray<CPiece> pieces, bool takeSatellites) const
{
    const auto rowsOf = [](const CPiece& piece) { return piece.Rect().VertInterval().Inflated(piece.Size() / 2); };
    CInterval span;
    for (const CPiece& piece : pieces)
        span = span | rowsOf(piece);
    CArray<CPiece> lines;
    COpenLines openLines(span, scale(openLinesBandHeight));

    for (CPiece& piece : pieces) {
        const std::optional<int> best = openLines.Best(piece.Rect().left, rowsOf(piece),
            [&](int line) { return costOfJoining(lines[line], piece, takeSatellites); });
        if (best) {
            lines[*best].Append(piece);
            openLines.Update(*best, reachOf(lines[*best]), rowsOf(lines[*best]));
        } else {
            lines.push_back(std::move(piece));
            openLines.Add(reachOf(lines.back()), rowsOf(lines.back()));
        }
    }
    return lines;
}

// No piece that begins further right can join the line.
int CSweep::reachOf(const CPiece& line) const
{
    const int largestNeighbour = std::max(params.maxHeightRatio.CeilOf(line.Size()), scale(maxTextSize));
    return line.Rect().right + params.maxWordGap.CeilOf(largestNeighbour);
}

std::optional<int> CSweep::costOfJoining(const CPiece& line, const CPiece& piece, bool takeSatellites) const
{
    const std::optional<CFit> found = fit(line, piece, takeSatellites);
    const int gap = HorizontalGap(line.Rect(), piece.Rect());
    if (!found || gap > params.maxWordGap.FloorOf(found->size))
        return std::nullopt;
    if (piece.Rect().right > line.Rect().right
        && IsObstacleBetween(Upright(line.LastWordRect(), axis), Upright(piece.FirstWordRect(), axis), axis, obstacles))
        return std::nullopt;
    // A stray mark must not draw a word away from its line.
    const int markCost = line.HasText() ? 0 : shiftCost * found->size;
    return gap + shiftCost * found->shift + markCost;
}

std::optional<CSweep::CFit> CSweep::fit(const CPiece& line, const CPiece& piece, bool takeSatellites) const
{
    const CInterval lineBand = line.BandAt(piece.Rect().left);
    const CInterval pieceBand = piece.BandAt(piece.Rect().left);
    if (!line.HasText() && !piece.HasText()) {
        if (VerticalOverlap(line.LastWordRect(), piece.FirstWordRect()) == 0)
            return std::nullopt;
        return CFit{ std::abs(line.LastWordRect().CenterY() - piece.FirstWordRect().CenterY()), scale(minTextSize) };
    }
    if (!piece.HasText())
        return fitMark(lineBand, piece.Rect());
    if (!line.HasText())
        return fitMark(pieceBand, line.Rect());

    const bool isLineLarger = line.Size() >= piece.Size();
    const CPiece& larger = isLineLarger ? line : piece;
    const CPiece& smaller = isLineLarger ? piece : line;
    if (larger.Size() <= params.maxHeightRatio.FloorOf(smaller.Size())) {
        if (const std::optional<CFit> found = fitTexts(lineBand, pieceBand))
            return found;
    }
    const int maxLength = maxSatelliteLength * larger.Size();
    if (takeSatellites && smaller.Rect().Width() <= maxLength && larger.Rect().Width() > maxLength)
        return fitMark(isLineLarger ? lineBand : pieceBand, smaller.Rect());
    return std::nullopt;
}

std::optional<CSweep::CFit> CSweep::fitTexts(CInterval first, CInterval second) const
{
    const auto [smaller, larger] = std::minmax({ first.Length(), second.Length() });
    // Without a known base line the foot may be a descender's; then the tops agree.
    const int shift = std::min(std::abs(first.end - second.end), std::abs(first.start - second.start));
    if (first.Overlap(second) < minSharedHeight.CeilOf(smaller) || shift > params.maxWordShift.CeilOf(larger))
        return std::nullopt;
    return CFit{ shift, larger };
}

std::optional<CSweep::CFit> CSweep::fitMark(CInterval band, const CRect& mark)
{
    const int size = band.Length();
    const CInterval zone(band.end - maxMarkRise.RoundedOf(size), band.end + maxMarkDrop.RoundedOf(size));
    if (!zone.Contains(mark.CenterY()) || mark.Height() > zone.Length())
        return std::nullopt;
    return CFit{ band.Gap({ mark.CenterY(), mark.CenterY() + 1 }), size };
}

} // namespace

CArray<CWordChain> ChainWords(IObjectsExtractionSession::CWords words, const CRectGrid& obstacles, int resolution,
    const ILineFragmentsBuilderingParams& params)
{
    CArray<CWordChain> chains;
    CArray<CLinkedWord> linkable;
    for (const CWordFragment* word : words) {
        const CLinkedWord described = describe(word);
        if (described.role == WR_Picture
            || (params.maxLineHeight >= 0 && described.rect.Height() > params.maxLineHeight))
            chains.push_back({ word });
        else
            linkable.push_back(described);
    }
    if (linkable.empty())
        return chains;

    std::ranges::stable_sort(linkable, {}, [](const CLinkedWord& word) { return word.rect.left; });
    const CSweep sweep(words.front()->Axis(), obstacles, resolution, params);
    CArray<CPiece> roughLines = sweep.Run(CArray<CPiece>(linkable.begin(), linkable.end()), false);
    for (const CPiece& line : sweep.Run(std::move(roughLines), true))
        chains.push_back(line.Words());
    return chains;
}

bool IsObstacleBetween(const CRect& first, const CRect& second, TAxis axis, const CRectGrid& obstacles)
{
    const TAxis across = CrossAxis(axis);
    const CRect both = first | second;
    // The ends of the words may stick through a rule or into a gutter.
    const CInterval between(first.Center(axis), second.Center(axis));
    const int minCover = minObstructedShare.CeilOf(both.Length(across));
    bool isFound = false;
    obstacles.ForEach(both.WithInterval(axis, between), [&](int index) {
        const CRect& obstacle = obstacles[index];
        isFound = isFound || (Overlap(obstacle, both, across) >= minCover && between.Contains(obstacle.Center(axis)));
    });
    return isFound;
}

} // namespace Paginax::Extraction
