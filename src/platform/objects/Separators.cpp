/*
 * Builds the kinds of page separators and estimates their thickness and, for dotted ones, the
 * period and length of the dots. The dotted estimates share one path: measureDots takes one number
 * from each dot's rectangle and medianOf picks the middle, so a few odd dots hardly shift the
 * result. Without dots the median is -1, which the period and the length pass on and the thickness
 * replaces by the breadth.
 */
#include <paginax/platform/objects/Separators.h>

#include <algorithm>

namespace Paginax {
namespace {

// The upper median; -1 of nothing.
int medianOf(CArray<int> values)
{
    if (values.empty())
        return -1;
    // nth_element settles this one place without a full sort; of 3, 5, 7, 9 it is index 2, so 7.
    const auto middle = values.begin() + SizeOf(values) / 2;
    std::ranges::nth_element(values, middle);
    return *middle;
}

template<class TMeasure>
CArray<int> measureDots(const CRasterComponents* dots, TMeasure measure)
{
    CArray<int> values;
    if (dots != nullptr) {
        for (const CRasterComponent* dot : *dots)
            values.push_back(measure(dot->Rect()));
    }
    return values;
}

} // namespace

CPageSeparator::CPageSeparator(const CSRect& rect, bool isVertical, CQuality quality)
    : CPageObject(rect)
    , quality(quality)
    , isVertical(isVertical)
{
}

CBlackSeparator::CBlackSeparator(const CSRect& rect, bool isVertical, CQuality quality)
    : CPageSeparator(rect, isVertical, quality)
{
}

rational CBlackSeparator::EstimateThickness() const
{
    const rational breadth = std::max(1, Breadth());
    if (rasterInfo == nullptr || rasterInfo->BlackPixelsCount() <= 0 || Length() <= 0)
        return breadth;
    // Black pixels per unit of length, at most the breadth: 300 pixels over a length of 100 give 3
    // in a rectangle 5 wide.
    return std::min(breadth, rational(rasterInfo->BlackPixelsCount(), Length()));
}

CDottedSeparator::CDottedSeparator(const CSRect& rect, bool isVertical, CQuality quality, const CRasterComponents* dots)
    : CPageSeparator(rect, isVertical, quality)
    , dots(dots)
{
}

int CDottedSeparator::CalculateDotPeriod() const
{
    CArray<int> starts = measureDots(dots, [&](const CSRect& dot) { return dot.Start(Axis()); });
    std::ranges::sort(starts);
    CArray<int> steps;
    for (int i = 1; i < SizeOf(starts); ++i) {
        // Dots with equal starts add no zero step. Starts 0, 10, 20, 40 give steps 10, 10, 20 and
        // so the period 10, despite the gap; fewer than two distinct starts give -1.
        if (starts[i] > starts[i - 1])
            steps.push_back(starts[i] - starts[i - 1]);
    }
    return medianOf(std::move(steps));
}

int CDottedSeparator::CalculateDotLength() const
{
    return medianOf(measureDots(dots, [&](const CSRect& dot) { return dot.Length(Axis()); }));
}

rational CDottedSeparator::EstimateThickness() const
{
    const int dotBreadth =
        medianOf(measureDots(dots, [&](const CSRect& dot) { return dot.Length(CrossAxis(Axis())); }));
    return dotBreadth > 0 ? dotBreadth : std::max(1, Breadth());
}

CGradientSeparator::CGradientSeparator(const CSRect& rect, bool isVertical, CQuality quality, int strength)
    : CPageSeparator(rect, isVertical, quality)
    , strength(strength)
{
}

CWhiteSeparator::CWhiteSeparator(const CSRect& rect, bool isVertical, CQuality quality)
    : CPageSeparator(rect, isVertical, quality)
{
}

} // namespace Paginax
