// Finds the pictures of a region whose text lines are known.
//
// Good lines and sure separators are anchors that no picture may cover. Pictures start from large objects that are not
// text, grow over their like, merge when they meet, and are straightened by the frames and rules around them.
// Construct, set the option, Build once.
#pragma once

#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/pictures/builder/PictureBuilderHypothesis.h"
#include "elements/pictures/builder/PictureBuilderLinesQualitiesCalculator.h"

namespace Paginax {

class CPictureBuilder {
public:
    // Drops the pictures of which more than a tenth is text.
    bool DeleteHypothesesWithText = true;

    // Borrows the objects.
    CPictureBuilder(
        const Image::IRegion* region, const IExtractedObjects* objects, const CArray<CPtr<const CLineFragment>>& lines);

    // Replaces the array's content. The pictures are updated and have the best quality.
    void Build(CArray<CPtr<CPictureDocumentModelObject>>& pictures);

private:
    using CHypothesis = CPictureBuilderHypothesis;
    using CProcessor = CPictureBuilderHypothesisProcessor;
    using CAreas = CArray<const CRectangularArea*>;

    const CPtr<const Image::IRegion> region;
    const CSRect regionRect;
    const IExtractedObjects* const objects;
    const int resolution;
    const CPictureBuilderLinesQualitiesCalculator linesCalculator;
    // Keeps the good lines alive.
    const CArray<CPtr<const CLineFragment>> lines;
    CLineFragmentsMap goodLines;
    // -1 without good lines.
    int lineHeight = -1;
    // Those that hold no text and lie in no other, the largest first.
    CArray<CSeparatorsBox> separatorsBoxes;
    CArray<CHypothesis> hypotheses;

    // Set-up
    void separateToGoodAndBadLines();
    void buildSeparatorsBoxes();
    void filterGoodLinesByBoxes();
    void filterSeparatorsBoxes();

    bool hasIntersectionWithGoodLines(const CSRect& rect) const;
    bool isPartOfGoodLine(const CWordFragment& fragment) const;
    bool isGoodTextFragment(const CWordFragment& fragment) const;
    bool isInsideSeparatorsBox(const CSRect& rect) const;

    // Anchors
    CProcessor createPictureProcessor() const;
    bool isAnchorSeparator(const CPageSeparator& separator) const;
    bool isAnchorWhiteSeparator(const CWhiteSeparator& separator) const;
    CQuality calcAdditionalSeparatorPenalty(const CSRect& rect) const;

    // Growth
    CAreas collectPictureComponents(const CSRect& rect) const;
    void collectPrimes(const CProcessor& processor);
    void buildHypotheses(const CProcessor& processor);
    void mergeIntersectedHypotheses(const CProcessor& processor);
    bool addObjectsToHypothesis(const CProcessor& processor, CHypothesis& hypothesis) const;
    CSRect calculatePictureComponentsSearchRect(const CSRect& rect, TSide side) const;

    void filterHypotheses();
    bool hasIntersectionWithText(const CHypothesis& hypothesis) const;
    CArray<CPtr<CPictureDocumentModelObject>> copyFoundHypothesesToResult() const;

    // Corrections
    void correctHypothesesBySeparators();
    bool correctHypothesesBySeparatorBoxes(CHypothesis& hypothesis) const;
    void correctHypothesisBySeparators(CHypothesis& hypothesis, TAxis axis) const;
    CAreas collectBorderSeparatorsCandidates(const CSRect& strip, TAxis axis) const;
    void simplifyHypotheses();
    void simplifyHypothesis(CHypothesis& hypothesis) const;
    bool canUnitedRects(const CSRect& first, const CSRect& second) const;
    bool canCorrectGoodLinesThatIntersectWithRect(const CSRect& rect) const;
};

} // namespace Paginax
