// How good the letter's parts are, and how much of the page they explain.
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/xycut/RxycPage.h"
#include "models/single_column/ColumnAnalysis.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// Below these the page is no letter, however good the rest is.
constexpr CQuality minPositionQuality{ 512 };
// Applied to the main columns together, before any layout is rated.
constexpr CQuality minMainColumnsQuality{ 341 };
constexpr CFuzzyThreshold additionalParagraphsCount{ 17, 27 };
// The arrangement of the parts says more than their own quality.
constexpr int componentsWeight = 1;
// Layout counts four parts against one part for the average quality of the components.
constexpr int layoutWeight = 4;
// A column is expected to be aligned; a loose paragraph earns a little when it is.
constexpr CQuality unalignedColumnPenalty{ 896 };
// Joined to the paragraph's quality by a fuzzy or, so it can lift a poor paragraph but not lower a
// good one.
constexpr CQuality alignedParagraphBonus{ 128 };
// Only sure cuts speak against a column that runs across them.
constexpr CQuality minSplitQuality{ 960 };

// Missing alignment lowers a column, whereas for a paragraph an alignment that was found raises
// it.
CQuality calculateColumnQuality(const CTextColumnDocumentModelObject* column)
{
    return column->GetAlignment() == A_Undefined ? column->GetQuality() * unalignedColumnPenalty : column->GetQuality();
}

CQuality calculateParagraphQuality(const CParagraphDocumentModelObject* paragraph)
{
    const CQuality quality = paragraph->GetQuality();
    return paragraph->GetAlignment() == A_Undefined ? quality : quality | alignedParagraphBonus;
}

} // namespace

// The final rating of a hypothesis. The stages run from the arrangement of the blocks to the full
// layout, and each can end the work with WorstQuality.
CQuality CBusinessLetterDocumentModelGenerator::findInstanceQuality(
    const CMainTextFormatting& formatting, const CSignatures& signatures) const
{
    // Signatures enter by their presence here, not by their number.
    const CQuality position = calculateRelativeComponentPositionPenalty(formatting, !signatures.IsEmpty());
    if (position < minPositionQuality)
        return WorstQuality;

    const CQuality lostText = calculateLostTextPenalty(formatting.LineHeight);
    const CQuality lostSeparators = calculateLostSeparatorsPenalty(formatting.LineHeight);
    // A product already at the bottom cannot recover, so the many ratings of the hypothesis are
    // spared.
    if (lostText * lostSeparators * position <= WorstQuality)
        return WorstQuality;
    return lostText * (position * calculateHypothesisQuality(formatting.LineHeight)) * lostSeparators;
}

// The body is rated twice over: as a gate that must be passed, and as a factor on the final mix.
// It stands outside the weighted average, so a good layout cannot make up for cut columns.
CQuality CBusinessLetterDocumentModelGenerator::calculateHypothesisQuality(int lineHeight) const
{
    const CQuality body =
        QualityOfAll(mainColumns, [&](const CColumn* column) { return calculateColumnPenalty(*column); });
    if (body < minMainColumnsQuality)
        return WorstQuality;

    const CTextColumnQualityCalculator calculator(Context().GetPageObjects(), hasCJKLanguage());
    // A letter without a margin column is no worse for it.
    CQuality layout = additionalColumn == nullptr ? BestQuality : calculateColumnPenalty(*additionalColumn);
    // Measured against the rectangles of the blocks, where calculateLostTextPenalty goes by the
    // lines in them. Text between the lines of a block therefore counts as explained here.
    layout *= calculator.CalculateLostTextQuality(localizationRegion(), findHypothesisRegion(), lineHeight);
    layout *= additionalParagraphsCount.Below(SizeOf(additionalParagraphs));
    layout *= findPenaltyForCloseAdditionalBlocks(lineHeight);
    layout *= calculatePenaltyForAdditionalBlocks(lineHeight);
    layout *= calculatePenaltyForLargeAdditionalTextArea();
    return CQuality::CombineQualities(findAverageComponentQuality(), componentsWeight, layout, layoutWeight) * body;
}

// Weighted by area, so a large column outweighs many small paragraphs. The margin column is
// included, pictures are not.
CQuality CBusinessLetterDocumentModelGenerator::findAverageComponentQuality() const
{
    auto pieces = QualityPiecesOf(allColumns(), calculateColumnQuality, AreaOf);
    AppendArray(QualityPiecesOf(additionalParagraphs, calculateParagraphQuality, AreaOf), pieces);
    return CQuality::CombineQualities(pieces);
}

// Falls when cuts or separators run through the column.
CQuality CBusinessLetterDocumentModelGenerator::calculateColumnPenalty(const CColumn& column) const
{
    const CTextColumnQualityCalculator calculator(Context().GetPageObjects(), hasCJKLanguage());
    // The cuts are taken within the column's own extraction region, and those less sure than the
    // threshold are ignored.
    const auto coverage =
        Context().GetRxycPage()->CreateMaximalOverlapsCoverage(column.GetExtractionRegion(), minSplitQuality);
    // Handed over as functions, cuts first, so that the separators need not be rated once the cuts
    // have ruled the column out.
    return LazyProductOf([&] { return calculator.CalculateCutsQuality(*coverage, column); },
        [&] { return calculator.CalculateSeparatorsQuality(LinesOfColumn(column), column); });
}

// Checks how much text of the region lies outside both the pictures and the extracted lines.
CQuality CBusinessLetterDocumentModelGenerator::calculateLostTextPenalty(int lineHeight) const
{
    CArray<const CLineDocumentModelObject*> lines;
    for (const auto& paragraph : additionalParagraphs)
        AppendArray(paragraph->GetLines(), lines);
    const auto columns = allColumns();
    for (const CColumn* column : columns)
        AppendArray(LinesOfColumn(*column), lines);
    // Lines from paragraphs and columns were gathered block by block; sorting puts them into one
    // order down the page before the region is built from them.
    SortBy(lines, &CLineDocumentModelObject::GetBaseLine);

    const CTextColumnQualityCalculator calculator(Context().GetPageObjects(), hasCJKLanguage());
    // Text inside a picture counts as explained, so it is not reported as lost.
    const auto covered = ImageWrapper::CreateRegion(pictureObjects, RectOf);
    covered->Unite(calculator.CalculateBasicRegion(lines, columns));
    return calculator.CalculateLostTextQuality(localizationRegion(), covered, lineHeight);
}

// Built from whole rectangles: paragraphs, pictures, main columns and the margin column.
CPtr<Image::IRegion> CBusinessLetterDocumentModelGenerator::findHypothesisRegion() const
{
    CRects rects = additionalBlockRects();
    AppendArray(RectsOf(allColumns()), rects);
    return ImageWrapper::CreateRegion(rects);
}

// The main columns in their order, with the margin column last if there is one. The pointers do
// not own the columns, so the list must not outlive the members.
CArray<const CTextColumnDocumentModelObject*> CBusinessLetterDocumentModelGenerator::allColumns() const
{
    auto columns = PointersOf(mainColumns);
    if (additionalColumn != nullptr)
        columns.push_back(additionalColumn);
    return columns;
}

} // namespace Paginax
