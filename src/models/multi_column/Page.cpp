/*
 * Measures a region once for all the roads. The constructor builds the XY-cut coverage, takes the
 * bounds of its blocks as the rectangle to divide, and derives the line height, interline distance
 * and word gap as medians over the blocks, weighted by their text. FindSureIncuts and
 * InitParallelSeparators rely on that line height and so come after it. The free functions at the
 * end are small region queries.
 */
#include "models/multi_column/Page.h"

#include "elements/columns/incuts/TextColumnIncutsFinder.h"
#include "elements/division/bounds/IntercolumnsBound.h"
#include "elements/xycut/RxycTools.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax::MultyColumn {
namespace {

constexpr CQuality minSplitQuality{ 768 };
// Poorer blocks at the bounds would only widen the rectangle that is divided.
constexpr CQuality minBoundBlockQuality{ 768 };

// For a region without measurable text: in points, and in line heights.
constexpr int defaultLineHeight = 12;
constexpr rational defaultInterlineDistance{ 3, 2 };
constexpr int defaultGapWidth = 2;

// The length of the block's sure horizontal text.
std::int64_t textWeight(const CRxycBlock* block)
{
    std::int64_t weight = 0;
    for (const CWordFragment* word : block->WordFragments()) {
        // Unsure and vertical words add nothing, so a block made up of them has no say in the
        // medians.
        if (RxycTools::IsSureWordFragment(*word) && !word->IsVertical())
            weight += word->TextQuality().ConvertToInt(0, word->Width());
    }
    return weight;
}

// A block that could not measure it gives -1; nothing below a pixel is a measure, and the bounds divide by them.
std::optional<int> medianMeasure(const CBlocks& blocks, int (CRxycBlock::*measure)() const)
{
    // Without a single measured block there is no median, and the caller falls back on its
    // default.
    const auto measured = Filtered(blocks, [&](const CRxycBlock* block) { return (block->*measure)() > 0; });
    return WeightedMedianOf(measured, measure, textWeight);
}

} // namespace

CPage::CPage(const CDocumentModelContext& context, int generatorId)
    : Context(context)
    , GeneratorId(generatorId)
    , SureIncutsRegion(ImageWrapper::CreateRegion())
{
    Coverage = CreateCoverageWithoutGarbage(context, minSplitQuality, minBoundBlockQuality, GarbageBlocks);
    // Clipped to the context's rectangle, so that the division never reaches beyond it.
    MainRect = UnionOfRects(Coverage->Blocks(), &CRxycBlock::GetObjectsRect) & context.GetRect();
    calculateTextParams();
}

void CPage::calculateTextParams()
{
    const CBlocks& blocks = Coverage->Blocks();
    // The line height must come first, since the other two defaults are multiples of it. At 300
    // dpi, 12 points make 50 pixels, which gives an interline distance of 75 and a gap of 100.
    LineHeight = medianMeasure(blocks, &CRxycBlock::GetLineHeight).value_or(ToPixels(defaultLineHeight));
    InterlineDistance =
        medianMeasure(blocks, &CRxycBlock::GetInterlineDistance).value_or(defaultInterlineDistance.TruncOf(LineHeight));
    GapWidth = medianMeasure(blocks, &CRxycBlock::GetWordSpacing).value_or(defaultGapWidth * LineHeight);
}

void CPage::FindSureIncuts()
{
    // The list then stays empty and the region remains the empty one from the constructor, so it
    // can be used without a null check.
    if (Context.Has(DMCA_DontSearchIncuts))
        return;
    CTextColumnIncutsFinder finder(
        Context.GetRegion(), &Objects(), Context.GetPageObjects()->HasSourceDocument(), &RxycPage());
    finder.SetSearchMethods(TCISM_BySeparators | CTextColumnIncutSearchMethods{ TCISM_RxycBlocks });
    finder.FindIncutsInRegion(LineHeight, SureIncuts);
    SureIncutsRegion = ImageWrapper::CreateRegion(SureIncuts, RectOf);
}

void CPage::InitParallelSeparators()
{
    // Until this runs, the default object holds no sets and reports no conflict for any gutter or
    // column.
    ParallelSeparators = CParallelSeparatorsSets(Objects(), Context.GetRect(), LineHeight);
}

int CPage::GutterSpanWidth() const
{
    return CIntercolumnsBound::GetSpanWidth(GapWidth, Context.GetPageObjects()->IsPhotographed());
}

CArray<const CWordFragment*> getWordFragments(const CPage& page, const Image::IRegion* region)
{
    // The lookup goes by the bounding rectangle, which for a region that is not a rectangle also
    // yields words outside it; the filter drops those.
    return Filtered(page.Objects().WordFragments().GetRectObjects(region->Rect()),
        [&](const CWordFragment* word) { return HasObjectRegionIntersection(word, region); });
}

CSInterval calcVertInterval(const CRegions& regions)
{
    return GetBoundingRect(regions).VertInterval();
}

CPtr<Image::IRegion> inflateRegionByPixel(const Image::IRegion* region)
{
    return region->Inflated(1, 1);
}

bool MeetsAny(const Image::IRegion* region, const CRegions& others)
{
    return std::ranges::any_of(others, [&](const auto& other) { return region->HasIntersection(other); });
}

} // namespace Paginax::MultyColumn
