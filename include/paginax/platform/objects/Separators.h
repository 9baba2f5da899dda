// The straight things that divide a page: rules, dotted rules, edges of tints, and gutters.
#pragma once

#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RasterComponent.h>

namespace Paginax {

class CPageSeparator : public CPageObject {
public:
    bool IsVertical() const { return isVertical; }
    // The axis along which it runs.
    TAxis Axis() const { return isVertical ? AX_Vertical : AX_Horizontal; }
    CQuality Quality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }
    // Light on dark ground.
    bool IsInverted() const { return isInverted; }
    void SetInverted(bool value) { isInverted = value; }

    // The rectangle's size along the separator and across it.
    int Length() const { return isVertical ? Height() : Width(); }
    int Breadth() const { return isVertical ? Width() : Height(); }

protected:
    CPageSeparator(const CSRect& rect, bool isVertical, CQuality quality);

private:
    CQuality quality;
    bool isVertical;
    bool isInverted = false;
};

// A solid rule, an underline, a side of a frame, an axis, a bar.
class CBlackSeparator : public CPageSeparator {
public:
    CBlackSeparator(const CSRect& rect, bool isVertical, CQuality quality);

    // The pixel statistics, or null.
    const CRasterObjectInfo* RasterInfo() const { return rasterInfo.Ptr(); }
    void SetRasterInfo(const CRasterObjectInfo* info) { rasterInfo = info; }

    // In pixels, above 0. Less than the breadth for a rule that slants.
    rational EstimateThickness() const;

private:
    CPtr<const CRasterObjectInfo> rasterInfo;
};

// A leader, a dotted or dashed rule, a column of bullets.
class CDottedSeparator : public CPageSeparator {
public:
    CDottedSeparator(const CSRect& rect, bool isVertical, CQuality quality, const CRasterComponents* dots = nullptr);

    // Null when they are not known.
    const CRasterComponents* Dots() const { return dots.Ptr(); }

    // The typical distance from the start of a dot to that of the next; -1 with fewer than two dots.
    int CalculateDotPeriod() const;
    // The typical size of a dot along the separator; -1 without dots.
    int CalculateDotLength() const;
    // In pixels, above 0.
    rational EstimateThickness() const;

private:
    CPtr<const CRasterComponents> dots;
};

// A straight edge of a tint or a photo.
class CGradientSeparator : public CPageSeparator {
public:
    CGradientSeparator(const CSRect& rect, bool isVertical, CQuality quality, int strength);

    // The step in grey levels across the edge.
    int Strength() const { return strength; }

private:
    int strength;
};

// A gutter: the gap itself, ending where the text beside it ends.
class CWhiteSeparator : public CPageSeparator {
public:
    CWhiteSeparator(const CSRect& rect, bool isVertical, CQuality quality);
};

using CBlackSeparatorsMap = CRectangularObjectsMap<const CBlackSeparator>;
using CDottedSeparatorsMap = CRectangularObjectsMap<const CDottedSeparator>;
using CGradientSeparatorsMap = CRectangularObjectsMap<const CGradientSeparator>;
using CWhiteSeparatorsMap = CRectangularObjectsMap<const CWhiteSeparator>;

class CBlackSeparators : public CFastObject, public CRectangularObjectsContainer<const CBlackSeparator> { };
class CDottedSeparators : public CFastObject, public CRectangularObjectsContainer<const CDottedSeparator> { };
class CGradientSeparators : public CFastObject, public CRectangularObjectsContainer<const CGradientSeparator> { };
class CWhiteSeparators : public CFastObject, public CRectangularObjectsContainer<const CWhiteSeparator> { };

} // namespace Paginax
