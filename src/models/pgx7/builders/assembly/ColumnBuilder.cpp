/*
 * Groups the flat children of a root on three levels, pages, sections and columns, going by their
 * rectangles and the north and south links between them. Pages and sections are made alike: one
 * container wraps the children, then groups are split off in front of it, which leaves siblings in
 * reading order. Links that leave a page or section are deleted as it forms, and this keeps the
 * column search within one section. There a column grows downwards block by block, and only then
 * are overlaps linked and tiny overlapping objects removed. Unbuild dissolves the containers in
 * place and links the overlaps again.
 */
#include "models/pgx7/builders/assembly/ColumnBuilder.h"

#include "models/pgx7/builders/assembly/NodeTools.h"
#include "models/pgx7/objects/Histogram.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Pgx7 {
namespace {

// The fold of a spread is at least this share of its width.
constexpr rational minFoldWidth{ 1, 16 };
// A rule across more than this share of the page does not fill the gap that it lies in.
constexpr rational wideRuleShare{ 6, 8 };
// In line heights: a running title lies this near the top or the bottom.
constexpr int runningTitleZone = 3;

std::unique_ptr<CDocumentObject> createContainer()
{
    auto container = std::make_unique<CDocumentObject>(DOT_Container);
    container->Type = IOT_PARAGRAPH;
    return container;
}

// A new container takes all the children and becomes the only one.
CDocumentObject& wrapChildren(CDocumentObject& parent)
{
    auto container = createContainer();
    CComponentsAppender components(*container);
    // Detaching shortens the list, so the first child is taken anew until none is left; only then
    // is the container added, or it would be moved into itself.
    while (parent.HasChildren())
        components.Add(parent.FirstChild()->Detach());
    return *parent.AddChild(std::move(container));
}

// A new container before this one takes the children that pass.
template<class Test>
CDocumentObject& splitOff(CDocumentObject& container, Test passes)
{
    // The part goes in front of what remains, so repeated calls on one container leave the parts
    // in the order of the calls.
    CDocumentObject& part = *container.List()->InsertBefore(&container, createContainer());
    CComponentsAppender components(part);
    // Walks a copy of the child list, because detaching changes the list itself. Children that
    // fail the test stay behind in their order.
    for (CDocumentObject* child : container.Children().Nodes()) {
        if (passes(*child))
            components.Add(child->Detach());
    }
    return part;
}

// The test is on the neighbour's present parent, so this must run after the children have moved: a
// link stays only if both its ends are direct children of the container.
void removeExternalLinks(const CDocumentObject& container)
{
    for (const CDocumentObject& child : container.Children()) {
        for (CGraphLink* link : child.Links()) {
            if (child.Neighbour(link)->Parent() != &container)
                link->Delete();
        }
    }
}

// The column at which a wide and central empty strip of a landscape page ends.
std::optional<int> findFold(const CDocumentObject& page)
{
    const int width = page.Width();
    if (width < page.Height() || !page.HasChildren())
        return std::nullopt;
    // Holds, after integration, the summed height of the blocks over each column of pixels: a
    // block adds its height at its left edge and takes it off at its right. An empty column is
    // thus one with the sum 0.
    CHistogram heights(page.Left(), page.Right());
    for (const CDocumentObject& child : page.Children()) {
        if (child.HasAny(IOT_BLOCK)) {
            heights.ClampedCell(child.Left()) += child.Height();
            heights.ClampedCell(child.Right()) -= child.Height();
        }
    }
    heights.Integrate(page.Left(), page.Right());

    // The strip must begin between a third and a half of the width and is followed up to two
    // thirds at most. On a page from 0 to 3200 with a strip from 1500 to 1720, the width 220
    // reaches the least fold of 200, and the margins 1500 and 1480 differ by 20, within the
    // allowed 73, so the result is 1720.
    const int start = heights.ScanGE(page.Left() + width / 3, page.Left() + width / 2, 1);
    const int end = heights.Scan(start, page.Left() + 2 * width / 3, 0);
    const int asymmetry = std::abs((start - page.Left()) - (page.Right() - end));
    if (end - start < minFoldWidth.TruncOf(width) || asymmetry > (end - start) / 3)
        return std::nullopt;
    return end;
}

void splitToPages(CDocumentObject& root)
{
    CDocumentObject& spread = wrapChildren(root);
    if (const std::optional<int> fold = findFold(spread)) {
        // No block reaches across the fold, since its columns are empty, but a child that is not a
        // block may; it fails this test and goes to the right-hand page.
        removeExternalLinks(splitOff(spread, [&](const CDocumentObject& child) { return child.Right() < *fold; }));
        // Takes whatever the first split left, so the spread is empty when it is deleted.
        removeExternalLinks(splitOff(spread, [](const CDocumentObject&) { return true; }));
        spread.Delete();
    }
}

// How many blocks lie across every row of the zone.
CHistogram countBlocksOnRows(const CDocumentObject& section, const CSRect& zone)
{
    // Works by differences: a block adds one at its top row and takes one off at its bottom, and
    // the running sum gives the blocks abreast on each row. Clipping to the zone first keeps both
    // cells within the range of the histogram.
    CHistogram counts(zone.top, zone.bottom);
    for (const CDocumentObject& child : section.Children()) {
        const CSRect rect = child.Rect() & zone;
        const bool isWideRule =
            child.HasAny(IOT_BLACK_HOR_SEPARATOR) && child.Width() > wideRuleShare * section.Width();
        if (!rect.IsEmpty() && !isWideRule) {
            ++counts.Cell(rect.top);
            --counts.Cell(rect.bottom);
        }
    }
    counts.Integrate(zone.top, zone.bottom);
    return counts;
}

void fitToChildren(CDocumentObject& section)
{
    section.SetRect(CalcChildsRect(&section, IOT_ANY));
    removeExternalLinks(section);
}

// Each child with every later one that it overlaps, in child order. Links change no rect, so one index of the children
// serves all; a rect query finds exactly the rects that overlap it.
void findIntersectionLinks(const CDocumentObject& parent)
{
    const CNodes children = parent.Children().Nodes();
    const Paginax::CRectangularObjectsMap<CDocumentObject> index(children);
    for (int child = 0; child < SizeOf(children); ++child) {
        Paginax::PollAnalysisCancellation();
        for (const int other : index.Body().FindRectObjects(children[child]->Rect())) {
            // The query also finds the child itself, and each overlapping pair turns up from both
            // ends. Taking later positions only gives one link per pair and none from a child to
            // itself.
            if (other > child)
                CGraphLink::Create(children[child], children[other], LD_Intersecting);
        }
    }
}

// Needs the intersection links to be in place. With a line height of 30, an overlapping object at
// most 15 high and 30 wide is deleted; a single line first grows to cover it, while other text
// keeps its rectangle.
void removeSmallIntersectionObjects(const CDocumentObject& section)
{
    // The successor is taken after the deletions, which may have included it.
    for (CDocumentObject& text : section.Children()) {
        if (!text.IsText())
            continue;
        CNodes overlapping = NeighboursOf(text, LD_Intersecting);
        for (CDocumentObject*& other : overlapping) {
            if (other == nullptr || other->Height() > text.LineHeight / 2 || other->Width() > text.LineHeight)
                continue;
            if (text.Kind == DOT_Line)
                GrowRect(text, *other);
            CDocumentObject* const small = other;
            // It is listed once for each link.
            std::ranges::replace(overlapping, small, nullptr);
            small->Delete();
        }
    }
}

void unbuild(CDocumentObject& node)
{
    if (node.Kind != DOT_Container)
        return;
    // Children move out in front of the container one at a time, and each is flattened where it
    // lands, so the leaves keep their order. The container is deleted only once it is empty.
    for (CDocumentObject* child : node.Children().Nodes()) {
        MoveBefore(*child, node);
        unbuild(*child);
    }
    node.Delete();
}

// Columns

bool isTextLike(const CDocumentObject* node)
{
    return IsTextOrContainer(*node) || (node->Kind == DOT_Other && node->HasAny(IOT_BLACK_HOR_SEPARATOR));
}

bool isHorizontalFrameSeparator(const CDocumentObject& node)
{
    return node.HasAny(IOT_BLACK_HOR_SEPARATOR) && TouchesVerticalRule(node);
}

// Of the leaves that reach into the rows.
CSRect getRectInZone(const CDocumentObject& node, CSInterval rows)
{
    // A leaf counts with its whole rectangle, not just the part within the rows, so a tall block
    // contributes its full width.
    if (!node.HasChildren())
        return node.Rect().VertInterval().Intersects(rows) ? node.Rect() : CSRect();
    return UnionOfRects(node.Children(), [&](const CDocumentObject& child) { return getRectInZone(child, rows); });
}

// A node without children is taken whole, even if it does not reach into the rows.
CSRect lineRectInZone(const CDocumentObject& node, CSInterval rows)
{
    return node.HasChildren() ? getRectInZone(node, rows) : node.Rect();
}

// Of the left edges or of the right ones, whichever agree better.
int edgeOffset(const CDocumentObject& first, const CDocumentObject& second)
{
    return std::min(std::abs(first.Right() - second.Right()), std::abs(first.Left() - second.Left()));
}

// More than twice the size is enough by itself; more than one and a half times counts only for a
// node lower than six of its own lines, as a heading is. Type of 30 over type of 18 passes at a
// height of 100 but not at 200.
bool isTypeMuchLarger(const CDocumentObject& node, const CDocumentObject& other)
{
    return node.LineHeight > 2 * other.LineHeight
        || (2 * node.LineHeight > 3 * other.LineHeight && node.Height() < 6 * node.LineHeight);
}

void moveLinks(CDocumentObject& from, CDocumentObject& to)
{
    from.MoveAllLinksTo(&to);
}

bool liesBelow(const CDocumentObject& node, const CDocumentObject& ancestor)
{
    for (const CDocumentObject* parent = node.Parent(); parent != nullptr; parent = parent->Parent()) {
        if (parent == &ancestor)
            return true;
    }
    return false;
}

// A container gives up its children and is deleted, so a column does not nest inside another, and
// the caller must not use the source afterwards. Any other block becomes a child itself.
void mergeObjects(CDocumentObject& column, CDocumentObject& source)
{
    GrowRect(column, source);
    if (source.Kind == DOT_Container && liesBelow(source, column)) {
        // Each move changes what lies below the column, so its areas are counted anew for each.
        while (source.HasChildren())
            column.AddComponent(source.FirstChild()->Detach());
        source.Delete();
    } else if (source.Kind == DOT_Container) {
        CComponentsAppender components(column);
        while (source.HasChildren())
            components.Add(source.FirstChild()->Detach());
        source.Delete();
    } else {
        column.AddComponent(source.Detach());
    }
    // Blocks arrive in the order of merging, which need not be their order on the page.
    ResortChilds(&column);
}

void mergeParagraphToColumn(CDocumentObject& column, CDocumentObject& block)
{
    column.SetKindBits(IOT_PARAGRAPH);
    // Must come before the merge, which may delete the block. With the links of both blocks, the
    // column can be searched for its next neighbour like a plain block.
    moveLinks(block, column);
    mergeObjects(column, block);
}

CDocumentObject& createNewColumn(CDocumentObject& upper, CDocumentObject& lower)
{
    // The column takes the place of the upper block among its siblings, so a walk over the section
    // can go on from it.
    CDocumentObject& column = *upper.List()->InsertBefore(&upper, createContainer());
    mergeParagraphToColumn(column, upper);
    mergeParagraphToColumn(column, lower);
    return column;
}

} // namespace

// At a working resolution of 300 these come to 200 and 20.
CColumnBuilderParams::CColumnBuilderParams()
    : MaxGap(2 * WorkingResolution() / 3)
    , MinGap(WorkingResolution() / 15)
{
}

CColumnBuilder::CColumnBuilder(CDocumentObject* root, const CColumnBuilderParams& params)
    : params(params)
    , root(root)
{
    VEXO_ASSUME(root != nullptr);
}

void CColumnBuilder::Build()
{
    splitToPages(*root);
    // A page that reaches beyond the image is left as it is.
    for (CDocumentObject& page : root->Children()) {
        if (!root->Rect().Contains(page.Rect()))
            continue;
        splitToSections(page);
        for (CDocumentObject& section : page.Children())
            buildColumns(section);
    }
}

void CColumnBuilder::Unbuild()
{
    for (CDocumentObject* page : root->Children().Nodes())
        unbuild(*page);
    findIntersectionLinks(*root);
}

void CColumnBuilder::splitToSections(CDocumentObject& page) const
{
    CDocumentObject& rest = wrapChildren(page);
    // The cuts ascend and each split takes only what is still in the rest, so a section gets the
    // children between two cuts. What lies below the last cut remains as the final section.
    for (const int cut : findSectionCuts(page, rest))
        fitToChildren(splitOff(rest, [&](const CDocumentObject& child) { return child.Bottom() < cut; }));
    fitToChildren(rest);
}

// The middles of the wide empty bands, but for those between two stretches of one column.
CArray<int> CColumnBuilder::findSectionCuts(const CDocumentObject& page, const CDocumentObject& section) const
{
    const CSRect zone = section.Rect() & root->Rect();
    const CHistogram counts = countBlocksOnRows(section, zone);
    // If the heights of the children add up to the section's height or more, narrower gaps count
    // near the top and bottom, where a running title may stand close to the text. With a line
    // height of 30, an interline of 40 and a MinGap of 20, the large gap is 50 and the small one
    // 22.
    const bool isPageFull = CalcChildsHeight(&section, IOT_ANY) >= section.Height();
    const int largeGap = std::max({ page.Interline * 5 / 4, page.LineHeight * 5 / 4, params.MinGap });
    const int smallGap = std::max({ page.LineHeight * 3 / 4, page.Interline / 2, params.MinGap });
    const int titleZone = runningTitleZone * page.LineHeight;

    CArray<int> cuts;
    int lastColumnCount = -1;
    int textTop = zone.top;
    for (int top = counts.ScanGE(textTop, zone.bottom, 1); top < zone.bottom;
         top = counts.ScanGE(textTop, zone.bottom, 1)) {
        // The most blocks abreast in the rows since the previous gap, whether or not that gap was
        // wide enough for a cut.
        const int columnCount = counts[counts.LeftMax(textTop, top)];
        const int bottom = counts.Scan(top, zone.bottom, 0);
        const bool isNearEdge = top < page.Top() + titleZone || bottom > page.Bottom() - titleZone;
        if (bottom - top > (isPageFull && isNearEdge ? smallGap : largeGap)) {
            // A last count of 1 means that a cut was pushed for it, so there is one to pop.
            // Stretches of 1, 1 and 2 blocks abreast with wide gaps between them push the first
            // cut, replace it by the second, and so end with two sections.
            if (columnCount == 1 && lastColumnCount == 1)
                cuts.pop_back();
            cuts.push_back((top + bottom) / 2);
            lastColumnCount = columnCount;
        }
        textTop = bottom;
    }
    return cuts;
}

void CColumnBuilder::buildColumns(CDocumentObject& section) const
{
    for (CDocumentObject* node = section.FirstChild(); node != nullptr; node = node->Next()) {
        if (!isTextLike(node) || isHorizontalFrameSeparator(*node))
            continue;
        if (CDocumentObject* second = findElementFineSingleSouthLink(*node)) {
            // Goes on from the new column, because the old node now lies inside it and its next
            // sibling would no longer be one of the section.
            node = &createNewColumn(*node, *second);
            while (CDocumentObject* next = findElementFineSingleSouthLink(*node))
                mergeParagraphToColumn(*node, *next);
        }
    }
    // Comes after the merging, so that the links join finished columns, and before the removal,
    // which finds its candidates through them.
    findIntersectionLinks(section);
    removeSmallIntersectionObjects(section);
}

// The block that continues the node's column, or null.
CDocumentObject* CColumnBuilder::findElementFineSingleSouthLink(const CDocumentObject& node) const
{
    CDocumentObject* below = findSingleNeighbour(node, SD_Bottom, node.LineHeight);
    if (below == nullptr)
        return nullptr;
    // A rule joins a column only if the shared width is at least two thirds of the width of both
    // together. A rule from 0 to 300 over text from 0 to 500 fails, since 450 is less than 500;
    // one from 0 to 400 passes with 600.
    if ((node.HasAny(IOT_SEPARATOR) || below->HasAny(IOT_SEPARATOR))
        && SignedOverlap(node.Rect(), below->Rect(), AX_Horizontal) * 3 / 2 < (node.Rect() | below->Rect()).Width())
        return nullptr;
    return canMerge(node, *below) && neibourHaveOneNorthLink(node, *below) && !isHorizontalFrameSeparator(*below)
        ? below
        : nullptr;
}

// Makes the choice mutual. A block under two columns may be the only one below each, yet it must
// not be drawn into either unless its own search upwards settles on that node.
bool CColumnBuilder::neibourHaveOneNorthLink(const CDocumentObject& node, const CDocumentObject& neighbour) const
{
    return findSingleNeighbour(neighbour, SD_Top, node.LineHeight) == &node;
}

// The only text above or below; of several, the one clearly nearest, or else the only near one of the wanted size, if
// it is aligned with the node and all but touches it.
CDocumentObject* CColumnBuilder::findSingleNeighbour(
    const CDocumentObject& node, TSide side, int wantedLineHeight) const
{
    CNodes candidates = Paginax::Filtered(NeighboursOf(node, side == SD_Top ? LD_North : LD_South), isTextLike);
    if (candidates.empty())
        return nullptr;
    const auto gapTo = [&](const CDocumentObject* other) { return GapBeyond(node.Rect(), side, other->Rect()); };
    const auto unitOf = [&](const CDocumentObject* other) { return std::min(node.LineHeight, other->LineHeight); };
    // Overlapping neighbours have a negative gap; counting it as 0 keeps them from tightening the
    // limit for the others.
    const int leastGap = std::max(Paginax::MinOf(candidates, gapTo), 0);

    // With line heights of 30 and gaps of 10, 60 and 200, the limit of 130 drops the last here,
    // and the stricter limit of 40 drops the second below. A candidate left alone by this first
    // pass is returned without the checks on size and alignment.
    std::erase_if(
        candidates, [&](const CDocumentObject* other) { return gapTo(other) > leastGap + 4 * unitOf(other); });
    if (candidates.size() == 1)
        return candidates.front();
    std::erase_if(candidates, [&](const CDocumentObject* other) {
        return gapTo(other) > leastGap + unitOf(other)
            || std::abs(wantedLineHeight - other->LineHeight) > std::min(wantedLineHeight, other->LineHeight) / 3;
    });
    if (candidates.size() != 1)
        return nullptr;
    CDocumentObject* only = candidates.front();
    return edgeOffset(node, *only) <= unitOf(only) && isObjectVeryNear(node, *only) ? only : nullptr;
}

bool CColumnBuilder::canMerge(const CDocumentObject& upper, const CDocumentObject& lower) const
{
    const bool areOnOneGround = AgreeIn(upper, lower, IOT_TEXT_IN_PICTURE);
    const auto [narrower, wider] = std::minmax({ upper.Width(), lower.Width() });
    const int lineHeight = std::min(upper.LineHeight, lower.LineHeight);
    // Distance is negative where the two overlap, so the sign is turned to give the shared width.
    const int overlap = -Distance(upper, lower, AX_Horizontal);
    const bool areAligned = edgeOffset(upper, lower) < lineHeight / 3;

    // Much larger type is accepted only on the same ground and next to a separator or with nearly
    // the same extent. For a wider block of 500, a shared width above 375 will do, or one above
    // 300 if an edge agrees to within a third of a line.
    const bool mayTypesDiffer = areOnOneGround
        && (upper.HasAny(IOT_SEPARATOR) || lower.HasAny(IOT_SEPARATOR) || overlap > 3 * wider / 4
            || (overlap > 3 * wider / 5 && areAligned));
    if (!mayTypesDiffer && (isTypeMuchLarger(upper, lower) || isTypeMuchLarger(lower, upper)))
        return false;

    const int gap = Distance(upper, lower, AX_Vertical);
    const int maxGap = areOnOneGround ? params.MaxGap : std::max(upper.Interline, lower.Interline) * 3 / 2;
    // Blocks may overlap vertically by a good deal, and more so if their type differs: line
    // heights of 30 and 40 allow 240, those of 30 and 50 allow 320.
    const int maxOverlap = std::max(16 * std::abs(upper.LineHeight - lower.LineHeight), 8 * lineHeight);
    return gap < maxGap && gap > -maxOverlap && overlap > 2 * narrower / 3
        && (areOnOneGround || (wider < 3 * narrower && areAligned));
}

// They all but touch, and the last lines of the upper stand over the first of the lower.
bool CColumnBuilder::isObjectVeryNear(const CDocumentObject& first, const CDocumentObject& second) const
{
    const int gap = Distance(first, second, AX_Vertical);
    const int lineHeight = std::min(first.LineHeight, second.LineHeight);
    if (gap < -3 * lineHeight || gap > std::max(lineHeight / 2, params.MinGap))
        return false;
    // Callers search both upwards and downwards, so the order of the arguments does not tell which
    // block is the upper one.
    const bool isFirstAbove = first.Rect().CenterY() <= second.Rect().CenterY();
    const CDocumentObject& upper = isFirstAbove ? first : second;
    const CDocumentObject& lower = isFirstAbove ? second : first;
    // Compares only the last two line heights of the upper block with the first two of the lower,
    // so that wide lines further away cannot make up for ends that do not face each other.
    const CSRect end = lineRectInZone(upper, { upper.Bottom() - 2 * lineHeight, upper.Bottom() + 1 });
    const CSRect start = lineRectInZone(lower, { lower.Top() - 1, lower.Top() + 2 * lineHeight });
    return SignedOverlap(end, start, AX_Horizontal) > std::min(end.Width(), start.Width()) / 2;
}

} // namespace Pgx7
