#include "elements/grid/FastTableColumnsBuilder.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/merging/AbstractObjectBuilder.h"

#include <paginax/platform/objects/LineFragment.h>

#include <climits>
#include <iterator>
#include <list>
#include <memory>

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

// The walk's index files the candidates in bands of rows as high as the largest vertical gap. A column that spans
// more bands than this is walked past its neighbours one by one, as cheaply.
constexpr int maxBandsOfNearbyQuery = 16;
// So many neighbours are looked at one by one before the index is asked.
constexpr int stepsBeforeIndex = 16;
constexpr int noPlace = -1;

// The smallest value over a range of places, with one value changed at a time.
class CMinimumTree {
public:
    explicit CMinimumTree(int size)
    {
        while (leavesCount < size)
            leavesCount *= 2;
        values.assign(2 * static_cast<size_t>(leavesCount), INT_MAX);
    }

    void Set(int place, int value)
    {
        int node = place + leavesCount;
        values[node] = value;
        for (node /= 2; node >= 1; node /= 2)
            values[node] = std::min(values[2 * node], values[2 * node + 1]);
    }
    // Over [first, last]; INT_MAX for an empty range.
    int Minimum(int first, int last) const
    {
        int result = INT_MAX;
        for (int low = first + leavesCount, high = last + leavesCount + 1; low < high; low /= 2, high /= 2) {
            if (low % 2 == 1)
                result = std::min(result, values[low++]);
            if (high % 2 == 1)
                result = std::min(result, values[--high]);
        }
        return result;
    }

private:
    int leavesCount = 1;
    std::vector<int> values;
};

// Everything that a build's result depends on: the candidates in the order they were added, with whether they may
// start a column, the rules that part columns, the line height and the flag.
struct CBuildInput {
    std::vector<std::pair<CSRect, bool>> Candidates;
    std::vector<CSRect> Rules;
    int LineHeight = 0;
    bool KeepWideColumns = false;

    bool operator==(const CBuildInput&) const = default;
};

// A table's analysis asks for the columns of the same words many times over, as its hypotheses grow and are weighed;
// the last few builds are kept, each with the whole of its input, so that an equal input gets an equal result.
class CRecentBuilds {
public:
    const CArray<CFastTableColumn>* Find(const CBuildInput& input)
    {
        const auto found = std::ranges::find(builds, input, &CBuild::Input);
        if (found == builds.end())
            return nullptr;
        builds.splice(builds.begin(), builds, found);
        return &builds.front().Columns;
    }
    void Add(CBuildInput input, const CArray<CFastTableColumn>& columns)
    {
        builds.push_front({ std::move(input), columns });
        if (SizeOf(builds) > maxBuildsCount)
            builds.pop_back();
    }

private:
    static constexpr int maxBuildsCount = 8;

    struct CBuild {
        CBuildInput Input;
        CArray<CFastTableColumn> Columns;
    };
    std::list<CBuild> builds;
};

// Analyses on different threads keep apart.
thread_local CRecentBuilds recentBuilds;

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
    // Its number in the order of the merge walk, kept by the walk's index.
    int Place = noPlace;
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
    // Without empty fragments a column's value lies within its rectangle's span, which bounds the walk.
    CBuilder(int maxDifference, int maxGap, const CBlackSeparators& separators, bool mayFragmentsBeEmpty)
        : maxDifference(maxDifference)
        , maxGap(maxGap)
        , separators(separators)
        , isValueInSpan(!mayFragmentsBeEmpty)
    {
    }

protected:
    void PrepareToBuild(CList<CColumn>& columns) override;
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
    CColumn* SkipRefused(const CColumn* column, CColumn* next, bool isForward) const override;

private:
    class CIndex;

    const int maxDifference;
    const int maxGap;
    const CBlackSeparators& separators;
    const bool isValueInSpan;
    CList<CColumn>* columns = nullptr;
    // Laid by the first walk that meets a long run of far candidates.
    mutable std::unique_ptr<CIndex> index;

    bool shouldMerge(const CColumn& first, const CColumn& second) const;
    bool hasSeparatorBetween(const CColumn& first, const CColumn& second) const;
};

// Where the candidates of one pass stand: their places in the list, which is sorted by left edge, and for bands of
// rows the places of the candidates that reach into each band. A merge walk asks it for the next candidate near
// enough vertically to merge, and for the first one that would end a backward walk.
// The list stays in the order of the places: a column that takes a neighbour on its left takes its place too.
class CFastTableColumnsBuilder::CBuilder::CIndex {
public:
    CIndex(const CList<CColumn>& columns, int maxGap);

    // The first candidate from `next` on that lies within the largest gap of `column` vertically, or null when
    // there is none or a backward walk would end on the way.
    CColumn* NearbyFrom(const CColumn& column, CColumn& next, bool isForward) const;
    // Before `column` takes `other`.
    void OnMerge(CColumn& column, const CColumn& other);
    // After `column` has grown.
    void OnGrowth(CColumn& column);

private:
    const int maxGap;
    const int bandHeight;
    std::vector<CColumn*> columnAt;
    int top = 0;
    // The bands under which each place is filed, first and last.
    std::vector<std::pair<int, int>> filedBands;
    std::vector<std::vector<int>> bands;
    CMinimumTree rights;

    int bandOf(int y) const { return std::clamp((y - top) / bandHeight, 0, SizeOf(bands) - 1); }
    void file(int place, int firstBand, int lastBand);
    void remove(int place);
};

CFastTableColumnsBuilder::CBuilder::CIndex::CIndex(const CList<CColumn>& columns, int maxGap)
    : maxGap(maxGap)
    , bandHeight(std::max(1, maxGap))
    , columnAt(columns.Nodes())
    , rights(columns.Size())
{
    int bottom = 0;
    for (const CColumn* column : columnAt) {
        top = std::min(top, std::min(column->Top(), column->Bottom()));
        bottom = std::max(bottom, std::max(column->Top(), column->Bottom()));
    }
    bands.resize((bottom - top) / bandHeight + 1);
    filedBands.resize(columnAt.size(), { 0, -1 });
    for (int place = 0; place < SizeOf(columnAt); ++place) {
        columnAt[place]->Place = place;
        OnGrowth(*columnAt[place]);
    }
}

void CFastTableColumnsBuilder::CBuilder::CIndex::file(int place, int firstBand, int lastBand)
{
    for (int band = firstBand; band <= lastBand; ++band) {
        std::vector<int>& places = bands[band];
        places.insert(std::ranges::lower_bound(places, place), place);
    }
}

void CFastTableColumnsBuilder::CBuilder::CIndex::remove(int place)
{
    const auto [firstBand, lastBand] = filedBands[place];
    for (int band = firstBand; band <= lastBand; ++band) {
        std::vector<int>& places = bands[band];
        places.erase(std::ranges::lower_bound(places, place));
    }
    filedBands[place] = { 0, -1 };
    columnAt[place] = nullptr;
    rights.Set(place, INT_MAX);
}

// The filed bands only widen, so that a place stays under every band that its column ever reached.
void CFastTableColumnsBuilder::CBuilder::CIndex::OnGrowth(CColumn& column)
{
    const int place = column.Place;
    const int firstBand = bandOf(std::min(column.Top(), column.Bottom()));
    const int lastBand = bandOf(std::max(column.Top(), column.Bottom()));
    auto& [filedFirst, filedLast] = filedBands[place];
    if (filedFirst > filedLast) {
        file(place, firstBand, lastBand);
        filedBands[place] = { firstBand, lastBand };
    } else {
        file(place, std::min(firstBand, filedFirst), filedFirst - 1);
        file(place, filedLast + 1, std::max(lastBand, filedLast));
        filedBands[place] = { std::min(firstBand, filedFirst), std::max(lastBand, filedLast) };
    }
    rights.Set(place, column.Right());
}

void CFastTableColumnsBuilder::CBuilder::CIndex::OnMerge(CColumn& column, const CColumn& other)
{
    const int place = other.Place;
    remove(place);
    if (other.Left() < column.Left()) {
        remove(column.Place);
        column.Place = place;
        columnAt[place] = &column;
    }
}

CFastTableColumnsBuilder::CColumn* CFastTableColumnsBuilder::CBuilder::CIndex::NearbyFrom(
    const CColumn& column, CColumn& next, bool isForward) const
{
    CColumn* const from = &next;
    const int firstBand = bandOf(column.Top() - maxGap);
    const int lastBand = bandOf(column.Bottom() + maxGap);
    if (lastBand - firstBand + 1 > maxBandsOfNearbyQuery)
        return from;
    int found = noPlace;
    for (int band = firstBand; band <= lastBand; ++band) {
        const std::vector<int>& places = bands[band];
        if (isForward) {
            const auto place = std::ranges::lower_bound(places, from->Place);
            if (place != places.end() && (found == noPlace || *place < found))
                found = *place;
        } else {
            const auto place = std::ranges::upper_bound(places, from->Place);
            if (place != places.begin() && (found == noPlace || *std::prev(place) > found))
                found = *std::prev(place);
        }
    }
    if (found == noPlace)
        return nullptr;
    // Going forward, a skipped candidate that would end the walk lies left of the one found, which ends it as well.
    // Going backward the walk ends at the first candidate that lies wholly left of the column.
    if (!isForward && found < from->Place && rights.Minimum(found + 1, from->Place) <= column.Left())
        return nullptr;
    return columnAt[found];
}

void CFastTableColumnsBuilder::CBuilder::PrepareToBuild(CList<CColumn>& list)
{
    SortByLeft(list);
    columns = &list;
    index.reset();
}

// Neighbours are most often near, or a few steps away; the index pays only past a long run of far ones.
CFastTableColumnsBuilder::CColumn* CFastTableColumnsBuilder::CBuilder::SkipRefused(
    const CColumn* column, CColumn* next, bool isForward) const
{
    // The value of a candidate lies in its span; the candidates ahead lie no further left than this one.
    const int value = column->GetValue();
    CColumn* from = next;
    for (int step = 0; step < stepsBeforeIndex; ++step) {
        if (isForward && isValueInSpan && from->Left() > value + maxDifference)
            return nullptr;
        const bool endsWalk = isForward ? from->Left() >= column->Right() : from->Right() <= column->Left();
        const bool isAside = !isForward && isValueInSpan && from->Right() < value - maxDifference;
        if (endsWalk || (!isAside && VerticalGap(column->Rect(), from->Rect()) <= maxGap))
            return from;
        from = isForward ? from->Next() : from->Prev();
        if (from == nullptr)
            return nullptr;
    }
    if (!index)
        index = std::make_unique<CIndex>(*columns, maxGap);
    return index->NearbyFrom(*column, *from, isForward);
}

bool CFastTableColumnsBuilder::CBuilder::TryToMerge(CColumn*& column, CColumn* other) const
{
    if (!shouldMerge(*column, *other))
        return false;
    if (index)
        index->OnMerge(*column, *other);
    // The list stays sorted by left.
    if (other->Left() < column->Left())
        other->List()->InsertBefore(other, column->Detach());
    column->Merge(*other);
    if (index)
        index->OnGrowth(*column);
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
    addCandidate(word.Rect(), isGoodColumnEmbryo(word));
}

void CFastTableColumnsBuilder::AddLineFragment(const CLineFragment& line)
{
    const auto& words = line.WordFragments();
    addCandidate(line.Rect(), words.Size() != 1 || isGoodColumnEmbryo(*words[0]));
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

void CFastTableColumnsBuilder::addCandidate(const CSRect& rect, bool isGoodEmbryo)
{
    if (isGoodColumnObjectRect(rect))
        candidates.emplace_back(rect, !isGoodEmbryo);
}

CArray<CFastTableColumn> CFastTableColumnsBuilder::Build()
{
    CBuildInput input{
        .Candidates = std::exchange(candidates, {}), .LineHeight = lineHeight, .KeepWideColumns = keepWideColumns
    };
    for (const CBlackSeparator* rule : objects->HorzBlackSeparators())
        input.Rules.push_back(rule->Rect());
    if (const CArray<CFastTableColumn>* built = recentBuilds.Find(input))
        return *built;
    CArray<CFastTableColumn> result = build(input.Candidates);
    recentBuilds.Add(std::move(input), result);
    return result;
}

CArray<CFastTableColumn> CFastTableColumnsBuilder::build(const std::vector<std::pair<CSRect, bool>>& added) const
{
    CList<CColumn> columns;
    for (const TAlignment alignment : alignments) {
        CList<CColumn> aligned;
        for (const auto& [rect, isEmbryoProhibited] : added)
            aligned.EmplaceLast(rect, alignment, isEmbryoProhibited);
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
        CBuilder builder(difference.RoundedOf(lineHeight), maxVerticalGap.RoundedOf(lineHeight),
            objects->HorzBlackSeparators(),
            minObjectWidth.RoundedOf(lineHeight) < 1 || minObjectHeight.RoundedOf(lineHeight) < 1);
        builder.Build(columns);
    }
    filterColumns(columns);
}

// Of columns that repeat each other the first in the list stays.
void CFastTableColumnsBuilder::filterColumns(CList<CColumn>& columns) const
{
    columns.DeleteIf([&](const CColumn& column) { return isSmallColumn(column); });

    const int maxDifference = repeatDifference.RoundedOf(lineHeight);
    const auto repeats = [&](const CColumn& column, const CColumn& other) {
        return &other != &column && other.IsInsideRect(column.Rect())
            && std::abs(column.GetValue() - alignmentValue(other.Rect(), column.GetAlignment())) <= maxDifference;
    };
    // A column inside another has its left edge within the other's span.
    std::vector<CColumn*> byLeft = columns.Nodes();
    std::ranges::sort(byLeft, {}, &CColumn::Left);
    std::vector<int> lefts;
    std::ranges::transform(byLeft, std::back_inserter(lefts), &CColumn::Left);
    for (const CColumn& column : columns) {
        const auto first = std::ranges::lower_bound(lefts, column.Left()) - lefts.begin();
        const auto last = std::ranges::upper_bound(lefts, column.Right()) - lefts.begin();
        for (auto index = first; index < last; ++index) {
            if (byLeft[index] != nullptr && repeats(column, *byLeft[index])) {
                byLeft[index]->Delete();
                byLeft[index] = nullptr;
            }
        }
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
