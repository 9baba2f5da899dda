// Horizontal rules of one extent that lie well apart frame something, most often a table. No gutter runs between them.
#pragma once

#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/image/Region.h>

namespace Paginax::MultyColumn {

class CParallelSeparatorsSets {
public:
    CParallelSeparatorsSets() = default;
    // Of the black, dotted and gradient separators that lie wholly in the rectangle.
    CParallelSeparatorsSets(const IExtractedObjects& objects, const CSRect& rect, int lineHeight);

    // A gutter at x would run well inside a set.
    bool ConflictsWithParallelSeparators(int x) const;
    // The column takes only a part of a rule that spans its set.
    bool HasConflictsWithParallelSeparators(const Image::IRegion* column) const;
    bool HaveConflictsWithParallelSeparators(const CArray<CPtr<const Image::IRegion>>& columns) const;

private:
    int lineHeight = 0;
    // Set after set. Sets overlap, so a separator may come several times.
    CArray<CSeparatorVariant> separators;
    CArray<CSRect> setRects;

    bool hasIntersectionsSeparatorsFromRect(const Image::IRegion* column, const CSRect& setRect) const;
};

// For each horizontal rule, the later ones in the list that are parallel to it, in the list's order.
CArray<CArray<int>> FindLaterParallelRules(std::span<const CSRect> rules, int endsTolerance, int minDistance);

} // namespace Paginax::MultyColumn
