// Finds the pictures in a region in which a text model has already found paragraphs, tables and charts.
//
// Hypotheses are rectangles born from noise, from paragraphs that do not look like text, and from the drawings of the
// source document. They are merged, grown as far as good text allows, rated and filtered. A picture is meant to
// interrupt a column: whatever lies side by side becomes one. Lengths are measured in the region's line height.
#pragma once

#include "elements/pictures/PictureDocumentModelObject.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CChartDocumentModelObject;
class CTableDocumentModelObject;

class CPicturesExtractor {
public:
    // The paragraphs come from top to bottom. Noise is the words that the text model did not take as text.
    // With `useXRasterImages`, hypotheses are matched with the raster images of the source document.
    CPicturesExtractor(const Image::IRegion* region, const IExtractedObjects* objects,
        const IObjectsExtractionParams* params, const CArray<CPtr<const CParagraphDocumentModelObject>>& paragraphs,
        const CArray<CPtr<CTableDocumentModelObject>>& tables, const CArray<CPtr<CChartDocumentModelObject>>& charts,
        const CArray<CPtr<const CWordFragment>>& noiseWordFragments, bool useXRasterImages);

    // Pictures take in the separators boxes around them. On at first.
    bool ShouldCorrectBySeparatorsBoxes() const { return correctBySeparatorsBoxes; }
    void SetCorrectBySeparatorsBoxes(bool value) { correctBySeparatorsBoxes = value; }
    // Pictures get the text on them as hidden internal text. Off at first.
    bool ShouldFetchTextFromPictures() const { return fetchTextFromPictures; }
    void SetFetchTextFromPictures(bool value) { fetchTextFromPictures = value; }

    // Replaces the array's content by updated pictures with a quality of a quarter at least.
    void Extract(CArray<CPtr<CPictureDocumentModelObject>>& pictures) const;
    // All the noise as one picture, whatever its quality; null when there is none. With `hasBoundBox` it is rated as
    // leniently as a framed one.
    CPtr<CPictureDocumentModelObject> ExtractSinglePicture(bool hasBoundBox) const;

private:
    struct CPictureParagraph {
        CPtr<const CParagraphDocumentModelObject> paragraph;
        // How surely it is text, and of a usable size.
        CQuality quality;

        const CSRect& Rect() const { return paragraph->Rect(); }
    };
    struct CPictureHypothesis;
    struct CMergeParams;
    struct CNearbyObjects;
    using CHypotheses = CArray<CPictureHypothesis>;
    using CBoxes = CArray<CSeparatorsBox>;
    using CAreas = CArray<const CRectangularArea*>;
    // What becomes of a hypothesis whose sides the text in it would move.
    enum TTextCorrection { TC_MoveSides, TC_Penalize };

    bool correctBySeparatorsBoxes = true;
    bool fetchTextFromPictures = false;
    const CPtr<const Image::IRegion> region;
    const CSRect regionRect;
    const CPtr<const IExtractedObjects> extractedObjects;
    const CPtr<const IObjectsExtractionParams> extractionParams;
    CWordFragmentsMap xRasterImagesMap;
    CArray<CPictureParagraph> pictureParagraphs;
    // The tables and the charts, without their captions.
    CArray<CSRect> structureRects;
    CWordFragments noiseWordFragmentsMap;
    int lineHeight = -1;

    // The flow
    int calculateLineHeight() const;
    CHypotheses createHypotheses() const;
    void filterSmallHypotheses(CHypotheses& hypotheses) const;
    void classifyHypotheses(CHypotheses& hypotheses, const CLineFragments& lines) const;
    static void filterLowQualityHypotheses(CHypotheses& hypotheses);
    void filterOutOfRegionHypotheses(CHypotheses& hypotheses) const;
    CQuality calculatePictureQuality(
        const CPictureHypothesis& hypothesis, bool hasBoundBox, const CLineFragments& lines) const;
    CArray<CPtr<CPictureDocumentModelObject>> createPictures(const CHypotheses& hypotheses) const;
    CPtr<CPictureDocumentModelObject> createPicture(
        const CPictureHypothesis& hypothesis, const Image::IRegion* maxPossibleRegion) const;

    // Sources
    CHypotheses createPossibleHypotheses() const;
    void addHypothesesFromNoise(CHypotheses& hypotheses) const;
    void addHypothesesFromText(CHypotheses& hypotheses) const;
    void addHypothesesFromXVectorImages(CHypotheses& hypotheses) const;
    CSRect reformRectByParagraphs(CSRect rect, const CHypotheses& hypotheses) const;
    const CWordFragment* findCorrespondingXWordFragment(const CPictureHypothesis& hypothesis) const;
    bool shouldAbortMergeByXRasterInfo(const CPictureHypothesis& first, const CPictureHypothesis& second) const;
    CHypotheses extractXRasterHypothesis(CHypotheses& hypotheses) const;
    static CArray<CSRect> extractXRasterImageRects(const CHypotheses& hypotheses);

    // Paragraphs and merging
    CQuality calculateParagraphQuality(const CParagraphDocumentModelObject& paragraph) const;
    void penalizePictureParagraphs();
    void expandByIntersectedParagraphs(CHypotheses& hypotheses) const;
    static void mergeIntersectedVerticallyHypotheses(CHypotheses& hypotheses, bool nearOnly);
    bool canMergeHypothesisVertically(const CPictureHypothesis& upper, const CPictureHypothesis& lower) const;
    void mergeHypothesesVertically(CHypotheses& hypotheses) const;
    void mergeHypotheses(CHypotheses& hypotheses) const;
    int64_t calculateMergedParagraphsArea(const CSRect& rect, const CSRect& enlarged, CQuality minQuality) const;
    bool mergeIntersectedObjects(CSRect& rect, CAreas& unprocessed, const CMergeParams& params) const;
    void mergeHypothesisWithIntersectedObjects(
        CPictureHypothesis& hypothesis, CAreas objects, const CMergeParams& params) const;
    bool mergeHypothesisWithObjects(CPictureHypothesis& hypothesis, const CNearbyObjects& objects) const;
    bool mergeHypothesesWithObjects(CHypotheses& hypotheses, const CNearbyObjects& objects) const;
    CSRect calculateMaxRectWithoutParagraphs(const CPictureHypothesis& hypothesis) const;
    bool expandHypothesisByGradientObjects(CPictureHypothesis& hypothesis) const;
    bool expandHypothesesByGradientObjects(CHypotheses& hypotheses) const;
    void defineHypothesisBounds(CPictureHypothesis& hypothesis, const CBoxes& boxes) const;
    void defineHypothesesBounds(CHypotheses& hypotheses, const CBoxes& boxes) const;

    // Separators
    CArray<CSeparatorVariant> extractSeparators() const;
    CBoxes findSeparatorsBoxes() const;
    CNearbyObjects collectNearbyObjects(const CBoxes& boxes) const;
    void correctHypotheses(CHypotheses& hypotheses, const CBoxes& boxes, const CLineFragments& lines) const;
    void correctHypothesis(CPictureHypothesis& hypothesis, const CBoxes& boxes, const CLineFragments& lines) const;
    void correctXRasterHypotheses(CHypotheses& hypotheses, const CBoxes& boxes, const CLineFragments& lines) const;

    // Text
    CPtr<const CLineFragments> buildLineFragments(const CBoxes& boxes) const;
    CArray<const CWordFragment*> getWordFragments(const CSRect& rect) const;
    void inflateHypothesisByText(CPictureHypothesis& hypothesis, const CLineFragments& lines,
        TTextCorrection correction, const std::optional<CSRect>& limit = {}) const;
    void inflateHypothesesByText(
        CHypotheses& hypotheses, const CLineFragments& lines, TTextCorrection correction) const;
    static void inflateHypothesisByXRect(
        CPictureHypothesis& hypothesis, const CLineFragments& lines, TTextCorrection correction, const CSRect& xRect);
    void inflateXRasterHypothesesByText(CHypotheses& hypotheses, const CLineFragments& lines,
        TTextCorrection correction, const CArray<CSRect>& xRects) const;
    void deflateHypothesisByText(CPictureHypothesis& hypothesis, const CLineFragments& lines, const CAreas& obstacles,
        TTextCorrection correction) const;
    void deflateHypothesesByText(CHypotheses& hypotheses, const CLineFragments& lines, const CAreas& obstacles,
        TTextCorrection correction) const;
    void fetchTextFromHypothesis(CPictureHypothesis& hypothesis, const CLineFragments& lines) const;
    void findHypothesesText(CHypotheses& hypotheses, const CLineFragments& lines) const;
    void findHypothesisText(CPictureHypothesis& hypothesis, const CLineFragments& lines) const;
};

} // namespace Paginax
