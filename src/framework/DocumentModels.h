// The page models, and the switches that an analysis context carries for their generators.
#pragma once

#include <paginax/platform/base/BitSet.h>

namespace Paginax {

enum TDocumentModels {
    DM_Skewed,
    DM_Inverted,
    DM_Cjk,
    DM_Rtl,
    DM_TwoPages,
    DM_Shadow,
    DM_RunningTitles,
    DM_CompoundPage,
    DM_SingleColumn,
    DM_MultyColumn,
    DM_TableOfContents,
    DM_OnePicture,
    DM_EmptyPage, // has no generator
    DM_BusinessLetter,
    DM_PriceList, // has no generator
    DM_LegalPreprinted,
    DM_ComplexPictures,
    DM_MarginText,
    DM_TwoColumnsWithLineNumbersColumnBetween,
    DM_KeyValue,
    DM_TextOnly,
    DM_Pgx7StyleBlocks,
    DM_Count
};

using CDocumentModels = CBitSet<DM_Count>;

inline constexpr CDocumentModels DM_AllModels = CDocumentModels::Full();
// What is tried inside an incut.
inline constexpr CDocumentModels DM_IncutModels{ DM_SingleColumn, DM_MultyColumn, DM_OnePicture, DM_Pgx7StyleBlocks };

enum TDocumentModelContextAttribute {
    DMCA_DontSearchIncuts,
    DMCA_DontExtractTablesOfContents,
    DMCA_DontExtractTables,
    DMCA_DontExtractWhiteTables, // those without rules
    DMCA_DontExtractPictures,
    DMCA_DontExtractCharts,
    DMCA_DontExtractChartText,
    DMCA_DontExtractHiddenText, // text on pictures
    DMCA_Incut, // the region is an incut, or the header or footer strip of a column model
    DMCA_CjkText,
    DMCA_RtlText,
    DMCA_AggressiveTableExtraction,
    DMCA_GreedyModelAnalysis, // a generator that has produced an instance drops its other hypotheses
    DMCA_TextExtractionMode, // there is no XY-cut page
    DMCA_CjkUniform,
    DMCA_UseCachedPgx7Results, // the older engine first looks for results of its own on enclosing regions
    DMCA_Count
};

using CContextAttributes = CBitSet<DMCA_Count>;

} // namespace Paginax
