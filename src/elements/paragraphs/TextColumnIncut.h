// An area that cuts into a text column from one side, and around which the column's text flows: a picture, a box,
// an inverted zone, a drop cap or other text. A plain value; copies share the exact region.
#pragma once

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/image/Region.h>

namespace Paginax {

enum TTextColumnIncutSearchMethod : int {
    TCISM_RxycBlocks, // separators-box blocks of the XY-cut page
    TCISM_InvertedZones,
    TCISM_SplitPoints,
    TCISM_BlackSeparators,
    TCISM_DottedSeparators,
    TCISM_GradientSeparators,
    TCISM_WhiteSeparators,
    TCISM_LineFragments, // large noise
    TCISM_GradientAreas,
    TCISM_XRasterImages, // raster images of the source document
    TCISM_Count
};

using CTextColumnIncutSearchMethods = CBitSet<TCISM_Count>;

inline constexpr CTextColumnIncutSearchMethods TCISM_AllMethods = CTextColumnIncutSearchMethods::Full();
inline constexpr CTextColumnIncutSearchMethods TCISM_BySeparators{ TCISM_BlackSeparators, TCISM_DottedSeparators,
    TCISM_GradientSeparators, TCISM_WhiteSeparators };

class CTextColumnIncut {
public:
    CSRect Rect;

    int GetKernelWidth() const { return kernelWidth; }
    void SetKernelWidth(int value) { kernelWidth = value; }

    // The side of the column from which it cuts in: one or none. Clearing a side leaves the other alone.
    bool IsLeft() const { return side == IS_Left; }
    bool IsRight() const { return side == IS_Right; }
    void SetLeft(bool value) { setSide(IS_Left, value); }
    void SetRight(bool value) { setSide(IS_Right, value); }

    // The ways in which it was found.
    const CTextColumnIncutSearchMethods& GetTextColumnIncutSearchMethods() const { return methods; }
    bool HasTextColumnIncutSearchMethod(TTextColumnIncutSearchMethod method) const { return methods.Has(method); }
    void AddTextColumnIncutSearchMethod(TTextColumnIncutSearchMethod method) { methods.Set(method); }
    void AddTextColumnIncutSearchMethods(const CTextColumnIncutSearchMethods& added) { methods |= added; }

    // A page model judged it unsure, and does not analyse its inside.
    bool IsNoise() const { return isNoise; }
    void SetNoise(bool value) { isNoise = value; }
    bool IsPicture() const { return isPicture; }
    void SetPicture(bool value) { isPicture = value; }
    bool HasSeparatorBox() const { return hasSeparatorBox; }
    void SetSeparatorBox(bool value) { hasSeparatorBox = value; }
    // It was made from an inverted zone.
    bool IsInverted() const { return isInverted; }
    void SetInverted(bool value) { isInverted = value; }

    // The exact region, or else a new region of the rectangle.
    CPtr<const Image::IRegion> GetRegion() const;
    bool HasIrregularShape() const { return exactRegion != nullptr; }
    // Shares the region, which is not compared with the rectangle; null clears it.
    void SetExactRegion(const Image::IRegion* region) { exactRegion = region; }

private:
    enum TIncutSide { IS_None, IS_Left, IS_Right };

    int kernelWidth = 0;
    TIncutSide side = IS_None;
    CTextColumnIncutSearchMethods methods;
    CPtr<const Image::IRegion> exactRegion;
    bool isNoise = false;
    bool isPicture = false;
    bool hasSeparatorBox = false;
    bool isInverted = false;

    void setSide(TIncutSide which, bool value);
};

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TTextColumnIncutSearchMethod method);

} // namespace Vexo
