/*
 * Keeps a chart's model object in step with what it holds: texts and captions gather first, then
 * an update recomputes the structure's rectangle, the whole rectangle and the quality.
 */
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
    : CCaptionedObject(DMOT_Chart, uniqueIdGenerator.GetNextId())
    , structure(chart)
{
}

CPtr<CChartDocumentModelObject> CChartDocumentModelObject::CreateObject(const CChart* chart)
{
    return MakeObject<CChartDocumentModelObject>(chart);
}

void CChartDocumentModelObject::Update()
{
    // The structure goes first, because the next line builds on the rectangle that it has just
    // recomputed.
    structure.Update();
    SetRect(structure.Rect() | CaptionsRect());
    quality = structure.GetChart()->GetChartQuality();
    SetUpdated(true);
}

} // namespace Paginax
