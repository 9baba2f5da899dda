#include "elements/grid/FastTableColumnsBuilder.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/merging/AbstractObjectBuilder.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {
namespace {

// All lengths are in line heights.

// Smaller fragments are noise.
constexpr rational minObjectWidth{ 1, 4 };
constexpr rational minObjectHeight{ 1, 3 };
// A narrower or poorer word may join a column, but starts none.
constexpr rational minEmbryoWidth{ 1, 2 };
constexpr CQuality minEmbryoQuality{ 512 };

// How far the aligned edges of two parts of a column may differ, in the first pass and in the second.
constexpr rational strictDifference{ 1, 3 };
constexpr rational looseDifference{ 1, 2 };
constexpr rational maxVerticalGap{ 5, 2 };
constexpr rational maxWidthRatio{ 5 };
// A column inside another and aligned with it within this distance only repeats it.
constexpr rational repeatDifference{ 1, 4 };

// A column needs so many members, and with so many more it is sure. In between its size decides.
constexpr int minMembersCount = 3;
constexpr int sureMembersCount = 5;
constexpr int minColumnHeight = 3;
constexpr int sureColumnHeight = 8;
constexpr int maxNarrowColumnWidth = 4;

int alignmentValue(const CSRect& rect, TAlignment alignment)
{
    switch (alignment) {
    case A_Left:
        return rect.left;
    case A_Right:
        return rect.right;
    case A_Center:
        return rect.CenterX();
    default:
        VEXO_UNREACHABLE();
    }
}

} // namespace

class CFastTableColumnsBuilder::CColumn : public CListNode<CColumn>, public CRectangularArea {
public:
    CColumn(const CSRect& rect, TAlignment alignment, bool isEmbryoProhibited)
        : CRectangularArea(rect)
        , alignment(alignment)
        , isEmbryoProhibited(isEmbryoProhibited)
        , valueSum(alignmentValue(rect, alignment))
    {
    }

    TAlignment GetAlignment() const { return alignment; }
    bool IsEmbryoProhibited() const { return isEmbryoProhibited; }
    int GetCount() const { return count; }
    int GetValue() const { return RoundDivHalfAway(valueSum, count); }

    void Merge(const CColumn& other)
    {
        VEXO_ASSUME(alignment == other.alignment);
        valueSum += other.valueSum;
        count += other.count;
        SetRect(Rect() | other.Rect());
    }

private:
    const TAlignment alignment;
    const bool isEmbryoProhibited;
    int valueSum;
    int count = 1;
};

// One merge pass over the candidates of one alignment.
class CFastTableColumnsBuilder::CBuilder : public CAbstractObjectBuilder<CColumn> {
public:
    CBuilder(int maxDifference, int maxGap, const CBlackSeparators& separators)
        : maxDifference(maxDifference)
        , maxGap(maxGap)
        , separators(separators)
    {
    }

protected:
    void PrepareToBuild(CList<CColumn>& columns) override { SortByLeft(columns); }
    bool CanMerge(const CColumn* column) const override { return !column->IsEmbryoProhibited(); }
    bool TryToMerge(CColumn*& column, CColumn* other) const override;
    bool CanGoForward(const CColumn* column, const CColumn* next) const override
    {
        return next->Left() < column->Right();
    }
    bool CanGoBackward(const CColumn* column, const CColumn* previous) const override
    {
        return column->Left() < previous->Right();
    }

private:
    const int maxDifference;
    const int maxGap;
    const CBlackSeparators& separators;

    bool shouldMerge(const CColumn& first, const CColumn& second) const;
    bool hasSeparatorBetween(const CColumn& first, const CColumn& second) const;
};

bool CFastTableColumnsBuilder::CBuilder::TryToMerge(CColumn*& column, CColumn* other) const
{
    if (!shouldMerge(*column, *other))
        return false;
    // The list stays sorted by left.
    if (other->Left() < column->Left())
        other->List()->InsertBefore(other, column->Detach());
    column->Merge(*other);
    other->Delete();
    return true;
}

bool CFastTableColumnsBuilder::CBuilder::shouldMerge(const CColumn& first, const CColumn& second) const
{
    if (VerticalGap(first.Rect(), second.Rect()) > maxGap)
        return false;
    VEXO_ASSUME(first.Width() >= 1 && second.Width() >= 1);
    return AreWithinRatio(first.Width(), second.Width(), maxWidthRatio)
        && std::abs(first.GetValue() - second.GetValue()) <= maxDifference && !hasSeparatorBetween(first, second);
}

bool CFastTableColumnsBuilder::CBuilder::hasSeparatorBetween(const CColumn& first, const CColumn& second) const
{
    const CInterval between(std::min(first.Bottom(), second.Bottom()), std::max(first.Top(), second.Top()));
    const CSRect band = (first.Rect() | second.Rect()).WithInterval(AX_Vertical, between.Inflated(1));
    return !band.IsEmpty() && std::ranges::any_of(separators.GetRectObjects(band), [&](const CBlackSeparator* rule) {
        return rule->ContainsHorizontally(band);
    });
}

CFastTableColumnsBuilder::CFastTableColumnsBuilder(
    const IExtractedObjects* objects, bool keepWideColumns, int lineHeight)
    : objects(objects)
    , keepWideColumns(keepWideColumns)
    , lineHeight(lineHeight)
{
}

CFastTableColumnsBuilder::~CFastTableColumnsBuilder() = default;

void CFastTableColumnsBuilder::AddWordFragment(const CWordFragment& word)
{
    addColumn(word.Rect(), isGoodColumnEmbryo(word));
}

void CFastTableColumnsBuilder::AddLineFragment(const CLineFragment& line)
{
    const auto& words = line.WordFragments();
    addColumn(line.Rect(), words.Size() != 1 || isGoodColumnEmbryo(*words[0]));
}

bool CFastTableColumnsBuilder::isGoodColumnObjectRect(const CSRect& rect) const
{
    return rect.Width() >= minObjectWidth.RoundedOf(lineHeight)
        && rect.Height() >= minObjectHeight.RoundedOf(lineHeight);
}

bool CFastTableColumnsBuilder::isGoodColumnEmbryo(const CWordFragment& word) const
{
    return word.Width() >= minEmbryoWidth.RoundedOf(lineHeight) && word.TextQuality() >= minEmbryoQuality;
}

void CFastTableColumnsBuilder::addColumn(const CSRect& rect, bool isGoodEmbryo)
{
    if (!isGoodColumnObjectRect(rect))
        return;
    for (int i = 0; i < SizeOf(alignments); ++i)
        candidates[i].EmplaceLast(rect, alignments[i], !isGoodEmbryo);
}

CArray<CFastTableColumn> CFastTableColumnsBuilder::Build()
{
    CList<CColumn> columns;
    for (CList<CColumn>& aligned : candidates) {
        buildColumns(aligned);
        columns.Append(aligned);
    }
    filterColumns(columns);

    auto result = Mapped(columns, [](const CColumn& column) {
        return CFastTableColumn{ column.Rect(), column.GetAlignment(), column.GetValue() };
    });
    SortByTopLeft(result);
    return result;
}

void CFastTableColumnsBuilder::buildColumns(CList<CColumn>& columns) const
{
    for (const rational difference : { strictDifference, looseDifference }) {
        CBuilder builder(
            difference.RoundedOf(lineHeight), maxVerticalGap.RoundedOf(lineHeight), objects->HorzBlackSeparators());
        builder.Build(columns);
    }
    filterColumns(columns);
}

// Of columns that repeat each other the first in the list stays.
void CFastTableColumnsBuilder::filterColumns(CList<CColumn>& columns) const
{
    columns.DeleteIf([&](const CColumn& column) { return isSmallColumn(column); });

    const int maxDifference = repeatDifference.RoundedOf(lineHeight);
    for (const CColumn& column : columns) {
        columns.DeleteIf([&](const CColumn& other) {
            return &other != &column && other.IsInsideRect(column.Rect())
                && std::abs(column.GetValue() - alignmentValue(other.Rect(), column.GetAlignment())) <= maxDifference;
        });
    }
}

bool CFastTableColumnsBuilder::isSmallColumn(const CColumn& column) const
{
    if (column.GetCount() >= sureMembersCount)
        return false;
    if (column.GetCount() < minMembersCount || column.Height() < minColumnHeight * lineHeight)
        return true;
    return column.Height() < sureColumnHeight * lineHeight && column.Width() > maxNarrowColumnWidth * lineHeight
        && !keepWideColumns;
}

} // namespace Paginax
