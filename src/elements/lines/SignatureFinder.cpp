/*
 * Finds signatures in a rectangle by growing tall, sparse fragments, the seeds, into larger
 * objects. Find collects the seeds, adds the strokes and rules around them to the same list, and
 * sorts it so that removeDuplicates can compare neighbours. CSignatureBuilder then lets seeds
 * absorb what lies near, filterSignatures drops what is still small, dense or too wide, and a
 * second build joins the surviving parts. The steps share one list and must run in this order.
 * Sizes are measured against the kernel height and against the text quality gathered so far.
 */
#include "elements/lines/SignatureFinder.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/merging/AbstractObjectBuilder.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// With more candidates than these the page is a drawing or noise.
constexpr int maxSeeds = 50;
constexpr int maxObjects = 500;

// In kernel heights. The more an object looks like text, the taller it must be to be big.
constexpr int minBigPictureHeight = 1;
constexpr int minBigTextHeight = 4;
constexpr int maxSeedHeight = 10;
// Strokes that belong to a seed lie within its height above and below it, but no farther than this.
constexpr int maxZoneMargin = 2;

// A neighbour is absorbed across one kernel height divided by its text quality, which is taken as at least this.
constexpr CQuality minGapQuality{ 256 };
// Finished parts of one signature join across this share of their heights together.
constexpr rational maxPartsGap{ 2, 3 };

bool isBig(int height, CQuality textQuality, int kernelHeight)
{
    // The limit slides with the quality. For a kernel of 20 pixels it is 20 at the worst quality
    // and 80 at the best, and a height equal to the limit is not yet big.
    return height > textQuality.ConvertToInt(minBigPictureHeight * kernelHeight, minBigTextHeight * kernelHeight);
}

bool isBig(const CSignature& signature, int kernelHeight)
{
    return isBig(signature.Height(), signature.GetQuality(), kernelHeight);
}

class CSignatureBuilder : public CAbstractObjectBuilder<CSignature> {
public:
    CSignatureBuilder(int kernelHeight, bool isSecondPass)
        : kernelHeight(kernelHeight)
        , isSecondPass(isSecondPass)
    {
    }

private:
    const int kernelHeight;
    const bool isSecondPass;

    void PrepareToBuild(CList<CSignature>&) override { }

    bool CanMerge(const CSignature* signature) const override
    {
        // Only a seed may absorb others, and its size is tested as it is now. An absorbed stroke
        // can raise its quality and with it the height it needs, so a seed may lose this right as
        // it grows.
        return signature->IsBigObject() && isBig(*signature, kernelHeight);
    }

    bool TryToMerge(CSignature*& signature, CSignature* other) const override
    {
        if (!signature->Overlaps(*other, maxGap(*signature, *other), 0))
            return false;
        signature->Merge(*other);
        other->Delete();
        return true;
    }

    bool CanGoForward(const CSignature* signature, const CSignature* next) const override
    {
        return signature->OverlapsVertically(next->Rect());
    }

    bool CanGoBackward(const CSignature* signature, const CSignature* previous) const override
    {
        return signature->OverlapsVertically(previous->Rect());
    }

    int maxGap(const CSignature& signature, const CSignature& other) const
    {
        // Parts may stand apart in proportion to their size: heights of 30 and 60 allow a gap of
        // 60.
        if (isSecondPass)
            return maxPartsGap.TruncOf(signature.Height() + other.Height());
        // Only the quality of the absorbed object counts. At the best quality the gap is one
        // kernel height; at the worst the divisor is minGapQuality, so strokes that look least
        // like text are reached from farthest away.
        const int best = BestQuality.Value();
        return MulDivTrunc(kernelHeight, best, other.GetQuality().ConvertToInt(minGapQuality.Value(), best));
    }
};

// Those of the page's fragments that meet the rectangle and have ink.
CArray<const CWordFragment*> findRasterFragments(const IExtractedObjects& objects, const CSRect& rect)
{
    auto fragments = objects.WordFragments().GetRectObjects(rect);
    VEXO_ASSUME(std::ranges::none_of(fragments, &CWordFragment::IsVertical));
    // Other functions here read RasterInfo() of these fragments without a check, so those that
    // have none must go now.
    std::erase_if(fragments, [](const CWordFragment* fragment) { return fragment->RasterInfo() == nullptr; });
    return fragments;
}

void addFragment(const CWordFragment& fragment, bool isBigObject, CList<CSignature>& signatures)
{
    signatures.EmplaceLast(isBigObject)
        ->AddObject(fragment.GetRegion(), fragment.TextQuality(), fragment.RasterInfo()->BlackPixelsCount());
}

void addSeparator(const CBlackSeparator& separator, CList<CSignature>& signatures)
{
    const auto region = separator.GetRegion();
    const CRasterObjectInfo* raster = separator.RasterInfo();
    // A rule without raster data counts as fully black. The worst quality leaves that of an
    // absorbing signature unchanged, and so the height asked of it.
    signatures.EmplaceLast(false)->AddObject(
        region, WorstQuality, raster != nullptr ? raster->BlackPixelsCount() : region->Area());
}

// Of neighbours in the list with one region the first stays, unless only the second is a seed.
void removeDuplicates(CList<CSignature>& signatures)
{
    // A seed can be found again among its own neighbours, and a rule can be added for several
    // zones. The seed's copy must survive, because only seeds absorb, and a second copy would
    // count the black area twice. Only adjacent nodes are compared, so the list must be sorted
    // first.
    for (CSignature* signature : signatures.Nodes()) {
        CSignature* previous = signature->Prev();
        if (previous != nullptr && previous->GetRegion()->IsEqualTo(signature->GetRegion()))
            (signature->IsBigObject() && !previous->IsBigObject() ? previous : signature)->Delete();
    }
}

} // namespace

CSignature::CSignature(bool isBigObject)
    : region(ImageWrapper::CreateRegion())
    , isBigObject(isBigObject)
{
}

CSignature::~CSignature() = default;

// Black areas add up while the quality takes the maximum, so a single text-like object makes the
// whole signature count as text-like and raises the height that isBig asks of it.
void CSignature::AddObject(const Image::IRegion* objectRegion, CQuality objectQuality, std::int64_t objectBlackArea)
{
    region->Unite(objectRegion);
    SetRect(Rect() | objectRegion->Rect());
    blackArea += objectBlackArea;
    quality = std::max(quality, objectQuality);
}

void CSignature::Merge(const CSignature& other)
{
    // Whether the other was a seed is not carried over; isBigObject stays as it was set at
    // construction.
    AddObject(other.region, other.quality, other.blackArea);
}

void CSignatureFinder::Find(CList<CSignature>& signatures) const
{
    VEXO_ASSUME(extractedObjects != nullptr && signatureFreeRegion != nullptr);
    signatures.DeleteAll();
    CList<CSignature> found = findBigObjects();
    // The caller's list has been cleared already, so giving up here or below leaves it empty.
    if (found.Size() > maxSeeds)
        return;
    addNeighboringSmallObjects(found);
    SortByTopLeft(found);
    removeDuplicates(found);
    if (found.Size() > maxObjects)
        return;

    CSignatureBuilder(kernelHeight, false).Build(found);
    // Strokes that no seed took and that are not big go here, before the second pass, whose gaps
    // grow with the heights, could gather them up. What that pass joins is not filtered again.
    filterSignatures(found);
    CSignatureBuilder(kernelHeight, true).Build(found);
    signatures.Append(found);
}

CList<CSignature> CSignatureFinder::findBigObjects() const
{
    CList<CSignature> seeds;
    for (const CWordFragment* fragment : findRasterFragments(*extractedObjects, rect)) {
        if (!fragment->IsInverted() && isBig(fragment->Height(), fragment->TextQuality(), kernelHeight)
            && isSparse(fragment->RasterInfo()->BlackPixelsCount(), fragment->Rect())
            && fragment->Height() < maxSeedHeight * kernelHeight && isAdmitted(fragment->Rect()))
            addFragment(*fragment, true, seeds);
    }
    return seeds;
}

void CSignatureFinder::addNeighboringSmallObjects(CList<CSignature>& signatures) const
{
    // The zone is computed once, from the seeds alone, before the loop appends to the same list.
    // Otherwise each neighbour would widen the search.
    for (const CSRect& zone : ImageWrapper::GetRegionRects(findSignatureZone(signatures)))
        addNeighborsOfRect(zone, signatures);
}

// A band across the searched rectangle around each seed.
CPtr<Image::IRegion> CSignatureFinder::findSignatureZone(const CList<CSignature>& seeds) const
{
    return ImageWrapper::CreateRegion(seeds, [this](const CSignature& seed) {
        // With a kernel of 20 pixels, a seed 30 high gets a margin of 30, and one 60 high gets 40.
        const int margin = std::min(seed.Height(), maxZoneMargin * kernelHeight);
        return rect.WithInterval(AX_Vertical, seed.Rect().VertInterval().Inflated(margin));
    });
}

// Fragments count when they reach deep into the zone's rows, rules when they do not.
void CSignatureFinder::addNeighborsOfRect(const CSRect& zone, CList<CSignature>& signatures) const
{
    const auto isDeepInZone = [&](const CPageObject* object) {
        return object->OverlapsVertically(zone, -kernelHeight);
    };
    const auto fits = [&](const CPageObject* object) {
        return object->Height() <= zone.Height() && isAdmitted(object->Rect());
    };

    for (const CWordFragment* fragment : findRasterFragments(*extractedObjects, rect)) {
        if (isDeepInZone(fragment) && fits(fragment))
            addFragment(*fragment, false, signatures);
    }
    for (const bool isVertical : { false, true }) {
        for (const CBlackSeparator* separator : extractedObjects->BlackSeparators(isVertical).GetRectObjects(rect)) {
            if (!isDeepInZone(separator) && fits(separator))
                addSeparator(*separator, signatures);
        }
    }
}

void CSignatureFinder::filterSignatures(CList<CSignature>& signatures) const
{
    // The quality is now the best among the absorbed objects, so a grown signature can need more
    // height than its seed did.
    signatures.DeleteIf([this](const CSignature& signature) {
        return !isBig(signature, kernelHeight) || !isSparse(signature.GetBlackArea(), signature.Rect())
            || signature.Width() > rect.Width() / 2;
    });
}

bool CSignatureFinder::isAdmitted(const CSRect& objectRect) const
{
    return rect.Contains(objectRect) && !signatureFreeRegion->Contains(CRect(objectRect));
}

bool CSignatureFinder::isSparse(std::int64_t blackArea, const CSRect& objectRect) const
{
    // Rounding up keeps the comparison exact for whole pixels: with a limit of 1/10 and an area of
    // 1001 the bound is 101, so 100 black pixels still pass. An empty rectangle does not count as
    // sparse.
    return blackArea < densityLimit.CeilOf(objectRect.Area());
}

} // namespace Paginax
