// When pictures take up most of the region, they become one picture behind its text.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

// So many irregular pictures, whose rectangles exceed that share of the region, are the pieces of one.
struct CScatter {
    int minCount;
    rational share;
};
constexpr CScatter scatters[] = { { 3, { 2, 3 } }, { 5, { 1, 3 } } };
// Pictures that exceed this share fill the region, or their frame.
constexpr rational fillingShare{ 7, 8 };
constexpr rational frameFillingShare{ 9, 10 };
// The one picture leaves no narrower margin. In points.
constexpr int minMargin = 32;

constexpr auto rectOfPicture = &CComplexPicturesDocumentModelGenerator::CPictureRegion::rect;

} // namespace

void CComplexPicturesDocumentModelGenerator::tryStartOnePictureMode()
{
    const int64_t area = Context().GetRegion()->Area();
    const auto irregularRects =
        Mapped(Filtered(pictureRegions, std::not_fn(&CPictureRegion::isRectangular)), rectOfPicture);
    if (std::ranges::any_of(scatters, [&](const CScatter& scatter) {
            return SizeOf(irregularRects) >= scatter.minCount
                && TotalArea(irregularRects) > scatter.share.TruncOf(area);
        }))
        return createOnePicture(false);
    if (isTotalPictureSurelyInsideSeparatorBox())
        return;
    const int64_t picturesArea = SumOf(pictureRegions, [](const auto& picture) { return picture.region->Area(); });
    if (std::max(picturesArea, TotalArea(foregroundPdfPictures)) > fillingShare.FloorOf(area))
        createOnePicture(true);
}

bool CComplexPicturesDocumentModelGenerator::isTotalPictureSurelyInsideSeparatorBox() const
{
    const auto rects = Mapped(pictureRegions, rectOfPicture);
    const CSRect bounds = GetBoundingRect(rects);
    return !bounds.IsEmpty() && std::ranges::any_of(separatorsBoxes, [&](const CSeparatorsBox& box) {
        return box.Rect().Contains(bounds) && TotalArea(rects) > frameFillingShare.FloorOf(box.Area());
    });
}

void CComplexPicturesDocumentModelGenerator::createOnePicture(bool useWholeRegion)
{
    isOnePictureMode = true;
    const CSRect rect =
        useWholeRegion ? Context().GetRect() : calcOnePictureRect(UnionOfRects(pictureRegions, rectOfPicture));
    pictureRegions.clear();
    CPictureRegion& picture = pictureRegions.emplace_back();
    picture.SetRegion(Context().GetRegion()->Intersected(rect));
    picture.isRectangular = true;
    picture.isBackground = true;
}

// Each side goes out to the first line that crosses no fragment or, if that leaves no margin, to the border.
CSRect CComplexPicturesDocumentModelGenerator::calcOnePictureRect(const CSRect& picturesRect) const
{
    const CSRect& bounds = Context().GetRect();
    const int margin = toPixels(minMargin);
    CSRect result = bounds;
    for (const TSide side : AllSides) {
        const int depth = Inset(bounds, side, picturesRect);
        if (depth <= margin)
            continue;
        const CSRect strip = bounds.InnerStrip(side, depth);
        const auto profile = createProjection(strip, AxisOf(side));
        const int freeLine = IsStartSide(side) ? Histogram::ReverseScanWhileG(profile, 0, depth, 0)
                                               : Histogram::ScanWhileG(profile, 0, depth, 0);
        const CSRect cut = bounds.WithSide(side, strip.Start(AxisOf(side)) + freeLine);
        if (Inset(bounds, side, cut) > margin)
            result.SetSide(side, cut.Side(side));
    }
    return result;
}

// For every position of the rectangle along the axis, the number of fragments there.
CArray<int> CComplexPicturesDocumentModelGenerator::createProjection(const CSRect& rect, TAxis axis) const
{
    CProfileBuilder profile(rect.Interval(axis));
    for (const CWordFragment* word : objects().WordFragments().GetRectObjects(rect)) {
        if (HasObjectRectIntersection(word, rect))
            profile.Add(word->Rect().Interval(axis));
    }
    return profile.Build();
}

} // namespace Paginax
