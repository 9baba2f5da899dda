// How much the object looks like a table of contents: a wide column of texts, a narrow one of page numbers, leaders
// between them and little else.
#include "elements/contents/TableOfContentsDocumentModelObject.h"

#include "elements/contents/LinesAlignment.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CEntry = CTableOfContentsDocumentModelObjectLine;
using CStructure = CTableOfContentsDocumentModelObjectStructure;
using TEntryLine = CPtr<const CLineDocumentModelObject> CEntry::*;

constexpr CQuality minQuality{ 512 };

// The share of the entries that have a leader. Without any it may as well be a table.
constexpr CFuzzyThreshold leadersShare{ rational(-5, 9), rational(4, 9) };
constexpr CQuality noLeadersPenalty{ 768 };
// An entry with a leader counts twice.
constexpr CFuzzyThreshold entriesCount{ -1, 5 };
// The weights of the rest against that of the alignment, and of the best quality against that of the lines.
constexpr int weightAgainstAlignment = 8;
constexpr int weightAgainstLines = 5;

constexpr int maxFreeLinesPerEntry = 8;
constexpr CFuzzyThreshold freeLinesBetweenEntries{ 4, 12 };
constexpr CQuality freeLineBesideBodyPenalty{ 896 };
// The width of the text column over that of the page numbers.
constexpr CFuzzyThreshold columnsWidthRatio{ rational(1), rational(2) };
// In line heights.
constexpr int maxPageNumberWidth = 4;
constexpr int maxUsualSpace = 2;
// Width over height of the shorter of an entry's lines. A leader makes up for a long one.
constexpr CFuzzyThreshold pageNumberAspect{ rational(2), rational(8) };
constexpr CQuality minLedEntryQuality{ 896 };
constexpr int maxWideSpacesInLine = 8;
// A space of an entry is large from so many of its line heights on, and rules it out from the second.
constexpr int minLargeSpace = 2;
constexpr int maxLargeSpace = 8;
// A column of the entries is dense when it holds more than this share of the peak.
constexpr rational denseColumnShare{ 1, 4 };
// A free line may overhang the entries' body by this share of its width at no cost, and not by so many widths.
constexpr rational freeOverhangShare{ 1, 4 };
constexpr int maxOverhangWidths = 4;
// Free rules beyond this share of the entries cost, and from the second rule the object out.
constexpr rational freeSeparatorsShare{ 1, 8 };
constexpr rational maxSeparatorsShare{ 1, 4 };
// A page number wider than its most, in line heights, costs, and rules the object out at so many of its widths.
constexpr int maxPageNumberWidths = 3;

bool isBadQuality(CQuality quality)
{
    return quality < minQuality;
}

CQuality worstIfBad(CQuality quality)
{
    return isBadQuality(quality) ? WorstQuality : quality;
}

CQuality calcForLargeSpacePenalty(const CLineDocumentModelObject& line)
{
    return FallingRamp(line.GetMaxSpaceWidth(), minLargeSpace * line.Height(), maxLargeSpace * line.Height() + 1);
}

// From the first dense column of the profile up to the last one.
CSInterval findHorzKernelInterval(const CSRect& rect, const CArray<int>& profile)
{
    const int peak = MaxOf(profile);
    VEXO_ASSUME(peak > 0);
    for (const int minDensity : { denseColumnShare.TruncOf(peak) + 1, 1 }) {
        const CSInterval dense(Histogram::ScanWhileL(profile, 0, SizeOf(profile), minDensity),
            Histogram::ReverseScanWhileL(profile, 0, SizeOf(profile), minDensity));
        if (!dense.IsEmpty())
            return dense.Shifted(rect.left);
    }
    VEXO_ASSUME(!rect.IsEmpty());
    return rect.HorzInterval();
}

// Where most entries lie, each taken from the left of one of its lines to the right of the same or the other.
CSInterval findEntriesKernel(const CStructure& structure, TEntryLine from, TEntryLine to)
{
    CProfileBuilder builder(structure.Rect.HorzInterval());
    for (const CEntry& entry : structure.Lines)
        builder.Add({ (entry.*from)->Left(), (entry.*to)->Right() });
    return findHorzKernelInterval(structure.Rect, builder.Build());
}

// Of the texts or of the page numbers, without those that stray from the rest.
int calculateColumnWidth(const CStructure& structure, TEntryLine line)
{
    const CSInterval kernel = findEntriesKernel(structure, line, line);
    CSInterval column;
    for (const CEntry& entry : structure.Lines) {
        if (const CSInterval extent = (entry.*line)->Rect().HorzInterval(); extent.Intersects(kernel))
            column |= extent;
    }
    return column.Length();
}

CQuality penalizeFreeLinesBetweenEntries(CQuality quality, const CStructure& structure)
{
    auto first = structure.FreeLines.begin();
    for (int i = 1; i < SizeOf(structure.Lines); ++i) {
        first = std::find_if(first, structure.FreeLines.end(),
            [&](const auto& line) { return line->GetBaseLine() >= structure.Lines[i - 1].CalculateBaseLine(); });
        const auto end = std::find_if(first, structure.FreeLines.end(),
            [&](const auto& line) { return line->GetUpperLine() >= structure.Lines[i].CalculateUpperLine(); });
        quality *= freeLinesBetweenEntries.Below(end - first);
    }
    return quality;
}

CQuality penalizeFreeLinesOutsideBody(CQuality quality, const CStructure& structure)
{
    const CSInterval body = findEntriesKernel(structure, &CEntry::Line, &CEntry::PageNumberLine);
    const CFuzzyThreshold overhang{ freeOverhangShare.TruncOf(body.Length()), maxOverhangWidths * body.Length() };
    for (const auto& line : structure.FreeLines) {
        quality *= overhang.Below(body.start - line->Left());
        quality *= overhang.Below(line->Right() - body.end);
        if (!body.Intersects(line->Rect().HorzInterval()))
            quality *= freeLineBesideBodyPenalty;
    }
    return quality;
}

rational aspectOf(const CLineDocumentModelObject& line)
{
    return { line.Width(), line.Height() };
}

} // namespace

CQuality CTableOfContentsDocumentModelObjectLine::CalculateLinesQuality() const
{
    const auto qualityOf = [](const CLineDocumentModelObject& line) {
        return line.GetQuality() * calcForLargeSpacePenalty(line);
    };
    return CQuality::CombineQualities(
        qualityOf(*Line), Line->Width(), qualityOf(*PageNumberLine), PageNumberLine->Width());
}

CQuality CTableOfContentsDocumentModelObject::calculateQuality() const
{
    CQuality result = calculateStructureQuality();
    if (isBadQuality(result))
        return WorstQuality;

    const int entries = SizeOf(structure.Lines);
    const int leaders = calcLinesWithSeparatorCount();
    result *= calculateLinesQuality();
    result *= leaders > 0 ? leadersShare.Above(rational(leaders, entries)) : noLeadersPenalty;
    result *= entriesCount.Above(entries + leaders);
    if (isBadQuality(result))
        return WorstQuality;
    if (leaders == 0)
        return worstIfBad(result * calcWideRightPartPenalty() * calcSpacesInLeftPartPenalty());

    const CQuality alignmentQuality = calculateAlignmentQuality();
    return result < alignmentQuality ? CQuality::CombineQualities(result, weightAgainstAlignment, alignmentQuality, 1)
                                     : result;
}

CQuality CTableOfContentsDocumentModelObject::calculateStructureQuality() const
{
    const int entries = SizeOf(structure.Lines);
    if (entries == 0)
        return WorstQuality;
    VEXO_ASSUME(lineHeight != -1);

    CQuality result = FallingRamp(SizeOf(structure.FreeLines), 0, maxFreeLinesPerEntry * entries)
        * FallingRamp(SizeOf(structure.FreeSeparators), freeSeparatorsShare.TruncOf(entries),
            maxSeparatorsShare.TruncOf(entries));
    result = penalizeFreeLinesBetweenEntries(result, structure);
    if (isBadQuality(result))
        return WorstQuality;
    result = penalizeFreeLinesOutsideBody(result, structure);

    const int textWidth = calculateColumnWidth(structure, &CEntry::Line);
    const int numbersWidth = calculateColumnWidth(structure, &CEntry::PageNumberLine);
    if (textWidth <= 0 || numbersWidth <= 0)
        return result;
    const rational widthRatio(textWidth, numbersWidth);
    // With dots between the columns the numbers may stand on either side.
    if (std::ranges::any_of(structure.Lines, &CSeparatorVariant::IsDottedSeparator, &CEntry::Separator))
        return result * columnsWidthRatio.Above(std::max(widthRatio, widthRatio.Inverse()));
    const int usualWidth = maxPageNumberWidth * lineHeight;
    return result * columnsWidthRatio.Above(widthRatio)
        * FallingRamp(numbersWidth, usualWidth + 1, Width() / 2 + 2 * usualWidth + 1);
}

CQuality CTableOfContentsDocumentModelObject::calculateLinesQuality() const
{
    CArray<CQualityPerPiece> pieces;
    for (const CEntry& entry : structure.Lines) {
        const CQuality entryQuality = entry.CalculateLinesQuality()
            * pageNumberAspect.Below(std::min(aspectOf(*entry.Line), aspectOf(*entry.PageNumberLine)));
        pieces.emplace_back(entry.HasLeader() ? entryQuality.Softened(minLedEntryQuality) : entryQuality,
            entry.CalculateRect().Height());
    }
    for (const auto& line : structure.FreeLines)
        pieces.emplace_back(line->GetQuality(), line->Height());
    return CQuality::CombineGeometricQualities(BestQuality, weightAgainstLines, CQuality::CombineQualities(pieces), 1);
}

CQuality CTableOfContentsDocumentModelObject::calculateAlignmentQuality() const
{
    CArray<CQualityPerPiece> pieces;
    if (const int count = SizeOf(structure.Lines); count >= 2) {
        pieces.emplace_back(MeasureAlignment(structure.Lines, &CEntry::Line).CalculateAlignmentQuality(A_Left), count);
        pieces.emplace_back(
            MeasureAlignment(structure.Lines, &CEntry::PageNumberLine).CalculateAlignmentQuality(A_Right), count);
    }
    if (const int count = SizeOf(structure.FreeLines); count >= 2) {
        const CAlignmentCalculator calculator = MeasureAlignment(structure.FreeLines);
        pieces.emplace_back(calculator.CalculateAlignmentQuality(A_Left)
                | calculator.CalculateAlignmentQuality(A_Center) | calculator.CalculateAlignmentQuality(A_Right),
            count);
    }
    return CQuality::CombineQualities(pieces);
}

CQuality CTableOfContentsDocumentModelObject::calcWideRightPartPenalty() const
{
    if (lineHeight <= 0)
        return WorstQuality;
    return QualityOfAll(structure.Lines, [&](const CEntry& entry) {
        return FallingRamp(
            entry.PageNumberLine->Width(), maxPageNumberWidth * lineHeight, maxPageNumberWidths * Width());
    });
}

CQuality CTableOfContentsDocumentModelObject::calcSpacesInLeftPartPenalty() const
{
    if (lineHeight <= 0)
        return WorstQuality;
    return QualityOfAll(structure.Lines, [&](const CEntry& entry) { return penalizeLineForBadSpaces(*entry.Line); });
}

// A text is the row of a table when its wide spaces are both several and very wide.
CQuality CTableOfContentsDocumentModelObject::penalizeLineForBadSpaces(const CLineDocumentModelObject& line) const
{
    const int usualSpace = maxUsualSpace * lineHeight;
    const CArray<CSInterval> words = IntervalTools::Merged(IntervalsOf(line.GetWordFragments(), AX_Horizontal), -1);
    const CArray<CSInterval> wideSpaces =
        Filtered(IntervalTools::GapsBetween(words), [&](CSInterval space) { return space.Length() > usualSpace; });
    if (wideSpaces.empty())
        return BestQuality;
    return FallingRamp(MeanOf(wideSpaces, &CSInterval::Length).RoundHalfAway(), usualSpace, Width() / 2)
        | FallingRamp(SizeOf(wideSpaces), 1, std::min(maxWideSpacesInLine, SizeOf(words) / 2 + 1));
}

int CTableOfContentsDocumentModelObject::calcLinesWithSeparatorCount() const
{
    return CountIf(structure.Lines, &CEntry::HasLeader);
}

} // namespace Paginax
