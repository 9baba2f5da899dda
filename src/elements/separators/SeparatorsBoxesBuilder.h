// Finds the boxes that black, dotted and gradient separators close in a region.
//
//     CSeparatorsBoxesBuilder builder(region, objects->Resolution());
//     builder.AddAllBlackSeparators(false, objects);
//     const CArray<CSeparatorsBox> boxes = builder.Build();
#pragma once

#include "elements/separators/SeparatorsBox.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {

class CSeparatorsBoxesBuilder {
public:
    class CDistanceConstrainedBuilder;

    CSeparatorsBoxesBuilder(const Image::IRegion* region, int resolution);

    // The widest gap at which separators still join into one border or meet at a corner; 9.5 points at first.
    rational GetMaxSeparatorDistanceInPuncts() const { return maxSeparatorDistanceInPuncts; }
    void SetMaxSeparatorDistanceInPuncts(rational value) { maxSeparatorDistanceInPuncts = value; }

    // The switches are all off at first.
    // Keeps boxes smaller than 8 by 7 points.
    void ProhibitFilterBySize(bool value) { isFilterBySizeProhibited = value; }
    bool IsFilterBySizeProhibited() const { return isFilterBySizeProhibited; }
    // Keeps boxes that overlap a larger one or share a separator with another.
    void ProhibitFilterByIntersection(bool value) { isFilterByIntersectionProhibited = value; }
    bool IsFilterByIntersectionProhibited() const { return isFilterByIntersectionProhibited; }
    // Keeps boxes out of which a separator sticks.
    void ProhibitFilterByBadSeparatorsIntersection(bool value) { isFilterByBadSeparatorsProhibited = value; }
    bool IsFilterByBadSeparatorsIntersectionProhibited() const { return isFilterByBadSeparatorsProhibited; }
    // Assembles the boxes from corners instead, three being enough. None of the filters applies then.
    void UseCornersBuilder(bool value) { isCornersBuilderUsed = value; }
    bool IsCornersBuilderUsing() const { return isCornersBuilderUsed; }

    // A separator is taken when at least half of it lies in the region. A white one raises the internal error.
    void AddSeparator(const CSeparatorVariant& separator);
    void AddBlackSeparator(const CBlackSeparator* separator) { AddSeparator(separator); }
    void AddDottedSeparator(const CDottedSeparator* separator) { AddSeparator(separator); }
    void AddGradientSeparator(const CGradientSeparator* separator) { AddSeparator(separator); }
    // Offer the horizontal and then the vertical separators that meet the region, or only those wholly inside it.
    void AddAllBlackSeparators(bool onlyInside, const IExtractedObjects* objects);
    void AddAllDottedSeparators(bool onlyInside, const IExtractedObjects* objects);
    void AddAllGradientSeparators(bool onlyInside, const IExtractedObjects* objects);

    [[nodiscard]] CArray<CSeparatorsBox> Build() const;

private:
    CPtr<const Image::IRegion> region;
    CSRect regionRect;
    int resolution;
    rational maxSeparatorDistanceInPuncts;
    bool isFilterBySizeProhibited = false;
    bool isFilterByIntersectionProhibited = false;
    bool isFilterByBadSeparatorsProhibited = false;
    bool isCornersBuilderUsed = false;
    CArray<CSeparatorVariant> horzSeparators;
    CArray<CSeparatorVariant> vertSeparators;

    int calculateMaxSeparatorDistance() const;
    int calculateMinBoxHeight() const;
    int calculateMinBoxWidth() const;
    bool shouldAddSeparator(const CSeparatorVariant& separator) const;
    void addAllSeparators(CSeparatorKinds kinds, bool onlyInside, const IExtractedObjects* objects);
    CArray<CSeparatorsBox> extractBoxes(
        const CArray<CSeparatorsBoxBorder>& horzBorders, const CArray<CSeparatorsBoxBorder>& vertBorders) const;
    void filterBoxes(CArray<CSeparatorsBox>& boxes) const;
    void filterBySize(CArray<CSeparatorsBox>& boxes) const;
};

} // namespace Paginax
