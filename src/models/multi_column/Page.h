// The region as all roads of the multi-column generator see it: its blocks, the measures of its text, and what is
// known to stand in the way of columns.
#pragma once

#include "elements/xycut/RxycPage.h"
#include "framework/DocumentModelContext.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/multi_column/ParallelSeparatorsSets.h"
#include "models/single_column/ColumnAnalysis.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax::MultyColumn {

inline constexpr int MinColumnCount = 2;
inline constexpr int MaxColumnCount = 8;
// A taller strip is no heading or footnote, but a part of the page in its own right.
inline constexpr rational maxHeaderOrFooterToColumnsRatio{ 1, 3 };

using CColumn = CTextColumnDocumentModelObject;
using CColumns = CMultyColumnDocumentModelInstance::CColumns;
using CRegions = CArray<CPtr<const Image::IRegion>>;
using CBlocks = CArray<const CRxycBlock*>;

class CPage {
public:
    const CDocumentModelContext& Context;
    const int GeneratorId;
    // Without the garbage at its bounds. The coverage road opens up blocks of it for good.
    std::unique_ptr<CRxycCoverage> Coverage;
    CBlocks GarbageBlocks;
    // What the columns divide: the bounds of the coverage's text.
    CSRect MainRect;
    // In pixels. The gap is a usual space between words.
    int LineHeight = -1;
    int InterlineDistance = -1;
    int GapWidth = -1;
    // The incuts that separators and boxes give away, whatever the columns.
    CArray<CTextColumnIncut> SureIncuts;
    CPtr<const Image::IRegion> SureIncutsRegion;
    CParallelSeparatorsSets ParallelSeparators;

    // Measures the region. The context must outlive the page, and have an XY-cut page.
    CPage(const CDocumentModelContext& context, int generatorId);

    // The rest of the preparation, for a region that is worth it.
    void FindSureIncuts();
    void InitParallelSeparators();

    const IExtractedObjects& Objects() const { return Context.ExtractedObjects(); }
    const CRxycPage& RxycPage() const { return Coverage->GetPage(); }
    int ToPixels(rational points) const { return FromPunctsToPixels(points, Context.Resolution()); }
    // The most by which a found block grows beyond its content.
    int BlockExpansion() const { return ToPixels(CFoundBlock::GetMaxExpansionInPuncts()); }
    // The width of the window in which a gutter is sought.
    int GutterSpanWidth() const;

private:
    void calculateTextParams();
};

// Where a gutter lies when the interval is divided into equal columns; 0 and `count` give its ends.
constexpr int EvenDivision(CInterval interval, int index, int count)
{
    return interval.start + interval.Length() * index / count;
}

// The word fragments that share pixels with the region.
CArray<const CWordFragment*> getWordFragments(const CPage& page, const Image::IRegion* region);
// The rows from the highest of the regions to the lowest.
CSInterval calcVertInterval(const CRegions& regions);
CPtr<Image::IRegion> inflateRegionByPixel(const Image::IRegion* region);
bool MeetsAny(const Image::IRegion* region, const CRegions& others);

} // namespace Paginax::MultyColumn
