/*
 * Wraps page objects for one area of a compound page, recording for each the rectangle and shape
 * that fall within the area's region. The creator's methods choose a rectangle and perhaps a shape
 * for their kind, then either wrap the object whole or pass through one shared routine that tests
 * and cuts it. The wrapped object itself is never cut.
 */
#include "models/compound/areas/PageAreaObjects.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

using CResult = CPageAreaObjectCreator::CResult;

// Null stands for a plain rectangle throughout, so a region that adds nothing to its bounds
// becomes null, as the wrapper's constructor requires.
const Image::IRegion* unlessRectangular(const Image::IRegion* region)
{
    return region == nullptr || region->IsRectangular() ? nullptr : region;
}

// Does not consult the area, so the rectangle may reach beyond it and the object still counts as
// whole.
template<class Wrapper>
CResult createWhole(const typename Wrapper::TObject& object)
{
    return std::make_unique<Wrapper>(object, object.Rect(), nullptr, true);
}

} // namespace

CPageAreaObject::CPageAreaObject(const CSRect& rect, const Image::IRegion* region, bool isWhole)
    : CRectangularArea(rect)
    , region(region)
    , isWhole(isWhole)
{
    VEXO_ASSUME(!rect.IsEmpty());
    VEXO_ASSUME(region == nullptr || (!region->IsRectangular() && region->Rect() == rect));
}

CPtr<const Image::IRegion> CPageAreaObject::GetRegion() const
{
    // No region is stored for a rectangle, so one is built from the bounds on request.
    if (IsRectangular())
        return Image::MakeRegion(Rect());
    return region;
}

// The region must not be null, and must not change afterwards, since its bounds are read only
// once.
CPageAreaObjectCreator::CPageAreaObjectCreator(const Image::IRegion* areaRegion)
    : areaRegion(areaRegion)
    , areaRect(areaRegion->Rect())
{
}

template<class Wrapper>
CResult CPageAreaObjectCreator::createPAObject(
    const typename Wrapper::TObject& object, const CSRect& rect, const Image::IRegion* shape) const
{
    VEXO_ASSUME(shape == nullptr || shape->Rect() == rect);
    // In an irregular area a shape may fit although its bounding rectangle does not, so the shape
    // gets a test of its own.
    if (IsObjectInsideRegion(rect, areaRegion, areaRect) || (shape != nullptr && areaRegion->Contains(shape)))
        return std::make_unique<Wrapper>(object, rect, unlessRectangular(shape), true);

    // A table over columns 0 to 100 in a rectangular area over columns 0 to 60 gets columns 0 to
    // 60, no region, and is not whole.
    const auto part = shape != nullptr ? shape->Intersected(areaRegion) : areaRegion->Intersected(rect);
    // Meeting the area with the rectangle alone is not enough: a given shape must share pixels
    // with it.
    VEXO_ASSUME(!part->IsEmpty());
    return std::make_unique<Wrapper>(object, part->Rect(), unlessRectangular(part), false);
}

CResult CPageAreaObjectCreator::CreateLineFragmentPAObject(const CLineFragment& line) const
{
    // A line without words is also taken whole.
    if (line.WordFragments().Size() != 1)
        return createWhole<CLineFragmentPAObject>(line);
    const CWordFragment& word = **line.WordFragments().begin();
    return createPAObject<CLineFragmentPAObject>(line, word.Rect(), word.Shape());
}

CResult CPageAreaObjectCreator::CreateTablePAObject(const CTableDocumentModelObject& table) const
{
    return createPAObject<CTablePAObject>(table, table.Rect());
}

CResult CPageAreaObjectCreator::CreateChartPAObject(const CChartDocumentModelObject& chart) const
{
    return createWhole<CChartPAObject>(chart);
}

CResult CPageAreaObjectCreator::CreatePicturePAObject(const CPictureDocumentModelObject& picture) const
{
    return createPAObject<CPicturePAObject>(picture, picture.Rect(), picture.GetStructure().Region);
}

CResult CPageAreaObjectCreator::CreateSeparatorsBoxPAObject(const CSeparatorsBox& box) const
{
    return createWhole<CSeparatorsBoxPAObject>(box);
}

CResult CPageAreaObjectCreator::CreateComplexPicturesSeedPAObject(const CRasterComponent& seed) const
{
    return createPAObject<CComplexPicturesSeedPAObject>(seed, seed.Rect());
}

CResult CPageAreaObjectCreator::CreateInvertedZonePAObject(const CInvertedZone& zone) const
{
    return createPAObject<CInvertedZonePAObject>(zone, zone.Rect(), zone.Shape());
}

CResult CPageAreaObjectCreator::CreateTextureAreaPAObject(const CTextureArea& texture) const
{
    return createPAObject<CTextureAreaPAObject>(texture, texture.Rect(), texture.Shape());
}

// Unlike a one-word line, this passes no word shape, so the cut goes by the rectangle.
CResult CPageAreaObjectCreator::CreateBackgroundPicturePAObject(const CWordFragment& picture) const
{
    return createPAObject<CBackgroundPicturePAObject>(picture, picture.Rect());
}

CResult CPageAreaObjectCreator::CreateGradientComponentPAObject(const CRasterComponent& component) const
{
    return createPAObject<CGradientComponentPAObject>(component, component.Rect());
}

CResult CPageAreaObjectCreator::CreateSeparatorPAObject(const CSeparatorVariant& separator) const
{
    return createPAObject<CSeparatorPAObject>(separator, separator.GetRect());
}

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TPageAreaObjectType type)
{
    // Names follow the enum's order. A kind added without a name still compiles, but leaves a null
    // pointer at the end.
    static constexpr std::array<const wchar_t*, Paginax::PAOT_Count> names{ L"LineFragment", L"Table", L"Chart",
        L"Picture", L"SeparatorsBox", L"ComplexPicturesSeed", L"InvertedZone", L"TextureArea", L"BackgroundPicture",
        L"GradientComponent", L"Separator" };
    return At(names, type);
}

} // namespace Vexo
