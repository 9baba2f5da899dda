// Reads a region as a form: keys and values in two columns on either side of a vertical band of white, the well,
// interrupted by header strips that run across both.
//
// Initialisation looks for the well, and stops the generator when there is none. Its one step then cuts the region
// into headers, which become paragraphs, and table regions, which become tables of two columns.
//
// A row is an index into the vertical profiles, counted from the top of the working rectangle.
#pragma once

#include "elements/grid/TableStructure.h"
#include "framework/DocumentModelGenerator.h"
#include "models/key_value/KeyValuePageInstance.h"
#include "toolset/merging/MergedSeparator.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

struct CLineExtractionResult;

class CKeyValuePageGenerator : public CDocumentModelGenerator {
public:
    // What a rule adds to a profile. Anything more is text.
    static constexpr int SeparatorWeight = 8;
    static constexpr int MinTextWeight = SeparatorWeight + 1;

    std::optional<TDocumentModels> GetModel() const override { return DM_KeyValue; }

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    using CProfile = CArray<int>;
    using CRects = CArray<CSRect>;
    using CSplits = CArray<CSplitRect>;
    using CParagraphs = CKeyValuePageInstance::CParagraphs;
    using CTables = CKeyValuePageInstance::CTables;
    using CLines = CArray<CPtr<const CLineDocumentModelObject>>;

    // The text and the vertical rules of each row.
    struct CProfileInfo {
        // What crosses the split, and the rules among that.
        CProfile wellProfile;
        CProfile wellSeparatorsProfile;
        // What reaches beyond the split on either side.
        CProfile leftProfile;
        CProfile rightProfile;
        // All but what keeps within a line height of the edges.
        CProfile middleProfile;
    };

    // Of the white splits between keys.
    struct CSplitsStatistics {
        // From the top of a split to the key below it.
        int maxSplitToNextKeyDistance = -1;
        // Ascending.
        CArray<int> whiteGapHeights;
    };

    // The region's rectangle, narrowed to the text.
    CSRect rect;
    CPtr<const CLineFragments> lineFragments;
    // These four lists run from the top.
    CList<CMergedSeparator> fullwidthSeparators;
    CArray<const CInvertedZone*> invertedHeaders;
    CRects headers;
    CRects tableRegions;
    // Of whole lines, not of their kernels.
    int lineHeight = -1;
    // The well, over the whole height.
    CSRect split;
    bool keysOnLeft = true;
    CQuality wellQuality;
    CQuality aprioriQuality = BestQuality;
    CProfileInfo profile;

    const IExtractedObjects& objects() const { return Context().ExtractedObjects(); }
    const CProfile& keyProfile() const { return keysOnLeft ? profile.leftProfile : profile.rightProfile; }
    const CProfile& valueProfile() const { return keysOnLeft ? profile.rightProfile : profile.leftProfile; }
    int rowOf(int y) const { return y - rect.top; }
    CInterval rowsOf(const CSRect& area) const { return { rowOf(area.top), rowOf(area.bottom) }; }
    // The rows over the whole width.
    CSRect stripOf(int top, int bottom) const { return { rect.left, rect.top + top, rect.right, rect.top + bottom }; }
    // Its part on the left or the right of the split.
    CSRect halfOf(const CSRect& strip, TSide side) const
    {
        return strip.WithSide(OppositeSide(side), split.Side(side));
    }
    CSRect wellPartOf(const CSRect& strip) const { return split.WithInterval(AX_Vertical, strip.VertInterval()); }
    // Wholly in the working rectangle and in the region.
    bool isAnalyzed(const CSRect& area) const;
    // Rows outside the profile count as blank.
    static bool isBlank(const CProfile& values, CInterval rows);
    // The last full-width separator that starts at the row or above it, and the first that starts below; or null.
    const CMergedSeparator* findSepFromTop(int row) const;
    const CMergedSeparator* findSepBelow(int row) const;

    // Initialisation
    bool initialize();
    bool buildLineFragments();
    bool extractInvertedHeaders();
    void findFullwidthSeparators();
    CQuality getPenaltyForWellPosition() const;

    // Profiles and the well
    CProfile calcHorzTextHistogram();
    void adjustRectAndHorzHisto(CProfile& histogram);
    bool locateVerticalSplit(const CProfile& histogram);
    CSRect locateSplitAroundMin(const CProfile& histogram, int bottom) const;
    CSRect correctSplitByLines(CSRect band) const;
    CProfileInfo calculateProfileInfo() const;

    // Header strips and table regions. A previous bottom and a next inverted header are rows, -1 for none.
    bool locateHeadersAndTableRegions();
    int findCrossingRow(int from) const;
    CSRect locateHeader(int row, int prevBottom, int nextInverted) const;
    int correctHeaderTop(const CMergedSeparator* above, int from, int prevBottom) const;
    int correctHeaderBottom(const CMergedSeparator* above, int from, int nextInverted) const;
    int keyToValueReach() const;
    bool canBeTableStrip(const CSRect& strip, bool isBelowHeader) const;
    bool isRectIntersectVertSeparator(const CSRect& area) const;
    bool isRectFreeOfLines(const CSRect& area) const;
    CSRect adjustRectByLines(const CSRect& area) const;
    CSRect buildInvertedHeadersRect(int& index) const;
    void locateHeaderOrTableInStrip(int top, int bottom);
    CSRect adjustStripByHisto(CInterval rows) const;
    bool isTableRegion(const CSRect& strip) const;
    void unifyCloseHeaders();
    void adjustHeadersByLines();

    // Breaks in a table region. A splitter answers the pieces that replace it, or nothing to leave it whole.
    void splitTables();
    std::optional<CRects> splitTableByExplicitSeparators(const CSRect& table, CRects& newHeaders) const;
    void tryToSplitTableByExplicitSplit(CInterval band, int& start, CRects& pieces, CRects& newHeaders) const;
    std::optional<CRects> splitTableByWhiteGaps(const CSRect& table) const;
    std::optional<CRects> splitTableByLines(const CSRect& table, CRects& newHeaders) const;
    bool canSplitTableByLine(CInterval keyRows, CInterval tableRows) const;
    CRects adjustSplitPartsByHisto(const CRects& pieces) const;

    // Tables
    CTables createTables(CRects& coveredRegions) const;
    CPtr<CTableStructure> createTable(const CSRect& region) const;
    std::unique_ptr<CTableSplitPoint> createVertSplit(const CSRect& area) const;
    CSRect calcSplitRect(const CSRect& area) const;
    void addVerticalExplicitCauses(CSplits& causes, const CSRect& area) const;
    void addHorizontalExplicitCauses(CSplits& causes, const CSRect& area) const;
    std::unique_ptr<CTableSplitPoint> createHorzBorder(int y, bool isTop, CTableSplitPoints& rowSplits) const;
    bool isHorzBorder(const CTableSplitPoint& splitPoint, bool isTop, int y) const;

    // The rows of a table
    CTableSplitPoints splitTableHorizontally(CSRect region) const;
    std::optional<CSplitRect> tryToSplitTableHeader(const CSRect& region) const;
    CSRect calculatePossibleHeaderRect(const CSRect& region) const;
    const CLineFragment* findOneLineInRect(const CSRect& area) const;
    bool canBeTableHeaderLine(const CLineFragment& line) const;
    CRects findKeysRects(const CSRect& region) const;
    CSplits findSplitsBetweenKeys(const CSRect& region, const CRects& keys) const;
    CSplitRect findWhiteGapSplit(const CSRect& previousKey, const CSRect& key) const;
    void findFirstAndLastSplits(const CSRect& region, const CRects& keys, CSplits& splits) const;
    static CSplitsStatistics calculateSplitsStatistics(const CRects& keys, const CSplits& splitsBetweenKeys);
    std::optional<CSplitRect> findFirstSplitAsExplicit(const CSRect& region, const CSRect& key) const;
    std::optional<CSplitRect> findLastSplitAsExplicit(const CSRect& region, const CSRect& key) const;
    std::optional<CSplitRect> findFirstSplitAsWhiteGap(
        const CSRect& region, const CSRect& key, const CSplitsStatistics& statistics) const;
    std::optional<CSplitRect> findLastSplitAsWhiteGap(
        const CSRect& region, const CSRect& key, const CSplitsStatistics& statistics) const;

    // Header paragraphs. The answer is their quality; the penalty is for the words that they leave out.
    CQuality createParagraphsFromHeaders(CParagraphs& paragraphs, CQuality& penalty) const;
    CQuality createParagraphsFromHeader(
        const CSRect& header, bool isInverted, CParagraphs& paragraphs, CQuality& penalty) const;
    CLineExtractionResult extractHeaderLines(const CSRect& header, bool isInverted) const;
    void addParagraphFromLines(const CLines& lines, bool isInverted, CParagraphs& paragraphs) const;

    // Quality
    CQuality getPenaltyForVSeparators() const;
    void calculateTableQuality(CTableStructure& table) const;
    static CQuality calcTablesQuality(const CTables& tables);
    CQuality combineHeadersAndTablesQuality(CQuality headersQuality, CQuality tablesQuality) const;
    CQuality calcPenaltyForLostObjects(const CRects& coveredRegions) const;
    CQuality calcPenaltyForLostObject(const CWordFragment& word) const;
};

} // namespace Paginax
