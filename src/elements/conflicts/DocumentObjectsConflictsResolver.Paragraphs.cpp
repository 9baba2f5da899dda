// Brings the paragraphs in line with the objects that stay.
#include "elements/conflicts/DocumentObjectsConflictsResolver.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/conflicts/TableInspector.h"
#include "elements/pictures/CaptionsFinder.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CParagraph = CParagraphDocumentModelObject;
using CParagraphs = CDocumentObjectsConflictsResolver::CParagraphs;

// For a region without lines.
constexpr int defaultLineHeightInPuncts = 6;
// How far a paragraph may reach into an object, in line heights. The lines of a photographed page bend.
constexpr rational maxOverlap{ 1, 4 };
constexpr rational maxOverlapOnPhoto{ 1, 3 };

// Must name the same types that setCaptions can handle, since its last branch takes whatever is
// neither a table nor a picture for a chart.
bool takesCaptions(const CDocumentModelObject* object)
{
    const TDocumentModelObjectType type = object->GetDocumentModelObjectType();
    return type == DMOT_Table || type == DMOT_Picture || type == DMOT_Chart;
}

void setCaptions(CDocumentModelObject& object, const CParagraphs& header, const CParagraphs& footer)
{
    // Both captions are replaced together, an empty one included, and the object is updated once
    // after that.
    const auto setTo = [&](auto& captioned) {
        captioned.SetHeader(header);
        captioned.SetFooter(footer);
        captioned.Update();
    };
    if (auto* table = DynamicCast<CTableDocumentModelObject>(&object))
        setTo(*table);
    else if (auto* picture = DynamicCast<CPictureDocumentModelObject>(&object))
        setTo(*picture);
    else
        setTo(CheckCast<CChartDocumentModelObject>(object));
}

void removeHeadersAndFooters(CParagraphs& paragraphs, const CParagraphs& header, const CParagraphs& footer)
{
    std::erase_if(
        paragraphs, [&](const auto& paragraph) { return HasItem(header, paragraph) || HasItem(footer, paragraph); });
}

// Appends a paragraph for each line, and the words of the drop cap.
void unbuildParagraph(
    const CParagraph& paragraph, CParagraphs& newParagraphs, CDocumentObjectsConflictsResolver::CWords& wordFragments)
{
    // The one-line paragraphs made below carry no drop cap, so its words would be lost if they
    // were not handed back as loose fragments.
    if (const CDropCapDocumentModelObject* dropCap = paragraph.GetDropCap())
        AppendArray(dropCap->GetWordFragments(), wordFragments);
    for (const CLineDocumentModelObject* line : paragraph.GetLines()) {
        const auto single = CParagraph::CreateObject();
        single->CopyFlagsOf(*line);
        single->AddLine(line);
        single->Update();
        newParagraphs.emplace_back(single);
    }
}

} // namespace

// The mean over the paragraphs' lines.
int CDocumentObjectsConflictsResolver::calculateLineHeight(const CParagraphs& paragraphs) const
{
    // Weighting by lines keeps a short heading from distorting the result: nine lines of 20 and
    // one of 40 give 22, not 30. An empty array gives the default.
    const CMean height = WeightedMeanOf(paragraphs, &CParagraph::GetLineHeight,
        [](const CParagraph* paragraph) { return SizeOf(paragraph->GetLines()); });
    return height.IsEmpty() ? FromPunctsToPixels(defaultLineHeightInPuncts, resolution) : height.RoundHalfAway();
}

// Expects the paragraphs sorted by top. Captions must be taken out before the overlap test, or a
// paragraph already given to an object could also be split into lines. On return the array may no
// longer be in order, as the single lines go to its end.
void CDocumentObjectsConflictsResolver::resolveParagraphsAndFindCaptions(
    CParagraphs& paragraphs, CWords& wordFragments, CObjects& objects) const
{
    // Goes first, so that a table that is really a list cannot claim captions. Its paragraphs stay
    // in the text.
    if (textColumnMode)
        std::erase_if(objects, [&](const auto& object) { return isTableLooksLikeList(object, paragraphs); });
    findCaptions(paragraphs, objects);
    // Sorted after the captions are set, because updating an object with them may change its
    // extent.
    SortByTop(objects);

    const CParagraphs overlapping = extractParagraphsOverlappingVertically(paragraphs, objects);
    CParagraphs singleLines;
    for (const CParagraph* paragraph : overlapping | std::views::reverse)
        unbuildParagraph(*paragraph, singleLines, wordFragments);
    SortByTop(singleLines);
    // The result is not kept: lines that share rows with an object leave the text, and the rest
    // return as paragraphs of their own. If the last two of five lines run into a table, three
    // one-line paragraphs remain.
    extractParagraphsOverlappingVertically(singleLines, objects);
    AppendArray(singleLines, paragraphs);
}

// A paragraph that could caption two objects goes to the first.
void CDocumentObjectsConflictsResolver::findCaptions(CParagraphs& paragraphs, const CObjects& objects) const
{
    // The objects are not yet sorted by top here, so the first one is the first in the array, not
    // the highest on the page.
    const CObjects captioned = Filtered(objects, takesCaptions);
    CArray<const CRectangularArea*> areas;
    AppendArray(PointersOf(captioned), areas);
    CParagraphs candidates = CCaptionsFinder::FindPossibleHeaderOrFooter(areas, paragraphs);
    // The mean is taken once, over the candidates for all objects, before any of them is removed.
    const int captionLineHeight = calculateLineHeight(candidates);

    for (CDocumentModelObject* object : captioned) {
        CParagraphs header;
        CParagraphs footer;
        CCaptionsFinder(*object, paragraphs, captionLineHeight).FindHeaderAndFooter(candidates, header, footer);
        if (header.empty() && footer.empty())
            continue;
        setCaptions(*object, header, footer);
        // Leaving the paragraphs keeps a caption out of the body text; leaving the candidates
        // keeps the next object from taking it too.
        removeHeadersAndFooters(paragraphs, header, footer);
        removeHeadersAndFooters(candidates, header, footer);
    }
}

// Moves out the paragraphs that share rows with an object. Both arrays are sorted by top.
CParagraphs CDocumentObjectsConflictsResolver::extractParagraphsOverlappingVertically(
    CParagraphs& paragraphs, const CObjects& objects) const
{
    const rational overlap = pageObjects->IsPhotographed() ? maxOverlapOnPhoto : maxOverlap;
    auto first = objects.begin();
    return ExtractIf(paragraphs, [&](const CParagraph* paragraph) {
        // The position only moves forward. An object that ends above this paragraph also ends
        // above the later ones, which holds only while the paragraphs are visited from top to
        // bottom.
        while (first != objects.end() && (*first)->Bottom() <= paragraph->Top())
            ++first;
        // A line height of 24 allows 6 pixels of overlap, or 8 on a photographed page. A negative
        // line height counts as 0 and allows none.
        const int margin = overlap.TruncOf(std::max(0, paragraph->GetLineHeight()));
        return std::any_of(first, objects.end(),
            [&](const CDocumentModelObject* object) { return object->OverlapsVertically(paragraph->Rect(), -margin); });
    });
}

// An unruled table of one column, or of markers beside text that is set flush left.
bool CDocumentObjectsConflictsResolver::isTableLooksLikeList(
    const CPtr<CDocumentModelObject>& object, const CParagraphs& paragraphs) const
{
    if (object->GetDocumentModelObjectType() != DMOT_Table)
        return false;
    const Conflicts::CTableInspector table(CheckCast<CTable>(*object), lineHeight);
    const int columnsCount = table.Structure().GetColumnsCount();
    // A single explicit split in either direction is enough to keep the table.
    if (columnsCount > 2 || table.HasExplicitSplits(AX_Horizontal) || table.HasExplicitSplits(AX_Vertical))
        return false;
    if (columnsCount == 1)
        return true;

    const auto mayBeListItem = [](const CParagraph* paragraph) {
        return paragraph->GetLines().size() <= 1 || IsFlushLeft(paragraph->GetAlignment());
    };
    // The extraction removes what it finds, so it works on a copy and the caller's paragraphs stay
    // whole. If nothing overlaps the table, the condition on paragraphs holds and the markers
    // alone decide.
    CParagraphs others = paragraphs;
    return std::ranges::all_of(extractParagraphsOverlappingVertically(others, { object }), mayBeListItem)
        && table.IsFirstColumnMadeOfMarkers();
}

} // namespace Paginax
