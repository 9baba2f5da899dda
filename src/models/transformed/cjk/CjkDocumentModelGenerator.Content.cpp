// The tables, boxes and lines by which a CJK page is divided.
#include "models/transformed/cjk/CjkDocumentModelGenerator.h"

#include "elements/grid/TableTools.h"
#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "elements/tables/detection/TablesExtractor.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

constexpr rational minRuledShare{ 2, 3 };
// A table may have so many cells that vertical text runs across: one in so many, and a few in any case.
constexpr int cellsPerBadCell = 32;
constexpr int alwaysAllowedBadCells = 4;
constexpr CQuality minCrossingWordQuality{ 768 };
// Of a square on the line height.
constexpr rational minCrossingAreaShare{ 1, 4 };

constexpr CQuality maxIgnoredGutterQuality{ 682 };
// Vertical text counts while there is not more than so many times as much horizontal text in tables.
constexpr int maxHorizontalExcess = 128;
constexpr int maxBoxGapInPuncts = 24;

bool isMostlyRuled(const CTableSplitPoints& splitPoints)
{
    const auto [covered, total] =
        TableTools::GetSeparatorsOfCausePercentage(PointersOf(splitPoints), SC_BlackSeparator);
    return covered > minRuledShare.TruncOf(total);
}

// Visits the horizontal and then the vertical separators of one kind that overlap the context's rectangle.
template<class Collection, class Visitor>
void forSeparators(
    const CDocumentModelContext& context, const Collection& (IExtractedObjects::*kind)(bool) const, Visitor visit)
{
    for (const bool isVertical : { false, true }) {
        for (const auto* separator : (context.ExtractedObjects().*kind)(isVertical).GetRectObjects(context.GetRect()))
            visit(separator);
    }
}

} // namespace

void CCjkDocumentModelGenerator::findTables()
{
    CTablesExtractor extractor(Context().GetRegion(), Context().GetPageObjects(), Context().GetTableAnalysisParams());
    extractor.SetOnlyExplicitTablesMode(true);
    extractor.SetColumnMode(false);
    fillTableRects(extractor.Extract());
}

void CCjkDocumentModelGenerator::fillTableRects(const CArray<CPtr<CTableDocumentModelObject>>& tables)
{
    tableRects.clear();
    for (const auto& table : tables) {
        const CTableStructure& structure = *table->GetStructure().TableStructure;
        const CTableGridStructure& grid = structure.GetGridStructure();
        if (isMostlyRuled(grid.GetVertSplitPoints()) || isMostlyRuled(grid.GetHorzSplitPoints())
            || !hasBadOverlapWithVerticalText(structure.GetCellsStructure(), structure.GetLineHeight()))
            tableRects.push_back(table->Rect());
    }
}

bool CCjkDocumentModelGenerator::hasBadOverlapWithVerticalText(const CTableCellsStructure& cells, int lineHeight) const
{
    const int64_t minArea = minCrossingAreaShare.TruncOf(Square(lineHeight));
    const CWordFragments& verticalWords = Context().ExtractedObjects().VerticalWordFragments();
    const auto isCrossed = [&](const auto& cell) {
        const CSRect rect = RectOf(cell);
        return std::ranges::any_of(verticalWords.GetRectObjects(rect), [&](const CWordFragment* word) {
            const int64_t inside = IntersectionArea(word->Rect(), rect);
            return word->TextQuality() >= minCrossingWordQuality && inside > minArea && word->Area() - inside > minArea;
        });
    };
    return CountIf(cells.Cells(), isCrossed) > std::max(alwaysAllowedBadCells, cells.GetCellsCount() / cellsPerBadCell);
}

void CCjkDocumentModelGenerator::buildLines(const CRxycPage& page)
{
    const IExtractedObjects& objects = Context().ExtractedObjects();
    const CRxycBlock& root = page.GetRootBlock();
    auto words = objects.WordFragments().GetRectObjects(root.Rect());
    objects.VerticalWordFragments().GetRectObjects(root.Rect(), words);
    std::erase_if(words, [&](const CWordFragment* word) {
        return !IsObjectInsideRegion(word, root.GetExactRegion(), root.Rect())
            || !IsObjectInsideRegion(word, page.GetRegion(), page.Rect());
    });

    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(Context().ExtractionParams().TextGraphicsType());
    building->trustWeakWords = false;
    building->expectRegularPitch = true;
    const auto filtering = service->CreateLineFilteringParams();
    filtering->dropCrossingLines = true;
    lineFragments = service->CreateSession(Context().ExtractionParams())
                        ->BuildLineFragments(words, getSeparators(), objects, *building, filtering);
}

CArray<const CRectangularArea*> CCjkDocumentModelGenerator::getSeparators() const
{
    const Image::IRegion* region = Context().GetRegion();
    CArray<const CRectangularArea*> separators;
    const auto addByRect = [&](const CPageSeparator* separator) {
        if (region->HasIntersection(separator->Rect()))
            separators.push_back(separator);
    };
    forSeparators(Context(), &IExtractedObjects::BlackSeparators, [&](const CBlackSeparator* separator) {
        if (HasObjectRegionIntersection(separator, region, Context().GetRect()))
            separators.push_back(separator);
    });
    forSeparators(Context(), &IExtractedObjects::DottedSeparators, addByRect);
    forSeparators(Context(), &IExtractedObjects::GradientSeparators, addByRect);
    forSeparators(Context(), &IExtractedObjects::WhiteSeparators, [&](const CWhiteSeparator* separator) {
        if (separator->Quality() > maxIgnoredGutterQuality)
            addByRect(separator);
    });
    return separators;
}

// Lines are measured in characters. Outside tables any upright shape hints at vertical text.
bool CCjkDocumentModelGenerator::hasPageVerticalText() const
{
    int64_t verticalSum = 0;
    int64_t horizontalSum = 0;
    for (const CLineFragment* line : lineFragments->GetRectObjects(Context().GetRect())) {
        const CSRect& rect = line->Rect();
        if (rect.IsEmpty() || !Context().GetRegion()->Contains(rect))
            continue;
        const auto holdsLine = [&](const CSRect& table) { return table.Contains(rect); };
        if (!line->IsVertical() && std::ranges::any_of(tableRects, holdsLine))
            horizontalSum += rect.Width() / rect.Height();
        else
            verticalSum += rect.Height() / rect.Width();
    }
    return verticalSum != 0 && verticalSum * maxHorizontalExcess >= horizontalSum;
}

CArray<CSRect> CCjkDocumentModelGenerator::findSeparatorBoxes() const
{
    const Image::IRegion* region = Context().GetRegion();
    CSeparatorsBoxesBuilder builder(region, Context().Resolution());
    builder.SetMaxSeparatorDistanceInPuncts(maxBoxGapInPuncts);
    const auto addByRect = [&](const auto* separator) {
        if (region->Contains(separator->Rect()))
            builder.AddSeparator(separator);
    };
    builder.AddAllBlackSeparators(true, &Context().ExtractedObjects());
    forSeparators(Context(), &IExtractedObjects::DottedSeparators, addByRect);
    forSeparators(Context(), &IExtractedObjects::GradientSeparators, addByRect);
    return RectsOf(builder.Build());
}

} // namespace Paginax
