// Image objects that carry a table or a chart of the main engine to the output. The structures are in page pixels.
// Both start without type bits; copies share the structure, and cannot be transposed.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Paginax {
class CChart;
class CTableStructure;
class CUnconstrainedText;
} // namespace Paginax

namespace Pgx7 {

using CChartTexts = CArray<CPtr<const Paginax::CUnconstrainedText>>;

class CChartImageObject : public CDerivedFromImageObject {
public:
    explicit CChartImageObject(const CSRect& rect = {}, CImageObjectType type = 0);
    ~CChartImageObject() override;

    void SetChartStructureAndInternalTexts(const Paginax::CChart* newChart, const CChartTexts& newTexts);
    const Paginax::CChart* GetChartStructure() const { return chart.Ptr(); }
    const CChartTexts& GetTextsInside() const { return texts; }

    std::unique_ptr<CImageObject> MakeCopy(bool transpose = false) const override;

private:
    CPtr<const Paginax::CChart> chart;
    CChartTexts texts;
};

class CTableImageObject : public CDerivedFromImageObject {
public:
    explicit CTableImageObject(const CSRect& rect = {}, CImageObjectType type = 0);
    ~CTableImageObject() override;

    void SetTableStructure(const Paginax::CTableStructure* newStructure);
    const Paginax::CTableStructure* GetTableStructure() const { return structure.Ptr(); }

    std::unique_ptr<CImageObject> MakeCopy(bool transpose = false) const override;

private:
    CPtr<const Paginax::CTableStructure> structure;
};

} // namespace Pgx7
