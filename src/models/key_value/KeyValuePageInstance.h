// A form: two-column tables of keys and values, with the headings that run across them.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CTableStructure;

class CKeyValuePageInstance : public CDocumentModelInstance {
public:
    using CObjects = CArray<CPtr<const CDocumentModelObject>>;
    using CParagraphs = CArray<CPtr<const CParagraphDocumentModelObject>>;
    using CTables = CArray<CPtr<CTableStructure>>;

    CKeyValuePageInstance(const CDocumentModelGenerator& generator, const CParagraphs& paragraphs, bool keysOnLeft,
        const CTables& tables, CQuality quality);

    // Paragraphs and table objects, by their tops.
    const CObjects& GetObjects() const { return objects; }
    bool AreKeysOnLeft() const { return keysOnLeft; }

protected:
    CQuality EstimateQuality() const override { return quality; }
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    CObjects objects;
    const bool keysOnLeft;
    const CQuality quality;
};

} // namespace Paginax
