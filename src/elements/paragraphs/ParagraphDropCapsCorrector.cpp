/*
 * Applies the outcome of the drop cap contest to a column. Once the candidates are settled,
 * Correct clears the incuts that winners overlap, takes the losing drop caps off their paragraphs
 * and tries to put a picture incut in place of each, does the same for the drop caps removed
 * earlier, and only then inserts the winners. That order matters: inserting a winner merges
 * paragraphs and erases some from the list, while the steps before it expect the candidates'
 * paragraphs to be there still. The paragraphs, drop caps, incuts and left-over words are the
 * caller's and are changed in place.
 */
#include "elements/paragraphs/ParagraphDropCapsCorrector.Hypothesis.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using CParagraph = CParagraphDocumentModelObject;
using CDropCap = CDropCapDocumentModelObject;
using CParagraphs = CParagraphDropCapsCorrector::CParagraphs;
using CDropCaps = CParagraphDropCapsCorrector::CDropCaps;
using CIncuts = CParagraphDropCapsCorrector::CIncuts;
using CWords = CParagraphDropCapsCorrector::CWords;
using CDropCapHypothesis = CParagraphDropCapsCorrector::CDropCapHypothesis;

// The room for a new incut may hold other loose words of as much area as a square with this side.
constexpr int maxStrayWordsPoints = 16;

bool hasIntersectionWithDropCaps(const CTextColumnIncut& incut, const CArray<CDropCapHypothesis>& hypotheses)
{
    return AnyOverlaps(hypotheses, incut.Rect);
}

bool hasIntersectionWithTextColumnIncuts(const CSRect& rect, const CIncuts& incuts)
{
    return AnyOverlaps(incuts, rect);
}

// An incut from which a winner was made goes too, since the winner's rectangle is built from words
// inside it.
void filterTextColumnIncutsByDropCaps(const CArray<CDropCapHypothesis>& hypotheses, CIncuts& incuts)
{
    std::erase_if(
        incuts, [&](const CTextColumnIncut& incut) { return hasIntersectionWithDropCaps(incut, hypotheses); });
}

// From the column's left edge to the drop cap's right one, between the paragraphs above and below it.
CSRect roomAround(const CSRect& dropCap, const CSRect& column, const CParagraphs& paragraphs)
{
    std::optional<int> top;
    std::optional<int> bottom;
    for (const CParagraph* paragraph : paragraphs) {
        // With the drop cap from 200 to 300, paragraphs ending at 120 and 180 and one starting at
        // 350 give a room from 180 to 350. A paragraph beside the drop cap moves neither bound.
        if (!paragraph->OverlapsHorizontally(dropCap))
            continue;
        if (paragraph->Bottom() <= dropCap.top)
            top = std::max(top.value_or(paragraph->Bottom()), paragraph->Bottom());
        else if (paragraph->Top() >= dropCap.bottom)
            bottom = std::min(bottom.value_or(paragraph->Top()), paragraph->Top());
    }
    return { column.left, top.value_or(column.top), dropCap.right, bottom.value_or(column.bottom) };
}

bool hasIntersectionWithLines(const CSRect& rect, const CParagraphs& paragraphs)
{
    return std::ranges::any_of(
        paragraphs, [&](const auto& paragraph) { return AnyOverlaps(paragraph->GetLines(), rect); });
}

bool hasLinesFromBothSides(const CSRect& rect, const CParagraphs& paragraphs)
{
    bool hasLeft = false;
    bool hasRight = false;
    for (const CParagraph* paragraph : paragraphs) {
        for (const CLineDocumentModelObject* line : paragraph->GetLines()) {
            if (line->OverlapsVertically(rect)) {
                // Sides are told by centres, so one line centred exactly on the rectangle counts
                // for both.
                hasLeft |= line->Rect().CenterX() <= rect.CenterX();
                hasRight |= line->Rect().CenterX() >= rect.CenterX();
            }
        }
    }
    return hasLeft && hasRight;
}

// The words of a dissolved paragraph's drop cap are among the left-overs already.
void giveBack(const CWords& words, CWords& leftOvers)
{
    AppendArray(Filtered(words, [&](const auto& word) { return !HasItem(leftOvers, word); }), leftOvers);
}

void removeDropCapsFromParagraphs(
    const CDropCapHypothesis& hypothesis, const CParagraphs& paragraphs, CDropCaps& dropCaps)
{
    for (const CPtr<CParagraph>& paragraph : hypothesis.Paragraphs) {
        VEXO_ASSUME(HasItem(paragraphs, paragraph));
        if (paragraph->GetDropCap() == nullptr)
            continue;
        // The erase has to come first, as the paragraph no longer names its drop cap after
        // InsertDropCap(nullptr).
        std::erase(dropCaps, paragraph->GetDropCap());
        paragraph->InsertDropCap(nullptr);
        paragraph->Update();
    }
}

// The candidate as an object, when that is the only drop cap of its paragraphs; else null.
CPtr<const CDropCap> findSingleDropCap(const CDropCapHypothesis& hypothesis)
{
    auto held = Mapped(hypothesis.Paragraphs, &CParagraph::GetDropCap);
    CompressArray(held);
    // An equal rectangle shows that the paragraphs hold this very candidate, so insertDropCap can
    // keep the object instead of building another from the same words.
    return SizeOf(held) == 1 && held.front()->Rect() == hypothesis.Rect ? held.front() : nullptr;
}

CPtr<const CDropCap> createDropCap(const CWords& words)
{
    const CPtr<CDropCap> dropCap = CDropCap::CreateObject();
    // The words must not be empty. For a candidate made from an incut the first can speak for all,
    // because buildDropCapHypothesis refuses words that are not inverted alike.
    dropCap->SetInverted(words.front()->IsInverted());
    for (const CWordFragment* word : words)
        dropCap->AddWordFragment(word);
    dropCap->Update();
    return dropCap;
}

// The lowest of the candidate's paragraphs takes the lines of the others, and the drop cap.
void mergeParagraphs(const CDropCapHypothesis& hypothesis, const CDropCap* dropCap, CParagraphs& paragraphs)
{
    // A candidate's paragraphs are sorted by top, so the last is the lowest. The reference is into
    // the candidate's own array, so erasing from the column's paragraphs leaves it valid.
    const CPtr<CParagraph>& merged = hypothesis.Paragraphs.back();
    for (const CPtr<CParagraph>& paragraph : hypothesis.Paragraphs) {
        VEXO_ASSUME(HasItem(paragraphs, paragraph));
        if (paragraph == merged)
            continue;
        for (const CLineDocumentModelObject* line : paragraph->GetLines())
            merged->AddLine(line);
        std::erase(paragraphs, paragraph);
    }
    merged->InsertDropCap(dropCap);
    merged->Update();
}

void insertDropCap(const CDropCapHypothesis& hypothesis, CParagraphs& paragraphs, CDropCaps& dropCaps)
{
    CPtr<const CDropCap> dropCap = findSingleDropCap(hypothesis);
    if (dropCap != nullptr) {
        // Erased here and pushed again at the end, the kept drop cap is not listed twice.
        std::erase(dropCaps, dropCap);
    } else {
        dropCap = createDropCap(hypothesis.WordFragments);
        // Must come after findSingleDropCap, which reads the drop caps that this takes away.
        removeDropCapsFromParagraphs(hypothesis, paragraphs, dropCaps);
    }
    mergeParagraphs(hypothesis, dropCap, paragraphs);
    dropCaps.push_back(dropCap);
}

void insertDropCaps(const CArray<CDropCapHypothesis>& hypotheses, CParagraphs& paragraphs, CDropCaps& dropCaps)
{
    for (const CDropCapHypothesis& hypothesis : hypotheses)
        insertDropCap(hypothesis, paragraphs, dropCaps);
}

// Having no paragraphs, such a candidate gives removeDropCapsFromParagraphs nothing to do; its
// quality is not read, as it skips the classification.
CDropCapHypothesis hypothesisWithoutParagraphs(const CDropCap* dropCap)
{
    return { dropCap->Rect(), dropCap->GetWordFragments(), UndefinedQuality, {} };
}

} // namespace

CParagraphDropCapsCorrector::CParagraphDropCapsCorrector(const Image::IRegion* region,
    const Folimar::IPageObjects* pageObjects, const Folimar::IRecognizedObjects* recognizedObjects, bool isRightToLeft)
    : region(region)
    , pageObjects(pageObjects)
    , recognizedObjects(recognizedObjects)
    , isRightToLeft(isRightToLeft)
{
}

CParagraphDropCapsCorrector::~CParagraphDropCapsCorrector() = default;

void CParagraphDropCapsCorrector::Correct(CParagraphs& paragraphs, CDropCaps& dropCaps,
    const CDropCaps& removedDropCaps, CIncuts& incuts, CWords& wordFragments) const
{
    CHypotheses hypotheses = createDropCapHypotheses(paragraphs, incuts);
    const CHypotheses rejected = classifyAndFilterDropCapHypotheses(hypotheses);
    // Done before new incuts are tried, since those are refused where their room meets an incut
    // still in the list.
    filterTextColumnIncutsByDropCaps(hypotheses, incuts);
    createTextColumnIncutsByDropCaps(rejected, paragraphs, dropCaps, incuts, wordFragments);
    // Incuts made in the call above are in the list by now and can refuse these.
    createTextColumnIncutsByDropCaps(
        Mapped(removedDropCaps, hypothesisWithoutParagraphs), paragraphs, dropCaps, incuts, wordFragments);
    insertDropCaps(hypotheses, paragraphs, dropCaps);
}

// The incuts of one call are not tested against each other.
void CParagraphDropCapsCorrector::createTextColumnIncutsByDropCaps(const CHypotheses& rejected,
    const CParagraphs& paragraphs, CDropCaps& dropCaps, CIncuts& incuts, CWords& wordFragments) const
{
    CIncuts created;
    for (const CDropCapHypothesis& hypothesis : rejected) {
        // The drop cap leaves its paragraphs whether or not an incut takes its place. Words given
        // back below count as strays for the candidates after this one.
        removeDropCapsFromParagraphs(hypothesis, paragraphs, dropCaps);
        if (const auto incut = createTextColumnIncutByDropCap(hypothesis.Rect, wordFragments, paragraphs, incuts))
            created.push_back(*incut);
        else
            giveBack(hypothesis.WordFragments, wordFragments);
    }
    AppendArray(created, incuts);
}

std::optional<CTextColumnIncut> CParagraphDropCapsCorrector::createTextColumnIncutByDropCap(
    const CSRect& dropCapRect, const CWords& wordFragments, const CParagraphs& paragraphs, const CIncuts& incuts) const
{
    if (isIncutCreationProhibited || hasIntersectionWithLines(dropCapRect, paragraphs)
        || hasLinesFromBothSides(dropCapRect, paragraphs))
        return std::nullopt;
    const CSRect room = roomAround(dropCapRect, region->Rect(), paragraphs);
    // The drop cap's own words may be among the left-overs and are taken off. At 144 dpi 16 points
    // are 32 pixels, so the limit is 1024 square pixels: left-overs of 3000 in the room, of which
    // 2200 touch the drop cap, leave 800 and pass.
    const int64_t strayArea =
        TotalArea(ItemsOverlapping(wordFragments, room)) - TotalArea(ItemsOverlapping(wordFragments, dropCapRect));
    if (hasIntersectionWithTextColumnIncuts(room, incuts)
        || strayArea > Square(FromPunctsToPixels(maxStrayWordsPoints, pageObjects->Resolution())))
        return std::nullopt;

    CTextColumnIncut incut;
    incut.Rect = dropCapRect;
    incut.SetLeft(true);
    incut.SetPicture(true);
    return incut;
}

} // namespace Paginax
