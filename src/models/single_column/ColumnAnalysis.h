// What the models that are made of text columns share: extracting a column as the context allows, and having its
// incuts analysed.
#pragma once

#include "elements/columns/TextColumnExtractor.h"
#include "framework/DocumentModelGenerator.h"
#include "framework/TextColumnIncutDocumentModelInstance.h"

namespace Paginax {

class CRxycBlock;
class CRxycCoverage;
class CTextColumnQualityCalculator;

using CIncutInstances = CArray<CTextColumnIncutDocumentModelInstance>;

// An extractor for a region of the context's page. It looks for the tables of contents, tables, pictures, charts, chart
// text and hidden text that the attributes do not prohibit, and for tables aggressively if they ask for it.
CTextColumnExtractor CreateTextColumnExtractor(const Image::IRegion* region, const CDocumentModelContext& context);

// The coverage of the context's region, less the blocks at its bounds that rate below the threshold; those are listed.
std::unique_ptr<CRxycCoverage> CreateCoverageWithoutGarbage(const CDocumentModelContext& context,
    CQuality minSplitQuality, CQuality garbageThreshold, CArray<const CRxycBlock*>& garbage);

// The quality times the penalties for separators in the column, for rare text, for the text of the region that it
// loses, and for pictures too close to the text.
CQuality ApplyColumnPenalties(CQuality quality, const CTextColumnQualityCalculator& calculator,
    const CTextColumnDocumentModelObject& column, const Image::IRegion* textRegion);

// The lines of the column's paragraphs and captions, by base line.
CArray<const CLineDocumentModelObject*> LinesOfColumn(const CTextColumnDocumentModelObject& column);

// Whether the region has parts that lie side by side, by more than half a point.
bool FallsApartSideBySide(const Image::IRegion* region, int resolution);

// The product from left to right of what the functions answer. None is called once it is worst.
template<class... Factors>
CQuality LazyProductOf(const Factors&... factors)
{
    CQuality product = BestQuality;
    static_cast<void>((((product *= factors()) > WorstQuality) && ...));
    return product;
}

// The context for the inside of an incut. An incut within an incut has none of its own.
CDocumentModelContext CreateIncutContext(
    const CDocumentModelContext& context, const CTextColumnIncut& incut, const Image::IRegion* incutRegion);

// An initialised competition for that context; for an inverted incut, the inverted reading takes part.
CPtr<CDocumentModelGenerator> CreateIncutGenerator(
    const CDocumentModelContext& incutContext, const CTextColumnIncut& incut);

} // namespace Paginax
