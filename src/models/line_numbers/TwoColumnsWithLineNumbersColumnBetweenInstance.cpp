/*
 * Weighs and draws one reading of a region in which line numbers stand beside one or two text
 * columns. The optional right column is handled in one place, columns(), and the quality, layout,
 * covered area and mean measures go through that list, so they need no null test of their own.
 */
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

CTwoColumnsWithLineNumbersColumnBetweenInstance::CTwoColumnsWithLineNumbersColumnBetweenInstance(
    const CDocumentModelGenerator& generator, const CColumn* left, const CColumn* right, CQuality columnsQuality,
    const CSRect& lineNumbersRect, CQuality lineNumbersQuality)
    : CDocumentModelInstance(generator)
    , left(left)
    , right(right)
    , columnsQuality(columnsQuality)
    , lineNumbersRect(lineNumbersRect)
    , lineNumbersQuality(lineNumbersQuality)
{
    // Only the left column is required, since columns() puts it in the list untested; a null right
    // one means a single column.
    VEXO_ASSUME(left != nullptr && GetRegion()->HasIntersection(lineNumbersRect));
}

CQuality CTwoColumnsWithLineNumbersColumnBetweenInstance::EstimateQuality() const
{
    const CQuality own = CQuality::CombineQualities(QualityPiecesOf(columns(), &CColumn::GetQuality, &CColumn::Height));
    return own * columnsQuality * lineNumbersQuality;
}

CPtr<CFoundLayout> CTwoColumnsWithLineNumbersColumnBetweenInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const CColumn* column : columns())
        creator.AddObject(column, column->GetExtractionRegion());
    creator.AddTextRegion(Image::MakeRegion(lineNumbersRect), GetRegion(), Folimar::IT_Normal, FTBR_LineNumbers, false);
    return creator.GetLayoutRW();
}

// Each column is joined to the numbers in the rows that they share.
CPtr<const Image::IRegion> CTwoColumnsWithLineNumbersColumnBetweenInstance::CalculateObjectsRegion() const
{
    // With a column at x 0-400, y 0-1000 and numbers at x 420-450, y 100-900, the gap 400-420 is
    // filled in rows 100-900 only.
    const auto result = Image::MakeRegion(lineNumbersRect);
    for (const CColumn* column : columns()) {
        const CSRect& rect = column->Rect();
        result->Unite(rect);
        result->Unite(
            (rect | lineNumbersRect).WithInterval(AX_Vertical, rect.VertInterval() & lineNumbersRect.VertInterval()));
    }
    return result;
}

CArray<const CTextColumnDocumentModelObject*> CTwoColumnsWithLineNumbersColumnBetweenInstance::columns() const
{
    if (right == nullptr)
        return { left };
    return { left, right };
}

// Weighted by height, over the columns that know it.
int CTwoColumnsWithLineNumbersColumnBetweenInstance::meanOf(int (CColumn::*measure)() const) const
{
    // A measure of -1 means unknown and would drag the mean down. Heights 300 and 100 with values
    // 20 and 24 give 8400 / 400 = 21.
    const auto known = Filtered(columns(), [&](const CColumn* column) { return (column->*measure)() != -1; });
    return known.empty() ? -1 : WeightedMeanOf(known, measure, &CColumn::Height).Trunc();
}

} // namespace Paginax
