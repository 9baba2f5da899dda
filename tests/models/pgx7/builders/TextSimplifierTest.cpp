// The text simplifier asks an index of the list's large texts, kept in step with its cuts, whether a paragraph overlaps
// one of them. What it leaves must be what the walk over the whole list left, kept here as it was written before.
#include "models/pgx7/builders/text/TextSimplifier.h"
#include "BuilderTestObjects.h"

#include <random>

namespace Pgx7 {
namespace {

// The simplifier as it was, with the walk over every object of the list for each paragraph.
class CWalkingSimplifier {
public:
    CWalkingSimplifier(const CTextSimplifierParams& params, CImageObjectList& objects)
        : params(params)
        , objects(objects)
    {
    }

    void Simplify()
    {
        for (CImageObject* object : objects.Nodes()) {
            if (!object->HasAny(IOT_PARAGRAPH))
                continue;
            SortList(object->Children);
            if (const int y = getStrangeObjectCutPosition(*object); y != 0)
                cutStrangeObject(*object, y);
        }
    }

private:
    const CTextSimplifierParams params;
    CImageObjectList& objects;

    static std::unique_ptr<CImageObject> createTextObjectFromLines(CImageObjectList& lines)
    {
        std::unique_ptr<CImageObject> first = lines.First()->Detach();
        if (lines.IsEmpty() || !AgreeIn(*first, *lines.First(), IOT_INVERTED))
            return first;
        auto paragraph = std::make_unique<CImageParagraph>(std::move(first), lines.First()->Detach());
        while (!lines.IsEmpty())
            paragraph->AddNextLine(lines.First()->Detach());
        return paragraph;
    }

    bool overlapsLargeText(const CImageObject& paragraph) const
    {
        return std::ranges::any_of(objects, [&](const CImageObject& other) {
            return &other != &paragraph && other.HasAny(IOT_PARAGRAPH | IOT_LINE) && other.Overlaps(paragraph)
                && other.Height() >= params.MinNeighbourHeight && other.Width() >= params.MinNeighbourWidth
                && ChildIntersectionArea(&other, paragraph.Rect()) > params.MinCoveredArea;
        });
    }

    int getStrangeObjectCutPosition(const CImageObject& paragraph) const
    {
        if (!overlapsLargeText(paragraph))
            return 0;
        int bestRow = 0;
        int64_t bestArea = WideProduct(params.MaxPartsAreaRatio.FloorOf(paragraph.Height()), paragraph.Width());
        for (const CImageObject& child : paragraph.Children) {
            CSRect upper;
            CSRect lower;
            for (const CImageObject& line : paragraph.Children) {
                if (line.Top() <= child.Top())
                    upper |= line.Rect();
                if (line.Top() <= paragraph.Bottom() && line.Bottom() >= child.Top())
                    lower |= line.Rect();
            }
            const int offset = std::max(std::abs(lower.left - upper.left), std::abs(lower.right - upper.right));
            const int minOffset = std::max(params.MinEdgeOffset, std::max(upper.Width(), lower.Width()) / 3);
            if (!upper.IsEmpty() && !lower.IsEmpty() && offset >= minOffset && upper.Area() + lower.Area() < bestArea) {
                bestRow = child.Top();
                bestArea = upper.Area() + lower.Area();
            }
        }
        return bestRow;
    }

    void cutStrangeObject(CImageObject& paragraph, int y)
    {
        CImageObjectList upper;
        MoveIf(paragraph.Children, upper, [&](const CImageObject& line) { return line.Top() < y; });
        for (CImageObjectList* part : { &upper, &paragraph.Children }) {
            while (!part->IsEmpty())
                objects.InsertBefore(&paragraph, createTextObjectFromLines(*part));
        }
        paragraph.Delete();
    }
};

class TextSimplifier : public CBuilderTest {
protected:
    // Small enough that the drawn paragraphs and lines are large texts to one another; the second takes any overlap
    // of a large text's lines.
    static constexpr CTextSimplifierParams someCover{ 40, 40, 40 * 40, { 4, 5 }, 30 };
    static constexpr CTextSimplifierParams anyCover{ 40, 40, 0, { 4, 5 }, 30 };

    // Paragraphs that swallowed a part of another text (a narrow block over a wide one, or the other way round),
    // plain paragraphs and long lines, crowded together so that the parts of one cut are what a later paragraph
    // overlaps, made alike for each seed.
    static void fill(CImageObjectList& list, unsigned seed)
    {
        std::mt19937 random(seed);
        const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
        for (int i = between(1, 6); i > 0; --i) {
            const int top = between(0, 400);
            const int upperLines = between(1, 5);
            CImageParagraph& strange = AddParagraph(list, between(0, 300), top, between(40, 300), upperLines + 1);
            CImageParagraph& swallowed =
                AddParagraph(list, between(0, 300), top + 25 * (upperLines + 1), between(40, 400), between(2, 6));
            strange.AddParagraph(&swallowed);
            if (between(0, 4) == 0)
                strange.Children.Last()->Type |= IOT_INVERTED;
        }
        for (int i = between(0, 4); i > 0; --i)
            AddParagraph(list, between(0, 400), between(0, 500), between(20, 300), between(2, 8));
        for (int i = between(0, 6); i > 0; --i) {
            const int left = between(0, 500);
            const int top = between(0, 600);
            AddText(list, { left, top, left + between(10, 300), top + between(10, 60) });
        }
        ResortList(list);
    }

    struct CContents {
        CSRect Rect;
        CImageObjectType Type = 0;
        std::vector<CSRect> Children;

        bool operator==(const CContents&) const = default;
        friend void PrintTo(const CContents& contents, std::ostream* out)
        {
            *out << testing::PrintToString(contents.Rect) << " type " << contents.Type << " children "
                 << testing::PrintToString(contents.Children);
        }
    };

    static std::vector<CContents> contentsOf(const CImageObjectList& list)
    {
        std::vector<CContents> contents;
        for (const CImageObject& object : list) {
            std::vector<CSRect> children;
            for (const CImageObject& child : object.Children)
                children.push_back(child.Rect());
            contents.push_back({ object.Rect(), object.Type, children });
        }
        return contents;
    }
};

// A paragraph that was cut is no longer in the list; its parts, now in its place, are.
int cutsOf(const CImageObjectList& before, const CImageObjectList& after)
{
    const std::vector<CSRect> left = Paginax::RectsOf(after);
    return static_cast<int>(std::ranges::count_if(before, [&](const CImageObject& object) {
        return object.HasAny(IOT_PARAGRAPH) && std::ranges::find(left, object.Rect()) == left.end();
    }));
}

TEST_F(TextSimplifier, CutsWhatTheWalkOverTheWholeListCut)
{
    int pagesCut = 0;
    int pagesCutMoreThanOnce = 0;
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        const CTextSimplifierParams& params = seed % 2 == 0 ? someCover : anyCover;
        CImageObjectList walked;
        fill(walked, seed);
        CWalkingSimplifier(params, walked).Simplify();

        CImageObjectList indexed;
        fill(indexed, seed);
        CTextSimlpifier(params, indexed).Simplify();

        ASSERT_EQ(contentsOf(indexed), contentsOf(walked)) << "seed " << seed;
        CImageObjectList original;
        fill(original, seed);
        const int cuts = cutsOf(original, walked);
        pagesCut += cuts > 0;
        pagesCutMoreThanOnce += cuts > 1;
    }
    // Later paragraphs asked a list that earlier cuts had changed.
    EXPECT_GT(pagesCut, 1000);
    EXPECT_GT(pagesCutMoreThanOnce, 400);
}

} // namespace
} // namespace Pgx7
