// Cuts an area into sections: bands across its whole width, one below the other.
//
// It first cuts wherever the text allows, then joins the sections again across weak cuts and lets them grow over what
// belongs to them. The body is spread over files by topic.
#pragma once

#include "models/legacy_compound/areas/InstancesHolder.h"
#include "models/legacy_compound/areas/PageArea.h"

namespace Paginax::Legacy {

// The rows of a finished section.
using CSection = CSInterval;

struct CSectionsDivision {
    // From the top; none, or two at least.
    CArray<CSection> Sections;
    CQuality Quality = BestQuality;
};

// A section in the making.
struct CSectionWithRxycBlocks {
    int Top;
    int Bottom;
    CBlocks Blocks;
    // Of the cut above it; undefined for the first section.
    CQuality TopSplitQuality;

    CSInterval Rows() const { return { Top, Bottom }; }
};

// The longest run of zeros in [from, to), the first or the last of equals; empty when there is none.
CSInterval findMaxZeroesInterval(const CArray<int>& profile, int from, int to, bool keepFirst);

class CSectionsCreator {
public:
    // Borrows both. The area must have its coverage.
    CSectionsCreator(const CPageArea& area, CTextMetrics pageText, CInstancesHolder& holder);

    // Keeps the cuts that reach the quality.
    CSectionsDivision createSections(CQuality minSplitQuality);

private:
    using CDraft = CSectionWithRxycBlocks;

    const CPageArea& area;
    CInstancesHolder& holder;
    const CDocumentModelContext& context;
    const IExtractedObjects& objects;
    const CSRect rect;
    const int pageLineHeight;
    const CTextMetrics text;
    // Where the area may be cut, from the top.
    const CArray<CSInterval> bands;
    CArray<CDraft> sections;

    CArray<CSInterval> findSectionBounds() const;
    void createCandidates();
    void addCandidate(int top, int bottom);
    CSection createSection(const CDraft& section) const;

    // Expansion. No section grows past its neighbour.
    void expandSections(const CArray<CSInterval>& possibleIntervals);
    void expandSectionsByBlocks();
    void expandSectionsByIntersectedGarbageBlocks();
    void expandSectionsByStandaloneBlocks();
    void tryToExpandSectionsByBlocksBetween(CDraft& upper, CDraft& lower) const;
    void expandSectionsByGradient();
    void expandSectionsBySplittedSeparators();
    CSInterval calculateSectionVertPossibleIntervalBySplittedSeparators(const CDraft& section, CSInterval room) const;
    void expandSectionsByIntersectedSeparators();
    CSInterval calculateSectionVertPossibleIntervalByIntersectedSeparators(const CDraft& section) const;
    // The rows between the section's neighbours, or the limits where it has none.
    CSInterval roomOf(int index, const CSRect& limits) const;

    // Merging. A cut has the index of the section below it.
    void mergeAt(int cut);
    void mergeFromBottom(const std::function<bool(const CDraft& upper, const CDraft& lower)>& shouldMerge);
    void mergeSectionsBySplitQuality(CQuality minSplitQuality);
    bool tryToMergeSectionsBySplitQuality(int cut, CQuality minSplitQuality);
    CQuality calculateSectionSplitQuality(const CDraft& upper, const CDraft& lower) const;
    CQuality calculateSectionsDistancePenaltyEmergency(const CDraft& upper, const CDraft& lower) const;
    std::optional<CSInterval> calculateSectionUnsureBounds(const CDraft& section) const;
    void mergeTitleSections(CQuality minSplitQuality);
    CQuality calculateTitleSectionPenalty(const CDraft& section) const;
    void mergeSectionsByGarbageBlocks();
    void mergeSectionsByGradient();
    void mergeSectionsByIntersection();
};

} // namespace Paginax::Legacy
