// A region as pictures with text between and on them. It is as good as its pictures are, as far as they cover the
// region and leave no word unexplained.
#pragma once

#include "elements/pictures/PictureDocumentModelObject.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CPictureClassifier;
class CWordFragment;

class CComplexPicturesDocumentModelInstance : public CDocumentModelInstance {
public:
    using CPictures = CArray<CPtr<CPictureDocumentModelObject>>;
    using CBlocks = CArray<CPtr<CFoundBlock>>;
    using CChildInstances = CArray<CPtr<const CDocumentModelInstance>>;

    // Rates and updates the pictures. The two lengths are -1 when unknown.
    CComplexPicturesDocumentModelInstance(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const ITableAnalysisParams* tableParams, int generatorId, CPictures pictures, CBlocks blocks,
        CChildInstances childInstances, int lineHeight, int interlineDistance);

    const CPictures& GetPictures() const { return pictures; }
    // The free text of the background pictures, then the blocks kept from the children. No containers.
    const CBlocks& GetBlocks() const { return blocks; }
    // The hypotheses for the text between the pictures.
    const CChildInstances& GetChildInstances() const { return childInstances; }

    int GetLineHeight() const override { return lineHeight; }
    int GetInterlineDistance() const override { return interlineDistance; }

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPictures pictures;
    const CBlocks blocks;
    const CChildInstances childInstances;
    const int lineHeight;
    const int interlineDistance;

    const IExtractedObjects& objects() const { return *GetPageObjects()->ExtractedObjects(); }

    void calculatePicturesFeatures(const IObjectsExtractionParams* params);
    void calculatePictureFeatures(const CPictureClassifier& classifier, CPictureDocumentModelObject& picture) const;
    CQuality calcPenaltyByGoodText(const CPictureDocumentModelObject& picture) const;
    CQuality calcPenaltyForLostWords() const;
    CQuality calcAsPicturePartPenalty(const CWordFragment& word) const;
    CQuality calcAsTextPenalty(const CWordFragment& word) const;
    bool isIsolatedArea(const CWordFragment& word) const;
    int findDistanceToClosestPicture(const CWordFragment& word) const;
    bool isInsidePicture(const CWordFragment& word) const;
    bool isInsideFoundBlock(const CWordFragment& word) const;
};

} // namespace Paginax
