#include "competition/comparators/ComparatorTools.h"

#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "models/running_titles/RunningTitlesDocumentModelInstance.h"
#include "models/shadow/ShadowDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "models/transformed/SkewedDocumentModel.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::DocumentModelInstancesComparatorTools {

const CDocumentModelInstance* WrappedPageOf(const CDocumentModelInstance& instance)
{
    if (const auto* skewed = DynamicCast<CSkewedDocumentModelInstance>(&instance))
        return skewed->GetPage();
    if (const auto* shadow = DynamicCast<CShadowDocumentModelInstance>(&instance))
        return shadow->GetPage();
    if (const auto* titled = DynamicCast<CRunningTitlesDocumentModelInstance>(&instance))
        return titled->GetPage();
    return nullptr;
}

CArray<const CDocumentModelInstance*> PartsOf(const CDocumentModelInstance& instance)
{
    const auto* compound = FindInstance<CCompoundPageDocumentModelInstance>(instance);
    return compound != nullptr ? PointersOf(compound->GetInstances()) : CArray<const CDocumentModelInstance*>();
}

CArray<const CTextColumnDocumentModelObject*> MarginColumnsOf(const CMarginTextDocumentModelInstance& page)
{
    CArray<const CTextColumnDocumentModelObject*> columns{ page.GetLeftColumn(), page.GetRightColumn() };
    std::erase(columns, nullptr);
    return columns;
}

const CTextColumnIncut* FindIncutThatCuts(
    const CSRect& rect, const CArray<CTextColumnIncutDocumentModelInstance>& incuts)
{
    const auto* first = FirstThat(incuts, [&](const auto& next) { return next.Incut.Rect.Intersects(rect); });
    return first != nullptr && !first->Incut.Rect.Contains(rect) ? &first->Incut : nullptr;
}

const CTextColumnIncut* FindIncutThatCuts(const CSRect& rect, const CSingleColumnDocumentModelInstance& single)
{
    const Image::IRegion& text = *single.GetColumn()->GetExtractionRegion();
    return text.HasIntersection(rect) && !text.Contains(rect) ? FindIncutThatCuts(rect, single.GetIncutInstances())
                                                              : nullptr;
}

int SumOfGutters(const CArray<CSRect>& columns)
{
    int sum = 0;
    for (int i = 1; i < SizeOf(columns); ++i)
        sum += std::max(0, columns[i].left - columns[i - 1].right);
    return sum;
}

} // namespace Paginax::DocumentModelInstancesComparatorTools
