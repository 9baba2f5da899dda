// What the estimates of a shadow hypothesis work on: the page, and its division into the page proper and the shadow.
#pragma once

#include "framework/DocumentModelContext.h"
#include "models/shadow/description/ShadowDescription.h"
#include "toolset/geometry/Points.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

struct CShadedPage {
    const CDocumentModelContext& Context;
    int LineHeight;
    CSRect TextKernelRect;

    const IExtractedObjects& Objects() const { return Context.ExtractedObjects(); }
    bool IsCjk() const { return Context.ExtractionParams().IsCjk(); }
    int ToPixels(rational points) const { return FromPunctsToPixels(points, Context.Resolution()); }

    // Both append. In a script other than CJK, vertical words are sought only when recognition is available.
    void collectVertWordFragmentsInRegion(const Image::IRegion* region, CArray<const CWordFragment*>& words) const;
    void collectVertWordFragmentsInRect(const CSRect& rect, CArray<const CWordFragment*>& words) const;
    // The part of the page that its skew leaves inside the scan on every side.
    CSRect estimateSkewUnshadedRect() const;
};

struct CShadowCut {
    const CShadowDescription& Description;
    TShadowType Type;
    CPtr<const Image::IRegion> NonShadowRegion;
    // The rest of the analysed region.
    CPtr<const Image::IRegion> ShadowPart;

    const CSRect& NonShadowRect() const { return Description.GetNonShadowRect(Type); }
};

// What speaks for and against a cut. Areas are in pixels.
struct CShadowBalance {
    CQuality Quality;
    // Text that would be thrown away with the shadow.
    int64_t MissedTextArea = 0;
    // What is rightly thrown away.
    int64_t ShadowObjectsArea = 0;
};

// Appends the words that have a pixel in the region.
void collectWordFragmentsInRegion(
    const Image::IRegion* region, const CWordFragments& source, CArray<const CWordFragment*>& words);
// The words, the black and the dotted separators.
CArray<const CPageObject*> ExaminedObjectsOf(const CShadowDescription& description);

} // namespace Paginax
