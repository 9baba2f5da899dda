// The 8-connected pieces of a run image as plain records. Most of those that the extraction looks at never become
// page objects.
#pragma once

#include "platform/objects/blobs/RunImage.h"

#include <paginax/platform/objects/ExtendedRleImage.h>

namespace Paginax::Extraction {

struct CBlob {
    CRect rect;
    CRasterStatistics statistics;

    int Width() const { return rect.Width(); }
    int Height() const { return rect.Height(); }
    int Pixels() const { return statistics.blackPixels; }
    // The share of its rectangle that is black.
    double Fill() const { return Pixels() / static_cast<double>(rect.Area()); }
    // How many strokes a row crosses, on average.
    double StrokesPerRow() const { return statistics.horizontalRuns / static_cast<double>(Height()); }
    CBlob Transposed() const { return { rect.Transposed(), statistics.Transposed() }; }
};

// The blobs stand in the order of their first runs.
class CBlobs {
public:
    explicit CBlobs(CRunImage image = CRunImage());

    const CRunImage& Runs() const { return runs; }
    // Of a run of Runs().
    int IndexOf(const CRleStroke& run) const { return labels[runs.NumberOf(run)]; }

    int Count() const { return static_cast<int>(blobs.size()); }
    const CBlob& operator[](int index) const { return blobs[index]; }
    const std::vector<CBlob>& All() const { return blobs; }

    // The image of the blobs for which keep(index) holds; it is asked once for each, in order.
    template<class TPredicate>
    CRunImage Select(TPredicate&& keep) const
    {
        std::vector<char> isKept(blobs.size());
        for (int index = 0; index < Count(); ++index)
            isKept[index] = keep(index);
        return runs.Filtered([&](const CRleStroke& run) { return isKept[IndexOf(run)]; });
    }

    // One blob alone, in an image of its rectangle.
    CRunImage ImageOf(int index) const;
    CPtr<Image::IRegion> RegionOf(int index) const;

    // One page object for each blob, and the runs labelled with them.
    CArray<CPtr<const CRasterComponent>> CreateComponents(bool isInverted) const;
    CExtendedRleImageData CreateLabels(CArray<CPtr<const CRasterComponent>> components) const;

private:
    CRunImage runs;
    std::vector<int> labels;
    std::vector<CBlob> blobs;

    void label();
    void measure();
};

} // namespace Paginax::Extraction
