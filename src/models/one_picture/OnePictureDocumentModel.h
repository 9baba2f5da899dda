// Takes a whole region for a single picture.
#pragma once

#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/xycut/RxycPage.h"
#include "framework/DocumentModelGenerator.h"

namespace Paginax {

class COnePictureDocumentModelInstance : public CDocumentModelInstance {
public:
    // The penalty is for the text that the picture leaves out.
    COnePictureDocumentModelInstance(
        const CDocumentModelGenerator& generator, const CPictureDocumentModelObject* picture, CQuality penalty);

    const CPictureDocumentModelObject* GetPicture() const { return picture; }

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override { return Image::MakeRegion(picture->Rect()); }

private:
    const CPtr<const CPictureDocumentModelObject> picture;
    const CQuality penalty;
};

// Runs once.
class COnePictureDocumentModelGenerator : public CDocumentModelGenerator {
public:
    // Where no other model is allowed, the picture is judged as leniently as a framed one.
    explicit COnePictureDocumentModelGenerator(bool isOnlyModel)
        : isOnlyModel(isOnlyModel)
    {
    }

    std::optional<TDocumentModels> GetModel() const override { return DM_OnePicture; }
    bool IsIdentical(const CDocumentModelGenerator* other) const override;

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override { return BestQuality; }

private:
    using CWords = CArray<const CWordFragment*>;

    const bool isOnlyModel;
    std::unique_ptr<CRxycCoverage> coverage;

    bool initialize();
    CPtr<CDocumentModelInstance> generatePage() const;
    CWords fillWordFragments() const;
    CQuality calculateWordFragmentsQuality(const CWords& words) const;
    CPtr<CPictureDocumentModelObject> extractPicture(const CWords& words) const;
    CQuality calculateAdditionalPenalty(const CPictureDocumentModelObject& picture) const;
};

} // namespace Paginax
