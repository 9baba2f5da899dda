// Reads a region as a main text with a narrow column of notes in its left margin, its right margin or both.
//
// The first step finds the margins and yields nothing. Each later one takes the best hypothesis left and has its main
// text analysed by a nested competition. A side is that of the margin: the left or the right.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "framework/DocumentModelGenerator.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CMarginTextDocumentModelGenerator : public CDocumentModelGenerator {
public:
    using CFragments = CArray<const CLineFragment*>;

    std::optional<TDocumentModels> GetModel() const override { return DM_MarginText; }

protected:
    void DoInitialize() override { isInitialized = false; }
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    using CColumn = CTextColumnDocumentModelObject;
    using CWords = CArray<const CWordFragment*>;

    struct CMargin {
        // The two edges of the white gap; -1 when there is none.
        int marginSideBorder = -1;
        int mainTextSideBorder = -1;
        // Null unless the margin holds acceptable notes.
        CPtr<const CColumn> column;
        CQuality quality = WorstQuality;

        // Where the region is divided.
        int Middle() const { return (marginSideBorder + mainTextSideBorder) / 2; }
    };

    // A margin that takes no part has no column.
    struct CHypothesis {
        CMargin leftMargin;
        CMargin rightMargin;
        // The best that an instance can reach.
        CQuality quality;

        CHypothesis(const CMargin& left, const CMargin& right);
    };

    struct CHypothesisSorter;

    // The margins have been sought.
    bool isInitialized = false;
    // Those not yet tried; the best comes last.
    CArray<CHypothesis> hypotheses;
    CMargin leftMargin;
    CMargin rightMargin;

    // Hypotheses
    void createHypotheses();
    CPtr<CDocumentModelInstance> generatePage(const CHypothesis& hypothesis) const;
    CPtr<CDocumentModelInstance> generateMainTextInstance(const Image::IRegion* region) const;

    // Borders
    void initializeMargins();
    CWords findWordsToBuild() const;
    CPtr<const CLineFragments> buildLines(const CWords& words, const CSRect& rect, bool isPageLevel) const;
    CArray<int> calculateHorzProfile(const CLineFragments& lines, const CSRect& rect) const;
    static int calculateMeanLineHeight(const CLineFragments& lines, const CSRect& rect);
    bool isGoodBorder(int x) const;
    bool isBorderIntersectedByPicture(const Image::IRegion* strip) const;
    bool isBorderIntersectedByManySeparators(const Image::IRegion* strip) const;

    // Columns
    void extractAndPenalizeMarginTextColumn(const CLineFragments& lines, TSide side, CMargin& margin) const;
    void extractAndPenalizeMarginTextColumn(
        const Image::IRegion* marginRegion, const CLineFragments& lines, CQuality linePenalty, CMargin& margin) const;
    CPtr<const CColumn> extractColumn(const Image::IRegion* marginRegion) const;
    CQuality calculateColumnPenalty(
        const Image::IRegion* marginRegion, const CLineFragments& lines, const CColumn& column) const;

    // How the lines of a margin relate to those of the main text
    static CFragments findLinesNearBorder(
        const CLineFragments& lines, const CSRect& rect, int maxDistance, TSide border);
    CQuality calculateLineFragmentsPenalty(const CLineFragments& lines, const CFragments& marginFragments,
        const CFragments& mainFragments, int marginLineHeight, int mainLineHeight, TSide side) const;
    CQuality calculateLineFragmentCorrelationPenalty(
        const CLineFragments& lines, const CLineFragment& fragment, TSide side) const;
    CQuality calculateLineFragmentNoRelationPenalty(
        const CLineFragments& lines, const CLineFragment& fragment, int mainLineHeight, TSide side) const;
    const CLineFragment* findClosestLineInMainText(
        const CLineFragments& lines, const CLineFragment& fragment, int distance, TSide side) const;
    CQuality calculateHorzGapVsOtherGapsCorrelationQuality(const CSRect& marginLine, const CSRect& mainLine) const;
    CWords fillWordsWithVertIntersection(const CSRect& rect) const;
};

} // namespace Paginax
