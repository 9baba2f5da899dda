// Proposes that the region's border shows the facing page, a dark margin or noise, and that the page is the rest.
//
// The first step turns the shadow expert's findings into at most three hypotheses, and yields nothing. Each later one
// steps a competition of the other models on the unshaded region of the most promising hypothesis.
#pragma once

#include "framework/DocumentModelGenerator.h"
#include "toolset/runtime/ShadowType.h"

#include <optional>

namespace Paginax {

class CPictureClassifier;
class CShadowDescription;
struct CShadedPage;

class CShadowDocumentModelGenerator : public CDocumentModelGenerator {
public:
    CShadowDocumentModelGenerator();
    ~CShadowDocumentModelGenerator() override;

    std::optional<TDocumentModels> GetModel() const override { return DM_Shadow; }
    // On a larger scale than the others': a fair hypothesis runs before them all.
    int GetSortingPriority() const override;
    // A good hypothesis keeps all the page's text, so no other model need run.
    bool IsInstanceWithTextInsideGenerated() const { return InstanceWithTextInsideGenerated; }

protected:
    void DoInitialize() override { }
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    struct CHypothesis {
        CPtr<const Image::IRegion> Region;
        TShadowType ShadowType;
        CQuality Quality;
        int ShadowWeight;
        int64_t ShadowObjectsArea;
        // Null until the hypothesis first leads.
        CPtr<CDocumentModelGenerator> BasicGenerator;

        // The share, from 0 to 1, is that of the greatest weight.
        CHypothesis(
            const Image::IRegion* region, TShadowType type, CQuality quality, double share, int64_t shadowObjectsArea);

        CQuality GetMaxPossibleQuality() const;
        CUnicodeString Description() const;
    };

    // The last one is the top hypothesis.
    CPointerArray<CHypothesis> Hypotheses;
    bool HypothesesGenerated = false;
    bool InstanceWithTextInsideGenerated = false;
    CSRect TextKernelRect;
    CPtr<const Image::IRegion> PageRegion;
    std::unique_ptr<CPictureClassifier> PictureClassifier;

    int getKernelLineHeight() const;
    int getLineHeight() const;
    CShadedPage getPage() const;
    const Image::IRegion* getPageRegion();
    const CPictureClassifier& getPictureClassifier();

    // Making the hypotheses
    void generateHypotheses();
    bool shouldGenerateSureShadow(const CShadowDescription& description) const;
    bool shouldGenerateNoiseShadow(const CShadowDescription& description) const;
    std::unique_ptr<CHypothesis> createShadowHypothesis(const CShadowDescription& description, TShadowType type);
    bool prepareHypothesisCreation(bool textInside, int64_t shadowObjectsArea, CQuality quality, TShadowType type);
    void removeHypothesisWithType(TShadowType type);
    // Without a hypothesis, merges the pairs that differ too little; after an instance of the given one, only closes
    // the gaps in the list.
    void filterHypotheses(const CHypothesis* hypothesis = nullptr, const CDocumentModelInstance* instance = nullptr);

    // Running them
    CHypothesis* getTopHypothesis() const;
    void deleteTopHypothesis();
    void moveTopHypothesis();
    bool initializeTopGenerator();
    CPtr<CDocumentModelInstance> generatePage();
};

} // namespace Paginax
