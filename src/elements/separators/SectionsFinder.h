// Finds where a block may be cut into sections, one above the other. The block is described by the vertical intervals
// that must stay whole, each with the room it needs, and by its horizontal separators and inverted zones.
#pragma once

#include "elements/separators/SeparatorVariant.h"

namespace Paginax {

class CInvertedZone;
struct CIntervalSpace;

class CSectionsFinder {
public:
    // The room, in pixels, that an interval needs between itself and the text beyond a cut.
    struct CDistances {
        int above = 0;
        int below = 0;
    };

    explicit CSectionsFinder(const CSRect& rect);

    // Needs start < end and no negative distance. The second distances hold where a separator lies in the space. An
    // interval with open ends cannot be cut either, but the distances of the others look past it.
    void AddInterval(int start, int end, CDistances distances, CDistances distancesAtSeparator, bool hasOpenEnds);
    // Only horizontal separators within the block's height count, and only zones that overlap the block.
    void AddSeparator(const CSeparatorVariant& separator);
    void AddInvertedZone(const CInvertedZone* zone);

    // The ordinary cuts from the top, then those at separators from the bottom. A cut stops short of the border of an
    // inverted zone, which may leave it empty. With the flag, such a border makes a cut whatever the distances.
    [[nodiscard]] CArray<CSInterval> Find(bool cutAtInversionBorders);

private:
    struct CIndivisibleInterval {
        CSInterval interval;
        CDistances distances;
        CDistances distancesAtSeparator;
        bool hasOpenEnds = false;

        int GetStart() const { return interval.start; }
    };
    using TDistancesField = CDistances CIndivisibleInterval::*;

    CSRect rect;
    CArray<CIndivisibleInterval> intervals;
    CArray<CSeparatorVariant> separators;
    CArray<const CInvertedZone*> invertedZones;

    CArray<CIntervalSpace> fillSpaces();
    CArray<CIntervalSpace> filterSeparatorsSpaces(CArray<CIntervalSpace>& spaces) const;
    bool isSeparatorsSpace(const CIntervalSpace& space) const;
    void addSplitIntervals(const CArray<CIntervalSpace>& spaces, TDistancesField distances, bool cutAtInversionBorders,
        CArray<CSInterval>& cuts) const;
    bool overlapsWithIntervals(const CIntervalSpace& space, TDistancesField distances) const;
    bool isOnInversionZoneBorder(const CIntervalSpace& space) const;
    CSInterval correctIntervalByInvertedZones(CSInterval cut) const;
};

} // namespace Paginax
