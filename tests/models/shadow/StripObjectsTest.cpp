// The lines of a strip are judged against the objects around them, which the indexes find; each answer must be that of
// the walks over all the objects, kept here as they were written before the indexes.
#include "models/shadow/estimates/StripObjects.h"
#include "support/RandomNumbers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Region.h>

#include <gtest/gtest.h>

namespace Paginax {
namespace {

// Corners stay within 0 to 200, which crowds the objects enough to overlap. The numbers follow
// from the seed, which the failure messages name.
class CRandomObjects : public CRandomNumbers {
public:
    using CRandomNumbers::CRandomNumbers;

    // Mostly small, now and then long, empty or reversed.
    CSRect Rect()
    {
        const int left = Between(0, 200);
        const int top = Between(0, 200);
        if (OneIn(10))
            return { left, top, left - Between(0, 5), top + Between(-5, 5) };
        const int longest = OneIn(8) ? 200 : 30;
        // Braces evaluate their elements from left to right, so the numbers are drawn in a fixed
        // order and a seed gives the same rectangle again.
        return { left, top, left + Between(0, longest), top + Between(0, longest) };
    }

    CPtr<const CLineFragment> Line()
    {
        const auto line = MakeObject<CLineFragment>();
        line->SetRect(Rect());
        return line;
    }

    // Some with a shape that leaves the rectangle's upper left quarter out.
    CPtr<const CWordFragment> Word()
    {
        const auto word = MakeObject<CWordFragment>(Rect(), BestQuality, WorstQuality);
        const CRect rect(word->Rect());
        // Under two pixels either way there is no quarter to cut out.
        if (OneIn(3) && rect.Width() >= 2 && rect.Height() >= 2) {
            const auto shape = Image::MakeRegion(rect);
            shape->Subtract(CRect(rect.left, rect.top, rect.CenterX(), rect.CenterY()));
            word->SetShape(shape);
        }
        return word;
    }

    CPtr<const CBlackSeparator> Rule() { return MakeObject<CBlackSeparator>(Rect(), OneIn(2), BestQuality); }
};

// The result borrows: the array of owners has to outlive it.
template<class T>
CArray<const T*> pointers(const CArray<CPtr<const T>>& objects)
{
    CArray<const T*> result;
    for (const auto& object : objects)
        result.push_back(object.Ptr());
    return result;
}

TEST(StripObjects, TheGarbageAroundALineSumsAsTheWalksOverAllObjects)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        CRandomObjects random(seed);
        // Counts of 0 can be drawn too, so empty lists are covered.
        CArray<CPtr<const CLineFragment>> bad(random.Between(0, 120));
        CArray<CPtr<const CWordFragment>> words(random.Between(0, 60));
        CArray<CPtr<const CBlackSeparator>> rules(random.Between(0, 10));
        std::ranges::generate(bad, [&] { return random.Line(); });
        std::ranges::generate(words, [&] { return random.Word(); });
        std::ranges::generate(rules, [&] { return random.Rule(); });
        CShadowLines lines;
        lines.Bad = pointers(bad);
        lines.GarbageWords = pointers(words);
        lines.BlackSeparators = pointers(rules);
        // Built once the lists are complete; it then answers 30 questions.
        const CObjectsAroundLine objects(lines);

        for (int question = 0; question < 30; ++question) {
            const CSRect around = random.Rect();
            const int lineHeight = random.Between(1, 20);
            // An object counts when its height is unlike the line's: for a line height of 10, up
            // to 5 or from 50. The same function goes to the index and to the walk, so a
            // difference comes from the objects visited; one missed or visited twice changes the
            // sum.
            const auto garbageArea = [&](const auto& object) {
                const int height = HeightOf(object);
                const bool isUnlike = height <= lineHeight / 2 || height >= 5 * lineHeight;
                return isUnlike && HasObjectRectIntersection(object, around) ? AreaOf(object) : 0;
            };
            const int64_t walked = SumOf(RectsOf(lines.Bad), garbageArea) + SumOf(lines.GarbageWords, garbageArea)
                + SumOf(lines.BlackSeparators, garbageArea);
            ASSERT_EQ(objects.SumAround(around, garbageArea), walked) << "seed " << seed << ", question " << question;
        }
    }
}

TEST(StripObjects, AWordLiesInsideACandidateAsTheWalkOverAllCandidatesFinds)
{
    // Counts the questions answered yes, since an index that said no each time would otherwise
    // pass if the random words hardly ever fell inside.
    int inside = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        CRandomObjects random(seed);
        CArray<CPtr<const CLineFragment>> owned(random.Between(0, 80));
        std::ranges::generate(owned, [&] { return random.Line(); });
        const CShadowLines::CLines candidates = pointers(owned);
        const CStripCandidates index(candidates);

        for (int question = 0; question < 40; ++question) {
            const auto word = random.Word();
            // The word may have a cut-out shape or a reversed rectangle, and the index must still
            // agree with IsInsideRect asked of the candidates one by one.
            const bool walked =
                std::ranges::any_of(candidates, [&](const auto* other) { return word->IsInsideRect(other->Rect()); });
            ASSERT_EQ(index.HoldInside(*word), walked) << "seed " << seed << ", question " << question;
            inside += walked ? 1 : 0;
        }
    }
    // The cases hold both answers.
    EXPECT_GT(inside, 100);
}

} // namespace
} // namespace Paginax
