// Reading lines anew, and the tests on single lines.
#include "elements/contents/TablesOfContentsExtractor.Types.h"

#include "elements/lines/LinesExtractor.h"
#include "elements/lines/MixedInversionLinesExtractor.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// A speck is hardly text and surely a mark.
constexpr CQuality maxNoiseTextQuality{ 128 };
constexpr CQuality minNoiseMarkQuality{ 896 };
// A line whose typical space is this many kernel heights has too few ordinary spaces to tell.
constexpr int maxSpaceBasis = 3;
// An entry has gutters after its number and before its page number. With more it is the row of a table.
constexpr int maxGuttersInEntry = 2;
// Positions along a line agree within this share of its kernel height.
constexpr rational kernelToleranceShare{ 1, 8 };

int kernelToleranceOf(const CLineDocumentModelObject& line)
{
    return kernelToleranceShare.TruncOf(line.GetKernelHeight());
}

bool isNoiseWord(const CWordFragment* word)
{
    return word->TextQuality() < maxNoiseTextQuality && word->PunctuationQuality() > minNoiseMarkQuality;
}

template<class Separators>
auto findVertSeparatorsInLine(const Separators& separators, const CLineDocumentModelObject& line)
{
    const CSRect vicinity = line.Rect().Inflated(kernelToleranceOf(line) + 1);
    return Filtered(separators.GetRectObjects(vicinity), [&](const CPageSeparator* separator) {
        VEXO_ASSUME(separator->IsVertical());
        return Contents::LiesInLine(*separator, line);
    });
}

} // namespace

namespace Contents {

int calculateLineHeight(const TLines& lines, int first, int end)
{
    VEXO_ASSUME(0 <= first && first < end && end <= SizeOf(lines));
    return *WeightedMedianOf(
        std::span(lines).subspan(first, end - first), &CLineDocumentModelObject::GetKernelHeight, WidthOf);
}

bool DoKernelsMeet(const CLineDocumentModelObject& first, const CLineDocumentModelObject& second)
{
    return first.GetBaseLine() >= second.GetUpperLine() && second.GetBaseLine() >= first.GetUpperLine();
}

bool LiesInLine(const CPageSeparator& separator, const CLineDocumentModelObject& line)
{
    const int tolerance = kernelToleranceOf(line);
    return line.ContainsHorizontally(separator.Rect()) && separator.Bottom() + tolerance >= line.GetUpperLine()
        && separator.Top() - tolerance <= line.GetBaseLine();
}

void filterLinesByLines(const TLines& lines, TLines& target)
{
    std::erase_if(target, [&](const auto& candidate) {
        return std::ranges::any_of(lines, [&](const auto& line) { return DoKernelsMeet(*line, *candidate); });
    });
}

CArray<CSInterval> FindWordSpaces(const CLineDocumentModelObject& line)
{
    auto words = PointersOf(line.GetWordFragments());
    std::erase_if(words, isNoiseWord);
    SortByLeft(words);

    CArray<CSInterval> spaces;
    int right = words.empty() ? 0 : words.front()->Right();
    for (const CWordFragment* word : words) {
        if (word->Left() > right)
            spaces.emplace_back(right, word->Left());
        right = std::max(right, word->Right());
    }
    return spaces;
}

int WideSpaceOf(const CLineDocumentModelObject& line, rational ratio)
{
    const int space = line.GetSpaceWidth();
    const int kernel = line.GetKernelHeight();
    return ratio.RoundedOf(kernel < space && space < maxSpaceBasis * kernel ? space : kernel);
}

bool hasPossibleWideSpace(const CLineDocumentModelObject& line, CSInterval interval, rational ratio)
{
    const int minWidth = WideSpaceOf(line, ratio);
    return std::ranges::any_of(FindWordSpaces(line),
        [&](CSInterval space) { return space.Intersects(interval) && space.Length() >= minWidth; });
}

bool isSpace(const CLineDocumentModelObject& line, CSInterval interval)
{
    return std::ranges::any_of(FindWordSpaces(line),
        [&](CSInterval space) { return interval.IsEmpty() ? space.Intersects(interval) : space.Contains(interval); });
}

} // namespace Contents

// Appends the lines of a part of the region; false when it has none, or has text that makes no lines.
bool CTablesOfContentsExtractor::extractLines(
    const Image::IRegion* part, TLines& result, TWordFragments& leftOver) const
{
    CMixedInversionLinesExtractor extractor(part, pageObjects, rxycPage, isVerticalCjk, isRightToLeft);
    extractor.ProhibitDropCaps(true);
    extractor.SetAddAdditionalFailureIntervals(false);
    CLineExtractionResult extracted;
    extractor.Extract(extracted);
    if (extracted.Lines.empty() || !extracted.FailureIntervals.empty())
        return false;
    AppendArray(extracted.Lines, result);
    AppendArray(extracted.WordFragments, leftOver);
    return true;
}

// Appends one line for the rectangle of each source line. The left-overs in those rectangles are found anew.
bool CTablesOfContentsExtractor::extractLines(const TLines& sourceLines, TLines& result, TWordFragments& leftOver) const
{
    TWordFragments newLeftOver;
    for (const auto& source : sourceLines) {
        std::erase_if(leftOver, [&](const auto& word) { return word->IsInsideRect(source->Rect()); });
        const auto line = extractSingleLine(Image::MakeRegion(source->Rect()), source->IsInverted(), newLeftOver);
        if (line == nullptr)
            return false;
        result.emplace_back(line);
    }
    AppendArray(newLeftOver, leftOver);
    return true;
}

CPtr<CLineDocumentModelObject> CTablesOfContentsExtractor::extractSingleLine(
    const Image::IRegion* part, bool isInverted, TWordFragments& leftOver) const
{
    CLinesExtractor extractor(part, pageObjects, {}, isInverted, isVerticalCjk, isRightToLeft);
    extractor.ProhibitDropCaps(true);
    CLinesExtractor::TDropCaps dropCaps;
    TWordFragments unused;
    auto line = extractor.ExtractSingleLine(dropCaps, unused);
    AppendArray(unused, leftOver);
    return line;
}

// Removes the lines that have a leader on their base line in the interval: they are entries after all.
void CTablesOfContentsExtractor::filterLinesBySeparators(CSInterval interval, TLines& target) const
{
    std::erase_if(target, [&](const auto& line) {
        return std::ranges::any_of(
            objects.HorzDottedSeparators().GetRectObjects(line->Rect()), [&](const CDottedSeparator* leader) {
                VEXO_ASSUME(!leader->IsVertical());
                return leader->Rect().HorzInterval().Intersects(interval) && leader->IsInsideRect(line->Rect())
                    && std::abs(leader->Bottom() - line->GetBaseLine()) <= kernelToleranceOf(*line);
            });
    });
}

// The line is the row of a table.
bool CTablesOfContentsExtractor::isProhibitedLine(const CLineDocumentModelObject& line) const
{
    const auto isSure = [](const CPageSeparator* gutter) {
        return gutter->Quality() >= Contents::MinSureSeparatorQuality;
    };
    return !findVertSeparatorsInLine(objects.VertBlackSeparators(), line).empty()
        || CountIf(findVertSeparatorsInLine(objects.VertWhiteSeparators(), line), isSure) > maxGuttersInEntry;
}

CDynamicBitSet CTablesOfContentsExtractor::findProhibitedLineIndexes() const
{
    CDynamicBitSet indexes;
    for (int i = 0; i < SizeOf(lines); ++i)
        indexes.Set(i, isProhibitedLine(*lines[i]));
    return indexes;
}

bool CTablesOfContentsExtractor::hasFailureIntervalBetween(
    const CLineDocumentModelObject& upper, const CLineDocumentModelObject& lower) const
{
    const CSInterval between(upper.GetBaseLine(), lower.GetUpperLine());
    return std::ranges::any_of(failureIntervals, [&](CSInterval failure) { return failure.Intersects(between); });
}

} // namespace Paginax
