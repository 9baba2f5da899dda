// A page with running titles: those found at its four edges, and the instance of the body that they leave.
#pragma once

#include "framework/DocumentModelInstance.h"
#include "models/running_titles/RunningTitleHypothesis.h"

namespace Paginax {

class CRunningTitlesDocumentModelInstance : public CDocumentModelInstance {
public:
    using CRunningTitles = CArray<CPtr<const CRunningTitleDocumentModelObject>>;

    // Every hypothesis must have its model object.
    CRunningTitlesDocumentModelInstance(const CDocumentModelGenerator& generator, const CPageTitleHypotheses& titles,
        const CDocumentModelInstance* page, CQuality runningTitlesQuality);

    const CRunningTitles& GetRunningTitles(TSide side) const { return runningTitles[side]; }
    const CRunningTitles& GetTopRunningTitles() const { return GetRunningTitles(SD_Top); }
    const CRunningTitles& GetBottomRunningTitles() const { return GetRunningTitles(SD_Bottom); }
    // The body. Never null.
    const CDocumentModelInstance* GetPage() const { return page; }

    int GetLineHeight() const override { return page->GetLineHeight(); }
    int GetInterlineDistance() const override { return page->GetInterlineDistance(); }
    CPtr<const Folimar::ITextOrientation> GetTextOrientation() const override { return page->GetTextOrientation(); }

    // The titles count by their height, but at most one against four for the body.
    static CQuality CalculateQuality(CQuality titlesQuality, CQuality pageQuality, int titlesHeight, int pageHeight);

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    std::array<CRunningTitles, AllSides.size()> runningTitles;
    const CPtr<const CDocumentModelInstance> page;
    const CQuality runningTitlesQuality;

    int calculateTopBottomRunningTitlesHeight() const;
    CPtr<CFoundLayout> createRunningTitlesLayout(const CRunningTitles& titles) const;
};

} // namespace Paginax
