// Proposes the headers and footers of a region, and forms the region that a choice of them leaves for the body.
//
// A title starts from a line with nothing between it and the edge, grows toward the body, joins its neighbours, and is
// then penalised for whatever makes it look like a part of the body.
#pragma once

#include "models/running_titles/horizontal/HorzRunningTitleHypothesis.h"
#include "toolset/fuzzy/FuzzyInterval.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CRunningTitleHypothesesFinder {
public:
    // With `hasXRasterImages` the body's region is never cut through an image of the source document.
    CRunningTitleHypothesesFinder(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
        const IObjectsExtractionParams* extractionParams, bool hasXRasterImages);

    // Replaces the arrays' content; the titles nearest the edge come first. Call it once.
    void Find(CRunningTitleHypotheses& top, CRunningTitleHypotheses& bottom);
    // A new region: the finder's without the strips of these titles, which must be its own. Either array may be empty.
    CPtr<Image::IRegion> FormContextRegion(const CRunningTitleHypotheses& top, const CRunningTitleHypotheses& bottom);

    // The sizes over which a stray fragment goes from harmless to serious, beside lines of these kernel heights.
    static CFuzzyThreshold<int> CalculateGarbageSize(int maxSpeckSize, int minKernelHeight, int maxKernelHeight);
    // What it costs to lose the fragment: a quarter at most.
    static CQuality CalculateGarbagePenalty(const CWordFragment& word, const CFuzzyThreshold<int>& size);

private:
    using CTitle = CHorzRunningTitleHypothesis;
    using CTitles = CArray<CPtr<CTitle>>;
    using CLines = CArray<const CLineFragment*>;

    const CPtr<const Image::IRegion> region;
    const CSRect bounds;
    const CPtr<const IExtractedObjects> extractedObjects;
    const CPtr<const IObjectsExtractionParams> extractionParams;
    const bool isCjkScript;
    const bool hasXRasterImages;
    const CPtr<const CWhiteSeparators> vertWhiteSeparators;
    const CPtr<const CLineFragments> lines;
    const CArray<CSRect> tableLikeRects;
    const CArray<CSRect> separatorBoxes;
    // Those that belong to a title.
    CTitle::CLineSet usedLineFragments;

    // The inputs
    CPtr<const CWhiteSeparators> extractVertWhiteSeparators() const;
    CPtr<const CLineFragments> buildLines() const;
    CPtr<const CLineFragments> filterLineFragments(const CLineFragments& allLines) const;
    CArray<CSRect> findTableLikeRects() const;
    CArray<CSRect> findSeparatorBoxes() const;

    // The search
    void find(CTitles& top, CTitles& bottom);
    CTitles findTopRunningTitles();
    CTitles findBottomRunningTitles();
    int findContextBottomPosition(int searchTop) const;
    CTitles findRunningTitles(CLines candidates, TSide edge);
    CTitles findInitialRunningTitles(CLines candidates, TSide edge);
    void buildRunningTitleHypothesis(CTitle& title);
    void mergeRunningTitlesHypotheses(CTitles& titles) const;
    bool canMerge(const CTitle& first, const CTitle& second) const;
    void dropIf(CTitles& titles, const std::function<bool(const CTitle&)>& shouldDrop);
    void filterByQuality(CTitles& titles);

    // Penalties and filters
    void penalizeForVertWhiteSeparators(CTitles& titles) const;
    void penalizeForVertWhiteSeparators(CTitle& first, CTitle& second) const;
    void penalizeRunningTitleForGarbage(CTitle& title) const;
    void penalizeForTableRegion(CTitle& title) const;
    void penalizeForNonIsolation(CTitle& title) const;
    CSRect calculateIsolationCheckRect(const CTitle& title) const;
    void penalizeForLostLines(CTitle& title) const;
    static void penalizeForDeviationFromMeanY(CTitles& titles);
    void filterForInputField(CTitles& titles);
    bool shouldFilterForInputField(const CTitle& title) const;
    bool isLineInputField(const CLineFragment& line, const CBlackSeparator& separator) const;
    bool isPartOfGradientSeparators(const CSRect& rect) const;
    bool hasVerticalBlackSeparatorsInBetween(const CSRect& first, const CSRect& second) const;

    // The body's region
    void updateUsedLineFragments(const CRunningTitleHypotheses& top, const CRunningTitleHypotheses& bottom);
    void cutRunningTitles(const CRunningTitleHypotheses& titles, TSide edge, Image::IRegion& body) const;
    void cutAlongRunningTitles(CRunningTitleHypotheses titles, TSide edge, Image::IRegion& body) const;
    std::optional<CSRect> findGoodSeparatorToCut(const CSRect& titlesRect, TSide edge) const;
    bool hasNoObjectsIntersectingRect(const CSRect& rect) const;
    // From the edge of the region through the rectangle, over the region's whole width.
    CSRect bandThrough(const CSRect& rect, TSide edge) const
    {
        return bounds.WithSide(OppositeSide(edge), rect.Side(OppositeSide(edge)));
    }
};

} // namespace Paginax
