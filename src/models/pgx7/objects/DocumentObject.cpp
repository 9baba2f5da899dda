/*
 * Implements the nodes of the document tree and keeps their derived data in step with their
 * children. A node is made from an image object or as a bare kind, and containers then gather
 * nodes through AddComponent or a CComponentsAppender, which both widen the rectangle and blend
 * the line measures by area. SplitIfNotConnected works the other way and hands the upper parts of
 * a region, with the children there, to new siblings. The free functions sort children or total
 * them by type mask.
 */
#include "models/pgx7/objects/DocumentObject.h"

#include "elements/charts/Chart.h"
#include "elements/free_text/UnconstrainedText.h"
#include "elements/grid/TableStructure.h"
#include "models/pgx7/objects/ImageParagraph.h"
#include "models/pgx7/objects/TopDownOrder.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

using Paginax::SumOf;

// The first that matches decides.
constexpr std::pair<CImageObjectType, DocumentObjectType> kindsByType[]{
    { IOT_LINE_FRAGMENT, DOT_Line },
    { IOT_PARAGRAPH, DOT_Paragraph },
    { IOT_TABLE, DOT_Table },
    { IOT_PICTURE, DOT_Picture },
    { IOT_CHART, DOT_Chart },
};

// Never answers DOT_Container, so a node built from an image object does not start as a container.
DocumentObjectType kindOf(const CImageObject& object)
{
    for (const auto& [mask, kind] : kindsByType) {
        if (object.HasAny(mask))
            return kind;
    }
    return DOT_Other;
}

// Mean weighted by area, rounded towards zero. The added 1 keeps the divisor from being zero when
// both areas are. A mean of 10 over 300 with a value of 20 over 100 gives 5000 / 401 = 12.
int blend(int mean, int64_t meanArea, int value, int64_t valueArea)
{
    return static_cast<int>((meanArea * mean + valueArea * value) / (meanArea + valueArea + 1));
}

// Steps that share the boundary row still connect: with upper.bottom at 40, a lower.top of 40
// passes and 41 is a gap. Without a gap they must also overlap horizontally.
bool areDisconnected(const CRect& upper, const CRect& lower)
{
    return lower.top > upper.bottom || !upper.HorzInterval().Intersects(lower.HorzInterval());
}

// A container's line measures follow the text and the containers added to it.
bool followsText(const CDocumentObject& node, const CDocumentObject& added)
{
    return node.Kind == DOT_Container && (added.Kind == DOT_Container || added.IsText());
}

// What one child adds to the areas of its parent.
void countChild(const CDocumentObject& child, int64_t& paragraphArea, int64_t& textArea)
{
    // Only containers are entered, so text below a table or a picture node adds nothing.
    if (child.Kind == DOT_Container)
        countChildsWithDefinedProperties(&child, paragraphArea, textArea);
    if (child.Kind == DOT_Paragraph)
        paragraphArea += child.Rect().Area();
    if (child.IsText())
        textArea += child.Rect().Area();
}

// The view is walked after this function has returned, so the filter holds its own copy of the
// mask.
auto selectedChildren(const CDocumentObject* node, CImageObjectType mask)
{
    return node->Children() | std::views::filter([mask](const CDocumentObject& child) { return child.HasAny(mask); });
}

} // namespace

CDocumentObject::CDocumentObject(DocumentObjectType kind)
    : Kind(kind)
{
}

CDocumentObject::CDocumentObject(const CImageObject* object)
    : CRectangularArea(object->Rect())
    , CTypedObject(*object)
    , Kind(kindOf(*object))
    , LineHeight(LineHeightOf(object))
{
    // The interline exists only in a CImageParagraph, so the type is tested before the cast. Other
    // nodes keep 0, which followText takes as having none.
    if (HasAll(IOT_PARAGRAPH))
        Interline = CastTo<CImageParagraph>(object)->MeanInterline;
    if (HasAny(IOT_TABLE))
        table = CastTo<CTableImageObject>(object)->GetTableStructure();
    if (HasAny(IOT_CHART)) {
        const auto* chartObject = CastTo<CChartImageObject>(object);
        chart = chartObject->GetChartStructure();
        chartTexts = chartObject->GetTextsInside();
    }
}

// The structures are carried over by the present Kind, while the constructor above goes by the
// type bits. A node whose Kind was changed away from DOT_Table therefore leaves its table behind
// when copied.
CDocumentObject::CDocumentObject(const CDocumentObject& other)
    : CTree(other)
    , CRectangularArea(other)
    , CGraphNode(other)
    , CTypedObject(other)
    , Kind(other.Kind)
    , LineHeight(other.LineHeight)
    , Interline(other.Interline)
{
    if (Kind == DOT_Table)
        table = other.table;
    if (Kind == DOT_Chart) {
        chart = other.chart;
        chartTexts = other.chartTexts;
    }
}

CDocumentObject::~CDocumentObject() = default;

CDocumentObject* CDocumentObject::AddComponent(std::unique_ptr<CDocumentObject> child)
{
    CDocumentObject* added = AddChild(std::move(child));
    SetRect(Rect() | added->Rect());
    if (followsText(*this, *added)) {
        int64_t paragraphArea = 0;
        int64_t textArea = 0;
        // The child is already attached here, so its own area is among those counted. Every call
        // walks all the containers below again, which makes a long run of additions costly.
        countChildsWithDefinedProperties(this, paragraphArea, textArea);
        followText(*added, paragraphArea, textArea);
    }
    return added;
}

void CDocumentObject::followText(const CDocumentObject& added, int64_t paragraphArea, int64_t textArea)
{
    // A line, or a container without paragraphs, may have no interline; it must not pull the mean
    // towards 0. The interline is weighted by the area of paragraphs, the line height by that of
    // all text.
    if (added.Interline > 0)
        Interline = blend(Interline, paragraphArea, added.Interline, added.Rect().Area());
    LineHeight = blend(LineHeight, textArea, added.LineHeight, added.Rect().Area());
}

CComponentsAppender::CComponentsAppender(CDocumentObject& node)
    : node(node)
{
    countChildsWithDefinedProperties(&node, paragraphArea, textArea);
}

CDocumentObject* CComponentsAppender::Add(std::unique_ptr<CDocumentObject> child)
{
    CDocumentObject* added = node.AddChild(std::move(child));
    node.SetRect(node.Rect() | added->Rect());
    // Counted before the measures are blended, so that the weights include the new child just as
    // they do in AddComponent. The totals grow even when the measures do not follow, since later
    // additions need them.
    countChild(*added, paragraphArea, textArea);
    if (followsText(node, *added))
        node.followText(*added, paragraphArea, textArea);
    return added;
}

// Each round finds the first pair of neighbouring steps that do not connect and splits off
// everything down to its upper step. The search starts again from the front because the split
// erases steps and so invalidates the iterators. With steps A, B, C, D and breaks after B and C,
// the first round moves two steps, the second moves C, and D stays here.
void CDocumentObject::SplitIfNotConnected()
{
    CArray<CRect>& steps = Region.Steps;
    for (auto last = steps.begin(); (last = std::ranges::adjacent_find(steps, areDisconnected)) != steps.end();)
        splitOffSteps(static_cast<int>(last - steps.begin()) + 1);
}

// Moves the first `count` steps into a new node placed before this one. Links, attached objects
// and structures stay with this node. It must have a parent, since the new node goes into the same
// list of siblings.
void CDocumentObject::splitOffSteps(int count)
{
    VEXO_ASSUME(Parent() != nullptr);
    CDocumentObject* upper = List()->InsertBefore(this, std::make_unique<CDocumentObject>(Kind));
    upper->Type = Type;
    upper->LineHeight = LineHeight;
    upper->Interline = Interline;
    upper->Region.Steps.assign(Region.Steps.begin(), Region.Steps.begin() + count);
    Region.Steps.erase(Region.Steps.begin(), Region.Steps.begin() + count);
    upper->SetRect(CSRect(upper->Region.BoundingRect()));
    SetRect(CSRect(Region.BoundingRect()));
    // Region.Top() is now the top of what remains, so the steps must be erased before this. The
    // loop stops at the first child that is not above that top, and so expects the children
    // ordered by top.
    while (HasChildren() && FirstChild()->Top() < Region.Top())
        upper->AddChild(FirstChild()->Detach());
}

void countChildsWithDefinedProperties(const CDocumentObject* node, int64_t& paragraphArea, int64_t& textArea)
{
    for (const CDocumentObject& child : node->Children())
        countChild(child, paragraphArea, textArea);
}

int compareDocumentObjectUpDown(const CDocumentObject* first, const CDocumentObject* second)
{
    return CompareTopDown(*first, *second);
}

void SortChilds(CDocumentObject* node)
{
    node->Children().Sort([](const CDocumentObject* first, const CDocumentObject* second) {
        return compareDocumentObjectUpDown(first, second) < 0;
    });
}

void SortDescendants(CDocumentObject* node)
{
    SortChilds(node);
    for (CDocumentObject& child : node->Children())
        SortDescendants(&child);
}

void ResortChilds(CDocumentObject* node)
{
    ResortTopDown(node->Children());
}

int CalcChildsCount(const CDocumentObject* node, CImageObjectType mask)
{
    return static_cast<int>(std::ranges::distance(selectedChildren(node, mask)));
}

int CalcChildsHeight(const CDocumentObject* node, CImageObjectType mask)
{
    return SumOf(selectedChildren(node, mask), &CDocumentObject::Height);
}

int CalcChildsWidth(const CDocumentObject* node, CImageObjectType mask)
{
    return SumOf(selectedChildren(node, mask), &CDocumentObject::Width);
}

int64_t CalcChildsArea(const CDocumentObject* node, CImageObjectType mask)
{
    return SumOf(selectedChildren(node, mask), &CDocumentObject::Area);
}

CSRect CalcChildsRect(const CDocumentObject* node, CImageObjectType mask)
{
    return UnionOfRects(selectedChildren(node, mask), &CDocumentObject::Rect);
}

} // namespace Pgx7
