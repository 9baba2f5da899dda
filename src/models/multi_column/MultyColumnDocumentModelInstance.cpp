/*
 * Holds a finished multi-column reading and turns it into a layout and an objects region. The
 * constructor derives the mean line measures from the columns, and the quality and alignment are
 * given to it. For the layout, each incut is tied to the first column it overlaps, sorted into
 * those above, below or elsewhere, and added around the columns in that order. The optional header
 * comes first and the optional footer last.
 */
#include "models/multi_column/MultyColumnDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

using CColumns = CMultyColumnDocumentModelInstance::CColumns;
using CIncuts = CMultyColumnDocumentModelInstance::CIncuts;

struct CMultyColumnsIncut {
    const CTextColumnIncutDocumentModelInstance* Incut;
    // The first that it overlaps horizontally, or NotFound.
    int Column;
};

// Reading order.
struct CMultyColumnsIncutLogicalComparer {
    // Incuts of one column go from top to bottom, and a column is finished before the next one to
    // its right.
    bool Predicate(const CMultyColumnsIncut& first, const CMultyColumnsIncut& second) const
    {
        return std::pair(first.Column, first.Incut->Incut.Rect.top)
            < std::pair(second.Column, second.Incut->Incut.Rect.top);
    }
};

// The incuts by when they are read.
struct CColumnsIncuts {
    CArray<CMultyColumnsIncut> Headers;
    CArray<CMultyColumnsIncut> Footers;
    CArray<CMultyColumnsIncut> Others;
};

// Each column counts by its number of main text lines: 30 lines of height 20 and 10 lines of
// height 24 give (600 + 240) / 40 = 21.
int calculateLineHeight(const CColumns& columns)
{
    const CMean mean = WeightedMeanOf(columns, &CTextColumnDocumentModelObject::GetLineHeight,
        &CTextColumnDocumentModelObject::GetMainTextLinesCount);
    return mean.IsEmpty() ? -1 : mean.RoundHalfAway();
}

int calculateInterlineDistance(const CColumns& columns)
{
    // A paragraph of n lines has n - 1 distances inside it, so a column of 30 lines in 5
    // paragraphs weighs 25. Columns made up of one-line paragraphs weigh nothing.
    const CMean mean = WeightedMeanOf(columns, &CTextColumnDocumentModelObject::GetInterlineDistance,
        [](const auto& column) { return column->GetMainTextLinesCount() - column->GetMainTextParagraphsCount(); });
    return mean.IsEmpty() ? -1 : mean.RoundHalfAway();
}

int findColumnIndex(const CColumns& columns, const CSRect& incut)
{
    return IndexOfFirst(columns, [&](const auto& column) { return column->OverlapsHorizontally(incut); });
}

CArray<CMultyColumnsIncut> fillMultyColumnsIncuts(const CColumns& columns, const CIncuts& incuts)
{
    // The results point into the given incuts, which must therefore outlive them; CreateLayout
    // passes the instance's own member.
    return Mapped(incuts, [&](const auto& incut) {
        return CMultyColumnsIncut{ &incut, findColumnIndex(columns, incut.Incut.Rect) };
    });
}

// The top or the bottom, when the incut lies wholly beyond that end of a column that it overlaps horizontally.
std::optional<TSide> findColumnEnd(const CColumns& columns, const CMultyColumnsIncut& incut)
{
    if (incut.Column == NotFound)
        return std::nullopt;
    const CSRect& rect = incut.Incut->Incut.Rect;
    // The walk covers the unbroken run of columns that the incut overlaps, and the first column
    // that has it beyond an end decides. An incut beside the text of the first column but wholly
    // above the second thus counts as a header. A gap of zero is enough.
    for (int i = incut.Column; i < SizeOf(columns) && columns[i]->OverlapsHorizontally(rect); ++i) {
        for (const TSide end : { SD_Top, SD_Bottom }) {
            if (GapBeyond(columns[i]->Rect(), end, rect) >= 0)
                return end;
        }
    }
    return std::nullopt;
}

CColumnsIncuts findColumnsHeadersAndFooters(const CColumns& columns, CArray<CMultyColumnsIncut> incuts)
{
    const auto takeBeyond = [&](TSide end) {
        return ExtractIf(incuts, [&](const auto& incut) { return findColumnEnd(columns, incut) == end; });
    };
    // The order matters: a braced list is evaluated from left to right, so each extraction works
    // on what the one before has left, and the last member takes the remainder.
    return { takeBeyond(SD_Top), takeBeyond(SD_Bottom), incuts };
}

CColumnsIncuts splitColumnsIncuts(const CColumns& columns, const CIncuts& incuts)
{
    CColumnsIncuts result = findColumnsHeadersAndFooters(columns, fillMultyColumnsIncuts(columns, incuts));
    // The stable sort keeps incuts with the same column and top in the order in which they were
    // given.
    for (auto* list : { &result.Headers, &result.Footers, &result.Others })
        StableSort(*list, CMultyColumnsIncutLogicalComparer());
    return result;
}

void addIncutLayouts(const CArray<CMultyColumnsIncut>& incuts, CFoundLayoutCreator& creator)
{
    for (const CMultyColumnsIncut& incut : incuts)
        creator.AddLayout(incut.Incut->Instance->GetLayout(), false);
}

} // namespace

// The parameter is called givenColumns so that the name columns means the member in the two
// calculations. That member is already filled there, as it is declared before the measures.
CMultyColumnDocumentModelInstance::CMultyColumnDocumentModelInstance(const Image::IRegion* region,
    const Folimar::IPageObjects* pageObjects, const ITableAnalysisParams* tableParams, int generatorId,
    CColumns givenColumns, CIncuts incutInstances, const CDocumentModelInstance* header,
    const CDocumentModelInstance* footer, CQuality quality, TAlignment alignment)
    : CDocumentModelInstance(region, pageObjects, tableParams, generatorId)
    , columns(std::move(givenColumns))
    , incutInstances(std::move(incutInstances))
    , header(header)
    , footer(footer)
    , quality(quality)
    , lineHeight(calculateLineHeight(columns))
    , interlineDistance(calculateInterlineDistance(columns))
    , alignment(alignment)
{
}

CPtr<CFoundLayout> CMultyColumnDocumentModelInstance::CreateLayout() const
{
    const CColumnsIncuts incuts = splitColumnsIncuts(columns, incutInstances);
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    if (header != nullptr)
        creator.AddLayout(header->GetLayout(), false);
    addIncutLayouts(incuts.Headers, creator);
    for (const auto& column : columns)
        creator.AddObject(column, column->GetExtractionRegion());
    addIncutLayouts(incuts.Footers, creator);
    // These lie level with the text or overlap no column, so they have no place before or after
    // the columns and follow the incuts below them.
    addIncutLayouts(incuts.Others, creator);
    if (footer != nullptr)
        creator.AddLayout(footer->GetLayout(), false);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CMultyColumnDocumentModelInstance::CalculateObjectsRegion() const
{
    const auto result = ImageWrapper::CreateRegion(columns, &CRectangularArea::Rect);
    // Filled before the incuts and strips are united, so that only the spaces between the columns
    // are closed and not those beside the other parts.
    ImageWrapper::FillHorzSpaces(result);
    for (const auto& incut : incutInstances)
        result->Unite(incut.Instance->GetObjectsRegion());
    for (const CDocumentModelInstance* strip : { header.Ptr(), footer.Ptr() }) {
        if (strip != nullptr)
            result->Unite(strip->GetObjectsRegion());
    }
    return result;
}

} // namespace Paginax
