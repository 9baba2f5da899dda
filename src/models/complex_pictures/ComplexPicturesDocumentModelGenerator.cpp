/*
 * Drives the search for a page's pictures from start to finish. Initialization stops the generator
 * when pictures are not wanted or nothing looks like one; otherwise generation gathers seed
 * regions, turns them into pictures, has the text around them analysed and packs both into one
 * instance. The steps hand their results on through fields, so their order matters: the seeds come
 * first, then the lines and the line height, and the background marks precede the cutting of the
 * text area. The seeds are clipped to the context, split into connected parts, sorted by area and
 * rid of those that look like text or shadows.
 */
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "elements/xycut/RxycPage.h"
#include "models/complex_pictures/seeds/ComplexPicturesSeedsCreator.h"
#include "models/complex_pictures/seeds/GradientComponentsBuilder.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// Fragments below the first quality may be pictures; those below the second surely are no text.
constexpr CQuality minTextQuality{ 384 };
constexpr CQuality minPossibleTextQuality{ 129 };
// Fragments of no text that cover this share of the region make it pictures.
constexpr rational minNonTextShare{ 1, 8 };
// The dots of a raster are smaller than this, lie this close, and make a picture when they spread this far. In points.
constexpr int maxDotSize = 2;
constexpr int maxDotGap = 4;
constexpr int minDotClusterSize = 32;
// Gathering them is quadratic.
constexpr int maxDotsCount = 8192;
// A shadow starts this near the border and stays within a band along it. In points.
constexpr int maxShadowDistance = 12;
constexpr int maxShadowWidth = 32;

} // namespace

void CComplexPicturesDocumentModelGenerator::CPictureRegion::SetRegion(Image::IRegion* newRegion)
{
    region = newRegion;
    rect = region->Rect();
}

void CComplexPicturesDocumentModelGenerator::CPictureRegion::SetRects(std::span<const CRect> rects)
{
    SetRegion(ImageWrapper::CreateRegion(rects));
}

void CComplexPicturesDocumentModelGenerator::CPictureRegion::Unite(const CSRect& other)
{
    region->Unite(other);
    // The union of two bounding rectangles bounds the united region, so the bounds need not be
    // taken from the region again.
    rect |= other;
}

void CComplexPicturesDocumentModelGenerator::CPictureRegion::Unite(const Image::IRegion* other)
{
    region->Unite(other);
    rect |= other->Rect();
}

void CComplexPicturesDocumentModelGenerator::CPictureRegion::AddXImage(const CWordFragment* image)
{
    // Images are compared by address, so adding one twice leaves the list as it was.
    if (!HasItem(xImages, image))
        xImages.push_back(image);
}

bool CComplexPicturesDocumentModelGenerator::CPictureRegion::Meets(const CSRect& other) const
{
    // A rectangle that misses the bounds cannot meet the region, so the test on the region itself
    // runs only when the bounds leave the answer open.
    return rect.Intersects(other) && region->HasIntersection(other);
}

bool CComplexPicturesDocumentModelGenerator::CPictureRegion::Contains(const CSRect& other) const
{
    return rect.Contains(other) && region->Contains(other);
}

void CComplexPicturesDocumentModelGenerator::DoInitialize()
{
    if (Context().Has(DMCA_DontExtractPictures) || objects().GradientImage() == nullptr)
        return Stop();
    pageObjectsFlag = Context().GetPageObjects()->IsPhotographed();
    // Must be set before hasLargePicturelikeObjects, which measures the fragments against it.
    minPictureSize = CComplexPicturesSeedsCreator::GetMinPictureSize(&objects(), Context().GetRegion());
    if (!hasLargePicturelikeObjects())
        Stop();
    foregroundPdfPictures = getForegroundPDFPictures();
}

CPtr<CDocumentModelInstance> CComplexPicturesDocumentModelGenerator::DoGenerate()
{
    // The instance is built before the work data is dropped. Stop follows a null result too, so a
    // failed attempt is not repeated.
    const auto instance = doGenerate();
    deinitialize();
    Stop();
    return instance;
}

int CComplexPicturesDocumentModelGenerator::toPixels(rational points) const
{
    return FromPunctsToPixels(points, Context().Resolution());
}

bool CComplexPicturesDocumentModelGenerator::hasLargePicturelikeObjects() const
{
    const CSRect& rect = Context().GetRect();
    const auto isLarge = [&](const CWordFragment* fragment) {
        // The shorter side counts, so a thin rule is not large however long it is. The lookup goes
        // by rectangle alone, hence the further test against the region.
        return fragment->Rect().MinDimension() >= minPictureSize
            && IsObjectInsideRegion(fragment, Context().GetRegion(), rect);
    };
    if (std::ranges::any_of(objects().BackgroundXImages().GetRectObjects(rect), isLarge))
        return true;

    int64_t nonTextArea = 0;
    for (const CWordFragment* word : objects().WordFragments().GetRectObjects(rect)) {
        if (word->TextQuality() < minTextQuality && isLarge(word))
            return true;
        if (word->TextQuality() < minPossibleTextQuality)
            nonTextArea += word->Area();
    }
    // Small scraps count together: a region of 4,000,000 pixels needs 500,000 pixels of them. Each
    // scrap adds its whole area, even where it sticks out of the region.
    return nonTextArea >= minNonTextShare.TruncOf(Context().GetRegion()->Area());
}

CPtr<CDocumentModelInstance> CComplexPicturesDocumentModelGenerator::doGenerate()
{
    // Each step may take long on a large page: the host is asked before each.
    createPictureSeeds();
    if (seeds.empty())
        return nullptr;
    PollAnalysisCancellation();
    buildLines();
    // deinitialize does not reset the line height, so a second run of the same generator would
    // break this assumption.
    VEXO_ASSUME(lineHeight == -1);
    lineHeight = calculateLineHeight();
    PollAnalysisCancellation();
    separatorsBoxes = extractSeparatorBoxesAndSortByArea();
    PollAnalysisCancellation();
    if (!simplifyPicturesRegions())
        return nullptr;

    PollAnalysisCancellation();
    // With one picture, only the rest of the context is left to analyse. Otherwise the text area
    // between several pictures has to be worked out first, and the pictures are refined and
    // unified after it.
    if (isOnePictureMode) {
        generateOnRestContext();
        PollAnalysisCancellation();
        findTextOnPictures();
    } else {
        makePicturesBackground();
        PollAnalysisCancellation();
        analyzeTextBetweenPictures();
        PollAnalysisCancellation();
        specifyPictureRegions();
        PollAnalysisCancellation();
        findTextOnPictures();
        PollAnalysisCancellation();
        unifyPictures();
    }
    PollAnalysisCancellation();
    return createInstance();
}

void CComplexPicturesDocumentModelGenerator::analyzeTextBetweenPictures()
{
    // Subtract changes its object in place, so the work is done on a copy and the region of the
    // context stays whole for the later steps.
    const auto textRegion = Context().GetRegion()->Copy();
    for (const CPictureRegion& picture : pictureRegions) {
        if (!picture.isBackground)
            textRegion->Subtract(picture.region);
    }
    const auto rxycPage = MakeObject<CRxycPage>(textRegion, &objects(), &Context().ExtractionParams(), true);
    const auto coverage = rxycPage->CreateCoverage(BestQuality);
    PollAnalysisCancellation();
    filterCoverageBlocks(*coverage);
    createContexts(*coverage, textRegion);
    PollAnalysisCancellation();
    generateChildren(rxycPage);
    getBlocksFromChildren();
}

void CComplexPicturesDocumentModelGenerator::deinitialize()
{
    children.clear();
    seeds.clear();
    pictureRegions.clear();
    suspiciousRects.clear();
    lines = nullptr;
    invertedLines = nullptr;
    componentRegions.DeleteAll();
    shadowFragments.DeleteAll();
    nonShadowFragments.DeleteAll();
}

void CComplexPicturesDocumentModelGenerator::createPictureSeeds()
{
    seeds = CComplexPicturesSeedsCreator(&objects(), Context().GetRegion()).CreateSeeds();
    createPictureSeedsFromSmallGradientComponents();
    // Runs after both sources have added their seeds, so that clusters of dots are clipped and
    // split like the rest.
    correctSeeds();
    SortDescendingBy(seeds, &Image::IRegion::Area);
    // Erasing keeps the order of the remaining seeds, so they stay sorted by area.
    filterSeeds();
}

void CComplexPicturesDocumentModelGenerator::createPictureSeedsFromSmallGradientComponents()
{
    const int dotSize = toPixels(maxDotSize);
    // Two points are about 8 pixels at 300 dpi: there a component of 7 pixels is a dot and one of
    // 9 is not.
    const auto dots = Filtered(objects().GradientComponents().GetRectObjects(Context().GetRect()),
        [&](const CRasterComponent* component) { return component->Rect().MaxDimension() < dotSize; });
    // 8192 dots already make some 33 million pairs. Beyond that no seeds are made from dots, and
    // the other seeds have to do.
    if (dots.empty() || SizeOf(dots) > maxDotsCount)
        return;

    // Both switchers are declared before the list and so are destroyed after it, as the nodes and
    // fragments created under them need.
    const CBlockManagerSwitcher<CPictureFragmentListNode> nodesAllocator;
    const CBlockManagerSwitcher<CPictureFragmentAllocatedOnBlockManager> fragmentsAllocator;
    CPictureFragmentsList clusters;
    for (const CRasterComponent* dot : dots)
        clusters.EmplaceLast(dot->Rect());
    CGradientComponentsBuilder(&objects(), dotSize, toPixels(maxDotGap)).Build(clusters);
    for (const CPictureFragmentListNode& cluster : clusters) {
        // The seed gets a copy of its own because the clusters go away at the end of this method.
        if (cluster.Rect().MaxDimension() > toPixels(minDotClusterSize))
            seeds.push_back(cluster.Fragment().GetRegion()->Copy());
    }
}

// Leaves every seed connected and inside the context.
void CComplexPicturesDocumentModelGenerator::correctSeeds()
{
    // Going backwards keeps the appended parts out of the loop: they lie behind the starting
    // index, and are already clipped and connected.
    for (int i = SizeOf(seeds) - 1; i >= 0; --i) {
        ImageWrapper::MakeCompatible(seeds[i]);
        seeds[i]->Intersect(Context().GetRegion());
        const CRegions parts = seeds[i]->GetConnectedRegions();
        // A seed of three parts leaves an empty slot here and adds three seeds at the end. One
        // that lies wholly outside the context has no parts and just vanishes.
        if (parts.size() != 1) {
            seeds[i] = nullptr;
            AppendArray(parts, seeds);
        }
    }
    // Slots are only emptied during the loop, so that the indexes stay valid, and are removed here
    // in one go.
    CompressArray(seeds);
}

void CComplexPicturesDocumentModelGenerator::filterSeeds()
{
    std::erase_if(seeds, [&](const Image::IRegion* seed) {
        return looksLikeTextRegion(seed->Rect(), seed) || looksLikeShadowPart(seed);
    });
}

bool CComplexPicturesDocumentModelGenerator::looksLikeShadowPart(const Image::IRegion* region) const
{
    return isCloseToBound(region) && isNarrowRegionCloseToBound(region);
}

// It lies along a side of the context, or reaches a corner.
bool CComplexPicturesDocumentModelGenerator::isCloseToBound(const Image::IRegion* region) const
{
    const CRect rect = region->SurroundingRect();
    const auto isClose = [&](TSide side) {
        // The distance counts in both directions, inside the side and beyond it. Twelve points are
        // 50 pixels at 300 dpi.
        return std::abs(Inset(Context().GetRect(), side, rect)) < toPixels(maxShadowDistance);
    };
    const bool isCloseHorizontally = isClose(SD_Left) || isClose(SD_Right);
    const bool isCloseVertically = isClose(SD_Top) || isClose(SD_Bottom);
    // At a corner the bounds may be large: an L-shaped shadow along the left and bottom sides can
    // span the whole page. Its narrowness is then judged by isNarrowRegionCloseToBound, rectangle
    // by rectangle.
    return (isCloseHorizontally && isCloseVertically)
        || ((isCloseHorizontally || isCloseVertically) && isNarrowImageRectCloseToBound(rect));
}

bool CComplexPicturesDocumentModelGenerator::isNarrowRegionCloseToBound(const Image::IRegion* region) const
{
    // One rectangle that reaches out of the band is enough to keep the region from being a shadow.
    return std::ranges::all_of(
        region->GetRects(), [&](const CRect& rect) { return isNarrowImageRectCloseToBound(rect); });
}

bool CComplexPicturesDocumentModelGenerator::isNarrowImageRectCloseToBound(const CRect& rect) const
{
    // Any side will do, so the rectangles of one region may lie along different sides.
    return std::ranges::any_of(AllSides,
        [&](TSide side) { return std::abs(GapBeyond(Context().GetRect(), side, rect)) < toPixels(maxShadowWidth); });
}

CArray<CSeparatorsBox> CComplexPicturesDocumentModelGenerator::extractSeparatorBoxesAndSortByArea() const
{
    // The sources and the filter setting have to be in place before Build.
    CSeparatorsBoxesBuilder builder(Context().GetRegion(), Context().Resolution());
    builder.AddAllGradientSeparators(false, &objects());
    builder.AddAllBlackSeparators(false, &objects());
    builder.ProhibitFilterByBadSeparatorsIntersection(true);
    auto boxes = builder.Build();
    SortDescendingBy(boxes, AreaOf);
    return boxes;
}

} // namespace Paginax
