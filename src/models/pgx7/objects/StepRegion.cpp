#include "models/pgx7/objects/StepRegion.h"

#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Sort.h>

#include <climits>
#include <ostream>

namespace Pgx7 {

CRegion& CRegion::operator=(const CRect& rect)
{
    Steps = rect.IsEmpty() ? CArray<CRect>() : CArray<CRect>{ rect };
    return *this;
}

// Halves are united, so that a step takes part in as many unions as there are halvings, not in one for each rectangle.
CRegion CRegion::OfRects(std::span<const CRect> rects)
{
    if (rects.size() <= 1)
        return rects.empty() ? CRegion() : CRegion(rects.front());
    const size_t half = rects.size() / 2;
    CRegion result = OfRects(rects.first(half));
    result |= OfRects(rects.subspan(half));
    return result;
}

CRect CRegion::BoundingRect() const
{
    return UnionOfRects(Steps);
}

int64_t CRegion::Area() const
{
    return Paginax::SumOf(Steps, &CRect::Area);
}

void CRegion::add(const CRect& rect)
{
    if (!IsEmpty() && Steps.back().HorzInterval() == rect.HorzInterval() && Bottom() == rect.top)
        Steps.back().bottom = rect.bottom;
    else
        Steps.push_back(rect);
}

// The source's steps from the index on, as far as they lie below row y.
void CRegion::addTail(const CRegion& source, int y, int index)
{
    if (index == source.StepCount())
        return;
    const CRect& step = source.Steps[index];
    add(step.WithSide(SD_Top, std::max(step.top, y)));
    Steps.insert(Steps.end(), source.Steps.begin() + index + 1, source.Steps.end());
}

void CRegion::removeEmptyRects()
{
    std::erase_if(Steps, [](const CRect& step) { return step.IsEmpty(); });
}

// This search and the next answer the number of steps when they find nothing.
int CRegion::findLowerBottom(int start, int y) const
{
    while (start < StepCount() && Steps[start].bottom <= y)
        ++start;
    return start;
}

int CRegion::findContaining(int start, int y) const
{
    const int index = findLowerBottom(start, y);
    return index < StepCount() && Steps[index].top <= y ? index : StepCount();
}

// Union and intersection

CRegion CRegion::unionRegion(const CRegion& first, const CRegion& second)
{
    CRegion result;
    int y = std::min(first.Top(), second.Top());
    int i = 0;
    int j = 0;
    while (i < first.StepCount() && j < second.StepCount()) {
        const auto [upper, lower] = std::minmax(first.Steps[i], second.Steps[j], AscendingBy<&CRect::top>());
        y = std::max(y, upper.top);
        const CRect piece = lower.top <= y ? CRect(std::min(upper.left, lower.left), y,
                                std::max(upper.right, lower.right), std::min(upper.bottom, lower.bottom))
                                           : CRect(upper.left, y, upper.right, std::min(upper.bottom, lower.top));
        result.add(piece);
        y = piece.bottom;
        i = first.findLowerBottom(i, y);
        j = second.findLowerBottom(j, y);
    }
    result.addTail(first, y, i);
    result.addTail(second, y, j);
    return result;
}

CRegion CRegion::intersectRegion(const CRegion& first, const CRegion& second)
{
    CRegion result;
    for (int i = 0, j = 0; i < first.StepCount() && j < second.StepCount();) {
        const CRect common = first.Steps[i] & second.Steps[j];
        if (!common.IsEmpty())
            result.add(common);
        const int y = std::min(first.Steps[i].bottom, second.Steps[j].bottom);
        i = first.findLowerBottom(i, y);
        j = second.findLowerBottom(j, y);
    }
    return result;
}

CRegion& CRegion::operator|=(const CRect& rect)
{
    if (rect.IsEmpty())
        return *this;
    if (IsEmpty() || rect.top >= Bottom())
        add(rect);
    else
        *this = unionRegion(*this, CRegion(rect));
    return *this;
}

CRegion& CRegion::operator|=(const CRegion& other)
{
    if (&other == this || other.IsEmpty())
        return *this;
    if (IsEmpty())
        *this = other;
    else if (other.Top() >= Bottom())
        addTail(other, Bottom(), 0);
    else
        *this = unionRegion(*this, other);
    return *this;
}

void CRegion::UnionRegion(const CRegion& first, const CRect& rect)
{
    if (this == &first)
        *this |= rect;
    else
        UnionRegion(first, CRegion(rect));
}

void CRegion::UnionRegion(const CRegion& first, const CRegion& second)
{
    if (this == &first)
        *this |= second;
    else if (this == &second)
        *this |= first;
    else if (first.IsEmpty() || second.IsEmpty())
        *this = first.IsEmpty() ? second : first;
    else
        *this = unionRegion(first, second);
}

void CRegion::cutVertically(int top, int bottom)
{
    std::erase_if(Steps, [&](const CRect& step) { return step.bottom <= top || step.top >= bottom; });
    if (IsEmpty())
        return;
    Steps.front().top = std::max(Top(), top);
    Steps.back().bottom = std::min(Bottom(), bottom);
}

CRegion& CRegion::operator&=(const CRect& rect)
{
    cutVertically(rect.top, rect.bottom);
    return *this = intersectRegion(*this, CRegion(rect));
}

CRegion& CRegion::operator&=(const CRegion& other)
{
    if (&other != this)
        *this = intersectRegion(*this, other);
    return *this;
}

void CRegion::IntersectRegion(const CRegion& first, const CRect& rect)
{
    *this = intersectRegion(first, CRegion(rect));
}

void CRegion::IntersectRegion(const CRegion& first, const CRegion& second)
{
    if (this != &first || this != &second)
        *this = intersectRegion(first, second);
}

// Queries

bool CRegion::HasIntersectionWith(const CRect& rect) const
{
    if (rect.IsEmpty() || rect.top >= Bottom())
        return false;
    for (int i = findLowerBottom(0, rect.top); i < StepCount() && Steps[i].top < rect.bottom; ++i) {
        if (Steps[i].Intersects(rect))
            return true;
    }
    return false;
}

bool CRegion::HasIntersectionWith(const CRegion& other) const
{
    for (int i = 0, j = 0; i < StepCount() && j < other.StepCount();) {
        if (Steps[i].Intersects(other.Steps[j]))
            return true;
        ++(Steps[i].bottom <= other.Steps[j].bottom ? i : j);
    }
    return false;
}

// The greatest left and the least right of the steps from `first` down to row `bottom`.
// The most reversed interval when they do not reach it without a gap.
CInterval CRegion::commonColumns(int first, int bottom) const
{
    constexpr CInterval uncovered(INT_MAX, INT_MIN);
    CInterval columns(INT_MIN, INT_MAX);
    for (int i = first; i < StepCount() && (i == first || Steps[i].top <= Steps[i - 1].bottom); ++i) {
        columns = { std::max(columns.start, Steps[i].left), std::min(columns.end, Steps[i].right) };
        if (Steps[i].bottom >= bottom)
            return columns;
    }
    return uncovered;
}

bool CRegion::rectInRegion(const CRect& rect, int& searchStart) const
{
    if (rect.IsEmpty())
        return true;
    searchStart = findContaining(searchStart, rect.top);
    return commonColumns(searchStart, rect.bottom).Contains(rect.HorzInterval());
}

bool CRegion::RectInRegion(const CRect& rect) const
{
    int searchStart = 0;
    return rectInRegion(rect, searchStart);
}

bool CRegion::RegionInRegion(const CRegion& other) const
{
    int searchStart = 0;
    return std::ranges::all_of(other.Steps, [&](const CRect& step) { return rectInRegion(step, searchStart); });
}

int CRegion::MinRight(int top, int bottom) const
{
    return commonColumns(findContaining(0, top), bottom).end;
}

int CRegion::MaxLeft(int top, int bottom) const
{
    return commonColumns(findContaining(0, top), bottom).start;
}

int64_t CRegion::IntersectionArea(const CRect& rect) const
{
    int64_t area = 0;
    for (int i = findLowerBottom(0, rect.top); i < StepCount() && Steps[i].top < rect.bottom; ++i)
        area += Vexo::IntersectionArea(Steps[i], rect);
    return area;
}

CRect CRegion::GetIntersectionRect(const CRect& rect) const
{
    return UnionOfRects(Steps, [&](const CRect& step) { return step & rect; });
}

CRect CRegion::GetIntersectionRect(const CRegion& other) const
{
    return intersectRegion(*this, other).BoundingRect();
}

CRect CRegion::GetInscribedRect() const
{
    const int left = Paginax::MaxOf(Steps, &CRect::left, INT_MIN);
    const int right = Paginax::MinOf(Steps, &CRect::right, INT_MAX);
    return left < right ? CRect(left, Top(), right, Bottom()) : CRect();
}

bool CRegion::IsValid() const
{
    const auto overlap = [](const CRect& upper, const CRect& lower) { return upper.bottom > lower.top; };
    return std::ranges::none_of(Steps, &CRect::IsEmpty) && std::ranges::adjacent_find(Steps, overlap) == Steps.end();
}

void CRegion::Dump(std::ostream& stream) const
{
    stream << "\r\nRegion:\r\n";
    for (const CRect& step : Steps)
        stream << "(L " << step.left << ",T " << step.top << ",R " << step.right << ",B " << step.bottom << ") ";
}

} // namespace Pgx7
