/*
 * Turns the line fragments lying on a picture's region into unconstrained text objects, and
 * separately weeds out text blocks of low quality. Fetching narrows the lines to the region,
 * gathers separators as anchors and gives both to the block builder, whose blocks are then
 * converted one by one. Filtering is a step of its own that fetching does not run, so a caller who
 * wants it must apply it to its own blocks.
 */
#include "elements/pictures/PictureTextFetcher.h"

#include "elements/free_text/AdditionalTextBlockBuilder.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// Weaker edges and gutters are accidents of the picture.
constexpr CQuality minAnchorQuality{ 410 };
// A line of this length is surely more than a speck.
constexpr int minSureLineLengthInPuncts = 32;
// A line is long enough for text from so many of its thicknesses on.
constexpr int sureLineElongation = 4;

bool isGoodSeparator(const CPageSeparator* separator)
{
    return separator->Quality() >= minAnchorQuality;
}

// Pools the qualities of all lines and words of the block into one weighted mean, so a few poor
// words do not condemn a long good line. A block exactly at the minimum stays.
bool shouldFilterTextBlock(const CAdditionalTextBlock& block, int minLength, CQuality minQuality)
{
    // Lengths run along the block's axis and thicknesses across it, so vertical text is judged
    // like horizontal.
    const auto lengthOf = LengthKey(block.Axis());
    CArray<CQualityPerPiece> pieces;
    for (const auto& line : block.GetLineFragments()) {
        const int length = lengthOf(line);
        const int thickness = line->Rect().Length(CrossAxis(block.Axis()));
        const CQuality size =
            RisingRamp(length, std::max(thickness, minLength / 2), std::max(sureLineElongation * thickness, minLength));
        pieces.emplace_back(line->GetTextQuality(), length);
        pieces.emplace_back(line->GetWordFragmentsPositionQuality() * size, thickness);
        for (const CWordFragment* word : line->WordFragments())
            pieces.emplace_back(word->TextQuality(), lengthOf(word));
    }
    return CQuality::CombineQualities(pieces) < minQuality;
}

} // namespace

CPictureTextFetcher::CPictureTextFetcher(const Image::IRegion* region, const IExtractedObjects* extractedObjects)
    : region(region)
    , extractedObjects(extractedObjects)
{
    VEXO_ASSUME(region != nullptr && extractedObjects != nullptr);
}

CArray<CPtr<CUnconstrainedText>> CPictureTextFetcher::FetchText(const CLineFragments& lines, bool isHidden) const
{
    // The search goes by the bounding rectangle, so lines that miss an irregular region itself
    // must be dropped afterwards.
    const auto fragments = Filtered(lines.GetRectObjects(region->Rect()),
        [&](const CLineFragment* line) { return HasRegionIntersection(line, region); });
    // Takes all the lines, not just the fragments above: text outside the region can also
    // disqualify a separator.
    const auto anchors = fillAnchorObjects(lines);

    CPointerArray<CAdditionalTextBlock> blocks;
    CAdditionalTextBlockBuilder(fragments, anchors, {}, true, extractedObjects->Resolution()).Build(blocks);
    return Mapped(blocks, [&](const auto& block) { return CUnconstrainedText::CreateObject(*block, isHidden); });
}

void CPictureTextFetcher::FilterAdditionalTextBlocks(
    CPointerArray<CAdditionalTextBlock>& blocks, CQuality minQuality) const
{
    // Converted at the document's resolution, so the limit means the same printed length in any
    // scan.
    const int minLength = FromPunctsToPixels(minSureLineLengthInPuncts, extractedObjects->Resolution());
    std::erase_if(blocks, [&](const auto& block) { return shouldFilterTextBlock(*block, minLength, minQuality); });
}

CArray<const CRectangularArea*> CPictureTextFetcher::fillAnchorObjects(const CLineFragments& lines) const
{
    const CSRect rect = region->Rect();
    const auto isUnderText = [&](const CPageSeparator* separator) {
        return !lines.GetRectObjects(separator->Rect()).empty();
    };

    CArray<const CRectangularArea*> anchors;
    // Black separators become anchors whatever their quality and even under text.
    extractedObjects->VertBlackSeparators().GetRectObjects(rect, anchors);
    extractedObjects->HorzBlackSeparators().GetRectObjects(rect, anchors);

    // Where text runs over most of the vertical edges, they belong to the picture behind it.
    auto edges = extractedObjects->VertGradientSeparators().GetRectObjects(rect);
    const int goodCount = CountIf(edges, isGoodSeparator);
    std::erase_if(edges, [&](const CPageSeparator* edge) { return isGoodSeparator(edge) && isUnderText(edge); });
    if (SizeOf(edges) >= goodCount / 2)
        AppendArray(edges, anchors);

    AppendArray(Filtered(extractedObjects->HorzGradientSeparators().GetRectObjects(rect), isGoodSeparator), anchors);
    // A gutter is blank space between texts, so one that a line crosses separates nothing.
    for (const CWhiteSeparator* gutter : extractedObjects->VertWhiteSeparators().GetRectObjects(rect)) {
        if (isGoodSeparator(gutter) && !isUnderText(gutter))
            anchors.push_back(gutter);
    }
    return anchors;
}

} // namespace Paginax
