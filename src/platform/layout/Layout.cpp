/*
 * Implements a layout as a tree of blocks, with a container at the top, and copies such trees in
 * depth. To copy a block, duplicate asks the factory for a new one by the name of its type, and
 * CopyObject fills it. AssignContent copies what all kinds share and then calls AssignOwnContent,
 * in which containers, tables and separator boxes duplicate their nested blocks. The names serve
 * both duplicate and the registrars at the end, so a kind must be registered under its own name to
 * be copied. CellRect turns grid positions into rectangles.
 */
#include <paginax/platform/layout/Layout.h>

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PropertySet.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Folimar {
namespace {

// Indexed by TBlockType.
constexpr std::array blockNames{ L"Folimar.ContainerBlock", L"Folimar.TextBlock", L"Folimar.TableBlock",
    L"Folimar.RasterPictureBlock", L"Folimar.VectorPictureBlock", L"Folimar.SeparatorBlock",
    L"Folimar.SeparatorsBoxBlock" };

// The pointer may be of a common base type, as Type() picks the class to create: a table among a
// container's children is copied as a table. Null gives null, which a table cell without text
// relies on.
template<class TBlock>
CPtr<TBlock> duplicate(const CPtr<TBlock>& block)
{
    if (block == nullptr)
        return nullptr;
    auto copy = CreateObject<TBlock>(At(blockNames, block->Type()));
    CopyObject(*block, *copy);
    return copy;
}

template<class TBlock>
CArray<CPtr<TBlock>> duplicateAll(const CArray<CPtr<TBlock>>& blocks)
{
    CArray<CPtr<TBlock>> copies;
    for (const CPtr<TBlock>& block : blocks)
        copies.push_back(duplicate(block));
    return copies;
}

class CPropertySet : public IPropertySet {
public:
    CProperties& Properties() override { return properties; }
    const CProperties& Properties() const override { return properties; }

private:
    CProperties properties;
};

// What all kinds of block have in common.
template<class TInterface, TBlockType BlockType>
class CBlock : public TInterface, public CPropertySet {
public:
    TBlockType Type() const override { return BlockType; }
    const Image::IRegion* Region() const override { return region; }
    // Stores what Copy() returns, whereas SetClipRegion holds on to the very object passed in.
    void SetRegion(const Image::IRegion& value) override { region = value.Copy(); }
    CPtr<const Image::IRegion> ClipRegion() const override { return clipRegion; }
    void SetClipRegion(const Image::IRegion* value) override { clipRegion = value; }
    TInfoProcessingMode Presence() const override { return presence; }
    void SetPresence(TInfoProcessingMode value) override { presence = value; }
    CPtr<IObject> AttachedObject() const override { return attachedObject; }
    void SetAttachedObject(IObject* value) override { attachedObject = value; }
    // Null tells a block that cannot have children from a container that is empty.
    CBlocks* Children() override { return nullptr; }
    const CBlocks* Children() const override { return nullptr; }

    // The source must be a block of the same interface. The attached object and the clip region
    // are shared with the source and not duplicated. AssignOwnContent runs last and is the place
    // where a kind copies its own fields, since this method is final.
    void AssignContent(const IObject& source) final
    {
        // Held, for the source may be one of the children that are replaced.
        const CPtr<const TInterface> other = &CheckCast<TInterface>(source);
        SetRegion(*other->Region());
        clipRegion = other->ClipRegion();
        presence = other->Presence();
        attachedObject = other->AttachedObject();
        CopyProperties(CheckCast<IPropertySet>(source));
        AssignOwnContent(*other);
    }

protected:
    // Copies what only this kind of block has.
    virtual void AssignOwnContent(const TInterface&) { }

private:
    // Starts as an object and not as null, because AssignContent and CellRect dereference it
    // without a check.
    CPtr<const Image::IRegion> region = Image::MakeRegion();
    CPtr<const Image::IRegion> clipRegion;
    TInfoProcessingMode presence = IPM_Unknown;
    CPtr<IObject> attachedObject;
};

class CContainerBlock final : public CBlock<IContainerBlock, BLT_Container> {
public:
    CBlocks* Children() override { return &children; }
    const CBlocks* Children() const override { return &children; }

private:
    CBlocks children;

    // All copies are made before the old children are released, so a source that is nested in them
    // is read whole.
    void AssignOwnContent(const IContainerBlock& source) override { children = duplicateAll(*source.Children()); }
};

class CTextBlock final : public CBlock<ITextBlock, BLT_Text> {
public:
    const Paginax::IObjectsExtractionParams* ExtractionParams() const override { return params; }
    void SetExtractionParams(const Paginax::IObjectsExtractionParams& value) override { params = value.Duplicate(); }
    CTextAttributes& Attributes() override { return attributes; }
    const CTextAttributes& Attributes() const override { return attributes; }
    ITextOrientation& TextOrientation() override { return *orientation; }
    const ITextOrientation& TextOrientation() const override { return *orientation; }
    TInversionType InversionType() const override { return inversionType; }
    void SetInversionType(TInversionType value) override { inversionType = value; }
    TTextType TextType() const override { return textType; }
    void SetTextType(TTextType value) override { textType = value; }

private:
    CPtr<const Paginax::IObjectsExtractionParams> params;
    CTextAttributes attributes;
    // The object stays the same for the life of the block and only its content is replaced, so a
    // reference from TextOrientation() stays valid after a copy.
    const CPtr<ITextOrientation> orientation = CreateTextOrientation(RT_Unknown, TRT_Unknown);
    TInversionType inversionType = IT_Unknown;
    TTextType textType = TT_Text;

    void AssignOwnContent(const ITextBlock& source) override
    {
        // Parameters are optional, so null is carried over; otherwise the block gets a duplicate
        // of its own.
        params = source.ExtractionParams() != nullptr ? source.ExtractionParams()->Duplicate() : nullptr;
        attributes = source.Attributes();
        CopyObject(source.TextOrientation(), *orientation);
        inversionType = source.InversionType();
        textType = source.TextType();
    }
};

class CTableBlock final : public CBlock<ITableBlock, BLT_Table> {
public:
    std::span<const int> HorizontalLines() const override { return horizontalLines; }
    std::span<const int> VerticalLines() const override { return verticalLines; }
    void AddHorizontalLine(int y) override { horizontalLines.push_back(y); }
    void AddVerticalLine(int x) override { verticalLines.push_back(x); }
    std::span<CTableBlockCell> Cells() override { return cells; }
    std::span<const CTableBlockCell> Cells() const override { return cells; }
    // A new cell has no text block until one is set through Cells(). Adding may move the array, so
    // a span taken from Cells() before must be fetched again.
    void AddCell(const CTableCellPosition& position) override { cells.push_back({ position, nullptr }); }

private:
    CArray<int> horizontalLines;
    CArray<int> verticalLines;
    CArray<CTableBlockCell> cells;

    void AssignOwnContent(const ITableBlock& source) override
    {
        horizontalLines = CArray<int>(source.HorizontalLines().begin(), source.HorizontalLines().end());
        verticalLines = CArray<int>(source.VerticalLines().begin(), source.VerticalLines().end());
        // Cells are gathered aside, each with its own duplicate of the text block, so that the two
        // tables share no text.
        CArray<CTableBlockCell> copies;
        for (const CTableBlockCell& cell : source.Cells())
            copies.push_back({ cell.Position, duplicate(cell.TextBlock) });
        cells = std::move(copies);
    }
};

class CSeparatorBlock final : public CBlock<ISeparatorBlock, BLT_Separator> {
public:
    CPoint StartPoint() const override { return startPoint; }
    CPoint EndPoint() const override { return endPoint; }
    void SetEnds(CPoint start, CPoint end) override
    {
        startPoint = start;
        endPoint = end;
    }
    TSeparatorBlockType SeparatorType() const override { return separatorType; }
    void SetSeparatorType(TSeparatorBlockType value) override { separatorType = value; }
    int Thickness() const override { return thickness; }
    void SetThickness(int value) override { thickness = value; }

private:
    CPoint startPoint;
    CPoint endPoint;
    TSeparatorBlockType separatorType = SBT_Black;
    int thickness = 0;

    void AssignOwnContent(const ISeparatorBlock& source) override
    {
        SetEnds(source.StartPoint(), source.EndPoint());
        separatorType = source.SeparatorType();
        thickness = source.Thickness();
    }
};

class CSeparatorsBoxBlock final : public CBlock<ISeparatorsBoxBlock, BLT_SeparatorsBox> {
public:
    CArray<CPtr<ISeparatorBlock>>& Separators() override { return separators; }
    const CArray<CPtr<ISeparatorBlock>>& Separators() const override { return separators; }

private:
    CArray<CPtr<ISeparatorBlock>> separators;

    void AssignOwnContent(const ISeparatorsBoxBlock& source) override
    {
        separators = duplicateAll(source.Separators());
    }
};

using CRasterPictureBlock = CBlock<IRasterPictureBlock, BLT_RasterPicture>;
using CVectorPictureBlock = CBlock<IVectorPictureBlock, BLT_VectorPicture>;

class CLayout final : public ILayout, public CPropertySet {
public:
    IContainerBlock& TopBlock() override { return *topBlock; }
    const IContainerBlock& TopBlock() const override { return *topBlock; }

    void AssignContent(const IObject& source) override
    {
        // Fills the existing top block and does not replace it, so references from TopBlock() stay
        // valid.
        CopyObject(CheckCast<ILayout>(source).TopBlock(), *topBlock);
        CopyProperties(CheckCast<IPropertySet>(source));
    }

private:
    const CPtr<IContainerBlock> topBlock = MakeObject<CContainerBlock>();
};

const CClassRegistrar<CLayout> layoutRegistrar(L"Folimar.Layout");
const CClassRegistrar<CContainerBlock> containerRegistrar(blockNames[BLT_Container]);
const CClassRegistrar<CTextBlock> textRegistrar(blockNames[BLT_Text]);
const CClassRegistrar<CTableBlock> tableRegistrar(blockNames[BLT_Table]);
const CClassRegistrar<CRasterPictureBlock> rasterPictureRegistrar(blockNames[BLT_RasterPicture]);
const CClassRegistrar<CVectorPictureBlock> vectorPictureRegistrar(blockNames[BLT_VectorPicture]);
const CClassRegistrar<CSeparatorBlock> separatorRegistrar(blockNames[BLT_Separator]);
const CClassRegistrar<CSeparatorsBoxBlock> separatorsBoxRegistrar(blockNames[BLT_SeparatorsBox]);

// The extent of `count` rows or columns, from the inner lines of a grid and its outer bounds.
CInterval gridSpan(std::span<const int> lines, CInterval bounds, int first, int count)
{
    const int end = first + count;
    return { first == 0 ? bounds.start : At(lines, first - 1),
        end == SizeOf(lines) + 1 ? bounds.end : At(lines, end - 1) };
}

} // namespace

CRect ITableBlock::CellRect(const CTableCellPosition& position) const
{
    const CRect bounds = Region()->SurroundingRect();
    // Lines are stored without being compared with the region, so this cut keeps a cell within the
    // bounding rectangle even if a line lies outside it.
    return bounds
        & CRect::FromIntervals(
            gridSpan(VerticalLines(), bounds.HorzInterval(), position.FirstColumn, position.ColumnCount),
            gridSpan(HorizontalLines(), bounds.VertInterval(), position.FirstRow, position.RowCount));
}

} // namespace Folimar
