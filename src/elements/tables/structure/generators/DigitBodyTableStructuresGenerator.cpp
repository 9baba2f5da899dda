#include "elements/tables/structure/generators/DigitBodyTableStructuresGenerator.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "elements/tables/structure/generators/TextRows.h"

namespace Paginax {
namespace {

using CGenerator = CDigitBodyTableStructuresGenerator;

// Figures stand close together, so that even a poor white gap is a candidate.
constexpr CQuality minBlackSeparatorVertSplitPointQuality{ 51 };
constexpr CQuality minDottedSeparatorVertSplitPointQuality{ 716 };
constexpr CQuality minInversionVertSplitPointQuality{ 716 };
constexpr CQuality minGradientSeparatorVertSplitPointQuality{ 716 };
constexpr CQuality minWhiteVertSplitPointQuality{ 128 };
constexpr CVertSplitPointMinima minVertSplitPointQuality{ minBlackSeparatorVertSplitPointQuality,
    minDottedSeparatorVertSplitPointQuality, minInversionVertSplitPointQuality,
    minGradientSeparatorVertSplitPointQuality, minWhiteVertSplitPointQuality };

// Rules set off headers only from a body that has so many row boundaries, and few rules among them.
constexpr int minBodySplitPoints = 4;
constexpr rational maxBodyRulesShare{ 1, 4 };
// A column of labels, in line heights.
constexpr int minHeaderColumnWidth = 8;
// A short word is narrower than this many of its heights.
constexpr rational shortWordAspectLimit{ 7, 2 };
// How far texture makes a line stick out of its row, in pixels.
constexpr int texturedRowMargin = 4;
// Headers are marked only beside a body of so many rows.
constexpr int minBodyRows = 3;
// A boundary this far inside the body is still its edge. In line heights.
constexpr rational bodyEdgeTolerance{ 1, 4 };

bool isShortWord(const CWordFragment* word)
{
    return TableTools::IsGoodWordFragment(*word) && word->Width() < shortWordAspectLimit * word->Height();
}

// The rows and columns outside the body are the headers, provided that enough of a body remains.
void detectTableHeaders(const CSRect& body, CTableStructure& structure)
{
    const int tolerance = bodyEdgeTolerance.TruncOf(structure.GetLineHeight());
    const auto countOutside = [&](TSide side) {
        return CountIf(structure.GetGridStructure().SplitPointsAlong(AxisOf(side)), [&](const auto& boundary) {
            return OutwardSign(side) * (body.Side(side) - boundary->GetPosition()) < tolerance;
        });
    };
    const int left = countOutside(SD_Left);
    const int top = countOutside(SD_Top);
    const int right = countOutside(SD_Right);
    const int bottom = countOutside(SD_Bottom);
    if (structure.GetRowsCount() - top - bottom >= minBodyRows && structure.GetColumnsCount() > left + right)
        structure.SetHeaderColumnsAndRows(left, top, right, bottom);
    else
        structure.SetHeaderColumnsAndRows(0, 0, 0, 0);
}

} // namespace

CInterval CGenerator::CSplitPointsHypothesis::Body(CInterval whole) const
{
    return { BodyStartIndex ? At(SplitPoints, *BodyStartIndex)->GetPosition() : whole.start,
        BodyEndIndex ? At(SplitPoints, *BodyEndIndex)->GetPosition() : whole.end };
}

CGenerator::CDigitBodyTableStructuresGenerator(const CTableGeneratorInput& input, bool isTextured)
    : CTableStructuresGenerator(input)
    , isTextured(isTextured)
{
}

CTableStructures CGenerator::Generate(const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints) const
{
    const auto rows =
        createHorzSplitPointsHypotheses(fillHorzTableStructureSplitPoints(horzSplitPoints, vertSplitPoints).Kept);
    if (rows.empty())
        return {};
    const auto columns =
        createVertSplitPointsHypotheses(fillVertTableStructureSplitPoints(vertSplitPoints, horzSplitPoints));
    return createTableStructures(rows, columns, std::bind_front(&CGenerator::createTableStructure, this));
}

bool CGenerator::shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints&) const
{
    return isBadVertSplitPointQuality(splitPoint, minVertSplitPointQuality);
}

CGenerator::CHypotheses CGenerator::createHorzSplitPointsHypotheses(const CSplitPoints& horz) const
{
    if (horz.empty())
        return {};
    CHypotheses hypotheses{ { MergedAndSorted(horz, lineHeight) } };
    if (auto withHeaders = detectPossibleHorzHeaders(hypotheses.front().SplitPoints))
        hypotheses.push_back(std::move(*withHeaders));
    return Filtered(hypotheses, [&](const auto& rows) { return isPossibleDigitBody(rows, AX_Vertical); });
}

CGenerator::CHypotheses CGenerator::createVertSplitPointsHypotheses(const CSplitPoints& vert) const
{
    if (vert.empty())
        return {};
    const CSplitPointsHypothesis columns = detectPossibleVertHeaders(MergedAndSorted(vert, lineHeight));
    return isPossibleDigitBody(columns, AX_Horizontal) ? CHypotheses{ columns } : CHypotheses();
}

// The body lies between the lowest rule of the upper quarter and the highest of the lower one. Outside it only rules
// part rows.
std::optional<CGenerator::CSplitPointsHypothesis> CGenerator::detectPossibleHorzHeaders(const CSplitPoints& horz) const
{
    CSplitPoints inner = horz;
    CTableBorders borders;
    borders.TakeFrom(inner, AX_Vertical, rect, lineHeight);

    const int upperQuarter = (3 * rect.top + rect.bottom) / 4;
    const int lowerQuarter = (rect.top + 3 * rect.bottom) / 4;
    const CSplitPoints rules = ExplicitSplitPointsOf(inner);
    const auto topRule =
        FirstThat(rules | std::views::reverse, [&](const auto& rule) { return rule->GetPosition() <= upperQuarter; });
    const auto bottomRule = FirstThat(rules, [&](const auto& rule) { return rule->GetPosition() >= lowerQuarter; });
    if (!topRule && !bottomRule)
        return std::nullopt;

    const int bodyBegin = topRule ? IndexOf(inner, topRule) + 1 : 0;
    const int bodyEnd = bottomRule ? IndexOf(inner, bottomRule) : SizeOf(inner);
    const int bodySize = bodyEnd - bodyBegin;
    if (bodySize < minBodySplitPoints
        || CountIf(std::span(inner).subspan(bodyBegin, bodySize), &CSplitPoint::IsExplicit)
            > maxBodyRulesShare * bodySize)
        return std::nullopt;

    CSplitPointsHypothesis rows;
    if (borders[SD_Top] != nullptr)
        rows.SplitPoints.push_back(borders[SD_Top]);
    for (int i = 0; i < SizeOf(inner); ++i) {
        if (inner[i] == topRule)
            rows.BodyStartIndex = SizeOf(rows.SplitPoints);
        if (inner[i] == bottomRule)
            rows.BodyEndIndex = SizeOf(rows.SplitPoints);
        if (inner[i]->IsExplicit() || (bodyBegin <= i && i < bodyEnd))
            rows.SplitPoints.push_back(inner[i]);
    }
    if (borders[SD_Bottom] != nullptr)
        rows.SplitPoints.push_back(borders[SD_Bottom]);
    return rows;
}

// A wide first column is left out of the body.
CGenerator::CSplitPointsHypothesis CGenerator::detectPossibleVertHeaders(const CSplitPoints& vert) const
{
    CSplitPoints inner = vert;
    CTableBorders borders;
    borders.TakeFrom(inner, AX_Horizontal, rect, lineHeight);

    CSplitPointsHypothesis columns{ vert };
    if (!inner.empty()
        && inner[0]->GetPosition() - borders.Position(SD_Left, rect) >= minHeaderColumnWidth * lineHeight)
        columns.BodyStartIndex = IndexOf(vert, inner[0]);
    return columns;
}

// Every row of the body, or every column, holds a short word. The axis is that of the positions.
bool CGenerator::isPossibleDigitBody(const CSplitPointsHypothesis& hypothesis, TAxis axis) const
{
    const CArray<int> positions = fillSplitPositions(hypothesis, axis);
    VEXO_ASSUME(positions.size() >= 2);
    const auto lacksShortWord = [&](int from, int to) { return !hasShortWord(axis, { from, to }); };
    return std::ranges::adjacent_find(positions, lacksShortWord) == positions.end();
}

// The bounds of the body's rows or columns.
CArray<int> CGenerator::fillSplitPositions(const CSplitPointsHypothesis& hypothesis, TAxis axis) const
{
    CSplitPoints inner = hypothesis.SplitPoints;
    CTableBorders borders;
    borders.TakeFrom(inner, axis, rect, lineHeight);
    const CInterval body =
        hypothesis.Body({ borders.Position(StartSide(axis), rect), borders.Position(EndSide(axis), rect) });

    CArray<int> positions{ body.start };
    for (const auto& splitPoint : inner) {
        if (body.start < splitPoint->GetPosition() && splitPoint->GetPosition() < body.end)
            positions.push_back(splitPoint->GetPosition());
    }
    positions.push_back(body.end);
    return positions;
}

bool CGenerator::hasShortWord(TAxis axis, CInterval band) const
{
    VEXO_ASSUME(!band.IsEmpty());
    const int margin = isTextured && axis == AX_Vertical ? texturedRowMargin : 0;
    return std::ranges::any_of(GoodLinesInside(*horzLines, rect.WithInterval(axis, band.Inflated(margin)), lineHeight),
        [](const CLineFragment* line) { return std::ranges::any_of(line->WordFragments(), isShortWord); });
}

CPtr<CTableStructure> CGenerator::createTableStructure(
    const CSplitPointsHypothesis& rows, const CSplitPointsHypothesis& columns) const
{
    const CSRect body = CSRect::FromIntervals(columns.Body(rect.HorzInterval()), rows.Body(rect.VertInterval()));
    if (body.IsRectEmpty())
        return nullptr;

    const auto wordLines = breakBodyLinesIntoWords(body);
    CSplitPoints horz = rows.SplitPoints;
    CSplitPoints vert = correctVertSplitPoints(body, *wordLines, columns, horz);
    if (!isDigitBodyRect(body, *wordLines, horz, vert))
        return nullptr;
    const CTableBorders borders = takeBorders(horz, vert);
    if (isGridEmpty(borders, horz, vert))
        return nullptr;

    const auto lines = TableTools::UnionLineFragments(
        wordLines, TableTools::CopyIndivisibleTableLineFragments(vertLines, body, horz, vert));
    auto structure = createGrid(TSM_DigitBody, lines, borders, horz, vert);
    // The mergers heed the headers, and may take boundaries out of them.
    detectTableHeaders(body, *structure);
    completeCells(*structure, CS_None);
    detectTableHeaders(body, *structure);
    return structure;
}

// Figures of neighbouring columns often stand close enough to have been built into one line.
CPtr<const CLineFragments> CGenerator::breakBodyLinesIntoWords(const CSRect& body) const
{
    const auto result = MakeObject<CLineFragments>();
    for (const CLineFragment* line : horzLines->GetRectObjects(rect)) {
        if (!line->Overlaps(body) || line->WordFragments().Size() == 1) {
            result->AddObject(line);
            continue;
        }
        for (const CWordFragment* word : line->WordFragments()) {
            if (!word->Overlaps(rect))
                continue;
            const auto wordLine = MakeObject<CLineFragment>();
            wordLine->AddWordFragment(word);
            wordLine->SetRect(word->Rect());
            result->AddObject(wordLine);
        }
    }
    return result;
}

} // namespace Paginax
