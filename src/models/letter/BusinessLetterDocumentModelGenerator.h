// Reads a page as a letter: a body of main text, perhaps a column in the margin behind a tall white gap, signatures,
// and around them the additional text (letterhead, addresses, footer), logos and other pictures.
//
// It takes one step and yields one instance at most. Lengths are measured in the line height of the main text.
#pragma once

#include "elements/lines/SignatureFinder.h"
#include "elements/separators/SeparatorVariant.h"
#include "framework/DocumentModelGenerator.h"
#include "models/letter/BusinessLetterDocumentModelInstance.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

struct CLineExtractionResult;

class CBusinessLetterDocumentModelGenerator : public CDocumentModelGenerator {
public:
    using CColumn = CTextColumnDocumentModelObject;
    using CParagraph = CParagraphDocumentModelObject;
    using CLines = CArray<CPtr<const CLineDocumentModelObject>>;
    using CParagraphs = CBusinessLetterDocumentModelInstance::CParagraphs;
    using CWords = CArray<CPtr<const CWordFragment>>;
    using CRects = CArray<CSRect>;
    using CSignatures = CList<CSignature>;

    // From these qualities on a line and a paragraph are good text.
    static constexpr CQuality GoodLineQuality{ 819 };
    static constexpr CQuality GoodParagraphQuality{ 819 };

    // How the main text is set. Lengths are in pixels.
    struct CMainTextFormatting {
        static constexpr int BlackDensityDenominator = 1024;

        int LeftMargin = -1;
        int ParagraphIndentation = -1;
        // Of the kernel.
        int LineHeight = -1;
        // The share of black in the words.
        int BlackDensity = -1;
    };

    // A good paragraph, or one line of a poor one.
    struct CGoodTextBlock {
        CSRect Rect;
        int LineHeight = 0;
    };

    // The text of the zone in which the body is sought. The paragraphs are made of the good lines.
    struct CZoneText {
        CLines GoodLines;
        CLines BadLines;
        CParagraphs Paragraphs;
    };

    // What is to become a picture: a logo, a signature, an inverted zone, rejected text.
    class CPictureObject : public CRectangularArea {
    public:
        using CRectangularArea::CRectangularArea;
    };

    std::optional<TDocumentModels> GetModel() const override { return DM_BusinessLetter; }

protected:
    void DoInitialize() override { }
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override { return BestQuality; }

private:
    using CSeparators = CArray<CSeparatorVariant>;

    // From the top.
    CBusinessLetterDocumentModelInstance::CColumns mainColumns;
    CPtr<const CColumn> additionalColumn;
    CParagraphs additionalParagraphs;
    CArray<CPictureObject> pictureObjects;

    const Image::IRegion* localizationRegion() const { return Context().GetRegion(); }
    const CSRect& localizationRect() const { return Context().GetRect(); }
    bool isInsideLocalization(const CSRect& rect) const { return localizationRegion()->Contains(CRect(rect)); }
    bool hasRTLLanguage() const { return Context().Has(DMCA_RtlText); }
    bool hasCJKLanguage() const { return Context().Has(DMCA_CjkText); }
    const IExtractedObjects& extractedObjects() const { return Context().ExtractedObjects(); }
    int getObjectsResolution() const { return Context().Resolution(); }

    // The pass
    CPtr<CDocumentModelInstance> generateLetter();
    const CWhiteSeparator* findLetterBodyZoneBorder() const;
    bool isCrossedByText(const CWhiteSeparator& gap) const;
    void findLetterBodyZoneAndMarginColumn(CSRect& zone, CSRect& marginColumn) const;
    CPtr<CDocumentModelInstance> createInstance(CQuality quality) const;

    // The main text
    bool findMainTextBlocksAndSignatures(const CSRect& zone, const CSRect& marginColumn, CRects& blocks,
        CMainTextFormatting& formatting, CSignatures& signatures) const;
    void findSignatures(
        const Image::IRegion* freeRegion, const CMainTextFormatting& formatting, CSignatures& signatures) const;
    bool hasTooMuchText() const;
    bool createMainTextObjects(const CRects& blocks);
    CPtr<const CColumn> createSideColumn(const CSRect& rect) const;
    CSRect findMainTextRect() const;
    int findLetterBodyWidth() const;
    int findMainTextColumnsTop() const;
    std::int64_t findLetterBodyArea() const;

    // Lines, paragraphs and columns of a rectangle
    CLineExtractionResult extractLines(const CSRect& rect) const;
    CParagraphs buildParagraphs(CLineExtractionResult& lines) const;
    std::optional<CZoneText> extractLinesAndBuildParagraphs(const CSRect& zone) const;
    CPtr<const CColumn> createTextBlockModelObject(const CSRect& rect) const;
    CPtr<const CLineFragments> buildLines(
        const CRects& mainBlocks, const CSRect& marginColumn, const CSignatures& signatures) const;
    CParagraphs createTextParagraphModelObjects(const CSRect& rect, CWords& noise) const;
    CQuality calculateRecognitionQuality(const CParagraph& paragraph) const;

    // The additional text
    void buildAdditionalBlocks(int lineHeight, const CRects& mainBlocks, const CSRect& marginColumn,
        const CSignatures& signatures, CRects& textBlocks, CRects& pictureBlocks) const;
    void generateAdditionalTextObjects(
        int lineHeight, const CSignatures& signatures, const CRects& textBlocks, CRects& pictureBlocks);
    CParagraphs createAdditionalBlockTextObjects(int lineHeight, const CSignatures& signatures,
        const CRects& textBlocks, CRects& pictureBlocks, CWords& noise) const;
    void filterAdditionalParagraphsByQuality(
        int lineHeight, const CSignatures& signatures, CParagraphs& paragraphs, CRects& rejected) const;
    void filterAdditionalBlockTextObjects(const CSignatures& signatures, CParagraphs& paragraphs, CWords& noise) const;
    bool isGoodText(const CParagraph& paragraph, int lineHeight, const CSignatures& signatures) const;
    bool overlapsTextColumns(const CParagraph& paragraph, bool checkMarginSpan) const;
    bool isAdditionalColumnBad(const CColumn& column) const;
    bool isAdditionalTextTooSmall(int lineHeight) const;
    std::int64_t findAdditionalTextArea() const;

    // Pictures
    static void treatNoiseAsLogo(int lineHeight, CWords& noise, CRects& pictureBlocks);
    void buildPictureObjects(int lineHeight, const CSignatures& signatures, const CRects& pictureBlocks);
    void createPictureObjects(const CSignatures& signatures, const CRects& pictureBlocks);
    void mergePictureObjects(int lineHeight);
    bool shouldMergePictureObjects(const CPictureObject& first, const CPictureObject& second, int lineHeight) const;
    bool shouldMergeIntersectingPictureObjects(
        const CPictureObject& first, const CPictureObject& second, int lineHeight) const;
    bool hasTextCaptureWhileMerging(const CPictureObject& first, const CPictureObject& second, int lineHeight) const;
    void mergeTextIntoPictureObjects();
    void filterSmallPictureObjects(int lineHeight);
    CBusinessLetterDocumentModelInstance::CPictures createPictures() const;
    CPtr<const CPictureDocumentModelObject> createPicture(const CSRect& rect, const CWords& words) const;
    std::int64_t findPictureArea() const;

    // The quality as a whole
    CQuality findInstanceQuality(const CMainTextFormatting& formatting, const CSignatures& signatures) const;
    CQuality calculateHypothesisQuality(int lineHeight) const;
    CQuality findAverageComponentQuality() const;
    CQuality calculateColumnPenalty(const CColumn& column) const;
    CQuality calculateLostTextPenalty(int lineHeight) const;
    CPtr<Image::IRegion> findHypothesisRegion() const;
    // The main columns, then the additional one.
    CArray<const CColumn*> allColumns() const;

    // Where the blocks stand
    CQuality calculateRelativeComponentPositionPenalty(const CMainTextFormatting& formatting, bool hasSignatures) const;
    int calculateVertBlocksProfileOverlapping() const;
    std::int64_t calculateTextIntersectionArea(int lineHeight) const;
    CQuality findPenaltyForPicturesUnderLetterBody(const CMainTextFormatting& formatting) const;
    CQuality findPenaltyForBlackPicture(const CPictureObject& picture, const CMainTextFormatting& formatting) const;
    std::int64_t findPictureBlackness(const CSRect& rect) const;
    bool isPictureDeepInText(const CPictureObject& picture) const;
    int countLinesAbovePicture(const CPictureObject& picture) const;
    int countLinesAtTheSideOfPicture(const CPictureObject& picture) const;
    CQuality calcPenaltyForMainColumnCloseToAdditionalTexts() const;
    CQuality penaltyForTooCloseAdditionalText(const CParagraph& paragraph, int interlineDistance) const;
    CQuality findPenaltyForCloseAdditionalBlocks(int lineHeight) const;
    CQuality calculatePenaltyForAdditionalBlocks(int lineHeight) const;
    CQuality calculatePenaltyForWideAdditionalBlocks(int lineHeight, const CSRect& mainText) const;
    CQuality calculatePenaltyForBlocksOverlappingMainText(int lineHeight, const CSRect& mainText) const;
    CQuality findPenaltyForBlocksInsideMainText(const CSRect& mainText) const;
    CQuality calculatePenaltyForLargeAdditionalTextArea() const;
    // Of the additional paragraphs, then of the picture objects.
    CRects additionalBlockRects() const;

    // Separators that the blocks leave unexplained
    CQuality calculateLostSeparatorsPenalty(int lineHeight) const;
    CQuality penalizeForParallelSeparators(int lineHeight, CSeparators separators, bool isVertical) const;
    CQuality penalizeForGroup(const CSeparators& group, bool isVertical) const;
    bool isSeparatorInsideColumns(const CSRect& rect, bool isVertical) const;
    bool isLostLineExtension(const CSeparatorVariant& separator, int lineHeight, int& uncoveredLength) const;
};

} // namespace Paginax
