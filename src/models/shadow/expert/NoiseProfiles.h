// The text and the noise in the unshaded rectangle, projected on one axis, and the cuts that these profiles suggest.
// Positions count from the start of the rectangle. "Outer" is toward the page's edge, "inner" toward the text kernel.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>

#include <optional>
#include <span>

namespace Paginax {

struct CNoiseProfiles {
    // Of equal length; no value is negative.
    CArray<int> Text;
    CArray<int> Noise;
    // The main text kernel, as far as it lies within the profiles.
    CSInterval Kernel = {};
    // The stretches that are kept or cut as a whole; see findProfileIntervals.
    CArray<CSInterval> Intervals = {};

    int Size() const;
    CArray<int> Sum() const;
    int64_t TextIn(CSInterval interval) const;
    int64_t NoiseIn(CSInterval interval) const;
    // Between the kernel and the edge.
    CSInterval Margin(TSide side) const;
};

// The stretches that hold anything. Long ones are divided where text begins or ends.
CArray<CSInterval> findProfileIntervals(const CArray<int>& sum, const CArray<int>& text, int lineHeight);

// The first of the longest runs of zeros in [from, to); empty when there is none.
CSInterval findLargeZeroesGap(const CArray<int>& profile, int from, int to);

// The middle of the first highest plateau. The profile must not be empty.
int getMaximumProfilePosition(const CArray<int>& profile);

// Whether the separator is the border of the page: it has no text beyond it, or little, or text behind noise.
bool trySeparatorCutPoint(const CNoiseProfiles& profiles, CSInterval separator, TSide side, int resolution);

// Copies of the margin's part of both profiles.
CNoiseProfiles prepareSideProfiles(const CNoiseProfiles& profiles, TSide side);

// For each position of a margin above or below the kernel, how good a cut it is.
CArray<int> calculateVertQualityProfile(CNoiseProfiles margin, TSide side);

// Chooses the left and the right side of the page from its column profiles.
class CSideCutFinder {
public:
    // The profiles are borrowed.
    CSideCutFinder(const CNoiseProfiles& profiles, int lineHeight, int resolution);

    // An empty separator is none. A side that is fixed stays; one that is cut at its separator becomes fixed.
    CSInterval findDenoisedHorzInterval(CSInterval leftCut, CSInterval rightCut, bool& left, bool& right) const;

private:
    const CNoiseProfiles& profiles;
    const int lineHeight;
    const int resolution;
    CNoiseProfiles filtered;

    std::optional<int> findLeftOrRightCutPoint(CSInterval separator, TSide side, bool& isFixed) const;
    std::optional<int> findSideCutPoint(TSide side) const;
    bool isNoisyText(const CNoiseProfiles& margin) const;
    int getLeftCutPoint(int position, bool keepNoise) const;
    int getRightCutPoint(int position, bool keepNoise) const;
    const CSInterval* findIntervalAt(int position) const;
};

// A cut in the margin, moved inward over all that is not text.
int MoveCutToText(const CNoiseProfiles& profiles, int cut, TSide side);

} // namespace Paginax
