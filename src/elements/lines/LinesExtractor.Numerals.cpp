// The bars of CJK numerals: they join the text line they stand in, or make a line of their own.
#include "elements/lines/LinesExtractor.Line.h"

#include "elements/basic/CjkNumeralLinesBuilder.h"
#include "elements/basic/CjkNumeralsFinder.h"
#include "elements/lines/kernels/InkProfiles.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

using namespace LineAssembly;

namespace {

// A kernel lower than this share of the numerals' height is only one of their bars.
constexpr rational minTextKernelHeight{ 3, 4 };
// Numerals may stick out of their text line by this much. In kernel heights.
constexpr rational maxNumeralsOverhang{ 1, 15 };

bool reachesNeighbours(const CCjkNumeralLine& numerals, const CPointerArray<CLine>& lines, int index)
{
    return (index > 0 && lines[index - 1]->BaseLine() > numerals.Top())
        || (index + 1 < SizeOf(lines) && lines[index + 1]->UpperLine() < numerals.Bottom());
}

bool standsInLine(const CCjkNumeralLine& numerals, const CLine& line)
{
    const CSInterval rows = line.Rect.VertInterval().Inflated(maxNumeralsOverhang.TruncOf(line.KernelHeight()));
    const CSRect& fullRect = numerals.GetApproximateFullRect();
    return rows.Contains(numerals.Rect().VertInterval())
        && SignedOverlap(line.Rect, fullRect, AX_Vertical) >= std::min(line.Rect.Height(), fullRect.Height()) / 2;
}

} // namespace

// The new lines come last, whatever their place on the page.
void CLinesExtractor::addCjkNumeralsLines(TLines& lines) const
{
    const IExtractedObjects& objects = *pageObjects->ExtractedObjects();
    const int characterSize = WeightedMedianOf(wordFragments, HeightOf, WidthOf).value_or(-1);
    CPointerArray<CCjkNumeral> numerals;
    CCjkNumeralsFinder(wordFragments, objects.HorzBlackSeparators(), objects.VertBlackSeparators(), region->Rect(),
        objects.Resolution(), characterSize, isVerticalCjk)
        .Find(numerals);
    CPointerArray<CCjkNumeralLine> numeralLines;
    CCjkNumeralLinesBuilder(numerals, objects.Resolution()).Build(numeralLines);

    TLines newLines;
    for (const auto& numeralLine : numeralLines) {
        const CSInterval rows = numeralLine->Rect().VertInterval();
        const auto isCrossed = [&](CSInterval barrier) { return barrier.Intersects(rows); };
        if (std::ranges::any_of(barrierIntervals, isCrossed) || !processCjkNumeralLine(*numeralLine, lines))
            continue;
        CLine& line = *newLines.emplace_back(createLineByKernel({ rows.start, rows.end }));
        line.Line->SetCjkNumeral(true);
        addToCjkNumeralLine(*numeralLine, true, line);
    }
    std::ranges::move(newLines, std::back_inserter(lines));
}

// Dissolves the lines that were made of the numerals' bars. Whether the numerals need a line of their own.
bool CLinesExtractor::processCjkNumeralLine(const CCjkNumeralLine& numeralLine, TLines& lines) const
{
    const CSInterval rows = numeralLine.Rect().VertInterval().Inflated(RowTolerance(pageObjects->Resolution()));
    const bool hasSingleBars = !isVerticalCjk && numeralLine.HasOnlySingleBars();
    for (int i = SizeOf(lines) - 1; i >= 0; --i) {
        CLine& line = *lines[i];
        if (line.Line->IsCjkNumeral() || !numeralLine.OverlapsVertically(line.Rect))
            continue;
        const bool isTextLine = reachesNeighbours(numeralLine, lines, i) || !rows.Contains(line.KernelRows())
            || (!hasSingleBars && line.KernelHeight() >= minTextKernelHeight * numeralLine.Height());
        if (isTextLine) {
            if (standsInLine(numeralLine, line))
                addToCjkNumeralLine(numeralLine, false, line);
            return false;
        }
        markUnused(line.WordFragments);
        lines.erase(lines.begin() + i);
    }
    return !hasSingleBars || (numeralLine.GetCjkNumerals().size() > 1 && numeralLine.AreCjkNumeralsClose());
}

// Without `addAll` only the bars join that the line reaches, in steps shorter than a bar.
void CLinesExtractor::addToCjkNumeralLine(const CCjkNumeralLine& numeralLine, bool addAll, CLine& line) const
{
    for (bool hasGrown = true; std::exchange(hasGrown, false);) {
        for (const CCjkNumeral* numeral : numeralLine.GetCjkNumerals()) {
            for (const CWordFragment* bar : numeral->GetWordFragments()) {
                if (!isUsed(bar) && (addAll || HorizontalGap(bar->Rect(), line.Rect) < bar->Rect().MaxDimension())) {
                    addWordFragmentToLine(bar, line);
                    hasGrown = true;
                }
            }
        }
    }
}

} // namespace Paginax
