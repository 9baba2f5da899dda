// A letter is free text: rows of parallel rules, and rules to write on, speak for a form.
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CParagraphPointers = CArray<const CParagraphDocumentModelObject*>;

// Closer rules are one double rule. In line heights.
constexpr int minParallelDistance = 3;
// Two lost parallel rules are still free.
constexpr int minPenalizedGroupSize = 3;
// Charged once for the third rule of a group; each one beyond it adds the milder factor below.
constexpr CQuality groupPenalty{ 768 };
constexpr CQuality furtherSeparatorPenalty{ 896 };

// In line heights: how far from its text a rule to write on may start, and the length at which it is surely one.
constexpr int maxExtensionGap = 3;
// At a line height of 20, a piece of 61 sticking out brings the full penalty.
constexpr int sureExtensionLength = 3;
constexpr CQuality maxLostExtensionPenalty{ 896 };
// How far above or below a text a rule still belongs to it: this share of a line height, and a pixel.
constexpr rational verticalToleranceShare{ 1, 3 };

// A line height of 20 gives 6 + 1 = 7. The extra pixel leaves some tolerance even where the third
// is truncated to 0.
int verticalTolerance(int lineHeight)
{
    return verticalToleranceShare.TruncOf(lineHeight) + 1;
}

// White separators are not asked for, since they are gaps and not drawn rules. Those that reach
// beyond the bounds are dropped.
CArray<CSeparatorVariant> collectSeparators(const IExtractedObjects& objects, bool isVertical, const CSRect& bounds)
{
    const CSeparatorKinds drawn{ .black = true, .dotted = true, .gradient = true };
    auto separators = ItemsInside(FillSeparatorVariants(&objects, bounds, isVertical, drawn), bounds);
    for (const CSeparatorVariant& separator : separators)
        VEXO_ASSUME(separator.IsVertical() == isVertical);
    return separators;
}

// The rule must lie at the height of the text, within the tolerance, and the gap to it must be
// smaller than the maximum, not equal.
bool isCloseAtSide(const CDocumentModelObject& text, int lineHeight, const CSRect& rule, int maxGap)
{
    return text.OverlapsVertically(rule, verticalTolerance(lineHeight)) && HorizontalGap(text.Rect(), rule) < maxGap;
}

bool isCloseVerticallyOverlappedParagraph(
    const CParagraphDocumentModelObject& paragraph, int lineHeight, const CSRect& rule)
{
    return isCloseAtSide(paragraph, lineHeight, rule, maxExtensionGap * lineHeight);
}

// Stricter than the test for paragraphs: the gap must also be smaller than the line's own height,
// so small print allows a smaller gap.
bool isLineExtension(const CLineDocumentModelObject& line, int lineHeight, const CSRect& rule)
{
    return isCloseAtSide(line, lineHeight, rule, std::min(line.Height(), maxExtensionGap * lineHeight));
}

CParagraphPointers getCloseVerticallyOverlappedParagraphs(
    const CTextColumnDocumentModelObject& column, int lineHeight, const CSRect& rule)
{
    return Filtered(column.GetParagraphs(),
        [&](const auto* paragraph) { return isCloseVerticallyOverlappedParagraph(*paragraph, lineHeight, rule); });
}

// Grows with the length outside the text: a rule entirely covered costs nothing. Softening keeps a
// single rule from deciding alone.
CQuality getPenaltyForLostLineExtension(int lineHeight, int uncoveredLength)
{
    return FallingRamp(uncoveredLength, 0, sureExtensionLength * lineHeight + 1).Softened(maxLostExtensionPenalty);
}

} // namespace

// Two independent signs are multiplied: groups of parallel rules in either direction, and
// horizontal rules that carry on a line of text. One rule may count for both.
CQuality CBusinessLetterDocumentModelGenerator::calculateLostSeparatorsPenalty(int lineHeight) const
{
    const CSeparators horizontal = collectSeparators(extractedObjects(), false, localizationRect());
    const CSeparators vertical = collectSeparators(extractedObjects(), true, localizationRect());
    CQuality quality = penalizeForParallelSeparators(lineHeight, horizontal, false)
        * penalizeForParallelSeparators(lineHeight, vertical, true);
    for (const CSeparatorVariant& separator : horizontal) {
        if (int uncoveredLength = 0; isLostLineExtension(separator, lineHeight, uncoveredLength))
            quality *= getPenaltyForLostLineExtension(lineHeight, uncoveredLength);
    }
    return quality;
}

// Takes the list by value because it empties it group by group; the caller still needs the
// horizontal rules afterwards.
CQuality CBusinessLetterDocumentModelGenerator::penalizeForParallelSeparators(
    int lineHeight, CSeparators separators, bool isVertical) const
{
    CQuality quality = BestQuality;
    while (!separators.empty()) {
        // A copy, since the extraction below removes this element from the list.
        const CSeparatorVariant first = separators.front();
        const CSeparators group = ExtractIf(separators, [&](const CSeparatorVariant& other) {
            // The comparison with itself makes sure the first rule leaves the list, without which
            // the loop might not end. The others are compared with the first one, not with each
            // other.
            return other == first
                || CSeparatorVariant::AreSeparatorsParallel(
                    first.Rect(), other.Rect(), isVertical, lineHeight / 2, minParallelDistance * lineHeight);
        });
        quality *= penalizeForGroup(group, isVertical);
    }
    return quality;
}

CQuality CBusinessLetterDocumentModelGenerator::penalizeForGroup(const CSeparators& group, bool isVertical) const
{
    // Rules within a column are explained by it and do not count, so a group may be large and
    // still cost nothing.
    const int lostCount = CountIf(group, [&](const CSeparatorVariant& separator) {
        return !isSeparatorInsideColumns(separator.Rect(), isVertical) && isInsideLocalization(separator.Rect());
    });
    if (lostCount < minPenalizedGroupSize)
        return BestQuality;
    // Five lost rules give the group factor once and the further factor twice, for the fourth and
    // the fifth.
    CQuality quality = groupPenalty;
    for (int count = minPenalizedGroupSize; count < lostCount; ++count)
        quality *= furtherSeparatorPenalty;
    return quality;
}

// A vertical rule along the whole margin column belongs to it, wherever it stands.
bool CBusinessLetterDocumentModelGenerator::isSeparatorInsideColumns(const CSRect& rect, bool isVertical) const
{
    if (isVertical && additionalColumn != nullptr
        && rect.VertInterval().Contains(additionalColumn->Rect().VertInterval()))
        return true;
    // Otherwise a rule must lie entirely within one column; one that crosses two of them is not
    // inside either.
    return std::ranges::any_of(allColumns(), [&](const CColumn* column) { return column->Rect().Contains(rect); });
}

// Whether the rule continues a line beyond its block; the length is then what sticks out.
bool CBusinessLetterDocumentModelGenerator::isLostLineExtension(
    const CSeparatorVariant& separator, int lineHeight, int& uncoveredLength) const
{
    VEXO_ASSUME(!separator.IsVertical());
    // Set before any return, so the caller gets 0 whenever the rule is found to be no extension
    // early on.
    uncoveredLength = 0;
    // Gradient rules are collected for the groups but are not taken as rules to write on.
    if (!separator.IsBlackSeparator() && !separator.IsDottedSeparator())
        return false;

    const CSRect& rule = separator.Rect();
    // Widened up and down but not sideways: a rule just under the last line belongs to the block,
    // one that sticks out at the side does not.
    const auto holdsRule = [&](const CDocumentModelObject* block) {
        return block->Rect().Inflated(0, verticalTolerance(lineHeight)).Contains(rule);
    };
    if (std::ranges::any_of(mainColumns, holdsRule) || std::ranges::any_of(additionalParagraphs, holdsRule))
        return false;

    CParagraphPointers paragraphs = Filtered(PointersOf(additionalParagraphs), [&](const CParagraph* paragraph) {
        return isCloseVerticallyOverlappedParagraph(*paragraph, lineHeight, rule);
    });
    // Goes by the paragraphs of a column, as its whole rectangle could be near the rule while no
    // paragraph is.
    for (const auto& column : mainColumns) {
        if (column->OverlapsVertically(rule))
            AppendArray(getCloseVerticallyOverlappedParagraphs(*column, lineHeight, rule), paragraphs);
    }

    int extendedCount = 0;
    int coveredLength = 0;
    for (const CParagraph* paragraph : paragraphs) {
        // A paragraph may be close while none of its lines is; it then adds neither to the count
        // nor to the covered length.
        const int count =
            CountIf(paragraph->GetLines(), [&](const auto& line) { return isLineExtension(*line, lineHeight, rule); });
        extendedCount += count;
        coveredLength += count * HorizontalOverlap(paragraph->Rect(), rule);
    }
    // A paragraph with several matching lines adds its overlap once per line, so the sum can
    // exceed the rule and is held at 0. A rule of 200 with one line, whose paragraph overlaps it
    // by 50, leaves 150.
    uncoveredLength = std::max(rule.Width() - coveredLength, 0);
    return extendedCount > 0;
}

} // namespace Paginax
