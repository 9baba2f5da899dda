#include "competition/comparators/ComparatorTools.h"

#include "models/transformed/SkewedDocumentModel.h"

namespace Paginax::DocumentModelInstancesComparatorTools {

const CDocumentModelInstance* WrappedPageOf(const CDocumentModelInstance& instance)
{
    if (const auto* skewed = DynamicCast<CSkewedDocumentModelInstance>(&instance))
        return skewed->GetPage();
    return nullptr;
}

} // namespace Paginax::DocumentModelInstancesComparatorTools
