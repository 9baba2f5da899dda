// Runs the text models, keeps their good blocks, and offers the doubtful ones to the pictures.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "found/FoundTableBlock.h"
#include "framework/Competition.h"
#include "models/complex_pictures/PictureReach.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

using CPictureRegion = CComplexPicturesDocumentModelGenerator::CPictureRegion;

constexpr CQuality minChildQuality{ 384 };
constexpr CQuality minChildBlockQuality{ 341 };
constexpr CQuality chartQuality{ 512 };
constexpr CFuzzyThreshold tableCellsCount{ 0, 6 };
// A line weighs its length in quarters of the line height, up to this; it is long from so many of its heights on.
constexpr int lineWeightUnitsPerLineHeight = 4;
constexpr int maxLineWeight = 32;
constexpr int longLineElongation = 3;
// For text that has no line height of its own, and the most that counts of one that has, in multiples of that.
constexpr int defaultLineHeight = 8;
constexpr int maxLineHeightFactor = 4;
// In square line heights: so much of a block on a picture is always enough, and a smaller block is tiny. A block
// also lies enough on a picture by this share of its area.
constexpr int sufficientIntersectionArea = 128;
constexpr rational sufficientIntersectionShare{ 1, 4 };
constexpr int tinyBlockArea = 32;
// A doubtful block this far from a picture is no part of it. In points.
constexpr int maxSuspiciousDistance = 32;

struct CDistanceToPictureRegion {
    CPictureRegion* Picture;
    int Distance;
};

CPtr<CDocumentModelInstance> generateInstance(const CDocumentModelContext& context, const CRxycPage* rxycPage)
{
    const auto generator = CreateLayoutGenerator(rxycPage);
    generator->Initialize(context);
    return generator->GenerateAcceptableInstance(minChildQuality);
}

bool hasSufficientIntersection(const CFoundBlock& block, const CPictureRegion& picture, int lineHeight)
{
    const Image::IRegion& region = *block.GetRegion();
    const int64_t sufficient =
        std::min(sufficientIntersectionShare.TruncOf(region.Area()), sufficientIntersectionArea * Square(lineHeight));
    if (picture.region->IntersectionArea(block.GetSurroundingRect()) < sufficient)
        return false;
    if (region.IsRectangular())
        return true;
    return region.IntersectionArea(picture.rect) >= sufficient
        && (picture.isRectangular || region.IntersectionArea(picture.region) > sufficient);
}

} // namespace

void CComplexPicturesDocumentModelGenerator::generateChildren(const CRxycPage* rxycPage)
{
    for (CChildInstance& child : children)
        child.instance = generateInstance(child.context, rxycPage);
}

// What lies around the one picture is taken as the text models find it.
void CComplexPicturesDocumentModelGenerator::generateOnRestContext()
{
    VEXO_ASSUME(isOnePictureMode && pictureRegions.size() == 1);
    const CPictureRegion& picture = pictureRegions.front();
    if (picture.rect == Context().GetRect())
        return;
    children.assign(1, {});
    CChildInstance& child = children.front();
    child.context = Context();
    child.context.SetRegion(Context().GetRegion()->Subtracted(picture.region));
    child.context.SetAllowedModels(allowedTextModels);
    child.instance = generateInstance(child.context, Context().GetRxycPage());
    if (child.instance != nullptr)
        child.instance->GetLayout()->FillBlocksModifiable(child.blocks);
}

void CComplexPicturesDocumentModelGenerator::getBlocksFromChildren()
{
    for (CChildInstance& child : children | std::views::reverse) {
        if (child.instance != nullptr)
            getBlocksFromInstance(child);
    }
    std::erase_if(children, [](const CChildInstance& child) { return child.blocks.empty(); });
}

// Weak blocks, and all pictures that the text models found, become suspicious rectangles.
void CComplexPicturesDocumentModelGenerator::getBlocksFromInstance(CChildInstance& child)
{
    const int textLineHeight = child.instance->GetLineHeight();
    child.instance->GetLayout()->FillBlocksModifiable(child.blocks);
    const auto pictures =
        ExtractIf(child.blocks, [](const auto& block) { return block->GetFoundBlockType() == FBT_Picture; });
    const auto weakBlocks = ExtractIf(child.blocks,
        [&](const auto& block) { return calcTextBlockQuality(*block, textLineHeight) < minChildBlockQuality; });
    for (const auto* dropped : { &weakBlocks, &pictures }) {
        for (const auto& block : *dropped | std::views::reverse)
            suspiciousRects.push_back(block->GetSurroundingRect());
    }

    const int knownLineHeight = textLineHeight == -1 ? toPixels(defaultLineHeight) : textLineHeight;
    for (int i = 0; i < SizeOf(child.blocks); ++i)
        child.blocksOverPictures.Set(i, intersectsWithPictures(*child.blocks[i], knownLineHeight));
}

CQuality CComplexPicturesDocumentModelGenerator::calcTextBlockQuality(
    const CFoundBlock& block, int textLineHeight) const
{
    switch (block.GetFoundBlockType()) {
    case FBT_Chart:
        return chartQuality;
    case FBT_Table:
        return tableCellsCount.Above(SizeOf(CheckCast<CFoundTableBlock>(&block)->GetCells()));
    default:
        return calcMeanTextQuality(*CheckCast<CFoundTextBlock>(&block), textLineHeight);
    }
}

CQuality CComplexPicturesDocumentModelGenerator::calcMeanTextQuality(
    const CFoundTextBlock& block, int textLineHeight) const
{
    const CLineFragments& ownLines = block.GetInversionType() == Folimar::IT_Inverted ? *invertedLines : *lines;
    CArray<CQualityPerPiece> pieces;
    for (const CLineFragment* line : ownLines.GetRectObjects(block.GetSurroundingRect())) {
        if (!block.GetRegion()->HasIntersection(line->Rect()))
            continue;
        const CQuality isText = line->GetTextQuality();
        const CQuality isLong = RisingRamp(line->Width(), 1, longLineElongation * line->Height());
        const int weight = textLineHeight == -1
            ? 1
            : std::clamp(lineWeightUnitsPerLineHeight * line->Width() / std::max(textLineHeight, 1), 1, maxLineWeight);
        pieces.emplace_back(line->GetWordFragmentsPositionQuality() * isText * (isLong | isText), weight);
    }
    return CQuality::CombineQualities(pieces);
}

bool CComplexPicturesDocumentModelGenerator::intersectsWithPictures(const CFoundBlock& block, int textLineHeight) const
{
    return std::ranges::any_of(pictureRegions,
        [&](const CPictureRegion& picture) { return hasSufficientIntersection(block, picture, textLineHeight); });
}

bool CComplexPicturesDocumentModelGenerator::isBlockTiny(const CFoundBlock& block, int textLineHeight) const
{
    const int usual = toPixels(defaultLineHeight);
    const int height = textLineHeight == -1 ? usual : std::min(textLineHeight, maxLineHeightFactor * usual);
    return block.GetRegion()->Area() < tinyBlockArea * Square(height);
}

// Each goes to the nearest irregular picture that can take it.
void CComplexPicturesDocumentModelGenerator::addSuspiciousRectsToPictures()
{
    for (const CSRect& rect : std::exchange(suspiciousRects, {})) {
        CArray<CDistanceToPictureRegion> candidates;
        for (CPictureRegion& picture : pictureRegions) {
            // A picture that has no ink on a row to be measured is no candidate.
            const auto distance =
                picture.isRectangular ? std::nullopt : calcDistanceToPicture(rect, *picture.region, picture.rect);
            if (distance && *distance < toPixels(maxSuspiciousDistance))
                candidates.push_back({ &picture, *distance });
        }
        SortBy(candidates, &CDistanceToPictureRegion::Distance);
        for (const CDistanceToPictureRegion& candidate : candidates) {
            if (addRectToPicture(rect, *candidate.Picture))
                break;
        }
    }
}

// Adds the rows that the two share, from the rectangle to the picture's near edge.
bool CComplexPicturesDocumentModelGenerator::addRectToPicture(const CSRect& rect, CPictureRegion& picture) const
{
    const auto bridge = createBridgeToPicture(rect, *picture.region, picture.rect);
    if (!bridge || bridge->IsEmpty() || hasBadOverlaps(*bridge))
        return false;
    picture.Unite(*bridge);
    return true;
}

bool CComplexPicturesDocumentModelGenerator::hasBadOverlaps(const CSRect& rect) const
{
    const auto overlapsRect = [&](const CFoundBlock* block) { return block->GetSurroundingRect().SharesPixels(rect); };
    return std::ranges::any_of(children, [&](const CChildInstance& child) {
        return std::ranges::any_of(child.blocks, overlapsRect);
    }) || std::ranges::any_of(pictureRegions, [&](const CPictureRegion& picture) { return picture.Meets(rect); });
}

} // namespace Paginax
