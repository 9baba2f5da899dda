// Joins the letters, marks and line fragments of a block into text lines.
#pragma once

#include "models/pgx7/builders/MergeRules.h"
#include "models/pgx7/builders/text/RowSeparators.h"

namespace Pgx7 {

inline constexpr rational DefaultAdaptiveRelativeSpan{ 13, 20 };

int GetDefaultSpaceWidth();

// The defaults follow the run parameters. Lengths are in working pixels, spans in line heights.
struct CLineBuilderParams {
    // No gap this wide is ever bridged.
    int MaxDistance;
    // The span for large type, and for pieces of one text run of the source document.
    rational ColumnRelativeSpan{ 5, 2 };
    // The least common height of two pieces, as a share of their mean height; the second is for joining a line.
    rational VerticalOverlap{ 6, 10 };
    rational LineVerticalOverlap{ 4, 10 };
    rational PunctuationOverlap{ 1, 2 };
    bool MergePunctuation = true;
    // Where large type begins.
    int MinColumnLineHeight;
    rational PunctuationSpanFactor{ 2, 1 };
    // The least width over height of a fragment that starts a line.
    rational MinSeedAspect;
    // A gap that is bridged whatever the line height.
    int SpaceWidth;
    rational RelativeSpan = DefaultAdaptiveRelativeSpan;

    CLineBuilderParams();
};

class CLineBuilder : public CRowMergeRules {
public:
    // Borrows all three. The lists are ordered by top and do not change while it builds; the black separators are
    // taken from the first.
    CLineBuilder(
        const CImageObjectList& separators, const CImageObjectList& whiteSeparators, const CLineBuilderParams& params);

    // Merges in place, and leaves the sorting of the result to the caller.
    void Build(CImageObjectList& objects);

protected:
    bool CanMerge(const CImageObject* object) const override;
    bool TryToMerge(CImageObject*& current, CImageObject* other) const override;

private:
    const CLineBuilderParams& params;
    const CRowSeparators rowSeparators;
    const bool isHieroglyphic;
    const bool hasDiacritics;

    bool canMergeAsLetter(const CImageObject& line, const CImageObject& other) const;
    bool isBarred(const CImageObject& line, const CImageObject& other) const;
    bool canMerge(const CImageObject& line, const CImageObject& other) const;
    bool areNearHorizontally(const CImageObject& first, const CImageObject& second) const;
    bool isSingleColumnInLine(const CImageObject& first, const CImageObject& second) const;
    bool fitVertically(const CImageObject& first, const CImageObject& second) const;
    bool isNoWhiteSeparatorsBetweenObjects(const CImageObject& first, const CImageObject& second) const;
    bool isNoBlackSeparatorsBetweenObjects(const CImageObject& first, const CImageObject& second) const;
    bool areConnectedByBlackSeps(const CImageObject& first, const CImageObject& second) const;

    bool canMergeAsPunctuation(const CImageObject& line, const CImageObject& mark) const;
    int punctuationSpan(const CImageObject& line) const;
    bool isQuotes(const CImageObject& line, const CImageObject& mark) const;
    bool isComma(const CImageObject& line, const CImageObject& mark) const;
    bool isDash(const CImageObject& line, const CImageObject& mark) const;
    bool isPlus(const CImageObject& line, const CImageObject& mark) const;
    bool isWithinSignReach(const CImageObject& line, const CImageObject& mark) const;

    static void mergeWithDiacritics(CImageObjectList& objects);
};

} // namespace Pgx7
