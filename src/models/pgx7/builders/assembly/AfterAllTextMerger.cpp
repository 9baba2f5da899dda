#include "models/pgx7/builders/assembly/AfterAllTextMerger.h"

#include "models/pgx7/builders/assembly/NodeTools.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <limits>
#include <unordered_map>

namespace Pgx7 {
namespace {

// Shares of an inch: a block is in the way when it reaches so deep into a merge; and the tolerance of edges.
constexpr rational blockingDepth{ 1, 10 };
constexpr rational edgeTolerance{ 1, 50 };

// With a leaf of the node, grown by the margin.
bool overlaps(const CSRect& rect, const CDocumentObject& node, int margin)
{
    return node.Overlaps(rect, margin, margin)
        && (!node.HasChildren() || std::ranges::any_of(node.Children(), [&](const CDocumentObject& child) {
               return overlaps(rect, child, margin);
           }));
}

bool hasArea(const CSRect& rect)
{
    return rect.Width() > 0 && rect.Height() > 0;
}

} // namespace

// The children of a section, or of a node below it, by position, and by their place among the children. Their
// rectangles stay as they are while the section's columns merge and while its inner text is filtered; children are
// only deleted.
class CAfterAllTextMerger::CSectionBlocks {
public:
    explicit CSectionBlocks(const CDocumentObject& section)
        : section(section)
    {
        const int count = section.ChildCount();
        for (leafCount = 1; leafCount < count;)
            leafCount *= 2;
        highestTops.assign(2 * leafCount, std::numeric_limits<int>::min());
        int place = 0;
        for (const CDocumentObject& block : section.Children()) {
            if (hasArea(block.Rect()))
                map.AddObject(&block);
            else
                flat.push_back(&block);
            places.emplace(&block, place);
            highestTops[leafCount + place++] = block.Top();
        }
        for (int node = leafCount - 1; node > 0; --node)
            highestTops[node] = std::max(highestTops[2 * node], highestTops[2 * node + 1]);
    }

    // Every block that strictly overlaps the rectangle, with those that have no area; any order. When the rectangle
    // has no area, the blocks are walked in order.
    template<class TPredicate>
    bool AnyNear(const CSRect& rect, TPredicate predicate) const
    {
        if (!hasArea(rect))
            return std::ranges::any_of(section.Children(), predicate);
        return std::ranges::any_of(map.GetRectObjects(rect), [&](const CDocumentObject* block) {
            return predicate(*block);
        }) || std::ranges::any_of(flat, [&](const CDocumentObject* block) { return predicate(*block); });
    }

    // The place of the first block left whose top lies below the row, as a walk of the children from the first finds
    // it; the number of places when there is none.
    int FirstBelow(int row) const
    {
        if (highestTops[1] <= row)
            return leafCount;
        int node = 1;
        while (node < leafCount) {
            node *= 2;
            if (highestTops[node] <= row)
                ++node;
        }
        return node - leafCount;
    }

    int PlaceOf(const CDocumentObject& block) const { return places.at(&block); }

    // Before the block goes from the section.
    void Delete(const CDocumentObject& block)
    {
        if (hasArea(block.Rect()))
            map.DeleteObject(&block);
        else
            std::erase(flat, &block);
        int node = leafCount + places.at(&block);
        highestTops[node] = std::numeric_limits<int>::min();
        for (node /= 2; node > 0; node /= 2)
            highestTops[node] = std::max(highestTops[2 * node], highestTops[2 * node + 1]);
        places.erase(&block);
    }

private:
    const CDocumentObject& section;
    Paginax::CRectangularObjectsMap<const CDocumentObject> map;
    CArray<const CDocumentObject*> flat;
    std::unordered_map<const CDocumentObject*, int> places;
    // A tree over the places: the highest top below each node, the lowest int at a deleted block's place.
    int leafCount = 1;
    CArray<int> highestTops;
};

namespace {

// The two together would cover a block of the section that neither covers alone. With a margin of no more than
// nothing, a block that counts overlaps the union strictly.
bool isBlocked(
    const CDocumentObject& first, const CDocumentObject& second, const CAfterAllTextMerger::CSectionBlocks& blocks)
{
    const int margin = -blockingDepth.FloorOf(WorkingResolution());
    const CSRect both = first.Rect() | second.Rect();
    return blocks.AnyNear(both, [&](const CDocumentObject& block) {
        return overlaps(both, block, margin) && !overlaps(first.Rect(), block, margin)
            && !overlaps(second.Rect(), block, margin);
    });
}

// The gap is small beside their widths, or they lie about a line's pitch apart.
bool paragraphsAreNear(const CDocumentObject& first, const CDocumentObject& second, bool isUnblocked)
{
    const int gap = Distance(first, second, AX_Vertical);
    const auto [narrower, wider] = std::minmax({ first.Width(), second.Width() });
    if (wider / 35 > gap
        || (isUnblocked && ((first.Rect() | second.Rect()).Width() / 25 > gap || (narrower + wider) / 40 > gap)))
        return true;
    const auto [smaller, larger] = std::minmax({ first.Interline, second.Interline });
    const int unit = std::max(smaller != 0 ? smaller : larger, std::min(first.LineHeight, second.LineHeight));
    const rational maxPitch = isUnblocked && 10 * narrower > wider ? rational(5, 2) : rational(3, 2);
    return maxPitch.TruncOf(unit) > (first.LineHeight + second.LineHeight) / 2 + gap;
}

// It touches a picture that is a sibling of the column, or a child of one. A sibling touches the line exactly when it
// strictly overlaps the line widened by the tolerance.
bool isLineInPicture(
    const CDocumentObject& line, const CDocumentObject& column, const CAfterAllTextMerger::CSectionBlocks& blocks)
{
    VEXO_ASSUME(column.Parent() != nullptr);
    const int tolerance = edgeTolerance.FloorOf(WorkingResolution());
    const auto touches = [&](const CDocumentObject& node) { return node.Overlaps(line, tolerance, tolerance); };
    const auto isTouchedPicture = [&](const CDocumentObject& node) {
        return (node.Kind == DOT_Picture || node.HasAny(IOT_PICTURE)) && touches(node);
    };
    return blocks.AnyNear(line.Rect().Inflated(tolerance), [&](const CDocumentObject& node) {
        return isTouchedPicture(node) || (touches(node) && std::ranges::any_of(node.Children(), isTouchedPicture));
    });
}

int meanOf(int first, int64_t firstWeight, int second, int64_t secondWeight)
{
    Paginax::CMean mean;
    mean.Add(first, firstWeight);
    mean.Add(second, secondWeight);
    return mean.IsEmpty() ? first : mean.Trunc();
}

CDocumentObject& createParagraphFromLines(CDocumentObject& first, CDocumentObject& second)
{
    CDocumentObject& paragraph = *first.List()->InsertBefore(&first, std::make_unique<CDocumentObject>(DOT_Paragraph));
    paragraph.Type = first.Attributes() | second.Attributes() | IOT_PARAGRAPH;
    paragraph.SetRect(first.Rect() | second.Rect());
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
    GrowRect(paragraph, line);
    paragraph.AddChild(line.Detach());
    ResortChilds(&paragraph);
    return paragraph;
}

CDocumentObject& mergeTwoParagraphs(CDocumentObject& first, CDocumentObject& second)
{
    first.LineHeight = meanOf(first.LineHeight, first.Area(), second.LineHeight, second.Area());
    first.Interline = meanOf(first.Interline, first.Area(), second.Interline, second.Area());
    first.Children().Append(second.Children());
    first.Type |= second.Type;
    GrowRect(first, second);
    second.Delete();
    return first;
}

CDocumentObject& merge(CDocumentObject& first, CDocumentObject& second)
{
    VEXO_ASSUME(first.IsText() && second.IsText());
    if (first.Kind == DOT_Line)
        return second.Kind == DOT_Line ? createParagraphFromLines(first, second) : addLineToParagraph(second, first);
    return second.Kind == DOT_Line ? addLineToParagraph(first, second) : mergeTwoParagraphs(first, second);
}

// It lies inside a leaf below the node that is no picture.
bool isInnerText(const CDocumentObject& text, const CDocumentObject& node)
{
    const int tolerance = edgeTolerance.FloorOf(WorkingResolution());
    return std::ranges::any_of(DownTo(node.Children(), text.Bottom() + tolerance), [&](const CDocumentObject& child) {
        return &child != &text && !child.HasAny(IOT_PICTURE)
            && child.Rect().Inflated(2 * tolerance, tolerance).Contains(text.Rect())
            && (!child.HasChildren() || isInnerText(text, child));
    });
}

// Answers as isInnerText does, asking a map of the children of each node that it looks into; the maps follow every
// deletion. A child that holds the text strictly overlaps the text widened by the tolerances, and the walk would have
// reached it when it stands before the first child left whose top lies below the walk's end.
class CInnerTextFilter {
public:
    bool IsInner(const CDocumentObject& text, const CDocumentObject& node)
    {
        if (!hasArea(text.Rect()))
            return isInnerText(text, node);
        const CAfterAllTextMerger::CSectionBlocks& children = childrenOf(node);
        const int tolerance = edgeTolerance.FloorOf(WorkingResolution());
        const int end = children.FirstBelow(text.Bottom() + tolerance);
        return children.AnyNear(text.Rect().Inflated(2 * tolerance, tolerance), [&](const CDocumentObject& child) {
            return children.PlaceOf(child) < end && &child != &text && !child.HasAny(IOT_PICTURE)
                && child.Rect().Inflated(2 * tolerance, tolerance).Contains(text.Rect())
                && (!child.HasChildren() || IsInner(text, child));
        });
    }

    void Delete(CDocumentObject& node)
    {
        if (const auto found = maps.find(node.Parent()); found != maps.end())
            found->second->Delete(node);
        forgetMapsBelow(node);
        node.Delete();
    }

private:
    std::unordered_map<const CDocumentObject*, std::unique_ptr<CAfterAllTextMerger::CSectionBlocks>> maps;

    const CAfterAllTextMerger::CSectionBlocks& childrenOf(const CDocumentObject& node)
    {
        auto& children = maps[&node];
        if (children == nullptr)
            children = std::make_unique<CAfterAllTextMerger::CSectionBlocks>(node);
        return *children;
    }

    void forgetMapsBelow(const CDocumentObject& node)
    {
        maps.erase(&node);
        for (const CDocumentObject& child : node.Children())
            forgetMapsBelow(child);
    }
};

void filterInnerText(CDocumentObject& section)
{
    CInnerTextFilter filter;
    for (CDocumentObject* block : section.Children().Nodes()) {
        if (IsTextOrContainer(*block) && filter.IsInner(*block, section)) {
            filter.Delete(*block);
        } else if (block->Kind == DOT_Container) {
            for (CDocumentObject* text = block->FirstChild(); text != nullptr;) {
                CDocumentObject* const node = std::exchange(text, text->Next());
                if (node->IsText() && filter.IsInner(*node, section))
                    filter.Delete(*node);
            }
        }
    }
}

} // namespace

CAfterAllTextMerger::CAfterAllTextMerger(CDocumentObject* root, const CImageObjectList& objects)
    : root(root)
    , objects(objects)
{
    VEXO_ASSUME(root != nullptr);
}

void CAfterAllTextMerger::Merge()
{
    mergeParagraphs();
    for (CDocumentObject& page : root->Children()) {
        for (CDocumentObject& section : page.Children())
            filterInnerText(section);
    }
}

void CAfterAllTextMerger::mergeParagraphs()
{
    pictures.reset();
    for (CDocumentObject& page : root->Children()) {
        for (CDocumentObject& section : page.Children()) {
            const CSectionBlocks blocks(section);
            for (CDocumentObject& column : section.Children()) {
                if (column.Kind == DOT_Container)
                    mergeParagraphsInColumn(column, blocks);
            }
        }
    }
}

// Also deletes the separators that follow a text.
void CAfterAllTextMerger::mergeParagraphsInColumn(CDocumentObject& column, const CSectionBlocks& blocks) const
{
    for (int oldCount = -1; std::exchange(oldCount, column.ChildCount()) != column.ChildCount();) {
        for (CDocumentObject* node = column.FirstChild(); node != nullptr && node->Next() != nullptr;) {
            CDocumentObject& next = *node->Next();
            if (shouldMerge(*node, next, blocks))
                node = &merge(*node, next);
            else if (node->IsText() && next.HasAny(IOT_SEPARATOR))
                next.Delete();
            else
                node = &next;
        }
    }
}

bool CAfterAllTextMerger::shouldMerge(
    const CDocumentObject& first, const CDocumentObject& second, const CSectionBlocks& blocks) const
{
    const CDocumentObject& column = *first.Parent();
    const auto isCaption = [&](const CDocumentObject& line, const CDocumentObject& paragraph) {
        return line.Kind == DOT_Line && paragraph.Kind == DOT_Paragraph && isLineInPicture(line, column, blocks)
            && !isLineInPicture(paragraph, column, blocks);
    };
    return first.IsText() && second.IsText() && AgreeIn(first, second, IOT_INVERTED)
        && paragraphsAreNear(first, second, !isBlocked(first, second, blocks)) && !isCaption(first, second)
        && !isCaption(second, first) && !hasPictureInside(first, second);
}

// In the band between the two.
bool CAfterAllTextMerger::hasPictureInside(const CDocumentObject& first, const CDocumentObject& second) const
{
    const CSRect both = first.Rect() | second.Rect();
    const CSRect band =
        CSRect(both.left, std::min(first.Bottom(), second.Bottom()), both.right, std::max(first.Top(), second.Top()))
            .Normalized();
    const int lineHeight = (first.LineHeight + second.LineHeight) / 2;
    const auto isInside = [&](const CImageObject& object) {
        return object.HasAny(IOT_PICTURE) && object.Rect().MinDimension() > lineHeight
            && band.Inflated(lineHeight).Contains(object.Rect());
    };
    const CPictures& mapped = picturesOfObjects();
    if (!mapped.IsOrderedByTop() || lineHeight < 0)
        return std::ranges::any_of(DownTo(objects, band.bottom), isInside);
    // A picture inside has an area, so it strictly overlaps the widened band; in objects ordered by top, the walk
    // would have reached it when its top is not below the band.
    return std::ranges::any_of(mapped.Near(band.Inflated(lineHeight)),
        [&](const CImageObject* object) { return object->Top() <= band.bottom && isInside(*object); });
}

auto CAfterAllTextMerger::picturesOfObjects() const -> const CPictures&
{
    if (!pictures)
        pictures.emplace(objects);
    return *pictures;
}

CAfterAllTextMerger::CPictures::CPictures(const CImageObjectList& objects)
    : isOrderedByTop(std::ranges::is_sorted(objects, {}, &CImageObject::Top))
{
    for (const CImageObject& object : objects) {
        if (object.HasAny(IOT_PICTURE) && hasArea(object.Rect()))
            map.AddObject(&object);
    }
}

CArray<const CImageObject*> CAfterAllTextMerger::CPictures::Near(const CSRect& rect) const
{
    return map.GetRectObjects(rect);
}

} // namespace Pgx7
