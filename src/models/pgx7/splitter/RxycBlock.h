// A node of the older engine's XY-cut tree: an area with its objects, its separators and its typographic measures.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/platform/base/Tree.h>

namespace Pgx7 {

class CHistogram;

// A horizontal cut makes an upper and a lower part.
enum RXYCBlockSplitDirection { SPLIT_Horizontal, SPLIT_Vertical, SPLIT_None };

struct CSplitHypothesis {
    int Position = 0;
    // Of the gap or the separator that the cut runs through.
    int Width = 0;
    RXYCBlockSplitDirection Direction = SPLIT_None;

    bool IsValid() const { return Direction != SPLIT_None; }
    // The axis on which the position lies. The cut must be valid.
    TAxis Axis() const
    {
        VEXO_ASSUME(IsValid());
        return Direction == SPLIT_Vertical ? AX_Horizontal : AX_Vertical;
    }
};

struct CRXYCAssociationParams {
    // Of the area of an object that still belongs to a block.
    rational MaxOutsideShare;
};

class CRXYCBlock : public CTree<CRXYCBlock>, public Paginax::CRectangularArea {
public:
    // It holds the light-on-dark content.
    bool IsInverted = false;
    // Neither is split again.
    bool IsFinal = false;
    bool HasNoText = false;
    CSplitHypothesis Cut;
    // Both top-down. A block that was split keeps what went to neither part.
    CImageObjectList Objects;
    CImageObjectList Separators;
    // The sum of the tangents by which the content has been turned.
    rational Skew;
    int SpaceWidth = 0;
    int LineHeight = 0;
    // The gap between lines.
    int Interline = 0;
    // The rectangle that the block was constructed with.
    CSRect InitialRect;
    // How far to the right objects still belong to the block; never less than its right.
    int RightLimit = 0;

    explicit CRXYCBlock(const CSRect& rect);
    // Only the geometry and the inversion.
    CRXYCBlock(const CRXYCBlock& other);
    static std::unique_ptr<CRXYCBlock> CreateEmpty() { return std::make_unique<CRXYCBlock>(CSRect()); }

    const CRXYCBlock* Root() const;
    // From the first to the last; the block itself when it has no children.
    CArray<CRXYCBlock*> Leaves();
    CArray<const CRXYCBlock*> Leaves() const;
    CSRect Transpose() const { return Rect().Transposed(); }
    // From line to line.
    int LinePitch() const { return LineHeight + Interline; }

    // Along the cut, or into a framed part and the rest. False when neither part gets an object.
    bool Split(const CRXYCAssociationParams& params);
    bool SplitFrame(const CSRect& frame, const CRXYCAssociationParams& params);
    bool CanAssociate(const CSRect& objectRect, const CRXYCAssociationParams& params) const;

    // In this order, since each uses those before it. The defaults serve where the objects tell nothing.
    void UpdateLineHeight(int defaultValue);
    void UpdateInterline(int defaultValue);
    void UpdateSpaceWidth(int defaultValue);
    void UpdateMeasures(int defaultLineHeight = 0, int defaultInterline = 0, int defaultSpaceWidth = 0);
    void UpdateSpaceWidthOnWhiteSeparators();

    // A plain text column like the others of a page that has several.
    bool IsSimpleColumn() const;
    // Sorts both lists of every block of the subtree.
    void SortTree();

private:
    std::unique_ptr<CRXYCBlock> createPart(const CSRect& rect, int rightLimit) const;
    bool addBlocks(std::unique_ptr<CRXYCBlock> first, std::unique_ptr<CRXYCBlock> second);
    void reassociateObjects(
        CRXYCBlock& first, CRXYCBlock& second, const CRXYCAssociationParams& params, bool preferFirst);
    void reassociateSeparators(CRXYCBlock& first, CRXYCBlock& second, bool wholeToFirst);
    rational getInterLineDistribution(CHistogram& histogram) const;
    rational getInterWordDistribution(CHistogram& histogram) const;
};

} // namespace Pgx7
