// The text lines of a table's rectangle.
#include "elements/tables/structure/analyzer/TableAnalyzer.h"

#include "elements/tables/structure/analyzer/TableLineHeight.h"
#include "elements/tables/structure/analyzer/VertCrudeXWordBuilder.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using CWords = CArray<const CWordFragment*>;

// A word is taken as a mark, or as text; between the two bounds of the text quality its shape decides.
constexpr CQuality minPunctuationQuality{ 128 };
constexpr CQuality minSureTextQuality{ 512 };
constexpr CQuality maxNonTextQuality{ 340 };
// A doubtful word that is narrower than this for its height must be more than a plain stroke.
constexpr rational minNonStrokeAspect{ 2, 7 };
constexpr int maxStrokeExtraRuns = 2;
// One whose ink is unknown must be this long for its height.
constexpr int minBlindAspect = 5;

// Cells stand close together, so lines are built more timidly than on a page. In the line builder's units.
constexpr rational maxWordGap{ 3, 4 };
constexpr rational maxWordShift{ 3, 5 };
constexpr rational maxHeightRatio{ 2 };

// In points.
constexpr int minLineLength = 2;
// A line of so many words is dirt when it has less than this many line heights for each, or is thicker than long.
constexpr int minCrowdedWords = 3;
constexpr rational minLengthPerWord{ 1, 4 };
// A line no better than this is a blot when it is too thick, or is thick and stubby. In line heights.
constexpr CQuality maxBlotQuality{ 682 };
constexpr int maxThickness = 3;
constexpr rational maxStubThickness{ 3, 2 };
constexpr rational maxStubAspect{ 2, 3 };

bool isTextOrMark(const CWordFragment& word)
{
    if (word.PunctuationQuality() >= minPunctuationQuality || word.TextQuality() >= minSureTextQuality)
        return true;
    if (word.TextQuality() <= maxNonTextQuality)
        return false;
    if (word.RasterInfo() == nullptr)
        return word.Width() >= minBlindAspect * word.Height();
    return word.Width() >= minNonStrokeAspect * word.Height()
        || word.RasterInfo()->Statistics().horizontalRuns > word.Height() + maxStrokeExtraRuns;
}

// The raster's vertical words are believed only where the source document has some.
CWords findVerticalWords(const CSRect& rect, const IExtractedObjects& objects)
{
    CList<CBuiltVerticalWord> crudeWords;
    for (const CWordFragment* word : objects.OtherXWords().GetRectObjects(rect)) {
        if (word->IsVertical() && word->IsInsideRect(rect))
            crudeWords.EmplaceLast(word);
    }
    if (crudeWords.IsEmpty())
        return {};
    CVertCrudeXWordBuilder().Build(crudeWords);

    const auto region = ImageWrapper::CreateRegion(crudeWords, &CRectangularArea::Rect);
    return Filtered(objects.VerticalWordFragments(*region).GetRectObjects(rect),
        [&](const CWordFragment* word) { return word->IsInsideRect(rect) && region->Contains(CRect(word->Rect())); });
}

CWords findWords(const CSRect& rect, const IExtractedObjects& objects)
{
    const CWords vertical = findVerticalWords(rect, objects);
    CWords words = Filtered(objects.WordFragments().GetRectObjects(rect), [&](const CWordFragment* word) {
        VEXO_ASSUME(!word->IsVertical());
        const auto covers = [&](const CWordFragment* other) { return word->IsInsideRect(other->Rect()); };
        return word->IsInsideRect(rect) && isTextOrMark(*word) && std::ranges::none_of(vertical, covers);
    });
    AppendArray(vertical, words);
    return words;
}

CArray<CRectangularArea> createInvertedZonesBorders(const CSRect& rect, const IExtractedObjects& objects)
{
    CArray<CRectangularArea> borders;
    for (const CInvertedZone* zone : objects.InvertedZones().GetRectObjects(rect)) {
        CArray<CSRect> edges;
        CArray<CSRect> verticalEdges;
        zone->GetBorderRects(edges, verticalEdges);
        AppendArray(verticalEdges, edges);
        for (const CSRect& edge : ItemsOverlapping(edges, rect))
            borders.emplace_back(edge);
    }
    return borders;
}

CArray<const CRectangularArea*> findObstacles(
    const CSRect& rect, const IExtractedObjects& objects, const CArray<CRectangularArea>& zoneBorders)
{
    CArray<const CRectangularArea*> obstacles;
    const auto add = [&](const auto& separators) { AppendArray(separators | std::views::reverse, obstacles); };
    add(objects.VertBlackSeparators().GetRectObjects(rect));
    add(objects.VertDottedSeparators().GetRectObjects(rect));
    add(objects.VertGradientSeparators().GetRectObjects(rect));
    // A gutter parts the cells as a rule does; one found on dark ground does not.
    add(Filtered(objects.VertWhiteSeparators().GetRectObjects(rect), std::not_fn(&CWhiteSeparator::IsInverted)));
    for (const CRectangularArea& border : zoneBorders)
        obstacles.push_back(&border);
    return obstacles;
}

CPtr<const CLineFragments> buildLines(
    const CSRect& rect, const IExtractedObjects& objects, const IObjectsExtractionParams& params)
{
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(params.TextGraphicsType());
    building->maxLineHeight = -1;
    building->maxWordGap = maxWordGap;
    building->maxWordShift = maxWordShift;
    building->maxHeightRatio = maxHeightRatio;
    building->preferLongLines = true;

    const auto zoneBorders = createInvertedZonesBorders(rect, objects);
    return service->CreateSession(params)->BuildLineFragments(
        findWords(rect, objects), findObstacles(rect, objects, zoneBorders), objects, *building);
}

bool canBeCellText(const CLineFragment& line, int lineHeight, int resolution)
{
    const int length = line.Rect().Length(line.Axis());
    const int thickness = line.Rect().Length(CrossAxis(line.Axis()));
    if (length < FromPunctsToPixels(minLineLength, resolution))
        return false;

    const int wordsCount = line.WordFragments().Size();
    if (wordsCount >= minCrowdedWords && (length < minLengthPerWord * wordsCount * lineHeight || thickness > length))
        return false;

    if (lineHeight == -1 || line.GetTextQuality() > maxBlotQuality)
        return true;
    const bool isStub = thickness > maxStubThickness.TruncOf(lineHeight) && length < maxStubAspect * thickness;
    return thickness <= maxThickness * lineHeight && !isStub;
}

} // namespace

CTableLineFragments CTableAnalyzer::BuildLineFragments(
    const CSRect& rect, const IExtractedObjects* extractedObjects, const IObjectsExtractionParams* params)
{
    VEXO_ASSUME(!rect.IsRectEmpty() && extractedObjects != nullptr && params != nullptr);
    const int resolution = extractedObjects->Resolution();
    const auto built = buildLines(rect, *extractedObjects, *params);
    const int builtLineHeight = CalculateTableLineHeight(*built, rect, resolution);

    const auto kept = MakeObject<CLineFragments>();
    for (const CLineFragment* line : *built) {
        if (canBeCellText(*line, builtLineHeight, resolution))
            kept->AddObject(line);
    }
    return { kept, MakeObject<CLineFragments>() };
}

} // namespace Paginax
