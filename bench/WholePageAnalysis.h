// The whole page analysed as a host analyses it: a service, a session of default parameters, and a new layout.
#pragma once

#include <paginax/Segmentation.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {

inline CPtr<Folimar::ILayout> AnalyzeWholePage(const Folimar::IPageObjects& page)
{
    const auto service = CreateObject<ISegmentation>(SegmentationName);
    const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
    service
        ->CreateSegmentationSession(&page, Folimar::CreateRecognizedObjects(page),
            CreateObject<IPageAnalysisParams>(PageAnalysisParamsName),
            CreateObject<ITableAnalysisParams>(TableAnalysisParamsName))
        ->AnalyzePage(nullptr, layout, nullptr);
    return layout;
}

} // namespace Paginax
