// The page objects that a text kernel is made of, and the growth of a kernel's rectangle until it holds them all. On a
// noisy page the growth takes many small steps over hundreds of thousands of words, so each step asks the indexes for
// what lies in the part of the rectangle that is new, rather than going over the whole page again.
#pragma once

#include "models/shadow/kernel/TextKernelLines.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>
#include <paginax/platform/objects/Separators.h>

namespace Paginax {

class CTextKernelObjects {
public:
    // All is borrowed. In facing-page mode any word that meets the rectangle counts, not only the line-like ones.
    CTextKernelObjects(const CTextKernelLines& lines, const CArray<const CWordFragment*>& words,
        const CArray<const CBlackSeparator*>& blackSeparators, const CArray<const CDottedSeparator*>& dottedSeparators,
        bool anotherPageMode);

    // The words of the lines that lie at least half in the rectangle, then the other words that meet it, then the rules
    // that lie almost wholly in it; each once, in the order of the lists.
    CArray<const CRectangularArea*> FindIn(const CSRect& rect) const;
    // The rectangle united with the rectangles of the objects that it finds, again and again until nothing changes.
    CSRect Expand(CSRect rect) const;

private:
    class CGrowth;

    const CTextKernelLines& lines;
    const CArray<const CBlackSeparator*>& blackSeparators;
    const CArray<const CDottedSeparator*>& dottedSeparators;
    // Only those that a rectangle can take: without a shape of their own and, outside facing-page mode, line-like.
    CArray<const CWordFragment*> takenWords;
    CRectangularObjectsMap<const CWordFragment> wordsMap;
    CRectangularObjectsMap<const CBlackSeparator> blackSeparatorsMap;
    CRectangularObjectsMap<const CDottedSeparator> dottedSeparatorsMap;
};

} // namespace Paginax
