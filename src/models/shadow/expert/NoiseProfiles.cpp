/*
 * Finds where to cut the margins of a page, given a profile of text, one of noise and the kernel
 * between the margins. For the left and right sides the finder first tries a given separator, on
 * smoothed copies of the profiles. If that is refused, it scores each position of the margin by
 * the text and noise on either side of it, favours wide gaps, and moves the best position to the
 * edge of the interval that it falls into. Scoring works on a copy of one margin, so its positions
 * count from the start of that margin and must be shifted back.
 */
#include "models/shadow/expert/NoiseProfiles.h"

#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Selection.h"

#include <cmath>

namespace Paginax {
namespace {

// In line heights.
constexpr int maxWholeIntervalLength = 4;
constexpr rational noiseSmoothing(1, 4);

// Amounts of text, in inches of weight. Beyond a separator, little text is given up to any noise among it, and much
// text only to an eighth of its weight in noise. A margin with so much text is cut with care.
constexpr rational littleText(1, 3);
constexpr int muchText = 16;
constexpr int maxTextToNoiseRatio = 8;
constexpr int valuableMarginText = 10;
// Text is taken for part of the noise among it while it is less than so many times as heavy, or as high.
constexpr int noiseDominance = 2;

// Specks that are spread evenly over a whole margin, in an amount like that of its text, belong to that text.
constexpr std::pair noisyTextCenter{ rational(3, 8), rational(5, 8) };
constexpr std::pair noisyTextNoiseToText{ rational(3, 2), rational(5, 2) };
constexpr rational minNoisyTextSpread(9, 10);

// The score of a cut is twice the text that it keeps and the noise that it removes, less these costs.
constexpr int keptTextGain = 2;
// What one unit of lost text and one of kept noise take off the score. In a noisy margin the
// weights turn round: noise may stay rather than take text with it.
struct CCutCosts {
    int LostText;
    int KeptNoise;
};
constexpr CCutCosts cleanSideCosts{ .LostText = 1, .KeptNoise = 2 };
constexpr CCutCosts noisySideCosts{ .LostText = 3, .KeptNoise = 1 };
constexpr CCutCosts verticalCosts{ .LostText = 4, .KeptNoise = 1 };

int toProfileValue(int64_t value)
{
    // Scores and sums are computed in 64 bits; one beyond the range of int is held at its end
    // instead of wrapping.
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The nearest run of non-zero values beyond the given side of the separator; empty when there is none.
CSInterval findRunBeyond(const CArray<int>& profile, CSInterval separator, TSide side)
{
    // The scan stops one before the run, hence the added 1. In 0 5 5 0 0 with a separator starting
    // at 4, the end is 3 and the start is 1. Without a run both become 0, and on the other side
    // both become the size.
    if (IsStartSide(side)) {
        const int end = Histogram::ReverseScanWhileE(profile, 0, separator.start, 0) + 1;
        return { Histogram::ReverseScanWhileNE(profile, 0, end, 0) + 1, end };
    }
    const int start = Histogram::ScanWhileE(profile, separator.end, SizeOf(profile), 0);
    return { start, Histogram::ScanWhileNE(profile, start, SizeOf(profile), 0) };
}

CArray<int> calculateCutScores(CNoiseProfiles margin, TSide side, CCutCosts costs)
{
    // The profiles are overwritten with running sums, which is why the margin is taken by value.
    // Any amount is then a difference of two sums.
    Histogram::Integrate(margin.Text);
    Histogram::Integrate(margin.Noise);
    const auto lostAndKept = [&](const CArray<int>& sums, int cut) {
        const int64_t before = sums[cut] - sums.front();
        const int64_t after = sums.back() - sums[cut];
        // At a start side the part before the cut goes and the part after it stays; at an end side
        // it is the reverse. The pair always puts first what goes.
        return IsStartSide(side) ? std::pair(before, after) : std::pair(after, before);
    };
    return Mapped(std::views::iota(0, margin.Size()), [&](int cut) {
        const auto [lostText, keptText] = lostAndKept(margin.Text, cut);
        const auto [removedNoise, keptNoise] = lostAndKept(margin.Noise, cut);
        // With 100 of text kept, 10 lost, 30 of noise removed and 5 kept, the costs 1 and 2 give
        // 200 - 10 + 30 - 10 = 210, and the costs 3 and 1 give 195.
        return toProfileValue(
            keptTextGain * keptText - costs.LostText * lostText + removedNoise - costs.KeptNoise * keptNoise);
    });
}

// Of nearly equal cuts the one in the wider gap is better.
void addPlateauBonus(CArray<int>& scores, int bestScore)
{
    // A run of n equal scores gains n times its share of the best score, which must be positive.
    // With a best of 200, a run of 10 at 200 becomes 210, but a run of 30 at 190 becomes 218 and
    // wins.
    for (int start = 0; start < SizeOf(scores);) {
        const int score = scores[start];
        const int end = Histogram::ScanWhileE(scores, start, SizeOf(scores), score);
        std::fill(scores.begin() + start, scores.begin() + end,
            toProfileValue(score + WideProduct(end - start, score) / bestScore));
        start = end;
    }
}

bool isNoiseInterval(const CNoiseProfiles& profiles, CSInterval interval)
{
    // An interval that meets the kernel is never noise. Elsewhere, with 80 of noise, 150 of text
    // makes it noise and 160 does not.
    return profiles.Kernel.Overlap(interval) == 0
        && profiles.TextIn(interval) < noiseDominance * profiles.NoiseIn(interval);
}

} // namespace

int CNoiseProfiles::Size() const
{
    VEXO_ASSUME(Text.size() == Noise.size());
    return SizeOf(Text);
}

CArray<int> CNoiseProfiles::Sum() const
{
    CArray<int> sum(Size());
    std::ranges::transform(Text, Noise, sum.begin(), std::plus());
    return sum;
}

int64_t CNoiseProfiles::TextIn(CSInterval interval) const
{
    return Histogram::Sum64(Text, interval.start, interval.end);
}

int64_t CNoiseProfiles::NoiseIn(CSInterval interval) const
{
    return Histogram::Sum64(Noise, interval.start, interval.end);
}

CSInterval CNoiseProfiles::Margin(TSide side) const
{
    // Empty when the kernel reaches that edge, which callers check before they take a part of the
    // profile.
    return IsStartSide(side) ? CSInterval(0, Kernel.start) : CSInterval(Kernel.end, Size());
}

CArray<CSInterval> findProfileIntervals(const CArray<int>& sum, const CArray<int>& text, int lineHeight)
{
    VEXO_ASSUME(sum.size() == text.size());
    CArray<CSInterval> intervals;
    for (const CSInterval run : FindRuns(sum, 0, [](int value) { return value != 0; })) {
        // With a line height of 40, a run of up to 160 stays whole, text and noise together.
        if (run.Length() <= maxWholeIntervalLength * lineHeight) {
            intervals.push_back(run);
            continue;
        }
        // A longer run is split where text begins or ends, into pieces of at least a line height.
        // In a run from 0 to 300 whose text begins at 20, with a line height of 40, the pieces are
        // 0 to 40 and 40 to 300. The pieces leave no gap between them.
        for (int start = run.start; start < run.end; start = intervals.back().end) {
            const int change = text[start] == 0 ? Histogram::ScanWhileE(text, start, run.end, 0)
                                                : Histogram::ScanWhileNE(text, start, run.end, 0);
            intervals.emplace_back(start, std::min(run.End(), std::max(start + lineHeight, change)));
        }
    }
    return intervals;
}

CSInterval findLargeZeroesGap(const CArray<int>& profile, int from, int to)
{
    VEXO_ASSUME(0 <= from && from <= to && to <= SizeOf(profile));
    // Passing the start along gives the gaps as positions in the whole profile, not in the part
    // searched.
    const auto gaps = FindRuns(std::span(profile).subspan(from, to - from), from, [](int value) { return value == 0; });
    return gaps.empty() ? CSInterval() : *BestBy(gaps, &CSInterval::Length);
}

int getMaximumProfilePosition(const CArray<int>& profile)
{
    VEXO_ASSUME(!profile.empty());
    const int start = Histogram::Max(profile);
    // The middle of the plateau: a maximum found at 10 that lasts through 19 gives 15.
    return (start + Histogram::ScanWhileE(profile, start, SizeOf(profile), profile[start])) / 2;
}

bool trySeparatorCutPoint(const CNoiseProfiles& profiles, CSInterval separator, TSide side, int resolution)
{
    // A separator at the very edge of the profile, or one that reaches into the kernel, is
    // refused.
    const CSInterval offEdges =
        IsStartSide(side) ? CSInterval(1, profiles.Kernel.start) : CSInterval(profiles.Kernel.end, profiles.Size() - 2);
    if (separator.IsEmpty() || !offEdges.Contains(separator))
        return false;

    // A run that is missing lies at the very end of the profile, and so is the farthest.
    const CSInterval innerText = findRunBeyond(profiles.Text, separator, OppositeSide(side));
    const CSInterval innerNoise = findRunBeyond(profiles.Noise, separator, OppositeSide(side));
    // Noise that lies closer than text on the inner side would stay on the page after this cut. At
    // the top this is accepted.
    if (side != SD_Top && separator.Gap(innerNoise) < separator.Gap(innerText))
        return false;

    const CSInterval textRun = findRunBeyond(profiles.Text, separator, side);
    // With no text beyond the separator the cut loses nothing; with text but no noise there, it
    // would only do harm.
    if (textRun.IsEmpty())
        return true;
    const CSInterval noiseRun = findRunBeyond(profiles.Noise, separator, side);
    if (noiseRun.IsEmpty())
        return false;

    const int64_t text = profiles.TextIn(textRun);
    const int64_t noise = profiles.NoiseIn(noiseRun);
    // At a resolution of 300 and a noise of 1000, the limit is the larger of 4800 and 8000, so
    // 7000 of text goes on to the next tests and 9000 ends the matter.
    if (text > std::max<int64_t>(WideProduct(muchText, resolution), maxTextToNoiseRatio * noise))
        return false;
    // Where the two runs lie apart, the cut is worth it only if noise is what comes first beyond
    // the separator.
    if (!textRun.Intersects(noiseRun))
        return separator.Gap(noiseRun) < separator.Gap(textRun);
    // Above and below the page, a run of text less than twice as long as that of the noise is
    // given up whatever its weight.
    if (AxisOf(side) == AX_Vertical && textRun.Length() < noiseDominance * noiseRun.Length())
        return true;
    // At a resolution of 300, text below 100 is given up; more than that only while it weighs less
    // than twice the noise.
    return littleText * resolution > text || text < noiseDominance * noise;
}

CNoiseProfiles prepareSideProfiles(const CNoiseProfiles& profiles, TSide side)
{
    const CSInterval margin = profiles.Margin(side);
    if (margin.IsEmpty())
        return {};
    const auto partOf = [&](const CArray<int>& profile) {
        return CArray<int>(profile.begin() + margin.start, profile.begin() + margin.end);
    };
    // The result has no kernel or intervals of its own, and its position 0 is the start of the
    // margin.
    return { partOf(profiles.Text), partOf(profiles.Noise) };
}

CArray<int> calculateVertQualityProfile(CNoiseProfiles margin, TSide side)
{
    return calculateCutScores(std::move(margin), side, verticalCosts);
}

int MoveCutToText(const CNoiseProfiles& profiles, int cut, TSide side)
{
    // The cut moves towards the kernel over positions without text, and stops at the kernel if
    // there is none on the way.
    if (IsStartSide(side))
        return Histogram::ScanWhileE(profiles.Text, cut, profiles.Kernel.start, 0);
    // The added 1 puts the cut just behind the last text: with text ending at 520, a cut at 560
    // moves to 521.
    return Histogram::ReverseScanWhileE(profiles.Text, profiles.Kernel.end, cut, 0) + 1;
}

CSideCutFinder::CSideCutFinder(const CNoiseProfiles& profiles, int lineHeight, int resolution)
    : profiles(profiles)
    , lineHeight(lineHeight)
    , resolution(resolution)
    , filtered(profiles)
{
    Histogram::MedianFilter(filtered.Text);
    Histogram::FrameFilter(filtered.Text, lineHeight);
    // With a line height of 40 this is 10. The lower limit matters for line heights under 4, where
    // a quarter truncates to 0.
    Histogram::FrameFilter(filtered.Noise, std::max(1, noiseSmoothing.TruncOf(lineHeight)));
}

CSInterval CSideCutFinder::findDenoisedHorzInterval(
    CSInterval leftCut, CSInterval rightCut, bool& left, bool& right) const
{
    const int size = profiles.Size();
    // A flag that is already set on entry means that this side is not to be cut, and its edge is
    // returned. Otherwise the flag comes back set if the separator served as the cut.
    int start = left ? 0 : findLeftOrRightCutPoint(leftCut, SD_Left, left).value_or(0);
    // A cut at a separator stays where it is, and so does one at the very edge. Others close up to
    // the text.
    if (!left && start > 1)
        start = MoveCutToText(profiles, start, SD_Left);
    int end = right ? size : findLeftOrRightCutPoint(rightCut, SD_Right, right).value_or(size);
    if (!right && end < size - 1)
        end = MoveCutToText(profiles, end, SD_Right);
    return { start, end };
}

std::optional<int> CSideCutFinder::findLeftOrRightCutPoint(CSInterval separator, TSide side, bool& isFixed) const
{
    VEXO_ASSUME(!isFixed);
    isFixed = trySeparatorCutPoint(filtered, separator, side, resolution);
    if (!isFixed)
        return findSideCutPoint(side);
    // The inner side of the separator, so that the separator itself goes with the margin.
    return side == SD_Left ? separator.end : separator.start;
}

// The best balance of text kept and noise removed; nothing when the kernel reaches the edge.
std::optional<int> CSideCutFinder::findSideCutPoint(TSide side) const
{
    const CSInterval extent = profiles.Margin(side);
    if (extent.IsEmpty())
        return std::nullopt;
    // A blank margin is cut right at the kernel.
    if (profiles.TextIn(extent) == 0 && profiles.NoiseIn(extent) == 0)
        return side == SD_Left ? extent.end : extent.start;

    const CNoiseProfiles margin = prepareSideProfiles(profiles, side);
    const bool isNoisy = isNoisyText(margin);
    CArray<int> scores = calculateCutScores(margin, side, isNoisy ? noisySideCosts : cleanSideCosts);
    Histogram::FrameFilter(scores, std::max(1, noiseSmoothing.TruncOf(lineHeight)));
    const int best = Histogram::Max(scores);
    // The plateau bonus divides by the best score, so a best below 1 must leave here. Its position
    // is returned as it is, without regard to intervals.
    if (scores[best] < 1)
        return extent.start + best;

    addPlateauBonus(scores, scores[best]);
    const int position = extent.start + getMaximumProfilePosition(scores);
    return side == SD_Left ? getLeftCutPoint(position, isNoisy) : getRightCutPoint(position, isNoisy);
}

bool CSideCutFinder::isNoisyText(const CNoiseProfiles& margin) const
{
    const int size = margin.Size();
    const int64_t text = Histogram::Sum64(margin.Text);
    const int64_t noise = Histogram::Sum64(margin.Noise);
    // Without noise the margin does not count as noisy, however much text it holds.
    if (noise == 0)
        return false;

    // From the first speck to the last: in a margin of 1000, noise from 20 through 979 spreads
    // over 960, more than the 900 needed.
    const int spread =
        Histogram::ReverseScanWhileE(margin.Noise, 0, size, 0) + 1 - Histogram::ScanWhileE(margin.Noise, 0, size, 0);
    const long center = std::lround(Histogram::DoubleExpectation(margin.Noise, 0, size));
    // In a margin 800 wide the centre of the noise must lie between 300 and 500.
    const bool isCentered =
        noisyTextCenter.first.TruncOf(size) < center && center < noisyTextCenter.second.TruncOf(size);
    // For 1000 of text the noise must be between 1500 and 2500.
    const bool isInProportion =
        noisyTextNoiseToText.first.FloorOf(text) < noise && noise < noisyTextNoiseToText.second.CeilOf(text);
    // Much text is enough by itself, more than 3000 at a resolution of 300, as long as there is
    // some noise.
    return (isCentered && isInProportion && minNoisyTextSpread * size < spread)
        || text > WideProduct(valuableMarginText, resolution);
}

// A cut does not split an interval: noise goes as a whole, anything else stays.
int CSideCutFinder::getLeftCutPoint(int position, bool keepNoise) const
{
    const CSInterval* interval = findIntervalAt(position);
    if (interval == nullptr)
        return position;
    // The end of an interval drops it and the start keeps it. In a noisy margin even an interval
    // of noise is kept.
    return !keepNoise && isNoiseInterval(profiles, *interval) ? interval->end : interval->start;
}

int CSideCutFinder::getRightCutPoint(int position, bool keepNoise) const
{
    const CSInterval* interval = findIntervalAt(position);
    if (interval == nullptr)
        return position;
    // The mirror of the left side: here the start drops the interval and the end keeps it.
    return !keepNoise && isNoiseInterval(profiles, *interval) ? interval->start : interval->end;
}

const CSInterval* CSideCutFinder::findIntervalAt(int position) const
{
    // Null when the position lies in no interval, and the cut then stays where it was found.
    return FirstThat(profiles.Intervals, [&](CSInterval interval) { return interval.Contains(position); });
}

} // namespace Paginax
