// The Sure shadow: the wedges that skew leaves at the sides, and the facing page's text.
#include "models/shadow/expert/ShadowExpert.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "models/shadow/description/ShadowGeometry.h"
#include "models/shadow/kernel/AnotherPageTextKernelExtractor.h"
#include "models/shadow/kernel/ShadowTextKernelExtractor.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// No skew takes more of the page's width from a side.
constexpr rational maxSkewMarginShare(1, 4);

// The edges of a photo show only here and there, so faint ones are left out and wide gaps are bridged.
constexpr int minBoxGradientStrength = 18;
constexpr int maxBoxGradientGapInPuncts = 200;

} // namespace

// Starts from the page less its skew margins, grows it to hold the text kernel and the frames,
// then cuts it back at the facing page's text. The order matters: each step uses what the one
// before left in the members.
void CShadowExpert::detectSureShadow()
{
    UnshadedRect = estimateSkewUnshadedRect() & RegionRect;
    // With nothing left of the region, no kernel is extracted and no rectangle is recorded.
    if (UnshadedRect.IsEmpty())
        return;

    extractTextKernel();
    extractSeparatorBoxesRect();
    // The skew margin is only an estimate, so text or a frame it cut into is taken back whole.
    UnshadedRect |= TextKernel.Rect | SeparatorBoxesRect;

    extractAnotherPageTextKernel();
    // This comes after the union, which could otherwise bring the facing page's columns back in.
    // Only the side facing that page moves, and max and min let it move only inward.
    if (const CSRect& facing = AnotherPageTextKernel.Rect; !facing.IsEmpty()) {
        if (AnotherPageTextKernel.IsLeft)
            UnshadedRect.left = std::max(UnshadedRect.left, facing.right);
        else
            UnshadedRect.right = std::min(UnshadedRect.right, facing.left);
    }

    markSureShadowObjects();
    // detectNoiseShadow reads this rectangle back and clips its own result to it before widening
    // over separators, pictures and white.
    ShadowDescription.SetNonShadowRect(UnshadedRect, ST_Sure);
}

CSRect CShadowExpert::estimateSkewUnshadedRect() const
{
    const CSRect page = ExtractedObjects->PageRect();
    // The cap leaves at least half of the width. On a page 2000 wide, a skew shift of 52 takes 52
    // from each side, while a shift of 600 is held to 500.
    const int margin = std::min(SkewShift(page.Height(), SkewAngle), maxSkewMarginShare.TruncOf(page.Width()));
    return page.InflatedAlong(AX_Horizontal, -margin);
}

CTextKernelSource CShadowExpert::getTextKernelSource() const
{
    return { SkewAngle, PageObjectsFlag, *ExtractedObjects, *ExtractionParams, ShadowDescription.GetWordFragments(),
        ShadowDescription.GetBlackSeparators(), ShadowDescription.GetDottedSeparators(), WhiteSeparators };
}

void CShadowExpert::extractTextKernel()
{
    const CTextKernelSource source = getTextKernelSource();
    // Lines stays in a member because extractAnotherPageTextKernel uses it again, so this method
    // has to run first.
    Lines = createLineFragments(source);
    TextKernel = CShadowTextKernelExtractor(RegionRect, source, Lines).Extract();
    markKernelObjects(TextKernel, OST_SureNonShadow);
}

void CShadowExpert::extractAnotherPageTextKernel()
{
    const CTextKernelSource source = getTextKernelSource();
    // Needs TextKernel as well as Lines, since the other page's text is looked for in relation to
    // this page's kernel.
    AnotherPageTextKernel = CAnotherPageTextKernelExtractor(TextKernel, RegionRect, source, Lines).Extract();
    markKernelObjects(AnotherPageTextKernel, OST_SureShadow);
}

void CShadowExpert::markKernelObjects(const CShadowTextKernel& kernel, TObjectShadowType mark)
{
    for (const CRectangularArea* object : kernel.Objects) {
        // A kernel may hold objects for which ShadowDescription keeps no shadow property; those
        // are passed over.
        if (ShadowDescription.HasObjectShadowProperty(object))
            addMark(object, mark);
    }
}

void CShadowExpert::extractSeparatorBoxesRect()
{
    // Boxes are only ever added to the rectangle, so it is cleared before each extraction.
    SeparatorBoxesRect = {};
    extractBlackAndDottedSeparatorBoxesRect(RegionRect);
}

// A frame with white all around it is printed; the outline of the page itself has the shadow on one side.
void CShadowExpert::extractBlackAndDottedSeparatorBoxesRect(const CSRect& rect)
{
    CSeparatorsBoxesBuilder builder(Region, ExtractedObjects->Resolution());
    for (const CBlackSeparator* separator : ItemsInside(ShadowDescription.GetBlackSeparators(), rect))
        builder.AddBlackSeparator(separator);
    for (const CDottedSeparator* separator : ItemsInside(ShadowDescription.GetDottedSeparators(), rect))
        builder.AddDottedSeparator(separator);

    for (const CSeparatorsBox& box : builder.Build()) {
        // The boxes join into one bounding rectangle, which also covers the space between them. It
        // stays empty when no box passes.
        if (box.IsInsideRect(rect) && isIsolatedArea(&box))
            SeparatorBoxesRect |= box.Rect();
    }
}

CArray<CSeparatorsBox> CShadowExpert::extractGradientSeparatorBoxesRect(const CSRect& rect) const
{
    auto separators = ExtractedObjects->HorzGradientSeparators().GetRectObjects(rect);
    // Without a horizontal edge no box is looked for. Otherwise the vertical edges are appended to
    // the same list.
    if (separators.empty())
        return {};
    ExtractedObjects->VertGradientSeparators().GetRectObjects(rect, separators);

    CSeparatorsBoxesBuilder builder(Region, ExtractedObjects->Resolution());
    builder.SetMaxSeparatorDistanceInPuncts(maxBoxGradientGapInPuncts);
    for (const CGradientSeparator* separator : separators) {
        // A strength of exactly 18 is accepted here, whereas findSpanningGradientSeparators wants
        // more than its 18.
        if (separator->Strength() >= minBoxGradientStrength)
            builder.AddGradientSeparator(separator);
    }
    // Size and isolation are not checked here; expandUnshadedRectByPicturelikeObjects does that
    // for each box.
    return builder.Build();
}

} // namespace Paginax
