/*
 * Decides whether a line lies on the margins or the centre given by the text parameters, if need
 * be after small protruding words are taken off its ends. correctMainTextLine picks the test by
 * alignment, and the edge tests end in correctEdge, which works on copies and leaves the cluster
 * as it is. Verdicts pass through propose into a map of corrections, and
 * acceptLineCorrectionResult alone writes them into the lines. It has to be called before the
 * paragraph is created, since a paragraph takes its lines from that same array.
 */
#include "elements/paragraphs/builder/Builder.h"

#include "toolset/ranges/ArrayExt.h"

namespace Paginax {

using namespace Paragraphs;

namespace {

// Nothing larger is taken off the end of a line.
constexpr int maxSpeckPoints = 2;

// In pixels, for one edge. correctEdge fills it once, so the tolerance stays that of the original
// line while words come off.
struct CEdgeLimits {
    int Position;
    int Tolerance;
    int MaxSpeckSize;
};

struct CEdgeTest {
    bool IsGood = false;
    // The speck that spoils the edge, if that is what does.
    std::optional<int> BadFragment;
};

// The second outermost word is absent in a line of one.
CEdgeTest testEdge(const CWords& words, int outermost, std::optional<int> next, TSide side, const CEdgeLimits& limits)
{
    // Positive means beyond the margin on either side, so one comparison serves both edges.
    const auto overhangOf = [&](int word) {
        return OutwardSign(side) * (words[word]->Rect().Side(side) - limits.Position);
    };
    const int overhang = overhangOf(outermost);
    // A speck counts from half the tolerance on, before the edge itself is tested. With a
    // tolerance of 10, a small word 6 beyond the margin is reported if the next one lies 1 inside
    // it, as 12 >= 10 and 1 < 6, although 6 alone would pass below. A lone word has no neighbour
    // to confirm the margin and is kept.
    if (2 * overhang >= limits.Tolerance && next && std::abs(overhangOf(*next)) < overhang
        && words[outermost]->Rect().MaxDimension() <= limits.MaxSpeckSize)
        return { false, outermost };
    return { std::abs(overhang) < limits.Tolerance, std::nullopt };
}

CEdgeTest isGoodLineAtLeft(const CLine& line, const CEdgeLimits& limits)
{
    const CWords& words = line.GetWordFragments();
    VEXO_ASSUME(!words.empty());
    return testEdge(words, 0, SizeOf(words) > 1 ? std::optional(1) : std::nullopt, SD_Left, limits);
}

// The words are ordered by their left edges, so the two rightmost have to be sought.
CEdgeTest isGoodLineAtRight(const CLine& line, const CEdgeLimits& limits)
{
    const CWords& words = line.GetWordFragments();
    VEXO_ASSUME(!words.empty());
    int outermost = 0;
    std::optional<int> next;
    const auto consider = [&](int word) {
        if (words[word]->Right() > words[outermost]->Right())
            next = std::exchange(outermost, word);
        else if (!next || words[word]->Right() > words[*next]->Right())
            next = word;
    };
    // Word 0 is the starting candidate. For right edges of 50, 80, 120 and 110, word 1 replaces 0,
    // then 3 replaces 1, then 2 replaces 3, which leaves 2 as outermost and 3 as next.
    if (SizeOf(words) > 1)
        consider(1);
    for (int word = SizeOf(words) - 1; word > 1; --word)
        consider(word);
    return testEdge(words, outermost, next, SD_Right, limits);
}

// The indexes of the line's words that the other line, which is made of some of them, lacks.
CDynamicBitSet addDiffWordFragmentsIndexes(const CLine& line, const CLine& other)
{
    const CWords& words = line.GetWordFragments();
    CDynamicBitSet missing;
    for (int word = 0; word < SizeOf(words); ++word)
        missing.Set(word, std::ranges::count(other.GetWordFragments(), words[word]) == 0);
    // Expects the other line to hold words of this one and no others, each once.
    VEXO_ASSUME(missing.ElementsCount() + SizeOf(other.GetWordFragments()) == SizeOf(words));
    return missing;
}

} // namespace

auto CParagraphsBuilder::CBuilder::correctMainTextLine(const CTextParams& params, int line) const -> CVerdict
{
    if (dropCappedLines.Has(line))
        return correctDropCapedLine(params, line);
    switch (params.Alignment) {
    case A_Left:
        return correctLeftMainTextLine(params, line);
    case A_Right:
        return correctRightMainTextLine(params, line);
    case A_LeftAndRight:
        return correctLeftAndRightMainTextLine(params, line);
    case A_Center:
        return correctCenterMainTextLine(params, line);
    default:
        VEXO_UNREACHABLE();
    }
}

// The drop cap displaces the line's start and centre, so only its end can be judged.
auto CParagraphsBuilder::CBuilder::correctDropCapedLine(const CTextParams& params, int line) const -> CVerdict
{
    if (!dropCappedLines.Has(line))
        return std::nullopt;
    return IsFlushRight(params.Alignment) ? correctRightMainTextLine(params, line) : CLineCorrectionResult();
}

auto CParagraphsBuilder::CBuilder::correctLeftMainTextLine(const CTextParams& params, int line) const -> CVerdict
{
    return correctEdge(params, line, SD_Left);
}

auto CParagraphsBuilder::CBuilder::correctRightMainTextLine(const CTextParams& params, int line) const -> CVerdict
{
    return correctEdge(params, line, SD_Right);
}

auto CParagraphsBuilder::CBuilder::correctLeftAndRightMainTextLine(const CTextParams& params, int line) const
    -> CVerdict
{
    // Both ends are judged on the original line, so neither verdict knows what the other takes
    // off.
    const CVerdict left = correctLeftMainTextLine(params, line);
    const CVerdict right = correctRightMainTextLine(params, line);
    if (!left || !right)
        return std::nullopt;
    // With at most one end corrected, that verdict is the whole answer. If neither is, the one
    // returned has no line, which means a fit as it stands.
    if (left->Line == nullptr || right->Line == nullptr)
        return left->Line != nullptr ? left : right;

    const CLine& original = *lines[line];
    // Each copy lacks only the specks of its own side, so the union is taken against the original.
    // If the left drops word 0 of five and the right word 4, the set is {0, 4} and three words
    // stay. A word dropped by both counts once.
    const CDynamicBitSet removed =
        addDiffWordFragmentsIndexes(original, *left->Line) | addDiffWordFragmentsIndexes(original, *right->Line);
    if (removed.ElementsCount() == SizeOf(original.GetWordFragments()))
        return std::nullopt;
    CLineCorrectionResult both{ createLineCopy(original, removed), {} };
    if (both.Line == nullptr)
        return std::nullopt;
    for (const int word : removed)
        both.RemovedWordFragments.push_back(original.GetWordFragments()[word]);
    return both;
}

auto CParagraphsBuilder::CBuilder::correctCenterMainTextLine(const CTextParams& params, int line) const -> CVerdict
{
    // No speck is sought here: a line off the centre is refused whole.
    if (std::abs(lines[line]->Rect().CenterX() - params.CenterPosition) >= lineTolerance(line))
        return std::nullopt;
    return CLineCorrectionResult();
}

// Takes off one protruding speck after another.
auto CParagraphsBuilder::CBuilder::correctEdge(const CTextParams& params, int line, TSide side) const -> CVerdict
{
    const CEdgeLimits limits{ side == SD_Left ? params.LeftPosition : params.RightPosition, lineTolerance(line),
        FromPunctsToPixels(maxSpeckPoints, settings.Resolution) };
    CLineCorrectionResult correction;
    // Each round removes one word and tests the copy again. A lone word is never reported, so the
    // rounds come to an end; a null copy ends them too, without a fit.
    for (const CLine* current = lines[line]; current != nullptr; current = correction.Line) {
        const CEdgeTest edge =
            side == SD_Left ? isGoodLineAtLeft(*current, limits) : isGoodLineAtRight(*current, limits);
        if (edge.IsGood)
            return correction;
        if (!edge.BadFragment)
            break;
        // The index refers to the current line, which may be the copy held by the correction, so
        // the word is noted before that copy is replaced.
        correction.RemovedWordFragments.push_back(current->GetWordFragments()[*edge.BadFragment]);
        correction.Line = createLineCopy(*current, { *edge.BadFragment });
    }
    return std::nullopt;
}

bool CParagraphsBuilder::CBuilder::correctFirstIndentedLine(const CTextParams& params, int line) const
{
    const CLine& first = *lines[line];
    const int tolerance = IndentTolerance(first.GetKernelHeight(), settings.Resolution);
    // A justified line must also reach the right margin, while a left-aligned one may end
    // anywhere.
    return IsFlushLeft(params.Alignment) && !params.FirstLineIndents.empty()
        && isFittedIndentedLineAtLeft(first, params.LeftPosition, params.FirstLineIndents, tolerance)
        && (params.Alignment == A_Left || std::abs(first.Right() - params.RightPosition) < lineTolerance(line));
}

auto CParagraphsBuilder::CBuilder::correctLastShortLine(const CTextParams& params, int line) const -> CVerdict
{
    // One-sided: with the margin at 500 and a tolerance of 10, lines ending at 300 or 509 pass and
    // one ending at 510 does not.
    if (params.Alignment != A_LeftAndRight || lines[line]->Right() - params.RightPosition >= lineTolerance(line))
        return std::nullopt;
    return dropCappedLines.Has(line) ? CLineCorrectionResult() : correctLeftMainTextLine(params, line);
}

// Null when what remains is no line.
CPtr<const CLine> CParagraphsBuilder::CBuilder::createLineCopy(const CLine& line, const CDynamicBitSet& removed) const
{
    const CPtr<CLine> copy = CLine::CreateObject();
    copy->SetRect(line.Rect());
    copy->SetKernel(line.GetUpperLine(), line.GetBaseLine());
    copy->CopyFlagsOf(line);
    copy->SetCjkNumeral(line.IsCjkNumeral());
    for (int word = 0; word < SizeOf(line.GetWordFragments()); ++word) {
        if (!removed.Has(word))
            copy->AddWordFragment(line.GetWordFragments()[word]);
    }
    copy->Update(settings.ExtractionParams, settings.WidePositions);
    return copy->GetQuality() > WorstQuality ? copy : nullptr;
}

bool CParagraphsBuilder::CBuilder::propose(CVerdict verdict, int line, CCorrections& corrections)
{
    // A fit without a corrected line leaves no entry. Moving the content out keeps the optional
    // engaged, so the answer below still holds.
    if (verdict && verdict->Line != nullptr)
        corrections[line] = std::move(*verdict);
    return verdict.has_value();
}

void CParagraphsBuilder::CBuilder::acceptLineCorrectionResult(const CCorrections& corrections)
{
    // What the source document itself contains is no speck.
    const auto isFromSource = [](const CWordFragment* word) { return word->XObjectInfo() != nullptr; };
    for (const auto& [line, correction] : corrections) {
        // One such word drops the whole correction, and the line goes into its paragraph with all
        // its words.
        if (std::ranges::any_of(correction.RemovedWordFragments, isFromSource))
            continue;
        // The copy takes the index of its original, so the bit sets kept by line index stay valid.
        lines[line] = correction.Line;
        AppendArray(correction.RemovedWordFragments, wordFragments);
    }
}

} // namespace Paginax
