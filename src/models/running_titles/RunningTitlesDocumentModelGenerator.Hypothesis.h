// One choice of titles for the four edges, with the region that they leave and the competition for it. Private to the
// generator.
#pragma once

#include "framework/OrDocumentModelGenerator.h"
#include "models/running_titles/RunningTitlesDocumentModelGenerator.h"

namespace Paginax {

struct CRunningTitlesDocumentModelGenerator::CHypothesis {
    CPtr<const Image::IRegion> region;
    CPageTitleHypotheses titles;
    // Of the titles.
    CQuality quality;
    // Null until the hypothesis first comes to the top.
    CPtr<COrDocumentModelGenerator> generator;

    int CalculateTopBottomRunningTitlesHeight() const;
    // True without titles too.
    bool IsIdealRunningTitles() const { return std::ranges::all_of(titles, IsIdeal); }
    CQuality GetMaxPossibleQuality() const;
    // A body counts as mediocre until a better instance of it is at hand.
    CQuality GetQualityForSorting() const;
    // Its body has not been analysed to the end.
    bool CanGenerate() const;

private:
    CQuality qualityWithBody(CQuality bodyQuality) const;
};

using CTitledPageHypothesis = CRunningTitlesDocumentModelGenerator::CHypothesis;

// Around the titles' model objects.
CSRect calculateRunningTitlesRect(const CRunningTitleHypotheses& titles);
// Titles are compared by their rectangles.
bool isFirstIncludesSecond(const CTitledPageHypothesis& first, const CTitledPageHypothesis& second);
bool hasSecondHypAllIdealsFromFirst(const CTitledPageHypothesis& first, const CTitledPageHypothesis& second);
// Not a strict order, so not for sorting.
bool isFirstBetterThanSecond(const CTitledPageHypothesis& first, const CTitledPageHypothesis& second);
// The product of the titles' qualities.
CQuality calculateRunningTitlesQuality(const CRunningTitleHypotheses& titles);

} // namespace Paginax
