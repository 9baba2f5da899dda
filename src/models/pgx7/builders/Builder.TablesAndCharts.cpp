// Tables and charts are found by the main engine, in page pixels, and then take in the objects that lie under them.
#include "models/pgx7/builders/Builder.h"

#include "elements/charts/ChartsExtractor.h"
#include "elements/conflicts/DocumentObjectsConflictsResolver.h"
#include "elements/tables/detection/TablesExtractor.h"
#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/builders/text/TableOfContentsExtractor.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "models/pgx7/objects/StructureImageObjects.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Pgx7 {
namespace {

using Paginax::CQuality;
using CObjects = CArray<CImageObject*>;

// Graphics and flowcharts below these qualities are dropped by doChartsExtraction; other kinds of
// chart have no threshold.
constexpr CQuality MinGraphicQuality{ 563 };
constexpr CQuality MinFlowChartQuality{ 460 };
// A chart of which a paragraph covers more is that paragraph.
constexpr rational maxChartShareUnderText{ 4, 5 };

// Running text has so many rows, and margins no more ragged than this on a side and on both. In line heights.
constexpr int minSolidTextRows = 5;
// At a line height of 20, each margin may be up to 60 wide, but the two together no more than 80.
constexpr int maxRaggedSide = 3;
constexpr int maxRaggedSides = 4;

// A table or a chart takes in an object of which it covers more than the first share, and breaks up a paragraph that
// covers more than the second share of it.
constexpr rational collectedShare{ 95, 100 };
constexpr rational brokenParagraphShare{ 9, 10 };

// Joins the fragments that share some height into rows. Spans of 0 to 20, 5 to 25 and 30 to 50
// give two rows, 0 to 25 and 30 to 50. This needs the order by top, since a line is compared with
// the last row alone.
CArray<CSRect> findRows(const CImageObject& paragraph)
{
    CArray<CSRect> lines = Paginax::RectsOf(paragraph.Children);
    SortBy(lines, &CSRect::top);
    CArray<CSRect> rows;
    for (const CSRect& line : lines) {
        if (!rows.empty() && rows.back().VertInterval().Intersects(line.VertInterval()))
            rows.back() |= line;
        else
            rows.push_back(line);
    }
    return rows;
}

// Its rows fill it from side to side.
bool isSolidText(const CImageObject& paragraph, const CArray<CSRect>& rows)
{
    if (SizeOf(rows) < minSolidTextRows)
        return false;
    // Counts for each column of pixels how much row height covers it. Six full rows of 20 give
    // 120, so a column needs 40, about two rows, to pass the threshold below.
    Paginax::CProfileBuilder builder(paragraph.Rect().HorzInterval());
    for (const CSRect& row : rows)
        builder.Add(row.HorzInterval(), (row & paragraph.Rect()).Height());
    const CArray<int> profile = builder.Build();

    const int width = SizeOf(profile);
    const int threshold = Paginax::MaxOf(profile, std::identity(), 0) / 3;
    const int left = Histogram::ScanWhileL(profile, 0, width, threshold);
    // Stops at the first column that falls below the threshold, not at the last that passes it. A
    // gap running down the middle, as between the columns of a table, therefore leaves a wide rest
    // on the right, and the text is not solid.
    const int right = Histogram::ScanWhileG(profile, left, width, threshold - 1);
    VEXO_ASSUME(left <= right);
    const int lineHeight = LineHeightOf(&paragraph);
    return std::max(left, width - right) <= maxRaggedSide * lineHeight
        && left + width - right <= maxRaggedSides * lineHeight;
}

bool runsThroughRows(const CImageObject& separator, const CImageObject& paragraph, const CArray<CSRect>& rows)
{
    if (!separator.HasAny(IOT_BLACK_VERT_SEPARATOR | IOT_COLOR_GRADIENT_VERT_SEPARATOR)
        || !separator.Overlaps(paragraph))
        return false;
    // The two sides may be proved by different rows. A rule at the very edge of the text, within a
    // line height of it, does not count as crossing.
    bool reachesLeft = false;
    bool reachesRight = false;
    for (const CSRect& row : rows) {
        if (separator.OverlapsVertically(row)) {
            reachesLeft |= separator.CenterX() - row.left > LineHeightOf(&paragraph);
            reachesRight |= row.right - separator.CenterX() > LineHeightOf(&paragraph);
        }
    }
    return reachesLeft && reachesRight;
}

// The rows of every paragraph that is surely running text, where the extractor should see no table.
Paginax::CTablesExtractor::CRegions findProtectedRegions(const CRXYCBlock& root, rational scale)
{
    Paginax::CTablesExtractor::CRegions regions;
    for (const CImageObject& paragraph : root.Objects) {
        if (!paragraph.HasAny(IOT_PARAGRAPH))
            continue;
        // Worked out once per paragraph and used three times: for the solidity, for the crossing
        // rules and for the region itself.
        const CArray<CSRect> rows = findRows(paragraph);
        const auto crosses = [&](const CImageObject& separator) { return runsThroughRows(separator, paragraph, rows); };
        if (isSolidText(paragraph, rows) && std::ranges::none_of(root.Separators, crosses)) {
            // Built of the rows and not of the paragraph's rectangle, so the white between the
            // rows and beside short ones stays open to the extractor.
            regions.push_back(ImageWrapper::CreateRegion(
                rows, [&](const CSRect& row) { return CImageObject::StretchRect(row, scale); }));
        }
    }
    return regions;
}

bool isGoodChartQuality(const Paginax::CChartDocumentModelObject& object)
{
    const Paginax::CChart& chart = *object.GetStructure().GetChart();
    switch (chart.GetChartType()) {
    case Paginax::CT_Graphic:
        return chart.GetChartQuality() >= MinGraphicQuality;
    case Paginax::CT_Flowchart:
        return chart.GetChartQuality() >= MinFlowChartQuality;
    default:
        return true;
    }
}

// Answers the rectangle grown around what was collected.
CSRect collectObjectsInRect(CImageObjectList& list, const CSRect& rect, CObjects& collected)
{
    // What is covered is measured against the given rectangle, while the share for breaking up a
    // paragraph is taken of the bounds, which may have grown by then.
    CSRect bounds = rect;
    bool isOrderLost = false;
    for (CImageObject* object = list.First(); object != nullptr;) {
        const int64_t covered = object->GetIntersectionArea(rect);
        // An object of area 100 must be covered by at least 96. It stays in the list for now;
        // placeOver moves it.
        if (covered > collectedShare.FloorOf(object->Area())) {
            collected.push_back(object);
            bounds |= object->Rect();
        } else if (object->HasAny(IOT_PARAGRAPH) && covered > brokenParagraphShare.FloorOf(bounds.Area())) {
            // The fragments are added to the list before the next object is read, so that the loop
            // goes on to them even when the paragraph was the last. Each is then collected or left
            // on its own merits.
            list.Append(object->Children);
            std::exchange(object, object->Next())->Delete();
            isOrderLost = true;
            continue;
        }
        object = object->Next();
    }
    // Later steps stop at the first object below their rectangle, and would miss fragments left
    // out of order.
    if (isOrderLost)
        ResortList(list);
    return bounds;
}

// A ruled table also takes what sticks out of it a little.
CSRect collectObjectsInFrame(const CImageObjectList& list, const CSRect& rect, int margin, CObjects& collected)
{
    // An object that sticks out must touch the table and stay within the margin: at a line height
    // of 20, a word 15 pixels over the frame is taken, one 25 over is not.
    for (CImageObject& object : DownTo(list, rect.bottom)) {
        if (rect.Contains(object.Rect()) || (object.Overlaps(rect) && rect.Inflated(margin).Contains(object.Rect())))
            collected.push_back(&object);
    }
    return rect | GetBoundingRect(collected);
}

// Run after the collected objects have moved under their owner, or it would delete them as well.
// It clears away text that the new object covers in part.
void removeTextUnderObject(CImageObjectList& list, const CImageObject& cover)
{
    for (CImageObject* next = list.First(); next != nullptr && next->Top() <= cover.Bottom();) {
        CImageObject* const object = std::exchange(next, next->Next());
        if (!object->Overlaps(cover))
            continue;
        if (object->HasAny(IOT_PARAGRAPH)) {
            // The lines clear of the object go back to the list as loose lines, and those that
            // touch it are deleted with their paragraph. BuildTablesAndCharts later builds
            // paragraphs of the loose ones.
            MoveIf(object->Children, list, [&](const CImageObject& line) { return !line.Overlaps(cover); });
            // A loose fragment is judged more mildly than a line of a paragraph: it goes when more
            // than half of it is covered.
            object->Delete();
        } else if (object->HasAny(IOT_LINE_FRAGMENT) && 2 * object->GetIntersectionArea(&cover) > object->Area()) {
            object->Delete();
        }
    }
}

// The collected objects become the children of the table or the chart. Without any it leaves no trace.
void placeOver(CImageObjectList& list, CObjects collected, std::unique_ptr<CImageObject> owner)
{
    // The owner is destroyed on return, and the list is unchanged.
    if (collected.empty())
        return;
    for (CImageObject* object : collected) {
        // The owner sums up its objects, so this must be done for each of them, whichever way it
        // was collected.
        owner->AddStatistics(*object);
        MoveTo(*object, owner->Children);
    }
    SortList(owner->Children);
    removeTextUnderObject(list, *owner);
    list.AddLast(std::move(owner));
    ResortList(list);
}

} // namespace

// Expects the paragraphs to be built, since they protect running text from the table extractor and
// overrule charts. Does nothing in text extraction mode.
void CBuilder::BuildTablesAndCharts()
{
    if (IsTextExtractionMode())
        return;
    const CTables tables = ShouldExtractTables ? extractTables() : CTables();
    CCharts charts;
    if (ShouldExtractCharts) {
        // Needed here too, because tables may be switched off; oversized text must not stay behind
        // as paragraphs or lines that compete with a chart.
        filterText();
        charts = doChartsExtraction();
    }
    if (tables.empty() && charts.empty())
        return;

    using CResolver = Paginax::CDocumentObjectsConflictsResolver;
    CResolver::CObjects objects(tables.begin(), tables.end());
    objects.insert(objects.end(), charts.begin(), charts.end());
    // One kind alone is taken as found. The empty lists of paragraphs and words leave just the
    // tables and the charts to be weighed against each other.
    if (!tables.empty() && !charts.empty()) {
        CResolver::CParagraphs noParagraphs;
        CResolver::CWords noWords;
        CResolver(region, pageObjects, recognizedObjects).ResolveConflicts(noParagraphs, noWords, objects);
    }
    // Goes through the joint list, which the resolver has worked on, and not through the two
    // original ones.
    for (const auto& object : objects) {
        if (object->GetDocumentModelObjectType() == Paginax::DMOT_Table)
            makePgx7Table(*CheckCast<Paginax::CTableDocumentModelObject>(*object).GetStructure().TableStructure);
        else
            makePgx7Chart(CheckCast<Paginax::CChartDocumentModelObject>(*object));
    }
    // Paragraphs may have been broken up.
    buildParagraphsInTree(root);
    // Tables and charts now stand among the rebuilt paragraphs, and BuildPictures relies on the
    // order from top to bottom.
    ResortList(root.Objects);
}

CBuilder::CTables CBuilder::extractTables()
{
    // Comes before the protected regions are found, so that they are derived from what is left as
    // text.
    filterText();
    // Without a line height the contents extractor would have no measure to work with.
    if (root.LineHeight > 0)
        CTableOfContentsExtractor(root.LineHeight, root.Interline).Extract(root.Objects, root.Separators);
    return doTablesExtraction();
}

CBuilder::CTables CBuilder::doTablesExtraction() const
{
    // When both resolutions are 300 the ratio is 1, and the scale is the reduction factor itself,
    // the inverse of what toWorkingRect does.
    const int imagePixelsToPagePixel = pageObjects->PageImage().GetResolution() / pageObjects->Resolution();
    const rational scale(sourceObjects.ImageSource->ReductionFactor, imagePixelsToPagePixel);
    Paginax::CTablesExtractor extractor(region, pageObjects, tableAnalysisParams, findProtectedRegions(root, scale));
    extractor.SetOnlyExplicitTablesMode(!AreGeneralTablesAllowed);
    extractor.SetColumnMode(false);
    extractor.SetAggressiveExtraction(AreTablesAggressive);
    return extractor.Extract();
}

CBuilder::CCharts CBuilder::doChartsExtraction() const
{
    Paginax::CChartsExtractor extractor(
        region, pageObjects, pageObjects->ExtractionParams(), recognizedObjects, isRightToLeft);
    extractor.SetFetchTextFromCharts(ShouldFetchChartText);
    CCharts charts = extractor.Extract();
    // Charts come in page pixels and paragraphs in working ones, hence the conversion. For a chart
    // of 100 by 50 working pixels, a single paragraph covering more than 4000 of the 5000 is
    // enough to drop it; the shares of several are not added up.
    std::erase_if(charts, [&](const auto& chart) {
        const CSRect rect = toWorkingRect(chart->Rect());
        return !isGoodChartQuality(*chart) || std::ranges::any_of(root.Objects, [&](const CImageObject& object) {
            return object.HasAny(IOT_PARAGRAPH)
                && object.GetIntersectionArea(rect) > maxChartShareUnderText.FloorOf(rect.Area());
        });
    });
    return charts;
}

void CBuilder::makePgx7Table(const Paginax::CTableStructure& structure)
{
    const CSRect rect = toWorkingRect(structure.Rect());
    CObjects collected;
    // A ruled table has a reliable frame, so it takes what lies inside and a little beyond.
    // Without rules the edges are vaguer, and the covered share decides.
    const CSRect bounds = structure.IsExplicitSeparatorsTable()
        ? collectObjectsInFrame(root.Objects, rect, root.LineHeight, collected)
        : collectObjectsInRect(root.Objects, rect, collected);
    auto table = std::make_unique<CTableImageObject>(bounds, IOT_TABLE);
    table->SetTableStructure(&structure);
    placeOver(root.Objects, std::move(collected), std::move(table));
}

void CBuilder::makePgx7Chart(const Paginax::CChartDocumentModelObject& chart)
{
    CObjects collected;
    // The bounds include all that was collected, so the object may be larger than the chart that
    // was found.
    const CSRect bounds = collectObjectsInRect(root.Objects, toWorkingRect(chart.Rect()), collected);
    auto object = std::make_unique<CChartImageObject>(bounds, IOT_CHART);
    object->SetChartStructureAndInternalTexts(chart.GetStructure().GetChart(), chart.GetStructure().GetInternalTexts());
    placeOver(root.Objects, std::move(collected), std::move(object));
}

// The division truncates: at a factor of 4, the columns 10 to 23 become 2 to 5. A rectangle
// narrower than the factor may come out empty.
CSRect CBuilder::toWorkingRect(const CSRect& pageRect) const
{
    const int factor = sourceObjects.ImageSource->ReductionFactor;
    return { pageRect.left / factor, pageRect.top / factor, pageRect.right / factor, pageRect.bottom / factor };
}

} // namespace Pgx7
