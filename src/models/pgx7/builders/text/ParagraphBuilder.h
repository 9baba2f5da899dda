// Groups the lines of a block into paragraphs. Every line in turn is a seed: the pieces of its row and of the row
// above are gathered, and where the two rows agree they are merged and the result is the seed again.
#pragma once

#include "models/pgx7/builders/DownwardWalk.h"

#include <optional>

namespace Pgx7 {

// Lengths are in working pixels. A pitch runs from the middle of a row to the middle of the next.
struct CParagraphBuilderParams {
    // The largest difference of two row heights, over their mean.
    rational HeightTolerance;
    // The largest deviation of a pitch from a paragraph's, over the latter and over the line height.
    rational InterlineTolerance;
    rational PitchTolerance;
    // The largest pitch, in line heights.
    rational MaxPitchRatio;
    // What the last four are derived from. The first is also how far one row may stick out beyond the other.
    int BaseGapWidth = 0;
    int BaseWideGapWidth = 0;
    rational BaseRelativeGapWidth;
    rational BaseRelativeWideGapWidth;
    // The bounds of a pitch.
    int MinInterline = 0;
    int MaxInterline = 0;
    // In a block at least MinBlockWidth wide, a wide gap is bridged only this near the sides.
    int BorderMargin = 0;
    int MinBlockWidth = 0;
    // The usual and the wide gap between the pieces of a row: at least so many pixels, and so many line heights.
    int GapWidth = 0;
    rational RelativeGapWidth;
    int WideGapWidth = 0;
    rational RelativeWideGapWidth;

    // The first twelve as they suit any text; the last four are left to the caller.
    static CParagraphBuilderParams Basic();
};

// A threshold known to lie within a band, which closes in on it as values are judged.
template<class T>
class CAdaptiveThreshold {
public:
    CAdaptiveThreshold() = default;
    CAdaptiveThreshold(T low, T high)
        : low(low)
        , high(high)
    {
    }

    // Whether the threshold lies below the value, or above it. Strict mode denies both for a value inside the band.
    // Otherwise the middle decides, and the band's nearer end moves to the value.
    bool IsBelow(T value, bool isStrict) { return value > low && (value >= high || (!isStrict && narrowTo(value))); }
    bool IsAbove(T value, bool isStrict) { return value <= low || (value < high && !isStrict && !narrowTo(value)); }

private:
    T low{};
    T high{};

    // Whether the value lay in the upper half.
    bool narrowTo(T value)
    {
        const bool isInUpperHalf = value >= (low + high) / 2;
        (isInUpperHalf ? high : low) = value;
        return isInUpperHalf;
    }
};

class CParagraphBuilder {
public:
    // Borrows all three, and sorts the lines. Black horizontal separators among the lines keep rows apart.
    CParagraphBuilder(
        CImageObjectList& lines, const CImageObjectList& separators, const CParagraphBuilderParams& params);

    void Build();

private:
    // The pieces of one row; a paragraph stands for its first or last row.
    using CGroup = CArray<CImageObject*>;

    struct CThresholds {
        CAdaptiveThreshold<rational> HeightDifference;
        CAdaptiveThreshold<int> MinPitch;
        CAdaptiveThreshold<int> MaxPitch;
        CAdaptiveThreshold<rational> PitchPerHeight;
        CAdaptiveThreshold<rational> DeviationPerHeight;
        CAdaptiveThreshold<rational> DeviationPerInterline;
    };

    CImageObjectList& lines;
    const CImageObjectList& separators;
    const CParagraphBuilderParams& params;
    CSRect textArea;
    CThresholds initialThresholds;
    // The tallest seed so far.
    int maxHeight = 0;
    // These three are learnt around a seed, and start afresh for the next.
    CThresholds thresholds;
    int interline = 0;
    int space = 0;
    // The vertical separators, indexed at the first question about them.
    mutable std::optional<CDownwardWalk<CImageObject>> verticalSeparators;

    // Gathering the rows
    void getFragments(CGroup& upper, CGroup& lower, CImageObject* seed);
    void getThisLineFragments(CGroup& row, const CImageObject& object) const;
    void getPrevLineFragments(CGroup& row, const CImageObject& object);
    void getNextLineFragments(CGroup& row, const CImageObject& object);
    bool areConsecutiveRows(const CImageObject& upper, const CImageObject& lower);
    bool matchHeightAndInterline(const CImageObject& upper, const CImageObject& lower, bool isStrict);
    bool matchParagraphInterline(const CImageObject& object, int height, int pitch, bool isStrict);
    void setInterline(const CGroup& upper, const CGroup& lower);
    void setSpace(const CGroup& lower, const CGroup& upper);
    void filterFragments(CGroup& upper, CGroup& lower) const;

    // Deciding and merging
    bool canMerge(const CGroup& upper, const CGroup& lower);
    bool canMergePair(const CGroup& row, const CGroup& other, bool mindWhiteSeparators) const;
    bool canMerge(const CImageObject& left, const CImageObject& right, bool mindWhiteSeparators) const;
    bool mergeUpNotDown(const CGroup& upper, const CGroup& lower);
    CImageObject* merge(const CGroup& upper, const CGroup& lower) const;
    bool haveGoodInterline(const CImageObject& upper, const CImageObject& lower) const;

    // Pairs of pieces
    bool areOfTheSameHeight(const CImageObject& first, const CImageObject& second) const;
    bool areHorizontallyOverlapping(const CImageObject& first, const CImageObject& second) const;
    bool noSeparatorsBetweenObjects(const CImageObject& first, const CImageObject& second, bool mindWhite) const;
};

} // namespace Pgx7
