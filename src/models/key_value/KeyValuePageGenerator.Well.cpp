// The profiles of the text, and the well: a deep and wide valley of the horizontal one.
#include "models/key_value/KeyValuePageGenerator.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// A line's quality is counted in so many steps. The first is nothing in the horizontal histogram, where a sure line
// thus weighs three.
constexpr int textWeightSteps = 4;

constexpr rational minSplitWidthInLineHeights{ 7, 8 };
constexpr rational heightThatSuspiciouslyCloseToMaxHeightRatio{ 2, 3 };
constexpr CQuality minWellQuality{ 256 };
constexpr CQuality goodWellQuality{ 896 };

// In weights of the histogram: the headers that cross a well, and the heights of its higher and its lower wall.
constexpr CFuzzyThreshold crossingText{ 21, 50 };
constexpr CFuzzyThreshold higherWall{ 7, 12 };
constexpr CFuzzyThreshold lowerWall{ 1, 3 };
// In line heights.
constexpr CFuzzyThreshold narrowerColumnWidth{ 2, 5 };

// A second valley as deep as this suggests three columns.
constexpr int minAlternativeDepth = 24;
constexpr CQuality alternativeWellPenalty{ 819 };

// A narrow bottom is widened up to this height above it.
constexpr int maxBottomTolerance = 3;
// Poorer lines may be dirt in the well.
constexpr CQuality minSplitCorrectingLineQuality{ 682 };

// As indexes of the histogram; -1 for no well.
struct CWell {
    int leftEdge = -1;
    int bottom = -1;
    int rightEdge = -1;
};

// Searches the histogram on either side of its highest peak.
class CWellFinder {
public:
    CWellFinder(const CArray<int>& histogram, int lineHeight)
        : heights(histogram)
        , size(SizeOf(histogram))
        , lineHeight(lineHeight)
        , peak(Histogram::Max(histogram))
        , bottomLimit(heightThatSuspiciouslyCloseToMaxHeightRatio.RoundedOf(histogram[peak]))
    {
        buildMaxHistograms();
    }

    CWell findExtremaFromLeft() const;
    CWell findExtremaFromRight() const;
    CQuality getWellQuality(const CWell& well, int rulesCount) const;
    bool hasAlternativeDepths(CInterval split) const;

private:
    const CArray<int>& heights;
    const int size;
    const int lineHeight;
    const int peak;
    const int bottomLimit;
    // For each index, that of the highest value up to it and from it on; the outermost of equals.
    CArray<int> leftMax;
    CArray<int> rightMax;

    void buildMaxHistograms();
    bool isWideEnough(int width) const { return width >= minSplitWidthInLineHeights * lineHeight; }
    // The first and the last index of the range that lies higher than the given one.
    int findRise(int from, int to, int index) const
    {
        return Histogram::ScanWhileL(heights, from, to, heights[index] + 1);
    }
    int findRiseBackward(int from, int to, int index) const
    {
        return Histogram::ReverseScanWhileL(heights, from, to, heights[index] + 1);
    }
};

void CWellFinder::buildMaxHistograms()
{
    leftMax.assign(size, 0);
    for (int i = 1; i < size; ++i)
        leftMax[i] = heights[i] > heights[leftMax[i - 1]] ? i : leftMax[i - 1];
    rightMax.assign(size, size - 1);
    for (int i = size - 2; i >= 0; --i)
        rightMax[i] = heights[i] > heights[rightMax[i + 1]] ? i : rightMax[i + 1];
}

CWell CWellFinder::findExtremaFromLeft() const
{
    CWell well;
    int bestDepth = 0;
    for (int i = 0; i < peak; ++i) {
        const int depth = heights[leftMax[i]] - heights[i];
        if (heights[i] < bottomLimit && depth > bestDepth && isWideEnough(findRise(i, peak, i) - i - 1)) {
            well = { leftMax[i], i, peak };
            bestDepth = depth;
        }
    }
    return well;
}

CWell CWellFinder::findExtremaFromRight() const
{
    CWell well;
    int bestDepth = 0;
    for (int i = size - 1; i > peak; --i) {
        const int depth = heights[rightMax[i]] - heights[i];
        if (heights[i] < bottomLimit && depth > bestDepth && isWideEnough(i - 1 - findRiseBackward(peak, i, i))) {
            well = { peak, i, rightMax[i] };
            bestDepth = depth;
        }
    }
    return well;
}

CQuality CWellFinder::getWellQuality(const CWell& well, int rulesCount) const
{
    const auto [leftEdge, bottom, rightEdge] = well;
    if (leftEdge == -1 || leftEdge >= bottom || bottom >= rightEdge)
        return WorstQuality;

    const int floor = heights[bottom];
    const int leftWall = heights[leftEdge] - floor;
    const int rightWall = heights[rightEdge] - floor;
    const int leftColumnEnd = leftWall >= rightWall ? findRiseBackward(leftEdge, bottom, bottom) : bottom;
    const int rightColumnStart = leftWall < rightWall ? findRise(bottom, rightEdge, bottom) : bottom;
    return crossingText.Below(floor - rulesCount * CKeyValuePageGenerator::SeparatorWeight)
        * higherWall.Above(std::max(leftWall, rightWall))
        * narrowerColumnWidth.Times(lineHeight).Above(std::min(leftColumnEnd, size - rightColumnStart))
        * lowerWall.Above(std::min(leftWall, rightWall));
}

bool CWellFinder::hasAlternativeDepths(CInterval split) const
{
    for (int i = 0; i < size; ++i) {
        if (std::min(heights[leftMax[i]], heights[rightMax[i]]) - heights[i] < minAlternativeDepth)
            continue;
        const int end = findRise(i, size, i);
        if (isWideEnough(end - i) && (end < split.start || i > split.end))
            return true;
    }
    return false;
}

void addToHistoIfNeed(CProfileBuilder& histogram, const CSRect& zone, const CSRect& area, int weight)
{
    if (area.Intersects(zone))
        histogram.Add(area.VertInterval(), weight);
}

} // namespace

// One value for each column of the rectangle. Also measures the line height.
CArray<int> CKeyValuePageGenerator::calcHorzTextHistogram()
{
    CProfileBuilder histogram(rect.HorzInterval());
    CArray<Histogram::CPackOfInts> heights;
    for (const CLineFragment* line : *lineFragments) {
        if (line->IsInverted() || !isAnalyzed(line->Rect()))
            continue;
        const int weight = std::max(line->GetTextQuality().ConvertToInt(0, textWeightSteps) - 1, 0);
        heights.push_back({ line->Height(), WideProduct(weight, line->Width()) });
        histogram.Add(line->Rect().HorzInterval(), weight);
    }
    lineHeight = WeightedMedianOf(std::move(heights)).value_or(-1);
    if (lineHeight == -1)
        return {};

    for (const CBlackSeparator* rule : ItemsInside(objects().HorzBlackSeparators().GetRectObjects(rect), rect))
        histogram.Add(rule->Rect().HorzInterval(), SeparatorWeight);
    return histogram.Build();
}

// Cuts the blank columns off both. A single one at the right stays.
void CKeyValuePageGenerator::adjustRectAndHorzHisto(CProfile& histogram)
{
    const int start = Histogram::ScanWhileL(histogram, 0, SizeOf(histogram), 1);
    histogram.erase(histogram.begin(), histogram.begin() + start);
    const int end = Histogram::ReverseScanWhileL(histogram, 0, SizeOf(histogram), 1) + 1;
    if (end < SizeOf(histogram) - 1)
        histogram.resize(end);
    rect.SetInterval(AX_Horizontal, CInterval(0, SizeOf(histogram)).Shifted(rect.left + start));
}

// The values, being the fuller column, lie on the side of the highest peak.
bool CKeyValuePageGenerator::locateVerticalSplit(const CProfile& histogram)
{
    const CWellFinder finder(histogram, lineHeight);
    const CWell leftWell = finder.findExtremaFromLeft();
    const CWell rightWell = finder.findExtremaFromRight();
    const CQuality leftQuality = finder.getWellQuality(leftWell, fullwidthSeparators.Size());
    const CQuality rightQuality = finder.getWellQuality(rightWell, fullwidthSeparators.Size());
    const CQuality quality = std::max(leftQuality, rightQuality);
    if (quality < minWellQuality)
        return false;

    keysOnLeft = leftQuality >= rightQuality;
    wellQuality = RisingRamp(quality, minWellQuality, goodWellQuality);
    split = locateSplitAroundMin(histogram, keysOnLeft ? leftWell.bottom : rightWell.bottom);
    if (split.left < rect.left + lineHeight || split.right > rect.right - lineHeight)
        return false;
    if (finder.hasAlternativeDepths(split.HorzInterval().Shifted(-rect.left)))
        aprioriQuality *= alternativeWellPenalty;
    return true;
}

CSRect CKeyValuePageGenerator::locateSplitAroundMin(const CProfile& histogram, int bottom) const
{
    int left = bottom - 1;
    int right = bottom + 1;
    for (int tolerance = 0; tolerance <= maxBottomTolerance && right - left < lineHeight; ++tolerance) {
        const int wall = histogram[bottom] + tolerance + 1;
        left = Histogram::ReverseScanWhileL(histogram, 1, left + 1, wall) + 1;
        right = Histogram::ScanWhileL(histogram, right, SizeOf(histogram) - 1, wall) - 1;
    }
    return correctSplitByLines(rect.WithInterval(AX_Horizontal, CInterval(left, right).Shifted(rect.left)));
}

// Narrows the band past the lines that reach into it, the shallowest first, while it stays wide enough.
CSRect CKeyValuePageGenerator::correctSplitByLines(CSRect band) const
{
    const auto overlapOf = [&](const CLineFragment* line) { return HorizontalOverlap(line->Rect(), band); };
    auto lines = lineFragments->GetRectObjects(band);
    SortBy(lines, overlapOf);
    for (const CLineFragment* line : lines) {
        if (line->GetTextQuality() < minSplitCorrectingLineQuality)
            continue;
        if (band.Width() - overlapOf(line) < minSplitWidthInLineHeights * lineHeight)
            break;
        if (band.left < line->Left())
            band.right = std::min(line->Rect().left, band.right);
        if (line->Right() < band.right)
            band.left = std::max(line->Rect().right, band.left);
    }
    return band;
}

CKeyValuePageGenerator::CProfileInfo CKeyValuePageGenerator::calculateProfileInfo() const
{
    const auto lines = Filtered(*lineFragments, [&](const CLineFragment* line) { return isAnalyzed(line->Rect()); });
    const auto rules = objects().VertBlackSeparators().GetRectObjects(rect);
    const auto profileOf = [&](const CSRect& zone, std::span<const CLineFragment* const> text) {
        CProfileBuilder histogram(rect.VertInterval());
        for (const CLineFragment* line : text) {
            const int weight = line->GetTextQuality().ConvertToInt(0, textWeightSteps * line->Width());
            addToHistoIfNeed(histogram, zone, line->Rect(), weight);
        }
        for (const CBlackSeparator* rule : rules)
            addToHistoIfNeed(histogram, zone, rule->Rect(), SeparatorWeight);
        return histogram.Build();
    };

    const int middleStart = rect.left + lineHeight;
    const CSRect middle =
        rect.WithInterval(AX_Horizontal, { middleStart, std::max(rect.right - lineHeight, middleStart) });
    return { .wellProfile = profileOf(rect & split, lines),
        .wellSeparatorsProfile = profileOf(rect & split, {}),
        .leftProfile = profileOf(halfOf(rect, SD_Left), lines),
        .rightProfile = profileOf(halfOf(rect, SD_Right), lines),
        .middleProfile = profileOf(middle, lines) };
}

} // namespace Paginax
