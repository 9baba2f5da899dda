// A table of contents against a column, against margin notes and against a letter.
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "elements/conflicts/DocumentObjectsConflictsResolver.h"
#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "models/contents/TableOfContentsDocumentModelInstance.h"
#include "models/letter/BusinessLetterDocumentModelInstance.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CColumn = CTextColumnDocumentModelObject;
using CContents = CTableOfContentsDocumentModelObject;
using CContentsList = CArray<const CContents*>;

// For an object of the column along the whole table of contents.
constexpr int coveredObjectPoints = 24;
constexpr int betterObjectPenalty = 64;

// Page numbers taken for a margin; in line heights.
constexpr CFuzzyThreshold maxPageNumbersWidth{ 3, 8 };
constexpr int narrowMarginPoints = 50;
constexpr int wideMarginPoints = -25;

constexpr int maxLetterPenalty = 20;

int compareTocVsColumn(const CContents& contents, const CColumn& column, const CDocumentModelContext& context)
{
    if (!contents.Overlaps(column))
        return 0;
    const CDocumentObjectsConflictsResolver resolver(
        context.GetRegion(), context.GetPageObjects(), context.GetRecognizedObjects());
    int points = 0;
    for (const auto& object : ItemsOverlapping(column.GetObjects(), contents.Rect())) {
        const TDocumentModelObjectType type = object->GetDocumentModelObjectType();
        if (type == DMOT_TableOfContents || type == DMOT_DropCap || type == DMOT_RunningTitle)
            continue;
        if (type == DMOT_TextColumn)
            points += compareTocVsColumn(contents, CheckCast<CColumn>(*object), context);
        const auto share = [&](int full) {
            return std::max(1, full * VerticalOverlap(contents.Rect(), object->Rect()) / contents.Height());
        };
        const bool isText = type == DMOT_Paragraph || type == DMOT_UnconstrainedText || type == DMOT_Line;
        points += isText || resolver.IsFirstObjectBetter(contents, *object) ? share(coveredObjectPoints)
                                                                            : -share(betterObjectPenalty);
    }
    return points;
}

// Either side may be a part of a compound page.
int compareTocVsSingleColumn(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other, const CDocumentModelContext& context)
{
    if (const auto parts = PartsOf(own); !parts.empty())
        return SumOf(parts, [&](const auto* part) { return compareTocVsSingleColumn(*part, other, context); });
    const auto* column = FindInstance<CSingleColumnDocumentModelInstance>(other);
    if (column == nullptr)
        return SumOf(PartsOf(other), [&](const auto* part) { return compareTocVsSingleColumn(own, *part, context); });

    CContentsList found;
    if (const auto* page = FindInstance<CTableOfContentsDocumentModelInstance>(own))
        found = { page->GetTableOfContents() };
    else if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(own))
        found = ObjectsOf<CContents>(*single->GetColumn());
    return SumOf(
        found, [&](const CContents* contents) { return compareTocVsColumn(*contents, *column->GetColumn(), context); });
}

void findTablesOfContents(const CDocumentModelInstance& instance, CContentsList& found);

void findTablesOfContents(const CColumn& column, CContentsList& found)
{
    AppendArray(ObjectsOf<CContents>(column), found);
}

void findTablesOfContents(const CIncutInstances& incuts, CContentsList& found)
{
    for (const auto& incut : incuts)
        findTablesOfContents(*incut.Instance, found);
}

// In columns or in instances.
void findTablesOfContentsInEach(const auto& holders, CContentsList& found)
{
    for (const auto& holder : holders)
        findTablesOfContents(*holder, found);
}

void findTablesOfContents(const CDocumentModelInstance& instance, CContentsList& found)
{
    if (const auto* page = FindInstance<CTableOfContentsDocumentModelInstance>(instance)) {
        found.push_back(page->GetTableOfContents());
    } else if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(instance)) {
        findTablesOfContents(*single->GetColumn(), found);
        findTablesOfContents(single->GetIncutInstances(), found);
    } else if (const auto* multi = FindInstance<CMultyColumnDocumentModelInstance>(instance)) {
        findTablesOfContentsInEach(multi->GetColumns(), found);
        findTablesOfContents(multi->GetIncutInstances(), found);
    } else if (const auto* letter = FindInstance<CBusinessLetterDocumentModelInstance>(instance)) {
        findTablesOfContentsInEach(letter->GetMainColumns(), found);
        if (letter->GetAdditionalColumn() != nullptr)
            findTablesOfContents(*letter->GetAdditionalColumn(), found);
    } else if (const auto* margins = FindInstance<CMarginTextDocumentModelInstance>(instance)) {
        findTablesOfContentsInEach(MarginColumnsOf(*margins), found);
        findTablesOfContents(*margins->GetMainTextInstance(), found);
    } else if (const auto* pictures = FindInstance<CComplexPicturesDocumentModelInstance>(instance)) {
        findTablesOfContentsInEach(pictures->GetChildInstances(), found);
    } else {
        findTablesOfContentsInEach(PartsOf(instance), found);
    }
}

int getPageNumbersWidth(const CContents& contents)
{
    return UnionOfRects(contents.GetStructure().Lines, [](const auto& entry) {
        return entry.PageNumberLine->Rect();
    }).Width();
}

// Only the first table of contents that a margin overlaps is rated.
int calcTableOfContentsBonus(const CDocumentModelInstance& own, const CMarginTextDocumentModelInstance& margins)
{
    CContentsList found;
    findTablesOfContents(own, found);
    for (const CContents* contents : found) {
        const auto overlapping = ItemsOverlapping(MarginColumnsOf(margins), contents->Rect());
        if (overlapping.empty())
            continue;
        const CColumn& margin = *overlapping.front();
        const int width = std::min(getPageNumbersWidth(*contents), margin.Width());
        return maxPageNumbersWidth.Times(margin.GetLineHeight())
            .Below(width - 1)
            .ConvertToInt(wideMarginPoints, narrowMarginPoints);
    }
    return 0;
}

} // namespace

int CDocumentModelInstancesComparatorColumnVsTOC::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    return compareTocVsSingleColumn(own, other, context);
}

int CDocumentModelInstancesComparatorOfMarginTextWithTableOfContents::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* margins = FindInstanceOnlyIn<CMarginTextDocumentModelInstance>(other, own);
    return margins != nullptr ? calcTableOfContentsBonus(own, *margins) : 0;
}

int CDocumentModelInstancesComparatorOfBusinessLetterWithTableOfContents::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* contents = FindInstance<CTableOfContentsDocumentModelInstance>(own);
    if (contents == nullptr || !HoldsInstance<CBusinessLetterDocumentModelInstance>(other))
        return 0;
    return std::max(0, contents->GetEstimatedQuality().ConvertToInt(-maxLetterPenalty, maxLetterPenalty));
}

} // namespace Paginax
