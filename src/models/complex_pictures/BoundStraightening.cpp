/*
 * Fills notches in the left or right bound of a shape made of rectangles. StraightenBound turns
 * the rectangles into a profile with one x per row, walks down it to where the bound has stepped
 * inward and comes out again, has CNotchClimber list possible fillings and lets the caller's
 * function choose one. The chosen filling joins the rectangles, and is written back into the
 * profile if the notch goes on below it. CDepths evens out the two sides, so that one search
 * serves both.
 */
#include "models/complex_pictures/BoundStraightening.h"

#include <paginax/platform/base/Sort.h>

#include <optional>

namespace Paginax {
namespace {

// A bound read so that, on either side, a greater value lies further inside the shape.
class CDepths {
public:
    CDepths(std::span<const int> profile, TSide side)
        : profile(profile)
        , side(side)
    {
    }

    int operator[](int row) const { return -OutwardSign(side) * profile[row]; }
    int Size() const { return SizeOf(profile); }
    TSide Side() const { return side; }

    // Between the bound's positions on two rows.
    CRect Filling(int outerRow, int innerRow, CInterval rows) const
    {
        return CRect::FromIntervals({}, rows)
            .WithSide(side, profile[outerRow])
            .WithSide(OppositeSide(side), profile[innerRow]);
    }

private:
    std::span<const int> profile;
    TSide side;
};

// Climbs out of a notch, a step up and a step down in turn, and offers a filling at every step.
class CNotchClimber {
public:
    CNotchClimber(const CDepths& depths, int start, int end)
        : depths(depths)
        , start(start)
        , end(end)
        , top(end - 1)
        , bottom(end + 1)
    {
        // The notch must be deeper than the row at start and have a row below it. Afterwards top
        // and bottom leave the rows that are as deep as its floor.
        VEXO_ASSUME(start < end && bottom < depths.Size() && depths[start] < depths[end]);
        while (top > start && depths[top] == depths[end])
            --top;
        while (bottom < depths.Size() - 1 && depths[bottom] == depths[end])
            ++bottom;
    }

    CArray<CRect> Climb()
    {
        do {
            stepUp();
            if (!isTopOnly)
                stepDown();
            while (top > start && depths[top] == depths[top - 1])
                --top;
            // The size is tested first, as the second test reads the row at bottom. While the flag
            // is unset bottom is a real row, which stepUp relies on.
            isTopOnly = bottom == depths.Size() || depths[bottom] > depths[bottom - 1];
        } while (!isTopOnly || top > start);
        return std::move(candidates);
    }

private:
    const CDepths& depths;
    const int start;
    const int end;
    int top;
    int bottom;
    // The bound has ended or turned inward below the notch.
    bool isTopOnly = false;
    std::optional<int> lastTop;
    std::optional<int> lastBottom;
    CArray<CRect> candidates;

    void stepUp()
    {
        bool isFound = false;
        for (; top > start; --top) {
            // The step also ends when this side has come further out than the lower one, which
            // then takes its turn.
            if ((!isTopOnly && depths[top] < depths[bottom]) || depths[top] == depths[top - 1])
                break;
            isFound = depths[top - 1] <= depths[end];
            if (isTopOnly && lastBottom && depths[top] <= *lastBottom)
                isFound = depths[top] == *lastBottom;
        }
        if (isFound) {
            candidates.push_back(depths.Filling(top, end, { top, bottom }));
            lastTop = depths[top];
        }
    }

    void stepDown()
    {
        bool isFound = false;
        for (; bottom < depths.Size(); ++bottom) {
            const int depth = depths[bottom];
            // A straight stretch ends the step on the right bound only.
            const bool isStepOver = depths.Side() == SD_Left ? depth > depths[bottom - 1] : depth >= depths[bottom - 1];
            if ((top > start && depth < depths[top]) || isStepOver)
                break;
            isFound = depth <= depths[end];
            // Once the upper side has reached the start, a step at least as far out as its last
            // filling counts only if it ends flush with that filling.
            if (lastTop && top <= start && depth <= *lastTop)
                isFound = depth == *lastTop;
        }
        if (isFound) {
            // The last row taken already lies on the filling's outer edge, so the filling ends
            // above it. On the left bound, depths 0, 10, 10, 0 with start 0 and end 2 give one
            // filling, over rows 0 to 2 and x from 0 to 10.
            candidates.push_back(depths.Filling(bottom - 1, end, { top, bottom - 1 }));
            lastBottom = depths[bottom - 1];
        }
        while (bottom < depths.Size() && depths[bottom] == depths[bottom - 1])
            ++bottom;
    }
};

// The outermost x of every row; the far side of the bounds on a row that is not covered.
CArray<int> createProfile(TSide side, const CRect& bounds, const CArray<CRect>& sortedRects)
{
    // A row that no rectangle covers keeps this value, and so reads as a notch reaching to the far
    // side.
    CArray<int> profile(bounds.Height(), bounds.Side(OppositeSide(side)));
    const int origin = sortedRects.front().top;
    for (const CRect& rect : sortedRects) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            int& x = At(profile, y - origin);
            x = side == SD_Left ? std::min(x, rect.left) : std::max(x, rect.right);
        }
    }
    return profile;
}

} // namespace

CArray<CRect> CreateStraigteningCandidates(std::span<const int> profile, int start, int end, TSide side)
{
    const CDepths depths(profile, side);
    return CNotchClimber(depths, start, end).Climb();
}

void StraightenBound(TSide side, const CRect& bounds, const CFillingChooser& choose, CArray<CRect>& rects)
{
    if (rects.empty())
        return;
    SortBy(rects, [](const CRect& rect) { return std::pair(rect.top, rect.left); });
    const int origin = rects.front().top;
    CArray<int> profile = createProfile(side, bounds, rects);
    // A view into profile, so it sees the values filled in below; the profile must keep its size
    // while the view is used.
    const CDepths depths(profile, side);

    // The row above the open notch.
    std::optional<int> start;
    for (int row = 1; row < depths.Size(); ++row) {
        if (!start && depths[row] > depths[row - 1])
            start = row - 1;
        if (!start || depths[row] >= depths[row - 1])
            continue;

        auto candidates = CreateStraigteningCandidates(profile, *start, row - 1, side);
        for (CRect& candidate : candidates)
            candidate.Offset(0, origin);
        const CRect filling = choose(candidates);
        // An empty answer leaves this notch as it is, and the search resumes with the next row.
        if (filling.IsEmpty()) {
            start.reset();
            continue;
        }
        rects.push_back(filling);
        row = filling.bottom - origin;
        const int rowAbove = std::max(filling.top - origin - 1, *start);
        // The notch stays open if the row below the filling is still deeper than the one above it.
        // With depths 0, 10, 20, 10, 10 and a filling over rows 0 to 2 out to 0, row 3 is deeper
        // than row 0, so rows 1 and 2 become 0 and start stays 0.
        if (row < depths.Size() && depths[row] > depths[rowAbove])
            std::fill(profile.begin() + rowAbove + 1, profile.begin() + row, filling.Side(side));
        else
            start.reset();
    }
}

} // namespace Paginax
