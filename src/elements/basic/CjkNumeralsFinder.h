// Finds the bars among word fragments and stacks them into the numerals one, two and three.
#pragma once

#include "elements/basic/CjkNumeral.h"

#include <paginax/platform/objects/Separators.h>
#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CCjkNumeralsFinder {
public:
    // Borrows the fragments and the separators. The character size is in pixels; with -1 nothing is found. On a
    // vertical CJK page the bars stand upright. The rectangle and the resolution have no effect.
    CCjkNumeralsFinder(const CArray<CPtr<const CWordFragment>>& wordFragments, const CBlackSeparators& horzSeparators,
        const CBlackSeparators& vertSeparators, const CSRect& rect, int resolution, int averageCharacterSize,
        bool isVerticalCjk);

    // Replaces the array's content.
    void Find(CPointerArray<CCjkNumeral>& numerals) const;

private:
    using CBars = CArray<const CWordFragment*>;

    const CArray<CPtr<const CWordFragment>>& wordFragments;
    const CBlackSeparators& horzSeparators;
    const CBlackSeparators& vertSeparators;
    const int averageCharacterSize;
    const bool horizontalNumerals;

    TAxis barAxis() const { return horizontalNumerals ? AX_Horizontal : AX_Vertical; }
    CBars findPossibleCjkNumeralWordFragments() const;
    bool isPossibleCjkNumeralWordFragment(const CWordFragment& wordFragment) const;
    bool isNearBlackSeparator(const CWordFragment& wordFragment) const;
    CPointerArray<CCjkNumeral> buildNumerals(CBars bars) const;
    CBars takeLastChain(CBars& bars) const;
};

} // namespace Paginax
