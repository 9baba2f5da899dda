/*
 * Picks the tables out of a column and tests whether a region would cut into a table or another
 * ruled part of a column. The test collects the black rules that cross the region, then asks of
 * the columns whether such a rule belongs to one or runs beside one of its tables with matching
 * ends. Horizontal and vertical rules share the same code, which measures along and across the
 * axis of the rule.
 */
#include "models/multi_column/ColumnTables.h"

#include "toolset/ranges/Selection.h"

namespace Paginax::MultyColumn {
namespace {

using CSeparators = CArray<CSeparatorVariant>;

// From a table to a rule that still is one of its own. In line pitches.
constexpr int maxTableRuleDistance = 8;

int linePitch(const CPage& page)
{
    return page.LineHeight + page.InterlineDistance;
}

// The black separators that run through the region for more than a line pitch.
CSeparators findIntersectedSeparators(const CPage& page, const Image::IRegion* region)
{
    const CSRect bounds = region->Rect();
    CSeparators result;
    for (const bool isVertical : { false, true }) {
        for (const CBlackSeparator* rule : page.Objects().BlackSeparators(isVertical).GetRectObjects(bounds)) {
            const TAxis across = CrossAxis(rule->Axis());
            // The rule's thickness has to fit within the bounds of the region. Its length is
            // measured inside the region itself, which may be smaller than those bounds.
            if (bounds.Interval(across).Contains(rule->Rect().Interval(across))
                && region->Intersected(rule->Rect())->Rect().Length(rule->Axis()) > linePitch(page))
                result.emplace_back(rule);
        }
    }
    return result;
}

bool liesAlongColumn(const CSeparatorVariant& separator, const CColumn& column)
{
    return column.Rect().Interval(separator.Axis()).Contains(separator.Rect().Interval(separator.Axis()));
}

bool hasTableCloseAndParallelToSep(const CPage& page, const CColumn& column, const CSeparatorVariant& separator)
{
    if (!liesAlongColumn(separator, column))
        return false;
    const CSRect& rule = separator.Rect();
    const TAxis along = separator.Axis();
    // With a line height of 30 and an interline distance of 12, each end may be off by at most 11,
    // since the comparison is strict, and the table may lie up to 8 * 42 = 336 away. When the
    // interline distance is zero, no table matches.
    const int endsTolerance = std::min(page.LineHeight, page.InterlineDistance);
    return std::ranges::any_of(TableObjectsOf(column), [&](const CTableDocumentModelObject* table) {
        const CSRect& rect = table->Rect();
        return Gap(rule, rect, CrossAxis(along)) <= maxTableRuleDistance * linePitch(page)
            && std::abs(rule.Start(along) - rect.Start(along)) < endsTolerance
            && std::abs(rule.End(along) - rect.End(along)) < endsTolerance;
    });
}

// Overlaps are measured across the separator, so only a thick or slanted one passes.
bool isSeparatorIsPartOfColumn(const CPage& page, const CSeparatorVariant& separator, const CColumn& column)
{
    const CSRect& rule = separator.Rect();
    const TAxis along = separator.Axis();
    const int pitch = linePitch(page);
    if (!liesAlongColumn(separator, column) || Overlap(rule, column.Rect(), CrossAxis(along)) < pitch)
        return false;

    bool hasObjectBefore = false;
    bool hasObjectAfter = false;
    for (const auto& object : column.GetObjects()) {
        // A low object needs less overlap than a full pitch: with a pitch of 42 and a height of
        // 20, an overlap of 19 is enough.
        if (Overlap(rule, object->Rect(), CrossAxis(along)) >= std::min(pitch, object->Height() - 1))
            return true;
        hasObjectBefore |= object->Rect().Start(along) < rule.Start(along);
        hasObjectAfter |= object->Rect().End(along) > rule.End(along);
    }
    // Without a direct overlap, the column must have objects reaching past both ends of the rule,
    // and its extraction region must meet the rule's middle. With a pitch of 42, a rule 80 long
    // has no middle left, and the objects alone decide.
    const CSRect middle = rule.InflatedAlong(along, -pitch);
    return hasObjectBefore && hasObjectAfter
        && (middle.IsEmpty() || column.GetExtractionRegion()->HasIntersection(middle));
}

bool isSuspiciousToSplitTables(const CPage& page, const CColumn& column, const CSeparators& separators)
{
    return std::ranges::any_of(separators, [&](const CSeparatorVariant& separator) {
        return isSeparatorIsPartOfColumn(page, separator, column)
            || hasTableCloseAndParallelToSep(page, column, separator);
    });
}

} // namespace

// The pointers do not own the tables, so the column has to outlive the list; the same goes for
// getTables.
CArray<const CTableDocumentModelObject*> TableObjectsOf(const CColumn& column)
{
    CArray<const CTableDocumentModelObject*> tables;
    for (const auto& object : column.GetObjects()) {
        if (object->GetDocumentModelObjectType() == DMOT_Table)
            tables.push_back(CheckCast<CTableDocumentModelObject>(object.Ptr()));
    }
    return tables;
}

CTables getTables(const CColumn& column)
{
    return Mapped(TableObjectsOf(column), [](const auto* table) { return table->GetStructure().TableStructure.Ptr(); });
}

bool isRegionSplitsTables(const CPage& page, const Image::IRegion* region, const CColumns& columns)
{
    const CSeparators separators = findIntersectedSeparators(page, region);
    for (const auto& column : columns) {
        if (isSuspiciousToSplitTables(page, *column, separators))
            return true;
        // Relies on the columns being ordered from left to right. The check follows the test on
        // purpose: the first column beyond the region is still examined, since a rule in the
        // region may run along a table there.
        if (region->Rect().right < column->Left())
            break;
    }
    return false;
}

} // namespace Paginax::MultyColumn
