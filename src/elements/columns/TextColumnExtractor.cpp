/*
 * Builds one text column out of a region. The lines give paragraphs first; then tables of
 * contents, tables, charts and pictures are sought in the region less its incuts, their conflicts
 * are settled, and the result must reach a minimum quality. CColumnObjects carries the finds from
 * step to step, while the left-over word fragments shrink on the way. The order counts: gutters
 * met with the contents serve the tables, and the picture search takes the paragraphs, tables and
 * charts found before it.
 */
#include "elements/columns/TextColumnExtractor.h"

#include "elements/charts/ChartsExtractor.h"
#include "elements/columns/IncutAreas.h"
#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/conflicts/DocumentObjectsConflictsResolver.h"
#include "elements/contents/TablesOfContentsExtractor.h"
#include "elements/lines/MixedInversionLinesExtractor.h"
#include "elements/paragraphs/ParagraphDropCapsCorrector.h"
#include "elements/paragraphs/ParagraphsBuilder.h"
#include "elements/pictures/extractor/PicturesExtractor.h"
#include "elements/tables/detection/TablesExtractor.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// A worse column is no reading of the region at all.
constexpr CQuality minColumnQuality{ 256 };
// In a column a picture displaces text, so it must be more likely than not.
constexpr CQuality minPictureQuality{ 512 };

// Drop caps at one height go from the left, so that the incuts finder can take the lines as they are left.
void sortLinesAndIncuts(CLineExtractionResult& lines, CArray<CTextColumnIncut>& incuts)
{
    SortBy(lines.Lines, &CLineDocumentModelObject::GetBaseLine);
    SortByTopLeft(lines.WordFragments);
    SortByTopLeft(lines.DropCaps);
    SortBy(lines.FailureIntervals, &CSInterval::Start);
    SortByTop(incuts);
}

// Both are sorted by top. The search for a fragment's object goes upward and ends at the first that lies above it.
template<class Object>
void removeWordFragmentsInsideObjects(const CArray<CPtr<Object>>& objects, CArray<CPtr<const CWordFragment>>& fragments)
{
    auto lowest = objects.rbegin();
    for (auto& fragment : fragments | std::views::reverse) {
        // A copy, because the fragment may be reset below while the loop still goes on to objects
        // higher up.
        const CSRect rect = fragment->Rect();
        // An object passed over here needs no second look: it begins at or below this fragment's
        // bottom, and the fragments still to come begin no lower than this one. With a fragment at
        // rows 100 to 110, an object at 120 is passed over, and a later fragment at 95 to 130
        // cannot lie inside it either.
        lowest = std::find_if(lowest, objects.rend(), [&](const auto& object) { return object->Top() < rect.bottom; });
        for (auto object = lowest; object != objects.rend() && (*object)->Bottom() > rect.top; ++object) {
            if ((*object)->Rect().Contains(rect))
                fragment = nullptr;
        }
    }
    // Contained fragments are only reset in the loop and taken out here, so that the reverse walk
    // never runs over a changing array.
    CompressArray(fragments);
}

// Whether text does not flow through the object, so that nothing can cut into it.
bool isSolid(const CDocumentModelObject& object)
{
    const TDocumentModelObjectType type = object.GetDocumentModelObjectType();
    const bool isText = type == DMOT_Paragraph || type == DMOT_TableOfContents;
    // A new kind of column object has to be put on one side or the other here, or this assumption
    // fails.
    VEXO_ASSUME(isText || type == DMOT_Table || type == DMOT_Picture || type == DMOT_Chart);
    return !isText;
}

} // namespace

// Each kind is sorted by top.
struct CTextColumnExtractor::CColumnObjects {
    CParagraphs paragraphs;
    CArray<CPtr<CTableOfContentsDocumentModelObject>> tablesOfContents;
    CArray<CPtr<CTableDocumentModelObject>> tables;
    CArray<CPtr<CChartDocumentModelObject>> charts;
    CArray<CPtr<CPictureDocumentModelObject>> pictures;
};

CTextColumnExtractor::CTextColumnExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const Folimar::IRecognizedObjects* recognizedObjects, const ITableAnalysisParams* tableParams, bool isVerticalCjk,
    bool isRightToLeft)
    : region(region)
    , pageObjects(pageObjects)
    , recognizedObjects(recognizedObjects)
    , tableParams(tableParams)
    , isVerticalCjk(isVerticalCjk)
    , isRightToLeft(isRightToLeft)
{
    // The recognized objects and the table parameters are not checked, since this class only hands
    // them on.
    VEXO_ASSUME(region != nullptr && pageObjects != nullptr);
}

// Both the lines and the incuts are changed even when the result is null: they are sorted before
// the first return, and the paragraphs step takes them for writing. The incuts are filtered only
// when there is a column.
CPtr<CTextColumnDocumentModelObject> CTextColumnExtractor::Extract(const CRxycPage& page,
    const CIntervals& leftIntervals, const CIntervals& rightIntervals, CLineExtractionResult& lines,
    CIncuts& incuts) const
{
    sortLinesAndIncuts(lines, incuts);
    if (lines.Lines.empty())
        return nullptr;

    // An alias, not a copy: what is removed here is gone from the caller's lines too, and is not
    // offered to the picture search.
    CWords& leftOver = lines.WordFragments;
    CColumnObjects objects;
    objects.paragraphs = buildParagraphs(lines, incuts);
    removeWordFragmentsInsideObjects(objects.paragraphs, leftOver);
    if (objects.paragraphs.empty())
        return nullptr;

    // Taken only now, because the drop caps corrector may have changed the incuts while the
    // paragraphs were built.
    const auto objectsRegion = CalculateRegionWithoutTextColumnIncuts(region, incuts, IST_BothSides);
    if (objectsRegion->IsEmpty())
        return nullptr;
    const CGutters gutters = extractTextColumnTablesOfContents(objectsRegion, page, lines, objects);
    extractTextColumnTables(objectsRegion, gutters, objects);
    extractTextColumnCharts(objectsRegion, objects);
    extractTextColumnPictures(objectsRegion, leftOver, objects);
    correctColumnObjects(objects, leftOver);
    // These removals wait for the conflicts to be settled, so that a fragment is lost only to an
    // object that has kept its place.
    removeWordFragmentsInsideObjects(objects.tablesOfContents, leftOver);
    removeWordFragmentsInsideObjects(objects.tables, leftOver);
    removeWordFragmentsInsideObjects(objects.pictures, leftOver);
    removeWordFragmentsInsideObjects(objects.charts, leftOver);

    const auto column = createTextColumn(objects, leftIntervals, rightIntervals, incuts);
    if (column->GetQuality() < minColumnQuality)
        return nullptr;
    // The filter comes after the column is made, so even an incut dropped here has given its rows
    // as indents. The extraction region below is then calculated from the incuts that stay.
    filterTextColumnIncuts(*column, incuts);
    column->SetExtractionRegion(CalculateExtractionRegion(region, incuts, *pageObjects->ExtractedObjects()));
    return column;
}

CPtr<CTextColumnDocumentModelObject> CTextColumnExtractor::Extract(
    const CRxycPage& page, const CIntervals& leftIntervals, const CIntervals& rightIntervals, CIncuts& incuts) const
{
    // Local, so the left-over fragments end with the call; a caller who wants them passes lines to
    // the other overload.
    CLineExtractionResult lines;
    const auto textRegion = CalculateRegionWithoutTextColumnIncuts(region, incuts, IST_OwnSide);
    // With an empty region the lines stay empty, and the call below sorts the incuts and returns
    // null.
    if (!textRegion->IsEmpty())
        ExtractLines(textRegion, pageObjects, page, isVerticalCjk, isRightToLeft, lines);
    return Extract(page, leftIntervals, rightIntervals, lines, incuts);
}

void CTextColumnExtractor::ExtractLines(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const CRxycPage& page, bool isVerticalCjk, bool isRightToLeft, CLineExtractionResult& result)
{
    CMixedInversionLinesExtractor extractor(region, pageObjects, page, isVerticalCjk, isRightToLeft);
    // The failure intervals are read later, by the search for tables of contents and by an incuts
    // finder that is given these lines.
    extractor.SetAddAdditionalFailureIntervals(true);
    extractor.Extract(result);
}

CTextColumnExtractor::CParagraphs CTextColumnExtractor::buildParagraphs(
    CLineExtractionResult& lines, CIncuts& incuts) const
{
    CParagraphsBuilder builder(
        pageObjects->ExtractedObjects(), pageObjects->ExtractionParams(), lines, pageObjects->IsPhotographed());
    builder.ProhibitHeaderParagraphsDetection(areHeadersProhibited);
    CParagraphsBuilder::CParagraphs paragraphs;
    CParagraphsBuilder::CDropCaps removedDropCaps;
    builder.Build(paragraphs, removedDropCaps);

    CParagraphDropCapsCorrector corrector(region, pageObjects, recognizedObjects, isRightToLeft);
    // The option is turned round: unless the caller has asked for such incuts, they are
    // prohibited.
    corrector.ProhibitIncutCreationByDropCaps(!createIncutsByDropCaps);
    corrector.Correct(paragraphs, lines.DropCaps, removedDropCaps, incuts, lines.WordFragments);

    // The corrector had the drop caps, fragments and incuts for writing, so the order set on entry
    // is restored for the steps that follow.
    sortLinesAndIncuts(lines, incuts);
    SortByTop(paragraphs);
    return { paragraphs.begin(), paragraphs.end() };
}

CPtr<CTextColumnDocumentModelObject> CTextColumnExtractor::createTextColumn(const CColumnObjects& objects,
    const CIntervals& leftIntervals, const CIntervals& rightIntervals, const CIncuts& incuts) const
{
    const auto column = CTextColumnDocumentModelObject::CreateObject();
    for (const CSInterval rows : leftIntervals)
        column->AddLeftVertIndentedInterval(rows);
    for (const CSInterval rows : rightIntervals)
        column->AddRightVertIndentedInterval(rows);
    // An incut without a side may move either edge.
    for (const CTextColumnIncut& incut : incuts) {
        // Each edge is tested by the absence of the other side. A left incut passes only this
        // test, a right one only the next, and one without a side passes both.
        if (!incut.IsRight())
            column->AddLeftVertIndentedInterval(incut.Rect.VertInterval());
        if (!incut.IsLeft())
            column->AddRightVertIndentedInterval(incut.Rect.VertInterval());
    }

    const auto addAll = [&](const auto& kind) {
        for (const auto& object : kind)
            column->AddObject(object);
    };
    addAll(objects.paragraphs);
    addAll(objects.tablesOfContents);
    addAll(objects.tables);
    addAll(objects.charts);
    addAll(objects.pictures);

    // Garbage goes before the update, so that the quality read by the caller is that of the
    // cleaned column. The paragraphs go from the column only: the fragments they took earlier do
    // not return to the left-overs.
    column->RemoveGarbageParagraphs(pageObjects->ExtractedObjects(), pageObjects->ExtractionParams(), isVerticalCjk);
    column->Update();
    return column;
}

CTextColumnExtractor::CGutters CTextColumnExtractor::extractTextColumnTablesOfContents(
    const Image::IRegion* objectsRegion, const CRxycPage& page, const CLineExtractionResult& lines,
    CColumnObjects& objects) const
{
    if (!extractTablesOfContents)
        return {};
    // Must outlive the extractor, whose callback holds this object's address; being declared
    // first, it is destroyed last.
    const CTextColumnQualityCalculator calculator(pageObjects, isVerticalCjk);
    const CTablesOfContentsExtractor extractor(objectsRegion, pageObjects, page, lines.Lines, lines.FailureIntervals,
        isVerticalCjk, isRightToLeft,
        std::bind_front(&CTextColumnQualityCalculator::CalculateNoiseQuality, &calculator));
    CGutters gutters;
    extractor.Extract(objects.tablesOfContents, gutters);
    SortByTop(objects.tablesOfContents);
    return gutters;
}

void CTextColumnExtractor::extractTextColumnTables(
    const Image::IRegion* objectsRegion, const CGutters& gutters, CColumnObjects& objects) const
{
    if (!extractTables)
        return;
    CTablesExtractor extractor(objectsRegion, pageObjects, tableParams);
    extractor.SetAggressiveExtraction(aggressiveTableExtraction);
    extractor.SetOnlyExplicitTablesMode(!extractWhiteTables);
    extractor.SetColumnMode(true);
    extractor.AddWhiteSeparators(gutters);
    objects.tables = extractor.Extract();
    SortByTop(objects.tables);
}

void CTextColumnExtractor::extractTextColumnCharts(const Image::IRegion* objectsRegion, CColumnObjects& objects) const
{
    if (!extractCharts)
        return;
    CChartsExtractor extractor(
        objectsRegion, pageObjects, pageObjects->ExtractionParams(), recognizedObjects, isRightToLeft);
    extractor.SetShouldExtractBarCharts(true);
    extractor.SetFetchTextFromCharts(extractChartText);
    objects.charts = extractor.Extract();
    SortByTop(objects.charts);
}

void CTextColumnExtractor::extractTextColumnPictures(
    const Image::IRegion* objectsRegion, const CWords& wordFragments, CColumnObjects& objects) const
{
    if (!extractPictures)
        return;
    // Tables of contents are not passed in, so a picture found over one is left to the conflicts
    // resolver.
    CPicturesExtractor extractor(objectsRegion, pageObjects->ExtractedObjects(), pageObjects->ExtractionParams(),
        objects.paragraphs, objects.tables, objects.charts, wordFragments, pageObjects->HasSourceDocument());
    extractor.SetCorrectBySeparatorsBoxes(true);
    extractor.SetFetchTextFromPictures(extractHiddenText);
    extractor.Extract(objects.pictures);
    // Weak pictures go before the conflicts are settled, so that they cannot displace text there.
    // A quality of 512 stays, 511 does not.
    std::erase_if(objects.pictures, [](const auto& picture) { return picture->GetQuality() < minPictureQuality; });
    SortByTop(objects.pictures);
}

// Settles the conflicts between the objects, and between them and the paragraphs.
void CTextColumnExtractor::correctColumnObjects(CColumnObjects& objects, CWords& wordFragments) const
{
    CDocumentObjectsConflictsResolver::CObjects mixed;
    // The exchange leaves each list empty, which the split below needs: it appends, and an object
    // left behind would be in the column twice.
    AppendArray(std::exchange(objects.tables, {}), mixed);
    AppendArray(std::exchange(objects.charts, {}), mixed);
    AppendArray(std::exchange(objects.tablesOfContents, {}), mixed);
    AppendArray(std::exchange(objects.pictures, {}), mixed);

    CDocumentObjectsConflictsResolver resolver(region, pageObjects, recognizedObjects);
    resolver.textColumnMode = true;
    resolver.ResolveConflicts(objects.paragraphs, wordFragments, mixed);

    // One sort serves all four lists, because the split keeps the order in which it meets the
    // objects.
    SortByTop(mixed);
    splitObjectsByType(mixed, objects);
    // The resolver takes the paragraphs and fragments for writing, and the removal of fragments
    // that follows relies on their order.
    SortByTop(objects.paragraphs);
    SortByTopLeft(wordFragments);
}

void CTextColumnExtractor::splitObjectsByType(const CArray<CPtr<CDocumentModelObject>>& mixed, CColumnObjects& objects)
{
    for (const auto& object : mixed) {
        switch (object->GetDocumentModelObjectType()) {
        case DMOT_Table:
            objects.tables.push_back(CheckCast<CTableDocumentModelObject>(object));
            break;
        case DMOT_TableOfContents:
            objects.tablesOfContents.push_back(CheckCast<CTableOfContentsDocumentModelObject>(object));
            break;
        case DMOT_Picture:
            objects.pictures.push_back(CheckCast<CPictureDocumentModelObject>(object));
            break;
        default:
            // The cast refuses every other kind.
            objects.charts.push_back(CheckCast<CChartDocumentModelObject>(object));
        }
    }
}

void CTextColumnExtractor::filterTextColumnIncuts(const CTextColumnDocumentModelObject& column, CIncuts& incuts)
{
    // An incut goes when the column does not reach it, or when it meets a solid object. One that
    // meets only paragraphs or a table of contents stays, since their text can flow round it.
    std::erase_if(incuts, [&](const CTextColumnIncut& incut) {
        return !column.Overlaps(incut.Rect) || std::ranges::any_of(column.GetObjects(), [&](const auto& object) {
            return isSolid(*object) && object->Overlaps(incut.Rect);
        });
    });
}

} // namespace Paginax
