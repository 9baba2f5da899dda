#include "elements/charts/ChartDocumentModelObject.h"

#include "toolset/geometry/Rects.h"
#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {
namespace {

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

} // namespace

CChartDocumentModelObjectStructure::CChartDocumentModelObjectStructure(const CChart* chart)
    : chart(chart)
{
    Update();
}

void CChartDocumentModelObjectStructure::Update()
{
    SetRect(chart->Rect() | GetBoundingRect(internalTexts));
}

CChartDocumentModelObject::CChartDocumentModelObject(const CChart* chart)
    : CDocumentModelObject(DMOT_Chart, uniqueIdGenerator.GetNextId())
    , structure(chart)
{
}

CPtr<CChartDocumentModelObject> CChartDocumentModelObject::CreateObject(const CChart* chart)
{
    return MakeObject<CChartDocumentModelObject>(chart);
}

void CChartDocumentModelObject::Update()
{
    structure.Update();
    CSRect rect = structure.Rect();
    for (const CCaption& caption : captions)
        rect |= GetBoundingRect(caption);
    SetRect(rect);
    quality = structure.GetChart()->GetChartQuality();
}

} // namespace Paginax
