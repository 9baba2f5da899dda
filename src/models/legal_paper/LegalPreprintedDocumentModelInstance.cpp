/*
 * Presents the line numbers and the inner page as one instance. Regions are the union of both, the
 * quality weighs both, and the layout holds the numbers first and then the page's own layout. Text
 * metrics come straight from the page.
 */
#include "models/legal_paper/LegalPreprintedDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

// Against a weight of 1 for the text.
constexpr int numberingWeight = 2;

} // namespace

// The page must not be null, since the other methods read through it; the generator returns early
// when it has none.
CLegalPreprintedDocumentModelInstance::CLegalPreprintedDocumentModelInstance(const CDocumentModelGenerator& generator,
    CRegions numberingColumnParts, const CDocumentModelInstance* page, CQuality preprintQuality)
    : CDocumentModelInstance(generator)
    , numberingColumnParts(std::move(numberingColumnParts))
    , page(page)
    , preprintQuality(preprintQuality)
{
}

CPtr<const Image::IRegion> CLegalPreprintedDocumentModelInstance::GetEffectiveRegion() const
{
    return ImageWrapper::UniteRegions(numberingColumnParts)->United(page->GetEffectiveRegion());
}

// The numbering counts twice as much as the text, so good text alone cannot make up for poor
// numbers.
CQuality CLegalPreprintedDocumentModelInstance::EstimateQuality() const
{
    return CQuality::CombineGeometricQualities(preprintQuality, numberingWeight, page->GetEstimatedQuality(), 1);
}

CPtr<CFoundLayout> CLegalPreprintedDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    creator.AddLayout(createNumberingColumnLayout(), false);
    creator.AddLayout(page->GetLayout(), true);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CLegalPreprintedDocumentModelInstance::CalculateObjectsRegion() const
{
    return ImageWrapper::UniteRegions(numberingColumnParts)->United(page->GetObjectsRegion());
}

// Adds each connected piece separately, marked as line numbers, so that pieces are not joined into
// one block.
CPtr<CFoundLayout> CLegalPreprintedDocumentModelInstance::createNumberingColumnLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const auto& part : numberingColumnParts)
        creator.AddTextRegion(part, GetRegion(), Folimar::IT_Normal, FTBR_LineNumbers, false);
    return creator.GetLayoutRW();
}

} // namespace Paginax
