// The older generator of compound pages, which a setting puts in the place of the newer one.
//
// It searches best first among whole-page hypotheses, each a tree of areas. One step does one thing to the best of
// them: it divides a leaf, or has a leaf analysed by the simple models, or, when neither is left to do, yields the
// page. A strategy that sees other ways to divide an area adds them as hypotheses of their own.
#pragma once

#include "framework/Competition.h"
#include "models/legacy_compound/areas/InstancesHolder.h"
#include "models/legacy_compound/areas/PageArea.h"

namespace Paginax::Legacy {

class CCompoundPageDocumentModelGenerator : public CDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_CompoundPage; }
    // It runs after all its competitors.
    int GetSortingPriority() const override { return 0; }

    // It has started, and has either split the region around its large pictures or found none left in it.
    bool IsAprioryBetterThanComplexPicture() const;

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    using CRegions = CArray<CPtr<const Image::IRegion>>;
    enum TStepResult { SR_NothingToDo, SR_Advanced, SR_Dropped };
    struct CExtraColumn;

    // The context's region, or the inside of the frame around it. Null when there is nothing to analyse.
    CPtr<const Image::IRegion> analyzedRegion;
    // Stands in wherever a part of the page has no text to measure.
    CTextMetrics pageText;
    std::unique_ptr<IInstancesComparator> comparator;
    CInstancesHolder holder{ Context() };
    bool isStarted = false;
    // The best is the last.
    CHypotheses hypotheses;

    CSeeds complexPictureSeeds;
    bool isRootSplitByComplexPictures = false;
    // Where the complex pictures model has lost: in earlier steps, and in this one, which does not go by them yet.
    CRegions rejectedRegions;
    CRegions newlyRejectedRegions;

    // The search
    CPtr<const Image::IRegion> doInitialize(const Image::IRegion* region);
    void createRootHypothesis();
    CPtr<CDocumentModelInstance> generatePage();
    TStepResult buildHypothesisTree(CHypothesis& hypothesis);
    TStepResult analyzeHypothesisTree(CHypothesis& hypothesis);
    void sortHypotheses();
    std::unique_ptr<CHypothesis> detachTopHypothesis();
    CPtr<CDocumentModelInstance> generatePage(const CPieces& pieces) const;

    // Areas
    // False when the area gets no coverage.
    bool processPageArea(CPageArea& area, CHypothesis& hypothesis, CHypotheses& alternatives, bool mayHaveExtraColumn);
    bool createPageAreaCoverage(CPageArea& area) const;
    CPtr<const CDocumentModelInstance> generateInstance(const CPageArea& leaf);
    // Leaves the tree as it is.
    bool analyzePageArea(const CPageArea& area, CPieces& pieces);
    CDocumentModels allowedOf(const CDocumentModels& models) const { return models & Context().GetAllowedModels(); }

    void tryToProcessPageAreaBySections(CPageArea& area, CHypothesis& hypothesis, CHypotheses& alternatives);
    bool isCompoundPageAreaBetter(const CPageArea& area);

    CSeeds getSeeds(const Image::IRegion* region) const;
    bool shouldRunComplexPictureModel(const CPageArea& area) const;
    void tryToProcessPageAreaByComplexPictureSections(CPageArea& area);
    CPtr<const CDocumentModelInstance> generateWinningComplexPicture(const Image::IRegion* region);

    // ExtraColumn
    void tryToProcessPageAreaByExtraColumn(
        const CPageArea& area, const CHypothesis& hypothesis, CHypotheses& alternatives);
    CArray<CExtraColumn> findExtraColumns(const CPageArea& area, bool isInSections);
    CExtraColumn createExtraColumn(const CPageArea& area, TSide side, CSInterval gap) const;
    static std::unique_ptr<CHypothesis> processPageAreaCopyByLeftAndRightColumn(
        const CPageArea& area, const CHypothesis& hypothesis, const CArray<CExtraColumn>& columns);
    bool processPageAreaCopyByExtraColumnAndSections(
        const CPageArea& area, const CHypothesis& hypothesis, const CExtraColumn& column, CHypotheses& alternatives);
    void processPageAreaCopyByExtraColumnAndColumns(const CPageArea& area, const CHypothesis& hypothesis,
        const CExtraColumn& column, bool inverted, CHypotheses& alternatives);
};

} // namespace Paginax::Legacy
