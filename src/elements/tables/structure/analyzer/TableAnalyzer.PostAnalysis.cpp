// What the generators leave open in a structure: what its cells hold, and whether it is ruled and of single lines.
#include "elements/tables/structure/analyzer/TableAnalyzer.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/generators/TextRows.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Map.h>

namespace Paginax {
namespace {

// A piece of a rule may stick out of its split point by this share of the line height, and so many pixels at most.
constexpr rational separatorTolerance{ 1, 8 };
constexpr int maxSeparatorTolerance = 2;
// The split point must be drawn along so much of the piece.
constexpr rational minDrawnShare{ 1, 2 };
// An object both narrower and lower than this is dirt. In line heights.
constexpr rational minObjectWidth{ 1, 4 };
constexpr rational minObjectHeight{ 2, 3 };
constexpr rational minDotSize{ 1, 4 };

// Two tests must hold. The object must fit into the split point's rectangle widened by the
// tolerance, and explicit causes must cover at least the minimum share of its length. The second
// test keeps text that merely lies within the band of a white gap from being taken for a rule.
bool isObjectPartOfSeparator(const CSplitPoint& splitPoint, const CRectangularArea& object, int tolerance)
{
    const CSInterval along = object.Rect().Interval(splitPoint.Axis());
    return object.IsInsideRect(splitPoint.Rect(), -tolerance, -tolerance)
        && splitPoint.HasCauseInInterval(along.start, along.end, minDrawnShare, SC_Explicit);
}

// Looks at the boundaries whose positions lie on the axis, from the one before the object's start.
bool isObjectPartOfGridSeparator(
    const CTableGridStructure& grid, TAxis axis, const CRectangularArea& object, int tolerance)
{
    // A border may be null, which counts as no match.
    const auto isPartOf = [&](const CTableSplitPoint* boundary) {
        return boundary != nullptr && isObjectPartOfSeparator(*boundary->SplitPoint, object, tolerance);
    };
    const CTableSplitPoints& inner = grid.SplitPointsAlong(axis);
    const int start = object.Rect().Start(axis);

    // The search needs the inner boundaries sorted by position. With boundaries at 100, 200 and
    // 300, a tolerance of 2 and a start of 199, it finds 200 and steps back to 100. The loop then
    // tests 100 and 200 and stops at 300, because 298 is beyond 199. Without the step back, an
    // object that starts a little past its boundary's position would miss it.
    auto boundary = std::ranges::upper_bound(inner, start, {}, &CTableSplitPoint::GetPosition);
    if (boundary != inner.begin())
        --boundary;
    else if (isPartOf(grid.GetBorder(StartSide(axis))))
        return true;
    for (; boundary != inner.end(); ++boundary) {
        if ((*boundary)->GetPosition() - tolerance > start)
            return false;
        if (isPartOf(boundary->get()))
            return true;
    }
    // Reached only when the inner boundaries run out before one lies beyond the object's start, so
    // the end border is the next neighbour.
    return isPartOf(grid.GetBorder(EndSide(axis)));
}

// The page objects in a table, without dirt and without the table's own rules.
class CTableContents {
public:
    // The structure is kept by reference and must outlive this object. The line height is set
    // before the body runs, as the tests in addObjects need it. Gradient separators are not
    // collected.
    CTableContents(const CTableStructure& structure, const IExtractedObjects& extracted)
        : structure(structure)
        , lineHeight(structure.GetLineHeight())
    {
        addObjects(extracted.WordFragments());
        addObjects(extracted.HorzBlackSeparators());
        addObjects(extracted.VertBlackSeparators());
        addObjects(extracted.HorzDottedSeparators());
        addObjects(extracted.VertDottedSeparators());
    }

    // Around those that lie in the cell for the most part. A dot must lie in it wholly.
    CSRect ObjectsRect(const CSRect& cell) const
    {
        CSRect result;
        for (const CRectangularArea* object : map.GetRectObjects(cell)) {
            // Exactly half is not enough, so an object split evenly between two cells counts for
            // neither. An object of area 100 needs more than 50 in the cell. One of area 1000 in a
            // table of 400 needs only more than 200, so a part far outside the table does not shut
            // it out of its cell.
            const bool isMostlyInside =
                2 * IntersectionArea(object->Rect(), cell) > std::min(object->Area(), structure.Area());
            if (object->IsInsideRect(cell) || (isMostlyInside && !dots.Has(object)))
                result |= object->Rect();
        }
        return result;
    }

private:
    const CTableStructure& structure;
    const int lineHeight;
    CRectangularObjectsMap<const CRectangularArea> map;
    // Marks which entries of the map are dots, for the stricter test in ObjectsRect, and keeps a
    // dot from entering the map twice.
    CHashTable<const CRectangularArea*> dots;

    template<class Collection>
    void addObjects(const Collection& collection)
    {
        for (const auto* object : collection.GetRectObjects(structure.Rect())) {
            // At a line height of 24, an object 5 wide and 15 high is dropped, while 5 by 20 or 30
            // by 2 stays, since one large side is enough.
            const bool isDirt =
                object->Width() < minObjectWidth * lineHeight && object->Height() < minObjectHeight * lineHeight;
            // A dropped object takes its dots with it, as they are not looked at either.
            if (isDirt || isPartOfGrid(*object))
                continue;
            map.AddObject(object);
            if constexpr (requires { object->Dots(); })
                addDots(object->Dots());
        }
    }

    void addDots(const CRasterComponents* components)
    {
        if (components == nullptr)
            return;
        for (const CRasterComponent* dot : *components) {
            // Add comes last because it changes the set: a dot that is too small or part of a rule
            // must not be entered.
            if (dot->Rect().MaxDimension() >= minDotSize * lineHeight && !isPartOfGrid(*dot) && dots.Add(dot))
                map.AddObject(dot);
        }
    }

    bool isPartOfGrid(const CRectangularArea& object) const
    {
        // A line height of 8 gives 1 pixel; one of 40 would give 5 and is cut to 2.
        const int tolerance = std::min(separatorTolerance.TruncOf(lineHeight), maxSeparatorTolerance);
        return std::ranges::any_of(AllAxes, [&](TAxis axis) {
            return isObjectPartOfGridSeparator(structure.GetGridStructure(), axis, object, tolerance);
        });
    }
};

void setTableStructureCellsObjectsRects(CTableStructure& structure, const IExtractedObjects& extracted)
{
    // Built once for all cells, since building tests the objects of the whole table against its
    // grid.
    const CTableContents contents(structure, extracted);
    for (CTableCell* cell : structure.GetCellsStructureRW().Cells())
        cell->SetObjectsRect(contents.ObjectsRect(cell->Rect()));
}

bool isExplicitSeparatorsSplitPoint(const CTableSplitPoint* boundary)
{
    // A boundary with a white gap among its causes does not count, even if a rule is drawn there
    // too.
    return boundary->IsExplicit() && !boundary->SplitPoint->HasCause(SC_WhiteGap);
}

bool isExplicitSeparatorsTableStructure(const CTableStructure& structure)
{
    return std::ranges::all_of(AllAxes, [&](TAxis axis) {
        const auto boundaries = structure.GetGridStructure().BoundariesAlong(axis);
        // The test for emptiness is needed because all_of is true for an empty list; an axis
        // without boundaries would otherwise pass as ruled.
        return !boundaries.empty() && std::ranges::all_of(boundaries, isExplicitSeparatorsSplitPoint);
    });
}

bool isSingleLineTableCell(const CTableCell& cell, int lineHeight)
{
    CArray<CSRect> kernels;
    for (const CLineFragment* line : cell.GetLineFragments()) {
        const CSRect kernel = line->CalculateRoughKernelRect();
        // Lines that fail here are passed over, so they cannot make a cell count as one of several
        // lines.
        if (cell.Rect().Contains(kernel) && TableTools::IsGoodLineFragment(*line, lineHeight))
            kernels.push_back(kernel);
    }
    return FormOneTextRow(std::move(kernels));
}

// Headers may hold what they like.
bool isSingleLineTableStructure(const CTableStructure& structure)
{
    const CSRect body = structure.GetBodyRect();
    return std::ranges::all_of(structure.GetCellsStructure().Cells(), [&](const CTableCell* cell) {
        // A cell that lies only partly in the body is not inside it and passes untested.
        return !cell->IsInsideRect(body) || isSingleLineTableCell(*cell, structure.GetLineHeight());
    });
}

void setTableStructureProperties(CTableStructure& structure)
{
    // Both flags must be set before isBadTableStructureByProperties reads them. The analyzer's
    // test for skipping models relies on them as well.
    structure.SetExplicitSeparatorsTable(isExplicitSeparatorsTableStructure(structure));
    structure.SetSingleLineTable(isSingleLineTableStructure(structure));
}

bool isBadTableStructureByProperties(const CTableStructure& structure)
{
    // A structure of any model not named here passes, whatever its flags say.
    switch (structure.GetTableStructureModel()) {
    case TSM_ExplicitSeparators:
        return !structure.IsExplicitSeparatorsTable();
    case TSM_SingleLine:
        return !structure.IsSingleLineTable();
    case TSM_TwoTextColumns:
        return structure.GetColumnsCount() != 2;
    default:
        return false;
    }
}

} // namespace

bool CTableAnalyzer::PostAnalyzeTableStructure(
    CTableStructure& structure, const IExtractedObjects* extracted, bool textureIntersection)
{
    VEXO_ASSUME(extracted != nullptr);
    setTableStructureCellsObjectsRects(structure, *extracted);
    setTableStructureProperties(structure);
    // A rejected structure already has its cells' rectangles and its two flags changed, but not
    // its texture flag.
    if (isBadTableStructureByProperties(structure))
        return false;
    structure.SetTextureIntersection(textureIntersection);
    return true;
}

} // namespace Paginax
