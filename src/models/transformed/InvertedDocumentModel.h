// Light text on dark ground: the region is analysed on its inverted image.
#pragma once

#include "models/transformed/TransformedDocumentModel.h"

#include <optional>

namespace Paginax {

// What was plain text on the inverted image is inverted text of the page, and the other way round.
class CInvertedDocumentModelInstance : public CTransformedDocumentModelInstance {
public:
    CInvertedDocumentModelInstance(const CDocumentModelGenerator& generator, const CDocumentModelInstance* page)
        : CTransformedDocumentModelInstance(generator, page)
    {
    }

private:
    CPtr<CFoundLayout> correctLayout() const override;
};

class CInvertedDocumentModelGenerator : public CTransformedDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_Inverted; }

protected:
    void DoInitialize() override;

private:
    CPtr<CDocumentModelInstance> wrap(const CDocumentModelInstance* instance) const override;
};

// The inverted reading of a region against the normal one. Use it in place of a layout generator.
class CInvertedLayoutDocumentModelGenerator : public CTransformedLayoutDocumentModelGenerator {
public:
    CInvertedLayoutDocumentModelGenerator();

    // Whether inverted zones cover most of the region and reach its edges.
    static bool MustApply(const IExtractedObjects& objects, const Image::IRegion& region);

    // The part of the region around the inverted zones, with the ink that crosses their outer edges.
    CPtr<Image::IRegion> createInvertedContextRegion() const;

private:
    void addTransformedModel() override { addInvertedModel(); }
    CPtr<CDocumentModelInstance> wrap(const CDocumentModelInstance* instance) const override;
    void addInvertedModel();
    void addWordRects(const CSRect& rect, CArray<CSRect>& rects) const;
};

} // namespace Paginax
