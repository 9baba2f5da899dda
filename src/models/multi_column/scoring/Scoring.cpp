/*
 * Turns a filled hypothesis into a scored page model, or into null when a measure comes out worst.
 * Columns and incuts are rated one by one and combined by weight, then multiplied by the caller's
 * factor and by how well the columns fit together. Header and footer are mixed in by area, a bonus
 * for the alignment may follow, and last come penalties over the whole hypothesis. The order
 * matters: a failure is tested for before the next step is worked out, and the bonus is settled
 * before the last penalties apply.
 */
#include "models/multi_column/scoring/Scoring.h"

#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "models/multi_column/scoring/ColumnsCorrespondence.h"
#include "models/multi_column/scoring/TablesCorrespondence.h"
#include "models/single_column/ColumnAnalysis.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::MultyColumn {
namespace {

// An incut as large as a column weighs as much.
constexpr int columnWeight = 4;

// A poor strip weighs more than its area, and so pulls the page down harder.
constexpr CQuality minFairStripQuality{ 460 };
// From here on a strip weighs no more than its area.
constexpr CQuality minGoodStripQuality{ 512 };
// This and the next are factors on the area of a strip, for a quality below the first limit and
// for one between the two.
constexpr int poorStripWeight = 8;
constexpr int fairStripWeight = 4;

// Compared with the quality of the columns before the strips are mixed in; below it no alignment
// earns a bonus.
constexpr CQuality minQualityForBonus{ 256 };
constexpr CQuality justifiedBonus{ 341 };
constexpr CQuality leftAlignedBonus{ 128 };
constexpr CQuality rareAlignmentBonus{ 64 };

// Compares the incut with the mean area of a column. With two columns of 200000 pixels in all, an
// incut of 100000 weighs 4, as a column does, and one of 50000 weighs 2. Smaller results are
// raised to 1, so that the incut still counts, and columns without area give 1 instead of a
// division by zero.
std::int64_t calculateIncutWeight(const CTextColumnIncut& incut, const CColumns& columns)
{
    const std::int64_t area = SumOf(columns, [](const auto& column) { return column->GetExtractionRegion()->Area(); });
    return area == 0 ? 1 : std::max<std::int64_t>(1, incut.Rect.Area() * SizeOf(columns) * columnWeight / area);
}

// Every column has the same weight, however short it is; just the incuts are weighed by size.
CQuality combineIndividualQualities(const CHypothesis& hypothesis)
{
    CArray<CQualityPerPiece> pieces;
    for (const auto& column : hypothesis.Columns)
        pieces.emplace_back(column->GetQuality(), columnWeight);
    for (const auto& [incut, instance] : hypothesis.Incuts)
        pieces.emplace_back(instance->GetEstimatedQuality(), calculateIncutWeight(incut, hypothesis.Columns));
    return CQuality::CombineGeometricQualities(pieces);
}

// All factors are worked out even when an early one is worst, since an overloaded product does not
// stop short. An absent header or footer gives a factor of best quality.
CQuality calculateCorrespondencePenalty(const CPage& page, const CHypothesis& hypothesis, TAlignment alignment)
{
    const CColumns& columns = hypothesis.Columns;
    return calculateAlignmentPenalty(columns, alignment) * calculateIntercolumnOverlapPenalty(page, columns)
        * calculateWidthPenalty(columns) * calculateHeightPenalty(page, columns, hypothesis.Incuts)
        * calculateCoincidenceLikePenalty(page, columns, hypothesis.Incuts)
        * calculateTablesCorrespondencePenalty(page, columns)
        * calculateColumnsHeaderOrFooterCorrespondence(page, columns, hypothesis.Header)
        * calculateColumnsHeaderOrFooterCorrespondence(page, columns, hypothesis.Footer);
}

// Beside columns of 90000 pixels, a poor strip of 5000 counts as 40000.
void addHeaderOrFooterQuality(const CDocumentModelInstance& strip, CArray<CQualityPerPiece>& pieces)
{
    const CQuality quality = strip.GetEstimatedQuality();
    const int weight = quality < minFairStripQuality ? poorStripWeight
        : quality < minGoodStripQuality              ? fairStripWeight
                                                     : 1;
    pieces.emplace_back(quality, strip.GetObjectsRegion()->Area() * weight);
}

// Columns and incuts enter as one piece with their joint area, since their qualities are combined
// already. Without a header or footer that piece stands alone.
CQuality combineWithStrips(const CHypothesis& hypothesis, CQuality columnsQuality)
{
    const std::int64_t area = TotalArea(hypothesis.Columns)
        + SumOf(hypothesis.Incuts, [](const auto& incut) { return incut.Instance->GetObjectsRegion()->Area(); });
    CArray<CQualityPerPiece> pieces{ { columnsQuality, area } };
    for (const CDocumentModelInstance* strip : hypothesis.Strips())
        addHeaderOrFooterQuality(*strip, pieces);
    return CQuality::CombineQualities(pieces);
}

CQuality alignmentBonus(TAlignment alignment)
{
    switch (alignment) {
    case A_Undefined:
        // No bonus; calculateAlignmentPenalty has already rated this case as worst.
        return WorstQuality;
    case A_Left:
        return leftAlignedBonus;
    case A_Right:
    case A_Center:
        return rareAlignmentBonus;
    case A_LeftAndRight:
        return justifiedBonus;
    // Must not occur: it ends in the unreachable line, like a value that is not listed.
    case A_Count:
        break;
    }
    VEXO_UNREACHABLE();
}

// The measures that a single column is judged by, over the whole hypothesis.
class CCommonPenalties {
public:
    // The lines of each column are gathered once here and shared by the measures below. The object
    // keeps references to the page and the hypothesis, so both must outlive it.
    CCommonPenalties(const CPage& page, const CHypothesis& hypothesis)
        : page(page)
        , hypothesis(hypothesis)
        , calculator(page.Context.GetPageObjects(), page.Context.Has(DMCA_CjkText))
    {
        for (const auto& column : hypothesis.Columns)
            columns.push_back({ column, LinesOfColumn(*column) });
    }

    CQuality CalculateCommonPenalties() const
    {
        // The measures go in as functions, so none of them runs before LazyProductOf calls it.
        return LazyProductOf([&] { return calculateCoveragePenalty(); }, [&] { return calculateSeparatorsPenalty(); },
            [&] { return calculateRareTextPenalty(); }, [&] { return calculateColumnsIncutCorrespondencePenalty(); },
            [&] { return calculateLostTextPenalty(); });
    }

private:
    // The column is a plain pointer to what the hypothesis holds, while the list of lines is the
    // entry's own.
    struct CColumnAndLines {
        const CColumn* Column;
        CArray<const CLineDocumentModelObject*> Lines;
    };

    const CPage& page;
    const CHypothesis& hypothesis;
    const CTextColumnQualityCalculator calculator;
    CArray<CColumnAndLines> columns;

    CQuality calculateCoveragePenalty() const;
    CQuality calculateSeparatorsPenalty() const;
    CQuality calculateRareTextPenalty() const;
    CQuality calculateColumnsIncutCorrespondencePenalty() const;
    CQuality calculateIncutsCorrespondence(const CColumn& column) const;
    CQuality calculateLostTextPenalty() const;
};

CQuality CCommonPenalties::calculateCoveragePenalty() const
{
    // Needs page.Coverage to be set.
    return QualityOfAll(
        columns, [&](const auto& item) { return calculator.CalculateCutsQuality(*page.Coverage, *item.Column); });
}

CQuality CCommonPenalties::calculateSeparatorsPenalty() const
{
    return QualityOfAll(
        columns, [&](const auto& item) { return calculator.CalculateSeparatorsQuality(item.Lines, *item.Column); });
}

// The columns are combined with equal weight and not multiplied, so the others can partly make up
// for one with thin text.
CQuality CCommonPenalties::calculateRareTextPenalty() const
{
    const auto incuts = Mapped(hypothesis.Incuts, [](const auto& incut) { return incut.Incut.Rect; });
    CArray<CQualityPerPiece> pieces;
    for (const auto& [column, lines] : columns) {
        // An incut explains thin text.
        const bool isCut = AnyOverlaps(incuts, column->Rect());
        pieces.emplace_back(isCut ? BestQuality : calculator.CalculateRareTextQuality(lines, *column), 1);
    }
    return CQuality::CombineGeometricQualities(pieces);
}

// Takes two passes, since an incut may lie close to a table of any column: the tables of all
// columns must be gathered before the first incut is checked against them.
CQuality CCommonPenalties::calculateColumnsIncutCorrespondencePenalty() const
{
    CQuality quality = BestQuality;
    CTables tables;
    for (const auto& column : hypothesis.Columns) {
        quality *= calculateIncutsCorrespondence(*column);
        AppendArray(getTables(*column), tables);
    }
    for (const auto& [incut, instance] : hypothesis.Incuts) {
        if (hasCloseOverlap(page, incut.Rect, tables))
            quality *= calculateBrokenTablesPenalty(page, *instance->GetLayout(), tables);
    }
    return quality;
}

// An incut of the column's own is rated alone, one that comes from outside against the column's own.
CQuality CCommonPenalties::calculateIncutsCorrespondence(const CColumn& column) const
{
    // Goes by bounding rectangles. An empty region counts as inner too, and so stays in the list
    // that outer ones are rated against.
    const auto isInner = [&](const Image::IRegion* region) {
        return region->IsEmpty() || column.GetExtractionRegion()->Rect().Contains(region->Rect());
    };
    const auto regions = Mapped(hypothesis.Incuts, [](const auto& incut) { return incut.Instance->GetRegion(); });
    const auto inner = Filtered(regions, isInner);
    CQuality quality = BestQuality;
    for (const auto& [incut, instance] : hypothesis.Incuts) {
        const Image::IRegion* region = instance->GetRegion();
        // An incut that misses the rectangle of the column leaves its quality alone.
        if (region->HasIntersection(column.Rect())) {
            quality *= calculator.CalculateIncutCorrespondenceQuality(
                column, incut, region, isInner(region) ? CArray<const Image::IRegion*>() : inner);
        }
    }
    return quality;
}

CQuality CCommonPenalties::calculateLostTextPenalty() const
{
    CArray<const CLineDocumentModelObject*> lines;
    for (const CColumnAndLines& item : columns)
        AppendArray(item.Lines, lines);
    // Works on a copy, as Subtract changes the region and that of the context must stay whole.
    const auto rest = page.Context.GetRegion()->Copy();
    for (const auto& incut : hypothesis.Incuts)
        rest->Subtract(incut.Incut.Rect);
    // Incuts and strips account for their own text. What is left is held against the region that
    // the lines and columns cover.
    for (const CDocumentModelInstance* strip : hypothesis.Strips())
        rest->Subtract(strip->GetRegion());
    return calculator.CalculateLostTextQuality(
        rest, calculator.CalculateBasicRegion(lines, PointersOf(hypothesis.Columns)), page.LineHeight);
}

} // namespace

// The factor carries what the caller has measured by its own means, as forceGenerateColumns does
// for close neighbours. If it is worst, the call ends before anything else is rated.
CPtr<CDocumentModelInstance> formHypothesis(const CPage& page, const CHypothesis& hypothesis, CQuality factor)
{
    if (factor == WorstQuality)
        return nullptr;
    const CQuality individual = combineIndividualQualities(hypothesis);
    if (individual == WorstQuality)
        return nullptr;
    // The penalty, the bonus and the finished object must agree on the alignment, so it is worked
    // out once and handed to all three.
    const TAlignment alignment = calculateAlignment(hypothesis.Columns);
    const CQuality correspondence = calculateCorrespondencePenalty(page, hypothesis, alignment);
    if (correspondence == WorstQuality)
        return nullptr;

    const CQuality columnsQuality = factor * (individual * correspondence);
    CQuality quality = combineWithStrips(hypothesis, columnsQuality);
    // The test looks at the columns alone, so a poor header cannot cost them the bonus and a good
    // one cannot earn it.
    if (columnsQuality >= minQualityForBonus)
        quality |= alignmentBonus(alignment);
    // The bonus is already in, so these penalties reduce it along with the rest.
    quality *= CCommonPenalties(page, hypothesis).CalculateCommonPenalties();
    if (quality == WorstQuality)
        return nullptr;

    const CDocumentModelContext& context = page.Context;
    // Header and footer are handed on as they are, null where there is none.
    return MakeObject<CMultyColumnDocumentModelInstance>(context.GetRegion(), context.GetPageObjects(),
        context.GetTableAnalysisParams(), page.GeneratorId, hypothesis.Columns, hypothesis.Incuts, hypothesis.Header,
        hypothesis.Footer, quality, alignment);
}

} // namespace Paginax::MultyColumn
