// Drives a page model's generator directly, on a whole page, with the caches of an analysis call in place.
// For test programs that link the whole analysis.
#pragma once

#include "elements/xycut/RxycPage.h"
#include "framework/DocumentModelGenerator.h"
#include "service/SegmentationCacheGuard.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CModelRun {
public:
    // Nested competitions may use the models of an incut. May be changed between runs.
    CDocumentModelContext Context;

    explicit CModelRun(const Folimar::IPageObjects* page)
    {
        Context.SetRegion(Image::MakeRegion(page->ExtractedObjects()->PageRect()));
        Context.SetPageObjects(page);
        Context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*page));
        Context.SetTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
        Context.SetRxycPage(
            MakeObject<CRxycPage>(Context.GetRegion(), page->ExtractedObjects(), page->ExtractionParams(), true));
        Context.SetAllowedModels(DM_IncutModels);
    }

    // All that it yields, in order.
    CDocumentModelInstances Drain(CDocumentModelGenerator* generator) const
    {
        generator->Initialize(Context);
        CDocumentModelInstances instances;
        while (const auto instance = generator->GenerateInstance(WorstQuality))
            instances.push_back(instance);
        return instances;
    }

    template<class Generator, class... Args>
    CDocumentModelInstances InstancesOf(const Args&... args) const
    {
        return Drain(MakeObject<Generator>(args...));
    }

private:
    const CSegmentationCacheGuard caches;
};

} // namespace Paginax
