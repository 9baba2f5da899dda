// The layout that a host receives: a tree of blocks in image coordinates.
//
// The layout and every kind of block are created by the name given at their interface, offer IPropertySet, and are
// copied, with all that they hold, by CopyObject.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/layout/Orientation.h>

#include <span>

namespace Image {
class IRegion;
}

namespace Paginax {
class IObjectsExtractionParams;
}

namespace Folimar {

enum TBlockType : int {
    BLT_Container = 0,
    BLT_Text = 1,
    BLT_Table = 2,
    BLT_RasterPicture = 3,
    BLT_VectorPicture = 4,
    BLT_Separator = 5,
    BLT_SeparatorsBox = 6,
};

class IBlock;
using CBlocks = CArray<CPtr<IBlock>>;

class IBlock : public virtual IObject {
public:
    virtual TBlockType Type() const = 0;

    // Never null; empty on a new block. The setter stores a copy.
    virtual const Image::IRegion* Region() const = 0;
    virtual void SetRegion(const Image::IRegion& region) = 0;
    // The second region: what the host confines the block to. Null unless set.
    virtual CPtr<const Image::IRegion> ClipRegion() const = 0;
    virtual void SetClipRegion(const Image::IRegion* region) = 0;
    // The block mark; unknown on a new block.
    virtual TInfoProcessingMode Presence() const = 0;
    virtual void SetPresence(TInfoProcessingMode presence) = 0;
    // Whatever the host hangs on the block; copies share it.
    virtual CPtr<IObject> AttachedObject() const = 0;
    virtual void SetAttachedObject(IObject* object) = 0;

    // In reading order. Null for all blocks but containers.
    virtual CBlocks* Children() = 0;
    virtual const CBlocks* Children() const = 0;
};

// "Folimar.ContainerBlock"
class IContainerBlock : public IBlock { };

enum TTextKind : int {
    TK_Unknown = -1,
    TK_Block = 0,
    TK_TableCell = 2,
};

// The block role.
enum TTextType : int {
    TT_Text = 0,
    TT_LineNumbers = 5,
};

// The three companion switches of a text block.
struct CTextAttributes {
    TTextKind Kind = TK_Unknown;
    // Set while the value still has to be detected.
    bool IsOrientationPending = true;
    bool IsInversionPending = true;
};

// "Folimar.TextBlock"; born with unknown orientation and inversion.
class ITextBlock : public IBlock {
public:
    // Null until set. The setter stores a copy.
    virtual const Paginax::IObjectsExtractionParams* ExtractionParams() const = 0;
    virtual void SetExtractionParams(const Paginax::IObjectsExtractionParams& params) = 0;
    virtual CTextAttributes& Attributes() = 0;
    virtual const CTextAttributes& Attributes() const = 0;
    // Its rotation is the turn that took upright text to where it lies in the image; mirrored text had its left and
    // right changed before it was turned.
    virtual ITextOrientation& TextOrientation() = 0;
    virtual const ITextOrientation& TextOrientation() const = 0;
    virtual TInversionType InversionType() const = 0;
    virtual void SetInversionType(TInversionType inversionType) = 0;
    virtual TTextType TextType() const = 0;
    virtual void SetTextType(TTextType textType) = 0;
};

// Column 0 lies between the table's left edge and its first vertical line, row 0 above its first horizontal line.
struct CTableCellPosition {
    int FirstColumn = 0;
    int ColumnCount = 1;
    int FirstRow = 0;
    int RowCount = 1;

    bool operator==(const CTableCellPosition&) const = default;
};

struct CTableBlockCell {
    CTableCellPosition Position;
    CPtr<ITextBlock> TextBlock; // may be null; needs no region of its own
};

// "Folimar.TableBlock"
class ITableBlock : public IBlock {
public:
    // The inner lines of the grid, from the top and from the left.
    virtual std::span<const int> HorizontalLines() const = 0;
    virtual std::span<const int> VerticalLines() const = 0;
    virtual void AddHorizontalLine(int y) = 0;
    virtual void AddVerticalLine(int x) = 0;

    virtual std::span<CTableBlockCell> Cells() = 0;
    virtual std::span<const CTableBlockCell> Cells() const = 0;
    virtual void AddCell(const CTableCellPosition& position) = 0;

    int RowCount() const { return SizeOf(HorizontalLines()) + 1; }
    int ColumnCount() const { return SizeOf(VerticalLines()) + 1; }
    // Between its grid lines, within the bounding rectangle of the table's region.
    CRect CellRect(const CTableCellPosition& position) const;
};

// "Folimar.RasterPictureBlock"
class IRasterPictureBlock : public IBlock { };

// "Folimar.VectorPictureBlock"
class IVectorPictureBlock : public IBlock { };

enum TSeparatorBlockType : int {
    SBT_Black = 0,
    SBT_Dotted = 1,
};

// "Folimar.SeparatorBlock"
class ISeparatorBlock : public IBlock {
public:
    // The ends of the centre line, as pixels, the end one beyond the last pixel of the line. They go with the page's
    // motion: on a page whose objects are turned, mirrored or levelled against the image, they are the ends of the line
    // in the objects, moved, so that the line may run either way along an axis of the image, or askew.
    virtual CPoint StartPoint() const = 0;
    virtual CPoint EndPoint() const = 0;
    virtual void SetEnds(CPoint start, CPoint end) = 0;
    virtual TSeparatorBlockType SeparatorType() const = 0;
    virtual void SetSeparatorType(TSeparatorBlockType type) = 0;
    // In pixels; 0 on a new block.
    virtual int Thickness() const = 0;
    virtual void SetThickness(int thickness) = 0;
};

// "Folimar.SeparatorsBoxBlock"
class ISeparatorsBoxBlock : public IBlock {
public:
    virtual CArray<CPtr<ISeparatorBlock>>& Separators() = 0;
    virtual const CArray<CPtr<ISeparatorBlock>>& Separators() const = 0;
};

// "Folimar.Layout"
class ILayout : public virtual IObject {
public:
    // The root container: there from birth, and the same object for the layout's life.
    virtual IContainerBlock& TopBlock() = 0;
    virtual const IContainerBlock& TopBlock() const = 0;
};

} // namespace Folimar
