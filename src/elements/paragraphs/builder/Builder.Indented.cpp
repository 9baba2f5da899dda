/*
 * Builds paragraphs from runs of free lines that stand in from the text's left or right margin.
 * Each run of at least two lines gets parameters calculated from its lines alone. A centred or
 * right-aligned run becomes one paragraph if all its lines fit, while a left-aligned or justified
 * one is cut at its indented and short lines. The left pass comes first, and the right pass sees
 * only what that left free.
 */
#include "elements/paragraphs/builder/Builder.h"

#include <set>

namespace Paginax {

using namespace Paragraphs;

void CParagraphsBuilder::CBuilder::buildIndentedParagraphs()
{
    buildLeftIndentedParagraphs();
    buildRightIndentedParagraphs();
}

void CParagraphsBuilder::CBuilder::buildLeftIndentedParagraphs()
{
    const int margin = text.LeftPosition + textTolerance(text);
    forEachFreeRun([&](const CLine& line) { return line.Left() > margin; },
        [&](int first, int last) { buildIndentedParagraphs(first, last); });
}

void CParagraphsBuilder::CBuilder::buildRightIndentedParagraphs()
{
    const int margin = text.RightPosition - textTolerance(text);
    forEachFreeRun([&](const CLine& line) { return line.Right() < margin; },
        [&](int first, int last) { buildIndentedParagraphs(first, last); });
}

// A run that stands in from the text is read under parameters of its own.
void CParagraphsBuilder::CBuilder::buildIndentedParagraphs(int first, int last)
{
    if (last - first < 2)
        return;
    const CTextParams params = calculateTextParams(first, last);
    if (params.Alignment == A_Undefined)
        return;
    if (IsFlushLeft(params.Alignment))
        return cutIndentedRun(params, first, last);

    // Only right-aligned and centred runs get here, so a single position per line decides.
    const auto fits = [&](const CLine* line) {
        const int offset = params.Alignment == A_Right ? line->Right() - params.RightPosition
                                                       : line->Rect().CenterX() - params.CenterPosition;
        return std::abs(offset) < textTolerance(params);
    };
    if (std::all_of(lines.begin() + first, lines.begin() + last, fits))
        createParagraph(first, last, params.Alignment, PT_IndentedText);
}

// Every line off a margin must be a paragraph's first or last; one that cannot be leaves the whole run free.
void CParagraphsBuilder::CBuilder::cutIndentedRun(const CTextParams& params, int first, int last)
{
    const int tolerance = textTolerance(params);
    CCorrections corrections;
    std::set<int> splitPoints{ first, last };
    std::optional<int> latestStart;
    std::optional<int> latestEnd;
    for (int line = first; line < last; ++line) {
        // A line off the left margin, to either side, has to open a paragraph. It cannot be the
        // last of the run, and two openings in a row would leave the first as a paragraph of one
        // line.
        if (std::abs(lines[line]->Left() - params.LeftPosition) > tolerance) {
            if (line == last - 1 || latestStart == line - 1 || !correctFirstIndentedLine(params, line))
                return;
            latestStart = line;
            splitPoints.insert(line);
        } else if (params.Alignment == A_LeftAndRight
            && std::abs(lines[line]->Right() - params.RightPosition) > tolerance) {
            // A line off the right margin has to close a paragraph, so it can neither start the
            // run nor directly follow another closing line.
            if (line == first || latestEnd == line - 1
                || !propose(correctLastShortLine(params, line), line, corrections))
                return;
            latestEnd = line;
            splitPoints.insert(line + 1);
        }
    }

    // Reached only when every line has found its place, so a refused run changes neither lines nor
    // paragraphs.
    acceptLineCorrectionResult(corrections);
    int start = first;
    for (const int end : splitPoints | std::views::drop(1))
        createParagraph(std::exchange(start, end), end, params.Alignment, PT_IndentedText);
}

// The single likeliest reading of the lines [first, last).
CTextParams CParagraphsBuilder::CBuilder::calculateTextParams(int first, int last) const
{
    const CLinesSpan run = CLinesSpan(lines).subspan(first, last - first);
    const auto [lineHeight, interlineDistance, minLeft, maxRight] = calculateLineParams(run);
    const CArray<int> lefts = calculateLeftPositions(run, lineHeight, settings.Resolution);
    const CArray<int> rights = calculateRightPositions(run, lineHeight, settings.Resolution);
    const CArray<int> centers = calculateCenterPositions(run, lineHeight, settings.Resolution);
    const CAlignments allowed = ~settings.ProhibitedAlignments;

    CTextParams params;
    params.LineHeight = lineHeight;
    params.InterlineDistance = interlineDistance;
    // Two common margins outrank a common centre, which outranks a single margin, the left before
    // the right. With none of them the positions stay unset, and the caller leaves the run free.
    if (!lefts.empty() && !rights.empty() && allowed.Has(A_LeftAndRight))
        params.Alignment = A_LeftAndRight;
    else if (!centers.empty() && allowed.Has(A_Center))
        params.Alignment = A_Center;
    else if (!lefts.empty() && allowed.Has(A_Left))
        params.Alignment = A_Left;
    else if (!rights.empty() && allowed.Has(A_Right))
        params.Alignment = A_Right;
    else
        return params;

    // A margin that the alignment does not fix falls back to the outermost edge found in the run.
    params.LeftPosition = IsFlushLeft(params.Alignment) ? lefts.front() : minLeft;
    params.RightPosition = IsFlushRight(params.Alignment) ? rights.front() : maxRight;
    params.CenterPosition =
        params.Alignment == A_Center ? centers.front() : (params.LeftPosition + params.RightPosition) / 2;
    if (IsFlushLeft(params.Alignment)) {
        // Needs the left position chosen above.
        params.FirstLineIndents = calculateFirstLineIndents(run, lineHeight, settings.Resolution, params.LeftPosition);
        filterFirstLineIndents(params);
    }
    return params;
}

} // namespace Paginax
