// Tells whether the split points of a table run on through an area beside it: whether the area's words leave an empty
// band where each row boundary, or each column boundary, would continue.
#pragma once

#include "elements/grid/SplitPoint.h"

#include <span>

namespace Paginax {

class CTableStructure;
class CWordFragment;
class IExtractedObjects;

// All but SPP_CutsObjects mean a clean band. The sides reach to the neighbouring split points.
enum TSplitPointProperty { SPP_NoObjectsAround, SPP_CutsObjects, SPP_ObjectsOnBothSides, SPP_ObjectsOnOneSide };

struct CSplitEstimate {
    TSplitPointProperty Property = SPP_CutsObjects;
    // From -12, when it runs through text, to 8, when it parts text cleanly.
    int Score = 0;

    bool operator==(const CSplitEstimate&) const = default;
};

class CSplitEstimator {
public:
    // The flag is the direction of the split points to be judged. No argument needs to outlive the call.
    CSplitEstimator(const CSRect& area, const IExtractedObjects* objects, std::span<const CWordFragment* const> words,
        const CTableStructure& table, bool isHorizontal);

    // The neighbours in the table's order are null at the ends. The flag makes a split point that has no objects on
    // either side score lower still. One that misses the area cuts objects.
    CSplitEstimate EstimateSplitPoint(
        const CSplitPoint& split, const CSplitPoint* previous, const CSplitPoint* next, bool lowerFreeFactor) const;

private:
    struct CSeparation;

    const CSRect area;
    const int resolution;
    const int lineHeight;
    // The axis across the split points.
    const TAxis profileAxis;
    // For every coordinate of the area on that axis, and one more, the total length of the words that cover it.
    CArray<int> profile;

    void createHisto(
        const CSRect& tableRect, const IExtractedObjects& objects, std::span<const CWordFragment* const> words);
    CInterval toProfile(CInterval coordinates) const;
    bool hasObjectsBetweenSplitPoints(const CSplitPoint& first, const CSplitPoint& second) const;
    CSeparation getSplitContinuationQuality(const CSplitPoint& split) const;
    CSeparation estimateExplicitSplit(const CSplitPoint& split) const;
    CSeparation estimateWhiteSplit(const CSplitPoint& split) const;
    CSeparation estimateSeparation(CInterval band, int minWidth, int width) const;
};

} // namespace Paginax
