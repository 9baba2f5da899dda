/*
 * Presents a table of contents that was already found as the result for its region, deriving
 * quality, layout and occupied region from that one object.
 */
#include "models/contents/TableOfContentsDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

// That a table of contents spans the whole region is some evidence in itself.
constexpr CQuality minTableOfContentsQuality{ 256 };

} // namespace

// The table must not be null, as the methods read through it without a test.
CTableOfContentsDocumentModelInstance::CTableOfContentsDocumentModelInstance(const CDocumentModelGenerator& generator,
    const CTableOfContentsDocumentModelObject* tableOfContents, CQuality additionalPenalty)
    : CDocumentModelInstance(generator)
    , tableOfContents(tableOfContents)
    , additionalPenalty(additionalPenalty)
{
}

CQuality CTableOfContentsDocumentModelInstance::EstimateQuality() const
{
    // Only the table's own quality is softened. The penalty is a plain factor, so lost text can
    // still pull the result below that minimum.
    return additionalPenalty * tableOfContents->GetQuality().Softened(minTableOfContentsQuality);
}

CPtr<CFoundLayout> CTableOfContentsDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    creator.AddObject(tableOfContents, GetRegion());
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CTableOfContentsDocumentModelInstance::CalculateObjectsRegion() const
{
    return ImageWrapper::CreateRegion(tableOfContents->Rect());
}

} // namespace Paginax
