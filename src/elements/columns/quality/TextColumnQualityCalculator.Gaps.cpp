// White gaps that split many lines of a column at the same place. Each gives a zone, and overlapping zones share their
// lines out so that no line is punished twice for one gap.
#include "elements/columns/quality/TextColumnQualityCalculator.h"

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/separators/SeparatorVariant.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {

// The part of a white separator that divides the lines from the first to the last.
struct CTextColumnQualityCalculator::CWhiteSeparatorDivisionZone {
    CSRect rect;
    // How surely it divides the column.
    CQuality quality;
    int firstLine = -1;
    int lastLine = -1;

    bool IsEmpty() const { return rect.IsEmpty(); }
    void Reset() { *this = {}; }
};

namespace {

constexpr CQuality minSeparatorQuality{ 512 };
constexpr CQuality minDivisionQuality{ 768 };
// The text on the narrower side at which it can be a column of its own. In line heights.
constexpr CFuzzyThreshold sideTextWidth{ 5, 9 };
// For a rule that stands in the gap.
constexpr CQuality explicitSeparatorBonus{ 102 };
// A gap is wider than a space when it exceeds this many line heights. On a photograph it takes a whole one.
constexpr rational minGapWidth{ 3, 4 };
// A narrow gap divides half as surely. In line heights.
constexpr CFuzzyThreshold wideGap{ rational(1, 2), rational(1) };
constexpr CQuality narrowGapFloor{ 512 };
// How many lines must be split, as a share of all and outright.
constexpr CFuzzyThreshold splitLinesShare{ rational(1, 3), rational(4, 5) };
constexpr CFuzzyThreshold splitLinesCount{ 3, 5 };
// With fewer split lines a division fades away; with so many more it is at its surest.
constexpr int fewSplitLines = 4;
constexpr int maxExtraSplitLines = 8;
// A line of the source document with fewer words has no usual space to speak of.
constexpr int minWordsForSpaceWidth = 3;

using CLines = CTextColumnQualityCalculator::CLines;
using CZone = CTextColumnQualityCalculator::CWhiteSeparatorDivisionZone;

// The white space that all the lines leave around x; -1 when one side has no text.
int commonGapWidth(CLines lines, int x)
{
    std::optional<int> left;
    std::optional<int> right;
    const auto offer = [&](const CSRect& rect) {
        if (rect.right < x)
            left = std::max(left.value_or(rect.right), rect.Right());
        else if (rect.left > x)
            right = std::min(right.value_or(rect.left), rect.Left());
        return rect.right < x || rect.left > x;
    };
    for (const CLineDocumentModelObject* line : lines) {
        if (offer(line->Rect()))
            continue;
        for (const auto& word : line->GetWordFragments())
            offer(word->Rect());
    }
    return left && right ? *right - *left : -1;
}

int usualSpaceWidth(const CLineDocumentModelObject& line)
{
    const int width = std::min(2 * line.GetKernelHeight(), line.GetSpaceWidth());
    const auto& words = line.GetWordFragments();
    const bool isShortSourceText = SizeOf(words) < minWordsForSpaceWidth
        && std::ranges::all_of(words, [](const auto& word) { return word->XObjectInfo() != nullptr; });
    return isShortSourceText ? width / 2 : width;
}

CQuality splitLinesQuality(int splitCount, int linesCount)
{
    const int few = splitLinesShare.Lower.TruncOf(linesCount);
    const int most = std::max(splitLinesShare.Upper.TruncOf(linesCount), few + 1);
    return splitLinesCount.Above(splitCount) | RisingRamp(splitCount, few, most);
}

CQuality sideTextQuality(const CSRect& gap, CLines divided, int lineHeight)
{
    if (lineHeight == -1)
        return BestQuality;
    const CSRect text = GetBoundingRect(ItemsOverlapping(divided, gap.Inflated(1)));
    const int width = std::min(Inset(text, SD_Left, gap), Inset(text, SD_Right, gap));
    VEXO_ASSUME(width >= 1);
    return sideTextWidth.Times(lineHeight).Above(width);
}

// Fits the zone to its lines after it has lost some. In the mean the height it lost counts as worst, so a zone
// weakens with what it loses, and one that loses nothing stays as it was.
void updateParameters(CZone& zone, CLines lines)
{
    const CInterval rows(lines[zone.firstLine]->GetUpperLine(), lines[zone.lastLine]->GetBaseLine());
    const int height = zone.rect.Height();
    const int cut = std::max(0, rows.start - zone.rect.top) + std::max(0, zone.rect.bottom - rows.end);
    VEXO_ASSUME(height > cut);
    zone.rect.SetInterval(AX_Vertical, rows);
    zone.quality = CQuality::CombineQualities(zone.quality, height, WorstQuality, cut);
}

// Takes the strong zone's lines from the weak one. If that splits it, the lower piece is returned.
std::optional<CZone> modifyDivisionZone(CLines lines, const CZone& strong, CZone& weak)
{
    const auto refitted = [&](int firstLine, int lastLine) {
        CZone piece = weak;
        piece.firstLine = firstLine;
        piece.lastLine = lastLine;
        updateParameters(piece, lines);
        return piece;
    };
    std::optional<CZone> below;
    if (strong.lastLine < weak.lastLine)
        below = refitted(strong.lastLine + 1, weak.lastLine);
    if (weak.firstLine < strong.firstLine) {
        weak = refitted(weak.firstLine, strong.firstLine - 1);
        return below;
    }
    if (below)
        weak = *below;
    else
        weak.Reset();
    return std::nullopt;
}

// The weaker of the new zone and the one at the index gives way; on a tie, the older.
void modifyDivisionZones(CLines lines, CZone& zone, CArray<CZone>& zones, int index, CArray<CZone>& pending)
{
    if (zone.quality < zones[index].quality) {
        if (const auto piece = modifyDivisionZone(lines, zones[index], zone))
            pending.push_back(*piece);
        return;
    }
    if (const auto piece = modifyDivisionZone(lines, zone, zones[index]))
        zones.push_back(*piece);
    if (zones[index].IsEmpty())
        zones.erase(zones.begin() + index);
}

void insertDivisionZone(const CZone& inserted, CLines lines, CArray<CZone>& zones)
{
    VEXO_ASSUME(!inserted.IsEmpty() && inserted.firstLine != -1 && inserted.lastLine != -1);
    CArray<CZone> pending{ inserted };
    for (int next = 0; next < SizeOf(pending); ++next) {
        CZone zone = pending[next];
        for (int index = SizeOf(zones) - 1; index >= 0 && !zone.IsEmpty(); --index) {
            if (zones[index].rect.Intersects(zone.rect))
                modifyDivisionZones(lines, zone, zones, index, pending);
        }
        if (!zone.IsEmpty())
            zones.push_back(zone);
    }
}

CQuality calculateWhiteSeparatorsPenalty(const CArray<CZone>& zones)
{
    return QualityOfAll(zones, [](const CZone& zone) { return zone.quality.Complement(); });
}

} // namespace

CQuality CTextColumnQualityCalculator::calculateWhiteSeparatorsQuality(CLines lines, const CColumn& column) const
{
    CArray<CZone> zones;
    for (const CWhiteSeparator* separator : objects->VertWhiteSeparators().GetRectObjects(column.Rect())) {
        if (const auto zone = createDivisionZone(*separator, lines, column.GetLineHeight()))
            insertDivisionZone(*zone, lines, zones);
    }
    return calculateWhiteSeparatorsPenalty(zones);
}

std::optional<CZone> CTextColumnQualityCalculator::createDivisionZone(
    const CWhiteSeparator& separator, CLines lines, int lineHeight) const
{
    const CSRect& gap = separator.Rect();
    CZone zone;
    for (int index = 0; index < SizeOf(lines); ++index) {
        const CLineDocumentModelObject& line = *lines[index];
        if (line.GetUpperLine() <= gap.top)
            continue;
        if (line.GetBaseLine() >= gap.bottom)
            break;
        if (!line.ContainsHorizontally(gap.Inflated(1)))
            continue;
        if (zone.firstLine == -1)
            zone.firstLine = index;
        zone.lastLine = index;
    }
    if (zone.firstLine == -1)
        return std::nullopt;

    const CLines divided = lines.subspan(zone.firstLine, zone.lastLine - zone.firstLine + 1);
    const CQuality division = calculateWhiteSeparatorDivisionQuality(separator, divided, SizeOf(lines), lineHeight);
    if (division == WorstQuality)
        return std::nullopt;
    const CQuality sides = sideTextQuality(gap, divided, lineHeight);
    if (sides == WorstQuality)
        return std::nullopt;

    zone.rect = gap.WithInterval(AX_Vertical, { divided.front()->GetUpperLine(), divided.back()->GetBaseLine() });
    // What the separator runs on beyond the divided lines weakens it.
    const int height = std::max(gap.Height(), zone.rect.Height());
    zone.quality = sides * CQuality::CombineQualities(division, height, WorstQuality, height - zone.rect.Height());
    if (hasIntersectionWithExplicitSeparators(gap, lines))
        zone.quality |= explicitSeparatorBonus;
    return zone;
}

// How surely the gap is more than spaces that happen to line up. The count is that of all the column's lines.
CQuality CTextColumnQualityCalculator::calculateWhiteSeparatorDivisionQuality(
    const CWhiteSeparator& separator, CLines divided, int linesCount, int lineHeight) const
{
    if (separator.Quality() < minSeparatorQuality)
        return WorstQuality;

    // These scripts have no spaces between words, so that any gap tells.
    const bool isUnspaced = params->IsCjk() || params->TextGraphicsType() == Folimar::TGT_Thai;
    const int gapWidth = std::max(separator.Width(), commonGapWidth(divided, separator.Rect().CenterX()));
    const int splitCount = CountIf(divided, [&](const CLineDocumentModelObject* line) {
        return line->OverlapsHorizontally(separator.Rect()) && line->GetMaxSpaceWidth() >= gapWidth
            && (isUnspaced || gapWidth >= usualSpaceWidth(*line));
    });
    if (splitCount == 0)
        return WorstQuality;

    CQuality quality = separator.Quality();
    const int maxSpace = isPhotographed ? lineHeight : minGapWidth.TruncOf(lineHeight) + 1;
    if (lineHeight != -1 && (isUnspaced || gapWidth > maxSpace))
        quality |= splitLinesQuality(splitCount, linesCount);
    if (quality < minDivisionQuality)
        return WorstQuality;
    if (lineHeight != -1 && !isUnspaced) {
        quality *= RisingRamp(gapWidth, wideGap.Lower.TruncOf(lineHeight), wideGap.Upper.TruncOf(lineHeight))
                       .Softened(narrowGapFloor);
    }

    const CQuality cautious = quality * quality;
    if (splitCount >= fewSplitLines) {
        const int extraLines = std::min(splitCount - fewSplitLines, maxExtraSplitLines);
        return CQuality::CombineQualities(cautious, maxExtraSplitLines, quality, extraLines);
    }
    return CQuality::CombineQualities(params->IsCjk() ? cautious * separator.Quality() : cautious, splitCount,
        WorstQuality, fewSplitLines - splitCount);
}

// Whether a rule or the edge of a tint stands in the gap without crossing a line.
bool CTextColumnQualityCalculator::hasIntersectionWithExplicitSeparators(const CSRect& rect, CLines lines) const
{
    return std::ranges::any_of(
        FillVertSeparatorVariants(objects, rect.Inflated(1, 0), { .black = true, .gradient = true }),
        [&](const CSeparatorVariant& separator) { return !AnyOverlaps(lines, separator.Rect()); });
}

} // namespace Paginax
