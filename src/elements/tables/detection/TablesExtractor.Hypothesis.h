// One analysed rectangle that competes for a place among the tables of a region.
#pragma once

#include "elements/tables/detection/TablesExtractor.h"

namespace Paginax {

// The least structure quality of a hypothesis. A text column admits poorer seeds, which may improve as they widen.
inline constexpr CQuality minSubQualityGeneral{ 512 };
inline constexpr CQuality minSubQualityColumnMode{ 341 };
// The least quality of a hypothesis that is done growing.
inline constexpr CQuality minFinalQuality{ 512 };

struct CTablesExtractor::CHypothesis {
    CPtr<const CTableStructure> Structure;
    // One made from another inherits it.
    TTableHypothesisType Type;
    // How good the structure is as a table.
    CQuality SubQuality = UndefinedQuality;
    // How well the table fits the page around it.
    CQuality LayoutQuality = UndefinedQuality;
    // How evenly its rows and columns are filled; only for duels.
    CQuality GapQuality = UndefinedQuality;

    const CSRect& Rect() const { return Structure->Rect(); }
    // Orders the hypotheses for the expansions.
    CQuality CalculateDiffQuality() const { return SubQuality * LayoutQuality; }
    // The quality with which a table leaves the extractor.
    CQuality CalculateFinalQuality() const { return SubQuality * LayoutQuality; }
};

inline void filterLowQualityHypotheses(CQuality minQuality, CTablesExtractor::CHypotheses& hypotheses)
{
    std::erase_if(hypotheses, [&](const auto& hypothesis) { return hypothesis.SubQuality < minQuality; });
}

// Each pair of like sides differs by no more than the tolerance of its axis.
inline bool hasSimilarHypothesis(const CSRect& rect, const CArray<CSRect>& tried, CSize tolerance)
{
    return std::ranges::any_of(tried, [&](const CSRect& other) {
        return std::ranges::all_of(AllSides,
            [&](TSide side) { return std::abs(rect.Side(side) - other.Side(side)) <= tolerance.Along(AxisOf(side)); });
    });
}

// Rectangles that differ by no more would give the same table. In points.
inline constexpr int similarRectsTolerance = 7;

inline bool isFilledLinesTable(const CTableStructure& table)
{
    const TTableStructureModel model = table.GetTableStructureModel();
    return model == TSM_FilledLines || model == TSM_TolerantFilledLines;
}

} // namespace Paginax
