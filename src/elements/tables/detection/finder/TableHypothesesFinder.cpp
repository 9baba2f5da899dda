#include "elements/tables/detection/finder/TableHypothesesFinder.h"

#include "elements/tables/detection/finder/RectCorrection.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// Bounds the work on a page that is crowded with rules.
constexpr int maxHypothesesCount = 256;
// A rule belongs to the region that holds so much of it.
constexpr rational minRuleShareInRegion{ 9, 10 };
// Hieroglyphs stand in a grid, which leaves many weak gutters.
constexpr CQuality minCjkWhiteSeparatorQuality{ 614 };
// What is neither text nor a mark takes no part in lines.
constexpr CQuality minTextQuality{ 256 };
constexpr CQuality minPunctuationQuality{ 512 };
// Less than in running text, so that lines end at the gaps between cells. In line heights.
constexpr rational maxWordGap{ 3, 2 };
// A poorer word that stands alone tells nothing about the line height.
constexpr CQuality minLoneWordQuality{ 512 };

bool hasDuplicatedTableHypothesis(const CTableHypotheses& found, const CTableHypothesis& hypothesis)
{
    return std::ranges::find(found, hypothesis.Rect, &CTableHypothesis::Rect) != found.end();
}

void addTableHypothesis(const CTableHypothesis& hypothesis, CTableHypotheses& found)
{
    if (!hasDuplicatedTableHypothesis(found, hypothesis))
        found.push_back(hypothesis);
}

void addTableHypotheses(const CTableHypotheses& hypotheses, CTableHypotheses& found)
{
    for (const CTableHypothesis& hypothesis : hypotheses)
        addTableHypothesis(hypothesis, found);
}

CPtr<CBlackSeparator> createInvertedBorder(const CSRect& rect, bool isVertical)
{
    return MakeObject<CBlackSeparator>(rect, isVertical, BestQuality);
}

// The edge of a dark cell divides a table as a rule does.
CPtr<const CBlackSeparators> createInvertedBorders(const CInvertedZones& zones)
{
    CArray<CSRect> horizontal;
    CArray<CSRect> vertical;
    for (const CInvertedZone* zone : zones)
        zone->GetBorderRects(horizontal, vertical);

    const auto borders = MakeObject<CBlackSeparators>();
    borders->SetEstimatedObjectsCount(SizeOf(horizontal) + SizeOf(vertical));
    for (const CSRect& rect : horizontal)
        borders->AddObject(createInvertedBorder(rect, false));
    for (const CSRect& rect : vertical)
        borders->AddObject(createInvertedBorder(rect, true));
    return borders;
}

void addAnchors(const CArray<CSeparatorVariant>& separators, CArray<const CRectangularArea*>& anchors)
{
    AppendArray(Mapped(separators, &CSeparatorVariant::GetAnySeparator), anchors);
}

// The mean height, weighted by width; -1 without text.
int calculateLineHeight(const CLineFragments& lines)
{
    CMean height;
    for (const CLineFragment* line : lines) {
        const auto& words = line->WordFragments();
        if (words.Size() != 1 || words[0]->TextQuality() >= minLoneWordQuality)
            height.Add(line->Height(), line->Width());
    }
    return height.IsEmpty() ? -1 : height.RoundHalfAway();
}

} // namespace

CTableHypothesesFinder::CTableHypothesesFinder(
    const Image::IRegion* region, const IExtractedObjects* objects, const IObjectsExtractionParams* params)
    : region(region)
    , regionRect(this->region->Rect())
    , objects(objects)
    , params(params)
{
}

void CTableHypothesesFinder::AddAdditionalWhiteSeparator(const CWhiteSeparator* separator)
{
    additionalWhiteSeparators.emplace_back(separator);
}

CTableHypotheses CTableHypothesesFinder::Find() const
{
    // Each source is a long stage on a crowded page, and so is the line building before them.
    PollAnalysisCancellation();
    const auto invertedBorders = createInvertedBorders(objects->InvertedZones());
    const CSeparators rules = collectRules(*invertedBorders);
    CSeparators white = collectWhiteSeparators();
    PollAnalysisCancellation();
    const auto lines = buildLineFragments(rules, white);
    const int lineHeight = calculateLineHeight(*lines);

    CTableHypotheses found;
    PollAnalysisCancellation();
    createTableHypothesesBySeparators(rules, white, std::max(lineHeight, 0), found);
    if (onlyExplicitTables)
        return found;

    AppendArray(PointersOf(additionalWhiteSeparators), white);
    PollAnalysisCancellation();
    if (canCreateTableHypothesis())
        createHypothesesByText(rules, white, *lines, lineHeight, found);
    PollAnalysisCancellation();
    if (canCreateTableHypothesis() && columnMode)
        addTableHypotheses(createHypothesesByWhiteSeparatorsOnly(white, *lines, lineHeight), found);
    return found;
}

bool CTableHypothesesFinder::canCreateTableHypothesis() const
{
    return createdHypothesesCount < maxHypothesesCount;
}

// An empty rectangle makes none. A repeated one is counted, but not added.
void CTableHypothesesFinder::createTableHypothesis(
    const CSRect& rect, TTableHypothesisType type, CTableHypotheses& found) const
{
    if (rect.IsEmpty())
        return;
    ++createdHypothesesCount;
    addTableHypothesis({ rect, type }, found);
}

// An empty rectangle stays empty.
CSRect CTableHypothesesFinder::correctRectByWords(const CSRect& rect, int margin) const
{
    return rect.IsEmpty() ? rect
                          : correctRectByIntersectedWordFragments(rect, *region, objects->WordFragments(), margin);
}

bool CTableHypothesesFinder::shouldAddSeparator(const CSeparatorVariant& separator) const
{
    const CSRect& rect = separator.GetRect();
    if (!region->HasIntersection(rect))
        return false;
    if (!separator.IsWhiteSeparator())
        return region->IntersectionArea(rect) >= minRuleShareInRegion.CeilOf(rect.Area());
    VEXO_ASSUME(separator.IsVertical());
    return regionRect.HorzInterval().Contains(rect.HorzInterval());
}

auto CTableHypothesesFinder::collectRules(const CBlackSeparators& invertedBorders) const -> CSeparators
{
    CSeparators rules;
    // A separator that the region meets meets the region's rectangle; the index gives them in the collection's order.
    const auto add = [&](const auto& separators) {
        for (const CSeparatorVariant separator : separators.GetRectObjects(regionRect)) {
            if (shouldAddSeparator(separator))
                rules.push_back(separator);
        }
    };
    add(objects->HorzBlackSeparators());
    add(objects->VertBlackSeparators());
    add(objects->HorzDottedSeparators());
    add(objects->VertDottedSeparators());
    add(objects->HorzGradientSeparators());
    add(objects->VertGradientSeparators());
    add(invertedBorders);
    return rules;
}

auto CTableHypothesesFinder::collectWhiteSeparators() const -> CSeparators
{
    const bool isHieroglyphic = params->IsCjk();
    CSeparators white;
    for (const CWhiteSeparator* separator : objects->VertWhiteSeparators().GetRectObjects(regionRect)) {
        if (shouldAddSeparator(separator) && (!isHieroglyphic || separator->Quality() >= minCjkWhiteSeparatorQuality))
            white.emplace_back(separator);
    }
    return white;
}

CArray<const CWordFragment*> CTableHypothesesFinder::collectWordFragments() const
{
    return Filtered(objects->WordFragments().GetRectObjects(regionRect), [&](const CWordFragment* word) {
        VEXO_ASSUME(!word->IsVertical());
        return (word->TextQuality() >= minTextQuality || word->PunctuationQuality() >= minPunctuationQuality)
            && HasObjectRegionIntersection(word, region, regionRect);
    });
}

CPtr<const CLineFragments> CTableHypothesesFinder::buildLineFragments(
    const CSeparators& rules, const CSeparators& white) const
{
    CArray<const CRectangularArea*> anchors;
    addAnchors(rules, anchors);
    addAnchors(white, anchors);

    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(params->TextGraphicsType());
    building->maxWordGap = maxWordGap;
    return service->CreateSession(*params)->BuildLineFragments(collectWordFragments(), anchors, *objects, *building);
}

} // namespace Paginax
