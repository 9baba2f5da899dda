/*
 * Decides whether a rule that is not vertical underlines a line of text or extends it as a fill
 * line, such as a blank to be written on. The public methods differ only in the roles they ask for
 * and in the kind of line, and lead to one of two searches, for line fragments or for line
 * objects. A search first judges the rule alone, then its size and height against a line, and last
 * its ends against the good words of that line. The answer is an index into the caller's lines, or
 * -1.
 */
#include "elements/separators/UnderlineExpert.h"

#include "elements/basic/LineDocumentModelObject.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {
namespace {

// Words below a third of the scale are noise, which no rule underlines.
constexpr CQuality minWordQuality{ 342 };
// A rule meets a vertical one that comes within so many of its thicknesses.
constexpr int meetingDistance = 2;

// For a line fragment, in heights of its rectangle: the rule's size, the distance of its top from the fragment's
// bottom, and the gap between a fill line and its text.
constexpr int minFragmentRuleWidth = 2;
// A fragment 35 high allows a rule 14 thick.
constexpr rational maxFragmentRuleThickness{ 2, 5 };
// For a height of 35 this is 20 pixels, above or below the bottom.
constexpr rational maxFragmentRuleShift{ 4, 7 };
// For a height of 35 this is cut to 52, and the gap must stay below it.
constexpr rational maxFragmentExtensionGap{ 3, 2 };

// The same for a line object, in kernel heights and from the base line.
constexpr int minLineRuleWidth = 3;
// With a kernel height of 28 the rule's top may lie from 8 pixels above the base line to 16 below
// it.
constexpr rational maxLineRuleRise{ 2, 7 };
constexpr rational maxLineRuleDrop{ 4, 7 };
constexpr int maxLineExtensionGap = 2;

// How far an end of an underline sticks out beyond the words or falls short of them, in the heights of either kind.
constexpr rational maxOverhang{ 2, 3 };
constexpr int maxShortfall = 1;
// When only one end fits, the limit for both together.
constexpr int maxTotalMismatch = 6;

using CWords = CArray<const CWordFragment*>;

// The two kinds of line keep their words in different containers, hence the template. The result
// holds the line's own pointers, so it must not outlive them.
template<class Range>
CWords goodWordsOf(const Range& words)
{
    CWords goodWords;
    for (const CWordFragment* word : words) {
        if (word->TextQuality() >= minWordQuality)
            goodWords.push_back(word);
    }
    return goodWords;
}

bool hasGoodSize(const CSRect& rule, const CLineFragment& line)
{
    return rule.Width() >= minFragmentRuleWidth * line.Height()
        && rule.Height() <= maxFragmentRuleThickness * line.Height();
}

bool hasGoodSize(const CSRect& rule, const CLineDocumentModelObject& line)
{
    // Unlike for a fragment, the thickness of the rule is not limited.
    return rule.Width() >= minLineRuleWidth * line.GetKernelHeight();
}

bool correlatesLineVertically(const CSRect& rule, const CLineFragment& line)
{
    // The distance counts in both directions, as the rule may cut into the fragment's rectangle.
    return std::abs(rule.top - line.Bottom()) <= maxFragmentRuleShift.TruncOf(line.Height());
}

bool correlatesLineVertically(const CSRect& rule, const CLineDocumentModelObject& line)
{
    // Positive below the base line, as coordinates grow downwards.
    const int drop = rule.top - line.GetBaseLine();
    return -maxLineRuleRise.TruncOf(line.GetKernelHeight()) <= drop
        && drop <= maxLineRuleDrop.TruncOf(line.GetKernelHeight());
}

// Whether the rule ends about where the words that it mostly covers do.
bool correlatesLineHorizontallyAsUnderline(const CSRect& rule, const CWords& words, int height)
{
    CSRect covered;
    for (const CWordFragment* word : words) {
        // More than half of the word must lie over the rule: a word 40 wide needs 21. Words left
        // out do not count as a shortfall, so a rule under one word of a long line is compared
        // with that word alone.
        if (word->Width() < 2 * HorizontalOverlap(rule, word->Rect()))
            covered |= word->Rect();
    }
    // Without a covered word there are no ends to compare with.
    if (covered.IsEmpty())
        return false;

    // The overhang is positive where the rule sticks out beyond the words. At a height of 30 it
    // must lie strictly between -30 and 20.
    const auto fits = [&](int overhang) {
        return -maxShortfall * height < overhang && overhang < maxOverhang.TruncOf(height);
    };
    const int left = Inset(rule, SD_Left, covered);
    const int right = Inset(rule, SD_Right, covered);
    // When both ends agree, their verdict stands. Otherwise one good end excuses the other within
    // the total: at a height of 30, overhangs of 5 and 150 add up to 155, below 180, and pass.
    if (fits(left) == fits(right))
        return fits(left);
    return std::abs(left) + std::abs(right) < maxTotalMismatch * height;
}

// Whether a word stands just beyond one of the rule's ends.
bool correlatesLineHorizontallyAsLineExtension(const CSRect& rule, const CWords& words, int maxGap)
{
    return std::ranges::any_of(words, [&](const CWordFragment* word) {
        // A word that overlaps the rule has a negative gap and does not count. The word may stand
        // at either end.
        const int gap = SignedGap(rule, word->Rect(), AX_Horizontal);
        return 0 <= gap && gap < maxGap;
    });
}

bool isUnderline(const CSRect& rule, const CLineFragment& line)
{
    return correlatesLineHorizontallyAsUnderline(rule, goodWordsOf(line.WordFragments()), line.Height());
}

bool isUnderline(const CSRect& rule, const CLineDocumentModelObject& line)
{
    return correlatesLineHorizontallyAsUnderline(rule, goodWordsOf(line.GetWordFragments()), line.GetKernelHeight());
}

} // namespace

CUnderlineExpert::CUnderlineExpert(const IExtractedObjects* objects)
    : objects(objects)
{
}

CUnderlineExpert::CUnderlineExpert(const CUnderlineExpert& other) = default;

CUnderlineExpert::~CUnderlineExpert() = default;

bool CUnderlineExpert::IsUnderline(const CSeparatorVariant& separator, const CLineFragment& line) const
{
    // The line is searched as a list of one, so a match has index 0.
    return FindUnderline(separator, std::array{ &line }) >= 0;
}

int CUnderlineExpert::FindUnderline(const CSeparatorVariant& separator, CLineFragmentsSpan lines) const
{
    return findLine(separator, lines, { .underline = true });
}

bool CUnderlineExpert::IsLineExtension(const CSeparatorVariant& separator, const CLineFragment& line) const
{
    return FindLineExtension(separator, std::array{ &line }) >= 0;
}

int CUnderlineExpert::FindLineExtension(const CSeparatorVariant& separator, CLineFragmentsSpan lines) const
{
    return findLine(separator, lines, { .extension = true });
}

bool CUnderlineExpert::IsUnderlineOrLineExtension(const CSeparatorVariant& separator, const CLineFragment& line) const
{
    return FindUnderlineOrLineExtension(separator, std::array{ &line }) >= 0;
}

int CUnderlineExpert::FindUnderlineOrLineExtension(const CSeparatorVariant& separator, CLineFragmentsSpan lines) const
{
    // Either role is enough, and the result does not tell which one fitted.
    return findLine(separator, lines, { .underline = true, .extension = true });
}

bool CUnderlineExpert::IsUnderline(const CSeparatorVariant& separator, const CLineDocumentModelObject& line) const
{
    return FindUnderline(separator, std::array{ &line }) >= 0;
}

int CUnderlineExpert::FindUnderline(const CSeparatorVariant& separator, CLinesSpan lines) const
{
    return findLine(separator, lines, { .underline = true });
}

bool CUnderlineExpert::IsLineExtension(const CSeparatorVariant& separator, const CLineDocumentModelObject& line) const
{
    return FindLineExtension(separator, std::array{ &line }) >= 0;
}

int CUnderlineExpert::FindLineExtension(const CSeparatorVariant& separator, CLinesSpan lines) const
{
    return findLine(separator, lines, { .extension = true });
}

bool CUnderlineExpert::IsUnderlineOrLineExtension(
    const CSeparatorVariant& separator, const CLineDocumentModelObject& line) const
{
    return FindUnderlineOrLineExtension(separator, std::array{ &line }) >= 0;
}

int CUnderlineExpert::FindUnderlineOrLineExtension(const CSeparatorVariant& separator, CLinesSpan lines) const
{
    return findLine(separator, lines, { .underline = true, .extension = true });
}

int CUnderlineExpert::findLine(const CSeparatorVariant& separator, CLineFragmentsSpan lines, CRoles roles) const
{
    // The rule's own test does not depend on a line, so it is made once, before the search.
    if (lines.empty() || !isGoodSeparator(separator))
        return -1;
    const CSRect& rule = separator.GetRect();
    return IndexOfFirst(lines, [&](const CLineFragment* line) {
        // The cheap comparisons come first. The words are gathered, and vertical rules looked up,
        // only for a line that passes them.
        return hasGoodSize(rule, *line) && correlatesLineVertically(rule, *line)
            && ((roles.underline && isUnderline(rule, *line))
                || (roles.extension && isLineExtension(separator, *line)));
    });
}

int CUnderlineExpert::findLine(const CSeparatorVariant& separator, CLinesSpan lines, CRoles roles) const
{
    if (lines.empty() || !isGoodSeparator(separator))
        return -1;
    const CSRect& rule = separator.GetRect();
    for (int index = 0; index < SizeOf(lines) && hasGoodSize(rule, *lines[index]); ++index) {
        const CLineDocumentModelObject& line = *lines[index];
        if (correlatesLineVertically(rule, line)
            && ((roles.underline && isUnderline(rule, line)) || (roles.extension && isLineExtension(separator, line))))
            return index;
    }
    return -1;
}

// What can be told without a line.
bool CUnderlineExpert::isGoodSeparator(const CSeparatorVariant& separator) const
{
    // The vertical test must come first, since the overlap test takes the rule's height for its
    // thickness. When intersections are allowed, the neighbours are not looked up at all.
    return !separator.IsVertical() && (isSeparatorsIntersectionAllowed || !overlapsWithSeparators(separator));
}

bool CUnderlineExpert::isLineExtension(const CSeparatorVariant& separator, const CLineFragment& line) const
{
    // A vertical rule in between, as between two cells of a table, means that the fill line does
    // not belong to this text.
    return correlatesLineHorizontallyAsLineExtension(
               separator.GetRect(), goodWordsOf(line.WordFragments()), maxFragmentExtensionGap.TruncOf(line.Height()))
        && !hasCrossedByVerticalSeparator(separator, line);
}

bool CUnderlineExpert::isLineExtension(const CSeparatorVariant& separator, const CLineDocumentModelObject& line)
{
    // Only the gap to the words decides here, with no search for vertical rules.
    return correlatesLineHorizontallyAsLineExtension(
        separator.GetRect(), goodWordsOf(line.GetWordFragments()), maxLineExtensionGap * line.GetKernelHeight());
}

// Whether a vertical rule stands between the text and the fill line, or in the nearer parts of either.
bool CUnderlineExpert::hasCrossedByVerticalSeparator(
    const CSeparatorVariant& separator, const CLineFragment& line) const
{
    const CSRect both = separator.GetRect() | line.Rect();
    // The fill line may stand on either side of the text, so the centres are put in order first.
    const auto [leftCenter, rightCenter] = std::minmax({ separator.XCenter(), line.Rect().CenterX() });
    // A quarter is cut from the outer end of each. For text from 100 to 500 and a rule from 540 to
    // 740, the middle runs from 200 to 690.
    const CSRect middle =
        both.WithInterval(AX_Horizontal, { (both.left + leftCenter) / 2, (both.right + rightCenter) / 2 });
    return std::ranges::any_of(objects->VertBlackSeparators().GetRectObjects(middle), [&](const CBlackSeparator* rule) {
        VEXO_ASSUME(rule->IsVertical());
        // The vertical rule must cover more than half of the height and lie wholly within the
        // middle, so short strokes and rules at the outer ends do not separate the two.
        return VerticalOverlap(rule->Rect(), middle) > middle.Height() / 2
            && middle.HorzInterval().Contains(rule->Rect().HorzInterval());
    });
}

bool CUnderlineExpert::overlapsWithSeparators(const CSeparatorVariant& separator) const
{
    // A rule 3 thick is met by vertical ones up to 6 pixels away, so they need not touch it.
    const CSRect reach = separator.GetRect().Inflated(meetingDistance * separator.Height());
    const auto neighbours = FillVertSeparatorVariants(objects, reach, { .black = true, .dotted = true });
    VEXO_ASSUME(std::ranges::all_of(neighbours, &CSeparatorVariant::IsVertical));
    return !neighbours.empty();
}

} // namespace Paginax
