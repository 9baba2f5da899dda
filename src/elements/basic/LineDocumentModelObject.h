// One text line: its words in order, its kernel, its spacing and its quality.
//
// The kernel is the band of the small letters, from the upper line to the base line: y values for a horizontal line,
// x values for a vertical one. Fill a line, give it a kernel, then Update it.
#pragma once

#include "elements/basic/DocumentModelObject.h"
#include "toolset/fuzzy/FuzzyInterval.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CLineFragment;
class IObjectsExtractionParams;

class CLineDocumentModelObject : public CDocumentModelObject, public CTextFlags {
public:
    static CPtr<CLineDocumentModelObject> CreateObject();
    // Takes the fragment's flags, words and kernel (its whole height where it has none). The line is not updated.
    static CPtr<CLineDocumentModelObject> CreateObject(const CLineFragment& lineFragment);

    // The word must have the line's inversion and direction. The line then needs an update.
    void AddWordFragment(const CWordFragment* wordFragment);
    // The upper line must be less than the base line.
    void SetKernel(int upper, int base);
    // Orders the words and computes the rectangle, the spaces and the quality; clamps the kernel into the rectangle.
    // A line left without a kernel is degenerate: worst, with kernel and spaces of -1.
    // Wide positions, for photographed pages, let words stray further from the kernel.
    void Update(const IObjectsExtractionParams* params, bool widePositions);

    bool IsCjkNumeral() const { return isCjkNumeral; }
    void SetCjkNumeral(bool value) { isCjkNumeral = value; }
    // Undefined until the first update.
    CQuality GetQuality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }

    int GetUpperLine() const { return upperLine; }
    int GetBaseLine() const { return baseLine; }
    int GetKernelHeight() const { return baseLine - upperLine; }
    CSRect GetKernelRect() const;

    // These three need an updated line. The widths are -1 for a line without spaces.
    const CArray<CPtr<const CWordFragment>>& GetWordFragments() const;
    int GetSpaceWidth() const;
    int GetMaxSpaceWidth() const;

    // From the first line's base line to the second's upper line, at least 1. The base lines must be in this order.
    static int GetInterlineDistance(const CLineDocumentModelObject& upper, const CLineDocumentModelObject& lower);

    // How well a word belongs to this line, by its size and its position on the kernel.
    CQuality CalculateWordFragmentQuality(const CWordFragment& wordFragment, const IObjectsExtractionParams* params,
        bool useTextQuality, bool widePositions) const;
    // How well the word's top and bottom lie in two intervals of page coordinates.
    CQuality CalculateWordFragmentKernelCorrelationQuality(const CWordFragment& wordFragment,
        const CFuzzyIntervalBase<int>& top, const CFuzzyIntervalBase<int>& bottom) const;
    // The same with intervals in kernel heights, from the upper line and from the base line.
    CQuality CalculateWordFragmentKernelCorrelationQuality(const CWordFragment& wordFragment,
        const CFuzzyIntervalBase<rational>& top, const CFuzzyIntervalBase<rational>& bottom) const;

private:
    friend CObjectMaker;

    CArray<CPtr<const CWordFragment>> wordFragments;
    CQuality quality;
    int upperLine = -1;
    int baseLine = -1;
    int spaceWidth = -1;
    int maxSpaceWidth = -1;
    bool isCjkNumeral = false;
    bool isUpdated = false;

    CLineDocumentModelObject();

    void orderWordFragments();
    void calculateSpaceWidths();
    CQuality calculateQuality(const IObjectsExtractionParams* params, bool widePositions) const;
};

} // namespace Paginax
