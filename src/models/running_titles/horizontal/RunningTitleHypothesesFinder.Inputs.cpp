// What the finder prepares once for a page: its own lines, and the gutters, tables and boxes of the region.
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// Titles are often set loosely. In line heights.
constexpr rational maxWordGap{ 3 };
constexpr rational maxWordShift{ 1 };
// Shorter and poorer lines are noise.
constexpr int minLineSizeInPuncts = 4;
// The limit depends on the script: a line of quality 400 is kept in CJK text and dropped
// elsewhere.
constexpr CQuality minLineQuality{ 465 };
constexpr CQuality minCjkLineQuality{ 341 };
// A gutter counts when it lies mostly in the region and is hardly wider than high.
constexpr rational minGutterShareInside{ 3, 4 };
// A gutter 100 high may be up to 110 wide.
constexpr rational maxGutterAspect{ 11, 10 };
// More gutters among hieroglyphs are just the gaps of vertical text.
constexpr int maxCjkGuttersCount = 10;

} // namespace

// The initialisers that call methods read region, bounds, the extraction parameters and the script
// flag. Members are initialised in the order of their declaration, so those must be declared
// before the results that depend on them.
CRunningTitleHypothesesFinder::CRunningTitleHypothesesFinder(const Image::IRegion* region,
    const IExtractedObjects* extractedObjects, const IObjectsExtractionParams* extractionParams, bool hasXRasterImages)
    : region(region)
    , bounds(region->Rect())
    , extractedObjects(extractedObjects)
    , extractionParams(extractionParams)
    , isCjkScript(extractionParams->IsCjk())
    , hasXRasterImages(hasXRasterImages)
    , vertWhiteSeparators(extractVertWhiteSeparators())
    , lines(buildLines())
    , tableLikeRects(findTableLikeRects())
    , separatorBoxes(findSeparatorBoxes())
{
}

CPtr<const CWhiteSeparators> CRunningTitleHypothesesFinder::extractVertWhiteSeparators() const
{
    // The query goes by the bounding rectangle, which may be larger than the region, hence the
    // second look at the area: a gutter of 1000 needs at least 750 inside.
    const auto gutters =
        Filtered(extractedObjects->VertWhiteSeparators().GetRectObjects(bounds), [&](const CWhiteSeparator* gutter) {
            return region->IntersectionArea(gutter->Rect()) >= minGutterShareInside.CeilOf(gutter->Area())
                && gutter->Width() <= maxGutterAspect * gutter->Height();
        });
    const auto result = MakeObject<CWhiteSeparators>();
    // With an eleventh gutter in CJK text all of them are dropped, not just the surplus. The
    // result is then empty but never null, and the penalties for gutters between titles find
    // nothing to apply.
    if (!isCjkScript || SizeOf(gutters) <= maxCjkGuttersCount)
        result->AddObjects(gutters);
    return result;
}

// Each of the inputs is a long stage on a crowded page.
CPtr<const CLineFragments> CRunningTitleHypothesesFinder::buildLines() const
{
    PollAnalysisCancellation();
    const IExtractedObjects& objects = *extractedObjects;
    // The region need not fill its bounds, so words that lie in the bounds but outside the region
    // are taken out here.
    const auto words = Filtered(objects.WordFragments().GetRectObjects(bounds),
        [&](const CWordFragment* word) { return IsObjectInsideRegion(word, region, bounds); });

    // Each collection appends to the same array. The white separators are taken unfiltered, unlike
    // those kept in vertWhiteSeparators, so even gutters dropped there are obstacles here.
    CArray<const CRectangularArea*> obstacles;
    const auto addObstacles = [&](const auto&... separators) { (separators.GetRectObjects(bounds, obstacles), ...); };
    addObstacles(objects.HorzBlackSeparators(), objects.VertBlackSeparators(), objects.HorzDottedSeparators(),
        objects.VertDottedSeparators(), objects.HorzGradientSeparators(), objects.VertGradientSeparators(),
        objects.VertWhiteSeparators());

    const auto service = CreateObjectsExtraction();
    // The parameters start from those for the page's kind of text graphics; the looser word gap
    // and shift must be set before the lines are built.
    const auto building = service->CreateLineBuildingParams(extractionParams->TextGraphicsType());
    building->maxWordGap = maxWordGap;
    building->maxWordShift = maxWordShift;
    return filterLineFragments(
        *service->CreateSession(*extractionParams)->BuildLineFragments(words, obstacles, objects, *building));
}

CPtr<const CLineFragments> CRunningTitleHypothesesFinder::filterLineFragments(const CLineFragments& allLines) const
{
    const int minSize = FromPunctsToPixels(minLineSizeInPuncts, extractedObjects->Resolution());
    const CQuality minQuality = isCjkScript ? minCjkLineQuality : minLineQuality;

    const auto result = MakeObject<CLineFragments>();
    // Filtering can only shrink the set, so the full count is an upper estimate.
    result->SetEstimatedObjectsCount(allLines.Count());
    for (const CLineFragment* line : allLines) {
        // The longer side is compared, so a long but thin line passes. Failing either test drops
        // the line, and it then stands in the way of no cut and counts against no title.
        if (line->Rect().MaxDimension() >= minSize && line->GetTextQuality() >= minQuality)
            result->AddObject(line);
    }
    return result;
}

// Only the rectangles outlive the finder. They serve twice: a rule that overlaps one is not used
// to cut off the titles, and an upright title inside one loses quality.
CArray<CSRect> CRunningTitleHypothesesFinder::findTableLikeRects() const
{
    CTableHypothesesFinder finder(region, extractedObjects, extractionParams);
    finder.SetOnlyExplicitTablesMode(true);
    return RectsOf(finder.Find());
}

// Black, dotted and gradient separators go into one builder, so the boxes are built from all three
// kinds together. A title is tested against them only if no table rectangle holds it.
CArray<CSRect> CRunningTitleHypothesesFinder::findSeparatorBoxes() const
{
    constexpr bool onlyInside = true;
    PollAnalysisCancellation();
    CSeparatorsBoxesBuilder builder(region, extractedObjects->Resolution());
    builder.AddAllBlackSeparators(onlyInside, extractedObjects);
    builder.AddAllDottedSeparators(onlyInside, extractedObjects);
    builder.AddAllGradientSeparators(onlyInside, extractedObjects);
    return RectsOf(builder.Build());
}

} // namespace Paginax
