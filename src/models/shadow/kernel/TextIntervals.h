// The columns and the bands of rows in which a page has text: finding, rating and choosing among them.
// Lists of intervals are in order of position.
#pragma once

#include "models/shadow/kernel/TextKernelLines.h"

namespace Paginax {

// How much a strip of the page looks like real text rather than shadow, and how much text it holds.
struct CTextEstimate {
    CQuality Quality;
    int Count = -1;
};

struct CEstimatedTextInterval {
    CSInterval Interval;
    CTextEstimate Normal;
    CTextEstimate Inverted;

    const CTextEstimate& Estimate(bool isInverted) const { return isInverted ? Inverted : Normal; }
    CQuality TotalQuality() const { return Normal.Quality | Inverted.Quality; }
    int TotalCount() const { return Normal.Count + Inverted.Count; }
};

using CEstimatedTextIntervals = CArray<CEstimatedTextInterval>;

// The stretches that stand out of the profile's floor. `origin` is the position of its first value.
CArray<CSInterval> findProfileIntervals(std::span<const int> profile, int origin);

// Joins neighbours whose gap is small beside both.
void mergeHorzTextIntervals(CArray<CSInterval>& intervals);

// Rates intervals by weighing the words of good lines against the stray fragments among them.
class CTextIntervalsEstimator {
public:
    // The lines run along `lineAxis`. The step is the smallest size of a word, in pixels.
    CTextIntervalsEstimator(const CTextKernelSource& source, const CLineFragments& lines, TAxis lineAxis, int step);

    // Both rate the part of the rectangle in each interval: along the lines, and across them.
    CEstimatedTextIntervals estimateHorzTextIntervals(const CSRect& rect, const CArray<CSInterval>& intervals) const;
    CEstimatedTextIntervals estimateVertTextIntervals(const CSRect& rect, const CArray<CSInterval>& intervals) const;

private:
    const CTextKernelSource& source;
    const CLineFragments& lines;
    const TAxis lineAxis;
    const int step;
    const CQuality bonus;

    template<class Iterator>
    CEstimatedTextIntervals estimateStrips(const CSRect& rect, TAxis axis, const CArray<CSInterval>& intervals) const;
    CEstimatedTextIntervals estimate(const CSRect& rect, TAxis axis, const CArray<CSInterval>& intervals) const;
    int64_t calculateNoise(const CSRect& strip, const CArray<const CWordFragment*>& words) const;
    CTextEstimate calculateIntervalNonShadowQuality(const CSRect& strip, int64_t noise, bool isInverted) const;
};

// Drops the columns that are much worse than the best, and weak ones at both ends.
void filterHorzTextIntervalsByQuality(CEstimatedTextIntervals& intervals);

// Drops a narrow column at either end that stands apart and reaches the page's edge: the facing page's text.
void filterShadowHorzTextIntervals(CSInterval skewUnshaded, int margin, CEstimatedTextIntervals& intervals);

// From the first to the last good band of rows, with the decent bands that adjoin them.
std::optional<CSInterval> findVertTextInterval(const CEstimatedTextIntervals& intervals, bool isInverted);

int calculateTextCount(const CEstimatedTextIntervals& intervals, bool isInverted, CSInterval range);

} // namespace Paginax
