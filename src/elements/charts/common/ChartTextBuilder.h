// Merges the text lines of charts into blocks, which post-builds them.
// A chart inside a larger one takes copies of that one's blocks where merging anew would group its lines alike.
#pragma once

#include "elements/charts/Chart.h"

namespace Paginax {

class IExtractedObjects;

class CChartTextBuilder {
public:
    explicit CChartTextBuilder(const IExtractedObjects& extractedObjects);

    // No block is merged across an anchor. The chart is borrowed until Build.
    void AddChart(CChart& chart, CArray<CRectangularArea> anchors);
    void Build();

private:
    struct CBuildTask {
        CChart* chart;
        CArray<CRectangularArea> anchors;
    };
    class CBuildHistory;

    const int resolution;
    CArray<CBuildTask> tasks;

    bool shouldCreateHistory(const CBuildTask& task) const;
    static bool tryToGetTextByHistories(const CBuildTask& task, const CArray<CBuildHistory>& histories);
    void buildTextInChart(const CBuildTask& task) const;
};

} // namespace Paginax
