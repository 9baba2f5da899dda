// Resizes a run-length image by area: a shrunk pixel is black when at least half of those it covers are, and a grown
// one repeats its source.
#pragma once

#include "utility/image/RLEImage.h"

namespace Utility {

// Where each of the parts begins, and the total last; the larger parts are spread evenly.
CArray<int> DivideEvenly(int total, int parts);

class CRleImageResizer {
public:
    CRleImageResizer(const CRLEImage& image, int newWidth, int newHeight);

    // Once.
    CRLEImage Resize();
    // How many slots that many of the source's may become.
    int64_t newSize(int count) const { return WideProduct(CeilDiv(newHeight, source.Height), count); }

private:
    const CRLEImageData& source;
    const int newWidth;
    const int newHeight;
    const CPtr<CRLEImageData> result;
    // The larger of the two sizes, divided among the pixels of the smaller.
    const CArray<int> rowDivision;
    const CArray<int> columnDivision;

    void shrinkVertical();
    void zoomVertical();
    CRleStroke* writeGroup(const CRleStroke*& input, int linesCount, CRleStroke* output) const;
};

} // namespace Utility
