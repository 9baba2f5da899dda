// A region read as blocks of free text and pictures, without any structure. It always has the best quality.
#pragma once

#include "elements/free_text/UnconstrainedText.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CFoundLayoutCreator;

class CTextOnlyDocumentModelInstance : public CDocumentModelInstance {
public:
    using CTexts = CArray<CPtr<CUnconstrainedText>>;
    using CPictures = CArray<CPtr<CPictureDocumentModelObject>>;

    // The arrays come by value, so a caller can move them in. They are const afterwards, and the
    // instance cannot change its contents once it is built.
    CTextOnlyDocumentModelInstance(const CDocumentModelGenerator& generator, CTexts texts, CPictures pictures);

    // A reference into the instance, not a copy, so it must not outlive the instance.
    const CTexts& GetTexts() const { return texts; }
    const CPictures& GetPictures() const { return pictures; }

protected:
    // Nothing is measured here: the constant holds whatever the texts and pictures are, even when
    // both arrays are empty. A caller cannot tell a good reading from a poor one by this value.
    CQuality EstimateQuality() const override { return BestQuality; }
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CTexts texts;
    const CPictures pictures;

    void createTextBlocks(CFoundLayoutCreator& creator) const;
    void createPictureBlocks(CFoundLayoutCreator& creator) const;
    CArray<CPtr<Image::IRegion>> createBlockRegions(
        const CDocumentModelObject& owner, const Image::IRegion& content) const;
    bool intersectsWithTexts(const Image::IRegion& area, const CDocumentModelObject& except) const;
    bool intersectsWithPictures(const Image::IRegion& area, const CDocumentModelObject& except) const;
};

} // namespace Paginax
