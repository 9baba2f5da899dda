// Which lines are filled, and which are sub-headers.
#include "elements/tables/structure/generators/FilledLinesTableStructuresGenerator.h"

#include "elements/tables/structure/generators/TextRows.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CGenerator = CFilledLinesTableStructuresGenerator;

// An object belongs to the row that holds more than this share of its height.
constexpr rational minShareInRow{ 2, 3 };
// It may reach this far, and a pixel more, into a column without filling it. In line heights.
constexpr rational maxIdleOverlap{ 1, 16 };
// Among more columns than this, one may be empty in a filled line.
constexpr int maxStrictColumns = 6;
// Sub-headers are few beside the rows that they title.
constexpr rational maxSubHeadersPerFilledRow{ 2, 3 };
// An indent that tells sub-headers from rows: this many points, or half a line height if that is less.
constexpr int minIndentPoints = 2;
constexpr int minIndentSamples = 2;
// The quantile of the gaps above sub-headers that must stand out from the usual gap.
constexpr rational subHeaderGapQuantile{ 2, 3 };

} // namespace

// Which columns hold something, for each row of the body.
class CGenerator::CFillings {
public:
    CFillings(int firstRow, CArray<int> rowBounds, CArray<int> columnBounds, int lineHeight)
        : firstRow(firstRow)
        , rowBounds(std::move(rowBounds))
        , columnBounds(std::move(columnBounds))
        , idleOverlap(maxIdleOverlap.TruncOf(lineHeight) + 1)
        , columnsByRow(this->rowBounds.size() - 1)
    {
    }

    void updateStripFillings(const CSRect& area)
    {
        const auto row = findVertPosition(area);
        if (!row)
            return;
        for (int column = 0; column + 1 < SizeOf(columnBounds); ++column) {
            if (Column(column).Overlap(area.HorzInterval()) > idleOverlap)
                columnsByRow[*row - firstRow].Set(column);
        }
    }

    std::optional<int> findVertPosition(const CSRect& area) const
    {
        if (area.CenterY() <= rowBounds.front() || area.CenterY() >= rowBounds.back())
            return std::nullopt;
        const auto bottom = std::ranges::upper_bound(rowBounds, area.CenterY());
        if (CInterval(bottom[-1], *bottom).Overlap(area.VertInterval()) <= minShareInRow.TruncOf(area.Height()))
            return std::nullopt;
        return firstRow + static_cast<int>(bottom - rowBounds.begin()) - 1;
    }

    CInterval Column(int column) const { return { columnBounds[column], columnBounds[column + 1] }; }
    int FilledCount(int row) const { return columnsByRow[row - firstRow].ElementsCount(); }
    bool HasFirstColumnOnly(int row) const { return columnsByRow[row - firstRow] == CDynamicBitSet{ 0 }; }

private:
    const int firstRow;
    const CArray<int> rowBounds;
    const CArray<int> columnBounds;
    const int idleOverlap;
    CArray<CDynamicBitSet> columnsByRow;
};

CGenerator::CBody CGenerator::findFilledStrips(int firstRow, int lastRow) const
{
    CBody body{ firstRow, lastRow };
    CFillings fillings(firstRow, fillHorzPositions(body), fillVertPositions(), lineHeight);
    const auto words = objects->WordFragments().GetRectObjects(rect);
    for (const CWordFragment* word : words)
        fillings.updateStripFillings(word->Rect());
    addLeaders(fillings);

    const int columnsCount = SizeOf(vert) + 1;
    const int required = isTolerantModel || columnsCount > maxStrictColumns ? columnsCount - 1 : columnsCount;
    const auto isFilled = [&](int row) { return fillings.FilledCount(row) >= required; };
    for (int row = firstRow; row <= lastRow; ++row) {
        body.FilledRows.Set(row, isFilled(row));
        body.SubHeaderRows.Set(row, row < lastRow && fillings.HasFirstColumnOnly(row) && isFilled(row + 1));
    }

    const bool areSetOff = correctSubHeadersByLeftPositions(body, fillings, words) || correctSubHeadersByGaps(body);
    const int maxSubHeaders = maxSubHeadersPerFilledRow.TruncOf(body.FilledRows.ElementsCount());
    if (!areSetOff || body.SubHeaderRows.ElementsCount() > maxSubHeaders)
        body.SubHeaderRows.DeleteAll();
    return body;
}

CArray<int> CGenerator::fillHorzPositions(const CBody& body) const
{
    CArray<int> bounds{ RowTop(horz, borders, rect, body.FirstRow) };
    for (int row = body.FirstRow; row <= body.LastRow; ++row)
        bounds.push_back(RowBottom(horz, borders, rect, row));
    return bounds;
}

CArray<int> CGenerator::fillVertPositions() const
{
    CArray<int> bounds = Mapped(vert, &CSplitPoint::GetPosition);
    bounds.insert(bounds.begin(), borders.Position(SD_Left, rect));
    bounds.push_back(borders.Position(SD_Right, rect));
    return bounds;
}

void CGenerator::addLeaders(CFillings& fillings) const
{
    for (const bool isVertical : { false, true }) {
        for (const CDottedSeparator* leader : objects->DottedSeparators(isVertical).GetRectObjects(rect)) {
            if (leader->Dots() == nullptr || isTableSeparator(*leader))
                continue;
            for (const CRasterComponent* dot : *leader->Dots())
                fillings.updateStripFillings(dot->Rect());
        }
    }
}

bool CGenerator::isTableSeparator(const CDottedSeparator& separator) const
{
    const CSInterval across = separator.Rect().Interval(CrossAxis(separator.Axis()));
    return std::ranges::any_of(separator.IsVertical() ? vert : horz,
        [&](const auto& splitPoint) { return splitPoint->Across().Contains(across); });
}

// When sub-headers are indented otherwise than rows, every line with nothing but its first column is one.
bool CGenerator::correctSubHeadersByLeftPositions(
    CBody& body, const CFillings& fillings, const CArray<const CWordFragment*>& words) const
{
    constexpr int noText = -1;
    CArray<int> lefts(body.LastRow + 1, noText);
    for (const CWordFragment* word : words) {
        const auto row = fillings.findVertPosition(word->Rect());
        if (row && fillings.Column(0).Intersects(word->Rect().HorzInterval()))
            lefts[*row] = lefts[*row] == noText ? word->Left() : std::min(lefts[*row], word->Left());
    }

    CArray<int> ofSubHeaders;
    CArray<int> ofOthers;
    for (int row = body.FirstRow; row <= body.LastRow; ++row)
        (body.SubHeaderRows.Has(row) ? ofSubHeaders : ofOthers).push_back(lefts[row]);
    if (SizeOf(ofSubHeaders) < minIndentSamples || SizeOf(ofOthers) < minIndentSamples)
        return false;
    const int minIndent = std::min(FromPunctsToPixels(minIndentPoints, objects->Resolution()), lineHeight / 2);
    if (std::abs(Histogram::FindMedian(ofSubHeaders) - Histogram::FindMedian(ofOthers)) < minIndent)
        return false;

    for (int row = body.FirstRow; row <= body.LastRow; ++row) {
        if (fillings.HasFirstColumnOnly(row))
            body.SubHeaderRows.Set(row);
    }
    return true;
}

// When sub-headers have more white above them than rows, those that have not are none.
bool CGenerator::correctSubHeadersByGaps(CBody& body) const
{
    const auto gapAbove = [&](int row) { return horz[row - 1]->Thickness(); };
    CArray<int> subHeaders;
    CArray<int> others;
    for (int row = body.FirstRow + 1; row <= SizeOf(horz); ++row)
        (body.SubHeaderRows.Has(row) ? subHeaders : others).push_back(row);
    if (subHeaders.empty() || others.empty())
        return false;

    const int minGap = MedianOf(others, gapAbove).value() + lineHeight / 2;
    if (QuantileOf(subHeaders, subHeaderGapQuantile, gapAbove).value() < minGap)
        return false;
    for (const int row : subHeaders)
        body.SubHeaderRows.Set(row, gapAbove(row) >= minGap);
    return !body.SubHeaderRows.IsEmpty();
}

} // namespace Paginax
