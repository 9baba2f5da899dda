// Finds text set sideways in the outer quarters of a region: by the source document's text layer where there is one,
// and otherwise as columns of small word fragments. Keeps no state between calls.
#pragma once

#include "models/running_titles/RunningTitleHypothesis.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CVerticalRunningTitleHypothesesFinder {
public:
    using CWords = CArray<const CWordFragment*>;

    CVerticalRunningTitleHypothesesFinder(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
        const IObjectsExtractionParams* extractionParams);

    // Appends to both arrays.
    void FindRunningTitles(CRunningTitleHypotheses& left, CRunningTitleHypotheses& right) const;
    // Fills an empty array with the vertical words of the whole region, in any script. The extracted objects own them.
    void FindVertWordFragments(CWords& wordFragments) const;

private:
    class CPossibleVerticalWord;
    class CPossibleVerticalWordBuilder;
    using CRects = CArray<CSRect>;

    const CPtr<const Image::IRegion> region;
    const CPtr<const IExtractedObjects> extractedObjects;
    const CPtr<const IObjectsExtractionParams> extractionParams;
    const bool isDiacriticScript;

    CSRect strip(TSide side) const;
    CRects findProhibitedRects() const;
    static bool shouldFilterByProhibitedRects(const CWordFragment& word, const CRects& prohibited);
    static CWords selectWords(
        const CWordFragments& source, const CSRect& rect, const Image::IRegion& area, const CRects& prohibited);
    template<class Item>
    static void filterVertLinesByGeometry(CArray<const Item*>& items, int baseIndex);

    // By the text layer
    bool hasXWordFragments() const;
    CRunningTitleHypotheses findXVerticalRunningTitle(TSide side, const CRects& prohibited) const;
    CWords findXVertWordFragments(const CSRect& rect, const CRects& prohibited) const;
    CWords findNearbyHorzWordFragments(const CSRect& titleRect, int lineHeight, const CRects& prohibited) const;
    bool detectInversion(const CSRect& rect) const;

    // By the raster
    CRunningTitleHypotheses findRasterVerticalRunningTitle(TSide side, const CRects& prohibited) const;
    CWords findRasterVertWordFragments(const CSRect& rect, const CRects& prohibited) const;
    CPtr<Image::IRegion> findPossibleVertWordsRegion(const CSRect& rect, const CRects& prohibited) const;
    CWords findPossibleVertWordSeeds(const CSRect& rect, const CRects& prohibited) const;
    bool canBePartOfVertWord(const CWordFragment& word) const;
    bool isFalseVertWord(const CPossibleVerticalWord& word) const;
    bool isTooSmallHorzWord(const CWordFragment& word) const;
    bool isFirstWordMuchLargerThanSecond(const CWordFragment& first, const CWordFragment& second) const;
    bool arePartsCorrelatedWithHorzWords(const CPossibleVerticalWord& word) const;
    CPtr<CLineFragments> buildVertLines(const CSRect& rect, const CWords& words) const;
    int findBestLineIndex(const CArray<const CLineFragment*>& lines) const;
};

} // namespace Paginax
