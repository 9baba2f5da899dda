// Where a margin ends and the main text begins: the first white gap in the profile of the lines.
#include "models/margin_text/MarginTextDocumentModelGenerator.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// Notes may stand close to the main text, so lines are joined across narrow spaces only. In line heights.
constexpr rational maxPageLevelWordGap{ 6, 10 };

// What may stand in a gap, and how wide it is. In line heights; marks above and below make lines taller.
constexpr rational maxGapFilling{ 1, 2 };
constexpr rational maxGapFillingWithDiacritics{ 2, 5 };
constexpr rational minGapWidth{ 1, 4 };
constexpr int maxGapWidth = 10;
// Of the width of all the text.
constexpr rational maxMarginWidth{ 1, 3 };

// Two rules across the border enclose a row of a table, unless they are a double rule or lie over an inch apart.
constexpr rational minRowHeightInInches{ 1, 15 };

struct CGapLimits {
    int maxFilling;
    int maxStart;
    int minWidth;
    int maxWidth;
};

// As indexes of the profile.
struct CGapEdges {
    int marginSide;
    int mainTextSide;
};

// The first gap behind some text that is wide enough, unless it is too wide.
std::optional<CGapEdges> findLeftMarginBorder(const CArray<int>& profile, const CGapLimits& limits)
{
    const auto gaps = FindRuns(profile, 0, [&](int height) { return height <= limits.maxFilling; });
    const CSInterval* gap =
        FirstThat(gaps, [&](CSInterval run) { return run.start > 0 && run.Length() >= limits.minWidth; });
    if (gap == nullptr || gap->start >= limits.maxStart || gap->Length() > limits.maxWidth)
        return std::nullopt;
    return CGapEdges{ gap->start, gap->end };
}

std::optional<CGapEdges> findRightMarginBorder(const CArray<int>& profile, const CGapLimits& limits)
{
    const auto mirrored = findLeftMarginBorder({ profile.rbegin(), profile.rend() }, limits);
    if (!mirrored)
        return std::nullopt;
    return CGapEdges{ SizeOf(profile) - mirrored->marginSide, SizeOf(profile) - mirrored->mainTextSide };
}

} // namespace

void CMarginTextDocumentModelGenerator::initializeMargins()
{
    leftMargin = {};
    rightMargin = {};
    const auto lines = buildLines(findWordsToBuild(), Context().GetRect(), true);
    const CSRect textRect = lines->GetObjectsRect();
    if (textRect.IsEmpty())
        return;

    const CArray<int> profile = calculateHorzProfile(*lines, textRect);
    const int lineHeight = calculateMeanLineHeight(*lines, textRect);
    const rational maxFilling =
        Context().ExtractionParams().HasDiacritics() ? maxGapFillingWithDiacritics : maxGapFilling;
    const CGapLimits limits{ .maxFilling = maxFilling.TruncOf(lineHeight),
        .maxStart = maxMarginWidth.TruncOf(textRect.Width()),
        .minWidth = minGapWidth.TruncOf(lineHeight),
        .maxWidth = maxGapWidth * lineHeight };

    for (const TSide side : { SD_Left, SD_Right }) {
        const auto gap =
            side == SD_Left ? findLeftMarginBorder(profile, limits) : findRightMarginBorder(profile, limits);
        if (!gap)
            continue;
        CMargin& margin = side == SD_Left ? leftMargin : rightMargin;
        margin.marginSideBorder = textRect.left + gap->marginSide;
        margin.mainTextSideBorder = textRect.left + gap->mainTextSide;
        if (isGoodBorder(margin.Middle()))
            extractAndPenalizeMarginTextColumn(*lines, side, margin);
    }
}

CMarginTextDocumentModelGenerator::CWords CMarginTextDocumentModelGenerator::findWordsToBuild() const
{
    return Filtered(Context().ExtractedObjects().WordFragments().GetRectObjects(Context().GetRect()),
        [&](const CWordFragment* word) { return IsObjectInsideRegion(word, Context().GetRegion()); });
}

CPtr<const CLineFragments> CMarginTextDocumentModelGenerator::buildLines(
    const CWords& words, const CSRect& rect, bool isPageLevel) const
{
    const IExtractedObjects& objects = Context().ExtractedObjects();
    CArray<const CRectangularArea*> obstacles;
    objects.VertBlackSeparators().GetRectObjects(rect, obstacles);
    objects.VertWhiteSeparators().GetRectObjects(rect, obstacles);

    const IObjectsExtractionParams& params = Context().ExtractionParams();
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(params.TextGraphicsType());
    if (isPageLevel) {
        building->maxWordGap = maxPageLevelWordGap;
        building->preferLongLines = true;
    }
    const auto filtering = service->CreateLineFilteringParams();
    filtering->dropPictureLines = true;
    return service->CreateSession(params)->BuildLineFragments(words, obstacles, objects, *building, filtering);
}

// For each column of the rectangle, the height of the lines and inverted zones in it.
CArray<int> CMarginTextDocumentModelGenerator::calculateHorzProfile(
    const CLineFragments& lines, const CSRect& rect) const
{
    CProfileBuilder profile(rect.HorzInterval());
    for (const CLineFragment* line : lines)
        profile.Add(line->Rect().HorzInterval(), line->Height());
    for (const CInvertedZone* zone : Context().ExtractedObjects().InvertedZones().GetRectObjects(rect)) {
        if (HasObjectRegionIntersection(zone, Context().GetRegion()))
            profile.Add(zone->Rect().HorzInterval(), VerticalOverlap(zone->Rect(), rect));
    }
    return profile.Build();
}

int CMarginTextDocumentModelGenerator::calculateMeanLineHeight(const CLineFragments& lines, const CSRect& rect)
{
    return WeightedMedianOf(lines.GetRectObjects(rect), HeightOf, WidthOf).value_or(-1);
}

bool CMarginTextDocumentModelGenerator::isGoodBorder(int x) const
{
    const auto strip =
        Context().GetRegion()->Intersected(Context().GetRect().WithInterval(AX_Horizontal, { x, x + 1 }));
    return !isBorderIntersectedByPicture(strip) && !isBorderIntersectedByManySeparators(strip);
}

// A fragment of an inch or more is taken for one.
bool CMarginTextDocumentModelGenerator::isBorderIntersectedByPicture(const Image::IRegion* strip) const
{
    const auto words = Context().ExtractedObjects().WordFragments().GetRectObjects(strip->Rect());
    return std::ranges::any_of(words, [&](const CWordFragment* word) {
        return word->Rect().MaxDimension() >= Context().Resolution() && HasObjectRegionIntersection(word, strip);
    });
}

bool CMarginTextDocumentModelGenerator::isBorderIntersectedByManySeparators(const Image::IRegion* strip) const
{
    const IExtractedObjects& objects = Context().ExtractedObjects();
    CArray<CSRect> rules;
    for (const CBlackSeparator* rule : objects.HorzBlackSeparators().GetRectObjects(strip->Rect())) {
        if (HasObjectRegionIntersection(rule, strip))
            rules.push_back(rule->Rect());
    }
    for (const CDottedSeparator* rule : objects.HorzDottedSeparators().GetRectObjects(strip->Rect())) {
        if (HasRegionIntersection(rule, strip))
            rules.push_back(rule->Rect());
    }
    if (SizeOf(rules) != 2)
        return SizeOf(rules) > 2;

    SortByTop(rules);
    const int distance = rules.back().top - rules.front().bottom;
    const int inch = Context().Resolution();
    return minRowHeightInInches.TruncOf(inch) <= distance && distance <= inch;
}

} // namespace Paginax
