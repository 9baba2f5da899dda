// Finds the rules at the sides of the text on pre-printed legal paper. On a scan such a rule falls into pieces, dots
// and scraps that pass for words; where it is missing altogether, the white gap beside the line numbers stands for it.
#pragma once

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Vexo {
template<class T>
class CList;
}

namespace Paginax {

class CMergedSeparator;

struct CCompoundVertSeparator {
    CSRect Rect;
    // A drawn rule, not a white gap.
    bool IsExplicit = false;
};

class CCompoundVertSeparatorFinder {
public:
    // The rectangle must not be empty. The width, in pixels, is that of the widest scrap of a rule; a gap must be
    // wider.
    CCompoundVertSeparatorFinder(const IExtractedObjects* objects, const CSRect& rect, int maxWidth);

    // The rules if there are any, else the gaps; from left to right.
    [[nodiscard]] CArray<CCompoundVertSeparator> Find() const;

private:
    const CPtr<const IExtractedObjects> objects;
    const CSRect rect;
    const int maxWidth;

    CSRect textRect() const;
    CArray<CCompoundVertSeparator> findBySeparators() const;
    CList<CMergedSeparator> findExplicitSeparatorElements() const;
    void addNeighboringObjects(const CBlackSeparator& separator, CList<CMergedSeparator>& pieces) const;
    CSRect findNeighboringArea(const CBlackSeparator& separator) const;
    void filterSeparatorsByHeight(CList<CMergedSeparator>& pieces) const;
    void filterSeparatorsByHorizontal(CList<CMergedSeparator>& pieces) const;
    CArray<CCompoundVertSeparator> findGapOnHistogram() const;
    void findGapOnHistogram(const CSRect& strip, TSide outerSide, CArray<CCompoundVertSeparator>& result) const;
};

} // namespace Paginax
