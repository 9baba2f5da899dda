// A page read as a letter: the columns of its body, perhaps a column in the margin, and the paragraphs and pictures
// that stand around them.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CFoundLayoutCreator;

class CBusinessLetterDocumentModelInstance : public CDocumentModelInstance {
public:
    using CColumns = CArray<CPtr<const CTextColumnDocumentModelObject>>;
    using CParagraphs = CArray<CPtr<const CParagraphDocumentModelObject>>;
    using CPictures = CArray<CPtr<const CPictureDocumentModelObject>>;

    CBusinessLetterDocumentModelInstance(const CDocumentModelGenerator& generator, CColumns mainColumns,
        const CTextColumnDocumentModelObject* additionalColumn, CParagraphs paragraphs, CPictures pictures,
        CQuality quality);

    // The body, from the top.
    const CColumns& GetMainColumns() const { return mainColumns; }
    // The column in the margin, or null.
    const CTextColumnDocumentModelObject* GetAdditionalColumn() const { return additionalColumn; }
    // The text outside the columns.
    const CParagraphs& GetParagraphs() const { return paragraphs; }
    const CPictures& GetPictures() const { return pictures; }

protected:
    CQuality EstimateQuality() const override { return quality; }
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    using CBlocks = CArray<const CDocumentModelObject*>;

    const CColumns mainColumns;
    const CPtr<const CTextColumnDocumentModelObject> additionalColumn;
    const CParagraphs paragraphs;
    const CPictures pictures;
    const CQuality quality;

    CSRect findLetterBodyRect() const;
    void classifyBlocks(const CSRect& body, CBlocks& above, CBlocks& beside, CBlocks& below) const;
    void addBlocksToCreator(const CBlocks& blocks, CFoundLayoutCreator& creator) const;
};

// Rows from the top, each from the left. A row is its highest block and those that share rows with that one.
void sortBlocksInLogicalOrder(CArray<const CDocumentModelObject*>& blocks);

} // namespace Paginax
