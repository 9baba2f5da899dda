// One task for a generator: which region of which page to analyse, with which models and switches.
// A plain value: a generator that nests others copies its context and narrows the copy.
#pragma once

#include "framework/DocumentModels.h"

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/ProcessingCallback.h>

namespace Paginax {

class CRxycPage;
class IPageAnalysisParams;

class CDocumentModelContext {
public:
    // Everything is null, and no model is allowed.
    CDocumentModelContext();
    CDocumentModelContext(const CDocumentModelContext& other);
    CDocumentModelContext& operator=(const CDocumentModelContext& other);
    ~CDocumentModelContext();

    const Image::IRegion* GetRegion() const { return region; }
    const CSRect& GetRect() const { return rect; }
    // The rectangle becomes the region's bounds.
    void SetRegion(const Image::IRegion* newRegion);
    // The caller vouches that the two agree.
    void SetRegion(const Image::IRegion* newRegion, const CSRect& newRect);

    const Folimar::IPageObjects* GetPageObjects() const { return pageObjects; }
    void SetPageObjects(const Folimar::IPageObjects* value) { pageObjects = value; }
    const Folimar::IRecognizedObjects* GetRecognizedObjects() const { return recognizedObjects.Ptr(); }
    void SetRecognizedObjects(const Folimar::IRecognizedObjects* value);
    const ITableAnalysisParams* GetTableAnalysisParams() const { return tableParams; }
    void SetTableAnalysisParams(const ITableAnalysisParams* value) { tableParams = value; }
    // May be null.
    Folimar::IProcessingCallback* GetProcessingCallback() const { return callback; }
    void SetProcessingCallback(Folimar::IProcessingCallback* value) { callback = value; }
    // The XY-cut of the region, shared by all generators on it. May be null.
    const CRxycPage* GetRxycPage() const { return rxycPage.Ptr(); }
    void SetRxycPage(const CRxycPage* value);

    const CDocumentModels& GetAllowedModels() const { return allowedModels; }
    CDocumentModels& GetAllowedModelsRW() { return allowedModels; }
    void SetAllowedModels(const CDocumentModels& value) { allowedModels = value; }
    bool IsAllowed(TDocumentModels model) const { return allowedModels.Has(model); }

    const CContextAttributes& GetAttributes() const { return attributes; }
    CContextAttributes& GetAttributesRW() { return attributes; }
    void SetAttributes(const CContextAttributes& value) { attributes = value; }
    bool Has(TDocumentModelContextAttribute attribute) const { return attributes.Has(attribute); }
    // The attributes that follow from the host's parameters.
    static CContextAttributes GetAttributes(const IPageAnalysisParams& params);

    // Short ways into the page objects.
    const IExtractedObjects& ExtractedObjects() const { return *pageObjects->ExtractedObjects(); }
    const IObjectsExtractionParams& ExtractionParams() const { return *pageObjects->ExtractionParams(); }
    int Resolution() const { return pageObjects->Resolution(); }

private:
    CPtr<const Image::IRegion> region;
    CSRect rect;
    CPtr<const Folimar::IPageObjects> pageObjects;
    CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    CPtr<const ITableAnalysisParams> tableParams;
    CPtr<Folimar::IProcessingCallback> callback;
    CPtr<const CRxycPage> rxycPage;
    CDocumentModels allowedModels;
    CContextAttributes attributes;
};

} // namespace Paginax
