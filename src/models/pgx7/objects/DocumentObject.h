// A node of the older engine's result: containers (the root, pages, sections, columns) above the blocks.
// Coordinates are working pixels. The type bits are those of the image object that the node was made from.
#pragma once

#include "models/pgx7/objects/Graph.h"
#include "models/pgx7/objects/StructureImageObjects.h"

#include <paginax/platform/base/Tree.h>

namespace Pgx7 {

enum DocumentObjectType { DOT_Container, DOT_Paragraph, DOT_Line, DOT_Picture, DOT_Table, DOT_Chart, DOT_Other };

class CDocumentObject : public CTree<CDocumentObject>,
                        public Paginax::CRectangularArea,
                        public CGraphNode,
                        public CTypedObject {
public:
    DocumentObjectType Kind = DOT_Container;
    // Empty until a builder sets it.
    CRegion Region;
    // Of a container: means over its text, weighted by area.
    int LineHeight = 0;
    int Interline = 0;
    // Attached by the builders.
    CImageObjectList Objects;

    explicit CDocumentObject(DocumentObjectType kind);
    // The rectangle, the type bits, the line measures and the structure; not the region or the children.
    explicit CDocumentObject(const CImageObject* object);
    // Without the region, the children, the links and the attached objects.
    CDocumentObject(const CDocumentObject& other);
    ~CDocumentObject() override;

    // A paragraph or a line.
    bool IsText() const { return Kind == DOT_Paragraph || Kind == DOT_Line; }
    void SetSide(TSide side, int position) { SetRect(Rect().WithSide(side, position)); }
    // The node at the other end of one of this node's links.
    CDocumentObject* Neighbour(const CGraphLink* link) const
    {
        return static_cast<CDocumentObject*>(link->OtherNode(this));
    }

    const Paginax::CTableStructure* GetTableStructure() const { return table.Ptr(); }
    const Paginax::CChart* GetChartStructure() const { return chart.Ptr(); }
    const CChartTexts& GetChartInternalTexts() const { return chartTexts; }

    // Appends the child and answers it. The rectangle grows, and a container's line measures follow its text.
    CDocumentObject* AddComponent(std::unique_ptr<CDocumentObject> child);
    // Keeps the lowest connected part of the region; each part above becomes a sibling before this node.
    void SplitIfNotConnected();

private:
    friend class CComponentsAppender;

    CPtr<const Paginax::CTableStructure> table;
    CPtr<const Paginax::CChart> chart;
    CChartTexts chartTexts;

    void splitOffSteps(int count);
    // The line measures of a container after the child was added, from the areas below it, the child's included.
    void followText(const CDocumentObject& added, int64_t paragraphArea, int64_t textArea);
};

// Adds the areas of the paragraphs, and of all text, among the children and in the containers below.
void countChildsWithDefinedProperties(const CDocumentObject* node, int64_t& paragraphArea, int64_t& textArea);

// Appends components one after another as AddComponent does, for a run of additions between which nothing else
// changes below the node: the areas below the node are counted once, and then those of each new component alone. A
// component that is a container must not change below while the run goes on.
class CComponentsAppender {
public:
    explicit CComponentsAppender(CDocumentObject& node);

    CDocumentObject* Add(std::unique_ptr<CDocumentObject> child);

private:
    CDocumentObject& node;
    int64_t paragraphArea = 0;
    int64_t textArea = 0;
};

// By top, then by left; negative when the first goes before the second.
int compareDocumentObjectUpDown(const CDocumentObject* first, const CDocumentObject* second);
// Stable top-down sorts: of the children, of all levels, and of children that are nearly in order.
void SortChilds(CDocumentObject* node);
void SortDescendants(CDocumentObject* node);
void ResortChilds(CDocumentObject* node);

// Over the children that have a bit of the mask. IOT_ANY does not select a child without bits.
int CalcChildsCount(const CDocumentObject* node, CImageObjectType mask);
int CalcChildsHeight(const CDocumentObject* node, CImageObjectType mask);
int CalcChildsWidth(const CDocumentObject* node, CImageObjectType mask);
int64_t CalcChildsArea(const CDocumentObject* node, CImageObjectType mask);
CSRect CalcChildsRect(const CDocumentObject* node, CImageObjectType mask);

} // namespace Pgx7
