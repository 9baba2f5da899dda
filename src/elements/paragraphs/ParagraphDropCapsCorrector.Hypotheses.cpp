/*
 * Gathers the candidates for a column's drop caps and splits them into winners and rejected ones.
 * Candidates come from the drop caps that paragraphs hold and from left incuts, which are matched
 * with paragraphs by a cursor that only moves down the list, so the paragraphs must come sorted by
 * top. The classifying steps multiply a candidate's quality by their factors, and the filtering
 * steps compare it with one threshold. The last step settles paragraphs wanted twice, so no two
 * winners share one, which the later merging of paragraphs needs.
 */
#include "elements/paragraphs/ParagraphDropCapsCorrector.Hypothesis.h"

#include "elements/lines/DropCapExpert.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using CParagraph = CParagraphDocumentModelObject;
using CParagraphs = CParagraphDropCapsCorrector::CParagraphs;
using CWords = CParagraphDropCapsCorrector::CWords;
using CDropCapHypothesis = CParagraphDropCapsCorrector::CDropCapHypothesis;
using CCandidates = CArray<CDropCapHypothesis>;

constexpr CQuality minDropCapQuality{ 512 };
// In line heights: a drop cap is at least this large, and ends less than this far before the first line.
constexpr int minDropCapSize = 2;
constexpr int maxDropCapDistance = 10;
// An incut is a drop cap only when that makes this share of what is in it.
constexpr rational minDropCapShare{ 7, 8 };

// The paragraph must have a line. The word has to cross the height of the first line, end above
// the paragraph's bottom and leave a gap that is not negative: with a kernel height of 20, gaps
// from 0 to 199 pass and 200 fails.
bool standsBeforeFirstLine(const CWordFragment& word, const CParagraph& paragraph)
{
    const CLineDocumentModelObject& first = *paragraph.GetLines().front();
    const int distance = first.Left() - word.Right();
    return first.GetUpperLine() < word.Bottom() && word.Bottom() < paragraph.Bottom()
        && word.Top() < first.GetBaseLine() && 0 <= distance && distance < maxDropCapDistance * first.GetKernelHeight();
}

bool runsIntoLines(const CWordFragment& word, const CParagraph& paragraph)
{
    for (const CLineDocumentModelObject* line : paragraph.GetLines()) {
        if (line->GetBaseLine() <= word.Top())
            break;
        // A word left of an indented first line can still lie over a later line that starts
        // further left, which the test against the first line can't see.
        if (line->GetUpperLine() < word.Bottom() && line->OverlapsHorizontally(word.Rect()))
            return true;
    }
    return false;
}

// Gathers, from the right, the words that overlap what has been gathered so far.
void fillDropCapHypothesisWordFragments(CWords words, CDropCapHypothesis& hypothesis)
{
    SortBySide(words, SD_Right);
    for (const CPtr<const CWordFragment>& word : words | std::views::reverse) {
        // The rectangle grows with each word taken, and a word passed over is not tried again. Of
        // words spanning 100 to 140, 80 to 110 and 20 to 60 at one height, the first two join into
        // 80 to 140 and the third stays out, which buildDropCapHypothesis notices by the count.
        if (hypothesis.WordFragments.empty() || word->Overlaps(hypothesis.Rect)) {
            hypothesis.WordFragments.push_back(word);
            hypothesis.Rect |= word->Rect();
        }
    }
}

// The paragraphs up to the given one that begin beside the drop cap; false when one from above reaches into it, or one
// is inverted otherwise.
bool fillDropCapHypothesisParagraphs(const CParagraphs& paragraphs, int last, CDropCapHypothesis& hypothesis)
{
    hypothesis.Paragraphs = { paragraphs[last] };
    for (const CPtr<CParagraph>& paragraph : std::span(paragraphs).first(last) | std::views::reverse) {
        // With the drop cap's top at 100, a paragraph with its first and last baselines at 60 and
        // 90 ends the walk, one at 90 and 120 fails the candidate, and one at 110 and 130 joins
        // it.
        if (paragraph->GetLines().back()->GetBaseLine() <= hypothesis.Rect.top)
            break;
        if (paragraph->GetLines().front()->GetBaseLine() <= hypothesis.Rect.top
            || paragraph->IsInverted() != paragraphs[last]->IsInverted())
            return false;
        hypothesis.Paragraphs.insert(hypothesis.Paragraphs.begin(), paragraph);
    }
    // mergeParagraphs takes the last of these as the lowest.
    SortByTop(hypothesis.Paragraphs);
    return true;
}

void classifyAsBestQuality(CCandidates& hypotheses)
{
    for (CDropCapHypothesis& hypothesis : hypotheses)
        hypothesis.Quality = BestQuality;
}

// The drop caps of a column are of about one height.
void classifyDropCapsByGeometry(CCandidates& hypotheses, bool isLenient)
{
    if (hypotheses.empty())
        return;
    const int mean = MeanOf(hypotheses, HeightOf).RoundHalfAway();
    // For a mean height of 100 the bounds are 0, 50, 150 and 200 when lenient, and 50, 75, 125 and
    // 150 otherwise.
    const int spread = isLenient ? mean : mean / 2;
    const CFuzzyInterval<int> usual(mean - spread, mean - spread / 2, mean + spread / 2, mean + spread);
    for (CDropCapHypothesis& hypothesis : hypotheses)
        hypothesis.Quality *= usual.Contains(hypothesis.Rect.Height());
}

// Moves those from the given one on that fail to the rejected, the last first.
template<class Test>
void reject(CCandidates& hypotheses, int from, CCandidates& rejected, Test fails)
{
    // Going from the back keeps the indices still to be visited valid after an erase.
    for (int i = SizeOf(hypotheses) - 1; i >= from; --i) {
        if (fails(hypotheses[i])) {
            rejected.push_back(std::move(hypotheses[i]));
            hypotheses.erase(hypotheses.begin() + i);
        }
    }
}

void filterDropCaps(CCandidates& hypotheses, CCandidates& rejected)
{
    reject(hypotheses, 0, rejected, [](const auto& hypothesis) { return hypothesis.Quality < minDropCapQuality; });
}

bool hasIntersectionByParagraphs(const CDropCapHypothesis& first, const CDropCapHypothesis& second)
{
    return std::ranges::any_of(
        first.Paragraphs, [&](const auto& paragraph) { return HasItem(second.Paragraphs, paragraph); });
}

// A paragraph goes to the best of the candidates that want it.
void filterDropCapsByParagraphs(CCandidates& hypotheses, CCandidates& rejected)
{
    SortDescendingBy(hypotheses, &CDropCapHypothesis::Quality);
    for (int i = 0; i < SizeOf(hypotheses); ++i) {
        // Only candidates after i are erased, so hypotheses[i] stays in place. With A, B and C in
        // order of quality, A sharing a paragraph with B and B with C, B goes and C stays, since B
        // no longer competes.
        reject(hypotheses, i + 1, rejected,
            [&](const auto& other) { return hasIntersectionByParagraphs(hypotheses[i], other); });
    }
}

} // namespace

CCandidates CParagraphDropCapsCorrector::createDropCapHypotheses(
    const CParagraphs& paragraphs, const CIncuts& incuts) const
{
    CHypotheses hypotheses;
    for (const CPtr<CParagraph>& paragraph : paragraphs) {
        if (const CDropCapDocumentModelObject* dropCap = paragraph->GetDropCap())
            hypotheses.push_back({ dropCap->Rect(), dropCap->GetWordFragments(), UndefinedQuality, { paragraph } });
    }
    fillDropCapHypotheses(incuts, paragraphs, hypotheses);
    return hypotheses;
}

void CParagraphDropCapsCorrector::fillDropCapHypotheses(
    const CIncuts& incuts, const CParagraphs& paragraphs, CHypotheses& hypotheses) const
{
    int cursor = 0;
    for (const CTextColumnIncut& incut : incuts) {
        if (cursor == SizeOf(paragraphs))
            break;
        CDropCapHypothesis hypothesis;
        const int last = buildDropCapHypothesis(paragraphs, cursor, incut, hypothesis);
        // After an incut accepted at paragraph 2 the next search starts at 3; a refused incut
        // leaves the cursor where it was.
        if (last != -1) {
            hypotheses.push_back(std::move(hypothesis));
            cursor = last + 1;
        }
    }
}

// The index of the paragraph, from the cursor on, beside which the drop cap ends; -1 when the incut is no drop cap.
int CParagraphDropCapsCorrector::buildDropCapHypothesis(
    const CParagraphs& paragraphs, int cursor, const CTextColumnIncut& incut, CDropCapHypothesis& hypothesis) const
{
    if (!incut.IsLeft())
        return -1;
    int last = cursor;
    // For an incut that ends at 300 and following paragraphs whose first lines start at 250 and
    // 320, this steps to the first of them and stops.
    while (
        last + 1 < SizeOf(paragraphs) && paragraphs[last + 1]->GetLines().front()->GetUpperLine() < incut.Rect.bottom)
        ++last;
    const CParagraph& paragraph = *paragraphs[last];
    if (!paragraph.OverlapsVertically(incut.Rect))
        return -1;

    CWords inside;
    AppendArray(
        ItemsInside(pageObjects->ExtractedObjects()->WordFragments().GetRectObjects(incut.Rect), incut.Rect), inside);
    const CWords words = findDropCapWords(inside, paragraph);
    const auto isInvertedAlike = [&](const auto& word) { return word->IsInverted() == words.front()->IsInverted(); };
    // all_of is true for an empty list, so that case needs its own test.
    if (words.empty() || !std::ranges::all_of(words, isInvertedAlike))
        return -1;

    fillDropCapHypothesisWordFragments(words, hypothesis);
    VEXO_ASSUME(paragraph.OverlapsVertically(hypothesis.Rect));
    // A word left out of the gathered group, or too much other content, refuses the incut. For a
    // total area of 801, seven eighths is 700.875, so the words need at least 701.
    const bool isDropCap = hypothesis.WordFragments.size() == words.size()
        && TotalArea(words) >= minDropCapShare.CeilOf(TotalArea(inside))
        && fillDropCapHypothesisParagraphs(paragraphs, last, hypothesis);
    return isDropCap ? last : -1;
}

CWords CParagraphDropCapsCorrector::findDropCapWords(const CWords& words, const CParagraph& paragraph) const
{
    // No recognised objects are given here; classifyDropCapsByRecognition brings them in later.
    const CDropCapExpert expert(pageObjects, nullptr, isRightToLeft);
    CWords found;
    for (const CWordFragment* word : words) {
        if (word->Top() >= paragraph.Bottom())
            break;
        if (standsBeforeFirstLine(*word, paragraph)
            && word->Rect().MaxDimension() >= minDropCapSize * paragraph.GetLineHeight()
            && expert.CalculateDropCapQuality(word) >= minDropCapQuality && !runsIntoLines(*word, paragraph))
            found.emplace_back(word);
    }
    return found;
}

// Leaves the winners, the best first, and returns the others.
CCandidates CParagraphDropCapsCorrector::classifyAndFilterDropCapHypotheses(CHypotheses& hypotheses) const
{
    CHypotheses rejected;
    classifyAsBestQuality(hypotheses);
    classifyDropCapsByGeometry(hypotheses, true);
    filterDropCaps(hypotheses, rejected);

    // Starting afresh keeps the height factor out of the recognition threshold.
    classifyAsBestQuality(hypotheses);
    classifyDropCapsByRecognition(hypotheses);
    filterDropCaps(hypotheses, rejected);

    // This only orders the survivors.
    classifyDropCapsByGeometry(hypotheses, false);
    // Runs last, so that a candidate already rejected can't take a paragraph from a good one.
    filterDropCapsByParagraphs(hypotheses, rejected);
    return rejected;
}

void CParagraphDropCapsCorrector::classifyDropCapsByRecognition(CHypotheses& hypotheses) const
{
    const CDropCapExpert expert(pageObjects, recognizedObjects, isRightToLeft);
    for (CDropCapHypothesis& hypothesis : hypotheses)
        hypothesis.Quality *= expert.CalculateDropCapQuality(hypothesis.WordFragments);
}

} // namespace Paginax
