// The after-all text merger against the walks it made before its blocks and pictures were found by position: on
// random sections, with blocks in and out of order, blocks without area and pictures among the objects, both leave
// the same tree.
#include "BuilderTestObjects.h"
#include "models/pgx7/builders/assembly/AfterAllTextMerger.h"
#include "models/pgx7/builders/assembly/NodeTools.h"
#include "toolset/ranges/Statistics.h"

#include <random>

namespace Pgx7 {
namespace {
namespace old {
// Shares of an inch: a block is in the way when it reaches so deep into a merge; and the tolerance of edges.
constexpr rational blockingDepth{ 1, 10 };
// At 150 dpi a fiftieth of an inch floors to 3 pixels, and the tenth above it is 15.
constexpr rational edgeTolerance{ 1, 50 };

// With a leaf of the node, grown by the margin.
bool overlaps(const CSRect& rect, const CDocumentObject& node, int margin)
{
    // A node with children counts only when a leaf in it is reached too, so rects that meet just
    // in the free space between a column's texts do not overlap.
    return node.Overlaps(rect, margin, margin)
        && (!node.HasChildren() || std::ranges::any_of(node.Children(), [&](const CDocumentObject& child) {
               return overlaps(rect, child, margin);
           }));
}

// The two together would cover a block of the section that neither covers alone.
bool isBlocked(const CDocumentObject& first, const CDocumentObject& second, const CDocumentObject& column)
{
    // The minus turns the margin into a depth: a block must reach 15 pixels into the merged rect
    // at 150 dpi, so one that merely touches it does not block.
    const int margin = -blockingDepth.FloorOf(WorkingResolution());
    return std::ranges::any_of(*column.List(), [&](const CDocumentObject& block) {
        // A block that one of the two already reaches is left out, since the merge adds nothing
        // new to that overlap.
        return overlaps(first.Rect() | second.Rect(), block, margin) && !overlaps(first.Rect(), block, margin)
            && !overlaps(second.Rect(), block, margin);
    });
}

// The gap is small beside their widths, or they lie about a line's pitch apart.
bool paragraphsAreNear(const CDocumentObject& first, const CDocumentObject& second, bool isUnblocked)
{
    const int gap = Distance(first, second, AX_Vertical);
    // The braces make minmax return values. With two plain arguments it would return references to
    // temporaries that are gone after this statement.
    const auto [narrower, wider] = std::minmax({ first.Width(), second.Width() });
    // The divisions drop fractions and the comparisons are strict. Widths of 350 and 300 with a
    // common left edge allow a gap of up to 9 when blocked (350 / 35 = 10), and up to 15 when not
    // (650 / 40 = 16).
    if (wider / 35 > gap
        || (isUnblocked && ((first.Rect() | second.Rect()).Width() / 25 > gap || (narrower + wider) / 40 > gap)))
        return true;
    // An interline of 0 gives way to the other one, and the unit is at least the smaller line
    // height. With heights of 20 and interlines of 0 and 25 the unit is 25, so the gap may be up
    // to 16 at a pitch of 3/2 (37 > 20 + gap) and up to 41 at 5/2 (62 > 20 + gap).
    const auto [smaller, larger] = std::minmax({ first.Interline, second.Interline });
    const int unit = std::max(smaller != 0 ? smaller : larger, std::min(first.LineHeight, second.LineHeight));
    const rational maxPitch = isUnblocked && 10 * narrower > wider ? rational(5, 2) : rational(3, 2);
    return maxPitch.TruncOf(unit) > (first.LineHeight + second.LineHeight) / 2 + gap;
}

// It touches a picture that is a sibling of the column, or a child of one.
bool isLineInPicture(const CDocumentObject& line, const CDocumentObject& column)
{
    // The siblings are read from the list that holds the column, so a root cannot stand for the
    // column here.
    VEXO_ASSUME(column.Parent() != nullptr);
    const int tolerance = edgeTolerance.FloorOf(WorkingResolution());
    const auto touches = [&](const CDocumentObject& node) { return node.Overlaps(line, tolerance, tolerance); };
    const auto isTouchedPicture = [&](const CDocumentObject& node) {
        return (node.Kind == DOT_Picture || node.HasAny(IOT_PICTURE)) && touches(node);
    };
    // The list holds the column itself too, so a picture among its own children counts. The search
    // goes one level down, and only into nodes that the line touches.
    return std::ranges::any_of(*column.List(), [&](const CDocumentObject& node) {
        return isTouchedPicture(node) || (touches(node) && std::ranges::any_of(node.Children(), isTouchedPicture));
    });
}

// Weighted mean with its fraction dropped: 16 and 23 of equal weight give 19. When the mean stays
// empty, the first value is kept.
int meanOf(int first, int64_t firstWeight, int second, int64_t secondWeight)
{
    Paginax::CMean mean;
    mean.Add(first, firstWeight);
    mean.Add(second, secondWeight);
    return mean.IsEmpty() ? first : mean.Trunc();
}

CDocumentObject& createParagraphFromLines(CDocumentObject& first, CDocumentObject& second)
{
    // The paragraph goes in while the first line is still in the list, as that line marks the
    // place. Only then are both lines detached and handed over to it.
    CDocumentObject& paragraph = *first.List()->InsertBefore(&first, std::make_unique<CDocumentObject>(DOT_Paragraph));
    paragraph.Type = first.Attributes() | second.Attributes() | IOT_PARAGRAPH;
    paragraph.SetRect(first.Rect() | second.Rect());
    // The height comes from the rects of the lines, not from their LineHeight.
    paragraph.LineHeight = (first.Height() + second.Height()) / 2;
    paragraph.AddChild(first.Detach());
    paragraph.AddChild(second.Detach());
    ResortChilds(&paragraph);
    return paragraph;
}

CDocumentObject& addLineToParagraph(CDocumentObject& paragraph, CDocumentObject& line)
{
    if (paragraph.Top() > line.Top())
        MoveBefore(paragraph, line);
    const int gap = VerticalGap(paragraph.Rect(), line.Rect());
    const int64_t lineArea = WideProduct(line.Width(), line.Height() + gap);
    paragraph.Interline = meanOf(paragraph.Interline, paragraph.Area(), gap, lineArea);
    paragraph.LineHeight = meanOf(paragraph.LineHeight, paragraph.Area(), line.Height(), lineArea);
    // The rect grows after both means are taken, because the paragraph's weight is its area before
    // the line joined.
    GrowRect(paragraph, line);
    paragraph.AddChild(line.Detach());
    ResortChilds(&paragraph);
    return paragraph;
}

CDocumentObject& mergeTwoParagraphs(CDocumentObject& first, CDocumentObject& second)
{
    // As with a line, the areas must be read before the first rect grows. The children go over
    // before the second paragraph is deleted, and no reference to it may be used after the call.
    first.LineHeight = meanOf(first.LineHeight, first.Area(), second.LineHeight, second.Area());
    first.Interline = meanOf(first.Interline, first.Area(), second.Interline, second.Area());
    first.Children().Append(second.Children());
    first.Type |= second.Type;
    GrowRect(first, second);
    second.Delete();
    return first;
}

// Picks the merge by the two kinds and returns the node that now holds both texts. Either argument
// may have been deleted or moved below another node, so the caller must go on from the result.
CDocumentObject& merge(CDocumentObject& first, CDocumentObject& second)
{
    VEXO_ASSUME(first.IsText() && second.IsText());
    // The arguments are swapped here, so that the paragraph is the one that stays even when the
    // line comes before it.
    if (first.Kind == DOT_Line)
        return second.Kind == DOT_Line ? createParagraphFromLines(first, second) : addLineToParagraph(second, first);
    return second.Kind == DOT_Line ? addLineToParagraph(first, second) : mergeTwoParagraphs(first, second);
}

// It lies inside a leaf below the node that is no picture.
bool isInnerText(const CDocumentObject& text, const CDocumentObject& node)
{
    // The tolerance is doubled sideways: at 150 dpi a text may stick out by 6 pixels at the left
    // and right, but by 3 at the top and bottom.
    const int tolerance = edgeTolerance.FloorOf(WorkingResolution());
    return std::ranges::any_of(DownTo(node.Children(), text.Bottom() + tolerance), [&](const CDocumentObject& child) {
        // A text does not count as inside itself, and a picture is passed over with all below it.
        // A child with children must hold the text in its own rect and in a leaf further down, so
        // the space between the lines of a paragraph holds nothing.
        return &child != &text && !child.HasAny(IOT_PICTURE)
            && child.Rect().Inflated(2 * tolerance, tolerance).Contains(text.Rect())
            && (!child.HasChildren() || isInnerText(text, child));
    });
}

void filterInnerText(CDocumentObject& section)
{
    // Deletions take effect at once. Of two lines with the same rect the first is found inside the
    // second and goes; the second then finds nothing around it and stays.
    for (CDocumentObject* block : section.Children().Nodes()) {
        if (IsTextOrContainer(*block) && isInnerText(*block, section))
            block->Delete();
        else if (block->Kind == DOT_Container)
            block->Children().DeleteIf(
                [&](const CDocumentObject& text) { return text.IsText() && isInnerText(text, section); });
    }
}

// The reference that the merger under test is compared with. It edits the tree in place and owns
// neither the tree nor the object list, so both must outlive it.
class COldMerger {
public:
    COldMerger(CDocumentObject* root, const CImageObjectList& objects);
    void Merge();

private:
    CDocumentObject* const root;
    const CImageObjectList& objects;

    void mergeParagraphs();
    void mergeParagraphsInColumn(CDocumentObject& column) const;
    bool shouldMerge(const CDocumentObject& first, const CDocumentObject& second) const;
    bool hasPictureInside(const CDocumentObject& first, const CDocumentObject& second) const;
};

COldMerger::COldMerger(CDocumentObject* root, const CImageObjectList& objects)
    : root(root)
    , objects(objects)
{
    VEXO_ASSUME(root != nullptr);
}

void COldMerger::Merge()
{
    // Merging comes first because a merged text covers more than its pieces did, and so may hold a
    // text that no single piece held.
    mergeParagraphs();
    for (CDocumentObject& page : root->Children()) {
        for (CDocumentObject& section : page.Children())
            filterInnerText(section);
    }
}

void COldMerger::mergeParagraphs()
{
    for (CDocumentObject& page : root->Children()) {
        for (CDocumentObject& section : page.Children()) {
            for (CDocumentObject& column : section.Children()) {
                // Texts that stand directly in the section are not merged; only the filter for
                // inner text looks at them.
                if (column.Kind == DOT_Container)
                    mergeParagraphsInColumn(column);
            }
        }
    }
}

// Also deletes the separators that follow a text.
void COldMerger::mergeParagraphsInColumn(CDocumentObject& column) const
{
    // Rounds go on until one leaves the count as it was. With 5 children that become 3, the tests
    // are -1 against 5, 5 against 3 and 3 against 3, so there are two rounds. A merge or a
    // deletion takes one child from the column, so the loop ends.
    for (int oldCount = -1; std::exchange(oldCount, column.ChildCount()) != column.ChildCount();) {
        for (CDocumentObject* node = column.FirstChild(); node != nullptr && node->Next() != nullptr;) {
            CDocumentObject& next = *node->Next();
            // After a merge or a deletion the walk stays at the same text and tries it with its
            // new neighbour. That is how texts on both sides of a separator come to meet.
            if (shouldMerge(*node, next))
                node = &merge(*node, next);
            else if (node->IsText() && next.HasAny(IOT_SEPARATOR))
                next.Delete();
            else
                node = &next;
        }
    }
}

bool COldMerger::shouldMerge(const CDocumentObject& first, const CDocumentObject& second) const
{
    const CDocumentObject& column = *first.Parent();
    // A line at a picture stays apart from a paragraph that is away from it. Two lines, or two
    // paragraphs, are not held apart by this rule.
    const auto isCaption = [&](const CDocumentObject& line, const CDocumentObject& paragraph) {
        return line.Kind == DOT_Line && paragraph.Kind == DOT_Paragraph && isLineInPicture(line, column)
            && !isLineInPicture(paragraph, column);
    };
    return first.IsText() && second.IsText() && AgreeIn(first, second, IOT_INVERTED)
        && paragraphsAreNear(first, second, !isBlocked(first, second, column)) && !isCaption(first, second)
        && !isCaption(second, first) && !hasPictureInside(first, second);
}

// In the band between the two.
bool COldMerger::hasPictureInside(const CDocumentObject& first, const CDocumentObject& second) const
{
    // The band runs from the upper text's bottom to the lower one's top: rows 100 to 119 and 140
    // to 159 give 119 to 140. When the texts overlap the ends come out reversed, and Normalized
    // puts them in order.
    const CSRect both = first.Rect() | second.Rect();
    const CSRect band =
        CSRect(both.left, std::min(first.Bottom(), second.Bottom()), both.right, std::max(first.Top(), second.Top()))
            .Normalized();
    // A picture no thicker than the mean line height does not part the texts. A larger one does
    // when the band, grown by that height on every side, holds it whole.
    const int lineHeight = (first.LineHeight + second.LineHeight) / 2;
    return std::ranges::any_of(DownTo(objects, band.bottom), [&](const CImageObject& object) {
        return object.HasAny(IOT_PICTURE) && object.Rect().MinDimension() > lineHeight
            && band.Inflated(lineHeight).Contains(object.Rect());
    });
}

} // namespace old

// Makes the same page again for the same seed, provided the methods are called in the same order.
// One generator serves them all, so a draw added or left out changes everything drawn after it.
class CRandomPage {
public:
    explicit CRandomPage(unsigned seed)
        : random(seed)
        , isCoarse(seed % 2 == 0)
    {
    }

    std::unique_ptr<CDocumentObject> MakeRoot(bool isOrdered)
    {
        auto root = std::make_unique<CDocumentObject>(DOT_Container);
        CDocumentObject& page = *root->AddChild(std::make_unique<CDocumentObject>(DOT_Container));
        // The start value is drawn once, so a page has one or two sections. Each holds one to five
        // blocks, about a quarter of them single leaves and the rest columns of one to nine
        // leaves.
        for (int s = upTo(1) + 1; s > 0; --s) {
            CDocumentObject& section = *page.AddChild(std::make_unique<CDocumentObject>(DOT_Container));
            for (int c = upTo(4) + 1; c > 0; --c) {
                if (upTo(3) == 0) {
                    section.AddChild(makeLeaf());
                    continue;
                }
                auto column = std::make_unique<CDocumentObject>(DOT_Container);
                for (int t = upTo(8) + 1; t > 0; --t)
                    column->AddChild(makeLeaf());
                // Texts in a column are in order in every case. The flag concerns only the blocks
                // of the section, and since sorting draws no numbers it does not change what the
                // blocks are.
                sortByTop(*column);
                column->SetRect(boundsOf(*column));
                section.AddChild(std::move(column));
            }
            if (isOrdered)
                sortByTop(section);
        }
        return root;
    }

    void AddObjects(CImageObjectList& list, bool isOrdered)
    {
        for (int i = upTo(6); i > 0; --i)
            list.EmplaceLast(makeRect(), upTo(2) != 0 ? IOT_PICTURE : IOT_ANY_TEXT);
        if (isOrdered)
            ResortList(list);
    }

private:
    std::mt19937 random;
    const bool isCoarse;

    // Both ends are included, and last must not be negative. The standard does not fix how the
    // distribution uses the generator, so another library may make other pages from a seed.
    int upTo(int last) { return std::uniform_int_distribution(0, last)(random); }

    // In a small square, so that blocks meet; now and then without width or height. On a coarse grid, edges and
    // tops often fall together.
    CSRect makeRect()
    {
        const int grain = isCoarse ? 10 : 1;
        const int left = grain * upTo(300 / grain);
        // The edge tolerance at 150 dpi is 3 pixels.
        const int top = grain * upTo(300 / grain) + (isCoarse && upTo(1) == 0 ? 3 : 0);
        return { left, top, left + grain * (upTo(9) == 0 ? 0 : upTo(160 / grain)),
            top + grain * (upTo(9) == 0 ? 0 : upTo(60 / grain)) };
    }

    std::unique_ptr<CDocumentObject> makeLeaf()
    {
        static constexpr DocumentObjectType kinds[] = { DOT_Line, DOT_Line, DOT_Paragraph, DOT_Picture, DOT_Other };
        auto node = std::make_unique<CDocumentObject>(kinds[upTo(4)]);
        node->SetRect(makeRect());
        node->LineHeight = upTo(25);
        // Zero is drawn more often than other values, so that the choice between two interlines is
        // reached.
        node->Interline = upTo(3) == 0 ? 0 : upTo(12);
        node->Type = upTo(4) == 0 ? IOT_INVERTED : 0;
        // About one in nine of the other leaves has the picture bit as well, text included, so
        // kind and bits do not always agree.
        if (node->Kind == DOT_Picture || upTo(8) == 0)
            node->Type |= IOT_PICTURE;
        if (node->Kind == DOT_Other)
            node->Type |= IOT_HOR_SEPARATOR;
        if (node->Kind == DOT_Paragraph) {
            node->Type |= IOT_PARAGRAPH;
            // One to three lines stand at random rows, up to 19 high and cut at the paragraph's
            // bottom. They leave parts of it uncovered, which tells tests on leaves from tests on
            // the paragraph's own rect.
            for (int i = upTo(2) + 1; i > 0; --i) {
                auto line = std::make_unique<CDocumentObject>(DOT_Line);
                const CSRect rect = node->Rect();
                const int top = rect.top + upTo(std::max(0, rect.Height()));
                line->SetRect(CSRect(rect.left, top, rect.right, std::min(int{ rect.bottom }, top + 19)));
                node->AddChild(std::move(line));
            }
        }
        return node;
    }

    static CSRect boundsOf(const CDocumentObject& node)
    {
        CSRect bounds;
        // Bounds that are still empty are replaced, not joined, so the starting rect does not pull
        // the result towards itself.
        for (const CDocumentObject& child : node.Children())
            bounds = bounds.IsEmpty() ? child.Rect() : bounds | child.Rect();
        return bounds;
    }

    static void sortByTop(CDocumentObject& node)
    {
        // The pointers are taken first, since the loop changes the list. Each child is moved to
        // the end in turn, which leaves the list sorted; equal tops keep the order they were drawn
        // in.
        CArray<CDocumentObject*> children = node.Children().Nodes();
        std::ranges::stable_sort(children, {}, &CDocumentObject::Top);
        for (CDocumentObject* child : children)
            node.AddChild(child->Detach());
    }
};

// Adds to a count and leaves the branch at its first difference, so one mismatch high in the tree
// is not followed by others beneath it.
void expectSameTree(const CDocumentObject& found, const CDocumentObject& expected, int& differences)
{
    if (found.Kind != expected.Kind || found.Rect() != expected.Rect() || found.Type != expected.Type
        || found.LineHeight != expected.LineHeight || found.Interline != expected.Interline
        || found.ChildCount() != expected.ChildCount()) {
        ++differences;
        return;
    }
    // The child counts are equal by now, so the second pointer does not run out before the first.
    for (const CDocumentObject *child = found.FirstChild(), *other = expected.FirstChild(); child != nullptr;
         child = child->Next(), other = other->Next())
        expectSameTree(*child, *other, differences);
}

int countNodes(const CDocumentObject& node)
{
    int count = 1;
    for (const CDocumentObject& child : node.Children())
        count += countNodes(child);
    return count;
}

class OlderAfterAllMerger : public CBuilderTest { };

TEST_F(OlderAfterAllMerger, LeavesTheTreeThatTheWalksOfAllBlocksAndObjectsLeft)
{
    int merged = 0;
    int deleted = 0;
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        SCOPED_TRACE(seed);
        // Every fourth seed leaves the blocks out of order, and these are even seeds, so such
        // pages lie on the coarse grid. Every fifth leaves the pictures out of order.
        const bool areBlocksOrdered = seed % 4 != 0;
        CRandomPage page(seed);
        const std::unique_ptr<CDocumentObject> root = page.MakeRoot(areBlocksOrdered);
        CImageObjectList pictures;
        page.AddObjects(pictures, seed % 5 != 0);
        // The mergers change their trees in place, so each needs its own. A new page with the same
        // seed yields an equal one.
        const std::unique_ptr<CDocumentObject> expected = CRandomPage(seed).MakeRoot(areBlocksOrdered);
        const int nodesBefore = countNodes(*root);

        // The second pass starts from paragraphs that the first has grown, a state that the random
        // page alone does not give.
        for (int pass = 0; pass < 2; ++pass) {
            CAfterAllTextMerger(root.get(), pictures).Merge();
            old::COldMerger(expected.get(), pictures).Merge();
        }

        int differences = 0;
        expectSameTree(*root, *expected, differences);
        ASSERT_EQ(differences, 0);
        const int nodesAfter = countNodes(*root);
        // Two lines made into a paragraph add a node, a line put into a paragraph leaves the
        // count, and two joined paragraphs or a deletion lower it. The counters thus tell of pages
        // whose count changed, not of every page with a merge.
        merged += nodesAfter != nodesBefore;
        deleted += nodesAfter < nodesBefore;
    }
    // The cases reach the merges and the deletions.
    EXPECT_GT(merged, 300);
    EXPECT_GT(deleted, 300);
}

// The walk over a section out of order ends at the first block left whose top lies below the text's bottom and the
// tolerance: a block on that row does not end it, nor does a block deleted before.
TEST_F(OlderAfterAllMerger, TheWalkForInnerTextEndsWhereItsOrderEndsIt)
{
    // The row in question is 119 + 3 = 122. A top of 122 lets the walk go on to the holder, and a
    // top of 123 ends it before.
    const CSRect text{ 100, 100, 200, 119 };
    const CSRect holder{ 90, 98, 210, 121 };
    const struct {
        const char* name;
        CArray<CSRect> before;
        bool isDeleted;
    } cases[] = {
        { "a block on the row", { { 300, 122, 400, 140 } }, true },
        { "a block below the row", { { 300, 123, 400, 140 } }, false },
        { "a deleted block below the row", { { 300, 120, 400, 200 }, { 310, 130, 390, 150 } }, true },
    };
    for (const auto& [name, before, isDeleted] : cases) {
        auto root = std::make_unique<CDocumentObject>(DOT_Container);
        CDocumentObject& page = *root->AddChild(std::make_unique<CDocumentObject>(DOT_Container));
        // The lines stand in the section and not in a column, so they are not merged and the count
        // tells of deletions alone.
        CDocumentObject& section = *page.AddChild(std::make_unique<CDocumentObject>(DOT_Container));
        for (const CSRect& rect : before)
            section.AddChild(std::make_unique<CDocumentObject>(DOT_Line))->SetRect(rect);
        CDocumentObject& line = *section.AddChild(std::make_unique<CDocumentObject>(DOT_Line));
        line.SetRect(text);
        section.AddChild(std::make_unique<CDocumentObject>(DOT_Line))->SetRect(holder);
        section.AddChild(std::make_unique<CDocumentObject>(DOT_Line))->SetRect({ 300, 400, 400, 420 });
        const bool isBeforeDeleted = SizeOf(before) == 2;

        CAfterAllTextMerger(root.get(), CImageObjectList()).Merge();

        // Three blocks are added after those of the case. The third case has 2 + 3 blocks and
        // loses the text and the block at 130, which lies inside the one at 120, so 3 are left.
        EXPECT_EQ(section.ChildCount(), SizeOf(before) + 3 - int{ isDeleted } - int{ isBeforeDeleted }) << name;
    }
}

} // namespace
} // namespace Pgx7
