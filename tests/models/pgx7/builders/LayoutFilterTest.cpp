// The layout objects filter finds the neighbours of a small line fragment through an index of the list; what it keeps,
// removes and turns into pictures must be what the walk over the whole list gave, kept here as it was written before.
#include "BuilderTestObjects.h"
#include "models/pgx7/builders/LayoutObjectsFilter.h"
#include "models/pgx7/objects/ImageParagraph.h"

#include <random>

namespace Pgx7 {
namespace {

// The filter as it was, with the walk over every object of the list for each small line.
class CWalkingFilter {
public:
    // Keeps a reference to the list, which must outlive the filter.
    explicit CWalkingFilter(CImageObjectList& removed)
        : removed(removed)
    {
    }

    // Objects are judged in list order and garbage leaves the list at once. So a small line can
    // still be kept by a neighbour further on that will itself be removed, but not by one already
    // gone. The indexed filter has to reproduce this dependence on order.
    void Filter(CImageObjectList& objects) const
    {
        for (CImageObject* object : objects.Nodes()) {
            // These are neither removed nor retyped, but they stay in the list and so are still
            // looked at as neighbours.
            if (object->HasAny(IOT_TABLE_OR_CHART | IOT_BARCODE))
                continue;
            if (isGarbage(objects, *object)) {
                MoveTo(*object, removed);
            } else if (!isPlainText(*object) && !object->HasAny(IOT_INVERTED)
                && object->Rect().MinDimension() > params.MinObjectSide) {
                // Passes the picture bit, and the texture bit where the object already had it.
                object->SetKindBits(IOT_PICTURE | (object->Type & IOT_TEXTURE));
            }
        }
    }

private:
    CImageObjectList& removed;
    const CLayoutObjectsFilterParams params;

    static bool isPlainText(const CImageObject& object)
    {
        return object.HasAny(IOT_TEXT) && !object.HasAny(IOT_PICTURE);
    }
    // A low text is forgiven when it is long. If it is lower than minHeight and 5 high, it is too
    // small at a width of 39 but not at 40, provided minWidth allows that.
    static bool isTooSmall(const CImageObject& text, int minWidth, int minHeight)
    {
        return text.Width() < minWidth || (text.Height() < minHeight && text.Width() < 8 * text.Height());
    }
    // All three limits must be undercut. An object of 100 by 100 is sparse with fewer than 125
    // runs in both directions and fewer than 1250 pixels.
    static bool isSparse(const CImageObject& object)
    {
        return object.HorzRunCount < 5 * object.Height() / 4 && object.VertRunCount < 5 * object.Width() / 4
            && object.PixelCount < object.Area() / 8;
    }
    // With a lineHeight of 19 the line may stick out up to 18 pixels on either side of the text
    // and must be 13 to 27 high, since the integer limits 12 and 28 are themselves excluded. reach
    // is the vertical allowance.
    static bool accompanies(const CImageObject& line, const CImageObject& text, int lineHeight, int reach)
    {
        return line.Left() > text.Left() - lineHeight && line.Right() < text.Right() + lineHeight
            && text.OverlapsVertically(line.Rect(), reach) && line.Height() > 2 * lineHeight / 3
            && line.Height() < 3 * lineHeight / 2;
    }

    bool isGarbage(const CImageObjectList& objects, const CImageObject& object) const
    {
        // The walk over the whole list comes last in its condition, so it runs just for fragments
        // already found too small. Plain text is never judged as a scrap.
        return object.HasAny(IOT_SHADOW) || (object.HasAny(IOT_PARAGRAPH) && isParagraphTooSmall(object))
            || (object.HasAny(IOT_LINE_FRAGMENT) && isFragmentTooSmall(object) && !isLineNearParagraph(objects, object))
            || (!isPlainText(object) && !IsTextExtractionMode() && isScrap(object));
    }
    bool isParagraphTooSmall(const CImageObject& paragraph) const
    {
        // In text extraction mode a low paragraph goes only if it would also be too small as a
        // line.
        return paragraph.Height() < params.MinParagraphHeight
            && (!IsTextExtractionMode() || isTooSmall(paragraph, params.MinLineWidth, params.MinLineHeight));
    }
    bool isFragmentTooSmall(const CImageObject& fragment) const
    {
        if (!IsTextExtractionMode())
            return isTooSmall(fragment, params.MinLineWidth, params.MinLineHeight);
        // In text extraction mode a fragment with a letter bit is never too small, and the others
        // are held to the limits for letter lines.
        return !fragment.HasAny(IOT_LETTER)
            && isTooSmall(fragment, params.MinLetterLineWidth, params.MinLetterLineHeight);
    }
    bool isScrap(const CImageObject& object) const
    {
        const int side = object.Rect().MinDimension();
        // A picture must reach MinObjectSide and anything else three fifths of it: were the limit
        // 20, a blob of 12 would pass and one of 11 would not. A sparse object is a scrap at any
        // size.
        return (object.HasAny(IOT_PICTURE) ? side < params.MinObjectSide : 5 * side < 3 * params.MinObjectSide)
            || isSparse(object);
    }
    bool isLineNearParagraph(const CImageObjectList& objects, const CImageObject& line) const
    {
        // The walk meets the line itself too. Outside text extraction mode it cannot vouch for
        // itself: it is narrower than MinLineWidth or lower than MinLineHeight, and a neighbouring
        // line must exceed both.
        return std::ranges::any_of(objects, [&](const CImageObject& text) {
            if (text.HasAny(IOT_PARAGRAPH)) {
                const CImageParagraph& paragraph = AsParagraph(text);
                return text.Height() > 2 * params.MinParagraphHeight
                    && text.Width() > 2 * params.MinNeighbourParagraphWidth
                    && accompanies(
                        line, text, paragraph.MeanLineHeight, paragraph.MeanLineHeight + paragraph.MeanInterline);
            }
            return text.HasAny(IOT_LINE) && text.Height() > params.MinLineHeight
                && text.Width() > 2 * params.MinLineWidth
                && accompanies(line, text, text.Height(), 3 * text.Height() / 2);
        });
    }
};

class OlderLayoutFilter : public CBuilderTest {
protected:
    // A page of paragraphs, lines and bits of text beside them, blobs, pictures and shadows, made alike for each seed.
    static void fill(CImageObjectList& list, unsigned seed)
    {
        // Seeding afresh makes two calls with one seed give equal lists, which the test needs
        // because a filter changes the list it is given.
        std::mt19937 random(seed);
        const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
        // The order in which the arguments of a call are evaluated is left to the compiler, so a
        // seed may mean another page elsewhere. Both lists of a run come from this same code and
        // still agree.
        for (int i = between(0, 4); i > 0; --i)
            AddParagraph(list, between(0, 600), between(0, 600), between(10, 400), between(2, 8));
        for (int i = between(0, 12); i > 0; --i) {
            const int left = between(0, 700);
            const int top = between(0, 800);
            AddText(list, { left, top, left + between(20, 300), top + between(5, 30) });
        }
        for (int i = between(0, 60); i > 0; --i) {
            const int left = between(-10, 800);
            const int top = between(-10, 900);
            // Sizes from -2 give empty and reversed rectangles, and positions from -10 put some
            // bits over the page's edge.
            const CSRect rect(left, top, left + between(-2, 14), top + between(-2, 30));
            AddText(list, rect, between(0, 3) == 0 ? LineBits : WordBits);
        }
        for (int i = between(0, 6); i > 0; --i) {
            const int left = between(0, 700);
            const int top = between(0, 800);
            const CSRect rect(left, top, left + between(5, 200), top + between(5, 200));
            const CImageObjectType kinds[] = { IOT_ANY_TEXT, IOT_PICTURE, IOT_PICTURE | IOT_TEXTURE, IOT_SHADOW,
                IOT_PICTURE | IOT_ANY_TEXT, IOT_INVERTED };
            AddSolid(list, rect, kinds[between(0, 5)]);
        }
        ResortList(list);
    }

    // Rectangles and types in list order, so a difference in order fails the comparison as well.
    static std::vector<std::pair<CSRect, CImageObjectType>> contentsOf(const CImageObjectList& list)
    {
        std::vector<std::pair<CSRect, CImageObjectType>> contents;
        for (const CImageObject& object : list)
            contents.emplace_back(object.Rect(), object.Type);
        return contents;
    }
};

TEST_F(OlderLayoutFilter, KeepsRemovesAndMakesPicturesAsTheWalkOverTheWholeListDid)
{
    int keptBesideText = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CImageObjectList walked;
        CImageObjectList walkedOut;
        fill(walked, seed);
        CWalkingFilter(walkedOut).Filter(walked);

        CImageObjectList indexed;
        CImageObjectList indexedOut;
        fill(indexed, seed);
        CLayoutObjectsFilter(indexedOut).Filter(indexed);

        // Stops at the first seed that differs, as both the objects left and those removed must
        // agree before later seeds mean anything.
        ASSERT_EQ(contentsOf(indexed), contentsOf(walked)) << "seed " << seed;
        ASSERT_EQ(contentsOf(indexedOut), contentsOf(walkedOut)) << "seed " << seed;
        keptBesideText += static_cast<int>(std::ranges::count_if(indexed, [](const CImageObject& object) {
            return object.HasAny(IOT_LINE_FRAGMENT) && !object.HasAny(IOT_PARAGRAPH) && object.Width() < 12;
        }));
    }
    // Some small bits stayed for a neighbour, so the cases hold both answers.
    EXPECT_GT(keptBesideText, 50);
}

} // namespace
} // namespace Pgx7
