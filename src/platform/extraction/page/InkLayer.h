// The ink of one polarity, free of rules, on its way from blobs to page objects. It makes one raster component for
// each blob, so that words, dots and the labelled image all share them.
#pragma once

#include "platform/extraction/page/Words.h"

#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/objects/WordFragment.h>

namespace Paginax::Extraction {

class CInkLayer {
public:
    CInkLayer(CBlobs blobs, bool isInverted);

    const CBlobs& Blobs() const { return blobs; }
    bool IsInverted() const { return isInverted; }
    const CArray<CPtr<const CRasterComponent>>& Components() const { return components; }

    CPtr<const CExtendedRleImage> CreateLabelledImage(int resolution) const;
    CPtr<CWordFragment> CreateFragment(const CWord& word, const CPrintScale& scale) const;

private:
    CBlobs blobs;
    bool isInverted;
    CArray<CPtr<const CRasterComponent>> components;
};

// A fragment of the word's class, with no shape. The word's blobs are numbers of components; a vertical word comes
// transposed.
CPtr<CWordFragment> CreateWordFragment(
    const CWord& word, std::span<const CPtr<const CRasterComponent>> components, bool isInverted, TAxis axis);

} // namespace Paginax::Extraction
