/*
 * Turns word fragments into line fragments in reading order. Words of normal and inverted ink are
 * handled apart; within each, horizontal and vertical words are chained separately and then
 * compete for the ink they share. Vertical chains that are clearly contested and not dense enough
 * go first, then the horizontal words beneath the surviving vertical ones, after which the
 * horizontal words are chained anew. The chains left over become lines, sorted by top and then
 * left.
 */
#include "platform/extraction/session/LineBuilder.h"

#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/extraction/session/WordChains.h"

namespace Paginax::Extraction {
namespace {

using CWords = IObjectsExtractionSession::CWords;

// A vertical line has rivals when horizontal lines cover this share of it.
constexpr rational minContestedShare{ 1, 3 };
// It must then be denser than they are by so much: when in doubt, text is horizontal.
constexpr double verticalHandicap = 0.02;
// A horizontal word is the same ink as the vertical lines that cover this share of it.
constexpr rational minDuplicateShare{ 1, 2 };

CRect rectOf(const CWordChain& chain)
{
    return UnionOfRects(chain, &CWordFragment::Rect);
}

// The grid numbers its rectangles in the order of the chains, so an index it reports also finds
// the chain's entry in a parallel array, such as the densities.
CRectGrid indexChains(const CArray<CWordChain>& chains, int resolution)
{
    CArray<CRect> rects(chains.size());
    std::ranges::transform(chains, rects.begin(), rectOf);
    return { std::move(rects), resolution / 2 };
}

// Letters follow one another more closely than lines do, so the true direction is the one in which they fill more of
// the line. Room for one glyph is added, or a single glyph would be the densest line of all.
double densityOf(const CWordChain& chain)
{
    // The chain must not be empty: its first word sets the axis for all of them.
    const TAxis axis = chain.front()->Axis();
    CArray<CInterval> letters;
    for (const CWordFragment* word : chain) {
        // A word without components counts as one solid stretch, gaps included.
        if (word->RasterInfo() == nullptr || word->RasterInfo()->Components().IsEmpty()) {
            letters.push_back(word->Rect().Interval(axis));
            continue;
        }
        for (const CRasterComponent* component : word->RasterInfo()->Components())
            letters.push_back(component->Rect().Interval(axis));
    }
    std::ranges::stable_sort(letters, {}, &CInterval::start);

    // Letters are sorted by start, so one pass measures their union, and overlaps count once:
    // 0–10, 5–15 and 20–30 give 10 + 5 + 10 = 25. A letter inside an earlier one adds 0.
    int covered = 0;
    int reached = letters.front().start;
    for (const CInterval letter : letters) {
        covered += std::max(0, letter.end - std::max(letter.start, reached));
        reached = std::max(reached, letter.end);
    }
    const CRect rect = rectOf(chain);
    const int glyphSize =
        std::max(rect.Length(CrossAxis(axis)), std::ranges::max(letters, {}, &CInterval::Length).Length());
    // A lone glyph of 20 by 20 scores 20 / 40 = 0.5, while ten of them with gaps of 5 score 200 /
    // (245 + 20), about 0.75.
    return static_cast<double>(covered) / std::max(1, rect.Length(axis) + glyphSize);
}

void dropWeakerVerticalChains(CArray<CWordChain>& vertical, const CArray<CWordChain>& horizontal, int resolution)
{
    const CRectGrid rivals = indexChains(horizontal, resolution);
    CArray<double> densities(horizontal.size());
    std::ranges::transform(horizontal, densities.begin(), densityOf);

    // Rivals are averaged by the area they share with the chain: 300 at density 0.7 and 100 at 0.5
    // make 0.65, so the vertical chain needs at least 0.67 to stay.
    std::erase_if(vertical, [&](const CWordChain& chain) {
        const CRect rect = rectOf(chain);
        int64_t contestedArea = 0;
        double weightedDensity = 0;
        rivals.ForEach(rect, [&](int index) {
            const int64_t area = IntersectionArea(rect, rivals[index]);
            contestedArea += area;
            weightedDensity += densities[index] * static_cast<double>(area);
        });
        // The share is tested first, which also keeps the division from meeting a contested area
        // of 0.
        return contestedArea > minContestedShare.FloorOf(rect.Area())
            && densityOf(chain) < weightedDensity / static_cast<double>(contestedArea) + verticalHandicap;
    });
}

// False when there were none.
bool dropWordsUnder(CArray<const CWordFragment*>& words, const CArray<CWordChain>& chains, int resolution)
{
    const CRectGrid lines = indexChains(chains, resolution);
    const auto isCovered = [&](const CWordFragment* word) {
        int64_t coveredArea = 0;
        lines.ForEach(word->Rect(), [&](int index) { coveredArea += IntersectionArea(word->Rect(), lines[index]); });
        return coveredArea > minDuplicateShare.FloorOf(word->Area());
    };
    // A word of area 100 goes when more than 50 of it is covered, and stays at exactly 50. The
    // caller's array itself is shortened.
    return std::erase_if(words, isCovered) > 0;
}

CArray<CWordChain> chainBothDirections(CWords words, bool isInverted, const CRectGrid& obstacles, int resolution,
    const ILineFragmentsBuilderingParams& params)
{
    CArray<const CWordFragment*> horizontalWords;
    CArray<const CWordFragment*> verticalWords;
    for (const CWordFragment* word : words) {
        if (word->IsInverted() == isInverted)
            (word->IsVertical() ? verticalWords : horizontalWords).push_back(word);
    }
    // This first chaining uses all the horizontal words, since the vertical chains must be weighed
    // against complete rivals.
    CArray<CWordChain> chains = ChainWords(horizontalWords, obstacles, resolution, params);
    if (verticalWords.empty())
        return chains;

    CArray<CWordChain> vertical = ChainWords(verticalWords, obstacles, resolution, params);
    dropWeakerVerticalChains(vertical, chains, resolution);
    // Chains made earlier still hold the dropped words, so they are rebuilt, but only if something
    // was dropped.
    if (dropWordsUnder(horizontalWords, vertical, resolution))
        chains = ChainWords(horizontalWords, obstacles, resolution, params);
    std::ranges::move(vertical, std::back_inserter(chains));
    return chains;
}

// The first word speaks for the whole chain, which holds because words were split by ink and
// direction before chaining.
CPtr<const CLineFragment> createLine(const CWordChain& chain, bool isHieroglyphic)
{
    const auto line = MakeObject<CLineFragment>();
    line->SetInverted(chain.front()->IsInverted());
    line->SetVertical(chain.front()->IsVertical());
    for (const CWordFragment* word : chain)
        line->AddWordFragment(word);
    line->SetRect(CSRect(rectOf(chain)));
    line->CalculateKernelByLetters(isHieroglyphic);
    return line;
}

} // namespace

CRectGrid IndexObstacles(IObjectsExtractionSession::CObstacles obstacles, int resolution)
{
    CArray<CRect> rects(obstacles.size());
    std::ranges::transform(obstacles, rects.begin(), &CRectangularArea::Rect);
    return { std::move(rects), resolution };
}

CPtr<CLineFragments> BuildLines(CWords words, const CRectGrid& obstacles, int resolution,
    const ILineFragmentsBuilderingParams& params, bool isHieroglyphic)
{
    CArray<CPtr<const CLineFragment>> lines;
    for (const bool isInverted : { false, true }) {
        for (const CWordChain& chain : chainBothDirections(words, isInverted, obstacles, resolution, params))
            lines.push_back(createLine(chain, isHieroglyphic));
    }
    // Being stable, the sort leaves lines with the same corner in the order they were made: normal
    // before inverted, and horizontal before vertical.
    std::ranges::stable_sort(lines, {}, [](const auto& line) { return std::pair(line->Top(), line->Left()); });

    const auto result = MakeObject<CLineFragments>();
    result->AddObjects(lines);
    return result;
}

} // namespace Paginax::Extraction
