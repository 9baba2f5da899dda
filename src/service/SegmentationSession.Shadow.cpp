/*
 * Finds the part of the page that is free of shadow. The words of the whole page give a line
 * height, the expert uses it to detect the shadow of the requested type, and its description is
 * turned into a region. All this happens in the objects' coordinates; only the result is moved to
 * the image.
 */
#include "service/SegmentationSession.h"

#include "models/shadow/expert/ShadowExpert.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// -1 on a page without text.
int estimateLineHeight(const IExtractedObjects& objects, const IObjectsExtractionParams& params)
{
    const CSRect page = objects.PageRect();
    const auto words = objects.WordFragments().GetHorzStripObjects(page.top, page.bottom);
    return CreateObjectsExtraction()->CreateSession(params)->EstimateLineHeight(words, {}, objects.Resolution());
}

} // namespace

CPtr<const Image::IRegion> CSegmentationSession::detectShadow(bool byTextKernel) const
{
    const IExtractedObjects* objects = pageObjects->ExtractedObjects();
    const IObjectsExtractionParams* params = pageObjects->ExtractionParams();
    const int lineHeight = estimateLineHeight(*objects, *params);
    const CPtr<const Image::IRegion> page = ImageWrapper::CreateRegion(objects->PageRect());

    const TShadowType type = byTextKernel ? ST_ByTextKernel : ST_Noise;
    CShadowExpert expert(page, objects, params, pageObjects->IsPhotographed(), lineHeight, pageObjects->SkewAngle());
    expert.DetectShadow(type);

    const CShadowDescription& description = expert.GetShadowDescription();
    CPtr<const Image::IRegion> unshaded;
    // Without model analysis the answer is a plain rectangle; otherwise the description builds a
    // region from the page's objects.
    if (pageParams->IsModelAnalysisProhibited())
        unshaded = ImageWrapper::CreateRegion(description.GetNonShadowRect(type));
    else
        unshaded = description.CreateShadowRegion(page, objects, lineHeight, params, type);
    // An empty result falls back to the whole page, so the caller is not left with nothing.
    if (unshaded->IsEmpty())
        unshaded = page;
    // Cut again after the move, so that the result stays within the page's region in the image.
    return pageObjects->ToImage(*unshaded)->Intersected(pageObjects->RegionInImage());
}

} // namespace Paginax
