// The entrance to the library: the service, and the sessions that analyse pages.
//
//     const auto service = CreateObject<ISegmentation>(SegmentationName);
//     const auto session = service->CreateSegmentationSession(page, recognized, pageParams, tableParams);
//     const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
//     session->AnalyzePage(nullptr, layout, nullptr);
//
// One analysis runs at a time in a process: one call of any operation below, whatever the service or session, as the
// caches of an analysis, the library's heap and the ids of its objects are process-wide. A call that comes while
// another runs, from that call's callback or recogniser or from another thread, is refused with the bad-parameter
// error below and the index -1; the running call goes on as if it had not come. A host with several threads
// serialises its calls, and changes no parameter object during one, as a call reads them as it goes. Making and
// releasing the service, a session, the parameters or a layout is no call: it is safe on any thread, also while a
// call runs, provided that none runs on the object released.
//
// Regions and blocks are in the coordinates of the page's image. A page has one resolution, from MinPageResolution to
// MaxPageResolution dots per inch, which CreateExtractedObjects holds it to. Errors reach the caller as exceptions:
// - A missing or invalid argument raises a Vexo::CCheckException with ERR_QX__SEGMENTATION__BAD_PARAM_CALL, whose
//   parameters are the interface ("ISegmentation" or "ISegmentationSession"), the operation and the argument's
//   zero-based index. Each operation below says which arguments it checks; only the first offence is reported, and
//   nothing else is done. A call made while another runs raises the same error, with the index -1, before any
//   argument is checked. A session holds the host's parameter objects themselves, which the host may change between
//   calls: AnalyzePage and AnalyzeRegion, which read the page parameters' mixed-direction mode, refuse one that is no
//   longer a real one with the error that making the session would have raised, "ISegmentation",
//   "CreateSegmentationSession" and argument 2, once their own arguments pass.
// - AnalyzeTable raises ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE when it finds no table.
// - A broken assumption inside the library raises Vexo::CInternalError, in every build.
// - Page objects that a host makes are checked as they are made, and refused there with the internal error whose text
//   names the rule: CreateExtractedObjects (ExtractedObjectsData.h) refuses an image without pixels, objects that are
//   null, empty, off the page or with a shape beyond their rectangle, qualities undefined or outside 0 to 1024, an
//   upside-down kernel, a vertical word among the horizontal ones and a rule whose ink counts no runs; CPageObjects
//   (StoredPageObjects.h) refuses an empty region and a skew angle outside -45 to 45 degrees. On objects that pass,
//   no operation below raises the internal error for them.
// - The answers of a host's recogniser are checked as they come, and what Recognizer.h rules out is refused with the
//   internal error whose text begins "IRecognizerSession:" and names the rule; those of a host's own recognised
//   objects alike, with "IRecognizedObjects:" (RecognizedObjects.h).
// - A stored setting that is none of its choices is refused where it is read, with the internal error whose text
//   begins "Settings:" and names it (Settings.h says how each kind is stored).
// - Cancellation is no error: the operation returns normally.
// After any exception the caller's layout or block is as it was, and the session can be used again.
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

// One page with one pair of parameter objects, all held for the session's life. Nothing of an analysis is kept between
// calls.
class ISegmentationSession : public virtual IObject {
public:
    // Replaces the layout's blocks with those of the page: text, tables and pictures in reading order, then separator
    // boxes, separators and solid layers. The layout keeps its properties.
    // The excluded region and the callback may be null. The callback is asked at every step whether to go on; when it
    // refuses, the operation returns normally and leaves the layout as it was. It is also told when a page of a
    // spread was read straightened and a block does not map back plainly onto the page as it lies.
    // Within a step it is asked again before each request to the recogniser.
    // A null layout is argument 1 of the bad-parameter error.
    virtual void AnalyzePage(
        const Image::IRegion* excludedRegion, Folimar::ILayout* layout, Folimar::IProcessingCallback* callback) = 0;

    // The same for a region. Text, tables and pictures are looked for in the region alone, less the excluded region.
    // The layout's own region is still the page, unless the winning model narrows it (to the page without the shadow
    // of a facing page), and its separator boxes, separators and solid layers are all those that lie wholly in that
    // region less the excluded one, inside the analysed region or not.
    // Only the part of the region within the image and on the objects' page counts, whatever the region's bounds:
    // nothing left of it once the excluded region is taken away, or nothing of what is left on that page (beyond the
    // image, beside a narrower page, or turned off it by ImageToObjects), gives a layout without text, tables or
    // pictures.
    // A null region is argument 0 of the bad-parameter error, a null layout argument 2.
    virtual void AnalyzeRegion(const Image::IRegion* region, const Image::IRegion* excludedRegion,
        Folimar::ILayout* layout, Folimar::IProcessingCallback* callback) = 0;

    // Finds rows, columns and cells in the rectangle around the block's region, and gives every cell a text block.
    // The block keeps its properties, its attached object and its clip region. Cannot be cancelled: the callback is
    // never called.
    // Raises ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE, leaving the block as it was, when no table structure is found
    // in the rectangle, or the rectangle lies off the page or outside the block's clip region. A null block is
    // argument 0 of the bad-parameter error.
    virtual void AnalyzeTable(Folimar::ITableBlock* table, Folimar::IProcessingCallback* callback) = 0;

    // Leaves the layout without blocks, and with the part of the page outside the shadow as its top block's region.
    // The shadow is all that lies outside the page's text with `byTextKernel`, and otherwise the noise along the
    // page's edges: dark margins and the strip of a facing page. With model analysis prohibited in the page
    // parameters that part is a rectangle, else it follows the page's objects; when nothing would be left, it is the
    // whole page. Cannot be cancelled: the callback is never called. A null layout is argument 0 of the
    // bad-parameter error.
    virtual void DetectShadow(Folimar::ILayout* layout, bool byTextKernel, Folimar::IProcessingCallback* callback) = 0;
};

// One instance is shared by the process: while it is referenced, every request by its name answers the same one.
// Keep it for as long as its sessions: a session that outlives it still works, but no later instance reuses it.
class ISegmentation : public virtual IObject {
public:
    // Never null. Answers a live session with the same page objects and recognised objects (the very objects) and
    // equal parameters, if one was made under the caller's current memory manager or the default one; else a new
    // session. The session holds the parameter objects themselves, so later changes to them take effect.
    // A null argument is reported by its index, 0 to 3; page parameters whose mixed-direction mode is not a real one
    // (see ISegmentationValidationServices) are argument 2.
    virtual CPtr<ISegmentationSession> CreateSegmentationSession(const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
        const ITableAnalysisParams* tableParams) = 0;

    // Copies of the parameters in which the settings of the section "Paginax.Segmentation" override the host's values.
    // A null argument is argument 0 of the bad-parameter error.
    virtual CPtr<IPageAnalysisParams> AdjustPageAnalysisParams(const IPageAnalysisParams* params) = 0;
    virtual CPtr<ITableAnalysisParams> AdjustTableAnalysisParams(const ITableAnalysisParams* params) = 0;
};

} // namespace Paginax
