// What the models that are made of text columns share: extracting a column as the context allows, and having its
// incuts analysed.
#pragma once

#include "elements/columns/TextColumnExtractor.h"
#include "framework/DocumentModelGenerator.h"

namespace Paginax {

// An incut with the instance that was found inside it.
struct CTextColumnIncutDocumentModelInstance {
    CTextColumnIncut Incut;
    CPtr<const CDocumentModelInstance> Instance;
};

using CIncutInstances = CArray<CTextColumnIncutDocumentModelInstance>;

// An extractor for a region of the context's page. It looks for the tables of contents, tables, pictures, charts, chart
// text and hidden text that the attributes do not prohibit, and for tables aggressively if they ask for it.
CTextColumnExtractor CreateTextColumnExtractor(const Image::IRegion* region, const CDocumentModelContext& context);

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
