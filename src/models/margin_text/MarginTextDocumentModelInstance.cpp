/*
 * Combines a main text and one or two columns of notes into a single result: its quality, its
 * layout and the region it covers. Both ways to a quality end in doEstimateQuality. The static one
 * puts BestQuality in place of the main text's quality, which gives an upper bound without any
 * main text instance. Either column may be null, so every use of one is guarded.
 */
#include "models/margin_text/MarginTextDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

constexpr int marginsWeight = 1;
// The margins are first merged into one quality, so the main text counts four times as much as
// they do, whether there is one margin or two.
constexpr int mainTextWeight = 4;

} // namespace

CMarginTextDocumentModelInstance::CMarginTextDocumentModelInstance(const CDocumentModelGenerator& generator,
    const CColumn* leftColumn, CQuality leftColumnQuality, const CColumn* rightColumn, CQuality rightColumnQuality,
    const CDocumentModelInstance* mainTextInstance)
    : CDocumentModelInstance(generator)
    , leftColumn(leftColumn)
    , leftColumnQuality(leftColumnQuality)
    , rightColumn(rightColumn)
    , rightColumnQuality(rightColumnQuality)
    , mainTextInstance(mainTextInstance)
{
    VEXO_ASSUME(mainTextInstance != nullptr);
}

CQuality CMarginTextDocumentModelInstance::CalculateMaxPossibleQuality(
    const CColumn* leftColumn, CQuality leftQuality, const CColumn* rightColumn, CQuality rightQuality)
{
    return doEstimateQuality(leftColumn, leftQuality, rightColumn, rightQuality, BestQuality);
}

CQuality CMarginTextDocumentModelInstance::EstimateQuality() const
{
    return doEstimateQuality(
        leftColumn, leftColumnQuality, rightColumn, rightColumnQuality, mainTextInstance->GetEstimatedQuality());
}

CPtr<CFoundLayout> CMarginTextDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    if (leftColumn != nullptr)
        creator.AddObject(leftColumn, leftColumn->GetExtractionRegion());
    creator.AddLayout(mainTextInstance->GetLayout(), false);
    if (rightColumn != nullptr)
        creator.AddObject(rightColumn, rightColumn->GetExtractionRegion());
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CMarginTextDocumentModelInstance::CalculateObjectsRegion() const
{
    ImageWrapper::CRegionBuilder covered;
    covered.Add(mainTextInstance->GetObjectsRegion());
    // A column counts here with its own rectangle, whereas the layout is given its extraction
    // region.
    for (const CColumn* column : { leftColumn.Ptr(), rightColumn.Ptr() }) {
        if (column != nullptr)
            covered.Add(column->Rect());
    }
    return covered.Build();
}

CQuality CMarginTextDocumentModelInstance::doEstimateQuality(const CColumn* leftColumn, CQuality leftQuality,
    const CColumn* rightColumn, CQuality rightQuality, CQuality mainQuality)
{
    CArray<CQualityPerPiece> margins;
    // The judgement of the column as a margin multiplies its quality as text, so a weakness in
    // either lowers the product.
    if (leftColumn != nullptr)
        margins.emplace_back(leftQuality * leftColumn->GetQuality(), 1);
    if (rightColumn != nullptr)
        margins.emplace_back(rightQuality * rightColumn->GetQuality(), 1);
    // With two null columns there would be nothing to combine, so callers must supply at least
    // one.
    VEXO_ASSUME(!margins.empty());
    return CQuality::CombineQualities(CQuality::CombineQualities(margins), marginsWeight, mainQuality, mainTextWeight);
}

} // namespace Paginax
