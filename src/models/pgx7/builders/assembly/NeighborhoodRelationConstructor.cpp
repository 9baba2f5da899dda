/*
 * Builds a flat page tree: the root gets a child for each object other than a barcode and for each
 * black separator that is not an underline, then the children are linked and the text is widened.
 * Only the search to the right is written out; the search downward runs the same code on
 * transposed rects and then turns the links it made. Widening follows linking, because it measures
 * the gaps to linked neighbours. The shared params bring the margins in and hold the last side
 * amounts, so a lone widening depends on the text widened before it.
 */
#include "models/pgx7/builders/assembly/NeighborhoodRelationConstructor.h"

#include "models/pgx7/builders/assembly/NodeTools.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// Text is widened sideways by at most so many times the least amount.
constexpr int maxSideExpansionFactor = 4;

// Where a block is taken to begin and to end: text a little inside its edges, anything else at its middle.
int keyOf(const CDocumentObject& node, TSide side)
{
    if (node.Kind != DOT_Container && node.Kind != DOT_Paragraph)
        return node.Rect().CenterX();
    // With a line height of 40, a paragraph from 100 to 500 begins at 130 and ends at 470. One
    // narrower than one and a half line heights ends before it begins, which comparisons of keys
    // must allow for.
    return node.Rect().Side(side) - OutwardSign(side) * (3 * node.LineHeight / 4);
}

int leftKey(const CDocumentObject& node)
{
    return keyOf(node, SD_Left);
}

int rightKey(const CDocumentObject& node)
{
    return keyOf(node, SD_Right);
}

bool leftToRightDocumentObjectSort(const CDocumentObject* first, const CDocumentObject* second)
{
    return leftKey(*first) < leftKey(*second);
}

// The test reads the current rect, so on the transposed page it is the vertical rules that count
// as flat. A horizontal rule therefore gets no left or right neighbours, and a vertical one no
// upper or lower ones.
bool isFlatSeparator(const CDocumentObject& node)
{
    return node.HasAny(IOT_SEPARATOR) && node.Width() > node.Height();
}

// Added as a component through the appender of the parent's components, else as a plain child. A node made of an image
// object is never a container, so what is added below it later leaves the parent's measures as they were.
void addComponent(CDocumentObject& parent, const CImageObject& object, CComponentsAppender* components)
{
    // A barcode is left out together with everything below it.
    if (object.HasAny(IOT_BARCODE))
        return;
    auto created = std::make_unique<CDocumentObject>(&object);
    CDocumentObject* node =
        components != nullptr ? components->Add(std::move(created)) : parent.AddChild(std::move(created));
    for (const CImageObject& child : object.Children) {
        addComponent(*node, child, nullptr);
        // The picture keeps copies of its direct children besides their nodes, even of a barcode
        // that got no node.
        if (node->Kind == DOT_Picture)
            node->Objects.AddLast(child.MakeCopy());
    }
}

void createGraphNodes(CDocumentObject& root, CComponentsAppender& components, const CImageObjectList& objects)
{
    for (const CImageObject& object : objects)
        addComponent(root, object, &components);
}

bool isUnderline(const CImageObject& rule, const CDocumentObject& root)
{
    const auto standsOnRule = [&](const CDocumentObject& text) {
        // How far the rule sticks out beyond the text on its worse side, negative if it is shorter
        // at both ends, so a short rule passes. With a line height of 30 it may stand out by 9
        // pixels and begin up to 14 below the text.
        const int overhang = std::max(rule.Right() - text.Right(), text.Left() - rule.Left());
        return rule.Top() > text.Top() && rule.Top() - text.Bottom() < text.LineHeight / 2
            && overhang < text.LineHeight / 3;
    };
    // A column is not measured as a whole, since its rect does not show where its single lines
    // end; each of its children is held against the rule instead.
    return !TouchesVerticalRule(rule) && std::ranges::any_of(root.Children(), [&](const CDocumentObject& node) {
        return IsTextOrContainer(node) && node.Overlaps(rule, 0, node.LineHeight / 2)
            && (node.IsText() ? standsOnRule(node) : std::ranges::any_of(node.Children(), standsOnRule));
    });
}

void addSeparators(CDocumentObject& root, CComponentsAppender& components, const CImageObjectList& separators)
{
    for (const CImageObject& separator : separators) {
        if (separator.HasAny(IOT_BLACK_VERT_SEPARATOR)
            || (separator.HasAny(IOT_BLACK_HOR_SEPARATOR) && !isUnderline(separator, root)))
            components.Add(MakeNodeWithLeaves(separator));
    }
}

void transposeNodes(CDocumentObject& root)
{
    for (CDocumentObject& node : root.Children())
        node.SetRect(node.Rect().Transposed());
}

void rotate(const CDocumentObject& node, CGraphLink& link)
{
    // Only the transposed pass has made links so far, so each runs west or east. What lay to the
    // left on the transposed page lies above on the real one, hence west becomes north.
    const LinkDirection direction = link.Direction(&node);
    VEXO_ASSUME(direction == LD_West || direction == LD_East);
    link.SetDirection(&node, direction == LD_West ? LD_North : LD_South);
}

void turnLinkDirections(const CDocumentObject& root)
{
    for (const CDocumentObject& node : root.Children()) {
        for (CGraphLink* link : node.Links())
            rotate(node, *link);
    }
}

void addNeibours(CDocumentObject& node, const CNodes& neighbours)
{
    for (CDocumentObject* neighbour : neighbours)
        CGraphLink::Create(&node, neighbour, LD_East);
}

// Half of the way to the nearest neighbour, or to the edge of the quadrant.
int findExpandUp(const CDocumentObject& node)
{
    return (node.Top() - Paginax::MaxOf(NeighboursOf(node, LD_North), &CDocumentObject::Bottom, 0)) / 2;
}

int findExpandLeft(const CDocumentObject& node)
{
    return (node.Left() - Paginax::MaxOf(NeighboursOf(node, LD_West), &CDocumentObject::Right, 0)) / 2;
}

int findExpandRight(const CDocumentObject& node)
{
    // Without a right neighbour the far edge of the root stands in, and the caller's clamp cuts
    // the huge result.
    return (Paginax::MinOf(NeighboursOf(node, LD_East), &CDocumentObject::Left, INT16_MAX) - node.Right()) / 2;
}

void widen(CDocumentObject& node, int left, int top, int right, int bottom)
{
    // Left and top stop at zero, the edge of the root's quadrant; right and bottom have no bound.
    node.SetRect({ std::max(node.Left() - left, 0), std::max(node.Top() - top, 0), node.Right() + right,
        node.Bottom() + bottom });
}

} // namespace

// Members are initialised in the order of their declaration, so MinSideExpansion must stay
// declared ahead of the three that copy it.
CNeighborhoodRelationConstructorParams::CNeighborhoodRelationConstructorParams()
    : MinSideExpansion(FromPunctsToPixels(1, WorkingResolution()))
    , VerticalExpansion(MinSideExpansion)
    , MaxHidingMargin(WorkingResolution() / 4)
    , LeftExpansion(MinSideExpansion)
    , RightExpansion(MinSideExpansion)
{
}

std::unique_ptr<CDocumentObject> CNeighborhoodRelationConstructor::Construct(
    const CImageObjectList& objects, const CImageObjectList& separators) const
{
    auto root = std::make_unique<CDocumentObject>(DOT_Container);
    root->SetRect({ 0, 0, INT16_MAX, INT16_MAX });
    CComponentsAppender components(*root);
    createGraphNodes(*root, components, objects);
    // The text must be in the tree by now, because the horizontal rules are tested against it as
    // underlines.
    addSeparators(*root, components, separators);
    linkNeighbours(*root);
    expand(*root);
    ResortChilds(root.get());
    return root;
}

void CNeighborhoodRelationConstructor::Construct(CDocumentObject* root) const
{
    // Old links must go first: the turning step takes every link it meets for one made on the
    // transposed page.
    for (CDocumentObject& node : root->Children())
        node.DeleteAllLinks();
    linkNeighbours(*root);
    SortChilds(root);
}

int CNeighborhoodRelationConstructor::expandImageObject(CDocumentObject& node) const
{
    widen(node, params.LeftExpansion, params.VerticalExpansion, params.RightExpansion, params.VerticalExpansion);
    return params.VerticalExpansion;
}

// The lower neighbours are the right ones of the transposed page.
void CNeighborhoodRelationConstructor::linkNeighbours(CDocumentObject& root) const
{
    transposeNodes(root);
    findDocumentRightNeibours(root, params.LowerOverlapMargin);
    transposeNodes(root);
    // Turning must come before the second search, whose east links are already right and would
    // otherwise become south.
    turnLinkDirections(root);
    findDocumentRightNeibours(root, params.RightOverlapMargin);
}

// Links change no rect, so one index of the children serves the whole pass.
void CNeighborhoodRelationConstructor::findDocumentRightNeibours(CDocumentObject& root, int margin) const
{
    const CSiblingsIndex siblings(root.Children().Nodes());
    for (CDocumentObject& node : root.Children()) {
        Paginax::PollAnalysisCancellation();
        findDocumentElementRightNeibours(node, margin, siblings);
    }
}

// The siblings are those of the node's list, the node among them.
void CNeighborhoodRelationConstructor::findDocumentElementRightNeibours(
    CDocumentObject& node, int margin, const CSiblingsIndex& siblings) const
{
    if (isFlatSeparator(node))
        return;
    // The strip holds exactly the siblings that overlap the node vertically by more than the margin, in list order.
    CNodes candidates = siblings.GetHorzStripObjects(node.Top() + margin, node.Bottom() - margin);
    // Both keys must lie strictly further right. So the node drops itself, and two blocks never
    // link to each other from both sides in one pass; blocks with an equal key get no link in it
    // at all.
    std::erase_if(candidates, [&](const CDocumentObject* other) {
        return !(leftKey(node) < leftKey(*other) && rightKey(node) < rightKey(*other) && !isFlatSeparator(*other));
    });
    StableSort(candidates, leftToRightDocumentObjectSort);
    removeNotNeibours(node, margin, candidates);
    addNeibours(node, candidates);
}

// Drops the candidates that lie behind a nearer one.
void CNeighborhoodRelationConstructor::removeNotNeibours(
    const CDocumentObject& node, int margin, CNodes& candidates) const
{
    // Hiding looks only at earlier candidates, which the sort has made the nearer ones. Going
    // backwards, an erasure moves nothing still to be tested, and a candidate can hide others even
    // if it is dropped later itself. The first one always stays.
    for (int i = SizeOf(candidates) - 1; i > 0; --i) {
        const CDocumentObject& far = *candidates[i];
        const auto hides = [&](const CDocumentObject* near) {
            // Half the height of the lower block is asked for, up to the cap, but never less than
            // the margin: heights of 60 and 200 ask for 30 pixels if the cap allows. Below, the
            // smaller key of the far block is taken because a narrow paragraph ends before it
            // begins.
            const int hidingMargin = std::min(params.MaxHidingMargin, std::min(near->Height(), far.Height()) / 2);
            return near->OverlapsVertically(far.Rect(), -std::max(margin, hidingMargin))
                && rightKey(*near) < std::min(leftKey(far), rightKey(far)) && rightKey(node) < leftKey(*near);
        };
        if (std::any_of(candidates.begin(), candidates.begin() + i, hides))
            candidates.erase(candidates.begin() + i);
    }
}

void CNeighborhoodRelationConstructor::expand(CDocumentObject& root) const
{
    // Rects change as the loop goes, so a later text measures its gap to neighbours that may
    // already be widened.
    for (CDocumentObject& node : root.Children()) {
        if (node.IsText())
            expandDocumentObject(node);
    }
}

void CNeighborhoodRelationConstructor::expandDocumentObject(CDocumentObject& node) const
{
    const int maxSideExpansion = maxSideExpansionFactor * params.MinSideExpansion;
    // With a least amount of 4, a gap of 20 gives 10 and one of 60 is cut to 16. A gap of 2, or an
    // overlap, still gives 4, so close blocks may overlap afterwards.
    params.LeftExpansion = std::clamp(findExpandLeft(node), params.MinSideExpansion, maxSideExpansion);
    params.RightExpansion = std::clamp(findExpandRight(node), params.MinSideExpansion, maxSideExpansion);
    const int left = params.LeftExpansion;
    const int right = params.RightExpansion;
    // With a line height of 40 and a gap of 30 above, this is the smaller of 15 and 10, so 10,
    // unless the vertical amount is larger. It must be read before the node itself is widened.
    const int top = std::max(params.VerticalExpansion, std::min(findExpandUp(node), node.LineHeight / 4));
    widen(node, left, top, right, params.VerticalExpansion);
    // The lines grow along with their block, but only the first takes the upward amount, as the
    // others have a line above them.
    for (CDocumentObject& line : node.Children())
        widen(line, left, line.Prev() == nullptr ? top : params.VerticalExpansion, right, params.VerticalExpansion);
}

} // namespace Pgx7
