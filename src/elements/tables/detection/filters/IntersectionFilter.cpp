/*
 * Thins out hypotheses that overlap. The main filter holds rounds of duels: a hypothesis meets the
 * live rival it overlaps most until it loses or has no rivals left, and a loser comes back when no
 * overlapping survivor has beaten it, directly or through others. Rounds go on until those that
 * came back cause no overlap. Nested pairs are first judged by coverage and by how the text runs
 * on, the rest by the comparator. The vertical filter holds no duels and drops both sides of an
 * overlap.
 */
#include "elements/tables/detection/filters/IntersectionFilter.h"

#include "elements/tables/detection/GridQueries.h"
#include "elements/tables/detection/filters/FullWidthFilter.h"
#include "elements/tables/detection/filters/TableCoverage.h"
#include "elements/tables/detection/filters/TableHypothesesComparator.h"

namespace Paginax {
namespace {

using CHypothesis = CTablesExtractor::CHypothesis;
using CHypotheses = CTablesExtractor::CHypotheses;

// Both have about the same sides, and the first is clearly taller.
bool isContaining(const CTableStructure& outer, const CTableStructure& inner)
{
    // With line heights of 12, the tolerances are 15 at the sides and 7 at the ends. A table from
    // 98 to 220 then contains one from 100 to 200, as it runs 20 past the bottom; ending at 205,
    // it would not.
    const int sideTolerance = outer.GetLineHeight() + inner.GetLineHeight() / 4;
    const int endTolerance = sideTolerance / 2;
    const int above = inner.Top() - outer.Top();
    const int below = outer.Bottom() - inner.Bottom();
    return std::max(std::abs(outer.Left() - inner.Left()), std::abs(outer.Right() - inner.Right())) <= sideTolerance
        && std::min(above, below) >= -endTolerance && std::max(above, below) > endTolerance;
}

CTableHypothesesComparatorData comparatorDataOf(const CHypothesis& hypothesis)
{
    return { *hypothesis.Structure, hypothesis.CalculateFinalQuality(), hypothesis.GapQuality };
}

CHypotheses selected(const CHypotheses& hypotheses, const CDynamicBitSet& indexes)
{
    CHypotheses result;
    for (const int index : indexes)
        result.push_back(hypotheses[index]);
    return result;
}

// Good for one run, as the duels use up the live set. The list must not be empty, since the line
// height is a median over it, nor change meanwhile, since indexes stand for hypotheses.
class CTournament {
public:
    CTournament(const CTableSearchArea& area, const CLineFragments& lines, const CHypotheses& hypotheses)
        : area(area)
        , lines(lines)
        , hypotheses(hypotheses)
        , comparator(area.Objects())
        , lineHeight(calculateLineHeight(area, hypotheses))
    {
        for (int i = 0; i < SizeOf(hypotheses); ++i)
            alive.Set(i);
    }

    CDynamicBitSet FindSurvivors()
    {
        while (findIntersectedHypothesesToFilter()) { }
        return alive;
    }

private:
    // For each winner, those that it beat and those that they had beaten.
    using CVictories = CArray<CDynamicBitSet>;

    const CTableSearchArea& area;
    const CLineFragments& lines;
    const CHypotheses& hypotheses;
    const CTableHypothesesComparator comparator;
    const int lineHeight;
    CDynamicBitSet alive;

    // One round of duels. True when the losers that came back still overlap something.
    bool findIntersectedHypothesesToFilter()
    {
        const CDynamicBitSet entrants = alive;
        const CVictories victories = fightDuels();

        // Kept apart from the live set until the loop ends, so that a returned loser is not taken
        // for a survivor of the duels.
        CDynamicBitSet returning;
        bool hasOverlaps = false;
        for (const int loser : entrants - alive) {
            const CDynamicBitSet rivals = findIntersectedHypotheses(loser, alive);
            // If A beat B and B had beaten C, then C stays out only if it overlaps A. Otherwise
            // that defeat no longer counts and C may return.
            if (std::any_of(rivals.begin(), rivals.end(), [&](int rival) { return victories[rival].Has(loser); }))
                continue;
            hasOverlaps = hasOverlaps || !rivals.IsEmpty() || !findIntersectedHypotheses(loser, returning).IsEmpty();
            returning.Set(loser);
        }
        alive |= returning;
        // The winner of a round's last duel is still alive and overlaps its loser, which therefore
        // stays out. So each further round starts with fewer hypotheses, and the rounds come to an
        // end.
        VEXO_ASSUME(!hasOverlaps || alive != entrants);
        return hasOverlaps;
    }

    CVictories fightDuels()
    {
        CVictories victories(hypotheses.size());
        for (int i = 0; i < SizeOf(hypotheses); ++i) {
            while (alive.Has(i)) {
                const int rival = findMostlyOverlappedIndex(i, findIntersectedHypotheses(i, alive));
                if (rival == NotFound)
                    break;
                // Lower indexes have either lost or run out of live rivals, and the live set only
                // shrinks during the duels, so no rival can come before i.
                VEXO_ASSUME(rival > i);
                const auto [winner, loser] =
                    wins(hypotheses[i], hypotheses[rival]) ? std::pair(i, rival) : std::pair(rival, i);
                alive.Reset(loser);
                victories[winner].Set(loser);
                // The loser fights no more in this round, so its victories are final when the
                // winner takes them over.
                victories[winner] |= victories[loser];
            }
        }
        return victories;
    }

    // Tables that only graze each other are no rivals.
    CDynamicBitSet findIntersectedHypotheses(int index, const CDynamicBitSet& among) const
    {
        CDynamicBitSet found;
        for (const int other : among) {
            // With a line height of 12, an overlap 6 pixels thick does not count and one of 7
            // does. The hypothesis can find itself if it is in the set; findMostlyOverlappedIndex
            // leaves it out.
            if ((hypotheses[index].Rect() & hypotheses[other].Rect()).MinDimension() > lineHeight / 2)
                found.Set(other);
        }
        return found;
    }

    int findMostlyOverlappedIndex(int index, const CDynamicBitSet& among) const
    {
        int best = NotFound;
        std::int64_t bestArea = 0;
        for (const int other : among) {
            const std::int64_t overlap = IntersectionArea(hypotheses[index].Rect(), hypotheses[other].Rect());
            if (other != index && overlap > bestArea) {
                best = other;
                bestArea = overlap;
            }
        }
        return best;
    }

    bool wins(const CHypothesis& first, const CHypothesis& second) const
    {
        if (isContaining(*first.Structure, *second.Structure)) {
            if (const auto outerWins = judgeNested(*first.Structure, *second.Structure))
                return *outerWins;
        } else if (isContaining(*second.Structure, *first.Structure)) {
            // The verdict is about the outer table, here the second, so it is turned round.
            if (const auto outerWins = judgeNested(*second.Structure, *first.Structure))
                return !*outerWins;
        }
        return comparator.Compare(comparatorDataOf(first), comparatorDataOf(second));
    }

    // Whether the outer one wins, in the cases that need no comparator.
    std::optional<bool> judgeNested(const CTableStructure& outer, const CTableStructure& inner) const
    {
        if (isCoveredBySmallerFragments(outer))
            return false;
        if (isFilledLineTableContinuationBetter(outer, inner))
            return true;
        return std::nullopt;
    }

    bool isCoveredBySmallerFragments(const CTableStructure& table) const
    {
        CArray<CSRect> fragments;
        // Beaten hypotheses count as fragments too, so the verdict on a table does not depend on
        // how far the duels have got.
        for (const CHypothesis& other : hypotheses) {
            if (isContaining(table, *other.Structure) && other.CalculateFinalQuality() > minFinalQuality)
                fragments.push_back(other.Rect());
        }
        return isStackOfTables(table, fragments);
    }

    // The inner one stops in the midst of a text, and the outer one runs on to its end.
    bool isFilledLineTableContinuationBetter(const CTableStructure& outer, const CTableStructure& inner) const
    {
        if (!isFilledLinesTable(inner) || outer.GetTableStructureModel() != inner.GetTableStructureModel()
            || outer.Bottom() - inner.Bottom() <= inner.GetLineHeight() / 2 || hasExplicitBorder(inner, SD_Bottom))
            return false;
        const int innerGap = calcGapAfterTable(inner);
        const int outerGap = calcGapAfterTable(outer);
        // With a line height of 12 and an inner gap of 5, an outer gap of 11 passes and one of 10
        // does not.
        return innerGap <= inner.GetLineHeight() && (outerGap == -1 || 2 * innerGap < outerGap);
    }

    // Down to the next line of text; -1 when there is none.
    int calcGapAfterTable(const CTableStructure& table) const
    {
        const CSRect below(table.Left(), table.Bottom(), table.Right(), area.Rect().bottom);
        // A line that the bottom cuts counts as following if its centre lies below.
        const auto following = Filtered(lines.GetRectObjects(below),
            [&](const CLineFragment* line) { return line->Rect().CenterY() > table.Bottom(); });
        return following.empty() ? -1 : MinOf(following, &CLineFragment::Top) - table.Bottom();
    }
};

} // namespace

void filterIntersectedHypotheses(const CTableSearchArea& area, const CLineFragments& lines, CHypotheses& hypotheses)
{
    // A lone hypothesis has no rival, and an empty list has no median line height. The tournament
    // refers to the list, which is replaced only after the survivors are copied out.
    if (hypotheses.size() > 1)
        hypotheses = selected(hypotheses, CTournament(area, lines, hypotheses).FindSurvivors());
}

void filterIntersectedVerticallyHypotheses(CHypotheses& hypotheses)
{
    hypotheses = Filtered(hypotheses, [&](const CHypothesis& hypothesis) {
        // Each is compared with the whole list: if A overlaps B and B overlaps C, all three go,
        // even when A and C are apart. Elements are told apart by address, so equal ones drop each
        // other.
        return std::ranges::none_of(hypotheses, [&](const CHypothesis& other) {
            return &other != &hypothesis && VerticalOverlap(hypothesis.Rect(), other.Rect()) > 0;
        });
    });
}

} // namespace Paginax
