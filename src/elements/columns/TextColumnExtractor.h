// Turns a column region into a text column object: paragraphs with their drop caps and, as far as the options allow,
// tables of contents, tables, charts and pictures.
//
//     CLineExtractionResult lines;
//     CTextColumnExtractor::ExtractLines(region, pageObjects, rxycPage, isVerticalCjk, isRightToLeft, lines);
//     CTextColumnIncutsFinder(region, objects, false, &rxycPage).FindIncutsInColumn(lines, incuts);
//     const auto column = extractor.Extract(rxycPage, {}, {}, incuts);
#pragma once

#include "elements/lines/LineExtractionResult.h"
#include "elements/paragraphs/TextColumnIncut.h"

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {

class CParagraphDocumentModelObject;
class CRxycPage;
class CTextColumnDocumentModelObject;
class CWhiteSeparator;

class CTextColumnExtractor {
public:
    using CIncuts = CArray<CTextColumnIncut>;
    using CIntervals = CArray<CSInterval>;

    // The two flags are the analysis context's attributes.
    CTextColumnExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects, const ITableAnalysisParams* tableParams,
        bool isVerticalCjk, bool isRightToLeft);

    // The options are all off at first.

    // Rejected drop caps may become incuts.
    bool ShouldCreateIncutsByDropCaps() const { return createIncutsByDropCaps; }
    void SetCreateIncutsByDropCaps(bool value) { createIncutsByDropCaps = value; }
    // The gutters met in this search also help to find tables.
    bool ShouldExtractTablesOfContents() const { return extractTablesOfContents; }
    void SetExtractTablesOfContents(bool value) { extractTablesOfContents = value; }
    bool ShouldExtractTables() const { return extractTables; }
    void SetExtractTables(bool value) { extractTables = value; }
    // Tables need no rules.
    bool ShouldExtractWhiteTables() const { return extractWhiteTables; }
    void SetWhiteExtractTables(bool value) { extractWhiteTables = value; }
    bool ShouldExtractPictures() const { return extractPictures; }
    void SetExtractPictures(bool value) { extractPictures = value; }
    bool ShouldExtractCharts() const { return extractCharts; }
    void SetExtractCharts(bool value) { extractCharts = value; }
    bool ShouldExtractChartText() const { return extractChartText; }
    void SetExtractChartText(bool value) { extractChartText = value; }
    // The text on pictures.
    bool ShouldExtractHiddenText() const { return extractHiddenText; }
    void SetExtractHiddenText(bool value) { extractHiddenText = value; }
    bool IsHeaderParagraphsDetectionProhibited() const { return areHeadersProhibited; }
    void ProhibitHeaderParagraphsDetection(bool value) { areHeadersProhibited = value; }
    bool IsAggressiveTableExtraction() const { return aggressiveTableExtraction; }
    void SetAggressiveTableExtraction(bool value) { aggressiveTableExtraction = value; }

    // The updated column; null without paragraphs, or when its quality is below a quarter. The intervals are the rows
    // in which the caller knows the column to be indented.
    // The lines are left as those of the paragraphs, and the left-overs lose what lies in the column's objects. The
    // incuts come back sorted by top and corrected by the drop caps; with a column, only those stay that reach into it
    // and meet none of its tables, pictures and charts.
    CPtr<CTextColumnDocumentModelObject> Extract(const CRxycPage& page, const CIntervals& leftIntervals,
        const CIntervals& rightIntervals, CLineExtractionResult& lines, CIncuts& incuts) const;
    // The same on the lines of the region less its incuts.
    CPtr<CTextColumnDocumentModelObject> Extract(const CRxycPage& page, const CIntervals& leftIntervals,
        const CIntervals& rightIntervals, CIncuts& incuts) const;

    // The lines of a region, of both inversions. The result must be empty.
    static void ExtractLines(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CRxycPage& page, bool isVerticalCjk, bool isRightToLeft, CLineExtractionResult& result);

private:
    using CWords = CArray<CPtr<const CWordFragment>>;
    using CGutters = CArray<CPtr<const CWhiteSeparator>>;
    using CParagraphs = CArray<CPtr<const CParagraphDocumentModelObject>>;
    struct CColumnObjects;

    bool createIncutsByDropCaps = false;
    bool extractTablesOfContents = false;
    bool extractTables = false;
    bool extractWhiteTables = false;
    bool extractPictures = false;
    bool extractCharts = false;
    bool extractChartText = false;
    bool extractHiddenText = false;
    bool areHeadersProhibited = false;
    bool aggressiveTableExtraction = false;
    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    const CPtr<const ITableAnalysisParams> tableParams;
    const bool isVerticalCjk;
    const bool isRightToLeft;

    CParagraphs buildParagraphs(CLineExtractionResult& lines, CIncuts& incuts) const;
    CPtr<CTextColumnDocumentModelObject> createTextColumn(const CColumnObjects& objects,
        const CIntervals& leftIntervals, const CIntervals& rightIntervals, const CIncuts& incuts) const;

    CGutters extractTextColumnTablesOfContents(const Image::IRegion* objectsRegion, const CRxycPage& page,
        const CLineExtractionResult& lines, CColumnObjects& objects) const;
    void extractTextColumnTables(
        const Image::IRegion* objectsRegion, const CGutters& gutters, CColumnObjects& objects) const;
    void extractTextColumnCharts(const Image::IRegion* objectsRegion, CColumnObjects& objects) const;
    void extractTextColumnPictures(
        const Image::IRegion* objectsRegion, const CWords& wordFragments, CColumnObjects& objects) const;
    void correctColumnObjects(CColumnObjects& objects, CWords& wordFragments) const;
    static void splitObjectsByType(const CArray<CPtr<CDocumentModelObject>>& mixed, CColumnObjects& objects);

    static void filterTextColumnIncuts(const CTextColumnDocumentModelObject& column, CIncuts& incuts);
};

} // namespace Paginax
