// The strip of white space between two neighbouring columns, and how clean it is. CIntercolumnBoundCreator makes it.
#pragma once

#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {

class CWordFragment;

class CIntercolumnsBound {
public:
    // The region must not be empty.
    CIntercolumnsBound(const Image::IRegion* region, bool isByBlackSeparator);

    // Gathers what lies on the bound and rates it. The words are sorted by top, then left.
    void FinishBoundCreation(CSInterval xInterval, std::span<const CWordFragment* const> words,
        std::span<const CWhiteSeparator* const> vertSeparators, std::span<const CSeparatorVariant> horzSeparators);
    bool IsValid() const { return isValid; }

    // It runs along a vertical rule.
    bool IsByBlackSeparator() const { return isByBlackSeparator; }
    int GetBoundTop() const { return rows.start; }
    int GetBoundBottom() const { return rows.end; }
    int GetBoundHeight() const { return rows.Length(); }
    // The bound's columns within the interval that it was finished with; possibly empty.
    const CSInterval& GetBoundProjection() const { return xProjection; }
    // Words and rules that cross the bound lower it; white separators along the bound raise it.
    CQuality GetBoundQuality() const { return quality; }

    // These change the rows and the region only. Inflating repeats the edge row; deflating must leave a row.
    void InflateBoundTop(int newTop);
    void InflateBoundBottom(int newBottom);
    void DeflateBoundTop(int newTop);
    void DeflateBoundBottom(int newBottom);

    // The width of the window in which a gutter is sought, for a given word spacing.
    static int GetSpanWidth(int unit, bool wideSpan);

    // The column between two finished bounds, or a bound and a vertical, over rows that the bounds cover.
    // Empty when its sides meet in any row.
    static CPtr<Image::IRegion> CreateColumnRegion(
        const CIntercolumnsBound& left, const CIntercolumnsBound& right, int top, int bottom);
    static CPtr<Image::IRegion> CreateColumnRegion(int left, const CIntercolumnsBound& right, int top, int bottom);
    static CPtr<Image::IRegion> CreateColumnRegion(const CIntercolumnsBound& left, int right, int top, int bottom);

private:
    CPtr<const Image::IRegion> region;
    bool isByBlackSeparator;
    CInterval rows;
    CSInterval xProjection;
    CArray<const CWordFragment*> wordFragments;
    // No two have a row in common.
    CArray<const CWhiteSeparator*> whiteSeparators;
    CArray<CSeparatorVariant> crossingSeparators;
    CQuality quality = UndefinedQuality;
    bool isValid = false;

    bool covers(CInterval wantedRows) const;
    CInterval spanAt(int y) const;
    void inflate(int edgeRow, CInterval newRows);
    void deflate(CInterval newRows);

    void addWordFragmentsOnBound(std::span<const CWordFragment* const> words);
    void addWhiteSeparators(std::span<const CWhiteSeparator* const> separators);
    void addWhiteSeparator(const CWhiteSeparator* separator);
    void addHorzSeparators(std::span<const CSeparatorVariant> separators);
    bool isOnBoundSeparator(const CSeparatorVariant& separator) const;
    CSInterval calculateBoundXExtremums(CSInterval xInterval) const;
    CQuality calculateQuality() const;
    static CQuality calculateWordFragmentPenalty(const CWordFragment* word);
    CQuality calculateSeparatorPenalty(const CSeparatorVariant& separator) const;
    CQuality calculateSeparatorBonus(const CSeparatorVariant& separator) const;
};

} // namespace Paginax
