/*
 * Fits the paragraphs of a hypothesis to the column, scores them and takes the poor ones apart.
 * Correction switches a paragraph between main and indented text by its distance from the column's
 * margins, with a tolerance derived from the column's line height. The score charges main text
 * alone for leaving the margins, so it depends on the types that correction has set. Removal works
 * on the lines, free words and paragraphs together and keeps the three in step.
 */
#include "elements/paragraphs/builder/ParagraphsQuality.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::Paragraphs {
namespace {

// In position tolerances: main text stands in by no more than the first, indented text by at least the second.
constexpr rational maxMainTextOffset{ 5, 2 };
constexpr rational minIndentedTextOffset{ 1, 3 };
// A paragraph costs a hypothesis as much as one in so many of a line.
constexpr int paragraphsPerLine = 4;
constexpr CQuality minParagraphQuality{ 512 };

// Keeps the positions of the source, which need not be the measured ones.
CPtr<CParagraph> createParagraphCopy(const CParagraph& source, TParagraphType type)
{
    // The copy refers to the same line objects. The indent and the positions are set after Update,
    // so that the source's values stand whatever the update makes of the lines.
    const CPtr<CParagraph> copy = CParagraph::CreateObject();
    copy->CopyFlagsOf(source);
    copy->SetAlignment(source.GetAlignment());
    copy->SetParagraphType(type);
    for (const CLine* line : source.GetLines())
        copy->AddLine(line);
    copy->InsertDropCap(source.GetDropCap());
    copy->Update();
    copy->SetFirstLineIndent(source.GetFirstLineIndent());
    copy->SetPositions(source.GetLeftPosition(), source.GetRightPosition(), source.GetCenterPosition());
    return copy;
}

// The three corrections give null for a paragraph that stays as it is.
CPtr<CParagraph> correctMainTextParagraph(const CTextParams& column, int tolerance, const CParagraph& paragraph)
{
    // A tolerance of 10 gives 25 here and 3 in the opposite correction, so a paragraph 10 away
    // from the margin keeps whichever type it has.
    const int maxOffset = maxMainTextOffset.TruncOf(tolerance);
    const TAlignment alignment = paragraph.GetAlignment();
    // For the edges only a shift inwards counts, for a centre a shift either way. A single line
    // says nothing about the right margin, as it may simply be short.
    const bool standsIn = (IsFlushLeft(alignment) && paragraph.GetLeftPosition() > column.LeftPosition + maxOffset)
        || (IsFlushRight(alignment) && SizeOf(paragraph.GetLines()) > 1
            && paragraph.GetRightPosition() < column.RightPosition - maxOffset)
        || (alignment == A_Center && std::abs(paragraph.GetCenterPosition() - column.CenterPosition) > maxOffset);
    return standsIn ? createParagraphCopy(paragraph, PT_IndentedText) : nullptr;
}

CPtr<CParagraph> correctIndentedTextParagraph(const CTextParams& column, int tolerance, const CParagraph& paragraph)
{
    const auto agree = [&](int first, int second) {
        return std::abs(first - second) < minIndentedTextOffset.TruncOf(tolerance);
    };
    const TAlignment alignment = paragraph.GetAlignment();
    // Undefined alignment has to be excluded by name: it would pass the other three conditions
    // without any comparison. Justified text must agree on both edges.
    const bool isOnMargins = alignment != A_Undefined
        && (!IsFlushLeft(alignment) || agree(paragraph.GetLeftPosition(), column.LeftPosition))
        && (!IsFlushRight(alignment) || agree(paragraph.GetRightPosition(), column.RightPosition))
        && (alignment != A_Center || agree(paragraph.GetCenterPosition(), column.CenterPosition));
    return isOnMargins ? createParagraphCopy(paragraph, PT_MainText) : nullptr;
}

CPtr<CParagraph> correctParagraph(const CTextParams& column, int tolerance, const CParagraph& paragraph)
{
    switch (paragraph.GetParagraphType()) {
    case PT_MainText:
        return correctMainTextParagraph(column, tolerance, paragraph);
    case PT_IndentedText:
        return correctIndentedTextParagraph(column, tolerance, paragraph);
    case PT_Undefined:
    case PT_Header:
        return nullptr;
    }
    VEXO_UNREACHABLE();
}

int linesLength(const CParagraph* paragraph)
{
    return TotalLength(paragraph->GetLines(), AX_Horizontal);
}

// By how much the lines stick out of the column's margins, all told.
int marginExcess(const CTextParams& column, const CParagraph& paragraph)
{
    int excess = 0;
    // The exchange gives the indent to the first line and zero to the rest. With the margin at 100
    // and an indent of -20, a first line at 75 adds 5, and so does a later line at 95.
    int indent = paragraph.GetFirstLineIndent();
    for (const CLine* line : paragraph.GetLines()) {
        excess += std::max(0, column.LeftPosition + std::exchange(indent, 0) - line->Left());
        excess += std::max(0, line->Right() - column.RightPosition);
    }
    return excess;
}

} // namespace

void correctParagraphs(const CTextParams& column, int resolution, CParagraphs& paragraphs)
{
    const int tolerance = PositionTolerance(column.LineHeight, resolution);
    for (CPtr<CParagraph>& paragraph : paragraphs) {
        // Only this array's pointer changes; a paragraph held by another hypothesis as well is
        // left as it was there.
        if (const CPtr<CParagraph> corrected = correctParagraph(column, tolerance, *paragraph))
            paragraph = corrected;
    }
}

CQuality estimateParagraphsQuality(const CTextParams& column, const CParagraphs& paragraphs)
{
    if (paragraphs.empty())
        return WorstQuality;
    int modelledParagraphs = 0;
    int modelledLines = 0;
    int excess = 0;
    for (const CParagraph* paragraph : paragraphs) {
        if (paragraph->GetParagraphType() != PT_Undefined) {
            ++modelledParagraphs;
            modelledLines += SizeOf(paragraph->GetLines());
        }
        if (paragraph->GetParagraphType() == PT_MainText)
            excess += marginExcess(column, *paragraph);
    }
    // The factors multiply, so a bad one cannot be made up for by the others. Twelve modelled
    // lines in 3 paragraphs stand at 3 of 48 on the first ramp, in 12 paragraphs at 12 of 48. The
    // excess is set against the length of all lines, including those of paragraphs that are not
    // main text.
    return CQuality::CombineQualities(QualityPiecesOf(paragraphs, &CParagraph::GetQuality, linesLength))
        * FallingRamp(modelledParagraphs, 0, paragraphsPerLine * modelledLines)
        * FallingRamp(excess, 0, SumOf(paragraphs, linesLength));
}

void removeBadParagraphs(CLines& lines, CWords& wordFragments, CParagraphs& paragraphs)
{
    const CParagraphs bad = ExtractIf(
        paragraphs, [](const CParagraph* paragraph) { return paragraph->GetQuality() < minParagraphQuality; });
    // The extracted array keeps the paragraphs, and through them their lines, alive while the
    // lines are erased below.
    for (const CParagraph* paragraph : bad | std::views::reverse) {
        for (const CPtr<const CLine>& line : paragraph->GetLines()) {
            // Compares pointers, so `lines` must hold the very objects that the paragraphs refer
            // to, not equal copies.
            const auto removedCount = std::erase(lines, line);
            VEXO_ASSUME(removedCount > 0);
            AppendArray(line->GetWordFragments(), wordFragments);
        }
        if (paragraph->GetDropCap() != nullptr)
            AppendArray(paragraph->GetDropCap()->GetWordFragments(), wordFragments);
    }
}

} // namespace Paginax::Paragraphs
