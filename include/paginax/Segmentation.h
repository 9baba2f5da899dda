// The entrance to the library: the service, and the sessions that analyse pages.
//
//     const auto service = CreateObject<ISegmentation>(SegmentationName);
//     const auto session = service->CreateSegmentationSession(page, recognized, pageParams, tableParams);
//     const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
//     session->AnalyzePage(nullptr, layout, nullptr);
//
// One call runs at a time in a process, whatever the session: the caches of an analysis are process-wide and have no
// locks. A host with several threads serialises its calls.
//
// Regions and blocks are in the coordinates of the page's image. A missing or invalid argument raises a
// Vexo::CCheckException with ERR_QX__SEGMENTATION__BAD_PARAM_CALL, whose parameters are the interface, the operation
// and the argument's index. A broken assumption inside the library raises Vexo::CInternalError. After any exception
// the caller's layout or block is as it was, and the session can be used again.
#pragma once

#include <paginax/PageAnalysisParams.h>
#include <paginax/SegmentationErrors.h>
#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/ProcessingCallback.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {

inline constexpr std::wstring_view SegmentationName = L"Paginax.Segmentation";

// One page with one pair of parameter objects. Nothing of an analysis is kept between calls.
class ISegmentationSession : public virtual IObject {
public:
    // Replaces the layout's blocks with those of the page: text, tables and pictures in reading order, then separator
    // boxes, separators and solid layers. The layout keeps its properties.
    // The excluded region and the callback may be null. The callback is asked at every step whether to go on; when it
    // refuses, the operation returns normally and leaves the layout as it was.
    virtual void AnalyzePage(
        const Image::IRegion* excludedRegion, Folimar::ILayout* layout, Folimar::IProcessingCallback* callback) = 0;

    // The same for a region. One that is not empty must meet the page: else the internal error.
    virtual void AnalyzeRegion(const Image::IRegion* region, const Image::IRegion* excludedRegion,
        Folimar::ILayout* layout, Folimar::IProcessingCallback* callback) = 0;

    // Finds rows, columns and cells in the rectangle around the block's region, and gives every cell a text block.
    // The block keeps its properties, its attached object and its clip region. Raises
    // ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE when there is no table. Cannot be cancelled.
    virtual void AnalyzeTable(Folimar::ITableBlock* table, Folimar::IProcessingCallback* callback) = 0;

    // Leaves the layout without blocks, and with the part of the page outside the shadow as its top block's region.
    // The shadow is all that lies outside the page's text with `byTextKernel`, and otherwise the noise along the
    // page's edges: dark margins and the strip of a facing page. Cannot be cancelled.
    virtual void DetectShadow(Folimar::ILayout* layout, bool byTextKernel, Folimar::IProcessingCallback* callback) = 0;
};

// One instance is shared by the process. Keep it for as long as its sessions.
class ISegmentation : public virtual IObject {
public:
    // Never null. Answers a live session with the same page and equal parameters if there is one. The session holds
    // the parameter objects themselves, so later changes to them take effect.
    virtual CPtr<ISegmentationSession> CreateSegmentationSession(const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
        const ITableAnalysisParams* tableParams) = 0;

    // Copies of the parameters in which the settings of the section "Paginax.Segmentation" override the host's values.
    virtual CPtr<IPageAnalysisParams> AdjustPageAnalysisParams(const IPageAnalysisParams* params) = 0;
    virtual CPtr<ITableAnalysisParams> AdjustTableAnalysisParams(const ITableAnalysisParams* params) = 0;
};

} // namespace Paginax
