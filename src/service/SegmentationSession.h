// A session: one page and one pair of parameter objects, and the road from the host's call to the host's layout.
#pragma once

#include "elements/grid/TableStructureModel.h"
#include "framework/DocumentModels.h"

#include <paginax/Segmentation.h>
#include <paginax/platform/base/MemoryManager.h>

namespace Paginax {

class CFoundLayout;
class CFoundTableBlock;

class CSegmentationSession : public ISegmentationSession {
public:
    // The service must be alive.
    CSegmentationSession(const Folimar::IPageObjects* pageObjects, const Folimar::IRecognizedObjects* recognizedObjects,
        const IPageAnalysisParams* pageParams, const ITableAnalysisParams* tableParams);
    ~CSegmentationSession() override;

    // Whether it can serve a request made under the given memory manager.
    bool IsSuitable(const Folimar::IPageObjects* otherPageObjects,
        const Folimar::IRecognizedObjects* otherRecognizedObjects, const IPageAnalysisParams* otherPageParams,
        const ITableAnalysisParams* otherTableParams, const IMemoryManager* memoryManager) const;

    void AnalyzePage(const Image::IRegion* excludedRegion, Folimar::ILayout* layout,
        Folimar::IProcessingCallback* callback) override;
    void AnalyzeRegion(const Image::IRegion* region, const Image::IRegion* excludedRegion, Folimar::ILayout* layout,
        Folimar::IProcessingCallback* callback) override;
    void AnalyzeTable(Folimar::ITableBlock* table, Folimar::IProcessingCallback* callback) override;
    void DetectShadow(Folimar::ILayout* layout, bool byTextKernel, Folimar::IProcessingCallback* callback) override;

private:
    const CPtr<const Folimar::IPageObjects> pageObjects;
    // The host's, which the session is found by, and the same held to the recogniser's rules, which it reads.
    const CPtr<const Folimar::IRecognizedObjects> givenRecognizedObjects;
    const CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    const CPtr<const IPageAnalysisParams> pageParams;
    const CPtr<const ITableAnalysisParams> tableParams;
    const IMemoryManager* const creatingMemoryManager = GetCurrentMemoryManager();

    void analyzeRegion(const Image::IRegion* region, const Image::IRegion* excludedRegion, Folimar::ILayout& layout,
        Folimar::IProcessingCallback* callback) const;
    // The layout to hand over, made in the session's memory.
    CPtr<Folimar::ILayout> analyzedLayout(const Image::IRegion& region, const Image::IRegion* excludedRegion,
        Folimar::IProcessingCallback* callback) const;
    CPtr<const CFoundLayout> doAnalyzeRegion(
        const Image::IRegion& region, Folimar::IProcessingCallback* callback) const;
    CDocumentModels calculateAllowedDocumentModels() const;
    CContextAttributes calculateDocumentModelContextAttributes() const;
    // The region in image coordinates, and the same on the objects' page before the image cut it.
    void doFindSeparators(
        const Image::IRegion& region, const Image::IRegion& objectsRegion, Folimar::CBlocks& blocks) const;
    void doFindSolidLayers(const Image::IRegion& region, Folimar::CBlocks& blocks) const;

    void analyzeTable(Folimar::ITableBlock& table) const;
    // Takes a region in image coordinates. Raises the interface error when there is no table.
    CPtr<const CFoundTableBlock> doAnalyzeTable(const Image::IRegion& region) const;
    CTableStructureModels calculateAllowedTableModels() const;
    // The region outside the shadow, in image coordinates.
    CPtr<const Image::IRegion> detectShadow(bool byTextKernel) const;
};

} // namespace Paginax
