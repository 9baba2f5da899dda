// The typical sizes of a text, from the kernels of its words or lines. All are in pixels: positive, or -1 when unknown.
#pragma once

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax::Extraction {

class CRectGrid;

class CTextMeasures {
public:
    // Of the text in the prevailing direction. Marks and pictures do not count.
    CTextMeasures(IObjectsExtractionSession::CWords words, bool isHieroglyphic);
    CTextMeasures(IObjectsExtractionSession::CLines lines, TAxis axis);

    int LineHeight() const;
    // Both measure the line height themselves when they are given none.
    int InterlineDistance(const CRectGrid& obstacles, int lineHeight) const;
    int WordSpacing(const CRectGrid& obstacles, int lineHeight) const;

private:
    TAxis axis = AX_Horizontal;
    CArray<CRect> kernels;

    int typicalGap(TAxis direction, const CRectGrid& obstacles, int lineHeight, int maxGapInLines) const;
};

// How surely a fragment is a punctuation mark of a line with the given kernel.
CQuality EstimatePunctuationQuality(const CWordFragment& word, CInterval kernel);

} // namespace Paginax::Extraction
