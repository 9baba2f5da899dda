#include "models/pgx7/objects/StructureImageObjects.h"

#include "elements/charts/Chart.h"
#include "elements/free_text/UnconstrainedText.h"
#include "elements/grid/TableStructure.h"

namespace Pgx7 {

CChartImageObject::CChartImageObject(const CSRect& rect, CImageObjectType type)
    : CDerivedFromImageObject(rect, type)
{
}

CChartImageObject::~CChartImageObject() = default;

void CChartImageObject::SetChartStructureAndInternalTexts(const Paginax::CChart* newChart, const CChartTexts& newTexts)
{
    chart = newChart;
    texts = newTexts;
}

std::unique_ptr<CImageObject> CChartImageObject::MakeCopy(bool transpose) const
{
    VEXO_ASSUME(!transpose);
    auto copy = std::make_unique<CChartImageObject>();
    copy->Merge(CImageObject::MakeCopy());
    copy->SetChartStructureAndInternalTexts(chart, texts);
    return copy;
}

CTableImageObject::CTableImageObject(const CSRect& rect, CImageObjectType type)
    : CDerivedFromImageObject(rect, type)
{
}

CTableImageObject::~CTableImageObject() = default;

void CTableImageObject::SetTableStructure(const Paginax::CTableStructure* newStructure)
{
    structure = newStructure;
}

std::unique_ptr<CImageObject> CTableImageObject::MakeCopy(bool transpose) const
{
    VEXO_ASSUME(!transpose);
    auto copy = std::make_unique<CTableImageObject>();
    copy->Merge(CImageObject::MakeCopy());
    if (!Region.IsEmpty()) {
        copy->SetRegion();
        copy->ConvexifyRegion();
    }
    copy->structure = structure;
    return copy;
}

} // namespace Pgx7
