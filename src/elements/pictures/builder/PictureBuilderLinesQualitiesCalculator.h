// Rates how surely line fragments are text lines. A line's own quality is lowered for being small, stubby or crossed by
// other words, and raised for resembling, and lining up with, the lines around it.
#pragma once

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

struct CQualifiedLine {
    CPtr<const CLineFragment> line;
    CQuality quality;

    // With the line's own quality.
    explicit CQualifiedLine(const CLineFragment* line);
};

class CPictureBuilderLinesQualitiesCalculator {
public:
    // Borrows the objects.
    explicit CPictureBuilderLinesQualitiesCalculator(const IExtractedObjects* objects);

    // With penalties and bonuses, in the order given.
    CArray<CQualifiedLine> QualifiedLines(const CArray<CPtr<const CLineFragment>>& lines) const;
    // With the penalties only.
    CQualifiedLine QualifiedLine(const CLineFragment* line) const;

private:
    const IExtractedObjects* const objects;
    const int resolution;

    CQuality calculateSizePenalty(const CLineFragment& line) const;
    CQuality calculateBadIntersectionsPenalty(const CLineFragment& line) const;
};

// The median size of the lines across their direction, each counted with its length; -1 for none.
int MedianLineThickness(std::span<const CLineFragment* const> lines);

} // namespace Paginax
