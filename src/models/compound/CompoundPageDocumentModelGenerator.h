// Reads a region as a tree of areas, each of which a simple model fits.
//
// A new leaf is either split (along a gap, inside a frame, around pictures) or analysed as a whole. A split stands when
// its children beat the undivided area, and is pruned as soon as they no longer can. One step of the generator does one
// such thing to one area. It yields a single instance when the root's split stands, and none for a region that stays
// whole: that is left to the other models.
#pragma once

#include "models/compound/CompoundPageDocumentModelInstance.h"

#include "framework/DocumentModelGenerator.h"

#include <optional>

namespace Paginax {

class CComplexPictureSectionCreator;
class CPageArea;
class CRxycCoverage;

class CCompoundPageDocumentModelGenerator : public CDocumentModelGenerator {
public:
    // How surely the region is compound, as far as is known now.
    enum TContextEstimation { CE_NotSplit, CE_Split, CE_SurelySplit };

    CCompoundPageDocumentModelGenerator();
    ~CCompoundPageDocumentModelGenerator() override;

    std::optional<TDocumentModels> GetModel() const override { return DM_CompoundPage; }
    // Once started, it runs after every promising competitor and just before the older engine.
    int GetSortingPriority() const override;

    TContextEstimation ContextEstimation() const;
    // The instance has been yielded, and its first split breaks no complex picture.
    bool IsAprioryBetterThanComplexPicture() const { return isAprioryBetterThanComplexPicture; }
    bool CanGenerateBetterThan(const CDocumentModelInstance* instance) const;

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    struct CVerifiedPicture;

    bool isStarted = false;
    bool isAprioryBetterThanComplexPicture = false;
    std::unique_ptr<CRxycCoverage> coverage;
    std::unique_ptr<CPageArea> root;

    // Steps
    void doGenerationStep();
    bool tryToCancelSplitByPruning();
    bool tryToInvestigateLeaf();
    bool tryToVerifySplit();
    bool tryToFinalizeLeaf();
    CPtr<CDocumentModelInstance> finishIfRootIsDecided();

    // Leaves
    void investigateLeaf(CPageArea& leaf) const;
    // Answers whether it has split the area or settled it as a whole.
    bool tryToProcessPageAreaByComplexPicture(CPageArea& area) const;
    CArray<CVerifiedPicture> verifyPictureSections(CComplexPictureSectionCreator& creator) const;
    // False when no model can read the leaf.
    bool finalizeLeaf(CPageArea& leaf) const;

    // Analysis by other models
    void analyzePageAreaByInversionIfNeeded(CPageArea& area) const;
    void analyzeEmergencyIfNeeded(CPageArea& area) const;
    bool analyzePageArea(CPageArea& area, const CDocumentModels& models) const;
    CPtr<CDocumentModelInstance> analyzeRegion(
        const Image::IRegion* region, const CDocumentModels& models, CQuality minQuality = WorstQuality) const;
    bool beatsInstanceOf(const CDocumentModelInstance& challenger, const CPageArea& area) const;

    // Verification
    void verifySplit(CPageArea& area) const;
    void verifySplitByDefault(CPageArea& area) const;
    CPtr<CCompoundPageDocumentModelInstance> createInstance(const CPageArea& area) const;
};

} // namespace Paginax
