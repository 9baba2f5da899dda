/*
 * Looks beside each large enough text block of a section for narrow blocks whose lines stand level
 * with its own, and merges them into it. Candidates come from the links, pass tests of size, style
 * and position one by one, and are then judged once more as a group. The group is merged as a
 * whole or not at all. Since a merge changes the rects and links that later tests read, each
 * direction is repeated until a pass merges nothing.
 */
#include "models/pgx7/builders/assembly/NumberingObjectsDestoyer.h"

#include "models/pgx7/builders/assembly/NeighbouringObjectsMerger.h"
#include "models/pgx7/builders/assembly/NodeTools.h"
#include "toolset/geometry/Rects.h"

namespace Pgx7 {
namespace {

// In line heights of the text: the widest numbers, and how far they may stand, which is also so many of their widths.
constexpr int maxNumberingWidth = 12;
constexpr int maxNumberingDistance = 5;
// One number in so many may miss its line, but no more than two in all.
constexpr int numbersPerMiss = 8;
constexpr int maxMisses = 2;

bool compareImageObjectUpDown(const CDocumentObject* first, const CDocumentObject* second)
{
    return compareDocumentObjectUpDown(first, second) < 0;
}

bool isLevelWith(const CDocumentObject& number, const CDocumentObject& line)
{
    const int middle = number.Rect().CenterY();
    const int baseOffset = std::abs(line.Bottom() - number.Bottom());
    const auto [lower, taller] = std::minmax({ line.Height(), number.Height() });
    // For a line from 100 to 140 and a number from 110 to 138, the bottoms differ by 2 and the
    // middle, 124, lies well within the line, so they are level. A number from 96 to 124 is 16 off
    // at the bottom and fails, as its height of 28 is less than twice that.
    return lower >= 2 * baseOffset && taller >= 3 * baseOffset && 4 * (line.Bottom() - middle) >= line.Height()
        && (line.Height() <= number.Height() ? 8 : 5) * (middle - line.Top()) >= line.Height();
}

bool isLineArrangementFine(CDocumentObject& numbers, CDocumentObject& main)
{
    const CNodes numberLines = CNeighbouringObjectsMerger::GetLines(numbers);
    const CNodes lines = CNeighbouringObjectsMerger::GetLines(main);
    int misses = 0;
    auto line = lines.begin();
    for (const CDocumentObject* number : numberLines) {
        // The cursor only moves forward, so both lists must run from top to bottom. It stays on a
        // matched line, which lets two numbers share one; once the lines run out, every further
        // number is a miss.
        while (line != lines.end() && (*line)->Bottom() <= number->Rect().CenterY())
            ++line;
        misses += line == lines.end() || !isLevelWith(*number, **line);
    }
    // Up to 7 numbers must all fit, 8 to 15 may miss once, and 16 or more twice.
    return misses <= std::min(maxMisses, SizeOf(numberLines) / numbersPerMiss);
}

// What lies beyond the numbers, if anything, is the text or lies beyond that too.
bool isVerticalNeibourTheSame(const CDocumentObject& numbers, const CDocumentObject& main, LinkDirection direction)
{
    const CNodes own = NeighboursOf(numbers, direction);
    const CNodes mainNeighbours = NeighboursOf(main, direction);
    return own.empty() || std::ranges::any_of(own, [&](const CDocumentObject* neighbour) {
        return neighbour == &main || Paginax::HasItem(mainNeighbours, neighbour);
    });
}

} // namespace

// The limits scale with the resolution: at 300 the numbers may be 300 pixels wide and 150 away,
// and the text must be wider than 300 and taller than 75.
CNumberingObjectsDestoyerParams::CNumberingObjectsDestoyerParams()
    : MaxNumberingWidth(WorkingResolution())
    , MinMainWidth(WorkingResolution())
    , MinMainHeight(WorkingResolution() / 4)
    , MaxDistance(WorkingResolution() / 2)
{
}

void CNumberingObjectsDestoyer::Destroy(CDocumentObject* section) const
{
    for (const LinkDirection direction : { LD_West, LD_East, LD_Intersecting })
        processAllNumberingInDirection(*section, direction);
}

void CNumberingObjectsDestoyer::processAllNumberingInDirection(CDocumentObject& section, LinkDirection direction) const
{
    // The exchange clears the flag while testing it, so another pass runs only after one that
    // merged something. Every merge removes a block from the section, so the loop ends.
    for (bool hasChanged = true; std::exchange(hasChanged, false);) {
        // The successor is taken after the merge, which may have deleted it.
        for (CDocumentObject& main : section.Children()) {
            if ((main.Kind == DOT_Container || main.Kind == DOT_Paragraph) && !mainObjectIsTooSmall(main))
                hasChanged |= processNumberingInDirection(main, direction);
        }
    }
}

bool CNumberingObjectsDestoyer::processNumberingInDirection(CDocumentObject& main, LinkDirection direction) const
{
    CNodes blocks;
    for (CDocumentObject* other : NodesSeeing(main, direction)) {
        // A block linked twice must be listed once, or it would be merged again after it is gone.
        // The costly comparison of lines comes last.
        if (IsTextOrContainer(*other) && !Paginax::HasItem(blocks, other) && !isTooBigForNumberingObject(*other, main)
            && numberObjectPropertiesFits(*other, main) && isArrangementFine(*other, main))
            blocks.push_back(other);
    }
    StableSort(blocks, compareImageObjectUpDown);
    if (blocks.empty() || !isVerticalNeibourTheSame(*blocks.front(), main, LD_North)
        || !isVerticalNeibourTheSame(*blocks.back(), main, LD_South))
        return false;

    // Numbers on the left begin in the upper half of the text; those on the right run along half of it.
    const CSRect rect = GetBoundingRect(blocks);
    // With a text from 100 to 500, numbers on the left may begin no lower than 300, and those on
    // the right must span at least 200. Intersecting blocks pass without either test.
    if ((direction == LD_East && main.Rect().CenterY() < rect.top)
        || (direction == LD_West && 2 * rect.Height() < main.Height()))
        return false;
    for (CDocumentObject* block : blocks)
        CNeighbouringObjectsMerger::DismantleObject(*block, main);
    return true;
}

bool CNumberingObjectsDestoyer::mainObjectIsTooSmall(const CDocumentObject& main) const
{
    return main.Width() <= params.MinMainWidth || main.Height() <= params.MinMainHeight;
}

bool CNumberingObjectsDestoyer::isTooBigForNumberingObject(
    const CDocumentObject& numbers, const CDocumentObject& main) const
{
    // With a line height of 20 the limit is 240 pixels, unless the fixed width is smaller.
    return numbers.Width() > std::min(params.MaxNumberingWidth, maxNumberingWidth * main.LineHeight);
}

bool CNumberingObjectsDestoyer::numberObjectPropertiesFits(
    const CDocumentObject& numbers, const CDocumentObject& main) const
{
    const bool areHeightsAlike = std::abs(main.LineHeight - numbers.LineHeight)
        <= params.MaxLineHeightDifference * std::max(main.LineHeight, numbers.LineHeight);
    // Only numbers set tighter than the text can fail: against a spacing of 20, 17 passes and 16
    // does not. Wider spacing passes, as when only some lines are numbered.
    const bool isSpacingWideEnough = numbers.Interline == 0
        || main.Interline - numbers.Interline < params.MaxInterlineExcess * std::max(main.Interline, numbers.Interline);
    return areHeightsAlike && isSpacingWideEnough && AgreeIn(numbers, main, IOT_INVERTED);
}

bool CNumberingObjectsDestoyer::isArrangementFine(CDocumentObject& numbers, CDocumentObject& main) const
{
    const int margin = std::min(pageRect.right - numbers.Right(), numbers.Left() - pageRect.left);
    // With a line height of 30, numbers 50 wide and a large enough fixed limit, the reach is 150.
    // If they stand 20 from the side of the page, the gap to the text may be at most 110, half the
    // sum of 50, 150 and 20. So numbers close to the page's side must also stand closer to the
    // text.
    const int reach = std::min(params.MaxDistance, maxNumberingDistance * std::min(main.LineHeight, numbers.Width()));
    const int pitch = std::max(numbers.Interline + numbers.LineHeight, main.Interline + main.LineHeight);
    return margin >= main.LineHeight / 4 && main.Overlaps(numbers, reach, 7 * numbers.Height() / 8)
        && main.Width() > params.MinWidthRatio * numbers.Width() && numbers.Height() <= main.Height() + pitch
        && Distance(numbers, main, AX_Horizontal) <= (numbers.Width() + reach + margin) / 2
        && isLineArrangementFine(numbers, main) && CNeighbouringObjectsMerger::DoesntIntersectWithOther(numbers, main);
}

} // namespace Pgx7
