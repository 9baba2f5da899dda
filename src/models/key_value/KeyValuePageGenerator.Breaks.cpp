// Cuts a table region where it is interrupted: by a ruled band without values, by a tall gap, or by a lonely key.
#include "models/key_value/KeyValuePageGenerator.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// In line heights.
constexpr int minBreakHeight = 5;

template<class Splitter>
void splitEach(CArray<CSRect>& tables, Splitter findPieces)
{
    for (const CSRect& table : std::exchange(tables, {}))
        AppendArray(findPieces(table).value_or(CArray<CSRect>{ table }), tables);
}

template<class Test>
CArray<CSInterval> findRunsIn(const CArray<int>& profile, CInterval rows, Test passes)
{
    return FindRuns(std::span(profile).subspan(rows.start, rows.Length()), rows.start, passes);
}

} // namespace

void CKeyValuePageGenerator::splitTables()
{
    splitEach(tableRegions, [&](const CSRect& table) { return splitTableByExplicitSeparators(table, headers); });
    splitEach(tableRegions, [&](const CSRect& table) { return splitTableByWhiteGaps(table); });
    splitEach(tableRegions, [&](const CSRect& table) { return splitTableByLines(table, headers); });
    SortByTop(headers);
}

std::optional<CArray<CSRect>> CKeyValuePageGenerator::splitTableByExplicitSeparators(
    const CSRect& table, CRects& newHeaders) const
{
    const CInterval rows = rowsOf(table);
    CRects pieces;
    CRects bandsWithText;
    int start = rows.start;
    int bandTop = rows.start;
    for (const CMergedSeparator* rule = findSepBelow(rows.start); rule != nullptr && rule->Bottom() < table.bottom;
         rule = rule->Next()) {
        tryToSplitTableByExplicitSplit({ bandTop, rowOf(rule->Top()) }, start, pieces, bandsWithText);
        bandTop = rowOf(rule->Bottom());
    }
    if (bandTop == rows.start)
        return std::nullopt;
    tryToSplitTableByExplicitSplit({ bandTop, rows.end }, start, pieces, bandsWithText);
    if (start == rows.start)
        return std::nullopt;

    pieces.push_back(stripOf(start, rows.end));
    pieces = adjustSplitPartsByHisto(pieces);
    // A table that stays whole keeps its text.
    if (pieces.empty())
        return std::nullopt;
    AppendArray(bandsWithText, newHeaders);
    return pieces;
}

// A band without values ends the piece that began at the start, and is a header if it holds anything.
void CKeyValuePageGenerator::tryToSplitTableByExplicitSplit(
    CInterval band, int& start, CRects& pieces, CRects& newHeaders) const
{
    if (!isBlank(valueProfile(), band))
        return;
    if (start < band.start)
        pieces.push_back(stripOf(start, band.start));
    if (!isBlank(profile.middleProfile, band))
        newHeaders.push_back(stripOf(band.start, band.end));
    start = band.end;
}

// Nothing is left of a table that is all one gap.
std::optional<CArray<CSRect>> CKeyValuePageGenerator::splitTableByWhiteGaps(const CSRect& table) const
{
    const CInterval rows = rowsOf(table);
    CRects pieces;
    int start = rows.start;
    for (const CSInterval gap : findRunsIn(profile.middleProfile, rows, [](int weight) { return weight <= 0; })) {
        if (gap.Length() >= minBreakHeight * lineHeight)
            pieces.push_back(stripOf(std::exchange(start, gap.end), gap.start));
    }
    if (pieces.empty())
        return std::nullopt;
    pieces.push_back(stripOf(start, rows.end));
    return adjustSplitPartsByHisto(pieces);
}

// A key without a value, set off by white above and below, is a section heading.
std::optional<CArray<CSRect>> CKeyValuePageGenerator::splitTableByLines(const CSRect& table, CRects& newHeaders) const
{
    CInterval rest = rowsOf(table);
    CRects pieces;
    for (const CSInterval key : findRunsIn(keyProfile(), rest, [](int weight) { return weight > 0; })) {
        if (!canSplitTableByLine(key, rest))
            continue;
        // The heading starts after the last text row above it, which stays with the table piece.
        const int headerTop = Histogram::ReverseScanWhileL(profile.middleProfile, rest.start, key.start, 1) + 1;
        const int headerBottom = Histogram::ScanWhileL(profile.middleProfile, key.end, rest.end, 1);
        pieces.push_back(stripOf(rest.start, headerTop));
        newHeaders.push_back(stripOf(headerTop, headerBottom));
        rest.start = headerBottom;
    }
    if (pieces.empty())
        return std::nullopt;
    pieces.push_back(stripOf(rest.start, rest.end));
    return adjustSplitPartsByHisto(pieces);
}

bool CKeyValuePageGenerator::canSplitTableByLine(CInterval keyRows, CInterval tableRows) const
{
    if (tableRows.start >= keyRows.start || !isBlank(valueProfile(), keyRows))
        return false;
    const int textAbove = Histogram::ReverseScanWhileL(profile.middleProfile, tableRows.start, keyRows.start, 1);
    const int textBelow = Histogram::ScanWhileL(profile.middleProfile, keyRows.end, tableRows.end, 1);
    return std::min(keyRows.start - textAbove, textBelow - keyRows.end) > keyToValueReach();
}

// The pieces trimmed, without those that are empty then.
CArray<CSRect> CKeyValuePageGenerator::adjustSplitPartsByHisto(const CRects& pieces) const
{
    CRects trimmed;
    for (const CSRect& piece : pieces) {
        if (const CSRect strip = adjustStripByHisto(rowsOf(piece)); !strip.IsEmpty())
            trimmed.push_back(strip);
    }
    return trimmed;
}

} // namespace Paginax
