// The strategy that looks for a column at one side of an area. It only ever adds hypotheses: the area stays as it is.
#include "models/legacy_compound/CompoundPageDocumentModelGenerator.h"

#include "models/legacy_compound/columns/ColumnBounds.h"
#include "models/legacy_compound/quality/SplitMeasures.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"

namespace Paginax::Legacy {
namespace {

// In line heights.
constexpr int minColumnWidth = 4;
// A column is narrower than the rest, or than so many times the rest when rules speak for it.
constexpr int supportedWidthFactor = 2;
// Beside a rest that is divided further it is narrower than this share of that.
constexpr rational maxWidthBesideSections{ 2, 3 };
// Neighbouring columns differ in width by less than this.
constexpr rational maxWidthRatio{ 5, 2 };

const CSRect& columnRectOf(const CDocumentModelInstance& instance)
{
    return CheckCast<CSingleColumnDocumentModelInstance>(&instance)->GetColumn()->Rect();
}

bool isValidExtraColumn(const CSRect& column, const CSRect& other)
{
    return other.Width() < maxWidthRatio * column.Width() && column.Width() < maxWidthRatio * other.Width();
}

// Beside the columns of an analysed rest.
bool isValidExtraColumn(const CDocumentModelInstance& extra, const CDocumentModelInstance& rest)
{
    const CSRect& column = columnRectOf(extra);
    if (const auto* columns = DynamicCast<CMultyColumnDocumentModelInstance>(&rest))
        return std::ranges::all_of(
            columns->GetColumns(), [&](const auto& other) { return isValidExtraColumn(column, other->Rect()); });
    return DynamicCast<Pgx7::CPgx7StyleBlocksDocumentModelInstance>(&rest) != nullptr
        || isValidExtraColumn(column, columnRectOf(rest));
}

// Beside a divided rest: it must run along every part of that.
bool isValidExtraColumn(const CDocumentModelInstance& extra, const CPageArea& rest)
{
    const CSInterval rows = columnRectOf(extra).VertInterval();
    return std::ranges::all_of(
        rest.Children(), [&](const CPageArea& part) { return part.Rect().VertInterval().Intersects(rows); });
}

} // namespace

struct CCompoundPageDocumentModelGenerator::CExtraColumn {
    TSide Side = SD_Left;
    CSInterval Gap;
    // Both reach a little into the gap.
    CPtr<const Image::IRegion> Region;
    CPtr<const Image::IRegion> RestRegion;
    int Width = 0;
    int RestWidth = 0;
    bool IsGoodDivided = false;
    // It is well divided, or the rest has sections that it does not share.
    bool IsSupported = false;
    CPtr<const CDocumentModelInstance> Instance;
    // For a narrow gap.
    CQuality Penalty;

    // Gives the area the column and the rest as children, from left to right, and answers the rest.
    CPageArea& Divide(CPageArea& area) const
    {
        if (Side == SD_Left)
            area.AddAnalyzedChild(Region, Instance);
        CPageArea& rest = area.AddChildArea(RestRegion);
        if (Side == SD_Right)
            area.AddAnalyzedChild(Region, Instance);
        area.SetDivisionType(CPageArea::DT_ExtraColumn);
        return rest;
    }

    void Offer(std::unique_ptr<CHypothesis> hypothesis, CHypotheses& alternatives) const
    {
        hypothesis->Penalize(Penalty);
        alternatives.push_back(std::move(hypothesis));
    }
};

void CCompoundPageDocumentModelGenerator::tryToProcessPageAreaByExtraColumn(
    const CPageArea& area, const CHypothesis& hypothesis, CHypotheses& alternatives)
{
    VEXO_ASSUME(area.IsUnprocessed());
    const CAncestorDivisions ancestors = findDivisionTypesFromAncestors(area);
    if (ancestors.InExtraColumn)
        return;
    const CArray<CExtraColumn> columns = findExtraColumns(area, ancestors.InSections);

    if (columns.size() == 2 && columns.front().Gap == columns.back().Gap) {
        if (isValidExtraColumn(*columns.front().Instance, *columns.back().Instance))
            alternatives.push_back(processPageAreaCopyByLeftAndRightColumn(area, hypothesis, columns));
        return;
    }

    bool hasSections = false;
    for (const CExtraColumn& column : columns) {
        if (column.Width < maxWidthBesideSections * column.RestWidth)
            hasSections |= processPageAreaCopyByExtraColumnAndSections(area, hypothesis, column, alternatives);
    }
    if (hasSections)
        return;
    for (const CExtraColumn& column : columns)
        processPageAreaCopyByExtraColumnAndColumns(area, hypothesis, column, false, alternatives);
}

// Of the leftmost and the rightmost column, those that are worth trying and read as one column of text.
auto CCompoundPageDocumentModelGenerator::findExtraColumns(const CPageArea& area, bool isInSections)
    -> CArray<CExtraColumn>
{
    const int lineHeight = getLineHeight(area.Blocks(), pageText.LineHeight);
    const CArray<CSInterval> gaps = findColumnBounds(Context().ExtractedObjects(), area, lineHeight);
    if (gaps.empty())
        return {};
    std::array sides{ createExtraColumn(area, SD_Left, gaps.front()), createExtraColumn(area, SD_Right, gaps.back()) };
    // Rules that speak for both sides alike single out neither.
    if (gaps.size() > 1 && std::ranges::all_of(sides, &CExtraColumn::IsSupported)) {
        for (CExtraColumn& column : sides)
            column.IsSupported = column.IsGoodDivided = false;
    }
    const bool needsSupport = isInSections || std::ranges::any_of(sides, &CExtraColumn::IsSupported);

    CArray<CExtraColumn> columns;
    for (CExtraColumn& column : sides) {
        if ((needsSupport && !column.IsSupported)
            || column.Width >= (column.IsSupported ? supportedWidthFactor : 1) * column.RestWidth)
            continue;
        column.Instance = holder.generateInstance(column.Region, allowedOf({ DM_SingleColumn }));
        if (column.Instance == nullptr || columnRectOf(*column.Instance).Width() < minColumnWidth * lineHeight)
            continue;
        column.Penalty = calculateColumnBoundWidthPenalty(column.Gap.Length(), *column.Instance, pageText.LineHeight);
        columns.push_back(column);
    }
    return columns;
}

auto CCompoundPageDocumentModelGenerator::createExtraColumn(const CPageArea& area, TSide side, CSInterval gap) const
    -> CExtraColumn
{
    const CSRect gutter = area.Rect().WithInterval(AX_Horizontal, gap);
    const int reach = std::min(MaxBlockExpansion(Context()), gap.Length());
    const auto rectAt = [&](TSide outer) { return area.Rect().WithSide(OppositeSide(outer), gutter.Side(outer)); };
    const auto regionAt = [&](TSide outer) {
        return area.GetRegion()->Intersected(rectAt(outer).Extended(OppositeSide(outer), reach));
    };

    const IExtractedObjects& objects = Context().ExtractedObjects();
    CExtraColumn column;
    column.Side = side;
    column.Gap = gap;
    column.Region = regionAt(side);
    column.RestRegion = regionAt(OppositeSide(side));
    column.Width = rectAt(side).Width();
    column.RestWidth = rectAt(OppositeSide(side)).Width();
    column.IsGoodDivided = isColumnGoodDivided(objects, gap, column.Region, column.RestRegion, area.Blocks());
    column.IsSupported = column.IsGoodDivided || expectSectionsInRegion(objects, column.RestRegion, area.Blocks());
    return column;
}

std::unique_ptr<CHypothesis> CCompoundPageDocumentModelGenerator::processPageAreaCopyByLeftAndRightColumn(
    const CPageArea& area, const CHypothesis& hypothesis, const CArray<CExtraColumn>& columns)
{
    CAlternative copy(hypothesis, area);
    for (const CExtraColumn& column : columns)
        copy.Area->AddAnalyzedChild(column.Region, column.Instance);
    copy.Area->SetDivisionType(CPageArea::DT_ExtraColumn);
    return std::move(copy.Hypothesis);
}

// The rest must be divided by some strategy. Its alternative divisions are offered even when that fails.
bool CCompoundPageDocumentModelGenerator::processPageAreaCopyByExtraColumnAndSections(
    const CPageArea& area, const CHypothesis& hypothesis, const CExtraColumn& column, CHypotheses& alternatives)
{
    CAlternative copy(hypothesis, area);
    CPageArea& rest = column.Divide(*copy.Area);
    CHypotheses restAlternatives;
    const bool isValid = processPageArea(rest, *copy.Hypothesis, restAlternatives, false) && rest.HasChildren()
        && isValidExtraColumn(*column.Instance, rest);
    if (isValid)
        column.Offer(std::move(copy.Hypothesis), alternatives);
    for (auto& alternative : restAlternatives)
        column.Offer(std::move(alternative), alternatives);
    return isValid;
}

// The rest is analysed as a whole; by the older engine too, if rules set the column off.
void CCompoundPageDocumentModelGenerator::processPageAreaCopyByExtraColumnAndColumns(const CPageArea& area,
    const CHypothesis& hypothesis, const CExtraColumn& column, bool inverted, CHypotheses& alternatives)
{
    CDocumentModels models{ DM_SingleColumn, DM_MultyColumn };
    if (column.IsGoodDivided)
        models |= CDocumentModels{ DM_Pgx7StyleBlocks };
    const auto instance = holder.generateInstance(column.RestRegion, allowedOf(models), MinAreaQuality, inverted);
    if (instance == nullptr || !isValidExtraColumn(*column.Instance, *instance))
        return;
    CAlternative copy(hypothesis, area);
    CPageArea& rest = column.Divide(*copy.Area);
    rest.SetLeafType(CPageArea::PALT_Normal);
    rest.SetInstance(instance);
    column.Offer(std::move(copy.Hypothesis), alternatives);
}

} // namespace Paginax::Legacy
