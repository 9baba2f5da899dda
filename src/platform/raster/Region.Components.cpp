// Connected parts and holes: a union-find over the runs of neighbouring strips.
#include <paginax/platform/raster/Region.h>

#include <algorithm>
#include <deque>

namespace Rgn {
namespace {

struct CRegionConnectivityComponent {
    // Null in a root.
    CRegionConnectivityComponent* MergedWith = nullptr;
    // Filled only in roots, once all strips are labelled.
    CArray<CRect> Rects;
};

// In order of creation, at steady addresses.
using TComponents = std::deque<CRegionConnectivityComponent>;

// A run and its component. Sentinels have none.
struct CIntRLEStrokeExt {
    // Pointing at the shared sentinel lets a default entry stand for a whole empty strip.
    const CIntRLEStroke* Stroke = &CIntRLEStroke::Sentinel;
    CRegionConnectivityComponent* Component = nullptr;
};

CRegionConnectivityComponent* getLastMergeWith(CRegionConnectivityComponent* component)
{
    while (component->MergedWith != nullptr)
        component = component->MergedWith;
    return component;
}

// Needed after a join, since entries further left may still name a component that is no longer a
// root. The strip below then starts from roots.
void modifyStrokes(CIntRLEStrokeExt* entries)
{
    for (; !entries->Stroke->IsSentinel(); ++entries)
        entries->Component = getLastMergeWith(entries->Component);
}

// Labels the runs of a strip by those above them. Tells whether it joined two components.
bool addStrip(
    const CIntRLEStroke* run, const CIntRLEStrokeExt* above, CIntRLEStrokeExt* current, TComponents& components)
{
    bool hasJoined = false;
    for (; !run->IsSentinel(); ++run) {
        // Ends are exclusive, so runs that meet only at a corner stay apart: { 0, 3 } above { 3, 5
        // } is skipped. A run above that reaches further right is kept, as it may touch the next
        // run too.
        while (!above->Stroke->IsSentinel() && above->Stroke->End <= run->Start)
            ++above;
        CRegionConnectivityComponent* root = nullptr;
        // No sentinel test is made here, so the sentinel's Start must not lie below the End of a
        // run.
        for (const CIntRLEStrokeExt* touching = above; touching->Stroke->Start < run->End; ++touching) {
            CRegionConnectivityComponent* const otherRoot = getLastMergeWith(touching->Component);
            if (root == nullptr) {
                root = otherRoot;
            } else if (otherRoot != root) {
                // The root of the first run touched survives and the others are linked to it;
                // nothing is copied, as no rectangles have been gathered yet.
                otherRoot->MergedWith = root;
                hasJoined = true;
            }
        }
        *current++ = { run, root != nullptr ? root : &components.emplace_back() };
    }
    return hasJoined;
}

// One entry for each of the strips' entries.
CArray<CIntRLEStrokeExt> labelRuns(const CStrips& strips, TComponents& components)
{
    // Entries at the sentinels' places keep their null component, which ends the walk in
    // GetConnectedRegions.
    CArray<CIntRLEStrokeExt> entries(strips.Strokes.size());
    const CIntRLEStrokeExt emptyStrip;
    const CIntRLEStrokeExt* above = &emptyStrip;
    for (int strip = 0; strip < strips.Count(); ++strip) {
        CIntRLEStrokeExt* const current = &entries[strips.Intervals[strip].FirstStroke];
        if (addStrip(strips.Line(strip), above, current, components))
            modifyStrokes(current);
        above = current;
    }
    return entries;
}

// Makes every link on the way lead straight to the root.
void shortenLinks(CRegionConnectivityComponent* component)
{
    CRegionConnectivityComponent* const root = getLastMergeWith(component);
    while (component != root)
        component = std::exchange(component->MergedWith, root);
}

} // namespace

// Labels the runs from top to bottom, then gathers each run as a rectangle in its root and builds
// a region from each root's list. An empty region has no components and gives an empty list.
void CRegion::GetConnectedRegions(CArray<CRegion>& regions) const
{
    regions.clear();
    VEXO_ASSUME(!strips.Strokes.empty());
    TComponents components;
    const CArray<CIntRLEStrokeExt> entries = labelRuns(strips, components);
    for (CRegionConnectivityComponent& component : components)
        shortenLinks(&component);

    const auto isRoot = [](const CRegionConnectivityComponent& component) { return component.MergedWith == nullptr; };
    const auto rootCount = std::ranges::count_if(components, isRoot);
    if (rootCount == 1) {
        regions.push_back(*this);
        return;
    }

    for (int strip = 0; strip < strips.Count(); ++strip) {
        for (auto entry = &entries[strips.Intervals[strip].FirstStroke]; entry->Component != nullptr; ++entry) {
            getLastMergeWith(entry->Component)
                ->Rects.emplace_back(entry->Stroke->Start, strips.Top(strip), entry->Stroke->End, strips.Bottom(strip));
        }
    }
    regions.reserve(rootCount);
    for (const CRegionConnectivityComponent& component : components) {
        if (isRoot(component))
            regions.emplace_back(component.Rects);
    }
}

// Takes the parts of the surrounding rectangle that the region leaves free and drops those that
// share a side with it, since they are open to the outside. Parts that meet only at a corner count
// as separate holes.
void CRegion::GetHolesRegions(CArray<CRegion>& regions) const
{
    const CRect bounds = SurroundingRect();
    (CRegion(bounds) - *this).GetConnectedRegions(regions);
    std::erase_if(regions, [&](const CRegion& white) {
        const CRect rect = white.SurroundingRect();
        return std::ranges::any_of(AllSides, [&](TSide side) { return rect.Side(side) == bounds.Side(side); });
    });
}

} // namespace Rgn
