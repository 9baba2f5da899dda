/*
 * Builds table structures from pairs of a row list and a column list. Generate filters the
 * candidates, derives several row lists from the thicknesses of the white gaps and at most two
 * column lists from their quality and width, and hands both to the base class with
 * createTableStructure as the callback. Without a row list it stops before the columns are looked
 * at. The callback trims its own copies of the two lists, takes the borders, and gives null when
 * the grid is empty. Thickness limits scale with the line height.
 */
#include "elements/tables/structure/generators/GeneralTableStructuresGenerator.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "elements/tables/structure/generators/ThicknessThresholds.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// A column boundary below these is no candidate at all.
constexpr CQuality minBlackSeparatorVertSplitPointQuality{ 51 };
constexpr CQuality minDottedSeparatorVertSplitPointQuality{ 716 };
constexpr CQuality minInversionVertSplitPointQuality{ 716 };
constexpr CQuality minGradientSeparatorVertSplitPointQuality{ 716 };
constexpr CQuality minWhiteVertSplitPointQuality{ 409 };
// The minima are given by position and all have the same type, so a swapped pair would compile and
// go unnoticed.
constexpr CVertSplitPointMinima minVertSplitPointQuality{ minBlackSeparatorVertSplitPointQuality,
    minDottedSeparatorVertSplitPointQuality, minInversionVertSplitPointQuality,
    minGradientSeparatorVertSplitPointQuality, minWhiteVertSplitPointQuality };
// One below these is left out of the second hypothesis.
constexpr CQuality minSureBlackSeparatorVertSplitPointQuality{ 102 };
constexpr CQuality minSureDottedSeparatorVertSplitPointQuality{ 870 };
constexpr CQuality minSureInversionVertSplitPointQuality{ 921 };
constexpr CQuality minSureGradientSeparatorVertSplitPointQuality{ 921 };
constexpr CQuality minSureWhiteVertSplitPointQuality{ 512 };
// Each of these is higher than its counterpart in minVertSplitPointQuality. Were one not, no
// boundary would be dropped from the second hypothesis by that minimum, since the candidates have
// passed the lower one already.
constexpr CVertSplitPointMinima minSureVertSplitPointQuality{ minSureBlackSeparatorVertSplitPointQuality,
    minSureDottedSeparatorVertSplitPointQuality, minSureInversionVertSplitPointQuality,
    minSureGradientSeparatorVertSplitPointQuality, minSureWhiteVertSplitPointQuality };
// A sure white gap is no sliver, neither beside the usual gap nor beside the line height.
constexpr rational minShareOfUsualGapWidth{ 1, 8 };
constexpr rational minSureGapWidth{ 1, 3 };
// A column boundary runs past two row boundaries at least.
constexpr int minCrossedRowBoundaries = 2;

// The thicknesses of white gaps between rows, in line heights: all beyond the first count alike, and a threshold
// lies below the second. The third serves when the gaps give no hint.
constexpr int maxCountedThickness = 8;
constexpr int thresholdsLimit = 4;
constexpr rational defaultThreshold{ 1, 2 };
// A gap around a rule holds the padding of two cells.
constexpr int attachedThicknessFactor = 2;
// With so many more bare gaps than gaps around rules, every gap may part rows.
constexpr int minIsolatedPerAttached = 8;

// The candidates for row boundaries.
struct CRowCandidates {
    // These are part of every hypothesis, whatever the threshold.
    CSplitPoints Explicit;
    // White gaps without a rule in them, and those with one.
    CSplitPoints Isolated;
    CSplitPoints Attached;

    explicit CRowCandidates(const CSplitPoints& horz)
    {
        CSplitPoints white;
        // The rules must be complete before the gaps are divided by whether a rule runs in them.
        TableTools::FillExplicitSeparatorAndWhiteSplitPoints(horz, Explicit, white);
        for (const auto& gap : white) {
            const int rulesCount = calculateIntersectionWithParallelCount(*gap, Explicit);
            VEXO_ASSUME(rulesCount <= 1);
            (rulesCount == 0 ? Isolated : Attached).push_back(gap);
        }
    }
};

CSplitPoints atLeastAsThick(const CSplitPoints& gaps, int thickness)
{
    return Filtered(gaps, [&](const auto& gap) { return gap->Thickness() >= thickness; });
}

// The last bin takes all that is thicker: at a line height of 20 the histogram has 160 bins, and a
// gap of 200 counts in bin 159. The histogram must not be empty, or the clamp has no valid range.
void countThicknesses(const CSplitPoints& gaps, CArray<int>& histogram)
{
    for (const auto& gap : gaps)
        ++histogram[std::clamp(gap->Thickness(), 0, SizeOf(histogram) - 1)];
}

// At a line height of 20 the values 1 to 79 survive. The sort has to come before unique, which
// removes equal neighbours only; a repeated threshold would give the same hypothesis twice.
void keepUsableThresholds(CArray<int>& thresholds, int lineHeight)
{
    std::erase_if(thresholds, [&](int value) { return value < 1 || value >= thresholdsLimit * lineHeight; });
    std::ranges::sort(thresholds);
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
}

} // namespace

CGeneralTableStructuresGenerator::CGeneralTableStructuresGenerator(const CTableGeneratorInput& input)
    : CTableStructuresGenerator(input)
{
}

CTableStructures CGeneralTableStructuresGenerator::Generate(
    const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints) const
{
    // Rows and columns are both filtered against the raw candidates of the other direction, so
    // neither result depends on the other.
    const auto rows =
        createHorzSplitPointsHypotheses(fillHorzTableStructureSplitPoints(horzSplitPoints, vertSplitPoints).Kept);
    if (rows.empty())
        return {};
    const auto columns =
        createVertSplitPointsHypotheses(fillVertTableStructureSplitPoints(vertSplitPoints, horzSplitPoints));
    return createTableStructures(
        rows, columns, std::bind_front(&CGeneralTableStructuresGenerator::createTableStructure, this));
}

CPtr<CTableStructure> CGeneralTableStructuresGenerator::GenerateEmptyTableStructure(const CSRect& rect,
    const CLineFragments* horzLines, const CLineFragments* vertLines, int lineHeight, int resolution)
{
    const auto lines = TableTools::UnionLineFragments(
        TableTools::CopyTableLineFragments(horzLines, rect), TableTools::CopyTableLineFragments(vertLines, rect));
    // Without strips on either axis the grid has no inner boundaries.
    const CArray<CStrip> noStrips;
    return MakeObject<CTableStructure>(
        rect, lineHeight, TSM_General, lines, noStrips, noStrips, nullptr, nullptr, nullptr, nullptr, resolution);
}

bool CGeneralTableStructuresGenerator::shouldFilterVertSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& horz) const
{
    // A candidate must pass both tests: one of high quality that crosses a single row boundary is
    // still dropped.
    return isBadVertSplitPointQuality(splitPoint, minVertSplitPointQuality)
        || calculateIntersectionWithOrtogonalCount(splitPoint, horz) < minCrossedRowBoundaries;
}

bool CGeneralTableStructuresGenerator::shouldFilterHorzSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& vert) const
{
    return calculateIntersectionWithOrtogonalCount(splitPoint, vert) == 0;
}

int CGeneralTableStructuresGenerator::calculateIntersectionWithOrtogonalCount(
    const CSplitPoint& splitPoint, const CSplitPoints& orthogonal) const
{
    return splitPoint.IsVertical() ? TableTools::CalculateVertIntersectionCount(splitPoint, orthogonal, lineHeight)
                                   : TableTools::CalculateHorzIntersectionCount(splitPoint, orthogonal, lineHeight);
}

void CGeneralTableStructuresGenerator::filterSplitPointsByIntersectionWithOrtogonal(
    CSplitPoints& horz, CSplitPoints& vert) const
{
    const auto reaching = [&](const CSplitPoints& own, const CSplitPoints& orthogonal) {
        return Filtered(own, [&](const auto& splitPoint) {
            return calculateIntersectionWithOrtogonalCount(*splitPoint, orthogonal) > 0;
        });
    };
    // Each list is judged against the other as it came in, hence the temporary: horz is replaced
    // only after vert has been tested against it.
    CSplitPoints keptHorz = reaching(horz, vert);
    vert = reaching(vert, horz);
    horz = std::move(keptHorz);
}

CArray<CSplitPoints> CGeneralTableStructuresGenerator::createHorzSplitPointsHypotheses(const CSplitPoints& horz) const
{
    const CRowCandidates candidates(horz);
    CArray<CSplitPoints> hypotheses;
    // Rules alone are enough for a hypothesis. Without rules and without a gap that qualifies
    // nothing is added, so the list of hypotheses may stay empty.
    const auto addRulesWith = [&](const CSplitPoints& isolated, const CSplitPoints& attached) {
        CSplitPoints rows = candidates.Explicit;
        AppendArray(isolated, rows);
        AppendArray(attached, rows);
        if (!rows.empty())
            hypotheses.push_back(MergedAndSorted(std::move(rows), lineHeight));
    };

    CArray<int> histogram(static_cast<size_t>(maxCountedThickness) * lineHeight);
    countThicknesses(candidates.Isolated, histogram);
    CArray<int> thresholds = findHorzSplitPointsThicknessThresholds(histogram, lineHeight);
    // Decided on the bare gaps alone, before the gaps around rules join the same histogram for the
    // second search and before unusable thresholds are removed.
    const bool areIsolatedAlike = thresholds.empty();
    countThicknesses(candidates.Attached, histogram);
    AppendArray(findHorzSplitPointsThicknessThresholds(histogram, lineHeight), thresholds);
    keepUsableThresholds(thresholds, lineHeight);

    // Gaps that are all alike part rows either all or none.
    if (areIsolatedAlike) {
        // 9 bare gaps against 1 around a rule pass, 8 against 1 do not. Without gaps around rules
        // a single bare gap is enough.
        if (SizeOf(candidates.Isolated) > minIsolatedPerAttached * SizeOf(candidates.Attached))
            addRulesWith(candidates.Isolated, candidates.Attached);
        if (!candidates.Isolated.empty()) {
            // The opposite reading, in which the bare gaps lie inside cells and part nothing. It
            // is ruled out when a gap around a rule is thinner than the thickest bare gap.
            const int thickest = MaxOf(candidates.Isolated, &CSplitPoint::Thickness);
            if (MinOf(candidates.Attached, &CSplitPoint::Thickness, thickest) == thickest)
                addRulesWith({}, candidates.Attached);
        }
        // A last resort when neither reading gave a hypothesis. At a line height of 21 the
        // threshold is 10.
        if (thresholds.empty() && hypotheses.empty())
            thresholds.push_back(defaultThreshold.TruncOf(lineHeight));
    }
    // With a threshold of 10, bare gaps count from a thickness of 10 on, and gaps around rules
    // from 20 on.
    for (const int threshold : thresholds) {
        addRulesWith(atLeastAsThick(candidates.Isolated, threshold),
            atLeastAsThick(candidates.Attached, attachedThicknessFactor * threshold));
    }
    return hypotheses;
}

CArray<CSplitPoints> CGeneralTableStructuresGenerator::createVertSplitPointsHypotheses(const CSplitPoints& vert) const
{
    if (vert.empty())
        return {};
    CArray<CSplitPoints> hypotheses{ MergedAndSorted(vert, lineHeight) };

    CSplitPoints sure = vert;
    CSplitPoints removed;
    MoveSplitPoints(sure, removed, [](const CSplitPoint& splitPoint) {
        return isBadVertSplitPointQuality(splitPoint, minSureVertSplitPointQuality);
    });
    sure = MergedAndSorted(std::move(sure), lineHeight);

    // The usual gap is measured on boundaries that are merged and of sure quality, so that
    // doubtful ones do not shift it. Without a usual width this step is left out.
    if (const CWhiteGapsNorm norm(sure); norm.Width) {
        // With a usual width of 40 and a line height of 24 the limits are 5 and 8, and gaps
        // thinner than 8 go.
        const int minWidth =
            std::max(minShareOfUsualGapWidth.TruncOf(*norm.Width), minSureGapWidth.TruncOf(lineHeight));
        // A boundary that is more than a white gap is exempt, however thin it is.
        MoveSplitPoints(sure, removed, [&](const CSplitPoint& gap) {
            return IsWhiteOnly(gap) && (gap.Thickness() < minWidth || gap.GetQuality() < norm.MinQuality);
        });
    }
    RestoreAttachedSplitPoints(removed, sure, lineHeight);
    // With nothing removed the second hypothesis would repeat the first, and with nothing left it
    // would have no columns. The test has to follow the restoring, which works on both lists.
    if (!removed.empty() && !sure.empty())
        hypotheses.push_back(std::move(sure));
    return hypotheses;
}

CPtr<CTableStructure> CGeneralTableStructuresGenerator::createTableStructure(CSplitPoints horz, CSplitPoints vert) const
{
    // The crossing test is repeated for each pair, because a boundary may have crossed only such
    // candidates as this pair has left out.
    filterSplitPointsByIntersectionWithOrtogonal(horz, vert);
    const CTableBorders borders = takeBorders(horz, vert);
    if (isGridEmpty(borders, horz, vert))
        return nullptr;
    auto structure = createGrid(TSM_General, cutLineFragments(horz, vert), borders, horz, vert);
    completeCells(*structure, CS_AtWhiteGaps);
    return structure;
}

} // namespace Paginax
