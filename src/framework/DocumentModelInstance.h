// One complete hypothesis of how a region is built, as a generator proposes it.
//
// Hypotheses compete by three qualities: the estimated one, which says how good it is; the sorting one, which is that
// less the penalties for its place among its competitors; and the cut-off one, below which no later hypothesis is
// worth generating. Everything but the sorting quality is computed once, on first use.
#pragma once

#include "found/FoundLayout.h"

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

class CDocumentModelGenerator;

class CDocumentModelInstance : public CFastObject {
public:
    // Competitors that may come this close to an instance are still run.
    static constexpr CQuality DefaultQualityGap{ 896 };

    CDocumentModelInstance(const CDocumentModelInstance&) = delete;
    CDocumentModelInstance& operator=(const CDocumentModelInstance&) = delete;

    int GetId() const { return id; }
    int GetGeneratorId() const { return generatorId; }
    const Image::IRegion* GetRegion() const { return region; }
    const Folimar::IPageObjects* GetPageObjects() const { return pageObjects; }
    const ITableAnalysisParams* GetTableAnalysisParams() const { return tableParams; }

    CQuality GetEstimatedQuality() const;
    CQuality GetSortingQuality() const { return sortingFactor * GetEstimatedQuality(); }
    void AddSortingPenalty(CQuality penalty) { sortingFactor *= penalty; }
    CQuality GetCutoffQuality() const;

    // Never null, and the same object for every caller.
    CPtr<CFoundLayout> GetLayout() const;
    // What the instance's objects really cover. Never null.
    const Image::IRegion* GetObjectsRegion() const;

    // In pixels; -1 unless the model knows them.
    virtual int GetLineHeight() const { return -1; }
    virtual int GetInterlineDistance() const { return -1; }
    // Upright horizontal text unless the model says otherwise.
    virtual CPtr<const Folimar::ITextOrientation> GetTextOrientation() const;
    virtual CPtr<const Image::IRegion> GetEffectiveRegion() const { return region; }

protected:
    CDocumentModelInstance(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const ITableAnalysisParams* tableParams, int generatorId);
    // On the region, the page objects and the table parameters of the generator's context.
    explicit CDocumentModelInstance(const CDocumentModelGenerator& generator);

    // None of these may answer an undefined quality or null.
    virtual CQuality CalculateCutoffQuality() const { return DefaultQualityGap * GetEstimatedQuality(); }
    virtual CQuality EstimateQuality() const = 0;
    virtual CPtr<CFoundLayout> CreateLayout() const = 0;
    virtual CPtr<const Image::IRegion> CalculateObjectsRegion() const = 0;

private:
    const int id;
    const int generatorId;
    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const ITableAnalysisParams> tableParams;
    CQuality sortingFactor = BestQuality;
    mutable CQuality estimatedQuality;
    mutable CQuality cutoffQuality;
    mutable CPtr<CFoundLayout> layout;
    mutable CPtr<const Image::IRegion> objectsRegion;
};

using CDocumentModelInstances = CArray<CPtr<CDocumentModelInstance>>;

} // namespace Paginax
