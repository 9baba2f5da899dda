/*
 * Finds the rows of text line kernels in a region from two row profiles, the strokes of the ink
 * and the widths of the text layer. The constructor sets the thresholds and builds the profiles,
 * which the extraction methods then only read. The full extraction cuts the strokes profile into
 * peaks, filters the resulting lines and lets the text layer bring back some that were dropped;
 * without raster fragments the text layer serves alone. The single-line extraction skips both
 * cutting and filtering. Profile rows count from the top of the region and become image rows only
 * when a kernel is returned.
 */
#include "elements/lines/kernels/LineKernelsExtractor.h"

#include "elements/lines/kernels/InkProfiles.h"
#include "elements/lines/kernels/LineKernelsExtractor.Hypothesis.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>
#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

// A peak ends at the first dip below this share of its height.
constexpr rational peakCutLevel{ 3, 5 };
// The kernel is where the profile stays above this share of the peak.
constexpr rational kernelLevel{ 2, 5 };
// Below the peak the profile may sag down to this share and recover before the base line.
constexpr rational sagLevel{ 1, 4 };
// Rows of the text layer are two lines where their width falls to this share of the maximum, and a line's kernel
// reaches as far as it keeps the second share.
constexpr rational xTextSplitLevel{ 1, 10 };
constexpr rational xTextKernelLevel{ 1, 5 };

// A line of a few letters has a low peak, from which the shares above would cut too much.
int lowPeakLevel(int peak)
{
    return (peak - 3) / 2;
}

bool hasXTextRun(const CWordFragment* fragment)
{
    return fragment->XObjectInfo() != nullptr && fragment->XObjectInfo()->Find<CXTextRunObjectInfo>() != nullptr;
}

bool intersectOrTouch(const CLineKernel& first, const CLineKernel& second)
{
    // Zero overlap means that the bands touch: rows 10 to 20 and 20 to 30 count as meeting, rows
    // 10 to 20 and 21 to 30 do not.
    return first.Rows().SignedOverlap(second.Rows()) >= 0;
}

CArray<int> findIntersectOrTouchIndexes(const CLineKernel& kernel, const CArray<CLineKernel>& others)
{
    return Filtered(std::views::iota(0, SizeOf(others)), [&](int i) { return intersectOrTouch(kernel, others[i]); });
}

CArray<CSInterval> findProfileIntervals(std::span<const int> profile, CInterval rows, int level)
{
    return FindRuns(profile.subspan(rows.start, rows.Length()), rows.start, [=](int value) { return value > level; });
}

void splitXTextKernelIntervals(const CArray<int>& profile, CArray<CSInterval>& intervals)
{
    CArray<CSInterval> parts;
    for (const CSInterval rows : intervals) {
        const int peak = profile[Histogram::Max(profile, rows.start, rows.end)];
        // The level follows the peak of each interval: with a peak of 400, rows of 40 or less are
        // cut out and the interval falls apart there.
        AppendArray(findProfileIntervals(profile, rows, xTextSplitLevel.TruncOf(peak)), parts);
    }
    intervals = std::move(parts);
}

void correctXTextKernelIntervals(const CArray<int>& profile, CArray<CSInterval>& intervals)
{
    for (CSInterval& rows : intervals) {
        const int peakRow = Histogram::Max(profile, rows.start, rows.end);
        // The scans keep rows strictly above the level, so one is taken off to keep a row that is
        // exactly at the share: a peak of 100 gives 19, and a row of 20 stays.
        const int level = xTextKernelLevel.TruncOf(profile[peakRow]) - 1;
        rows = { Histogram::ReverseScanWhileG(profile, rows.start, peakRow, level) + 1,
            Histogram::ScanWhileG(profile, peakRow, rows.end, level) };
    }
}

} // namespace

CLineKernelsExtractor::CLineKernelsExtractor(const CExtendedRleImage& image, const Image::IRegion* region,
    const CArray<const CWordFragment*>& wordFragments, const IObjectsExtractionParams* params)
    : wordFragments(wordFragments)
{
    VEXO_ASSUME(region != nullptr && params != nullptr);
    regionRect = region->Rect();
    resolution = image.GetImage().GetResolution();
    script = params->TextGraphicsType();
    // The order matters: this sets the flags that tell buildProfiles which profiles to build, and
    // it reads the script set just above.
    detectParams();
    buildProfiles(image);
}

CArray<CLineKernel> CLineKernelsExtractor::Extract() const
{
    TKernels kernels;
    TKernels unfilteredKernels;
    if (hasRasterFragments)
        extractRasterLineKernels(kernels, unfilteredKernels);
    if (hasXTextFragments) {
        kernels = hasRasterFragments ? combineLineKernels(std::move(kernels), extractXLineKernels(), unfilteredKernels)
                                     : extractXLineKernels();
    }
    // Restored kernels are appended after the others, so the order from top to bottom has to be
    // made again.
    SortBy(kernels, &CLineKernel::BaseLine);
    return kernels;
}

// Where there are raster fragments, the raster kernel is the answer and the text layer can only
// veto it, by having a single band that does not touch it. A text layer with no band or with
// several has no say, and a missing raster kernel is not replaced by the text layer's.
std::optional<CLineKernel> CLineKernelsExtractor::ExtractSingleLineKernel() const
{
    const auto xTextKernel = hasXTextFragments ? extractSingleXLineKernel() : std::nullopt;
    if (!hasRasterFragments)
        return xTextKernel;
    const auto rasterKernel = extractSingleRasterLineKernel();
    if (rasterKernel && xTextKernel && !intersectOrTouch(*rasterKernel, *xTextKernel))
        return std::nullopt;
    return rasterKernel;
}

int CLineKernelsExtractor::GetFrameFilterSize() const
{
    // At 300 dots per inch this is 3 rows.
    return RowTolerance(resolution);
}

// Arabic has no even band of small letters.
bool CLineKernelsExtractor::hasGoodLineKernels(Folimar::TTextGraphicsType type)
{
    return !Folimar::IsArabic(type);
}

void CLineKernelsExtractor::detectParams()
{
    const bool isRegular = hasGoodLineKernels(script);
    // Each low and high pair bounds a ramp in estimateInterlineQuality. If the paler of two lines
    // has at most 70 black pixels in a row, the lightness of the gap starts to fall at 10 and
    // reaches its end at 35.
    gapBlackLowRatio = { 1, 7 };
    gapBlackHighRatio = { 1, 2 };
    gapHeightLowRatio = isRegular ? rational(1, 10) : rational(1, 8);
    gapHeightHighRatio = isRegular ? rational(1, 2) : rational(2, 3);
    lightRowsLowRatio = { 1, 30 };
    lightRowsHighRatio = isRegular ? rational(1, 16) : rational(1, 8);
    // A gap below the first threshold may be merged away; one below the second may still tie a
    // tail to its neighbour. The second is the higher, so a gap can survive merging and yet mark a
    // tail.
    minInterlineQuality = CQuality{ 256 };
    maxTailInterlineQuality = isRegular ? CQuality{ 768 } : CQuality{ 512 };

    hasRasterFragments = std::ranges::any_of(wordFragments, &CWordFragment::RasterInfo);
    hasXTextFragments = std::ranges::any_of(wordFragments, hasXTextRun);
}

void CLineKernelsExtractor::buildProfiles(const CExtendedRleImage& image)
{
    if (hasRasterFragments) {
        auto rasters = Mapped(wordFragments, &CWordFragment::RasterInfo);
        std::erase(rasters, nullptr);
        CInkProfiles profiles = BuildInkProfiles(image, regionRect, rasters);
        blackProfile = std::move(profiles.black);
        strokesCountProfile = std::move(profiles.strokes);
        // Peaks are sought in the filtered copy, while the raw counts stay in their own profile.
        strokesProfile = strokesCountProfile;
        Histogram::FrameFilter(strokesProfile, GetFrameFilterSize());
    }
    if (hasXTextFragments)
        buildXTextProfile();
}

void CLineKernelsExtractor::extractRasterLineKernels(TKernels& kernels, TKernels& unfilteredKernels) const
{
    CHypothesis hypothesis(blackProfile, strokesProfile);
    createHypothesis(hypothesis);
    // The filters change the hypothesis in place, so the kernels are copied first;
    // combineLineKernels picks from this copy what it restores.
    unfilteredKernels = createLineKernels(hypothesis);
    filterHypothesis(hypothesis);
    kernels = createLineKernels(hypothesis);
}

// Treats the whole profile as one line around its highest row, whatever dips it has. Null when no
// row has a stroke.
std::optional<CLineKernel> CLineKernelsExtractor::extractSingleRasterLineKernel() const
{
    const int peakRow = Histogram::Max(strokesProfile);
    if (strokesProfile.empty() || strokesProfile[peakRow] == 0)
        return std::nullopt;
    return createLineKernel(makeSingleLine(0, SizeOf(strokesProfile), peakRow)->GetLineKernel().Rows());
}

// One line for each peak. The row at which a peak ends belongs to none.
void CLineKernelsExtractor::createHypothesis(CHypothesis& hypothesis) const
{
    // With strokes 0, 20, 8, 3, 3, 9 the cut level is 12. Rows 2 and 3 are below it, but the
    // profile does not rise after them; row 4 is followed by 9 and ends the peak. The line is
    // sought in rows 0 to 3, and the next search starts at row 5.
    for (int top = 0; top < SizeOf(strokesProfile);) {
        int peakRow = top;
        int bottom = top;
        for (; bottom < SizeOf(strokesProfile); ++bottom) {
            const int peak = strokesProfile[peakRow];
            if (strokesProfile[bottom] > peak)
                peakRow = bottom;
            else if (strokesProfile[bottom] < peakCutLevel.RoundedOf(peak) && isEndOfDip(bottom))
                break;
        }
        // Nothing is lower than the cut level of a zero peak, so blank rows are swallowed by the
        // peak below them. The peak can be zero only for a blank stretch that runs to the end of
        // the profile.
        if (strokesProfile[peakRow] > 0)
            hypothesis.AddLineLast(makeSingleLine(top, bottom, peakRow));
        top = bottom + 1;
    }
}

// The profile ends or rises after this row. In Arabic a rise of a single row does not count.
bool CLineKernelsExtractor::isEndOfDip(int row) const
{
    const auto staysLowAt = [&](int later) {
        // An equal row counts as low, so a flat dip ends at its last row.
        return later < SizeOf(strokesProfile) && strokesProfile[later] <= strokesProfile[row];
    };
    return !staysLowAt(row + 1) && (hasGoodLineKernels(script) || !staysLowAt(row + 2));
}

std::unique_ptr<CLineKernelsExtractor::CLine> CLineKernelsExtractor::makeSingleLine(
    int top, int bottom, int peakRow) const
{
    // Callers pass the highest row of the span, with at least one stroke. Both searches start from
    // it and use levels it exceeds, so the kernel contains it and is not empty.
    const CLineKernel kernel{ findUpperLine(top, peakRow), findBaseLine(peakRow, bottom) };
    return std::make_unique<CLine>(kernel,
        blackProfile[Histogram::Max(blackProfile, kernel.UpperLine, kernel.BaseLine)], strokesProfile[peakRow],
        Histogram::Sum64(blackProfile, kernel.UpperLine, kernel.BaseLine));
}

int CLineKernelsExtractor::findUpperLine(int top, int peakRow) const
{
    const int peak = strokesProfile[peakRow];
    // A peak of 20 gives 8 by either rule, so rows of 9 or more belong to the kernel. A peak of 6
    // gives 1 instead of 2, which keeps rows of two strokes. For a peak of 1 the low-peak rule
    // gives -1, and the clamp keeps blank rows out.
    const int level = std::max(std::min(kernelLevel.FloorOf(peak), lowPeakLevel(peak)), 0);
    return Histogram::ReverseScanWhileG(strokesProfile, top, peakRow, level) + 1;
}

int CLineKernelsExtractor::findBaseLine(int peakRow, int bottom) const
{
    const int peak = strokesProfile[peakRow];
    // Goes down through sags, then climbs back to the last row that is dark enough. Take a region
    // read as a single line, with strokes 20, 18, 6, 12, 3 from the peak down: the level is 5, so
    // the scan passes 6 and 12 and stops at 3. The way back stops at 12, which is not below 8, and
    // the base line is the row after it. Scanning with the kernel level alone would have ended at
    // 6.
    const int level = std::min(sagLevel.FloorOf(peak), lowPeakLevel(peak));
    const int foot = Histogram::ScanWhileG(strokesProfile, peakRow, bottom, std::max(level - 1, 0));
    return Histogram::ReverseScanWhileL(strokesProfile, peakRow, foot, kernelLevel.FloorOf(peak)) + 1;
}

CLineKernel CLineKernelsExtractor::createLineKernel(CInterval profileRows) const
{
    return { regionRect.top + profileRows.start, regionRect.top + profileRows.end };
}

CLineKernelsExtractor::TKernels CLineKernelsExtractor::createLineKernels(const CHypothesis& hypothesis) const
{
    return Mapped(
        hypothesis.GetLines(), [this](const CLine& line) { return createLineKernel(line.GetLineKernel().Rows()); });
}

void CLineKernelsExtractor::buildXTextProfile()
{
    CProfileBuilder builder(regionRect.VertInterval());
    for (const CWordFragment* fragment : wordFragments | std::views::filter(hasXTextRun)) {
        // Clipping keeps the rows within the builder's interval and counts only the width inside
        // the region. Each row of the profile thus sums the widths of the fragments whose rough
        // kernels cover it.
        const CSRect kernelRect = fragment->CalculateRoughKernelRect() & regionRect;
        builder.Add(kernelRect.VertInterval(), kernelRect.Width());
    }
    xTextProfile = builder.Build();
}

CLineKernelsExtractor::TKernels CLineKernelsExtractor::extractXLineKernels() const
{
    auto intervals = findProfileIntervals(xTextProfile, { 0, SizeOf(xTextProfile) }, 0);
    // Splitting has to come before trimming, which keeps only the stretch around one peak. Widths
    // 300, 20, 200 split at level 30 into two lines; trimmed first, they would lose the second.
    splitXTextKernelIntervals(xTextProfile, intervals);
    correctXTextKernelIntervals(xTextProfile, intervals);
    return Mapped(intervals, [this](CSInterval rows) { return createLineKernel(rows); });
}

std::optional<CLineKernel> CLineKernelsExtractor::extractSingleXLineKernel() const
{
    const TKernels kernels = extractXLineKernels();
    return kernels.size() == 1 ? std::optional(kernels.front()) : std::nullopt;
}

// The text layer adds no kernel of its own here: it only vouches for raster kernels that the filters removed.
CLineKernelsExtractor::TKernels CLineKernelsExtractor::combineLineKernels(
    TKernels rasterKernels, TKernels xTextKernels, const TKernels& unfilteredKernels) const
{
    const CWordFragmentsMap fragments(wordFragments);
    const auto isOnRasterKernel = [&](const CWordFragment* fragment) {
        return std::ranges::any_of(rasterKernels,
            [&](const CLineKernel& kernel) { return kernel.Rows().Intersects(fragment->Rect().VertInterval()); });
    };
    // Only text kernels that the surviving raster kernels leave unexplained may vote. One is
    // dropped if it meets such a kernel, or if a fragment in its strip reaches the rows of one,
    // since that text already has its line.
    std::erase_if(xTextKernels, [&](const CLineKernel& kernel) {
        return !findIntersectOrTouchIndexes(kernel, rasterKernels).empty()
            || std::ranges::any_of(fragments.GetHorzStripObjects(kernel.UpperLine, kernel.BaseLine), isOnRasterKernel);
    });

    CArray<int> votes(unfilteredKernels.size());
    for (const CLineKernel& kernel : xTextKernels) {
        const CArray<int> matches = findIntersectOrTouchIndexes(kernel, unfilteredKernels);
        // A text kernel that meets several raster kernels does not tell which one it supports, so
        // it gives no vote.
        if (matches.size() == 1)
            ++votes[matches.front()];
    }
    for (int i = 0; i < SizeOf(votes); ++i) {
        // Two or more votes mean that several text lines fall on one raster peak, which then is no
        // single line. A kernel that survived, or was merged into one that did, has no votes,
        // because the text kernels meeting it were erased above; so nothing is added twice.
        if (votes[i] == 1)
            rasterKernels.push_back(unfilteredKernels[i]);
    }
    return rasterKernels;
}

} // namespace Paginax
