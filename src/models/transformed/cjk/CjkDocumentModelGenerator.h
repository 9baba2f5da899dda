// A page whose text may run in lines, in columns, or in both. It is divided into areas of one direction, and each is
// analysed by a competition of its own: the vertical ones on the page turned by a quarter. Yields one instance at most.
#pragma once

#include "elements/xycut/RxycPage.h"
#include "models/transformed/TransformedDocumentModel.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CTableCellsStructure;
class CTableDocumentModelObject;

class CCjkDocumentModelGenerator : public CDocumentModelGenerator {
public:
    // An area of one text direction.
    struct CChildContextLocalization {
        CSRect Rect;
        CPtr<Image::IRegion> Region;
        TCjkTextDirectionDetectorResult Direction;

        explicit CChildContextLocalization(const CRxycBlock& block);
    };

    std::optional<TDocumentModels> GetModel() const override { return DM_Cjk; }

    static void InitializeCache() { vertPageObjectsCache.InitializeCache(); }
    static void CleanUpCache() { vertPageObjectsCache.CleanUpCache(); }

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    using CAreas = CArray<CChildContextLocalization>;
    using CAreasView = CArray<const CChildContextLocalization*>;
    using CGenerators = CArray<CPtr<CDocumentModelGenerator>>;

    static CPageObjectsCache vertPageObjectsCache;

    CPtr<const Folimar::IPageObjects> vertPageObjects;
    CPtr<const CRxycPage> cjkPage;
    CPtr<const CLineFragments> lineFragments;
    CArray<CSRect> tableRects;
    CGenerators horzGenerators;
    CGenerators vertGenerators;

    // The nested competitions
    const CRxycBlockDivisionRule* createBlockDivisionRule() const;
    void createVertPageObjects();
    void addSingleHorzGenerator();
    void addSingleVertGenerator();
    void addHorzGenerators(CAreas& areas, const CAreasView& all);
    void addVertGenerators(CAreas& areas, const CAreasView& all);
    CPtr<CDocumentModelGenerator> createAndInitializeHorzGenerator(const Image::IRegion* region) const;
    // The region is one of the page as it lies.
    void addVertGenerator(const Image::IRegion* region);
    // On a region of the rotated copy.
    CPtr<CDocumentModelGenerator> createAndInitializeVertGenerator(const Image::IRegion* rotated) const;

    // What the page holds
    void findTables();
    void fillTableRects(const CArray<CPtr<CTableDocumentModelObject>>& tables);
    bool hasBadOverlapWithVerticalText(const CTableCellsStructure& cells, int lineHeight) const;
    void buildLines(const CRxycPage& page);
    CArray<const CRectangularArea*> getSeparators() const;
    bool hasPageVerticalText() const;
    CArray<CSRect> findSeparatorBoxes() const;

    // The areas
    static void findContextLocalizations(const CRxycCoverage& coverage, CAreas& vertical, CAreas& horizontal);
    static bool mergeBlocks(int target, int source, CAreas& areas);
    void correctSubGeneratorsRegion(CChildContextLocalization& area, const CAreasView& all) const;
    static bool hasBadIntersection(const CSRect& rect, const CChildContextLocalization& area, const CAreasView& all);
};

} // namespace Paginax
