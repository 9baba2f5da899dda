// Finds tables of contents among the text lines of a region. It looks for a splitter, a vertical band that crosses many
// lines at a wide word space, reads the two sides apart, and pairs their lines into entries and page numbers.
//
// An extractor is made for one call, and borrows the XY-cut page, the lines and the failure intervals.
#pragma once

#include "elements/contents/TableOfContentsDocumentModelObject.h"

#include <functional>

namespace Folimar {
class IPageObjects;
}

namespace Paginax {

class CRxycPage;

class CTablesOfContentsExtractor {
public:
    using TLines = CArray<CPtr<const CLineDocumentModelObject>>;
    using TWordFragments = CArray<CPtr<const CWordFragment>>;
    using TTablesOfContents = CArray<CPtr<CTableOfContentsDocumentModelObject>>;
    using TWhiteSeparators = CArray<CPtr<const CWhiteSeparator>>;
    // How harmless it is to lose these fragments of the region. Callers pass the CalculateNoiseQuality of a
    // CTextColumnQualityCalculator made on the page objects and `isVerticalCjk`, which this folder cannot include.
    using TNoiseJudge =
        std::function<CQuality(const Image::IRegion* region, const TWordFragments& leftOver, int lineHeight)>;
    // The working types, defined in the extractor's own header.
    struct CSplitter;
    struct CHypothesis;

    // The lines are sorted by base line. The failure intervals are the rows in which no line could be extracted.
    // The flags are the analysis context's attributes.
    CTablesOfContentsExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CRxycPage& rxycPage, const TLines& lines, const CArray<CSInterval>& failureIntervals, bool isVerticalCjk,
        bool isRightToLeft, TNoiseJudge judgeNoise);
    ~CTablesOfContentsExtractor();

    // Replaces the first array's content by the tables of contents, best first. Appends a vertical white separator for
    // every splitter, whether or not it led to one.
    void Extract(TTablesOfContents& tablesOfContents, TWhiteSeparators& whiteSeparators) const;
    // The best table of contents that spans all the lines, or null.
    CPtr<CTableOfContentsDocumentModelObject> ExtractSingleTableOfContents() const;

private:
    using TSplitters = CArray<CSplitter>;
    using THypotheses = CArray<CHypothesis>;
    using TIntervals = CArray<CSInterval>;
    using TEntries = CArray<CTableOfContentsDocumentModelObjectLine>;
    struct CParts;

    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const IExtractedObjects& objects;
    const CRxycPage& rxycPage;
    const TLines& lines;
    const TIntervals& failureIntervals;
    const bool isVerticalCjk;
    const bool isRightToLeft;
    const TNoiseJudge judgeNoise;

    // Splitters. A range of lines is the indexes [first, end).
    std::optional<CSplitter> createSplitter() const;
    TSplitters createSplitters() const;
    void createSplitters(int first, int end, TSplitters& splitters) const;
    void createSplitters(int first, int end, const TIntervals& intervals, TSplitters& splitters) const;
    void createSplitters(int first, int end, CSInterval interval, TSplitters& splitters) const;
    TIntervals createIntervals(int first, int end) const;
    TIntervals createIntervals(int first, int end, CSInterval interval) const;
    void splitSplitters(TSplitters& splitters) const;
    void splitSplitter(CSplitter& splitter, TSplitters& pieces) const;
    bool splitSplitterByLines(CSplitter& splitter, TSplitters& pieces) const;
    void mergeSplitters(TSplitters& splitters) const;
    bool tryToMerge(CSplitter& target, const CSplitter& other) const;
    void expandSplitters(int first, int end, TSplitters& splitters) const;
    void expandSplitter(int first, int end, CSplitter& splitter) const;
    void makeWhiteSeparatorsFromSplitters(const TSplitters& splitters, TWhiteSeparators& whiteSeparators) const;

    // Hypotheses
    THypotheses createHypotheses(const TSplitters& splitters) const;
    std::optional<CHypothesis> createHypothesis(int first, int end, CSInterval interval) const;
    void setWhiteSeparatorsQuality(CHypothesis& hypothesis) const;
    void setPageSplitQuality(CHypothesis& hypothesis) const;

    // Tables of contents
    TTablesOfContents createTablesOfContents(const THypotheses& hypotheses) const;
    CPtr<CTableOfContentsDocumentModelObject> createTableOfContents(const CHypothesis& hypothesis) const;
    std::optional<CParts> findTableOfContentsLines(const CHypothesis& hypothesis) const;
    void correctTableOfContentsLines(CParts& parts) const;
    TIntervals findSections(const CSRect& rect, const CParts& parts) const;

    // Lines
    bool extractLines(const Image::IRegion* part, TLines& result, TWordFragments& leftOver) const;
    bool extractLines(const TLines& sourceLines, TLines& result, TWordFragments& leftOver) const;
    CPtr<CLineDocumentModelObject> extractSingleLine(
        const Image::IRegion* part, bool isInverted, TWordFragments& leftOver) const;
    void filterLinesBySeparators(CSInterval interval, TLines& target) const;
    bool isProhibitedLine(const CLineDocumentModelObject& line) const;
    CDynamicBitSet findProhibitedLineIndexes() const;
    bool hasFailureIntervalBetween(const CLineDocumentModelObject& upper, const CLineDocumentModelObject& lower) const;
};

} // namespace Paginax
