// Cuts the text between the pictures into the regions that the text models are to analyse.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "elements/xycut/RxycPage.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/ImageMeasurements.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// A word weighs this share of its area, up to this; a block needs a weighted quality above one part in three.
constexpr rational wordWeightShare{ 1, 4 };
constexpr int64_t maxWordWeight = 8192;
constexpr int goodWordGain = 3;
// A line proves text from the first quality on, and from the second when it is long and not too low.
constexpr CQuality sureLineQuality{ 682 };
constexpr CQuality likelyLineQuality{ 409 };
constexpr int minLineElongation = 4;
constexpr rational minLongLineHeight{ 1, 3 };
// A background picture smaller than this share of the region leaves its text to the region.
constexpr rational maxLeftBackgroundShare{ 1, 4 };

// The rectangle around the blocks that touch this one, directly or through others; they become used. Nothing for a
// lone block, or when the cluster reaches one that is used.
std::optional<CSRect> makeUnifiedRect(const CRxycCoverage& coverage, CSRect rect, CDynamicBitSet& used)
{
    CDynamicBitSet gathered;
    for (bool hasGrown = true; std::exchange(hasGrown, false);) {
        for (int i = 0; i < coverage.Count(); ++i) {
            if (gathered.Has(i) || !coverage.Block(i)->Overlaps(rect))
                continue;
            if (used.Has(i))
                return std::nullopt;
            gathered.Set(i);
            rect |= coverage.Block(i)->Rect().Inflated(1);
            hasGrown = true;
        }
    }
    if (gathered.ElementsCount() <= 1)
        return std::nullopt;
    used |= gathered;
    return rect;
}

} // namespace

void CComplexPicturesDocumentModelGenerator::filterCoverageBlocks(CRxycCoverage& coverage) const
{
    for (int i = 0; i < coverage.Count();) {
        if (shouldSplitBlock(*coverage.Block(i)))
            coverage.SplitBlock(i);
        else if (isGarbageBlock(*coverage.Block(i)))
            coverage.RemoveBlock(i);
        else
            ++i;
    }
}

bool CComplexPicturesDocumentModelGenerator::shouldSplitBlock(const CRxycBlock& block) const
{
    return block.HasChildren() && intersectsWithPictures(block);
}

// Words on a picture count as worthless.
bool CComplexPicturesDocumentModelGenerator::isGarbageBlock(const CRxycBlock& block) const
{
    const auto region = block.GetExactRegion();
    int64_t score = 0;
    for (const CWordFragment* word : block.WordFragments()) {
        if (!IsObjectInsideRegion(word, region, block.Rect()))
            continue;
        const int64_t weight = std::min(wordWeightShare.TruncOf(word->Area()), maxWordWeight);
        const CQuality quality = intersectsWithPictures(*word) ? WorstQuality : word->TextQuality();
        score += quality.RoundedPartOf(goodWordGain * weight) - weight;
    }
    return score <= 0;
}

bool CComplexPicturesDocumentModelGenerator::intersectsWithPictures(const CRxycBlock& block) const
{
    return std::ranges::any_of(
        pictureRegions, [&](const CPictureRegion& picture) { return picture.Meets(block.Rect()); });
}

// Backgrounds do not count.
bool CComplexPicturesDocumentModelGenerator::intersectsWithPictures(const CWordFragment& word) const
{
    return std::ranges::any_of(pictureRegions,
        [&](const CPictureRegion& picture) { return !picture.isBackground && picture.Meets(word.Rect()); });
}

void CComplexPicturesDocumentModelGenerator::createContexts(
    const CRxycCoverage& coverage, const Image::IRegion* textRegion)
{
    CRegions regions;
    CDynamicBitSet used;
    for (int i = 0; i < coverage.Count(); ++i) {
        if (used.Has(i))
            continue;
        const CRxycBlock& block = *coverage.Block(i);
        const auto cluster = makeUnifiedRect(coverage, block.Rect(), used);
        regions.push_back(cluster ? ImageWrapper::CreateRegion(*cluster) : block.GetExactRegion()->Copy());
        used.Set(i);
    }
    expandContextsBySeparatorsBoxes(textRegion, regions);
    correctContextRegions(regions);

    for (const auto& region : regions) {
        CDocumentModelContext& context = children.emplace_back().context;
        context = Context();
        context.SetRegion(region);
        context.SetRxycPage(&coverage.GetPage());
        context.GetAttributesRW() |= CContextAttributes{ DMCA_DontExtractPictures, DMCA_DontExtractCharts };
        context.SetAllowedModels(allowedTextModels);
    }
}

// All that a frame meets is analysed together with it.
void CComplexPicturesDocumentModelGenerator::expandContextsBySeparatorsBoxes(
    const Image::IRegion* textRegion, CRegions& regions) const
{
    CRegions merged;
    for (const CSeparatorsBox& box : separatorsBoxes) {
        if (!textRegion->Contains(box.Rect()))
            continue;
        const CRegions met =
            ExtractIf(regions, [&](const auto& region) { return region->HasIntersection(box.Rect()); });
        if (!met.empty())
            merged.push_back(ImageWrapper::UniteRegions(met)->United(box.Rect()));
    }
    AppendArray(merged, regions);
}

// Gives every region room for the margins of its blocks, where neither a picture nor a neighbour is.
void CComplexPicturesDocumentModelGenerator::correctContextRegions(const CRegions& regions) const
{
    const int margin = toPixels(CFoundBlock::GetMaxExpansionInPuncts());
    const CRegions originals = Mapped(regions, &Image::IRegion::Copy);
    for (const auto& region : regions) {
        subtractPictureRegionsFromRegion(region);
        region->Inflate(margin, margin);
    }

    auto neighbours = Mapped(children, [](const CChildInstance& child) { return child.context.GetRegion(); });
    AppendArray(regions, neighbours);
    for (int i = 0; i < SizeOf(regions); ++i) {
        Image::IRegion* region = regions[i];
        bool hasYielded = false;
        for (const Image::IRegion* neighbour : neighbours) {
            if (neighbour != region && region->HasIntersection(neighbour)) {
                region->Subtract(neighbour);
                hasYielded = true;
            }
        }
        if (hasYielded)
            region->Unite(originals[i]);
        subtractPictureRegionsFromRegion(region);
        region->Intersect(Context().GetRegion());
        tryToCorrectHorzSpaces(region);
    }
}

// A large background stays under the text.
void CComplexPicturesDocumentModelGenerator::subtractPictureRegionsFromRegion(Image::IRegion* region) const
{
    for (const CPictureRegion& picture : pictureRegions) {
        if (!picture.isBackground || picture.rect.Area() < maxLeftBackgroundShare.CeilOf(region->Area()))
            region->Subtract(picture.region);
    }
}

// Opens the region's holes toward a side where no text is.
void CComplexPicturesDocumentModelGenerator::tryToCorrectHorzSpaces(Image::IRegion* region) const
{
    if (!ImageWrapper::HasHorzSpaces(region, 0, 0))
        return;
    const auto holes = region->Copy();
    ImageWrapper::FillHorzSpaces(holes);
    holes->Subtract(region);
    VEXO_ASSUME(!holes->IsEmpty());
    for (const auto& hole : holes->GetConnectedRegions())
        tryToCorrectHorzSpaces(region, hole);
}

void CComplexPicturesDocumentModelGenerator::tryToCorrectHorzSpaces(
    Image::IRegion* region, const Image::IRegion* hole) const
{
    VEXO_ASSUME(!hole->IsEmpty());
    const CSRect rect = region->Rect();
    for (const auto& sliver :
        { ImageWrapper::GetRegionBetween(rect.left, hole), ImageWrapper::GetRegionBetween(hole, rect.right) }) {
        sliver->Intersect(region);
        if (isAlmostTextEmpty(sliver))
            return region->Subtract(sliver);
    }
}

bool CComplexPicturesDocumentModelGenerator::isAlmostTextEmpty(const Image::IRegion* region) const
{
    VEXO_ASSUME(lineHeight != -1);
    const auto provesText = [&](const CLineFragment* line) {
        const bool isLong = line->Width() / line->Height() >= minLineElongation
            && line->Height() > minLongLineHeight.TruncOf(lineHeight);
        return region->HasIntersection(line->Rect())
            && line->GetTextQuality() >= (isLong ? likelyLineQuality : sureLineQuality);
    };
    const CSRect rect = region->Rect();
    return 2 * rect.Width() < lineHeight || std::ranges::none_of(lines->GetRectObjects(rect), provesText);
}

} // namespace Paginax
