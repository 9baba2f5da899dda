// The profile of a table's text over x, and the white gaps in it.
#include "elements/grid/VertTableSplitPointsExtractor.h"

#include "elements/grid/FastTableColumnsBuilder.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

// A line of such quality and shape, with no other above or below it, is a mark and not text.
constexpr CQuality maxMarkQuality{ 512 };
constexpr rational maxMarkLengthToThickness{ 1, 2 };

// Repeated box filters come close to a Gaussian. The half-width is in line heights.
constexpr int smoothingPasses = 4;
constexpr rational smoothingHalfWidth{ 1, 10 };

// A peak and a valley beside it are a ripple below this quality. Lengths are in line heights.
constexpr CQuality minPairQuality{ 512 };
// A valley this wide is never a ripple.
constexpr int sureValleyWidth = 2;
// The depth that earns full credit: a share of the peak, less of it under a tall text column, and a length at least.
constexpr rational sureDepthShare{ 1, 4 };
constexpr rational sureDepthShareUnderColumn{ 13, 100 };
constexpr int minSureDepth = 3;
constexpr rational surePairDistance{ 3, 5 };
constexpr int surePeakHeight = 2;
// Two close valleys within this ratio of each other are one.
constexpr rational maxTwinValleysRatio{ 3, 2 };

// A valley is no gap below this quality.
constexpr CQuality minValleyQuality{ 491 };
// The share of its peak up to which a valley earns full credit; more where white separators back it.
constexpr rational sureValleyShare{ 1, 2 };
constexpr rational sureBackedValleyShare{ 71, 100 };
// They back it with more than this share of the table's height.
constexpr rational minWhiteSupport{ 1, 4 };
constexpr rational sureValleyDistance{ 9, 10 };
// In average peaks.
constexpr int maxValleyValue = 2;

// A gap spreads this share of the way from its bottom up to the lower peak.
constexpr rational gapShoulder{ 1, 5 };

bool isLoneMark(const CLineFragment& line, const CLineFragments& lines)
{
    const rational lengthToThickness(line.Rect().Length(line.Axis()), line.Rect().Length(CrossAxis(line.Axis())));
    if (lengthToThickness > maxMarkLengthToThickness || line.GetTextQuality() > maxMarkQuality)
        return false;
    const auto strip = line.IsVertical() ? lines.GetHorzStripObjects(line.Top(), line.Bottom())
                                         : lines.GetVertStripObjects(line.Left(), line.Right());
    return strip.size() < 2;
}

void filterProfile(CArray<int>& profile, int lineHeight)
{
    for (int pass = 0; pass < smoothingPasses; ++pass)
        Histogram::FrameFilter(profile, smoothingHalfWidth.CeilOf(lineHeight));
}

// The flat top of a peak or bottom of a valley, in indexes of the profile.
struct CExtremumInterval : CInterval {
    int Value = 0;
};

int centersDistance(CInterval first, CInterval second)
{
    return std::abs(first.Center() - second.Center());
}

// Cuts a profile into peaks and valleys, and drops the valleys that are too shallow, narrow or close to count.
class CWhiteGapsFinder {
public:
    CWhiteGapsFinder(const CSRect& rect, int lineHeight, CArray<int> profile,
        const CArray<const CWhiteSeparator*>& whiteSeparators, const CArray<CFastTableColumn>& columns)
        : rect(rect)
        , lineHeight(lineHeight)
        , profile(std::move(profile))
        , whiteSeparators(whiteSeparators)
        , columns(columns)
    {
    }

    CArray<CSInterval> Find();

private:
    const CSRect rect;
    const int lineHeight;
    const CArray<int> profile;
    const CArray<const CWhiteSeparator*>& whiteSeparators;
    const CArray<CFastTableColumn>& columns;
    // Peaks at the even indexes, valleys at the odd ones; a peak at both ends.
    CArray<CExtremumInterval> turns;

    void findTurns();
    int calculateAveragePeak() const;
    void erasePair(int first) { turns.erase(turns.begin() + first, turns.begin() + first + 2); }
    void smoothInnerPairs();
    void smoothEdgePairs();
    bool shouldSmoothAwayMinMaxPair(const CExtremumInterval& peak, const CExtremumInterval& valley) const;
    void filterMinima(int averagePeak);
    bool shouldFilterMinimum(const CExtremumInterval& valley, const CExtremumInterval& peak, int averagePeak) const;
    CSInterval gapAround(int index) const;
};

CArray<CSInterval> CWhiteGapsFinder::Find()
{
    findTurns();
    if (turns.empty())
        return {};
    const int averagePeak = calculateAveragePeak();
    smoothInnerPairs();
    smoothEdgePairs();
    filterMinima(averagePeak);

    CArray<CSInterval> gaps;
    for (int valley = 1; valley < SizeOf(turns); valley += 2)
        gaps.push_back(gapAround(valley).Shifted(rect.left));
    SortBy(gaps, &CSInterval::start);
    std::erase_if(gaps, [&](CSInterval gap) { return gap.start <= rect.left || gap.end >= rect.right; });
    return gaps;
}

void CWhiteGapsFinder::findTurns()
{
    for (const auto [position, isMax] : Histogram::FindExtremums(profile, 0, SizeOf(profile), true, true)) {
        VEXO_ASSUME(isMax == (turns.size() % 2 == 0));
        const int value = profile[position];
        const CInterval plateau(Histogram::ReverseScanWhileE(profile, 0, position, value) + 1,
            Histogram::ScanWhileE(profile, position, SizeOf(profile), value));
        turns.push_back({ plateau, value });
    }
    VEXO_ASSUME(turns.empty() || turns.size() % 2 == 1);
}

int CWhiteGapsFinder::calculateAveragePeak() const
{
    int sum = 0;
    for (int peak = 0; peak < SizeOf(turns); peak += 2)
        sum += turns[peak].Value;
    return sum / CeilDiv(SizeOf(turns), 2);
}

// A ripple goes with the shallower of its two valleys, or else the narrower one.
void CWhiteGapsFinder::smoothInnerPairs()
{
    for (int peak = SizeOf(turns) - 3; peak >= 2; peak -= 2) {
        CExtremumInterval& left = turns[peak - 1];
        CExtremumInterval& right = turns[peak + 1];
        const bool isLeftWeaker = left.Value != right.Value ? left.Value > right.Value : left.Length() < right.Length();
        const CExtremumInterval& weaker = isLeftWeaker ? left : right;
        CExtremumInterval& stronger = isLeftWeaker ? right : left;
        if (!shouldSmoothAwayMinMaxPair(turns[peak], weaker))
            continue;

        const CInterval both(left.start, right.end);
        const bool areAlike = weaker.Value == stronger.Value || weaker.Value < maxTwinValleysRatio * stronger.Value;
        if (both.Length() < lineHeight && areAlike)
            stronger = { both, stronger.Value };
        erasePair(isLeftWeaker ? peak - 1 : peak);
    }
}

void CWhiteGapsFinder::smoothEdgePairs()
{
    if (turns.size() > 1 && shouldSmoothAwayMinMaxPair(turns[0], turns[1]))
        erasePair(0);
    if (turns.size() > 1 && shouldSmoothAwayMinMaxPair(turns.back(), turns[turns.size() - 2]))
        erasePair(SizeOf(turns) - 2);
}

bool CWhiteGapsFinder::shouldSmoothAwayMinMaxPair(const CExtremumInterval& peak, const CExtremumInterval& valley) const
{
    if (valley.Length() >= sureValleyWidth * lineHeight)
        return false;
    const int depth = peak.Value - valley.Value;
    VEXO_ASSUME(depth > 0 && peak.Value > 0);

    const auto columnsAtPeak = Filtered(columns,
        [&](const CFastTableColumn& column) { return column.Rect.HorzInterval().Contains(rect.left + peak.Center()); });
    const bool isUnderColumn = CoveredLength(columnsAtPeak, AX_Vertical) > rect.Height() / 2;
    const int sureDepth = std::max(
        (isUnderColumn ? sureDepthShareUnderColumn : sureDepthShare).RoundedOf(peak.Value), minSureDepth * lineHeight);

    const CQuality quality = RisingRamp(depth, 0, sureDepth)
        * RisingRamp(centersDistance(peak, valley), 0, surePairDistance.RoundedOf(lineHeight))
        * RisingRamp(peak.Value, 0, surePeakHeight * lineHeight);
    return quality < minPairQuality;
}

// A valley is judged by the lower of its peaks, or else the narrower one, and takes that peak with it.
void CWhiteGapsFinder::filterMinima(int averagePeak)
{
    for (int valley = SizeOf(turns) - 2; valley >= 1; valley -= 2) {
        const CExtremumInterval& left = turns[valley - 1];
        const CExtremumInterval& right = turns[valley + 1];
        const bool isLeftWeaker = std::pair(left.Value, left.Length()) < std::pair(right.Value, right.Length());
        if (shouldFilterMinimum(turns[valley], isLeftWeaker ? left : right, averagePeak))
            erasePair(isLeftWeaker ? valley - 1 : valley);
    }
}

bool CWhiteGapsFinder::shouldFilterMinimum(
    const CExtremumInterval& valley, const CExtremumInterval& peak, int averagePeak) const
{
    const CSRect valleyRect = rect.WithInterval(AX_Horizontal, valley.Shifted(rect.left));
    const int whiteSupport = TotalLength(ItemsOverlapping(whiteSeparators, valleyRect), AX_Vertical);
    const bool isBacked = whiteSupport > minWhiteSupport.TruncOf(rect.Height());
    const int sureValue = (isBacked ? sureBackedValleyShare : sureValleyShare).RoundedOf(peak.Value);

    const CQuality quality = FallingRamp(valley.Value, sureValue, peak.Value)
        * RisingRamp(centersDistance(peak, valley), 0, sureValleyDistance.RoundedOf(lineHeight))
        * FallingRamp(valley.Value, 0, maxValleyValue * averagePeak);
    return quality < minValleyQuality;
}

CSInterval CWhiteGapsFinder::gapAround(int index) const
{
    const CExtremumInterval& left = turns[index - 1];
    const CExtremumInterval& valley = turns[index];
    const CExtremumInterval& right = turns[index + 1];
    const int rim = valley.Value + gapShoulder.FloorOf(std::min(left.Value, right.Value) - valley.Value) + 1;

    CInterval gap = valley;
    if (left.end < valley.start)
        gap.start = Histogram::ReverseScanWhileL(profile, left.end, valley.start, rim) + 1;
    if (valley.end < right.start)
        gap.end = Histogram::ScanWhileL(profile, valley.end, right.end, rim);
    return CSInterval(gap);
}

} // namespace

// For every column of pixels the height of the text over it, smoothed. By words, the spaces of a line stay white.
CArray<int> CVertTableSplitPointsExtractor::fillTextProfile(const CDotted& rejectedDotted, TProfileDetail detail) const
{
    CProfileBuilder builder(rect.HorzInterval());
    const auto add = [&](const CSRect& ink) { builder.Add(ink.HorzInterval(), ink.Height()); };
    for (const CLineFragment* line : lines->GetRectObjects(rect)) {
        if (isLoneMark(*line, *lines))
            continue;
        const CSRect kernel = line->CalculateRoughKernelRect() & rect;
        if (detail == PD_Lines) {
            add(kernel);
        } else {
            for (const auto& word : line->WordFragments())
                add(word->Rect() & kernel);
        }
    }
    for (const CDottedSeparator* separator : rejectedDotted) {
        if (separator->Dots() != nullptr && rect.HorzInterval().Contains(separator->Rect().HorzInterval()))
            std::ranges::for_each(*separator->Dots(), add, RectOf);
    }

    CArray<int> profile = builder.Build();
    filterProfile(profile, lineHeight);
    return profile;
}

// Sorted by left.
CVertTableSplitPointsExtractor::CColumns CVertTableSplitPointsExtractor::buildTableColumns() const
{
    CFastTableColumnsBuilder builder(objects, false, lineHeight);
    for (const CLineFragment* line : *lines) {
        for (const auto& word : line->WordFragments())
            builder.AddWordFragment(*word);
    }
    CColumns columns = builder.Build();
    SortByLeft(columns);
    return columns;
}

CArray<CSInterval> CVertTableSplitPointsExtractor::findWhiteGaps(
    const CWhite& white, const CDotted& rejectedDotted, const CColumns& columns) const
{
    return CWhiteGapsFinder(rect, lineHeight, fillTextProfile(rejectedDotted, PD_Lines), white, columns).Find();
}

// A gap that reaches into the ragged edges of two text columns shrinks to the space between them.
void CVertTableSplitPointsExtractor::correctGapsByText(const CColumns& columns, CArray<CSInterval>& gaps) const
{
    for (CSInterval& gap : gaps) {
        const int index =
            IndexOfFirst(columns, [&](const CFastTableColumn& column) { return column.Rect.right > gap.start; });
        if (index < 0 || index == SizeOf(columns) - 1)
            continue;
        const CSRect& left = columns[index].Rect;
        const CSRect& right = columns[index + 1].Rect;
        const CSInterval space(left.right, right.left);
        if (left.left < gap.start && right.left < gap.end && gap.end < right.right && space.Length() > lineHeight / 2)
            gap = space;
    }
}

} // namespace Paginax
