/*
 * Gathers text pieces into columns whose parts share a left, right or central position. Each
 * accepted piece is put into three containers, one per alignment, and Build merges the pairs in
 * each container by a quality made of gap, width and alignment. What remains is freed of columns
 * too small to be believed, then of columns that repeat a larger one, and sorted. All pieces must
 * be added before Build, since it defines the connections and merges what is there at that moment.
 */
#include "elements/tables/detection/finder/TableColumnsBuilder.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/merging/BestFoundBuilder.h"

namespace Paginax {
namespace {

// The index of an alignment is also the index of its container. The order matters as well: of
// equal rectangles with matching positions, the column of the earlier alignment is kept.
constexpr std::array alignments{ A_Left, A_Right, A_Center };

// All lengths are in line heights.

// Anything smaller is a speck.
constexpr rational minPieceWidth{ 1, 4 };
constexpr rational minPieceHeight{ 1, 3 };
// Two lone words that are narrower or poorer do not start a column.
constexpr rational minSeedWidth{ 1, 2 };
constexpr CQuality minSeedQuality{ 512 };

// How far a column looks for partners: in its own widths and heights, and at most.
constexpr int horzReachRatio = 2;
constexpr int vertReachRatio = 4;
constexpr int maxHorzReach = 1;
constexpr int maxVertReach = 4;

// What two parts of a column may differ by.
constexpr CFuzzyThreshold verticalGap{ 2, 6 };
// The wider part divided by the narrower one.
constexpr CFuzzyThreshold widthRatio{ rational(2), rational(12) };
constexpr rational sureAlignmentDifference{ 1, 8 };
constexpr rational maxAlignmentDifference{ 3, 4 };

// Counts of positions: every merge adds that of the union.
constexpr int twoPiecesCount = 3;
// A single piece counts 1 and each merge adds 1 for the union, so two pieces give 1 + 1 + 1 = 3
// and three give 3 + 1 + 1 = 5, in whatever order they are merged.
constexpr int threePiecesCount = 5;
// Two pieces make a column only when they are tall, or narrow and not too low.
constexpr int minTwoPiecesHeight = 3;
constexpr int sureTwoPiecesHeight = 8;
constexpr int maxTwoPiecesWidth = 4;

// A column inside another and aligned so closely with it is the same one.
constexpr rational sameAlignmentTolerance{ 1, 4 };

// Only these three alignments have a position. Anything else would be treated as central if the
// assumption were not checked.
int positionOf(const CSRect& rect, TAlignment alignment)
{
    VEXO_ASSUME(alignment == A_Left || alignment == A_Right || alignment == A_Center);
    return alignment == A_Left ? rect.Left() : alignment == A_Right ? rect.Right() : rect.CenterX();
}

// Both positions are taken in the outer column's alignment, so a column found under another
// alignment can also be recognised as a repeat.
void findContainedColumns(const CArray<CTableColumn>& columns, int index, int tolerance, CDynamicBitSet& contained)
{
    const CTableColumn& outer = columns[index];
    for (int i = 0; i < SizeOf(columns); ++i) {
        const CSRect& rect = columns[i].Rect;
        if (i != index && outer.Rect.Contains(rect)
            && std::abs(outer.Position - positionOf(rect, outer.Alignment)) <= tolerance)
            contained.Set(i);
    }
}

CArray<CTableColumn> filterContainsColumns(const CArray<CTableColumn>& columns, int lineHeight)
{
    CDynamicBitSet contained;
    for (int i = 0; i < SizeOf(columns); ++i) {
        // A column already marked does not mark others. Without this, two columns with the same
        // rectangle could remove each other and both would be lost.
        if (!contained.Has(i))
            findContainedColumns(columns, i, sameAlignmentTolerance.RoundedOf(lineHeight), contained);
    }
    CArray<CTableColumn> kept;
    for (int i = 0; i < SizeOf(columns); ++i) {
        if (!contained.Has(i))
            kept.push_back(columns[i]);
    }
    return kept;
}

} // namespace

// A candidate column of one alignment, from a single piece up to the union of many. It keeps a sum
// and a count instead of a mean, so that merging loses nothing to rounding.
class CTableColumnsBuilder::CColumn : public CRectangularObject {
public:
    CColumn(const CSRect& rect, TAlignment alignment)
        : CRectangularObject(rect)
        , alignment(alignment)
        , sum(positionOf(rect, alignment))
    {
    }

    TAlignment GetAlignment() const { return alignment; }
    int GetCount() const { return count; }
    // The mean position.
    int GetValue() const { return RoundDivHalfAway(sum, count); }

    // Takes over the sum and count of the other column, so the mean is weighted by what each has
    // gathered.
    void Merge(const CColumn& other)
    {
        VEXO_ASSUME(alignment == other.alignment);
        addValue(other.sum, other.count);
        SetRect(Rect() | other.Rect());
    }

private:
    const TAlignment alignment;
    int sum;
    int count = 1;

    void addValue(int addedSum, int addedCount)
    {
        sum += addedSum;
        count += addedCount;
    }
};

// Builds a new column and leaves the two sources unchanged.
class CTableColumnsBuilder::CColumnCreator final : public IMergedObjectCreator {
public:
    CPtr<CRectangularObject> CreateMergedObject(
        const CRectangularObject* first, const CRectangularObject* second) override
    {
        const CColumn& firstColumn = CheckCast<CColumn>(*first);
        // The new column starts with the position of the union, which is why a merge adds one to
        // the count. Left edges at 100 and 104 give (100 + 100 + 104) / 3, rounded to 101.
        const auto merged = MakeObject<CColumn>(first->Rect() | second->Rect(), firstColumn.GetAlignment());
        merged->Merge(firstColumn);
        merged->Merge(CheckCast<CColumn>(*second));
        return merged;
    }
};

// Rates a pair by multiplying three qualities, so a single bad one spoils the pair. It reads the
// container's map through a reference, so the container must outlive it.
class CTableColumnsBuilder::CMergeQualityCalculator final : public IMergeQualityCalculator {
public:
    CMergeQualityCalculator(
        const CBlackSeparators& separators, int lineHeight, const CRectangularObjectsMap<CRectangularObject>& columns)
        : separators(separators)
        , columns(columns)
        , gap(verticalGap.Times(lineHeight))
        , misalignment(sureAlignmentDifference.TruncOf(lineHeight), maxAlignmentDifference.TruncOf(lineHeight) + 1)
    {
    }

    CQuality CalculateMergeQuality(
        const CRectangularObject* first, const CRectangularObject* second, CQuality minQuality) const override
    {
        const CColumn& one = CheckCast<CColumn>(*first);
        const CColumn& other = CheckCast<CColumn>(*second);
        const int narrower = std::min(one.Width(), other.Width());
        VEXO_ASSUME(narrower >= 1);
        const CQuality quality = gap.Below(VerticalGap(one.Rect(), other.Rect()))
            * widthRatio.Below(rational(std::max(one.Width(), other.Width()), narrower))
            * misalignment.Below(std::abs(one.GetValue() - other.GetValue()));
        // The cheap measures come first, so the searches for obstacles are skipped for pairs that
        // are already too poor.
        if (quality < minQuality)
            return WorstQuality;

        // The band runs from the bottom of the upper part to the top of the lower one, one unit
        // wider at both ends, so it is not empty even when the parts just touch. Bottom 50 and top
        // 60 give 49 to 61. Parts that overlap by two units or more give an empty band, and
        // nothing is searched.
        const CSRect band(std::min(one.Left(), other.Left()), std::min(one.Bottom(), other.Bottom()) - 1,
            std::max(one.Right(), other.Right()), std::max(one.Top(), other.Top()) + 1);
        return !band.IsEmpty() && (hasSeparatorBetween(band) || hasOtherObjectCross(band)) ? WorstQuality : quality;
    }

private:
    const CBlackSeparators& separators;
    const CRectangularObjectsMap<CRectangularObject>& columns;
    const CFuzzyThreshold<int> gap;
    const CFuzzyThreshold<int> misalignment;

    // The rule must span the full width of both parts. A shorter one, such as an underline below
    // one word, does not divide the column.
    bool hasSeparatorBetween(const CSRect& band) const
    {
        return std::ranges::any_of(separators.GetRectObjects(band),
            [&](const CBlackSeparator* separator) { return separator->ContainsHorizontally(band); });
    }

    // Only an object whose whole height lies within the band stands between the parts. The parts
    // themselves normally reach out of the band and so do not block their own merge.
    bool hasOtherObjectCross(const CSRect& band) const
    {
        return std::ranges::any_of(columns.GetRectObjects(band), [&](const CRectangularObject* column) {
            return band.VertInterval().Contains(column->Rect().VertInterval());
        });
    }
};

// It has no state of its own, so one instance serves the containers of all builders.
CTableColumnsBuilder::CColumnCreator CTableColumnsBuilder::columnsCreator;

CTableColumnsBuilder::CTableColumnsBuilder(const IExtractedObjects& objects, bool columnMode, int lineHeight)
    : separators(objects.HorzBlackSeparators())
    , lineHeight(lineHeight)
    , columnMode(columnMode)
    , containers(alignments.size())
{
    const CMapMergeableObjectsContainerParams reach(
        horzReachRatio, vertReachRatio, maxHorzReach * lineHeight, maxVertReach * lineHeight, 0, 0);
    for (auto& container : containers)
        container = std::make_unique<CMapMergeableObjectsContainer>(&columnsCreator, reach);
}

// Pieces too small are dropped silently. The others are added even when they are poor, but then
// not as seeds.
void CTableColumnsBuilder::AddLineFragment(const CLineFragment& line)
{
    if (isGoodColumnObjectRect(line.Rect()))
        addColumn(line.Rect(), isGoodColumnEmbryo(line));
}

void CTableColumnsBuilder::AddWordFragment(const CWordFragment& word)
{
    if (isGoodColumnObjectRect(word.Rect()))
        addColumn(word.Rect(), isGoodColumnEmbryo(word));
}

// The containers are built independently, and only the final step compares columns of different
// alignments.
CArray<CTableColumn> CTableColumnsBuilder::Build()
{
    for (const auto& container : containers)
        buildColumns(*container);
    return createFinalResult();
}

// With a line height of 20, a piece must be at least 5 wide and 7 high.
bool CTableColumnsBuilder::isGoodColumnObjectRect(const CSRect& rect) const
{
    return rect.Width() >= minPieceWidth.RoundedOf(lineHeight) && rect.Height() >= minPieceHeight.RoundedOf(lineHeight);
}

bool CTableColumnsBuilder::isGoodColumnEmbryo(const CWordFragment& word) const
{
    return word.Width() >= minSeedWidth.RoundedOf(lineHeight) && word.TextQuality() >= minSeedQuality;
}

// A line of one word is judged as that word. Several words together are taken as good enough.
bool CTableColumnsBuilder::isGoodColumnEmbryo(const CLineFragment& line) const
{
    const auto& words = line.WordFragments();
    return words.Size() != 1 || words[0] == nullptr || isGoodColumnEmbryo(*words[0]);
}

// Each container gets its own object, because alignment and mean position differ. The switcher
// must stay in scope while they are created, so that they use the builder's memory manager.
void CTableColumnsBuilder::addColumn(const CSRect& rect, bool isSeed)
{
    const CMemoryManagerSwitcher switcher(&memoryManager);
    for (size_t i = 0; i < alignments.size(); ++i)
        containers[i]->AddObject(MakeObject<CColumn>(rect, alignments[i]), isSeed);
}

void CTableColumnsBuilder::buildColumns(CMapMergeableObjectsContainer& container) const
{
    // The connections are needed by the merging that follows, so they are defined first.
    container.DefineConnections();
    const CMergeQualityCalculator calculator(separators, lineHeight, container.Map());
    CBestFoundBuilder(&calculator).Build(container);
}

CArray<CTableColumn> CTableColumnsBuilder::createFinalResult() const
{
    CArray<CTableColumn> columns;
    for (const auto& container : containers)
        addTableColumns(*container, columns);
    // Filtering needs the columns of all alignments together, because one may repeat a column
    // found under another alignment.
    columns = filterContainsColumns(columns, lineHeight);
    SortByTopLeft(columns);
    return columns;
}

void CTableColumnsBuilder::addTableColumns(
    const CMapMergeableObjectsContainer& container, CArray<CTableColumn>& columns) const
{
    for (const CRectangularObject* object = container.First(); object != nullptr; object = container.Next(object)) {
        const CColumn& column = CheckCast<CColumn>(*object);
        if (!isSmallColumn(column))
            columns.push_back({ column.Rect(), column.GetAlignment(), column.GetValue() });
    }
}

// Three pieces or more are always enough and a single one never is. Two pieces depend on their
// size: with a line height of 20, a pair less than 60 high is small, and one at least 160 high is
// not. In between, it is small if wider than 80, unless the builder is in column mode.
bool CTableColumnsBuilder::isSmallColumn(const CColumn& column) const
{
    if (column.GetCount() >= threePiecesCount)
        return false;
    if (column.GetCount() < twoPiecesCount || column.Height() < minTwoPiecesHeight * lineHeight)
        return true;
    return column.Height() < sureTwoPiecesHeight * lineHeight && column.Width() > maxTwoPiecesWidth * lineHeight
        && !columnMode;
}

} // namespace Paginax
