// A piece of a text line: word fragments of one inversion and one direction, in any order.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CLineFragment : public CPageObject {
public:
    using CWords = CBalancedArray<CPtr<const CWordFragment>>;

    // No words, no kernel, the zero rectangle.
    CLineFragment();
    // Takes the word's rectangle, kernel, inversion and direction.
    explicit CLineFragment(const CWordFragment* wordFragment);

    const CWords& WordFragments() const { return wordFragments; }
    // Changes neither the rectangle nor the kernel nor the flags: the caller sets those.
    void AddWordFragment(const CWordFragment* wordFragment);

    bool IsInverted() const { return isInverted; }
    void SetInverted(bool value) { isInverted = value; }
    bool IsVertical() const { return isVertical; }
    void SetVertical(bool value);
    // The axis along which the text runs.
    TAxis Axis() const { return isVertical ? AX_Vertical : AX_Horizontal; }

    // The kernel, as for a word fragment: -1 when absent.
    int UpperLine() const { return upperLine; }
    int BaseLine() const { return baseLine; }
    bool HasKernel() const { return upperLine != -1 && baseLine != -1; }
    void SetKernel(int upper, int base);
    // Always sets both lines. Hieroglyphs fill the whole height of their line.
    void CalculateKernelByLetters(bool isHieroglyphic);
    // The height of its own kernel, else that of its words' typical kernel, else -1.
    int GetKernelHeight() const;
    // The part of the rectangle in that kernel; the whole rectangle when there is none.
    CSRect CalculateRoughKernelRect() const;

    // The words' text qualities, weighted by area. Computed on first use.
    CQuality GetTextQuality() const;
    // How well the words stand on one base line. Computed on first use.
    CQuality GetWordFragmentsPositionQuality() const;

    // How well a word sits in the line. The two fuzzy intervals of ratios hold the distance of the word's top from
    // the line's top and of its bottom from the line's bottom, downward, in heights of the line.
    template<class TFuzzyInterval>
    CQuality CalculateWordFragmentCorrelationQuality(
        const CWordFragment& wordFragment, const TFuzzyInterval& top, const TFuzzyInterval& bottom) const
    {
        return bottom.Contains(offsetFromEdge(wordFragment, SD_Bottom))
            * top.Contains(offsetFromEdge(wordFragment, SD_Top));
    }

private:
    int upperLine = -1;
    int baseLine = -1;
    CWords wordFragments;
    bool isInverted = false;
    bool isVertical = false;
    mutable CQuality textQuality;
    mutable CQuality positionQuality;
    mutable int kernelHeight = -1;

    void invalidateCaches();
    rational offsetFromEdge(const CWordFragment& wordFragment, TSide side) const;
    CQuality calculateTextQuality() const;
    CQuality calculateWordFragmentsPositionQuality() const;
};

using CLineFragmentsMap = CRectangularObjectsMap<const CLineFragment>;
class CLineFragments : public CFastObject, public CRectangularObjectsContainer<const CLineFragment> { };

} // namespace Paginax
