// The layout creator's worker: makes the blocks of one thing, clips them, and appends them to a container.
// A region that is not compatible gives a block for each of its pieces, and one clipped to nothing gives none.
#pragma once

#include "output/FoundLayoutCreator.h"

namespace Paginax {

class CChartDocumentModelObjectStructure;
class CParagraphDocumentModelObject;
class CRunningTitleDocumentModelObject;
class CUnconstrainedText;
struct CTableOfContentsDocumentModelObjectStructure;
struct CTextParams;

class CFoundLayoutCreator::CBlocksAdder {
public:
    using CParagraphs = CArray<CPtr<const CParagraphDocumentModelObject>>;

    // Borrows all three.
    CBlocksAdder(
        const IExtractedObjects& extractedObjects, const Image::IRegion& clipRegion, CFoundContainerBlock& container);

    const Image::IRegion& ClipRegion() const { return clipRegion; }
    CFoundContainerBlock& Container() { return container; }

    void AddTableBlock(const CTableStructure& table);
    void AddPictureBlocks(const Image::IRegion& pictureRegion, bool background, bool boxed);
    // The chart, then the texts in it.
    void AddChartBlocks(const CChartDocumentModelObjectStructure& chart);

    // Paragraphs share a block unless their inversion or direction differs, or a wide gap or a rule parts them.
    void AddTextBlocks(const CParagraphs& paragraphs, TFoundTextBlockRole role);
    // A block for each section.
    void AddTextBlocks(const CTableOfContentsDocumentModelObjectStructure& contents);
    void AddTextBlocks(const CRunningTitleDocumentModelObject& title);
    void AddTextBlocks(const CUnconstrainedText& text);
    void AddTextBlocks(const CArray<CPtr<const CUnconstrainedText>>& texts);
    void AddTextBlocks(
        const Image::IRegion& textRegion, Folimar::TInversionType inversion, TFoundTextBlockRole role, bool hidden);

private:
    struct CTextAttributes {
        Folimar::TInversionType Inversion = Folimar::IT_Normal;
        // The turn of vertical text is left for the page services to find.
        bool IsVertical = false;
        TFoundTextBlockRole Role = FTBR_None;
        CQuality RecognitionQuality;
        bool IsHidden = false;
    };

    const IExtractedObjects& extractedObjects;
    const Image::IRegion& clipRegion;
    CFoundContainerBlock& container;

    static CArray<CPtr<const Image::IRegion>> splitToCompatible(const Image::IRegion& region);
    CPtr<Image::IRegion> expandedAndClipped(const Image::IRegion& region, rational expansionInPuncts) const;

    void addTextBlocks(const Image::IRegion& region, const CTextAttributes& attributes);
    void addTextBlocksAround(const CArray<CSRect>& rects, const CTextParams& params, const CTextAttributes& attributes);
};

} // namespace Paginax
