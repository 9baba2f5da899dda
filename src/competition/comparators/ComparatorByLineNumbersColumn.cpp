/*
 * Judges a reading that sees a column of line numbers. If the rival has such a column too, `own`
 * loses points for the uneven spacing of its numbers; the rival's numbers are not measured in that
 * call. Against other readings, the quality of the number column is turned into points, unless a
 * lone text column looks more like a table of contents or a table. A reading without line numbers
 * gets 0.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/contents/TableOfContentsDocumentModelInstance.h"
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenInstance.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using CNumbered = CTwoColumnsWithLineNumbersColumnBetweenInstance;

// Numbers at the right of one column are rather page numbers, or a table's last column.
constexpr int contentsPenalty = 48;
constexpr int tablePenalty = 16;
constexpr int worstNumbersPoints = -16;
constexpr int bestNumbersPoints = 48;

constexpr int maxDeviationPenalty = 16;
constexpr int singleGapPenalty = 9;
constexpr rational digitHeightQuantile{ 2, 3 };

// How unevenly the numbers are spaced.
int calcInterlineDeviationPenalty(const CSRect& rect, const IExtractedObjects& objects)
{
    auto numbers = ItemsInside(objects.WordFragments().GetRectObjects(rect), rect);
    const int height = QuantileOf(numbers, digitHeightQuantile, HeightOf).value_or(0);
    // Words of at most half the typical height, such as specks, would break up the gaps between
    // the numbers.
    std::erase_if(numbers, [&](const CWordFragment* word) { return word->Height() <= height / 2; });
    // The loop below measures neighbours, so the order from top to bottom matters.
    SortByTop(numbers);
    CArray<int> gaps;
    for (int i = 1; i < SizeOf(numbers); ++i) {
        if (const int gap = numbers[i]->Top() - numbers[i - 1]->Bottom(); gap > height + 1)
            gaps.push_back(gap);
    }
    // One gap has nothing to be compared with, so it costs a fixed 9; none at all costs the full
    // 16.
    if (SizeOf(gaps) < 2)
        return gaps.empty() ? maxDeviationPenalty : singleGapPenalty;

    const int median = *MedianOf(gaps);
    // The upper ramp ends at two median gaps plus a number's height, which is the hole left by one
    // missing number. With a height of 20 and a median of 40, a largest gap up to 61 costs nothing
    // and one of 100 costs 16.
    const CQuality evenness = FallingRamp(MaxOf(gaps), height + 1 + median, height + 2 * median)
        * RisingRamp(MinOf(gaps), 0, median - height - 1);
    return evenness.Complement().ConvertToInt(0, maxDeviationPenalty);
}

int calcTwoColumnsWithLineNumbersInstanceBonus(const CNumbered& numbered, const CDocumentModelInstance& other)
{
    const bool hasTwoColumns = numbered.GetRightColumn() != nullptr;
    if (!hasTwoColumns) {
        if (HoldsInstance<CTableOfContentsDocumentModelInstance>(other))
            return -contentsPenalty;
        if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(other)) {
            // Contents are looked for before tables, so a column with both takes the larger
            // penalty.
            if (!ObjectsOf<CTableOfContentsDocumentModelObject>(*single->GetColumn()).empty())
                return -contentsPenalty;
            if (!ObjectsOf<CTableDocumentModelObject>(*single->GetColumn()).empty())
                return -tablePenalty;
        }
    }
    const int points = numbered.GetLineNumbersQuality().ConvertToInt(worstNumbersPoints, bestNumbersPoints);
    const bool seesColumns = HoldsInstance<CMultyColumnDocumentModelInstance>(other)
        || HoldsInstance<CCompoundPageDocumentModelInstance>(other);
    // Full points, from -16 to 48, need two text columns here and a rival that sees several
    // columns or a compound page. Otherwise the range is -8 to 24.
    return hasTwoColumns && seesColumns ? points : points / 2;
}

} // namespace

int CDocumentModelInstancesComparatorByLineNumbersColumn::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* numbered = FindInstance<CNumbered>(own);
    if (numbered == nullptr)
        return 0;
    if (HoldsInstance<CNumbered>(other))
        return -calcInterlineDeviationPenalty(numbered->GetLineNumbersRect(), objects);
    return calcTwoColumnsWithLineNumbersInstanceBonus(*numbered, other);
}

} // namespace Paginax
