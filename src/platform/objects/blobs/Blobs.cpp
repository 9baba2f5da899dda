#include "platform/objects/blobs/Blobs.h"

#include "platform/objects/blobs/DisjointSets.h"

#include <paginax/platform/image/Region.h>

namespace Paginax::Extraction {

CBlobs::CBlobs(CRunImage image)
    : runs(std::move(image))
    , labels(runs.RunNumberLimit())
{
    label();
    measure();
}

CRunImage CBlobs::ImageOf(int index) const
{
    const CRect& rect = blobs[index].rect;
    CRunImage image(rect.Width());
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (const CRleStroke& run : runs.Row(y, rect.HorzInterval())) {
            if (IndexOf(run) == index)
                image.AddRun(run.Start - rect.left, run.End - rect.left);
        }
        image.EndRow();
    }
    return image;
}

CPtr<Image::IRegion> CBlobs::RegionOf(int index) const
{
    return ImageOf(index).ToRegion(blobs[index].rect.TopLeft());
}

CArray<CPtr<const CRasterComponent>> CBlobs::CreateComponents(bool isInverted) const
{
    CArray<CPtr<const CRasterComponent>> components;
    components.reserve(blobs.size());
    for (const CBlob& blob : blobs)
        components.push_back(MakeObject<CRasterComponent>(CSRect(blob.rect), blob.statistics, isInverted));
    return components;
}

CExtendedRleImageData CBlobs::CreateLabels(CArray<CPtr<const CRasterComponent>> components) const
{
    CArray<const CRasterComponent*> runComponents;
    runComponents.reserve(labels.size());
    CArray<int> lineStarts{ 0 };
    for (int y = 0; y < runs.Height(); ++y) {
        for (const CRleStroke& run : runs.Row(y))
            runComponents.push_back(components[IndexOf(run)]);
        lineStarts.push_back(SizeOf(runComponents));
    }
    return { std::move(components), std::move(runComponents), std::move(lineStarts) };
}

// Two touching runs that are connected already close a ring, which is one more hole.
void CBlobs::label()
{
    CDisjointSets sets(runs.RunNumberLimit());
    std::vector<int> ringRuns;
    for (int y = 1; y < runs.Height(); ++y) {
        const CRleStroke* upper = runs.Row(y - 1).data();
        const CRleStroke* lower = runs.Row(y).data();
        while (!upper->IsSentinel() && !lower->IsSentinel()) {
            const bool areTouching = upper->Start <= lower->End && lower->Start <= upper->End;
            if (areTouching && !sets.Unite(runs.NumberOf(*upper), runs.NumberOf(*lower)))
                ringRuns.push_back(runs.NumberOf(*lower));
            ++(upper->End < lower->End ? upper : lower);
        }
    }

    for (int y = 0; y < runs.Height(); ++y) {
        for (const CRleStroke& run : runs.Row(y)) {
            const int number = runs.NumberOf(run);
            const int first = sets.Find(number);
            labels[number] = first == number ? Count() : labels[first];
            if (first == number)
                blobs.push_back({ CRect(run.Start, y, run.End, y + 1) });
        }
    }
    for (const int number : ringRuns)
        ++blobs[labels[number]].statistics.holes;
}

void CBlobs::measure()
{
    for (int y = 0; y < runs.Height(); ++y) {
        for (const CRleStroke& run : runs.Row(y)) {
            auto& [rect, statistics] = blobs[IndexOf(run)];
            rect.left = std::min<int>(rect.left, run.Start);
            rect.right = std::max<int>(rect.right, run.End);
            rect.bottom = y + 1;
            statistics.blackPixels += run.Length();
            statistics.longestHorizontalRun = std::max(statistics.longestHorizontalRun, run.Length());
            ++statistics.horizontalRuns;
        }
    }
    runs.ForEachVerticalRun([&](const CRleStroke& run, int, CInterval rows) {
        CRasterStatistics& statistics = blobs[IndexOf(run)].statistics;
        statistics.longestVerticalRun = std::max(statistics.longestVerticalRun, rows.Length());
        ++statistics.verticalRuns;
    });
}

} // namespace Paginax::Extraction
