// The XY-cut view of a region: a tree of blocks made by cutting the region again and again, and the coverages through
// it.
//
//     const auto page = MakeObject<CRxycPage>(region, objects, params, true);
//     const auto coverage = page->CreateMaximalOverlapsCoverage(part, WorstQuality);
//
// The root and its measures exist from the start; the tree grows once, when the first coverage is asked for.
#pragma once

#include "elements/xycut/RxycCoverage.h"

namespace Paginax {

class CLineFragments;
class IExtractedObjects;
class IObjectsExtractionParams;

class CRxycPage : public CRectangularObject {
public:
    // Without `isHorizontalTextOnly` the vertical words take part too.
    CRxycPage(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
        const IObjectsExtractionParams* extractionParams, bool isHorizontalTextOnly);
    ~CRxycPage() override;

    const Image::IRegion* GetRegion() const { return region; }
    const IExtractedObjects& GetExtractedObjects() const { return *extractedObjects; }
    const IObjectsExtractionParams& GetExtractionParams() const { return *extractionParams; }
    bool IsHorizontalTextOnly() const { return isHorizontalTextOnly; }

    // Its rectangle is that of the region's contents, and empty when there are none.
    const CRxycBlock& GetRootBlock() const { return *rootBlock; }
    CRxycBlock& GetRootBlock() { return *rootBlock; }
    // The cuts of the tree, in the order in which they were made.
    const CArray<CPtr<CSplitPoint>>& GetSplitPoints() const { return splitPoints; }
    void AddSplitPoints(const CArray<CPtr<CSplitPoint>>& points);

    // Descends from the root while the cuts reach the quality and the rule agrees; the worst quality gives the leaves.
    std::unique_ptr<CRxycCoverage> CreateCoverage(
        CQuality minSplitQuality, const CRxycBlockDivisionRule* rule = nullptr) const;
    // The same without the blocks that miss the region.
    std::unique_ptr<CRxycCoverage> CreateOverlapsCoverage(
        const Image::IRegion* area, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule = nullptr) const;
    // Descends in the same way from the largest blocks inside the region; the leaves that straddle its border come too.
    std::unique_ptr<CRxycCoverage> CreateMaximalOverlapsCoverage(
        const Image::IRegion* area, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule = nullptr) const;
    // Grows the tree by the CJK splitter instead, which parts horizontal from vertical text, and gives the leaves that
    // the rule lets it reach.
    std::unique_ptr<CRxycCoverage> CreateCjkCoverage(const CLineFragments& lineFragments,
        const CArray<CSRect>& tableRects, const CArray<CSRect>& separatorBoxRects,
        const CRxycBlockDivisionRule* rule = nullptr) const;

    // Asks for the boxes of a part of the page to be sought anew, when a query first meets that part.
    void BuildSeparatorsBoxes(const Image::IRegion* area);
    // The boxes whose borders lie in the area or, with `crossing`, those whose interior it meets but does not lie in.
    // Of nested boxes only the outer is given, of overlapping ones neither. Crude boxes may have wider gaps at corners.
    CArray<CSeparatorsBox> GetSeparatorsBoxes(const Image::IRegion* area, bool crude, bool crossing) const;

private:
    const CPtr<const Image::IRegion> region;
    const CPtr<const IExtractedObjects> extractedObjects;
    const CPtr<const IObjectsExtractionParams> extractionParams;
    const bool isHorizontalTextOnly;
    std::unique_ptr<CRxycBlock> rootBlock;
    CArray<CPtr<CSplitPoint>> splitPoints;
    mutable bool isTreeNeeded = true;
    mutable CArray<CSeparatorsBox> separatorsBoxes;
    mutable CArray<CSeparatorsBox> crudeSeparatorsBoxes;
    // Their boxes have not been sought yet.
    mutable CArray<CPtr<const Image::IRegion>> pendingRegions;

    CRxycPage& growable() const;
    void createRootBlock();
    void createTreeIfNeeded() const;
    void buildSeparatorsBoxesIfNeeded(const Image::IRegion* area) const;
    void buildSeparatorsBoxes(const Image::IRegion* area) const;
};

} // namespace Paginax
