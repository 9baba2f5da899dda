// One cell of a table: its rectangle and the text that lies in it.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/objects/RectangularArea.h>

#include <optional>

namespace Paginax {

class CLineFragment;
class CTableCell;

// The text lines of a cell as seen from the side: fragments that overlap or touch vertically are one line.
struct CTableCellProperties {
    int LinesCount = 0;
    // -1 without lines.
    int MedianLineHeight = -1;
    double LineHeightDeviation = 0;
    // The white between two lines; -1 with fewer than two.
    int MedianInterline = -1;
    double InterlineDeviation = 0;

    explicit CTableCellProperties(const CTableCell& cell);
};

class CTableCell : public CRectangularArea {
public:
    // The fragments are borrowed from the table's collection. One that was cut through may belong to two cells.
    const CArray<const CLineFragment*>& GetLineFragments() const { return lineFragments; }
    bool HasLineFragments() const { return !lineFragments.empty(); }
    // Their union, which may reach outside the cell; all zero without any.
    const CSRect& GetLineFragmentsRect() const { return lineFragmentsRect; }
    void AddLineFragment(const CLineFragment* lineFragment);
    // Replaces the array's content and leaves the cell without text.
    void MoveLineFragmentsTo(CArray<const CLineFragment*>& target);
    void SortLineFragments(TSide side);

    // Around the page objects in the cell. All zero until the table's analyzer sets it.
    const CSRect& GetObjectsRect() const { return objectsRect; }
    void SetObjectsRect(const CSRect& rect);

    // Computed on first use, and valid until the line fragments change.
    const CTableCellProperties& GetProperties() const;

    // Every line fragment overlaps the cell.
    bool IsValid() const;

private:
    CArray<const CLineFragment*> lineFragments;
    CSRect objectsRect;
    CSRect lineFragmentsRect;
    mutable std::optional<CTableCellProperties> properties;
};

using CTableCells = CArray<const CTableCell*>;

} // namespace Paginax
