// The next word to the right, found by bands of rows, against the walk over every word that it replaces.
#include "elements/tables/structure/quality/NextWordFinder.h"

#include <gmock/gmock.h>

#include <random>

namespace Paginax {
namespace {

// The walk over all words: the least left edge of those that may follow, the first of equals.
const CWordFragment* nextWordByWalk(const CWordFragment& word, const CArray<const CWordFragment*>& words)
{
    const CWordFragment* next = nullptr;
    for (const CWordFragment* other : words) {
        if (other->Left() >= word.Right() && (next == nullptr || other->Left() < next->Left())
            && VerticalOverlap(word.Rect(), other->Rect()) > (word.Height() + other->Height()) / 16) {
            next = other;
        }
    }
    return next;
}

struct CWords {
    CArray<CPtr<CWordFragment>> owned;
    CArray<const CWordFragment*> words;

    explicit CWords(const CArray<CSRect>& rects)
    {
        for (const CSRect& rect : rects) {
            words.push_back(owned.emplace_back(MakeObject<CWordFragment>(rect)));
        }
    }
};

// Every word of the set, and a few rectangles outside it, find what the walk finds: the very same word.
void expectSameAsWalk(const CArray<CSRect>& rects, const CArray<CSRect>& queries = {})
{
    const CWords set(rects);
    const CWords others(queries);
    const CNextWordFinder finder(set.words);
    for (const CArray<const CWordFragment*>* asked : { &set.words, &others.words }) {
        for (const CWordFragment* word : *asked) {
            EXPECT_EQ(finder.Find(*word), nextWordByWalk(*word, set.words))
                << "after " << word->Left() << "," << word->Top() << "," << word->Right() << "," << word->Bottom();
        }
    }
}

TEST(NextWordFinder, SmallCasesAgreeWithTheWalk)
{
    const std::vector<std::pair<std::string, CArray<CSRect>>> cases{
        { "one word", { { 10, 10, 30, 20 } } },
        { "a line", { { 10, 10, 30, 20 }, { 36, 10, 60, 20 }, { 66, 10, 80, 20 } } },
        { "a line listed from the right", { { 66, 10, 80, 20 }, { 36, 10, 60, 20 }, { 10, 10, 30, 20 } } },
        { "two words at the same left: the first listed wins",
            { { 10, 10, 30, 20 }, { 40, 12, 50, 22 }, { 40, 8, 60, 18 }, { 40, 10, 55, 20 } } },
        { "equal rectangles", { { 10, 10, 30, 20 }, { 40, 10, 60, 20 }, { 40, 10, 60, 20 }, { 10, 10, 30, 20 } } },
        { "touching sides follow", { { 10, 10, 30, 20 }, { 30, 10, 50, 20 } } },
        { "overlapping sides do not", { { 10, 10, 30, 20 }, { 29, 10, 50, 20 } } },
        { "touching rows do not follow", { { 10, 10, 30, 20 }, { 40, 20, 60, 30 }, { 40, 0, 60, 10 } } },
        { "short words that share one row", { { 10, 10, 30, 16 }, { 40, 15, 50, 21 }, { 60, 20, 70, 26 } } },
        { "just enough overlap", { { 10, 10, 30, 26 }, { 40, 24, 60, 40 }, { 40, 23, 60, 39 } } },
        { "a tall word joins two lines",
            { { 10, 10, 30, 20 }, { 10, 30, 30, 40 }, { 40, 5, 50, 45 }, { 60, 10, 80, 20 }, { 60, 30, 80, 40 } } },
        { "a nearer word of too little overlap is passed over",
            { { 10, 10, 30, 30 }, { 35, 29, 45, 60 }, { 50, 12, 70, 28 } } },
        { "lines apart", { { 10, 10, 30, 20 }, { 10, 40, 30, 50 }, { 40, 40, 60, 50 }, { 70, 10, 80, 20 } } },
    };
    for (const auto& [name, rects] : cases) {
        SCOPED_TRACE(name);
        expectSameAsWalk(rects, { { 0, 0, 5, 100 }, { 0, 15, 12, 45 }, { 31, 10, 35, 20 } });
    }
}

TEST(NextWordFinder, EmptySetFindsNothing)
{
    const CNextWordFinder finder({});
    const auto word = MakeObject<CWordFragment>(CSRect(10, 10, 30, 20));
    EXPECT_EQ(finder.Find(*word), nullptr);
}

// Lines of words with jitter, tall words across lines, duplicates and words of one pixel, on a small page so that
// ties and touching edges are common.
TEST(NextWordFinder, RandomPagesAgreeWithTheWalk)
{
    std::mt19937 random(20261229);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    for (int page = 0; page < 300; ++page) {
        CArray<CSRect> rects;
        const int count = between(0, 60);
        for (int index = 0; index < count; ++index) {
            if (!rects.empty() && between(0, 9) == 0) {
                rects.push_back(rects[between(0, SizeOf(rects) - 1)]);
                continue;
            }
            const int left = between(0, 80);
            const int top = between(0, 4) * 12 + between(-3, 3) + 4;
            const int height = between(0, 7) == 0 ? between(1, 40) : between(6, 12);
            rects.emplace_back(left, top, left + between(1, 20), top + height);
        }
        SCOPED_TRACE(page);
        expectSameAsWalk(rects, { { between(0, 50), between(0, 50), 60, 70 } });
    }
}

} // namespace
} // namespace Paginax
