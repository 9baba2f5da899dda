// A text kernel grows by asking the indexes for the part of its rectangle that is new; it must end where the walks over
// every line, word and rule of the page at every step ended, kept here as they were written before the indexes.
#include "models/shadow/kernel/TextKernelObjects.h"
#include "support/RandomNumbers.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/image/Region.h>

#include <gtest/gtest.h>

namespace Paginax {
namespace {

// Words and rules are held twice, by owning pointers and as the bare pointers that the index and
// the walks take. A page must therefore outlive the index built from it.
class CRandomPage : public CRandomNumbers {
public:
    static constexpr int LineHeight = 10;

    CTextKernelLines Lines;
    CArray<CPtr<const CWordFragment>> OwnedWords;
    CArray<const CWordFragment*> Words;
    CArray<CPtr<const CBlackSeparator>> OwnedBlack;
    CArray<const CBlackSeparator*> BlackSeparators;
    CArray<CPtr<const CDottedSeparator>> OwnedDotted;
    CArray<const CDottedSeparator*> DottedSeparators;

    explicit CRandomPage(unsigned seed)
        : CRandomNumbers(seed)
    {
        Lines.LineHeight = LineHeight;
        const auto horizontal = MakeObject<CLineFragments>();
        const auto vertical = MakeObject<CLineFragments>();
        // About a quarter of the lines are filed as vertical whatever the direction of their
        // words, which is drawn on its own.
        for (int count = Between(0, 40); count > 0; --count)
            (OneIn(4) ? vertical : horizontal)->AddObject(line());
        Lines.HorzLineFragments = horizontal;
        Lines.VertLineFragments = vertical;
        for (int count = Between(0, 40); count > 0; --count)
            addWord(word(place()));
        for (int count = Between(0, 8); count > 0; --count) {
            OwnedBlack.push_back(MakeObject<CBlackSeparator>(rule(), OneIn(2), BestQuality));
            BlackSeparators.push_back(OwnedBlack.back().Ptr());
        }
        for (int count = Between(0, 4); count > 0; --count) {
            OwnedDotted.push_back(MakeObject<CDottedSeparator>(rule(), OneIn(2), BestQuality));
            DottedSeparators.push_back(OwnedDotted.back().Ptr());
        }
    }

    // Small and close together, so that growing takes many steps; now and then empty or reversed.
    CSRect Rect()
    {
        const CSPoint corner = place();
        if (OneIn(12))
            return { corner.x, corner.y, corner.x - Between(0, 6), corner.y + Between(-6, 6) };
        return { corner.x, corner.y, corner.x + Between(1, 40), corner.y + Between(1, 40) };
    }

    // Where growing starts: never empty.
    CSRect Core()
    {
        const CSPoint corner = place();
        return { corner.x, corner.y, corner.x + Between(1, 60), corner.y + Between(1, 60) };
    }

private:
    CSPoint place() { return { static_cast<int16_t>(Between(0, 300)), static_cast<int16_t>(Between(0, 300)) }; }

    // Most are line-like: three times as long as thick, as thick as a line, fair text.
    CPtr<const CWordFragment> word(CSPoint corner)
    {
        const bool isVertical = OneIn(4);
        // With a line height of 10, 7 to 15 is exactly the span that isLineLike takes: 7 times 3/2
        // is 10.5, and 3/2 of 10 is 15. About one word in five may fall outside it.
        const int thickness = OneIn(5) ? Between(0, 30) : Between(7, 15);
        const int length = OneIn(5) ? Between(0, 30) : Between(3 * thickness, 3 * thickness + 30);
        const int width = isVertical ? thickness : length;
        const int height = isVertical ? length : thickness;
        CSRect rect(corner.x, corner.y, corner.x + width, corner.y + height);
        if (OneIn(10))
            std::swap(rect.left, rect.right);
        if (OneIn(10))
            std::swap(rect.top, rect.bottom);
        // Qualities up to 256 fail isLineLike, so some well-shaped words are left out as well.
        const auto word = MakeObject<CWordFragment>(rect, CQuality(Between(200, 1024)), WorstQuality);
        word->SetVertical(isVertical);
        // An irregular word is passed over on its own but can still come in through its line.
        if (OneIn(6) && width >= 2 && height >= 2) {
            const CRect whole(rect);
            const auto shape = Image::MakeRegion(whole);
            shape->Subtract(CRect(whole.left, whole.top, whole.CenterX(), whole.CenterY()));
            word->SetShape(shape);
        }
        return word;
    }

    void addWord(const CPtr<const CWordFragment>& word)
    {
        OwnedWords.push_back(word);
        Words.push_back(word.Ptr());
    }

    // Its words lie along it, mostly within it; most are among the page's words too, some of them twice.
    CPtr<const CLineFragment> line()
    {
        const auto line = MakeObject<CLineFragment>();
        CSRect rect;
        for (int count = Between(0, 4); count > 0; --count) {
            const auto word = this->word(place());
            line->AddWordFragment(word.Ptr());
            rect |= word->Rect();
            if (!OneIn(4))
                addWord(word);
            if (OneIn(10))
                addWord(word);
        }
        // About one line in three gets a rectangle that has nothing to do with its words, so
        // taking the line in can pull the kernel far off.
        line->SetRect(OneIn(3) ? Rect() : rect);
        return line;
    }

    CSRect rule()
    {
        const CSPoint corner = place();
        if (OneIn(2))
            return { corner.x, corner.y, corner.x + Between(0, 120), corner.y + Between(0, 4) };
        return { corner.x, corner.y, corner.x + Between(0, 4), corner.y + Between(0, 120) };
    }
};

// The walk over all objects, as the extractor made it before the indexes.
constexpr rational minKernelLineShare(5, 10);
constexpr rational minKernelSeparatorShare(9, 10);
constexpr int minLineLikeElongation = 3;
constexpr rational maxLineLikeHeightRatio(3, 2);
constexpr CQuality lineLikeQualityBound{ 256 };

using CKernelObjects = CHashTable<const CRectangularArea*>;

// Rounds the needed area up: of an area of 15, a share of 5/10 is 7.5 and asks for 8. An object of
// area 0 asks for 0, which an intersection of 0 already meets.
bool isShareInside(const CRectangularArea& object, const CSRect& rect, rational minShare)
{
    return IntersectionArea(object.Rect(), rect) >= minShare.CeilOf(object.Area());
}

// Thickness is measured across the word's own axis, so vertical words are judged alike. At a line
// height of 10, a thickness of 6 fails, as 3/2 of it is 9, and so does 16; a word 10 thick has to
// be at least 30 long. The quality has to lie above the bound, not on it.
bool isLineLike(const CWordFragment& word, int lineHeight)
{
    const int thickness = word.Rect().Length(CrossAxis(word.Axis()));
    return word.Rect().Length(word.Axis()) >= minLineLikeElongation * thickness
        && maxLineLikeHeightRatio * lineHeight >= thickness && maxLineLikeHeightRatio * thickness >= lineHeight
        && word.TextQuality() > lineLikeQualityBound;
}

void addNonShadowLines(const CSRect& rect, const CLineFragments& lines, CKernelObjects& objects)
{
    for (const CLineFragment* line : lines) {
        if (!isShareInside(*line, rect, minKernelLineShare))
            continue;
        // The line brings in its words together, even those outside the rectangle and those that
        // would fail the tests for single words. This lets the kernel grow along a half-covered
        // line.
        for (const CWordFragment* word : line->WordFragments())
            objects.Add(word);
    }
}

template<class Separators>
void addNonShadowSeparators(const CSRect& rect, const Separators& separators, CKernelObjects& objects)
{
    for (const CPageSeparator* separator : separators) {
        if (isShareInside(*separator, rect, minKernelSeparatorShare))
            objects.Add(separator);
    }
}

// Gathers in a hash table because one word can arrive through a line, through the word list and
// twice within that list.
CArray<const CRectangularArea*> walkedObjects(const CSRect& rect, const CRandomPage& page, bool anotherPageMode)
{
    CKernelObjects objects;
    for (const TAxis lineAxis : AllAxes)
        addNonShadowLines(rect, page.Lines.Along(lineAxis), objects);
    for (const CWordFragment* word : page.Words) {
        // A slight overlap is enough here. The other mode lifts the demand for line-like words but
        // still refuses irregular shapes.
        if (word->Overlaps(rect) && !word->HasIrregularShape()
            && (anotherPageMode || isLineLike(*word, page.Lines.LineHeight)))
            objects.Add(word);
    }
    addNonShadowSeparators(rect, page.BlackSeparators, objects);
    addNonShadowSeparators(rect, page.DottedSeparators, objects);
    return { objects.begin(), objects.end() };
}

CSRect walkedExpansion(CSRect rect, const CRandomPage& page, bool anotherPageMode, int& steps)
{
    // Takes in objects until a round changes nothing. The rectangle does not shrink, and it cannot
    // pass the bounds of its start and the page's objects, so this ends. The closing round is
    // counted too: three growths make four steps.
    for (CSRect previous; rect != previous; ++steps) {
        previous = rect;
        rect |= GetBoundingRect(walkedObjects(rect, page, anotherPageMode));
    }
    return rect;
}

TEST(TextKernelObjects, GrowAndAreFoundAsTheWalksOverAllObjectsAtEveryStep)
{
    int longGrowths = 0;
    int grown = 0;
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        CRandomPage page(seed);
        const bool anotherPageMode = page.OneIn(3);
        // Built once for the page; eight starts then ask the same index.
        const CTextKernelObjects objects(
            page.Lines, page.Words, page.BlackSeparators, page.DottedSeparators, anotherPageMode);
        for (int question = 0; question < 8; ++question) {
            const CSRect start = page.Core();
            int steps = 0;
            const CSRect walked = walkedExpansion(start, page, anotherPageMode, steps);
            longGrowths += steps >= 4 ? 1 : 0;
            // Expand must reach the walk's rectangle, and FindIn, asked about it, must name the
            // objects of the walk's last round.
            const CSRect expanded = objects.Expand(start);
            ASSERT_EQ(expanded, walked) << "seed " << seed << ", question " << question << ", from " << start;
            ASSERT_EQ(objects.FindIn(expanded), walkedObjects(walked, page, anotherPageMode))
                << "seed " << seed << ", question " << question;
            grown += expanded != start ? 1 : 0;
        }
    }
    // Most cases grow, and many of them over several steps.
    EXPECT_GT(grown, 1500 * 8 / 2);
    // More than 3000 of the 12000 questions have to enlarge the rectangle at least three times, or
    // the search of the new parts would hardly be tried.
    EXPECT_GT(longGrowths, 1500 * 8 / 4);
}

} // namespace
} // namespace Paginax
