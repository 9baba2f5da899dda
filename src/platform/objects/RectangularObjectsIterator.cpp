/*
 * Sweeps a half-open strip along one axis and keeps in current the areas that overlap it; byStart
 * is sorted beforehand, so a strip that advances takes each area in only once.
 */
#include <paginax/platform/objects/RectangularObjectsIterator.h>

#include <algorithm>

namespace Paginax {

void CRectangularAreaIterator::Initialize(const CArray<const CRectangularArea*>& areas)
{
    byStart = areas;
    std::erase(byStart, nullptr);
    std::ranges::stable_sort(byStart, {}, [&](const CRectangularArea* area) { return axis.Start(*area); });
    current.clear();
    reachedCount = 0;
    stripStart = INT_MIN;
    stripEnd = INT_MIN;
}

void CRectangularAreaIterator::SetNextEnd(int end)
{
    moveTo(stripStart, end);
}

void CRectangularAreaIterator::SetNextStart(int start)
{
    moveTo(start, stripEnd);
}

void CRectangularAreaIterator::moveTo(int start, int end)
{
    // A bound that goes back may need areas already dropped, so the sweep starts again from the
    // first.
    if (start < stripStart || end < stripEnd) {
        current.clear();
        reachedCount = 0;
    }
    stripStart = start;
    stripEnd = end;
    while (reachedCount < byStart.size() && axis.Start(*byStart[reachedCount]) < end)
        current.push_back(byStart[reachedCount++]);
    // An area that ends at 10 is outside a strip that starts at 10.
    std::erase_if(current, [&](const CRectangularArea* area) { return axis.End(*area) <= start; });
}

} // namespace Paginax
