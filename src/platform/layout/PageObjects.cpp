#include <paginax/platform/layout/PageObjects.h>

#include "platform/layout/ObjectsPageImages.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/GradientImages.h>
#include <paginax/platform/objects/ExtractedObjects.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace Folimar {
namespace {

constexpr TConversionStep allSteps[]{ CS_ObjectsToPage, CS_PageToImage, CS_ImageToPage, CS_PageToObjects };
// Far enough from the origin that the rounding of the points turns a rotation found from them by less than a hundredth
// of a pixel on a page of any size; near enough that they fit the objects' coordinates.
constexpr int probeReach = 16384;
// Where a motion found or taken for page objects is held to their conversion steps: the origin, along both axes, and
// off them.
constexpr CPoint probes[]{ { 0, 0 }, { probeReach, 0 }, { 0, probeReach }, { probeReach, probeReach }, { 1237, -611 } };
// Far out on all sides, where a rotation off by a thousandth of a degree moves a point by a third of a pixel.
constexpr CPoint farProbes[]{ { probeReach, probeReach }, { -probeReach, probeReach }, { probeReach, -probeReach },
    { -probeReach, -probeReach }, { probeReach, probeReach / 3 }, { -probeReach / 3, probeReach },
    { probeReach / 3, -probeReach }, { -probeReach, -probeReach / 3 }, { probeReach, -probeReach / 5 },
    { probeReach / 5, probeReach }, { -probeReach, probeReach / 5 }, { -probeReach / 5, -probeReach } };
// A rotation that a host states is looked for among those by whole thousandths of a degree, up to this many of them
// on either side of the angle that the farthest probes show, which they show to within four.
constexpr double angleUnitsPerDegree = 1000;
constexpr int angleUnitsSearched = 8;
// Images moved for page objects other than CPageObjects, kept for the next requests: those of a page and a few more.
constexpr size_t keptMovedImages = 8;

bool isMotionOf(
    const IPageObjects& page, TConversionStep step, const CPageTransform& motion, std::span<const CPoint> points)
{
    return std::ranges::all_of(points, [&](CPoint point) { return page.Convert(step, point) == motion.Apply(point); });
}

// The images of the CPageObjects that the page objects are, or that they forward to: the same region, extracted objects
// and images, and conversion steps that take points where its steps do.
CPtr<const CObjectsPageImages> keptImagesOf(const IPageObjects& page)
{
    if (const auto* own = DynamicCast<const CPageObjects>(&page))
        return &ImagesOf(*own);
    auto kept = CObjectsPageImages::OfRegion(page.Region());
    if (kept == nullptr)
        return nullptr;
    const CPageImages images = kept->PageImages();
    const bool isForwarded = page.ExtractedObjects() == kept->ExtractedObjects()
        && page.OriginalImage() == images.Original && page.ColorImage() == images.Color
        && page.BlackWhiteImage() == images.BlackWhite && std::ranges::all_of(allSteps, [&](TConversionStep step) {
               return isMotionOf(page, step, kept->Motion(step), probes);
           });
    return isForwarded ? kept : nullptr;
}

// The turns and mirrors that keep the axes, about the origin.
std::vector<CPageTransform> axesKeepingTurns()
{
    std::vector<CPageTransform> turns;
    for (const bool isMirrored : { false, true }) {
        for (const TRotationType rotation : { RT_NoRotation, RT_Clockwise, RT_Counterclockwise, RT_UpsideDown }) {
            turns.push_back(
                (isMirrored ? CPageTransform::Mirror({}) : CPageTransform()).Then(CPageTransform::Turn(rotation, {})));
        }
    }
    return turns;
}

// A placed turn takes the origin where the step does.
CPageTransform placedAt(CPoint origin, const CPageTransform& turn)
{
    const CSize shift = origin - turn.Apply(CPoint(0, 0));
    return turn.Then(CPageTransform::Shift(shift.cx, shift.cy));
}

// The turn or mirror that the step's motion is, up to a shift, when it keeps the axes.
std::optional<CPageTransform> axesKeepingMotion(const IPageObjects& page, TConversionStep step)
{
    static const std::vector<CPageTransform> turns = axesKeepingTurns();
    const CPoint origin = page.Convert(step, CPoint(0, 0));
    for (const CPageTransform& turn : turns) {
        if (const CPageTransform motion = placedAt(origin, turn); isMotionOf(page, step, motion, probes))
            return motion;
    }
    return std::nullopt;
}

// Where a step's rotation turns about: the centre of the page as the step's points lie before it.
CPoint rotationCentre(const IPageObjects& page, TConversionStep step)
{
    const CRect source = step == CS_ObjectsToPage ? page.ExtractedObjects()->PageRect() : page.ImageRect();
    return { source.left + source.Width() / 2, source.top + source.Height() / 2 };
}

// The rotation that the step's points show, mirrored first when the step turns the y axis the other way than the x
// axis: about the rotation's centre by the angle, and taking the centre where the step does.
class CRotationThroughPoints {
public:
    CRotationThroughPoints(const IPageObjects& page, TConversionStep step)
        : centre(rotationCentre(page, step))
        , centreMoved(page.Convert(step, centre))
    {
        const CPoint origin = page.Convert(step, CPoint(0, 0));
        const CSize alongX = page.Convert(step, CPoint(probeReach, 0)) - origin;
        const CSize alongY = page.Convert(step, CPoint(0, probeReach)) - origin;
        isMirrored = static_cast<int64_t>(alongX.cx) * alongY.cy < static_cast<int64_t>(alongX.cy) * alongY.cx;
        const double sign = isMirrored ? -1 : 1;
        Degrees = std::atan2(sign * alongX.cy, sign * alongX.cx) * 180 / std::numbers::pi;
    }

    double Degrees;

    CPageTransform By(double degrees) const
    {
        const CPageTransform rotation = CPageTransform::Rotation(degrees);
        const CPageTransform turn = isMirrored ? CPageTransform::Mirror({}).Then(rotation) : rotation;
        const CPageTransform aboutCentre = CPageTransform::Shift(-centre.x, -centre.y).Then(turn);
        const CSize shift = centreMoved - aboutCentre.Apply(centre);
        return aboutCentre.Then(CPageTransform::Shift(shift.cx, shift.cy));
    }

private:
    CPoint centre;
    CPoint centreMoved;
    bool isMirrored = false;
};

// A rotation by whole thousandths of a degree about the rotation's centre that takes every probe where the step does.
std::optional<CPageTransform> statedRotation(const IPageObjects& page, TConversionStep step)
{
    const CRotationThroughPoints rotation(page, step);
    const double nearest = std::round(rotation.Degrees * angleUnitsPerDegree);
    for (int units = 0; units <= angleUnitsSearched; ++units) {
        for (const int side : { 1, -1 }) {
            const CPageTransform motion = rotation.By((nearest + side * units) / angleUnitsPerDegree);
            if (isMotionOf(page, step, motion, farProbes) && isMotionOf(page, step, motion, probes))
                return motion;
        }
    }
    return std::nullopt;
}

// The step's motion as its points tell it. A turn or mirror with a shift is found exactly. So is a rotation that the
// host stated by whole thousandths of a degree about the centre of the page, as a host's motion by an angle is commonly
// made, or the inverse of one on the way back; any other rotation to within the rounding of the points.
CPageTransform motionThroughPoints(const IPageObjects& page, TConversionStep step)
{
    if (const auto motion = axesKeepingMotion(page, step))
        return *motion;
    // The enumerators pair each step with its opposite from both ends.
    const auto opposite = static_cast<TConversionStep>(CS_PageToObjects - step);
    const bool isOutward = step == CS_ObjectsToPage || step == CS_PageToImage;
    if (const auto back = isOutward ? statedRotation(page, opposite) : std::nullopt;
        back && isMotionOf(page, step, back->Inverse(), farProbes) && isMotionOf(page, step, back->Inverse(), probes))
        return back->Inverse();
    if (const auto motion = statedRotation(page, step))
        return *motion;
    const CRotationThroughPoints rotation(page, step);
    return rotation.By(rotation.Degrees);
}

struct CMovedImage {
    CPtr<const Image::IImage> source;
    CPageTransform motion;
    CSize size;
    CPtr<const Image::IImage> moved;
};

// Those whose source nobody else holds any more are let go first, then the oldest.
CPtr<const Image::IImage> movedOnce(const Image::IImage& image, const CPageTransform& motion, CSize size)
{
    static std::mutex lock;
    static std::vector<CMovedImage> kept;
    const std::scoped_lock guard(lock);
    std::erase_if(kept, [](const CMovedImage& entry) { return entry.source->RefCount() == 1; });
    const auto found = std::ranges::find_if(kept, [&](const CMovedImage& entry) {
        return entry.source == &image && entry.motion == motion && entry.size == size;
    });
    if (found != kept.end())
        return found->moved;
    if (kept.size() == keptMovedImages)
        kept.erase(kept.begin());
    return kept.emplace_back(CMovedImage{ &image, motion, size, MoveImage(image, motion, size) }).moved;
}

const Image::IImage* movedOnce(const Image::IImage* image, const CPageTransform& motion, CSize size)
{
    return image == nullptr ? nullptr : movedOnce(*image, motion, size).Ptr();
}

// Gradient images whose tone image was moved onto the objects' page.
class CMovedGradientImages final : public Paginax::IGradientImages {
public:
    CMovedGradientImages(CPtr<const Paginax::IGradientImages> source, CPtr<const Image::IImage> tone)
        : source(std::move(source))
        , tone(std::move(tone))
    {
    }

    bool IsUsable() const override { return source->IsUsable(); }
    const Image::IImage* ToneImage() const override { return tone; }

private:
    const CPtr<const Paginax::IGradientImages> source;
    const CPtr<const Image::IImage> tone;
};

} // namespace

const Image::IImage& IPageObjects::PageImage() const
{
    for (const Image::IImage* image : { OriginalImage(), ColorImage(), BlackWhiteImage() }) {
        if (image != nullptr)
            return *image;
    }
    VEXO_UNREACHABLE();
}

CRect IPageObjects::ImageRect() const
{
    const Image::IImage& image = PageImage();
    return { 0, 0, image.GetWidth(), image.GetHeight() };
}

bool IPageObjects::HasGradientImages() const
{
    return GradientImages() != nullptr && GradientImages()->IsUsable();
}

CPageImages IPageObjects::ImagesOnObjectsPage() const
{
    if (const auto kept = keptImagesOf(*this))
        return kept->OnObjectsPage();
    const CPageTransform motion = Motion(CS_ImageToPage).Then(Motion(CS_PageToObjects));
    if (motion.IsIdentity())
        return { OriginalImage(), ColorImage(), BlackWhiteImage() };
    const CSize size = ExtractedObjects()->PageRect().Size();
    return { movedOnce(OriginalImage(), motion, size), movedOnce(ColorImage(), motion, size),
        movedOnce(BlackWhiteImage(), motion, size) };
}

CPtr<const Paginax::IGradientImages> IPageObjects::GradientImagesOnObjectsPage() const
{
    const CPtr<const Paginax::IGradientImages> gradientImages = GradientImages();
    if (gradientImages == nullptr)
        return nullptr;
    const CPageTransform motion = Motion(CS_PageToObjects);
    if (motion.IsIdentity())
        return gradientImages;
    const Image::IImage* tone = gradientImages->ToneImage();
    const auto kept = keptImagesOf(*this);
    const Image::IImage* keptTone = kept != nullptr ? kept->OnObjectsPage(tone) : nullptr;
    return MakeObject<CMovedGradientImages>(gradientImages,
        keptTone != nullptr ? keptTone : movedOnce(tone, motion, ExtractedObjects()->PageRect().Size()));
}

int IPageObjects::Resolution() const
{
    return ExtractedObjects()->Resolution();
}

CPageTransform IPageObjects::Motion(TConversionStep step) const
{
    if (const auto kept = keptImagesOf(*this))
        return kept->Motion(step);
    return motionThroughPoints(*this, step);
}

CPoint IPageObjects::ToImage(CPoint point) const
{
    return Convert(CS_PageToImage, Convert(CS_ObjectsToPage, point));
}

CRect IPageObjects::ToImage(const CRect& rect) const
{
    return Convert(CS_PageToImage, Convert(CS_ObjectsToPage, rect));
}

CPtr<Image::IRegion> IPageObjects::ToImage(const Image::IRegion& region) const
{
    return Convert(CS_PageToImage, *Convert(CS_ObjectsToPage, region));
}

CPoint IPageObjects::FromImage(CPoint point) const
{
    return Convert(CS_PageToObjects, Convert(CS_ImageToPage, point));
}

CRect IPageObjects::FromImage(const CRect& rect) const
{
    return Convert(CS_PageToObjects, Convert(CS_ImageToPage, rect));
}

CPtr<Image::IRegion> IPageObjects::FromImage(const Image::IRegion& region) const
{
    return Convert(CS_PageToObjects, *Convert(CS_ImageToPage, region));
}

namespace {

CPageTransform motionBetween(const IPageObjects& from, const IPageObjects& to)
{
    return from.Motion(CS_ObjectsToPage)
        .Then(from.Motion(CS_PageToImage))
        .Then(to.Motion(CS_ImageToPage))
        .ThenCancelling(to.Motion(CS_PageToObjects));
}

} // namespace

CRect IPageObjects::FromObjectsOf(const IPageObjects& other, const CRect& rect) const
{
    return motionBetween(other, *this).Apply(rect);
}

CPtr<Image::IRegion> IPageObjects::FromObjectsOf(const IPageObjects& other, const Image::IRegion& region) const
{
    return motionBetween(other, *this).Apply(region);
}

CPtr<Image::IRegion> IPageObjects::RegionInImage() const
{
    return Convert(CS_PageToImage, *Region())->Intersected(ImageRect());
}

CPtr<Image::IRegion> IPageObjects::RegionInObjects() const
{
    return Convert(CS_PageToObjects, *Region())->Intersected(ExtractedObjects()->PageRect());
}

} // namespace Folimar
