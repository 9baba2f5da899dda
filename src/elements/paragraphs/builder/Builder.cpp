/*
 * Drives the building of one cluster and holds the shapes made of main text. Build tries the
 * shapes only if the text has an alignment and its column matches the lines, then gathers all free
 * lines into plain paragraphs and settles disputed drop caps. The steps share usedLines:
 * createParagraph marks the lines it takes, and isFree keeps later steps away from them. Main
 * paragraphs grow from a seed line in both directions, and pairs and single lines are picked from
 * what remains.
 */
#include "elements/paragraphs/builder/Builder.h"

#include "toolset/ranges/Selection.h"

namespace Paginax {

using namespace Paragraphs;

namespace {

void setParagraphPositions(CParagraph& paragraph, int firstLineIndent, int left, int right, int center)
{
    paragraph.SetFirstLineIndent(firstLineIndent);
    paragraph.SetPositions(left, right, center);
}

// The positions are read first and written back after Update, so that losing the drop cap does not
// move the paragraph.
void removeDropCapKeepingPositions(CParagraph& paragraph)
{
    const int indent = paragraph.GetFirstLineIndent();
    const int left = paragraph.GetLeftPosition();
    const int right = paragraph.GetRightPosition();
    const int center = paragraph.GetCenterPosition();
    paragraph.InsertDropCap(nullptr);
    paragraph.Update();
    setParagraphPositions(paragraph, indent, left, right, center);
}

} // namespace

CParagraphsBuilder::CBuilder::CBuilder(
    const CSettings& settings, const CDropCaps& dropCaps, CTextClusterHypothesis& hypothesis)
    : settings(settings)
    , dropCaps(dropCaps)
    , text(hypothesis.Params)
    , lines(hypothesis.Lines)
    , wordFragments(hypothesis.WordFragments)
    , paragraphs(hypothesis.Paragraphs)
{
    VEXO_ASSUME(text.IsValid() && !lines.empty());
    // Found once, by index: a corrected copy that later replaces a line keeps the mark of its
    // original.
    for (int line = 0; line < linesCount(); ++line)
        dropCappedLines.Set(line, DropCapBeside(dropCaps, *lines[line]) != nullptr);
}

void CParagraphsBuilder::CBuilder::Build()
{
    if (text.Alignment != A_Undefined && !isSuspiciousTextGeometry())
        buildModelParagraphs();
    buildUnmodelParagraphs();
    // Has to come last, since it looks for claims shared between any of the paragraphs.
    filterDropCaps();
}

int CParagraphsBuilder::CBuilder::textTolerance(const CTextParams& params) const
{
    return PositionTolerance(params.LineHeight, settings.Resolution);
}

int CParagraphsBuilder::CBuilder::lineTolerance(int line) const
{
    return PositionTolerance(lines[line]->GetKernelHeight(), settings.Resolution);
}

// The parameters describe a column that the lines do not occupy.
bool CParagraphsBuilder::CBuilder::isSuspiciousTextGeometry() const
{
    const bool linesLieRight = text.RightPosition < MinOf(lines, &CLine::Left);
    const bool linesLieLeft = MaxOf(lines, &CLine::Right) < text.LeftPosition;
    // With the right position at 400 and the leftmost line starting at 420, left-aligned text is
    // suspicious. For right-aligned text only lines wholly left of the column count, and for
    // centred text both cases do.
    if (IsFlushLeft(text.Alignment))
        return linesLieRight;
    return linesLieLeft || (text.Alignment != A_Right && linesLieRight);
}

void CParagraphsBuilder::CBuilder::buildModelParagraphs()
{
    if (!settings.AreHeadersProhibited)
        buildSingleHeaderParagraph();
    buildMainParagraphs();
    buildTwoLinesParagraphs();
    buildIndentedParagraphs();
    buildSingleLineParagraphs();
    if (!settings.AreHeadersProhibited)
        buildSingleLineHeaderParagraph();
}

void CParagraphsBuilder::CBuilder::buildUnmodelParagraphs()
{
    // Text without an alignment has no model to depart from.
    const TParagraphType type = text.Alignment == A_Undefined ? PT_MainText : PT_Undefined;
    forEachFreeRun([](const CLine&) { return true; },
        [&](int first, int last) { createParagraph(first, last, A_Undefined, type); });
}

// A drop cap that several paragraphs claim belongs to none.
void CParagraphsBuilder::CBuilder::filterDropCaps()
{
    const auto claimed = Mapped(paragraphs, &CParagraph::GetDropCap);
    for (CParagraph* paragraph : paragraphs) {
        if (paragraph->GetDropCap() != nullptr && std::ranges::count(claimed, paragraph->GetDropCap()) > 1)
            removeDropCapKeepingPositions(*paragraph);
    }
}

CParagraph& CParagraphsBuilder::CBuilder::createParagraph(
    int first, int last, TAlignment alignment, TParagraphType type)
{
    VEXO_ASSUME(first < last);
    CParagraph& paragraph = *paragraphs.emplace_back(CParagraph::CreateObject());
    paragraph.SetAlignment(alignment);
    paragraph.SetParagraphType(type);
    paragraph.SetInverted(lines[first]->IsInverted());
    for (int line = first; line < last; ++line) {
        VEXO_ASSUME(isFree(line));
        paragraph.AddLine(lines[line]);
        usedLines.Set(line);
    }
    // Only a drop cap beside the first line is attached; a later line's mark has no effect here.
    if (dropCappedLines.Has(first))
        paragraph.InsertDropCap(DropCapBeside(dropCaps, *lines[first]));
    // Callers that want other positions or another type set them on the returned paragraph, after
    // this update.
    paragraph.Update();
    return paragraph;
}

void CParagraphsBuilder::CBuilder::buildMainParagraphs()
{
    for (int line = 0; line < linesCount(); ++line) {
        if (isFree(line))
            buildMainParagraph(line);
    }
}

// Full lines around the seed, with an indented one above them and a short one below.
void CParagraphsBuilder::CBuilder::buildMainParagraph(int seed)
{
    CCorrections corrections;
    const auto joins = [&](int line) {
        // isFree refuses -1 and linesCount(), so the growth below stops at the ends of the
        // cluster.
        return isFree(line) && propose(correctMainTextLine(text, line), line, corrections);
    };
    if (!joins(seed))
        return;

    int first = seed;
    while (joins(first - 1))
        --first;
    if (isFree(first - 1) && correctFirstIndentedLine(text, first - 1))
        --first;
    int last = seed + 1;
    while (joins(last))
        ++last;
    if (isFree(last) && propose(correctLastShortLine(text, last), last, corrections))
        ++last;
    // A lone line stays free for the later shapes, and its correction is discarded with the local
    // map.
    if (last - first < 2)
        return;

    acceptLineCorrectionResult(corrections);
    CParagraph& paragraph = createParagraph(first, last, text.Alignment, PT_MainText);
    // A negative indent means that the first line starts left of the others.
    if (paragraph.GetFirstLineIndent() < 0)
        paragraph.SetParagraphType(PT_IndentedText);
}

// An indented line and a short one, with no full line between them to grow from.
void CParagraphsBuilder::CBuilder::buildTwoLinesParagraphs()
{
    // correctLastShortLine accepts justified text only, so no other alignment could yield a pair.
    if (text.Alignment != A_LeftAndRight)
        return;
    for (int line = 0; line + 1 < linesCount(); ++line) {
        // Fresh for each pair; a shared map would apply an earlier correction again and append its
        // removed words twice.
        CCorrections corrections;
        if (isFree(line) && isFree(line + 1) && correctFirstIndentedLine(text, line)
            && propose(correctLastShortLine(text, line + 1), line + 1, corrections)) {
            acceptLineCorrectionResult(corrections);
            createParagraph(line, line + 2, text.Alignment, PT_MainText);
        }
    }
}

// Such a paragraph carries the text's positions rather than its own edges.
void CParagraphsBuilder::CBuilder::buildSingleLineParagraphs()
{
    if (!IsFlushLeft(text.Alignment) || text.FirstLineIndents.empty())
        return;
    const int left = text.LeftPosition;
    const int right = text.RightPosition;
    for (int index = 0; index < linesCount(); ++index) {
        const CLine& line = *lines[index];
        const int tolerance = lineTolerance(index);
        // With the margin at 100 and a kernel height of 20, a left-aligned line has to end at 120
        // or beyond. A justified one may end short of the right margin but not overshoot it by the
        // tolerance.
        const bool endFits =
            text.Alignment == A_Left ? line.Right() >= left + line.GetKernelHeight() : line.Right() - right < tolerance;
        if (!isFree(index) || !endFits || !isFittedIndentedLineAtLeft(line, left, text.FirstLineIndents, tolerance))
            continue;
        const int indent = line.Left() - left;
        // An offset below one kernel height is taken as no indent: with the margin at 100 and a
        // height of 20, a line starting at 130 gets 30 and one starting at 112 gets 0.
        setParagraphPositions(createParagraph(index, index + 1, text.Alignment, PT_MainText),
            std::abs(indent) >= line.GetKernelHeight() ? indent : 0, left, right, (left + right) / 2);
    }
}

} // namespace Paginax
