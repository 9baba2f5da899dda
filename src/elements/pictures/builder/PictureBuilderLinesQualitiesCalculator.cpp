/*
 * Turns line fragments into qualities that say how likely they are to be real text. Each line
 * starts from its own quality, which is multiplied down by penalties that look at that line and
 * the words crossing it. If the batch has flawless lines, their median thickness becomes the line
 * height, and a second pass raises qualities by comparing each line with that height and with the
 * other lines. The bonuses read the others' geometry but not their qualities, so the order of
 * lines does not affect the result.
 */
#include "elements/pictures/builder/PictureBuilderLinesQualitiesCalculator.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// The least to which each penalty brings a line.
constexpr CQuality maxLineSizePenalty{ 512 };
constexpr CQuality maxGeometricPenalty{ 682 };
constexpr CQuality maxIntersectPenaltyPerObject{ 512 };
// The shortest word: five letters of five points.
constexpr int minLetterSizeInPuncts = 5;
constexpr int minLettersCount = 5;
// Length over thickness.
constexpr rational maxBadLineElongation{ 2, 1 };
constexpr rational minGoodLineElongation{ 6, 1 };

constexpr CQuality maxLineHeightBonus{ 170 };
constexpr CQuality maxNeighboursBonus{ 512 };
constexpr CQuality maxCorrelationBonus{ 512 };
// Limits what one aligned line contributes, before the limit on the whole column is applied.
constexpr CQuality maxCorrelationBonusPerLine{ 256 };
constexpr CQuality maxTitleBonus{ 512 };
// A floor within the title bonus: it is scaled by maxTitleBonus too, so the smallest bonus given
// is the product of the two.
constexpr CQuality minTitleBonus{ 256 };
// Every line may get bonuses and give them, but only flawless ones set the line height.
constexpr CQuality minQualityForBonus = WorstQuality;
constexpr CQuality minQualityForLineHeight = BestQuality;

// A neighbour lies within so many thicknesses, along this share of the line.
constexpr int maxNeighbourDistance = 3;
constexpr rational minNeighbourOverlap{ 4, 10 };
// How far a column is followed, in line heights.
constexpr int columnReach = 10;

int lengthOf(const CLineFragment* line)
{
    return line->Rect().Length(line->Axis());
}

int thicknessOf(const CLineFragment* line)
{
    return line->Rect().Length(CrossAxis(line->Axis()));
}

bool haveSameFlags(const CLineFragment* first, const CLineFragment* second)
{
    return first->IsVertical() == second->IsVertical() && first->IsInverted() == second->IsInverted();
}

// A line of 200 by 50 pixels has elongation 4, halfway up the ramp from 2 to 6; from 6 on there is
// no penalty.
CQuality calculateGeometricPenaltyForLine(const CLineFragment* line)
{
    const rational elongation(lengthOf(line), thicknessOf(line));
    return RisingRamp(elongation, maxBadLineElongation, minGoodLineElongation).Softened(maxGeometricPenalty);
}

CQuality calculateLineHeightBonus(const CLineFragment* line, int lineHeight)
{
    // For a line height of 24 the bonus is full from 24 to 32 and fades to nothing at 18 and 48.
    const CFuzzyInterval typical(3 * lineHeight / 4, lineHeight, 4 * lineHeight / 3, 2 * lineHeight);
    return maxLineHeightBonus * typical.Contains(line->Rect().MinDimension());
}

// The farthest line within reach beyond the side, or null.
const CLineFragment* findNeighbourLine(const CLineFragment* line, TSide side, const CLineFragmentsMap& lines)
{
    const auto distanceOf = [&](const CLineFragment* other) { return GapBeyond(line->Rect(), side, other->Rect()); };
    // The strip is as deep as three thicknesses of this line: 60 pixels for a thickness of 20.
    auto candidates = lines.GetRectObjects(line->Rect().OuterStrip(side, maxNeighbourDistance * thicknessOf(line)));
    std::erase_if(candidates, [&](const CLineFragment* other) {
        return !haveSameFlags(line, other) || distanceOf(other) < 0
            || minNeighbourOverlap * lengthOf(line) > Overlap(line->Rect(), other->Rect(), line->Axis());
    });
    return BestBy(candidates, distanceOf);
}

// Worst when one of them is missing.
CQuality calculateTwoLinesHeightsBonus(const CLineFragment* lower, const CLineFragment* upper)
{
    if (lower == nullptr || upper == nullptr)
        return WorstQuality;
    VEXO_ASSUME(lower->IsVertical() == upper->IsVertical());
    const int thickness = thicknessOf(lower);
    // The lower line sets the measure: with a thickness of 20, an upper one of 18 to 30 matches
    // fully, and one below 10 or above 60 not at all.
    return CFuzzyInterval(thickness / 2, 9 * thickness / 10, 3 * thickness / 2, 3 * thickness)
        .Contains(thicknessOf(upper));
}

CQuality calculateNeighboursBonus(const CLineFragment* line, const CLineFragmentsMap& lines)
{
    const TAxis across = CrossAxis(line->Axis());
    // The order of arguments matters, as the first line is the measure: here it is this line, in
    // the next call the neighbour on the other side.
    const CQuality withUpper = calculateTwoLinesHeightsBonus(line, findNeighbourLine(line, StartSide(across), lines));
    const CQuality withLower = calculateTwoLinesHeightsBonus(findNeighbourLine(line, EndSide(across), lines), line);
    return maxNeighboursBonus * CQuality::CombineQualities(withUpper, 1, withLower, 1);
}

// They start or end at the same place.
CQuality calculateTwoLinesColumnCorrelationBonus(const CLineFragment* first, const CLineFragment* second, int tolerance)
{
    VEXO_ASSUME(first->IsVertical() == second->IsVertical());
    // Full when the edges coincide, nothing once they are a tolerance apart. Either end may match,
    // so text aligned on one side only still counts.
    const auto alignmentAt = [&](TSide side) {
        return FallingRamp(std::abs(Inset(first->Rect(), side, second->Rect())), 0, tolerance);
    };
    return alignmentAt(StartSide(first->Axis())) | alignmentAt(EndSide(first->Axis()));
}

CQuality calculateColumnCorrelationBonus(const CLineFragment* line, const CLineFragmentsMap& lines, int lineHeight)
{
    // The column reaches both ways across the line, and the search in it also finds the line
    // itself, which the loop must skip.
    const CSRect column = line->Rect().InflatedAlong(CrossAxis(line->Axis()), columnReach * lineHeight);
    CQuality correlation = WorstQuality;
    for (const CLineFragment* other : lines.GetRectObjects(column)) {
        if (other != line && haveSameFlags(line, other))
            correlation |=
                maxCorrelationBonusPerLine * calculateTwoLinesColumnCorrelationBonus(line, other, lineHeight);
    }
    return maxCorrelationBonus * correlation;
}

CQuality calculateTitleBonus(const CLineFragment* line, int lineHeight)
{
    const int thickness = thicknessOf(line);
    // Without this exit the softened ramp would give its floor to ordinary lines as well. Doubling
    // both sides avoids rounding: for a line height of 9, a thickness of 22 fails and 23 passes.
    if (2 * thickness < 5 * lineHeight)
        return WorstQuality;
    return maxTitleBonus * RisingRamp(thickness, 5 * lineHeight / 2, 8 * lineHeight).Softened(minTitleBonus);
}

int calculateLineHeight(const CArray<CPtr<const CLineFragment>>& lines)
{
    // Judged by the lines' own qualities, before penalties, so a short or crossed line can still
    // help set the height.
    return MedianLineThickness(Filtered(PointersOf(lines),
        [](const CLineFragment* line) { return CQualifiedLine(line).quality >= minQualityForLineHeight; }));
}

void giveExtraBonusToLines(CArray<CQualifiedLine>& lines, int lineHeight)
{
    // The map must be complete before the first bonus is given, since a line looks for neighbours
    // both before and after it in the array.
    CLineFragmentsMap map;
    for (const auto& [line, quality] : lines) {
        if (quality >= minQualityForBonus)
            map.AddObject(line);
    }
    for (auto& [line, quality] : lines) {
        if (quality < minQualityForBonus)
            continue;
        quality |= calculateLineHeightBonus(line, lineHeight);
        quality |= calculateNeighboursBonus(line, map);
        quality |= calculateColumnCorrelationBonus(line, map, lineHeight);
        quality |= calculateTitleBonus(line, lineHeight);
    }
}

} // namespace

int MedianLineThickness(std::span<const CLineFragment* const> lines)
{
    return WeightedMedianOf(lines, thicknessOf, lengthOf).value_or(-1);
}

CQualifiedLine::CQualifiedLine(const CLineFragment* line)
    : line(line)
    , quality(line->GetTextQuality() * line->GetWordFragmentsPositionQuality())
{
}

CPictureBuilderLinesQualitiesCalculator::CPictureBuilderLinesQualitiesCalculator(const IExtractedObjects* objects)
    : objects(objects)
    , resolution(objects->Resolution())
{
}

CArray<CQualifiedLine> CPictureBuilderLinesQualitiesCalculator::QualifiedLines(
    const CArray<CPtr<const CLineFragment>>& lines) const
{
    CArray<CQualifiedLine> result = Mapped(lines, [&](const CLineFragment* line) { return QualifiedLine(line); });
    // With no flawless line there is no measure to compare with, and the lines keep their
    // penalized qualities.
    if (const int lineHeight = calculateLineHeight(lines); lineHeight != -1)
        giveExtraBonusToLines(result, lineHeight);
    return result;
}

CQualifiedLine CPictureBuilderLinesQualitiesCalculator::QualifiedLine(const CLineFragment* line) const
{
    CQualifiedLine result(line);
    result.quality *= calculateSizePenalty(*line);
    result.quality *= calculateGeometricPenaltyForLine(line);
    result.quality *= calculateBadIntersectionsPenalty(*line);
    return result;
}

CQuality CPictureBuilderLinesQualitiesCalculator::calculateSizePenalty(const CLineFragment& line) const
{
    // If five points come to 10 pixels, the least area is 5 * 100 = 500 square pixels, and smaller
    // lines are penalized in proportion.
    const int64_t minArea = minLettersCount * Square(FromPunctsToPixels(minLetterSizeInPuncts, resolution));
    return RisingRamp(line.Area(), 0, minArea).Softened(maxLineSizePenalty);
}

CQuality CPictureBuilderLinesQualitiesCalculator::calculateBadIntersectionsPenalty(const CLineFragment& line) const
{
    CQuality penalty = BestQuality;
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(line.Rect())) {
        // Words wholly inside, such as the line's own, do no harm. One that sticks out counts only
        // if the word itself, not just its rectangle, meets the line.
        if (word->IsInsideRect(line.Rect()) || !HasObjectRectIntersection(word, line.Rect()))
            continue;
        const CQuality uncovered = FallingRamp(IntersectionArea(word->Rect(), line.Rect()), 0, line.Area());
        // Penalties multiply, so several crossing words lower the line further than one could.
        penalty *= uncovered.Softened(maxIntersectPenaltyPerObject);
    }
    return penalty;
}

} // namespace Paginax
