/*
 * Reads a region on an inverted copy of its image and returns the result as text of the opposite
 * inversion. The inner generator makes the copy, carries the region over to it and starts a
 * competition there. What it finds is wrapped, and the wrapper maps the layout back to the page
 * when the layout or the quality is first asked for. The outer generator sets this reading against
 * the normal one. Two further methods work from the extracted inverted zones alone and take no
 * part in that path.
 */
#include "models/transformed/InvertedDocumentModel.h"

#include "output/FoundLayoutConverter.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

constexpr CQuality sureInstanceQuality{ 768 };
// Models that are not tried on the inverted image.
constexpr CDocumentModels plainPageModels{ DM_Inverted, DM_TwoPages, DM_BusinessLetter, DM_LegalPreprinted,
    DM_TwoColumnsWithLineNumbersColumnBetween, DM_KeyValue };

constexpr int borderToleranceInPuncts = 3;
constexpr int borderToleranceInPixels = 2;
constexpr rational minInvertedAreaShare{ 3, 5 };
// Of one edge's length, by the zones at both opposite edges together.
constexpr rational minInvertedBorderShare{ 7, 8 };

void changeInversion(CFoundTextBlock& block)
{
    // The flip has two states only, so an unknown type has no opposite and must not get here.
    // Applied twice, it restores the block.
    VEXO_ASSUME(block.GetInversionType() != Folimar::IT_Unknown);
    block.SetInversionType(block.GetInversionType() == Folimar::IT_Normal ? Folimar::IT_Inverted : Folimar::IT_Normal);
}

} // namespace

CPtr<CFoundLayout> CInvertedDocumentModelInstance::correctLayout() const
{
    const CFoundLayoutConverter converter(GetPage()->GetPageObjects(), GetPageObjects());
    CStrictConversionCallback callback;
    const auto converted = converter.Convert(GetPage()->GetEffectiveRegion(), GetPage()->GetLayout(), callback);
    // The flip comes after the conversion and touches the converted layout alone. A failed
    // conversion goes back as null, which the base class turns into the worst quality.
    if (converted != nullptr) {
        for (CFoundTextBlock* block : ModifiableTextBlocksOf(*converted))
            changeInversion(*block);
    }
    return converted;
}

void CInvertedDocumentModelGenerator::DoInitialize()
{
    const auto inverted = TransformRegion({ .Invert = true });
    if (inverted == nullptr)
        return InitializeNothing();
    const auto region = CarryRegionOver(*Context().GetRegion(), *Context().GetPageObjects(), *inverted);
    // The inner competition demands a region that is not empty, and clipping to the copy's page
    // can leave nothing even when the copy itself was made.
    if (region->IsEmpty())
        return InitializeNothing();
    InitializeInner(*inverted, *region);
}

CPtr<CDocumentModelInstance> CInvertedDocumentModelGenerator::wrap(const CDocumentModelInstance* instance) const
{
    return MakeObject<CInvertedDocumentModelInstance>(*this, instance);
}

CInvertedLayoutDocumentModelGenerator::CInvertedLayoutDocumentModelGenerator()
    : CTransformedLayoutDocumentModelGenerator(DM_Inverted, sureInstanceQuality)
{
}

bool CInvertedLayoutDocumentModelGenerator::MustApply(const IExtractedObjects& objects, const Image::IRegion& region)
{
    const CSRect rect = region.Rect();
    const auto zones = objects.InvertedZones().GetRectObjects(rect);
    const int tolerance = FromPunctsToPixels(borderToleranceInPuncts, objects.Resolution()) + borderToleranceInPixels;
    // Adds up the extents, along one edge, of the zones that lie closer to it than the tolerance.
    // A zone in a corner counts for both edges that meet there.
    const auto lengthAt = [&](TSide side) {
        return SumOf(zones, [&](const CInvertedZone* zone) {
            return Inset(rect, side, zone->Rect()) < tolerance ? zone->Rect().Length(CrossAxis(AxisOf(side))) : 0;
        });
    };
    const int64_t area = SumOf(zones, [](const CInvertedZone* zone) { return GetObjectArea(zone); });
    // For a region 1000 wide and 800 high the zones need an area of 480000, 700 along the left and
    // right edges together and 875 along the top and bottom. One edge covered in full is thus
    // enough for its pair. With no zones the sums are 0, which would pass for an empty rectangle,
    // hence the first test.
    return !zones.empty() && area >= minInvertedAreaShare.TruncOf(rect.Area())
        && lengthAt(SD_Left) + lengthAt(SD_Right) >= minInvertedBorderShare.TruncOf(rect.Height())
        && lengthAt(SD_Top) + lengthAt(SD_Bottom) >= minInvertedBorderShare.TruncOf(rect.Width());
}

CPtr<Image::IRegion> CInvertedLayoutDocumentModelGenerator::createInvertedContextRegion() const
{
    const CSRect& bounds = Context().GetRect();
    const auto zones = Context().ExtractedObjects().InvertedZones().GetRectObjects(bounds);
    if (zones.empty())
        return ImageWrapper::CreateRegion();

    // The added pixel keeps the strip from having no width when the conversion gives 0 at a low
    // resolution.
    const int edgeWidth = FromPunctsToPixels(1, Context().Resolution()) + 1;
    const CSRect zonesRect = GetBoundingRect(zones);
    CArray<CSRect> rects{ zonesRect };
    for (const TSide side : AllSides) {
        // Where the zones reach the bounds there is nothing beyond to take in. Elsewhere the strip
        // just inside the edge finds the words and raster components there, and their whole
        // rectangles are added, with the parts outside the zones.
        if (Inset(bounds, side, zonesRect) > 0)
            addWordRects(zonesRect.InnerStrip(side, edgeWidth), rects);
    }
    return ImageWrapper::CreateRegion(rects)->Intersected(Context().GetRegion());
}

CPtr<CDocumentModelInstance> CInvertedLayoutDocumentModelGenerator::wrap(const CDocumentModelInstance* instance) const
{
    return MakeObject<CInvertedDocumentModelInstance>(*this, instance);
}

void CInvertedLayoutDocumentModelGenerator::addInvertedModel()
{
    // The inner generator builds the context of the copy from the one it gets here, so the models
    // removed now stay out of the competition there too.
    AddGeneratorWithout(MakeObject<CInvertedDocumentModelGenerator>(), plainPageModels);
}

void CInvertedLayoutDocumentModelGenerator::addWordRects(const CSRect& rect, CArray<CSRect>& rects) const
{
    const IExtractedObjects& objects = Context().ExtractedObjects();
    AppendArray(RectsOf(objects.WordFragments().GetRectObjects(rect)), rects);
    AppendArray(RectsOf(objects.RasterComponents().GetRectObjects(rect)), rects);
}

} // namespace Paginax
