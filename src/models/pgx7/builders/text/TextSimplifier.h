// Cuts in two a paragraph that has swallowed a part of another text.
#pragma once

#include "models/pgx7/builders/MergeRules.h"

namespace Pgx7 {

// Joins the pieces of one row, however far apart.
class CWordMerger : public CRowMergeRules {
protected:
    bool CanMerge(const CImageObject*) const override { return true; }
    bool TryToMerge(CImageObject*& current, CImageObject* other) const override;
};

struct CTextSimplifierParams {
    // The other text is at least this large, and its lines cover more than so much of the paragraph.
    int MinNeighbourHeight = 0;
    int MinNeighbourWidth = 0;
    int64_t MinCoveredArea = 0;
    // The two parts together take less than this share of the paragraph's area, and differ so much at one side.
    rational MaxPartsAreaRatio;
    int MinEdgeOffset = 0;
};

class CTextSimlpifier {
public:
    CTextSimlpifier(const CTextSimplifierParams& params, CImageObjectList& objects)
        : params(params)
        , objects(objects)
    {
    }

    void Simplify();
    // Leaves one object for each row of every paragraph.
    void mergeWordsInLines();
    // The area of the box around the siblings before the child, and of that around it and the rest.
    static int64_t getAreaAfterSplit(const CImageObject& child);

private:
    class CLargeTexts;

    const CTextSimplifierParams params;
    CImageObjectList& objects;

    bool overlapsLargeText(const CLargeTexts& largeTexts, const CImageObject& paragraph) const;
    int getStrangeObjectCutPosition(const CLargeTexts& largeTexts, const CImageObject& paragraph) const;
    void cutStrangeObject(CLargeTexts& largeTexts, CImageObject& paragraph, int y);
};

} // namespace Pgx7
