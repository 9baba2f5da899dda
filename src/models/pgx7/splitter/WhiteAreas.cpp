/*
 * Sweeps the page column by column, finds the tall white runs between the objects in the current
 * column, and links them to those of the column before. Linked runs form components, which are
 * merged when a later run touches several of them. A column is handed over as a line, so x becomes
 * y in the result. Columns must arrive in order and without gaps, as a run is compared with the
 * preceding line alone.
 */
#include "models/pgx7/splitter/WhiteAreas.h"

#include "toolset/geometry/RectComparers.h"

#include <deque>

namespace Pgx7 {
namespace {

struct CConnectedComponent : CImageStatistics {
    CSRect Rect;
    CConnectedComponent* MergedInto = nullptr;

    // Follows the chain of merges to the surviving component and shortens it on the way, so later
    // lookups are quick.
    CConnectedComponent& Live() { return MergedInto == nullptr ? *this : *(MergedInto = &MergedInto->Live()); }
};

struct CDeltaOverlappingConnectivityChecker {
    int Delta;

    bool AreConnected(CInterval first, CInterval second) const
    {
        // Both ends must agree, not just overlap. With a delta of 20, 100 to 300 joins 110 to 315
        // but not 100 to 330, so an area ends where its height jumps.
        return first.SignedOverlap(second) >= 0 && std::abs(first.start - second.start) < Delta
            && std::abs(first.end - second.end) < Delta;
    }
};

// Labels runs that arrive line after line.
class CConnectedAreasCalculator {
public:
    explicit CConnectedAreasCalculator(CDeltaOverlappingConnectivityChecker checker)
        : checker(checker)
    {
    }

    void AddLine(int y, const CArray<CInterval>& runs)
    {
        // A line without runs must be added too; otherwise areas on either side of it would be
        // joined.
        std::swap(previous, current);
        current.clear();
        for (const CInterval run : runs)
            current.push_back({ run, &addRun(y, run) });
    }

    void AppendAreas(CImageObjectList& areas) const
    {
        for (const CConnectedComponent& component : components) {
            if (component.MergedInto == nullptr)
                areas.EmplaceLast(component.Rect)->Statistics() = component;
        }
    }

private:
    struct CRun {
        CInterval Interval;
        CConnectedComponent* Component;
    };

    const CDeltaOverlappingConnectivityChecker checker;
    // Runs and merged components hold pointers into this container, and a deque keeps its elements
    // in place when it grows at the end.
    std::deque<CConnectedComponent> components;
    CArray<CRun> previous;
    CArray<CRun> current;

    CConnectedComponent& addRun(int y, CInterval run)
    {
        CConnectedComponent* joined = nullptr;
        // The part of the run with no linked run before it, where new runs across the lines begin.
        // For 100 to 300 after 110 to 300 this is 10.
        int uncovered = run.Length();
        for (const CRun& before : previous) {
            if (!checker.AreConnected(before.Interval, run))
                continue;
            uncovered -= run.Overlap(before.Interval);
            // The earlier run may point to a component that has since been merged, even during
            // this loop, so the survivor is looked up afresh.
            CConnectedComponent& touched = before.Component->Live();
            if (joined == nullptr)
                joined = &touched;
            else
                join(*joined, touched);
        }
        CConnectedComponent& component = joined != nullptr ? *joined : components.emplace_back();
        component.Rect |= CSRect(run.start, y, run.end, y + 1);
        component.AddStatistics(
            { .PixelCount = run.Length(), .HorzRunCount = 1, .VertRunCount = uncovered, .LongestRun = run.Length() });
        return component;
    }

    // Meeting itself, a component has closed a loop.
    static void join(CConnectedComponent& component, CConnectedComponent& other)
    {
        if (&other == &component) {
            ++component.AuxiliaryCount;
            return;
        }
        component.Rect |= other.Rect;
        component.AddStatistics(other);
        other.MergedInto = &component;
    }
};

// The objects are ordered by top.
CArray<CInterval> whiteRunsBetween(const CArray<const CImageObject*>& objects, int height, int minHeight)
{
    CArray<CInterval> runs;
    int bottom = 0;
    for (const CImageObject* object : objects) {
        if (object->Top() - bottom > minHeight)
            runs.emplace_back(bottom, object->Top());
        // An object may end above one that started earlier. After 0 to 50 and then 20 to 30 the
        // bottom stays 50, so no white is reported inside the first.
        bottom = std::max(bottom, object->Bottom());
    }
    if (height - bottom > minHeight)
        runs.emplace_back(bottom, height);
    return runs;
}

} // namespace

void CollectWhiteAreas(
    const CImageObjectList& objects, CSize size, int minHeight, int tolerance, CImageObjectList& areas)
{
    auto byLeft = objects.Nodes();
    Paginax::SortByLeft(byLeft);
    auto next = byLeft.begin();

    CConnectedAreasCalculator calculator({ tolerance });
    CArray<const CImageObject*> active;
    CArray<CInterval> runs{ { 0, size.Height() } };
    for (int x = 0; x < size.Width(); ++x) {
        bool hasChanged = std::erase_if(active, [x](const CImageObject* object) { return object->Right() < x; }) > 0;
        for (; next != byLeft.end() && (*next)->Left() <= x; ++next) {
            active.insert(std::ranges::upper_bound(active, (*next)->Top(), {}, &CImageObject::Top), *next);
            hasChanged = true;
        }
        // The runs depend on the active objects alone, so they are reused until one enters or
        // leaves; the line is still added for each column.
        if (hasChanged)
            runs = whiteRunsBetween(active, size.Height(), minHeight);
        calculator.AddLine(x, runs);
    }
    calculator.AppendAreas(areas);
}

} // namespace Pgx7
