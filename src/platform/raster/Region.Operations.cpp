// Set operations, questions and rectangle lists.
#include <paginax/platform/raster/Region.h>

#include <algorithm>

namespace Rgn {
namespace {

// Rows in which neither of two regions changes.
struct CBand {
    int Top;
    int Bottom;
    int FirstStrip;
    int SecondStrip;
};

// Whether test(band) holds for some band of the rows [top, bottom); goes from the top and stops at the first.
template<class Test>
bool anyBand(const CStrips& first, const CStrips& second, int top, int bottom, Test test)
{
    CBand band{ top, top, first.Find(top), second.Find(top) };
    while (band.Top < bottom) {
        // Bands are not cut at the given bottom, so a caller that uses their height must pass a
        // row where a strip of either region starts or ends; GetBottom gives one.
        band.Bottom = std::min(first.Bottom(band.FirstStrip), second.Bottom(band.SecondStrip));
        if (test(band))
            return true;
        // A strip is left only when the band reaches its end, and both move on when they end
        // together. Strips [0, 5) against [0, 3) and [3, 9) give the bands [0, 3), [3, 5) and so
        // on.
        band.FirstStrip += first.Bottom(band.FirstStrip) == band.Bottom;
        band.SecondStrip += second.Bottom(band.SecondStrip) == band.Bottom;
        band.Top = band.Bottom;
    }
    return false;
}

template<class Visit>
void forEachBand(const CStrips& first, const CStrips& second, int top, int bottom, Visit visit)
{
    anyBand(first, second, top, bottom, [&](const CBand& band) {
        visit(band);
        return false;
    });
}

// Widens before subtracting, as the distance between two far coordinates may not fit an int.
int64_t heightOf(int top, int bottom)
{
    return int64_t{ bottom } - top;
}

// What stands in the rows between two rectangles: their common columns, or else those between them.
CRect verticalFiller(const CRect& upper, const CRect& lower)
{
    const int left = std::max(upper.left, lower.left);
    const int right = std::min(upper.right, lower.right);
    // Rectangles that only touch at a column have neither common columns nor a gap, so a filler
    // one column wide stands in. For [0, 4) over [6, 9), left is 6 and right is 4, and Normalized
    // turns them into [4, 6).
    if (left == right)
        return { left - 1, upper.bottom, left, lower.top };
    return CRect(left, upper.bottom, right, lower.top).Normalized();
}

bool shareColumns(const CRect& first, const CRect& second)
{
    return first.HorzInterval().Intersects(second.HorzInterval());
}

// Widens the last row of the chain until it spans the rectangle that is to follow.
void bridgeTo(CArray<CRect>& chain, const CRect& next)
{
    // Expects that the two share no column, so that one lies wholly to the left of the other. With
    // columns [0, 4) in rows [10, 13) and a next rectangle in [6, 9), the last one is cut to rows
    // [10, 12) and the bridge [0, 9) fills row 12. A single row cannot be split and is widened
    // itself.
    CRect& last = chain.back();
    const bool liesLeft = last.right <= next.left;
    const CRect bridge(
        liesLeft ? last.left : next.left, last.bottom - 1, liesLeft ? next.right : last.right, last.bottom);
    if (heightOf(last.top, last.bottom) >= 2) {
        // Must come before push_back, which may move the elements and leave the reference
        // dangling.
        last.bottom = bridge.top;
        chain.push_back(bridge);
    } else {
        last.SetInterval(AX_Horizontal, bridge.HorzInterval());
    }
}

} // namespace

// A rectangle that starts at or below the end of the region is appended to the strips, which
// spares a full merge. That needs an empty last strip to replace; everything else goes through the
// union of two regions.
CRegion& CRegion::operator|=(const CRect& rect)
{
    const int last = strips.Count() - 1;
    const int bottom = strips.Top(last);
    if (!strips.IsEmpty(last) || rect.top < bottom)
        return *this |= CRegion(rect);
    strips.ReopenLastStrip();
    addRect(rect, bottom);
    return *this;
}

bool CRegion::IsRectangular() const
{
    VEXO_ASSUME(strips.Count() >= 1);
    // Each strip ends with one sentinel, so the entries less the strips are the runs. An empty
    // region passes too.
    const int runCount = SizeOf(strips.Strokes) - strips.Count();
    return runCount <= 1;
}

CRect CRegion::SurroundingRect() const
{
    if (cachedRect)
        return *cachedRect;
    CRect rect(PlusInfinity, GetTop(), MinusInfinity, GetBottom());
    for (int strip = 0; strip < strips.Count(); ++strip) {
        if (const auto runs = strips.Runs(strip); !runs.empty()) {
            rect.left = std::min(rect.left, runs.front().Start);
            rect.right = std::max(rect.right, runs.back().End);
        }
    }
    // Without runs, left and right are still the inverted start values, so the empty rectangle is
    // stored instead.
    return cachedRect.emplace(IsEmpty() ? CRect() : rect);
}

// When one empty strip is the whole region, the top is its lower end and the bottom its upper end,
// so loops from top to bottom do nothing.
int CRegion::GetTop() const
{
    return strips.IsEmpty(0) ? strips.Bottom(0) : MinusInfinity;
}

int CRegion::GetBottom() const
{
    const int last = strips.Count() - 1;
    return strips.IsEmpty(last) ? strips.Top(last) : PlusInfinity;
}

int64_t CRegion::Area() const
{
    if (!cachedArea) {
        VEXO_ASSUME(GetTop() != MinusInfinity && GetBottom() != PlusInfinity);
        cachedArea = IntersectionArea(SurroundingRect());
    }
    return *cachedArea;
}

int64_t CRegion::IntersectionArea(const CRect& rect) const
{
    int64_t area = 0;
    for (int strip = strips.Find(rect.top); strips.Top(strip) < rect.bottom; ++strip) {
        area += getIntersection(strips.Line(strip), rect)
            * heightOf(std::max(rect.top, strips.Top(strip)), std::min(rect.bottom, strips.Bottom(strip)));
    }
    return area;
}

int64_t CRegion::IntersectionArea(const CRegion& other) const
{
    int64_t area = 0;
    forEachBand(strips, other.strips, std::max(GetTop(), other.GetTop()), std::min(GetBottom(), other.GetBottom()),
        [&](const CBand& band) {
            area += getIntersection(strips.Line(band.FirstStrip), other.strips.Line(band.SecondStrip))
                * heightOf(band.Top, band.Bottom);
        });
    return area;
}

bool CRegion::HasIntersection(const CRect& rect) const
{
    if (rect.IsEmpty())
        return false;
    for (int strip = strips.Find(rect.top); strips.Top(strip) < rect.bottom; ++strip) {
        if (hasIntersection(strips.Line(strip), rect))
            return true;
    }
    return false;
}

bool CRegion::HasIntersection(const CRegion& other) const
{
    return anyBand(strips, other.strips, std::max(GetTop(), other.GetTop()), std::min(GetBottom(), other.GetBottom()),
        [&](const CBand& band) {
            return hasIntersection(strips.Line(band.FirstStrip), other.strips.Line(band.SecondStrip));
        });
}

bool CRegion::IsPointInRegion(CPoint point) const
{
    return isInStrip(strips.Line(strips.Find(point.y)), point.x);
}

// Walks down while each strip covers the rectangle's columns, and succeeds at the strip that holds
// its last row.
bool CRegion::IsRectInRegion(const CRect& rect) const
{
    for (int strip = strips.Find(rect.top); isInStrip(strips.Line(strip), rect); ++strip) {
        if (strips.Bottom(strip) >= rect.bottom)
            return true;
    }
    return false;
}

// Only the rows of the other region matter, as it has nothing to cover elsewhere.
bool CRegion::IsRegionInRegion(const CRegion& other) const
{
    return !anyBand(strips, other.strips, other.GetTop(), other.GetBottom(), [&](const CBand& band) {
        return !isInStrip(strips.Line(band.FirstStrip), other.strips.Line(band.SecondStrip));
    });
}

bool CRegion::IsInRect(const CRect& rect) const
{
    return IsEmpty() || rect.Contains(SurroundingRect());
}

void CRegion::GetRects(CArray<CRect>& rects) const
{
    rects.clear();
    rects.reserve(strips.Strokes.size() - strips.Count());
    for (int strip = 0; strip < strips.Count(); ++strip) {
        for (const CIntRLEStroke& run : strips.Runs(strip))
            rects.emplace_back(run.Start, strips.Top(strip), run.End, strips.Bottom(strip));
    }
}

void CRegion::GetFilledRects(CArray<CRect>& rects) const
{
    rects.clear();
    for (int strip = 0; strip < strips.Count(); ++strip) {
        if (const auto runs = strips.Runs(strip); !runs.empty())
            rects.emplace_back(runs.front().Start, strips.Top(strip), runs.back().End, strips.Bottom(strip));
    }
}

// The order matters: the horizontal step assumes that each rectangle starts where the one before
// ends, which the vertical step brings about. A filler may lie beside its neighbours, and the
// bridges then join them.
void CRegion::GetCompatibleRects(CArray<CRect>& rects) const
{
    GetFilledRects(rects);
    FillSpacesVertically(rects);
    FillSpacesHorizontally(rects);
}

void CRegion::FillSpacesVertically(CArray<CRect>& rects)
{
    CArray<CRect> chain;
    for (const CRect& rect : rects) {
        if (!chain.empty() && rect.top > chain.back().bottom)
            chain.push_back(verticalFiller(chain.back(), rect));
        chain.push_back(rect);
    }
    rects = std::move(chain);
}

void CRegion::FillSpacesHorizontally(CArray<CRect>& rects)
{
    CArray<CRect> chain;
    for (const CRect& rect : rects) {
        VEXO_ASSUME(chain.empty() || rect.top == chain.back().bottom);
        if (!chain.empty() && !shareColumns(chain.back(), rect))
            bridgeTo(chain, rect);
        chain.push_back(rect);
    }
    rects = std::move(chain);
}

// Looks for neighbours in the list with a row gap or no common column; a list of one or none
// passes.
bool CRegion::IsCompatibleRects(std::span<const CRect> rects)
{
    const auto areApart = [](const CRect& upper, const CRect& lower) {
        return upper.bottom != lower.top || !shareColumns(upper, lower);
    };
    return std::ranges::adjacent_find(rects, areApart) == rects.end();
}

CStrips CRegion::processBinOp(const CRegion& firstRegion, const CRegion& secondRegion, TBinaryOperation operation)
{
    const CStrips& first = firstRegion.strips;
    const CStrips& second = secondRegion.strips;
    CStrips result;
    result.Intervals.reserve(first.Intervals.size() + second.Intervals.size());
    result.Strokes.reserve(first.Strokes.size() + second.Strokes.size());
    forEachBand(first, second, MinusInfinity, PlusInfinity, [&](const CBand& band) {
        // Room for the entries of both lines and one more; the operation writes straight into it
        // and returns the count to commit.
        const int room = first.EntryCount(band.FirstStrip) + second.EntryCount(band.SecondStrip) + 1;
        CIntRLEStroke* const out = result.reserveStrip(band.Top, room);
        result.commitStrip(operation(first.Line(band.FirstStrip), second.Line(band.SecondStrip), out));
    });
    result.Close();
    return result;
}

CRegion& CRegion::processBinOp(const CRegion& other, TBinaryOperation operation)
{
    // The result is complete before this region's strips are replaced, so the other region may be
    // this one itself.
    createFromInternals(processBinOp(*this, other, operation));
    return *this;
}

} // namespace Rgn
