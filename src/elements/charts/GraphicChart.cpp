#include "elements/charts/GraphicChart.h"

namespace Paginax {
namespace {

// Drawn lines leave most of their rectangle white.
constexpr rational maxGraphicDensity{ 1, 5 };

} // namespace

bool CGraphicChart::IsSureGraphicWord(const CWordFragment& word, int minSize)
{
    return word.Rect().MinDimension() > minSize && word.RasterInfo() != nullptr
        && word.RasterInfo()->BlackPixelsCount() <= maxGraphicDensity.FloorOf(word.Area());
}

void CGraphicChart::DoAbsorbInternalObjects(CChart* other)
{
    CChartWithAxes::DoAbsorbInternalObjects(CheckCast<CGraphicChart>(other));
}

} // namespace Paginax
