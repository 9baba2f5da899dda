// What a growing picture takes in from the raster: dark grounds, rules, stray fragments and components.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/Profiles.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtendedRleImage.h>

namespace Paginax {
namespace {

using CPictureRegion = CComplexPicturesDocumentModelGenerator::CPictureRegion;

// A rule of the picture reaches no further across its border than this. In points.
constexpr int maxSeparatorReach = 16;
// A piece of a picture is neither text nor a mark, and no smaller than so many points and pixels.
constexpr CQuality maxPieceTextQuality{ 306 };
constexpr CQuality maxPiecePunctuationQuality{ 255 };
constexpr int minPieceSizeInPuncts = 5;
constexpr int minPieceSizeInPixels = 3;
// A shadow keeps to this outer share of the page, and is so many times longer than thick.
constexpr rational shadowMarginShare{ 1, 10 };
constexpr CFuzzyThreshold shadowElongation{ 3, 10 };
constexpr CQuality minShadowQuality{ 512 };
// An inverted zone that overlaps the picture by this share of its rectangle joins it.
constexpr rational minZoneOverlapShare{ 1, 4 };
// A large component joins when the picture overlaps it by more than this share of its ink, or than a square of this
// side in points, whichever is less.
constexpr rational sufficientOverlapShare{ 1, 4 };
constexpr int sufficientOverlapSide = 2;
// A line and a component are the same when no side of one lies farther from the other's than this share of the
// smaller's least side.
constexpr rational sameRectTolerance{ 1, 4 };
// A line surer than the first keeps every component that it crosses; one surer than the second has a claim.
constexpr CQuality sureLineQuality{ 768 };
constexpr CQuality claimingLineQuality{ 384 };
// In pixels: how far a component of a line may stick out of it, and the least reach of a component for the picture;
// the reach is this share of its least side otherwise.
constexpr int lineSlack = 4;
constexpr int minComponentReach = 8;
constexpr rational componentReachShare{ 1, 4 };
// The picture must cover more than this of a component that a line claims.
constexpr rational minClaimedShare{ 1, 12 };

// Objects are all judged against the picture as it was, so what they bring waits here.
class CExpansionQueue {
public:
    // Nothing is added beyond the covering image, if there is one.
    CExpansionQueue(CPictureRegion& picture, const CWordFragment* coveringImage)
        : picture(picture)
        , coveringImage(coveringImage)
    {
    }

    // Of an object with a shape, only the parts that meet the picture. True when something was queued.
    bool AddIntersectedRegion(const CSRect& rect, const Image::IRegion* shape)
    {
        VEXO_ASSUME(coveringImage == nullptr || !coveringImage->HasShape());
        if (shape == nullptr || shape->IsRectangular()) {
            const CSRect clipped = coveringImage == nullptr ? rect : rect & coveringImage->Rect();
            additions.Add(clipped);
            return !clipped.IsEmpty();
        }
        bool isQueued = false;
        for (const auto& part : shape->GetConnectedRegions()) {
            if (coveringImage != nullptr)
                part->Intersect(coveringImage->Rect());
            if (part->HasIntersection(picture.region)) {
                additions.Add(part);
                isQueued = true;
            }
        }
        return isQueued;
    }
    bool AddIntersectedRegion(const CPageObject& object) { return AddIntersectedRegion(object.Rect(), object.Shape()); }
    // The same answer for a region that lies inside the picture already: each of its connected parts meets the
    // picture wherever the covering image leaves some of it, and none could add a pixel, so nothing is queued and the
    // region is not split, which on a noisy page would make a region of every speck at once.
    bool AddRegionInsidePicture(const Image::IRegion& inside) const
    {
        VEXO_ASSUME(coveringImage == nullptr || !coveringImage->HasShape());
        return coveringImage == nullptr ? !inside.IsEmpty() : inside.HasIntersection(coveringImage->Rect());
    }
    void AddUnclipped(const CSRect& rect) { additions.Add(rect); }

    // True when the picture grew.
    bool Apply()
    {
        const auto region = additions.Build();
        if (picture.region->Contains(region))
            return false;
        picture.Unite(region);
        return true;
    }

private:
    CPictureRegion& picture;
    const CWordFragment* const coveringImage;
    ImageWrapper::CRegionBuilder additions;
};

// For every position along the band, how many of the rectangles lie there.
CArray<int> createBandProfile(const CArray<CRect>& rects, const CRect& band, TAxis axis)
{
    CProfileBuilder profile(band.Interval(axis));
    for (const CRect& rect : rects)
        profile.Add((rect & band).Interval(axis));
    return profile.Build();
}

// How much the region is a thin stripe in the margin at one side of the page, which does not go on inward.
CQuality calcShadowQuality(const Image::IRegion& region, const CRect& margin, TSide side)
{
    const TAxis axis = CrossAxis(AxisOf(side));
    const CRect inwardBand = margin.OuterStrip(OppositeSide(side), 2 * margin.Length(AxisOf(side)));
    const auto rects = region.GetRects();
    CArray<int> outer = createBandProfile(rects, margin, axis);
    const CArray<int> inward = createBandProfile(rects, inwardBand, axis);
    const auto isCovered = [](int count) { return count > 0; };
    if (2 * CountIf(inward, isCovered) >= CountIf(outer, isCovered))
        return WorstQuality;

    std::ranges::transform(outer, inward, outer.begin(), [](int count, int inside) { return inside > 0 ? 0 : count; });
    const auto runs = FindRuns(outer, margin.Start(axis), isCovered);
    const int length = IntervalTools::TotalLength(runs);
    const int64_t area =
        SumOf(runs, [&](CSInterval run) { return region.IntersectionArea(margin.WithInterval(axis, run)); });
    VEXO_ASSUME(length > 0 && area >= length);
    return shadowElongation.Above(length / (area / length));
}

bool areAlmostEqual(const CSRect& first, const CSRect& second)
{
    const int tolerance = sameRectTolerance.TruncOf(std::min(first.MinDimension(), second.MinDimension()));
    return std::ranges::all_of(AllSides, [&](TSide side) { return std::abs(Inset(first, side, second)) < tolerance; });
}

} // namespace

// The image of the source document that the whole picture lies on, or null.
const CWordFragment* CComplexPicturesDocumentModelGenerator::getCoveringBgImage(const CPictureRegion& picture) const
{
    const CSRect core = picture.rect.Inflated(-(toPixels(1) / 2 + 1));
    const auto covers = [&](const CWordFragment* image) { return image->Rect().Contains(core); };
    if (const CWordFragment* own = FirstThat(picture.xImages, covers))
        return own;
    return FirstThat(objects().BackgroundXImages().GetRectObjects(picture.rect), covers);
}

bool CComplexPicturesDocumentModelGenerator::expandByInvertedZones(
    CPictureRegion& picture, CHashTable<const CInvertedZone*>& used) const
{
    CExpansionQueue queue(picture, getCoveringBgImage(picture));
    for (const CInvertedZone* zone : objects().InvertedZones().GetRectObjects(picture.rect)) {
        if (!used.Has(zone) && !IsObjectInsideRegion(zone, picture.region, picture.rect)
            && ObjectRegionIntersectionArea(zone, picture.region, picture.rect)
                >= minZoneOverlapShare.CeilOf(picture.rect.Area())
            && queue.AddIntersectedRegion(*zone))
            used.Add(zone);
    }
    return queue.Apply();
}

bool CComplexPicturesDocumentModelGenerator::expandBySeparators(CPictureRegion& picture, CUsedSeparators& used) const
{
    bool hasGrown = false;
    for (const bool isVertical : { false, true })
        hasGrown |=
            expandBySeparators(picture, objects().BlackSeparators(isVertical).GetRectObjects(picture.rect), used);
    return hasGrown;
}

// A rule that lies half in the picture is a line of it.
bool CComplexPicturesDocumentModelGenerator::expandBySeparators(
    CPictureRegion& picture, const CArray<const CBlackSeparator*>& separators, CUsedSeparators& used) const
{
    const CSRect reach = picture.rect.Inflated(toPixels(maxSeparatorReach));
    CExpansionQueue queue(picture, getCoveringBgImage(picture));
    for (const CBlackSeparator* separator : separators) {
        const TAxis across = CrossAxis(separator->Axis());
        if (used.Has(separator) || !reach.Interval(across).Contains(separator->Rect().Interval(across)))
            continue;
        const int64_t shared = ObjectRegionIntersectionArea(separator, picture.region, picture.rect);
        if (shared >= separator->Area() / 2 && shared != separator->Area()
            && !IsObjectInsideRegion(separator, picture.region, picture.rect) && queue.AddIntersectedRegion(*separator))
            used.Add(separator);
    }
    return queue.Apply();
}

bool CComplexPicturesDocumentModelGenerator::expandByBadlyClassifiedFragments(
    CPictureRegion& picture, CUsedWords& used) const
{
    const int minSize = toPixels(minPieceSizeInPuncts) + minPieceSizeInPixels;
    CExpansionQueue queue(picture, getCoveringBgImage(picture));
    for (const CWordFragment* word : objects().WordFragments().GetRectObjects(picture.rect)) {
        const bool isPiece = !word->IsXRasterImage() && word->TextQuality() <= maxPieceTextQuality
            && word->Rect().MaxDimension() >= minSize && word->PunctuationQuality() <= maxPiecePunctuationQuality;
        if (isPiece && !used.Has(word) && !IsObjectInsideRegion(word, picture.region, picture.rect)
            && HasObjectRegionIntersection(word, picture.region, picture.rect)
            && !looksLikeShadow(*word, calcPageRect()) && queue.AddIntersectedRegion(*word))
            used.Add(word);
    }
    return queue.Apply();
}

// The dark margin of a scan: a long thin stripe along an edge of the page.
bool CComplexPicturesDocumentModelGenerator::looksLikeShadow(const CWordFragment& word, const CSRect& pageRect) const
{
    if (!word.HasIrregularShape() || word.IsXRasterImage())
        return false;
    const CSRect innerPage = pageRect.Inflated(
        -shadowMarginShare.RoundedOf(pageRect.Width()), -shadowMarginShare.RoundedOf(pageRect.Height()));
    if (innerPage.IsEmpty() || innerPage.Contains(word.Rect()) || nonShadowFragments.Has(&word))
        return false;
    if (shadowFragments.Has(&word))
        return true;

    CQuality quality = WorstQuality;
    for (const TSide side : AllSides) {
        quality |= calcShadowQuality(*word.Shape(), pageRect.InnerStrip(side, Inset(pageRect, side, innerPage)), side);
        if (quality >= minShadowQuality) {
            shadowFragments.Add(&word);
            return true;
        }
    }
    nonShadowFragments.Add(&word);
    return false;
}

// Small components join the picture. Of a large one only the overlap is queued, so it is merely marked as seen.
bool CComplexPicturesDocumentModelGenerator::expandByComponentsOnDetectionImage(
    CPictureRegion& picture, CHashTable<const CRasterComponent*>& used) const
{
    const int maxSmallSize = std::min(minPictureSize + 1, picture.rect.MinDimension() / 2);
    const int64_t sufficientOverlap = Square(toPixels(sufficientOverlapSide));
    CExpansionQueue queue(picture, getCoveringBgImage(picture));
    for (const CRasterComponent* component : objects().GradientComponents().GetRectObjects(picture.rect)) {
        const CSRect& rect = component->Rect();
        if (used.Has(component) || !Context().GetRegion()->Contains(rect) || !picture.Meets(rect))
            continue;
        if (rect.MaxDimension() <= maxSmallSize) {
            if (!picture.Contains(rect) && shouldAddToPictureRegion(*component, picture)) {
                queue.AddUnclipped(rect);
                used.Add(component);
            }
            continue;
        }
        const auto overlap = getRegion(*component)->Intersected(picture.region);
        if (overlap->Area()
                > std::min<int64_t>(sufficientOverlapShare.TruncOf(component->BlackPixelsCount()), sufficientOverlap)
            && queue.AddRegionInsidePicture(*overlap))
            used.Add(component);
    }
    return queue.Apply();
}

// The more lines claim a small component, the more of the picture must lie on it.
bool CComplexPicturesDocumentModelGenerator::shouldAddToPictureRegion(
    const CRasterComponent& component, const CPictureRegion& picture) const
{
    const CSRect& rect = component.Rect();
    auto crossingLines = lines->GetRectObjects(rect);
    invertedLines->GetRectObjects(rect, crossingLines);
    int claimsCount = 0;
    for (const CLineFragment* line : crossingLines) {
        if (line->GetTextQuality() > sureLineQuality || line->Rect().Inflated(lineSlack).Contains(rect))
            return false;
        if (areAlmostEqual(line->Rect(), rect))
            return picture.Contains(line->Rect());
        if (line->GetTextQuality() > claimingLineQuality && line->Height() > rect.Height() / 2)
            ++claimsCount;
    }
    const int reach =
        claimsCount < 2 ? std::max(minComponentReach, componentReachShare.TruncOf(rect.MinDimension())) : 0;
    return picture.region->IntersectionArea(rect.Inflated(reach))
        > (claimsCount == 0 ? 1 : minClaimedShare.TruncOf(rect.Area()));
}

const Image::IRegion* CComplexPicturesDocumentModelGenerator::getRegion(const CRasterComponent& component) const
{
    CPtr<Image::IRegion>& region = componentRegions[&component];
    if (region == nullptr)
        region = createRegion(component);
    return region;
}

// The very pixels of a gradient component. They are gathered as the component's strokes line by line, as the region is
// stored: a component that spreads over a noisy page has millions of strokes, and a rectangle with its two edges for
// each of them would take several times the room of the region itself while it is made.
CPtr<Image::IRegion> CComplexPicturesDocumentModelGenerator::createRegion(const CRasterComponent& component) const
{
    const CExtendedRleImage& image = *objects().GradientImage();
    const auto reader = image.GetImage().GetImageReader<Image::IRLEImageReader>();
    CArray<Image::CRleStroke> lines;
    for (int y = component.Top(); y < component.Bottom(); ++y) {
        auto label = image.Data().GetLine(y).begin();
        for (const Image::CRleStroke stroke : reader->Line(y)) {
            if (*label++ == &component)
                lines.push_back(stroke);
        }
        lines.push_back(Image::CRleStroke::Sentinel);
    }
    CPtr<Image::IRegion> region = ImageWrapper::CreateRegion();
    region->SetLines(lines.data(), component.Bottom() - component.Top(), CPoint(0, component.Top()));
    return region;
}

} // namespace Paginax
