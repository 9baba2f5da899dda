// Reads a region of a page as one column, the way the page models do.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/columns/TextColumnExtractor.h"
#include "elements/columns/incuts/TextColumnIncutsFinder.h"
#include "elements/xycut/RxycPage.h"
#include "toolset/settings/TableAnalysisParams.h"

namespace Paginax {

// Carries the lines and incuts of one region from step to step between the incuts finder and the
// extractor. Members are initialized in declaration order, and rxycPage needs region and page
// while the finder needs rxycPage, so they must not be reordered. The constructor body fills
// lines; incuts stays empty until FindIncuts runs or a test adds some.
struct CColumnReading {
    const CPtr<const Folimar::IPageObjects> page;
    const CPtr<const Image::IRegion> region;
    const CPtr<CRxycPage> rxycPage;
    const std::unique_ptr<CRxycCoverage> coverage;
    CLineExtractionResult lines;
    CTextColumnIncutsFinder finder;
    CTextColumnExtractor extractor;
    CArray<CTextColumnIncut> incuts;

    CColumnReading(const Folimar::IPageObjects* pageObjects, const CSRect& rect)
        : page(pageObjects)
        , region(Image::MakeRegion(rect))
        , rxycPage(MakeObject<CRxycPage>(region, page->ExtractedObjects(), page->ExtractionParams(), true))
        , coverage(rxycPage->CreateCoverage(WorstQuality))
        , finder(region, page->ExtractedObjects(), true, rxycPage)
        , extractor(region, page, nullptr, MakeObject<CTableAnalysisParams>(), false, false)
    {
        CTextColumnExtractor::ExtractLines(region, page, *rxycPage, false, false, lines);
    }

    // The reference is to the member itself, so a later extraction works on the same incuts.
    const CArray<CTextColumnIncut>& FindIncuts()
    {
        finder.FindIncutsInColumn(lines, incuts);
        return incuts;
    }
    CPtr<CTextColumnDocumentModelObject> Extract() { return extractor.Extract(*rxycPage, {}, {}, lines, incuts); }
    // Passes no lines, so those read by the constructor play no part in this column.
    CPtr<CTextColumnDocumentModelObject> ExtractBesideIncuts() { return extractor.Extract(*rxycPage, {}, {}, incuts); }
};

inline CTextColumnIncut IncutAt(const CSRect& rect, TSide side)
{
    CTextColumnIncut incut;
    incut.Rect = rect;
    incut.SetLeft(side == SD_Left);
    incut.SetRight(side == SD_Right);
    return incut;
}

} // namespace Paginax
