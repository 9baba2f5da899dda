// The builders ask about the separators between objects through an index of a walk down the list. Each answer must be
// that of the walk itself, over every separator from the first to the first whose top lies below the row, which these
// tests keep beside the index as it was written before it.
#include "BuilderTestObjects.h"
#include "models/pgx7/builders/BlockParams.h"
#include "models/pgx7/builders/DownwardWalk.h"
#include "models/pgx7/builders/FrameCorners.h"
#include "models/pgx7/builders/text/CoveredRules.h"
#include "models/pgx7/builders/text/LineBuilder.h"
#include "models/pgx7/builders/text/ParagraphBuilder.Rows.h"
#include "models/pgx7/builders/text/ParagraphBuilder.h"
#include "models/pgx7/builders/text/RowSeparators.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <map>
#include <random>

namespace Pgx7 {
namespace {

using testing::UnorderedElementsAre;

// The walks of the builders as they were made before the index.

bool plainRuleAcross(const CImageObjectList& separators, const CSRect& gap)
{
    // The height limit counts from twice the gap's height: beside a gap 20 high a rule of 40
    // passes and one of 39 does not. The comparison of bottoms takes in equality, so a rule that
    // ends exactly at the gap's top still parts it, while the columns must really overlap.
    return std::ranges::any_of(DownTo(separators, gap.bottom), [&](const CImageObject& rule) {
        return rule.SeparatesAs(IOT_BLACK_VERT_SEPARATOR) && rule.Bottom() >= gap.top && rule.OverlapsHorizontally(gap)
            && rule.Height() >= 2 * gap.Height();
    });
}

// The negative margin makes the overlap stricter in height alone. With a margin of 5 and a gap
// from 50 to 70, a gutter that starts at 64 reaches 6 pixels into the gap and counts, and one that
// starts at 65 does not.
bool plainGutterAcross(const CImageObjectList& whiteSeparators, const CSRect& gap, int margin)
{
    return std::ranges::any_of(DownTo(whiteSeparators, gap.bottom), [&](const CImageObject& gutter) {
        return gutter.HasAny(IOT_WHITE_VERT_SEPARATOR) && gutter.Overlaps(gap, 0, -margin);
    });
}

// The walk runs to the bottom of the row rather than of the gap, since a leader may hang lower
// than the gap's own box.
bool plainLeaderAcross(const CImageObjectList& separators, const CSRect& row, const CSRect& gap)
{
    // The reach scales with the row and not with the gap. A row 40 high gives 80, so for a gap
    // from 100 to 300 the leader has to start before 180 and end after 220. In a gap narrower than
    // the reach these limits hardly bind, and the horizontal overlap decides.
    const int reach = 2 * row.Height();
    return std::ranges::any_of(DownTo(separators, row.bottom), [&](const CImageObject& leader) {
        return leader.HasAll(IOT_BLACK_HOR_SEPARATOR | IOT_DOTTED_SEPARATOR) && leader.Top() >= row.CenterY()
            && leader.OverlapsHorizontally(gap) && leader.Left() < gap.left + reach
            && leader.Right() > gap.right - reach;
    });
}

bool plainIsCompactBlob(const CImageObject& object)
{
    // A solid shape has about one run in each line of pixels. For a length of 10 the limits let
    // through 9 to 15 runs: fewer means empty lines, more means lines broken into pieces.
    // Whole-number products stand in for the ratios 0.9 and 1.5, so nothing is lost to rounding.
    const auto isSolid = [](int64_t runs, int length) { return 2 * runs <= 3 * length && 10 * runs >= 9 * length; };
    const int shorter = object.Rect().MinDimension();
    const int longer = object.Rect().MaxDimension();
    // The limits on size follow the resolution. At 150 dpi the longer side must be at least 8
    // pixels, as 20 * 7 falls short of 150, and the shorter side at most 120. Horizontal runs are
    // weighed against the height and vertical runs against the width, because each row or column
    // of a solid blob gives one run.
    return longer <= 3 * shorter && 20 * longer >= WorkingResolution() && 5 * shorter <= 4 * WorkingResolution()
        && isSolid(object.HorzRunCount, object.Height()) && isSolid(object.VertRunCount, object.Width());
}

// The blob must meet the rule without the rule running on through it. The slack of 1 accepts edges
// that merely touch. The two refusals then drop a rule that goes more than 2 pixels deep one way
// and more than an end's length the other, which would be its middle and not its end. The rule
// must also be at least half as long again as the blob.
bool plainLiesOnRuleEnd(const CImageObject& object, const CImageObject& rule)
{
    const int endLength = rational(1, 15).FloorOf(WorkingResolution());
    return 2 * rule.Rect().MaxDimension() >= 3 * object.Rect().MaxDimension() && rule.Overlaps(object, 1, 1)
        && !rule.Overlaps(object, -2, -endLength) && !rule.Overlaps(object, -endLength, -2);
}

// A corner needs rule ends of both directions on the same blob.
bool plainIsFrameCorner(const CImageObject& object, const CImageObjectList& separators)
{
    if (!object.HasAny(IOT_PICTURE | IOT_ANY_TEXT) || object.HasAny(IOT_LINE) || !plainIsCompactBlob(object))
        return false;
    // The directions gather as type bits, so two vertical rules add nothing to one, and the order
    // in which the rules come does not matter.
    CImageObjectType met = 0;
    // The walk goes one pixel past the blob's bottom to keep pace with the slack in the overlap
    // that plainLiesOnRuleEnd allows.
    for (const CImageObject& separator : DownTo(separators, object.Bottom() + 1)) {
        if (plainLiesOnRuleEnd(object, separator))
            met |= separator.Type & IOT_BLACK_SEPARATOR;
    }
    return met == IOT_BLACK_SEPARATOR;
}

// Areas are added object by object, so two lines over the same part of the rule count it twice.
// The answer depends on the sum and not on the union, and an index has to keep it that way.
bool plainIsCoveredByLines(const CImageObject& rule, const CImageObjectList& objects)
{
    int64_t covered = 0;
    for (const CImageObject& object : DownTo(objects, rule.Bottom())) {
        // HasAll wants each bit of IOT_LINE, so an object with just some of them counts for half.
        // The division is done per object and rounds down: a fragment that covers a single pixel
        // adds nothing.
        if (object.HasAny(IOT_LINE_FRAGMENT))
            covered += object.GetIntersectionArea(&rule) / (object.HasAll(IOT_LINE) ? 1 : 2);
    }
    // The comparison is strict and the quarter is rounded down. A rule of 4 by 20 has an area of
    // 80 and a limit of 20, so a line over 5 of its rows (20) leaves it and one over 6 (24) covers
    // it.
    return covered > rational(1, 4).FloorOf(rule.Area());
}

CSRect plainTextArea(const CImageObjectList& lines, const CImageObjectList& separators)
{
    CSRect area;
    // Lines are matched with separators by rectangle alone, whatever their types. If nothing is
    // left to join, the area stays as it was constructed.
    for (const CImageObject& line : lines) {
        if (std::ranges::none_of(
                separators, [&](const CImageObject& separator) { return separator.Rect() == line.Rect(); }))
            area |= line.Rect();
    }
    return area;
}

// Small pages, so that edges meet and coincide often.
class CRandomObjects {
public:
    // The seed alone decides the sequence, so a failure that names its seed can be replayed with
    // the same standard library. Adding or moving a draw changes what follows it under that seed.
    explicit CRandomObjects(unsigned seed)
        : random(seed)
    {
    }

    // Both ends are included, and low must not exceed high, which the distribution requires.
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random); }
    bool OneIn(int count) { return Between(1, count) == 1; }

    template<class T>
    T Pick(std::initializer_list<T> values)
    {
        // The list must hold at least one value, or the range handed to Between would be reversed.
        return values.begin()[Between(0, static_cast<int>(values.size()) - 1)];
    }

    // Mostly upright; now and then empty, flat or reversed.
    CSRect Rect(int size = 120)
    {
        // With the default size an edge reaches at most 120 + 60 = 180. The questions below range
        // from -10 to 190, so that they also fall before the first object and after the last.
        const int left = Between(0, size);
        const int top = Between(0, size);
        if (OneIn(12))
            return { left, top, left - Between(0, 6), top + Between(-6, 6) };
        return { left, top, left + Between(0, size / 2), top + Between(0, size / 2) };
    }

    // In order of top, or as it comes.
    void Fill(CImageObjectList& list, int count, std::initializer_list<CImageObjectType> kinds, bool isSorted)
    {
        // The kinds are drawn independently of the rectangles, so an object of a kind that a walk
        // does not hold may stand anywhere in the list, also where it ends the walk.
        for (int i = 0; i < count; ++i) {
            CImageObject& object = *list.EmplaceLast(Rect(), Pick(kinds));
            object.ObjectFlags = static_cast<uint32_t>(i);
        }
        if (isSorted)
            ResortList(list);
    }

private:
    std::mt19937 random;
};

// The mix holds near misses on purpose: separators marked as not separating, dotted ones, white
// ones among black, and a picture, which is no separator at all.
constexpr std::initializer_list<CImageObjectType> separatorKinds = {
    IOT_BLACK_VERT_SEPARATOR,
    IOT_BLACK_VERT_SEPARATOR | IOT_DOESNT_SEPARATE,
    IOT_BLACK_HOR_SEPARATOR,
    IOT_BLACK_HOR_SEPARATOR | IOT_DOTTED_SEPARATOR,
    IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR,
    IOT_WHITE_VERT_SEPARATOR,
    IOT_WHITE_VERT_SEPARATOR | IOT_DOESNT_SEPARATE,
    IOT_PICTURE,
};

// The plain walk of a question: every held object down to the end, in list order.
std::vector<const CImageObject*> plainWalk(
    const CImageObjectList& list, CImageObjectType heldKind, TWalkEnd end, int row, int minBottom, int left, int right)
{
    // This is the reference for the index, so its limits are the contract. An object whose top
    // equals the row is still walked, while a bottom equal to minBottom or an edge that just
    // touches the columns is not met.
    std::vector<const CImageObject*> met;
    for (const CImageObject& object : list) {
        const bool isHeld = object.HasAny(heldKind);
        // With WE_AnyObject the first object lower than the row ends the walk, whatever its kind.
        // With WE_HeldObject an object that is not held is stepped over. In a list out of order
        // the break also hides later objects that lie higher up, and the index must hide them too.
        if ((isHeld || end == WE_AnyObject) && object.Top() > row)
            break;
        // The columns are compared as they come, even when reversed. Columns from 50 to 45 still
        // meet an object from 40 to 60, as 40 < 45 and 50 < 60.
        if (isHeld && object.Bottom() > minBottom && object.Left() < right && left < object.Right())
            met.push_back(&object);
    }
    return met;
}

// What a walk met, in list order, for comparing with the plain walk: the index leaves its own order open.
std::vector<const CImageObject*> inListOrder(const CImageObjectList& list, std::vector<const CImageObject*> met)
{
    // Each object is numbered by its place in the list. An object that is not in the list makes
    // at() throw, and one that was met twice stays twice, side by side after the sort, so neither
    // mistake is hidden.
    std::map<const CImageObject*, int> places;
    for (const CImageObject& object : list)
        places.emplace(&object, SizeOf(places));
    std::ranges::sort(met, {}, [&](const CImageObject* object) { return places.at(object); });
    return met;
}

TEST(DownwardWalk, MeetsWhatThePlainWalkMeets)
{
    // Each seed gives one list and one index, which then answers many questions, so an answer that
    // disturbed the index would show up in a later one.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CRandomObjects random(seed);
        CImageObjectList list;
        // Empty lists are among the cases, and one list in four stays unsorted, where the end of
        // the walk depends on list order and not just on the tops.
        random.Fill(list, random.Between(0, 40), separatorKinds, !random.OneIn(4));
        const CImageObjectType heldKind = random.Pick({ IOT_BLACK_SEPARATOR, IOT_VERT_SEPARATOR, IOT_PICTURE });
        const TWalkEnd end = random.OneIn(2) ? WE_AnyObject : WE_HeldObject;
        const CDownwardWalk<CImageObject> walk(
            list, [&](const CImageObject& object) { return object.HasAny(heldKind); },
            [](const CImageObject& object) { return object.Bottom(); }, end);

        // The row and the lower bound are drawn apart from each other, so the bound often lies
        // beneath the row. Then just the objects that reach further down than the bound remain.
        for (int question = 0; question < 40; ++question) {
            const int row = random.Between(-10, 190);
            const int minBottom = random.Between(-10, 190);
            const CSRect columns = random.Rect();
            const auto expected = plainWalk(list, heldKind, end, row, minBottom, columns.left, columns.right);
            std::vector<const CImageObject*> met;
            // Refusing each object keeps the walk going to its end, so that met holds the complete
            // answer.
            const bool isFound =
                walk.AnyOf(row, minBottom, columns.left, columns.right, [&](const CImageObject& object) {
                    met.push_back(&object);
                    return false;
                });
            ASSERT_FALSE(isFound);
            ASSERT_EQ(inListOrder(list, met), expected) << "seed " << seed << ", question " << question;

            // A test that passes one of them ends the walk there, having seen none twice and nothing else.
            if (!expected.empty()) {
                // The index may visit in an order of its own, so how many objects come before the
                // chosen one is open. What is fixed is that the walk stops at it, repeats none and
                // offers none that the plain walk would not meet.
                const CImageObject* chosen = expected[random.Between(0, SizeOf(expected) - 1)];
                met.clear();
                ASSERT_TRUE(walk.AnyOf(row, minBottom, columns.left, columns.right, [&](const CImageObject& object) {
                    met.push_back(&object);
                    return &object == chosen;
                }));
                ASSERT_EQ(met.back(), chosen);
                const auto seen = inListOrder(list, met);
                // Sorting by place has put repeats next to each other, so comparing neighbours is
                // enough to find one.
                ASSERT_TRUE(std::ranges::adjacent_find(seen) == seen.end());
                for (const CImageObject* object : seen)
                    ASSERT_NE(std::ranges::find(expected, object), expected.end());
            }
        }
    }
}

// Lists long enough for the index to part them many times over, with tall and wide objects among short ones.
TEST(DownwardWalk, MeetsWhatThePlainWalkMeetsOnLongLists)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CRandomObjects random(seed);
        CImageObjectList list;
        random.Fill(list, random.Between(100, 600), separatorKinds, !random.OneIn(4));
        // These few rectangles come from a range five times as large, with edges up to 900, while
        // the others end by 180. One that starts high and reaches far down must still be found for
        // rows much lower than its top.
        for (int i = random.Between(0, 6); i > 0; --i)
            list.EmplaceLast(random.Rect(600), random.Pick(separatorKinds));
        // When this is skipped the large objects stay at the end of the list, out of order even if
        // the rest was sorted.
        if (!random.OneIn(4))
            ResortList(list);
        const TWalkEnd end = random.OneIn(2) ? WE_AnyObject : WE_HeldObject;
        const CDownwardWalk<CImageObject> walk(
            list, [](const CImageObject& object) { return object.HasAny(IOT_VERT_SEPARATOR); },
            [](const CImageObject& object) { return object.Bottom(); }, end);

        for (int question = 0; question < 200; ++question) {
            const int row = random.Between(-10, 200);
            // The bound lies between 60 above the row and 10 beneath it, a narrow band that lets
            // an index leave out most of a long list, where a wrong cut would lose an object.
            const int minBottom = row - random.Between(-10, 60);
            const CSRect columns = random.Rect();
            const auto expected = plainWalk(list, IOT_VERT_SEPARATOR, end, row, minBottom, columns.left, columns.right);
            std::vector<const CImageObject*> met;
            walk.ForEach(row, minBottom, columns.left, columns.right,
                [&](const CImageObject& object) { met.push_back(&object); });
            ASSERT_EQ(inListOrder(list, met), expected) << "seed " << seed << ", question " << question;
        }
    }
}

TEST(DownwardWalk, EndsWhereThePlainWalkEndsAtEdgesThatMeet)
{
    // In list order the tops are 0, 20, 30 and 5. The picture is never held and matters only as an
    // end of the walk.
    CImageObjectList list;
    const auto add = [&](const CSRect& rect, CImageObjectType type) { return list.EmplaceLast(rect, type); };
    const CImageObject* first = add({ 10, 0, 12, 50 }, IOT_BLACK_VERT_SEPARATOR);
    add({ 0, 20, 100, 22 }, IOT_PICTURE);
    const CImageObject* late = add({ 30, 30, 32, 90 }, IOT_BLACK_VERT_SEPARATOR);
    // Out of order: the walk that every object ends stops before this one, at the picture.
    const CImageObject* early = add({ 50, 5, 52, 60 }, IOT_BLACK_VERT_SEPARATOR);
    // The index is built anew in each call, so the call after DeleteAll sees the emptied list.
    const auto metBy = [&](TWalkEnd end, int row, int minBottom, int left, int right) {
        const CDownwardWalk<CImageObject> walk(
            list, [](const CImageObject& object) { return object.HasAny(IOT_BLACK_VERT_SEPARATOR); },
            [](const CImageObject& object) { return object.Bottom(); }, end);
        std::vector<const CImageObject*> met;
        walk.AnyOf(row, minBottom, left, right, [&](const CImageObject& object) {
            met.push_back(&object);
            return false;
        });
        return met;
    };

    // At row 19 the picture's top of 20 ends the walk. At 29 the picture is passed, but the rule
    // at 30 ends it, so early with its top of 5 is not reached. At 30 nothing lies lower than the
    // row and the walk runs through the list.
    EXPECT_THAT(metBy(WE_AnyObject, 19, INT_MIN, INT_MIN, INT_MAX), UnorderedElementsAre(first));
    EXPECT_THAT(metBy(WE_AnyObject, 29, INT_MIN, INT_MIN, INT_MAX), UnorderedElementsAre(first));
    EXPECT_THAT(metBy(WE_AnyObject, 30, INT_MIN, INT_MIN, INT_MAX), UnorderedElementsAre(first, late, early));
    EXPECT_THAT(metBy(WE_HeldObject, 29, INT_MIN, INT_MIN, INT_MAX), UnorderedElementsAre(first));
    EXPECT_THAT(metBy(WE_HeldObject, 30, INT_MIN, INT_MIN, INT_MAX), UnorderedElementsAre(first, late, early));
    // A bottom at the bound, and columns that only touch, are not met.
    EXPECT_THAT(metBy(WE_HeldObject, 100, 50, INT_MIN, INT_MAX), UnorderedElementsAre(late, early));
    // The first rule ends at column 12 and the late one starts at 30, so columns from 12 to 30
    // touch both and meet neither. One pixel more on each side meets both.
    EXPECT_THAT(metBy(WE_HeldObject, 100, INT_MIN, 12, 30), IsEmpty());
    EXPECT_THAT(metBy(WE_HeldObject, 100, INT_MIN, 11, 31), UnorderedElementsAre(first, late));

    list.DeleteAll();
    EXPECT_THAT(metBy(WE_AnyObject, 100, INT_MIN, INT_MIN, INT_MAX), IsEmpty());
}

TEST(RowSeparators, AnswerAsTheWalksOverAllSeparators)
{
    // Counts of the positive answers for rule, gutter and leader, in the order of the answers
    // array.
    std::array<int, 3> found{};
    for (unsigned seed = 1; seed <= 400; ++seed) {
        CRandomObjects random(seed);
        CImageObjectList separators;
        CImageObjectList whiteSeparators;
        const bool isSorted = !random.OneIn(5);
        // Both lists draw from the same kinds, so white separators turn up in the black list and
        // the other way round. The index must choose by type and not trust the list.
        random.Fill(separators, random.Between(0, 30), separatorKinds, isSorted);
        random.Fill(whiteSeparators, random.Between(0, 10), separatorKinds, isSorted);
        const CRowSeparators rowSeparators(separators, whiteSeparators);

        for (int question = 0; question < 60; ++question) {
            const CSRect gap = random.Rect(150);
            // Half of the rows are built around their gap, as a real row would be, though up to 3
            // pixels may be cut from the height at each side. The rest have nothing to do with the
            // gap.
            const CSRect row =
                random.OneIn(2) ? gap.Inflated(random.Between(0, 20), random.Between(-3, 10)) : random.Rect(150);
            const int margin = random.Between(0, 12);
            const std::array answers{ plainRuleAcross(separators, gap), plainGutterAcross(whiteSeparators, gap, margin),
                plainLeaderAcross(separators, row, gap) };
            ASSERT_EQ(answers,
                (std::array{ rowSeparators.HasRuleAcross(gap), rowSeparators.HasGutterAcross(gap, margin),
                    rowSeparators.HasLeaderAcross(row, gap) }))
                << "seed " << seed << ", question " << question;
            // A true answer adds one. Were nearly all answers false, an index that finds nothing
            // would agree with the walks.
            for (size_t kind = 0; kind < answers.size(); ++kind)
                found[kind] += answers[kind];
        }
    }
    // Each kind is found often enough to tell a wrong index from the walk.
    EXPECT_THAT(found, testing::Each(testing::Gt(500)));
}

// Each separator only just does or does not answer.
TEST(RowSeparators, AnswerAsTheWalksAtTheLimits)
{
    // A leader must start and end within twice the row's height of the gap's ends, which matters for a wide gap.
    const CSRect narrow(100, 50, 110, 70);
    const CSRect wide(100, 50, 300, 70);
    // The three flags are the expected answers for rule, gutter and leader; empty braces mean none
    // of them.
    struct CCase {
        CSRect Rect;
        CImageObjectType Type;
        CSRect Gap;
        std::array<bool, 3> RuleGutterLeader;
    };
    const CImageObjectType leader = IOT_BLACK_HOR_SEPARATOR | IOT_DOTTED_SEPARATOR;
    // The cases go in pairs about one limit. The rule from 10 to 50 touches the gap's top and is
    // twice its height, and with its bottom at 49 it fails. The rule at column 110 just touches
    // the gap's right edge. The one with its top at 71 comes after the walk has ended at 70.
    const CCase cases[] = {
        { { 99, 10, 101, 50 }, IOT_BLACK_VERT_SEPARATOR, narrow, { true, false, false } },
        { { 99, 10, 101, 49 }, IOT_BLACK_VERT_SEPARATOR, narrow, {} },
        { { 110, 30, 112, 70 }, IOT_BLACK_VERT_SEPARATOR, narrow, {} },
        { { 105, 60, 106, 100 }, IOT_BLACK_VERT_SEPARATOR, narrow, { true, false, false } },
        { { 105, 60, 106, 99 }, IOT_BLACK_VERT_SEPARATOR, narrow, {} },
        { { 105, 71, 106, 200 }, IOT_BLACK_VERT_SEPARATOR, narrow, {} },
        { { 105, 0, 106, 300 }, IOT_BLACK_VERT_SEPARATOR | IOT_DOESNT_SEPARATE, narrow, {} },
        { { 105, 65, 106, 90 }, IOT_WHITE_VERT_SEPARATOR, narrow, {} },
        { { 105, 64, 106, 90 }, IOT_WHITE_VERT_SEPARATOR, narrow, { false, true, false } },
        { { 105, 30, 106, 56 }, IOT_WHITE_VERT_SEPARATOR, narrow, { false, true, false } },
        { { 105, 30, 106, 55 }, IOT_WHITE_VERT_SEPARATOR, narrow, {} },
        { { 20, 60, 120, 62 }, leader, narrow, { false, false, true } },
        { { 20, 59, 120, 61 }, leader, narrow, {} },
        { { 20, 80, 120, 82 }, leader, narrow, { false, false, true } },
        { { 20, 81, 120, 83 }, leader, narrow, {} },
        { { 20, 70, 120, 72 }, IOT_BLACK_HOR_SEPARATOR, narrow, {} },
        { { 179, 60, 221, 62 }, leader, wide, { false, false, true } },
        { { 180, 60, 230, 62 }, leader, wide, {} },
        { { 150, 60, 220, 62 }, leader, wide, {} },
    };
    const CImageObjectList none;
    for (const CCase& one : cases) {
        SCOPED_TRACE(testing::PrintToString(one.Rect));
        CImageObjectList separators;
        separators.EmplaceLast(one.Rect, one.Type);
        // One list serves as both black and white separators, so each case is put to all three
        // questions and has to be refused by the wrong ones.
        const CRowSeparators rowSeparators(separators, separators);
        // For both gaps the row runs from 40 to 80. Its centre at 60 is the highest top for a
        // leader, its bottom at 80 the lowest, and its height of 40 gives a reach of 80.
        const CSRect row = one.Gap.Inflated(40, 10);
        const std::array answers{ rowSeparators.HasRuleAcross(one.Gap), rowSeparators.HasGutterAcross(one.Gap, 5),
            rowSeparators.HasLeaderAcross(row, one.Gap) };
        // The answers are checked against the values written out above and then against the plain
        // walks, so the walks themselves are held to the same limits.
        EXPECT_EQ(answers, one.RuleGutterLeader);
        EXPECT_EQ(answers,
            (std::array{ plainRuleAcross(separators, one.Gap), plainGutterAcross(separators, one.Gap, 5),
                plainLeaderAcross(separators, row, one.Gap) }));
        EXPECT_FALSE(CRowSeparators(none, none).HasRuleAcross(one.Gap));
    }
}

class FrameCorners : public CBuilderTest { };

TEST_F(FrameCorners, AreTheCornersThatTheWalkOverAllRulesFinds)
{
    // At 150 dpi a rule's end is 10 pixels long, and a blob on it at least 8 pixels wide.
    int corners = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CRandomObjects random(seed);
        // The fixture lives through the whole loop, so the rules of the previous seed must go
        // first.
        separators.DeleteAll();
        std::vector<CSPoint> frameCorners;
        for (int i = random.Between(0, 3); i > 0; --i) {
            const CSPoint origin(random.Between(0, 120), random.Between(0, 120));
            const CSRect frame(
                origin.x, origin.y, origin.x + random.Between(20, 100), origin.y + random.Between(20, 100));
            AddFrame(frame);
            // These points are where blobs will be aimed. Blobs placed purely at random would
            // seldom land on a corner.
            frameCorners.insert(frameCorners.end(), { frame.TopLeft(), frame.BottomRight(), frame.TopRight() });
        }
        for (int i = random.Between(0, 20); i > 0; --i) {
            const bool isVertical = random.OneIn(2);
            const CSPoint start(random.Between(0, 150), random.Between(0, 150));
            const int length = random.Between(5, 80);
            const int thickness = random.Between(1, 4);
            const CSRect rect = isVertical ? CSRect(start.x, start.y, start.x + thickness, start.y + length)
                                           : CSRect(start.x, start.y, start.x + length, start.y + thickness);
            const CImageObjectType type = isVertical ? IOT_BLACK_VERT_SEPARATOR : IOT_BLACK_HOR_SEPARATOR;
            // About one rule in six gets another type. Such an object must not count towards a
            // corner, except for the black direction bits it still carries, as a dotted black one
            // does.
            AddSolid(separators, rect,
                random.OneIn(6) ? random.Pick({ IOT_WHITE_VERT_SEPARATOR, IOT_DOTTED_SEPARATOR | type, IOT_PICTURE })
                                : type);
            frameCorners.push_back(start);
        }
        // Ordering from left to right breaks the order of tops, so the walk may end before rules
        // that do touch the blob, and the index has to give the same answer.
        if (random.OneIn(5))
            SortList(separators, CompareImageObjectLeftRight);

        const CFrameCorners index(separators);
        for (int question = 0; question < 40; ++question) {
            const int size = random.Between(6, 14);
            CSPoint center(random.Between(0, 170), random.Between(0, 170));
            // Three questions in four aim at a known point. The shifts of up to 3 pixels below
            // then move the blob on and off the rule's end.
            if (!frameCorners.empty() && !random.OneIn(4))
                center = frameCorners[random.Between(0, SizeOf(frameCorners) - 1)];
            const int left = center.x - size / 2 + random.Between(-3, 3);
            const int top = center.y - size / 2 + random.Between(-3, 3);
            // The sides come out between 5 and 16 pixels, on both sides of the least size of 8.
            // The types include two that can never be corners: one with line bits and a separator.
            CImageObject blob({ left, top, left + size + random.Between(-1, 2), top + size + random.Between(-1, 2) },
                random.Pick({ IOT_ANY_TEXT, IOT_PICTURE, IOT_ANY_TEXT | IOT_LINE, IOT_BLACK_HOR_SEPARATOR }));
            // The run counts must describe a solid shape, or the blob would fail as not compact
            // before any rule was looked at.
            blob.Statistics() = CImageStatistics::Solid(blob.Rect());
            const bool isCorner = plainIsFrameCorner(blob, separators);
            corners += isCorner;
            ASSERT_EQ(index.IsCorner(blob), isCorner) << "seed " << seed << ", question " << question;
        }
    }
    // Enough of the cases are corners to tell a wrong index from the walk.
    EXPECT_GT(corners, 500);
}

TEST_F(FrameCorners, LeaveTheirBlocksForThePageObjects)
{
    CRXYCBlock root({ 0, 0, 400, 400 });
    // The child starts at 200 on both axes, so its left edge can serve as the origin for both
    // coordinates in the loop.
    CRXYCBlock& child = *root.AddChild(std::make_unique<CRXYCBlock>(CSRect{ 200, 200, 400, 400 }));
    for (CRXYCBlock* block : { &root, &child }) {
        const int origin = block->Left();
        AddFrame({ origin + 20, origin + 20, origin + 120, origin + 120 });
        block->Separators.Append(separators);
        // The first blob covers the frame's corner at 20, 20. The second lies on the upper side of
        // the frame, away from any vertical rule, and must stay.
        AddSolid(block->Objects, { origin + 17, origin + 17, origin + 27, origin + 27 }, IOT_ANY_TEXT);
        AddSolid(block->Objects, { origin + 60, origin + 17, origin + 70, origin + 27 }, IOT_ANY_TEXT);
    }

    // Just the root is passed, so the child's blob can be removed only if the call goes down into
    // child blocks. The expected order puts the root's object before the child's.
    removeObjOnSeps(root, removed);

    EXPECT_THAT(RectsOf(removed), ElementsAre(HasRect({ 17, 17, 27, 27 }), HasRect({ 217, 217, 227, 227 })));
    EXPECT_EQ(root.Objects.Size(), 1);
    EXPECT_EQ(child.Objects.Size(), 1);
}

TEST(CoveredRules, AreThoseThatTheWalkOverAllObjectsFinds)
{
    int deleted = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CRandomObjects random(seed);
        CRXYCBlock block({ 0, 0, 200, 200 });
        for (int i = random.Between(0, 40); i > 0; --i) {
            const CSPoint origin(random.Between(0, 150), random.Between(0, 150));
            // A side may come out as small as -2, so some objects are empty or reversed and should
            // cover what the plain walk says they cover.
            const CSRect rect(origin.x, origin.y, origin.x + random.Between(-2, 90), origin.y + random.Between(-2, 20));
            block.Objects.EmplaceLast(
                rect, random.Pick({ LineBits, WordBits, LineBits | IOT_LINE_CAPITAL_LETTER_TEXT, IOT_PICTURE }));
        }
        if (!random.OneIn(5))
            ResortList(block.Objects);
        for (int i = random.Between(0, 15); i > 0; --i) {
            const CSPoint origin(random.Between(0, 160), random.Between(0, 160));
            const CSRect rect(origin.x, origin.y, origin.x + random.Between(0, 6), origin.y + random.Between(0, 25));
            block.Separators.EmplaceLast(rect,
                random.Pick({ IOT_BLACK_VERT_SEPARATOR, IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR,
                    IOT_BLACK_HOR_SEPARATOR, IOT_WHITE_VERT_SEPARATOR }));
        }
        ResortList(block.Separators);
        std::vector<CSRect> kept;
        // The survivors must be noted before DeleteCoveredRules changes the list. Separators that
        // are not black verticals are kept however much the lines cover them.
        for (const CImageObject& separator : block.Separators) {
            if (!separator.HasAny(IOT_BLACK_VERT_SEPARATOR) || !plainIsCoveredByLines(separator, block.Objects))
                kept.push_back(separator.Rect());
        }
        deleted += block.Separators.Size() - SizeOf(kept);

        DeleteCoveredRules(block);

        // The comparison is in list order, so it also shows that the deletion leaves the remaining
        // separators in their order.
        ASSERT_EQ(RectsOf(block.Separators), kept) << "seed " << seed;
    }
    // Enough of the rules go to tell a wrong index from the walk.
    EXPECT_GT(deleted, 100);
}

// A rule goes when more than a quarter of it is covered: by all of a line's overlap, or half of a fragment's.
TEST(CoveredRules, GoOnlyWhenTheLinesCoverMoreThanAQuarter)
{
    // The added bit completes IOT_LINE, so this type counts with its full overlap, while LineBits
    // alone counts for half.
    const CImageObjectType line = LineBits | IOT_LINE_CAPITAL_LETTER_TEXT;
    struct CCase {
        CSRect Rule;
        CSRect Line;
        CImageObjectType Type;
        bool IsDeleted;
    };
    // A rule of 1 by 20 has a limit of 5 pixels: a line down to 51 covers 1 and one down to 56
    // covers 6. A rule of 4 by 20 has a limit of 20: a fragment over 10 rows gives 40 / 2 = 20 and
    // is not enough, and one over 11 gives 22. A picture covers nothing, whatever its size.
    const CCase cases[] = {
        { { 100, 50, 101, 70 }, { 10, 50, 101, 70 }, line, true },
        { { 100, 50, 101, 70 }, { 100, 50, 200, 70 }, line, true },
        { { 100, 50, 101, 70 }, { 10, 50, 100, 70 }, line, false },
        { { 100, 50, 101, 70 }, { 101, 50, 200, 70 }, line, false },
        { { 100, 50, 101, 70 }, { 10, 70, 200, 90 }, line, false },
        { { 100, 50, 101, 70 }, { 10, 30, 200, 50 }, line, false },
        { { 100, 50, 101, 70 }, { 10, 30, 200, 51 }, line, false },
        { { 100, 50, 101, 70 }, { 10, 30, 200, 56 }, line, true },
        { { 100, 50, 101, 70 }, { 10, 64, 200, 90 }, line, true },
        { { 100, 50, 104, 70 }, { 100, 65, 104, 70 }, line, false },
        { { 100, 50, 104, 70 }, { 100, 64, 104, 70 }, line, true },
        { { 100, 50, 104, 70 }, { 100, 60, 104, 70 }, LineBits, false },
        { { 100, 50, 104, 70 }, { 100, 59, 104, 70 }, LineBits, true },
        { { 100, 50, 104, 70 }, { 0, 0, 300, 300 }, IOT_PICTURE, false },
    };
    for (const CCase& one : cases) {
        SCOPED_TRACE(testing::PrintToString(one.Line));
        CRXYCBlock block({ 0, 0, 300, 300 });
        block.Objects.EmplaceLast(one.Line, one.Type);
        block.Separators.EmplaceLast(one.Rule, IOT_BLACK_VERT_SEPARATOR);
        // The plain walk is held to the same cases, and has to be asked before the rule may be
        // deleted.
        EXPECT_EQ(plainIsCoveredByLines(*block.Separators.First(), block.Objects), one.IsDeleted);
        DeleteCoveredRules(block);
        EXPECT_EQ(block.Separators.IsEmpty(), one.IsDeleted);
    }
}

TEST(ParagraphRows, TheTextAreaLeavesOutWhatStandsForASeparator)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        CRandomObjects random(seed);
        CImageObjectList separators;
        CImageObjectList lines;
        random.Fill(separators, random.Between(0, 20), separatorKinds, true);
        random.Fill(lines, random.Between(0, 30), { LineBits, IOT_PARAGRAPH }, true);
        // About half of the separators are repeated among the lines with an equal rectangle, which
        // is how the text area recognizes them.
        for (const CImageObject& separator : separators) {
            if (random.OneIn(2))
                lines.EmplaceLast(separator.Rect(), separator.Type);
        }
        ResortList(lines);
        ASSERT_EQ(Rows::TextAreaOf(lines, separators), plainTextArea(lines, separators)) << "seed " << seed;
    }
    CImageObjectList lines;
    CImageObjectList separators;
    lines.EmplaceLast(CSRect{ 10, 10, 90, 20 }, LineBits);
    lines.EmplaceLast(CSRect{ 0, 30, 100, 32 }, IOT_BLACK_HOR_SEPARATOR);
    // The separator is listed twice to show that a repeat changes nothing: the line with its
    // rectangle is left out and the other remains.
    separators.EmplaceLast(CSRect{ 0, 30, 100, 32 }, IOT_BLACK_HOR_SEPARATOR);
    separators.EmplaceLast(CSRect{ 0, 30, 100, 32 }, IOT_BLACK_HOR_SEPARATOR);
    EXPECT_EQ(Rows::TextAreaOf(lines, separators), CSRect(10, 10, 90, 20));
    // Without separators the same line counts as text, and the area grows to take it in.
    EXPECT_EQ(Rows::TextAreaOf(lines, {}), CSRect(0, 10, 100, 32));
}

class ParagraphSeparators : public CBuilderTest {
protected:
    // Two rows of two halves 10 pixels apart, at the left of a vertical rule that stands so far from the gap's left.
    std::vector<CSRect> paragraphsBesideRule(std::optional<int> ruleOffset)
    {
        // Several calls are made within one test and Build changes the objects in place, so each
        // call starts from empty lists.
        objects.DeleteAll();
        separators.DeleteAll();
        for (const int top : { 100, 125 }) {
            AddText(objects, { 100, top, 200, top + 19 });
            AddText(objects, { 210, top, 400, top + 19 });
        }
        // The rule is 1 pixel wide and runs from 50 to 200, past both rows, so its height never
        // decides and the offset alone does.
        if (ruleOffset)
            AddRule({ 200 + *ruleOffset, 50, 201 + *ruleOffset, 200 });
        CRXYCBlock block({ 0, 0, 1275, 1650 });
        // These figures agree with the rows above: each is 19 high, and the second starts at 100 +
        // 19 + 6 = 125.
        block.LineHeight = 19;
        block.Interline = 6;
        CParagraphBuilderParams params = CParagraphBuilderParams::Basic();
        adaptParagraphBuilderParams(block, params);
        CParagraphBuilder(objects, separators, params).Build();
        return RectsOf(objects);
    }
};

// A black rule parts the halves of a row when it reaches within half the line height of the gap between them.
TEST_F(ParagraphSeparators, ARuleBesideTheGapPartsTheHalvesOfARow)
{
    // The two outcomes must differ first, or the comparisons that follow would prove nothing.
    const auto apart = paragraphsBesideRule(5);
    const auto together = paragraphsBesideRule(std::nullopt);
    EXPECT_NE(apart, together);
    // Half of 19 rounds down to 9, so the gap from 200 to 210 is widened to run from 191 to 219.
    // At offset 18 the rule covers 218 to 219 and is inside, and at 19 it only touches the edge.
    // On the left, -9 puts it at 191 to 192, inside, and -10 at 190 to 191, outside.
    EXPECT_EQ(paragraphsBesideRule(18), apart);
    EXPECT_EQ(paragraphsBesideRule(19), together);
    EXPECT_EQ(paragraphsBesideRule(-9), apart);
    EXPECT_EQ(paragraphsBesideRule(-10), together);
}

// Refuses every question, and counts them.
class CRefusingCallback : public Folimar::IProcessingCallback {
public:
    int Questions = 0;

    // The comma counts the question first and then returns false, which is the refusal that
    // cancels the analysis.
    bool ReportProgress(int) override { return ++Questions, false; }
    void ReportMessage(Folimar::TProcessingMessage, const CUnicodeString&, int) override { }
};

class OlderTextCancellation : public CBuilderTest {
protected:
    CRefusingCallback callback;
};

TEST_F(OlderTextCancellation, EndsTheLinesTheParagraphsAndTheCorners)
{
    // Four words of 50 pixels with 8 between them, close enough to be joined into one line by the
    // build at the end.
    for (int i = 0; i < 4; ++i)
        AddText(objects, { 100 + 58 * i, 100, 150 + 58 * i, 119 }, WordBits);
    CRXYCBlock block({ 0, 0, 1000, 1000 });
    AddSolid(block.Objects, { 17, 17, 27, 27 }, IOT_ANY_TEXT);
    {
        // The callback is asked only while this scope lives. The braces end it before the last
        // build, which must run undisturbed.
        const Paginax::CAnalysisCancellationScope scope(&callback);
        // The cancelled build must leave the words as they were, as the count of four after it
        // checks, so the same list can be used again below.
        EXPECT_THROW(CLineBuilder(separators, separators, {}).Build(objects), Paginax::CAnalysisCancelException);
        EXPECT_EQ(objects.Size(), 4);
        EXPECT_THROW(CParagraphBuilder(objects, separators, CParagraphBuilderParams::Basic()).Build(),
            Paginax::CAnalysisCancelException);
        // The block has no separators, so no corner could be found in it, yet the question is
        // still asked.
        EXPECT_THROW(removeObjOnSeps(block, removed), Paginax::CAnalysisCancelException);
    }
    // Each of the three calls ends at its first refusal, so one question apiece makes three.
    EXPECT_EQ(callback.Questions, 3);

    // Outside an analysis nothing is asked.
    CLineBuilder(separators, separators, {}).Build(objects);
    // The four words have become one line, so the earlier refusal did not stop a later build of
    // the same objects.
    EXPECT_EQ(objects.Size(), 1);
    EXPECT_EQ(callback.Questions, 3);
}

} // namespace
} // namespace Pgx7
