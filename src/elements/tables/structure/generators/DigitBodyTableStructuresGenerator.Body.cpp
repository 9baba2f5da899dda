// The columns of a body rectangle, and whether it holds figures at all.
#include "elements/tables/structure/generators/DigitBodyTableStructuresGenerator.h"

#include "elements/grid/TableTools.h"
#include "elements/grid/VertTableSplitPointsExtractor.h"
#include "elements/separators/SeparatorVariant.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CGenerator = CDigitBodyTableStructuresGenerator;
using CWords = CArray<const CWordFragment*>;

// A cut may shave this much off a word, in line heights, and may cross this share of the lines that it touches.
constexpr rational maxHarmlessOverlap{ 1, 16 };
constexpr rational maxCrossedLinesShare{ 1, 4 };
// Cuts that touch stand for the same boundary.
constexpr int sameCutMargin = 1;

// A line whose kernel lies in the body by a share between these two straddles its edge.
constexpr rational minStraddlingShare{ 1, 4 };
constexpr rational maxStraddlingShare{ 3, 4 };
// The mean length of the body's words: against those around it or, without any, in line heights.
constexpr rational maxLengthToOutside{ 2, 3 };
constexpr int maxLoneBodyWordLength = 2;
constexpr int maxWordsPerCell = 3;
// A word is long beyond so many line heights and a pixel; most rows may have one.
constexpr rational maxShortWordLength{ 5, 2 };
constexpr rational maxLongWordsPerRow{ 3, 4 };

bool hasIntersectionWithGoodWordFragments(const CSRect& strip, const CLineFragments& lines, int lineHeight)
{
    const int margin = maxHarmlessOverlap.TruncOf(lineHeight);
    const auto isHit = [&](const CWordFragment* word) {
        return word->IsInsideRect(strip) || word->Overlaps(strip, -margin, 0);
    };
    const auto goodLines = Filtered(lines.GetRectObjects(strip),
        [&](const CLineFragment* line) { return TableTools::IsGoodLineFragment(*line, lineHeight); });
    const int hitCount = CountIf(
        goodLines, [&](const CLineFragment* line) { return std::ranges::any_of(line->WordFragments(), isHit); });
    return hitCount > maxCrossedLinesShare * SizeOf(goodLines);
}

int lengthOf(const CWordFragment* word)
{
    return word->Rect().Length(word->Axis());
}

// Weighted by the height of the text.
std::optional<int> meanWordLength(const CWords& words)
{
    const CMean mean = WeightedMeanOf(
        words, lengthOf, [](const CWordFragment* word) { return word->Rect().Length(CrossAxis(word->Axis())); });
    if (mean.IsEmpty() || mean.RoundHalfAway() == 0)
        return std::nullopt;
    return mean.RoundHalfAway();
}

bool areShorter(const CWords& inside, const CWords& outside, int lineHeight)
{
    const auto insideLength = meanWordLength(inside);
    if (!insideLength)
        return false;
    const auto outsideLength = meanWordLength(outside);
    return outsideLength ? *insideLength <= maxLengthToOutside * *outsideLength
                         : *insideLength <= maxLoneBodyWordLength * lineHeight;
}

// The rows or the columns of the body. The axis is that of the positions.
int countBands(const CSRect& body, const CSplitPoints& splitPoints, TAxis axis, int lineHeight)
{
    CSplitPoints inner = Filtered(
        splitPoints, [&](const auto& splitPoint) { return body.Interval(axis).Contains(splitPoint->GetPosition()); });
    CTableBorders().TakeFrom(inner, axis, body, lineHeight);
    return SizeOf(inner) + 1;
}

} // namespace

// The hypothesis' columns with those found in the body alone, which also replace the ones at the body's edges.
CSplitPoints CGenerator::correctVertSplitPoints(const CSRect& body, const CLineFragments& wordLines,
    const CSplitPointsHypothesis& columns, const CSplitPoints& horz) const
{
    CSplitPoints vert = columns.SplitPoints;
    CSplitPoints found = fillVertTableStructureSplitPoints(extractVertSplitPoints(body, wordLines), horz);
    FilterSplitPointsByIntersection(vert, found);

    CSplitPoints replacements;
    for (const std::optional<int>& edge : { columns.BodyStartIndex, columns.BodyEndIndex }) {
        if (!edge)
            continue;
        if (const CSplitPoint* better =
                TableTools::FindHorzIntersectionByRectSplitPoint(*vert[*edge], found, sameCutMargin)) {
            vert[*edge] = better;
            replacements.push_back(better);
        }
    }
    std::erase_if(found, [&](const auto& cut) {
        return HasItem(replacements, cut)
            || (!isTextured && hasIntersectionWithGoodWordFragments(cut->Rect(), *horzLines, lineHeight));
    });

    AppendArray(found, vert);
    TableTools::MergeIntersectedSplitPoints(vert);
    SortByPosition(vert);
    return vert;
}

CSplitPoints CGenerator::extractVertSplitPoints(const CSRect& body, const CLineFragments& wordLines) const
{
    const CSRect band = rect.WithInterval(AX_Vertical, body.VertInterval());
    const auto separators =
        FillVertSeparatorVariants(objects, band, { .black = true, .dotted = true, .gradient = true, .white = true });
    VEXO_ASSUME(std::ranges::all_of(separators, &CSeparatorVariant::IsVertical));
    CVertTableSplitPointsExtractor extractor(band, objects, &wordLines, separators, lineHeight);
    extractor.SetLineOverbuildsProbable(isTextured);

    CSplitPoints cuts;
    for (const CPtr<CSplitPoint>& cut : extractor.Extract()) {
        if (!cut->Overlaps(body))
            continue;
        if (cut->HasCause(SC_WhiteGap))
            extendThroughHeaders(*cut, body, wordLines);
        cuts.push_back(cut);
    }
    return cuts;
}

// The gap gets longer, but keeps the position and the quality that it has in the body.
void CGenerator::extendThroughHeaders(CSplitPoint& gap, const CSRect& body, const CLineFragments& wordLines) const
{
    const int position = gap.GetPosition();
    const CQuality quality = gap.GetQuality();
    const CSRect above(gap.Left(), rect.top, gap.Right(), body.top);
    const CSRect below(gap.Left(), body.bottom, gap.Right(), rect.bottom);
    for (const CSRect& strip : { above, below }) {
        if (!strip.IsRectEmpty() && !hasIntersectionWithGoodWordFragments(strip, wordLines, lineHeight))
            gap |= CSplitPoint(true, strip, SC_WhiteGap);
    }
    gap.SetPosition(position);
    gap.SetQuality(quality);
}

bool CGenerator::isDigitBodyRect(
    const CSRect& body, const CLineFragments& wordLines, const CSplitPoints& horz, const CSplitPoints& vert) const
{
    CWords inside;
    CWords outside;
    for (const CLineFragment* line : wordLines) {
        if (!TableTools::IsGoodLineFragment(*line, lineHeight))
            continue;
        const CSRect kernel = line->CalculateRoughKernelRect();
        const int64_t areaInBody = IntersectionArea(kernel, body);
        if (areaInBody < minStraddlingShare.CeilOf(kernel.Area()))
            AppendArray(line->WordFragments(), outside);
        else if (areaInBody > maxStraddlingShare.FloorOf(kernel.Area()))
            AppendArray(line->WordFragments(), inside);
        else if (!isTextured)
            return false;
    }
    if (!areShorter(inside, outside, lineHeight))
        return false;

    const int rows = countBands(body, horz, AX_Vertical, lineHeight);
    const int columns = countBands(body, vert, AX_Horizontal, lineHeight);
    const int maxLength = maxShortWordLength.TruncOf(lineHeight) + 1;
    const int longCount = CountIf(inside, [&](const CWordFragment* word) { return lengthOf(word) > maxLength; });
    return SizeOf(inside) <= maxWordsPerCell * rows * columns && longCount <= maxLongWordsPerRow * rows;
}

} // namespace Paginax
