#include "elements/paragraphs/builder/Builder.h"

#include "toolset/profiles/IntervalTools.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

using namespace Paragraphs;

namespace {

constexpr int maxHeaderLines = 5;
// Up to this many centred lines are a header as soon as one leaves the text's margins; more, unless they are justified.
constexpr int maxShortHeaderLines = 2;
// In the text's line heights: the type of a header that is not centred, and of a centred line on top of the text.
constexpr rational minLargeHeaderHeight{ 5, 4 };
constexpr rational minTopLineHeaderHeight{ 15, 16 };
// In position tolerances: a line this far from a margin of centred text departs from it.
constexpr rational centeredTextDeparture{ 3, 4 };
// A header's number or bullet ends within this many kernel heights.
constexpr int headerLabelLength = 3;

// Where the widest gap near the start of the line opens.
std::optional<int> findLabelEnd(const CLine& line, int minGap)
{
    const CSInterval window(line.Left(), line.Left() + headerLabelLength * line.GetKernelHeight());
    CArray<CSInterval> words;
    for (const CWordFragment* word : line.GetWordFragments()) {
        if (word->Left() >= window.end)
            break;
        words.push_back(word->Rect().HorzInterval());
    }
    const CArray<CSInterval> gaps = IntervalTools::Uncovered(words, window);
    const CSInterval* widest = BestBy(gaps, &CSInterval::Length);
    return widest != nullptr && widest->Length() > minGap ? std::optional(widest->Start()) : std::nullopt;
}

} // namespace

// The whole cluster as one header.
void CParagraphsBuilder::CBuilder::buildSingleHeaderParagraph()
{
    if (linesCount() > maxHeaderLines || !usedLines.IsEmpty() || buildCenteredSingleHeaderParagraph())
        return;
    if (MinOf(lines, &CLine::GetKernelHeight) < minLargeHeaderHeight * text.LineHeight)
        return;
    if (!buildLargeSingleHeaderParagraph() && !buildIndentedSingleHeaderParagraph())
        createParagraph(0, linesCount(), text.Alignment, PT_Header);
}

bool CParagraphsBuilder::CBuilder::buildCenteredSingleHeaderParagraph()
{
    if (!std::ranges::all_of(lines, [&](const CLine* line) { return isOnTextAxis(*line); }))
        return false;
    const bool isHeader = linesCount() <= maxShortHeaderLines
        ? std::ranges::any_of(lines, [&](const CLine* line) { return departsFromText(*line); })
        : !isPossibleTextAligned(A_LeftAndRight);
    if (isHeader)
        createParagraph(0, linesCount(), A_Center, PT_Header);
    return isHeader;
}

bool CParagraphsBuilder::CBuilder::buildLargeSingleHeaderParagraph()
{
    const auto endsOnMargin = [&](const CLine* line) {
        return std::abs(line->Right() - text.RightPosition) <= textTolerance(text);
    };
    const TAlignment alignment = text.Alignment == A_Right ? A_Right : A_Left;
    const bool isHeader =
        alignment == A_Right ? std::ranges::all_of(lines, endsOnMargin) : isPossibleTextAligned(A_Left);
    if (isHeader)
        createParagraph(0, linesCount(), alignment, PT_Header);
    return isHeader;
}

// The further lines hang from the end of the first one's label.
bool CParagraphsBuilder::CBuilder::buildIndentedSingleHeaderParagraph()
{
    if (linesCount() < 2)
        return false;
    const int tolerance = textTolerance(text);
    const std::optional<int> position = findLabelEnd(*lines.front(), tolerance / 2);
    const bool isHeader = position && std::ranges::all_of(lines | std::views::drop(1), [&](const CLine* line) {
        return std::abs(line->Left() - *position) <= tolerance;
    });
    if (isHeader)
        createParagraph(0, linesCount(), A_Left, PT_Header);
    return isHeader;
}

// A centred line left over right above the text.
void CParagraphsBuilder::CBuilder::buildSingleLineHeaderParagraph()
{
    const CLine& line = *lines.front();
    if (isFree(0) && usedLines.Has(1) && line.GetKernelHeight() >= minTopLineHeaderHeight * text.LineHeight
        && isOnTextAxis(line))
        createParagraph(0, 1, A_Center, PT_Header);
}

bool CParagraphsBuilder::CBuilder::isPossibleTextAligned(TAlignment alignment) const
{
    VEXO_ASSUME(alignment != A_Undefined);
    const int tolerance = textTolerance(text);
    return std::ranges::all_of(lines, [&](const CLine* line) {
        return (!IsFlushLeft(alignment)
                   || isFittedIndentedLineAtLeft(*line, text.LeftPosition, text.FirstLineIndents, tolerance))
            && (!IsFlushRight(alignment) || std::abs(line->Right() - text.RightPosition) < tolerance)
            && (alignment != A_Center || std::abs(line->Rect().CenterX() - text.CenterPosition) < tolerance);
    });
}

bool CParagraphsBuilder::CBuilder::isOnTextAxis(const CLine& line) const
{
    return std::abs(line.Rect().CenterX() - text.CenterPosition) < textTolerance(text) / 2;
}

bool CParagraphsBuilder::CBuilder::departsFromText(const CLine& line) const
{
    const int tolerance = textTolerance(text);
    const int leftOffset = std::abs(line.Left() - text.LeftPosition);
    const int rightOffset = std::abs(line.Right() - text.RightPosition);
    if (text.Alignment == A_Center)
        return std::max(leftOffset, rightOffset) >= centeredTextDeparture.TruncOf(tolerance);
    return (IsFlushLeft(text.Alignment) && leftOffset >= tolerance)
        || (IsFlushRight(text.Alignment) && rightOffset >= tolerance);
}

} // namespace Paginax
