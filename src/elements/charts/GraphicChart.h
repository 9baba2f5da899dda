// A line graph or a similar plot of thin curves.
#pragma once

#include "elements/charts/Chart.h"

namespace Paginax {

class CGraphicChart : public CChartWithAxes {
public:
    TChartType GetChartType() const override { return CT_Graphic; }

    // Both sides exceed the size, and the ink fills a fifth of the rectangle at most, as drawn lines do.
    static bool IsSureGraphicWord(const CWordFragment& word, int minSize);

protected:
    void DoAbsorbInternalObjects(CChart* other) override;
};

} // namespace Paginax
