// Takes out shadows, scraps and stray bits of text, and turns the large objects that are not text into pictures.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <optional>

namespace Pgx7 {

struct CLayoutObjectsFilterParams {
    // Of what is not text.
    int MinObjectSide;
    int MinParagraphHeight;
    int MinNeighbourParagraphWidth;
    int MinLineWidth;
    int MinLineHeight;
    // These stand for the last two when text is being extracted.
    int MinLetterLineWidth;
    int MinLetterLineHeight;

    CLayoutObjectsFilterParams();
};

class CLayoutObjectsFilter {
public:
    // What is taken out is appended to `removed`.
    explicit CLayoutObjectsFilter(CImageObjectList& removed, const CLayoutObjectsFilterParams& params = {})
        : removed(removed)
        , params(params)
    {
    }

    void Filter(CImageObjectList& objects) const;

private:
    CImageObjectList& removed;
    const CLayoutObjectsFilterParams params;

    // The objects still in the list, asked by position, with how far the reach of any of them may stretch.
    struct CNeighbours {
        CNeighbours(const CImageObjectList& objects, const CLayoutObjectsFilter& filter);

        const CImageObjectList& Objects;
        Paginax::CRectangularObjectsMap<const CImageObject> Index;
        int MaxWidening = 0;
        int MaxReach = 0;
    };

    bool isGarbage(const CNeighbours& neighbours, const CImageObject& object) const;
    bool isParagraphTooSmall(const CImageObject& paragraph) const;
    bool isFragmentTooSmall(const CImageObject& fragment) const;
    bool isScrap(const CImageObject& object) const;
    bool isLineNearParagraph(const CNeighbours& neighbours, const CImageObject& line) const;
    bool isNeighbourOf(const CImageObject& line, const CImageObject& text) const;
    // How far beside and how far above and below a neighbour the line may lie, or nothing when it can be none.
    std::optional<std::pair<int, int>> neighbourReach(const CImageObject& text) const;
};

} // namespace Pgx7
