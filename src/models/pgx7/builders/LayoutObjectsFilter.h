// Takes out shadows, scraps and stray bits of text, and turns the large objects that are not text into pictures.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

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

    bool isGarbage(const CImageObjectList& objects, const CImageObject& object) const;
    bool isParagraphTooSmall(const CImageObject& paragraph) const;
    bool isFragmentTooSmall(const CImageObject& fragment) const;
    bool isScrap(const CImageObject& object) const;
    bool isLineNearParagraph(const CImageObjectList& objects, const CImageObject& line) const;
};

} // namespace Pgx7
