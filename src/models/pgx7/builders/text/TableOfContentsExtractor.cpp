/*
 * Turns the dotted leaders of a block, and the text around them, into single paragraphs. Leaders
 * near each other form stacks, each stack draws in text, and stacks whose areas meet are joined.
 * Those crossed by a rule, covered by a picture, badly aligned or without text on a leader's row
 * are dropped. For the rest, the text is taken from the object list by area, and the new
 * paragraphs are put into that list. The steps depend on this order, because the checks read
 * separators that the last step deletes.
 */
#include "models/pgx7/builders/text/TableOfContentsExtractor.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

constexpr int minLeaders = 3;
// In lines: the furthest that a leader lies from the next.
constexpr int maxLeadersDistance = 4;
// In line heights: how far the text may lie beside the leaders, and how far those may miss a common column.
constexpr int maxTextDistance = 3;
constexpr int maxLeadersShift = 4;
// In line heights: no picture covers this much of a table of contents.
constexpr CSize pictureOverlap{ 2, 3 };

bool isPlainText(const CImageObject& object)
{
    return object.HasAny(IOT_TEXT | IOT_LINE) && !object.HasAny(IOT_INVERTED);
}

// The rule must share rows with both the text and the area, and touch the rectangle that spans
// them. It may therefore stand between the two without touching either.
bool isPartedByRule(const CImageObject& text, const CSRect& area, const CImageObjectList& separators)
{
    return std::ranges::any_of(separators, [&](const CImageObject& rule) {
        return rule.HasAny(IOT_BLACK_VERT_SEPARATOR) && rule.OverlapsVertically(text.Rect())
            && rule.OverlapsVertically(area) && rule.Overlaps(area | text.Rect());
    });
}

// The box of a tall text may span the leader while none of its lines is level with it, so a child
// has to be on those rows too.
bool hasLineOnRowsOf(const CImageObject& leader, const CImageObject& text)
{
    const auto isLevel = [&](const CImageObject& object) { return object.OverlapsVertically(leader.Rect()); };
    return !text.HasAny(IOT_SEPARATOR) && isLevel(text) && std::ranges::any_of(text.Children, isLevel);
}

std::unique_ptr<CImageParagraph> createTableOfContents(
    const CSRect& area, CImageObjectList& objects, CImageObjectList& separators)
{
    // Separators that reach beyond the area stay, as they may bound something else.
    separators.DeleteIf([&](const CImageObject& separator) {
        return separator.HasAny(IOT_BLACK_SEPARATOR) && area.Contains(separator.Rect());
    });
    auto contents = std::make_unique<CImageParagraph>();
    contents->SetRect(area);
    // The area decides here, not the items of the hypothesis, so plain lines that were never
    // gathered as text are taken in as well.
    for (CImageObject* object : objects.Nodes()) {
        if (!isPlainText(*object) || !object->Overlaps(area))
            continue;
        if (object->HasAny(IOT_PARAGRAPH))
            contents->AddParagraph(&AsParagraph(*object));
        else
            contents->AddFragment(object);
    }
    return contents;
}

} // namespace

CTableOfContentsExtractor::CTableOfContentsExtractor(int lineHeight, int interline)
    : lineHeight(lineHeight)
    , interline(interline)
{
    // An interline below 1 is allowed: the distances are then estimated from the line height
    // alone.
    VEXO_ASSUME(lineHeight >= 1 && interline >= 0);
}

void CTableOfContentsExtractor::Extract(CImageObjectList& objects, CImageObjectList& separators) const
{
    CHypotheses hypotheses = findStacks(separators);
    addText(hypotheses, objects, separators);
    mergeOverlapping(hypotheses);
    std::erase_if(hypotheses, [&](const auto& hypothesis) { return isBad(hypothesis, objects, separators); });

    // The new paragraphs are collected apart, so that the search for the text of a later table
    // does not meet the earlier ones.
    CImageObjectList tables;
    // From the first call on, only the area may be read from a hypothesis: its items may point to
    // separators that have been deleted.
    for (const CTableOfContentsHypothesis& hypothesis : hypotheses)
        tables.AddLast(createTableOfContents(hypothesis.AreaRect, objects, separators));
    objects.Append(tables);
    ResortList(objects);
}

CTableOfContentsExtractor::CHypotheses CTableOfContentsExtractor::findStacks(const CImageObjectList& separators) const
{
    CItems leaders;
    for (const CImageObject& separator : separators) {
        if (separator.HasAny(IOT_DOTTED_SEPARATOR) && separator.HasAny(IOT_HOR_SEPARATOR))
            leaders.push_back(&separator);
    }
    // With lines of 30 and an interline of 10 this is 160; with no interline it is 180.
    const int reach = interline < 1 ? 6 * lineHeight : maxLeadersDistance * (lineHeight + interline);

    CHypotheses hypotheses;
    while (!leaders.empty()) {
        CItems stack;
        CSRect rect;
        // The search starts from the front after each find, because the rectangle has grown and
        // may now reach a leader passed over before. A leader leaves the list when taken, even if
        // its stack proves too small, so the outer loop ends.
        for (auto next = leaders.begin(); next != leaders.end();) {
            stack.push_back(*next);
            rect |= (*next)->Rect();
            leaders.erase(next);
            next = std::ranges::find_if(
                leaders, [&](const CImageObject* other) { return other->Overlaps(rect, 0, reach); });
        }
        if (SizeOf(stack) >= minLeaders)
            hypotheses.push_back({ std::move(stack), rect, rect });
    }
    return hypotheses;
}

// First the text above, below and between the leaders, then that on their rows.
void CTableOfContentsExtractor::addText(
    CHypotheses& hypotheses, const CImageObjectList& objects, const CImageObjectList& separators) const
{
    // A text leaves this list when a hypothesis takes it, so it belongs to the first one that
    // claims it.
    CItems texts;
    for (const CImageObject& object : objects) {
        if (isPlainText(object) && object.HasAny(IOT_TEXT))
            texts.push_back(&object);
    }
    const auto addWhile = [&](CTableOfContentsHypothesis& hypothesis, const auto& belongs) {
        const auto take = [&](const CImageObject* text) {
            if (!belongs(*text))
                return false;
            hypothesis.Items.push_back(text);
            hypothesis.AreaRect |= text->Rect();
            return true;
        };
        // Each text taken widens the area, which may bring others within reach, so passes are
        // repeated until one takes nothing.
        while (!Paginax::ExtractIf(texts, take).empty()) { }
    };

    // With lines of 30 this is 40 at an interline of 10, and 45 when there is none. It is measured
    // from the growing area, so text can join row by row.
    const int pitch = interline < 1 ? 3 * lineHeight / 2 : lineHeight + interline;
    for (CTableOfContentsHypothesis& hypothesis : hypotheses)
        addWhile(hypothesis, [&](const CImageObject& text) { return text.Overlaps(hypothesis.AreaRect, 0, pitch); });
    // Starts only when every stack has had its text above and below. The distance is measured from
    // the leaders, which do not grow: with lines of 30, text up to 90 to the side belongs.
    for (CTableOfContentsHypothesis& hypothesis : hypotheses) {
        addWhile(hypothesis, [&](const CImageObject& text) {
            return text.Overlaps(hypothesis.LeadersRect, maxTextDistance * lineHeight, 0)
                && !isPartedByRule(text, hypothesis.AreaRect, separators);
        });
    }
}

void CTableOfContentsExtractor::mergeOverlapping(CHypotheses& hypotheses)
{
    for (int i = 0; i < SizeOf(hypotheses);) {
        CTableOfContentsHypothesis& kept = hypotheses[i];
        int last = SizeOf(hypotheses) - 1;
        // Searches from the back for a hypothesis that shares pixels with the kept one. After a
        // merge the index stays, as the larger area may now meet others that were clear of it.
        while (last > i && !hypotheses[last].AreaRect.SharesPixels(kept.AreaRect))
            --last;
        if (last == i) {
            ++i;
            continue;
        }
        const CTableOfContentsHypothesis& other = hypotheses[last];
        kept.Items.insert(kept.Items.end(), other.Items.begin(), other.Items.end());
        kept.LeadersRect |= other.LeadersRect;
        kept.AreaRect |= other.AreaRect;
        // The erased element lies behind the kept one, so the reference to the latter stays valid;
        // the other must not be used after this.
        hypotheses.erase(hypotheses.begin() + last);
    }
}

bool CTableOfContentsExtractor::isBad(const CTableOfContentsHypothesis& hypothesis, const CImageObjectList& objects,
    const CImageObjectList& separators) const
{
    const CSRect& area = hypothesis.AreaRect;
    const auto isCrossingRule = [&](const CImageObject& rule) {
        return rule.HasAny(IOT_BLACK_VERT_SEPARATOR) && rule.Overlaps(area);
    };
    // With lines of 30, the part of the picture inside the area must be at least 60 wide and 90
    // high.
    const auto isCoveringPicture = [&](const CImageObject& picture) {
        const CSRect common = picture.Rect() & area;
        return picture.HasAll(IOT_PICTURE | IOT_XTEXT_OBJECT) && common.Width() >= pictureOverlap.cx * lineHeight
            && common.Height() >= pictureOverlap.cy * lineHeight;
    };
    if (std::ranges::any_of(separators, isCrossingRule) || std::ranges::any_of(objects, isCoveringPicture))
        return true;

    // Narrowed to the columns that all leaders share. If they share none, the length turns
    // negative and tells how far they miss: leaders from 0 to 100 and from 250 to 400 give -150.
    CInterval commonColumns = area.HorzInterval();
    bool hasTextOnLeader = false;
    for (const CImageObject* leader : hypothesis.Items) {
        if (!leader->HasAny(IOT_SEPARATOR))
            continue;
        commonColumns = { std::max(commonColumns.start, leader->Left()), std::min(commonColumns.end, leader->Right()) };
        hasTextOnLeader |= std::ranges::any_of(
            hypothesis.Items, [&](const CImageObject* text) { return hasLineOnRowsOf(*leader, *text); });
    }
    // With lines of 30 a miss of up to 120 is accepted. One text with a line level with one leader
    // is enough.
    return commonColumns.Length() < -maxLeadersShift * lineHeight || !hasTextOnLeader;
}

} // namespace Pgx7
