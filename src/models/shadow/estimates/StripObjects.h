// What the lines of a strip above or below the page are judged against, asked by position: the objects of the shadow
// part that lie around a line, and the candidates of the strip that a word may lie inside. A noisy shadow holds
// hundreds of thousands of bad lines, which every candidate would otherwise walk.
#pragma once

#include "models/shadow/estimates/ShadowLines.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>
#include <paginax/platform/objects/Separators.h>

namespace Paginax {

class CObjectsAroundLine {
public:
    explicit CObjectsAroundLine(const CShadowLines& lines);

    // The sum of `area` over the rectangles of the bad lines and over the garbage words and the rules, of those whose
    // rectangles meet the rectangle strictly: `area` must give 0 for the others, which are not asked.
    template<class TArea>
    int64_t SumAround(const CSRect& rect, TArea area) const
    {
        int64_t sum = 0;
        for (const CLineFragment* line : bad.GetRectObjects(rect))
            sum += area(line->Rect());
        for (const CWordFragment* word : words.GetRectObjects(rect))
            sum += area(word);
        for (const CBlackSeparator* rule : rules.GetRectObjects(rect))
            sum += area(rule);
        return sum;
    }

private:
    CRectangularObjectsMap<const CLineFragment> bad;
    CRectangularObjectsMap<const CWordFragment> words;
    CRectangularObjectsMap<const CBlackSeparator> rules;
};

class CStripCandidates {
public:
    explicit CStripCandidates(const CShadowLines::CLines& lines);

    // Whether the word's rectangle lies inside the rectangle of one of them, edges included.
    bool HoldInside(const CWordFragment& word) const;

private:
    const CShadowLines::CLines& lines;
    CRectangularObjectsMap<const CLineFragment> index;
};

} // namespace Paginax
