/*
 * Measures chosen ink row by row from the labelled runs of an image. The components of the given
 * objects that overlap the rectangle are first gathered in a set; then the runs of each row are
 * paired with their labels by index, and a run whose label is in the set adds to the row's sum and
 * count.
 */
#include "elements/lines/kernels/InkProfiles.h"

#include "toolset/graphs/FlatMap.h"

#include <paginax/platform/image/Image.h>

#include <variant>

namespace Paginax {
namespace {

using TComponentSet = CFlatMap<const CRasterComponent*, std::monostate>;

TComponentSet fillRasterComponents(const CSRect& rect, std::span<const CRasterObjectInfo* const> objects)
{
    std::size_t count = 0;
    for (const CRasterObjectInfo* object : objects)
        count += object->Components().Size();
    // Every run is looked up, so the set is given room to spare.
    TComponentSet components(2 * count);
    for (const CRasterObjectInfo* object : objects) {
        for (const auto& component : object->Components()) {
            if (component->Overlaps(rect))
                components.TryAdd(component, {});
        }
    }
    return components;
}

} // namespace

CInkProfiles BuildInkProfiles(
    const CExtendedRleImage& image, const CSRect& rect, std::span<const CRasterObjectInfo* const> objects)
{
    const auto components = fillRasterComponents(rect, objects);
    const auto reader = image.GetImage().GetImageReader<Image::IRLEImageReader>();
    // Rows of the rectangle outside the image are not read; their entries stay zero, so the
    // profiles keep the rectangle's full height.
    const CInterval rows = CInterval(rect.VertInterval()) & CInterval(0, image.Data().LinesCount());

    CInkProfiles profiles{ CArray<int>(rect.Height()), CArray<int>(rect.Height()) };
    for (int y = rows.start; y < rows.end; ++y) {
        const auto labels = image.Data().GetLine(y);
        const auto line = reader->Line(y);
        const std::span<const Image::CRleStroke> runs(line.begin(), labels.size());
        // Runs stand in order along the row, so a binary search skips those that end left of the
        // rectangle, and the loop can stop at the first that starts at its right edge or beyond.
        const auto first = std::ranges::lower_bound(runs, rect.left, {}, &Image::CRleStroke::End);
        for (int i = static_cast<int>(first - runs.begin()); i < SizeOf(runs) && runs[i].Start < rect.right; ++i) {
            if (components.Find(labels[i]) != nullptr) {
                profiles.black[y - rect.top] += runs[i].Length();
                ++profiles.strokes[y - rect.top];
            }
        }
    }
    return profiles;
}

} // namespace Paginax
