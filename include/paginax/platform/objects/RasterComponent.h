// Connected pieces of ink, and the description of an object by the pieces it is made of.
#pragma once

#include <paginax/platform/objects/PageObject.h>
#include <paginax/platform/objects/RectangularObjectsContainer.h>

namespace Paginax {

// Measures of a set of black pixels, in the order of declaration: four counts and two lengths.
struct CRasterStatistics {
    int blackPixels = 0;
    int holes = 0;
    // Runs summed over the rows: a solid rectangle has as many as its height.
    int horizontalRuns = 0;
    // Runs summed over the columns: a solid rectangle has as many as its width.
    int verticalRuns = 0;
    int longestHorizontalRun = 1;
    int longestVerticalRun = 1;

    // An area beyond the range of int is taken as its nearest end.
    static CRasterStatistics Solid(int width, int height);

    // The same ink with rows and columns exchanged.
    CRasterStatistics Transposed() const;
    // The typical thickness of the strokes, at least 1.
    int StrokeWidth() const;

    // Adds the counts and keeps the longer runs. A sum beyond the range of int is taken as its nearest end, which no
    // page holds.
    CRasterStatistics& operator+=(const CRasterStatistics& other);
    bool operator==(const CRasterStatistics&) const = default;
};

// An 8-connected piece of ink.
class CRasterComponent : public CPageObject {
public:
    explicit CRasterComponent(const CSRect& rect, const CRasterStatistics& statistics = {}, bool isInverted = false);

    const CRasterStatistics& Statistics() const { return statistics; }
    void SetStatistics(const CRasterStatistics& value) { statistics = value; }
    int BlackPixelsCount() const { return statistics.blackPixels; }

    // It was found on the inverted image: light on dark ground.
    bool IsInverted() const { return isInverted; }
    void SetInverted(bool value) { isInverted = value; }

private:
    CRasterStatistics statistics;
    bool isInverted;
};

using CRasterComponentsMap = CRectangularObjectsMap<const CRasterComponent>;
class CRasterComponents : public CFastObject, public CRectangularObjectsContainer<const CRasterComponent> { };

// The ink of a word or a rule: its components (a word's letters) and the statistics of the whole.
class CRasterObjectInfo : public CFastObject {
public:
    using CComponents = CBalancedArray<CPtr<const CRasterComponent>>;

    CRasterObjectInfo() = default;
    explicit CRasterObjectInfo(const CRasterStatistics& statistics);

    const CRasterStatistics& Statistics() const { return statistics; }
    void SetStatistics(const CRasterStatistics& value) { statistics = value; }
    int BlackPixelsCount() const { return statistics.blackPixels; }

    const CComponents& Components() const { return components; }
    // Leaves the statistics as they are.
    void AddRasterComponent(const CRasterComponent* component);
    // Also adds the component's statistics.
    void AccumulateRasterComponent(const CRasterComponent* component);

private:
    CRasterStatistics statistics;
    CComponents components;
};

} // namespace Paginax
