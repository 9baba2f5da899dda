/*
 * Builds candidate tables by pairing each row hypothesis with the column hypotheses made for it.
 * Generate first filters and merges the split points and stores the borders, which the later steps
 * read from the member. Rows are then guessed with a header and, unless that header is beyond
 * doubt, without one. The rules bounding the body pass from the row hypothesis to the column step,
 * so columns can be judged by the body alone. Each pair ends as a grid, or as null when the grid
 * would be empty.
 */
#include "elements/tables/structure/generators/SingleLineTableStructuresGenerator.h"

#include "elements/tables/structure/generators/HorzHeaderFinderForSingleLineTableStructure.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CGenerator = CSingleLineTableStructuresGenerator;
using CHeaderFinder = CHorzHeaderFinderForSingleLineTableStructure;

// A column boundary below these is no candidate at all.
constexpr CQuality minBlackSeparatorVertSplitPointQuality{ 102 };
constexpr CQuality minDottedSeparatorVertSplitPointQuality{ 716 };
constexpr CQuality minInversionVertSplitPointQuality{ 716 };
constexpr CQuality minGradientSeparatorVertSplitPointQuality{ 716 };
constexpr CQuality minWhiteVertSplitPointQuality{ 384 };
// These minima only admit candidates; the column hypotheses apply their own to tell the sure ones.
// A white gap of quality 450 passes the 384 here but falls short of the 512 there, so it stays a
// candidate that some hypotheses drop. The initializers are positional and must keep this order.
constexpr CVertSplitPointMinima minVertSplitPointQuality{ minBlackSeparatorVertSplitPointQuality,
    minDottedSeparatorVertSplitPointQuality, minInversionVertSplitPointQuality,
    minGradientSeparatorVertSplitPointQuality, minWhiteVertSplitPointQuality };
// A header is beyond doubt when the body's rows stand this much further apart than its own lines.
constexpr rational minBodyToHeaderSpacing{ 5, 4 };

// Rules are left out because their thickness says nothing about the spacing of lines. Callers must
// expect an empty result when the span holds rules alone.
std::optional<int> medianWhiteGap(std::span<const CPtr<const CSplitPoint>> splitPoints)
{
    return MedianOf(Filtered(splitPoints, std::not_fn(&CSplitPoint::IsExplicit)), &CSplitPoint::Thickness);
}

} // namespace

// A side without a header keeps the edge of the whole rectangle.
CSRect CGenerator::CBodyBounds::Narrow(const CSRect& whole) const
{
    return { whole.left, Top.value_or(whole.top), whole.right, Bottom.value_or(whole.bottom) };
}

// Split point i lies under row i, so the last of T top rows ends at point T - 1, and the first of
// B bottom rows starts at point N - B. With 5 points, 2 top rows and 1 bottom row, the body lies
// between points 1 and 4.
CGenerator::CBodyBounds CGenerator::CRowsHypothesis::BodyBounds() const
{
    CBodyBounds body;
    if (TopHeaderRowsCount > 0)
        body.Top = At(SplitPoints, TopHeaderRowsCount - 1)->GetPosition();
    if (BottomHeaderRowsCount > 0)
        body.Bottom = At(SplitPoints, SizeOf(SplitPoints) - BottomHeaderRowsCount)->GetPosition();
    return body;
}

bool CGenerator::CRowsHypothesis::operator==(const CRowsHypothesis& other) const
{
    return TopHeaderRowsCount == other.TopHeaderRowsCount && BottomHeaderRowsCount == other.BottomHeaderRowsCount
        && std::ranges::equal(SplitPoints, other.SplitPoints, {}, &CSplitPoint::GetPosition, &CSplitPoint::GetPosition);
}

CGenerator::CSingleLineTableStructuresGenerator(const CTableGeneratorInput& input)
    : CTableStructuresGenerator(input)
{
}

CTableStructures CGenerator::Generate(const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints)
{
    CSplitPoints vert = MergedAndSorted(fillVertTableStructureSplitPoints(vertSplitPoints, {}), lineHeight);
    CSplitPoints horz = fillRowSplitPoints(horzSplitPoints, vertSplitPoints);
    // Must precede the hypotheses: the header finder, the single-line check and the grid all use
    // this member.
    borders = takeBorders(horz, vert);

    CTableStructures structures;
    for (const CRowsHypothesis& rows : createHorzSplitPointsHypotheses(horz, vert)) {
        for (const CSplitPoints& columns : createVertSplitPointsHypotheses(vert, rows.BodyBounds()))
            structures.push_back(createTableStructure(rows, columns));
    }
    // Until here the array may hold nulls, from pairs whose grid is empty.
    CompressArray(structures);
    return structures;
}

// The horizontal split points play no part in the decision, which is why Generate can pass an
// empty list for them.
bool CGenerator::shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints&) const
{
    return isBadVertSplitPointQuality(splitPoint, minVertSplitPointQuality);
}

CSplitPoints CGenerator::fillRowSplitPoints(const CSplitPoints& horz, const CSplitPoints& vert) const
{
    const CFilledSplitPoints filled = fillHorzTableStructureSplitPoints(horz, vert);
    // Sorting comes first because MergeHeaderSplitPoints needs sorted lists. It then brings back
    // header rules that the filter had taken out of the ordinary rows.
    CSplitPoints rows = MergedAndSorted(filled.Kept, lineHeight);
    CHeaderFinder::MergeHeaderSplitPoints(getHeaderSplitPoints(filled.FilteredExplicit), rows);
    return rows;
}

// Gives at most two hypotheses, the one with a header first. Explicit causes are tried only when
// strong ones yield no header.
CArray<CGenerator::CRowsHypothesis> CGenerator::createHorzSplitPointsHypotheses(
    const CSplitPoints& horz, const CSplitPoints& vert) const
{
    auto withHeader = createHeaderHypothesis(SC_Strong, horz, vert);
    if (!withHeader)
        withHeader = createHeaderHypothesis(SC_Explicit, horz, vert);

    CArray<CRowsHypothesis> hypotheses;
    if (withHeader) {
        hypotheses.push_back(*withHeader);
        if (isHeaderSure(*withHeader, horz))
            return hypotheses;
    }
    // Without a header hypothesis the comparison is with an empty optional, so any plain one is
    // added. A header hypothesis with zero counts and the same positions would make the plain one
    // a duplicate.
    if (const auto plain = createNoHeaderHypothesis(horz); plain && plain != withHeader)
        hypotheses.push_back(*plain);
    return hypotheses;
}

std::optional<CGenerator::CRowsHypothesis> CGenerator::createHeaderHypothesis(
    unsigned cause, const CSplitPoints& horz, const CSplitPoints& vert) const
{
    const CHeaderFinder finder(rect, objects->Resolution(), horzLines, lineHeight, borders, horz, vert);
    CTableHorzHeaderDescription header{ horz, vert };
    // A failed search can leave partial counts in the description, so it is discarded and every
    // call starts with a new one.
    if (!finder.FindHeadersBySplits(cause, header))
        return std::nullopt;

    CRowsHypothesis rows;
    // The finder counts rows of the full list, but the hypothesis needs counts for the list
    // without skipped points, so they are recounted here. If the top header has 3 rows and points
    // 0 and 1 are skipped, only point 2 remains and the three lines become one header row.
    for (int i = 0; i < SizeOf(horz); ++i) {
        if (header.SkippedSplitPoints.Has(i))
            continue;
        rows.SplitPoints.push_back(horz[i]);
        if (i < header.TopHeaderRowsCount)
            ++rows.TopHeaderRowsCount;
        else if (i >= SizeOf(horz) - header.BottomHeaderRowsCount)
            ++rows.BottomHeaderRowsCount;
    }
    if (rows.SplitPoints.empty())
        return std::nullopt;
    return rows;
}

std::optional<CGenerator::CRowsHypothesis> CGenerator::createNoHeaderHypothesis(const CSplitPoints& horz) const
{
    CSplitPoints rows = Filtered(
        horz, [&](const auto& splitPoint) { return !CHeaderFinder::IsHeaderOnlySplitPoint(*splitPoint, rect); });
    // N points make rows 0 to N, so the inclusive last row is the size itself. Header-only points
    // are already gone, and every remaining row must pass as a single line.
    if (rows.empty()
        || !CHeaderFinder::IsPossibleSingleLineSplitPoints(
            rect, *horzLines, lineHeight, rows, borders, 0, SizeOf(rows)))
        return std::nullopt;
    return CRowsHypothesis{ std::move(rows) };
}

// Compares white gaps in the full list, since the hypothesis has lost the skipped gaps between the
// header's lines. Without a top header or a white gap to measure in it, the answer is no.
bool CGenerator::isHeaderSure(const CRowsHypothesis& hypothesis, const CSplitPoints& horz)
{
    const CBodyBounds body = hypothesis.BodyBounds();
    if (!body.Top)
        return false;

    const auto headerBegin = horz.begin() + (hypothesis.TopHeaderRowsCount - 1);
    // The search must succeed, because the bound is the position of a point that was itself taken
    // from this list.
    const auto headerRule = std::ranges::lower_bound(headerBegin, horz.end(), *body.Top, {}, &CSplitPoint::GetPosition);
    VEXO_ASSUME(headerRule != horz.end());
    const auto headerGap = medianWhiteGap({ headerBegin, headerRule });
    if (!headerGap)
        return false;

    const auto bodyEnd = body.Bottom
        ? std::ranges::upper_bound(headerRule + 1, horz.end(), *body.Bottom, {}, &CSplitPoint::GetPosition)
        : horz.end();
    const auto bodyGap = medianWhiteGap({ headerRule + 1, bodyEnd });
    // A body without white gaps offers nothing against the header. Otherwise a header gap of 8
    // gives 10 + 1, so the body's median gap must be at least 12.
    return !bodyGap || minBodyToHeaderSpacing.TruncOf(*headerGap) + 1 < *bodyGap;
}

// The header counts refer to the hypothesis's own split points, so the grid must be built from
// that list and not from the full one.
CPtr<CTableStructure> CGenerator::createTableStructure(const CRowsHypothesis& rows, const CSplitPoints& vert) const
{
    const CSplitPoints& horz = rows.SplitPoints;
    if (isGridEmpty(borders, horz, vert))
        return nullptr;
    auto structure = createGrid(TSM_SingleLine, cutLineFragments(horz, vert), borders, horz, vert);
    structure->SetHeaderColumnsAndRows(0, rows.TopHeaderRowsCount, 0, rows.BottomHeaderRowsCount);
    completeCells(*structure, CS_None);
    return structure;
}

} // namespace Paginax
