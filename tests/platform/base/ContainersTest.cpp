/*
 * Checks the sorting helper, the owning list and tree, the insertion-ordered maps and the bit
 * sets, against literal results or against standard containers fed with the same data. Static
 * counters in the node type and in the page allocator expose leaks. They outlive a single test, so
 * a node left alive by one test would upset the counts of the next. Random data comes from fixed
 * seeds.
 */
#include <paginax/platform/base/DynamicPagedBitSet.h>
#include <paginax/platform/base/Map.h>
#include <paginax/platform/base/Tree.h>

#include <gmock/gmock.h>

#include <numeric>
#include <random>
#include <set>

namespace Vexo {
namespace {

using namespace testing;

// LiveCount rises in the constructor and falls in the destructor, so zero means that the nodes
// made so far are gone.
struct CNode : CTree<CNode> {
    static inline int LiveCount = 0;
    int Value;

    explicit CNode(int value)
        : Value(value)
    {
        ++LiveCount;
    }
    ~CNode() override { --LiveCount; }
};

// PageCount is the number of pages allocated now, not the number ever asked for.
struct CCountingAllocator {
    static inline int PageCount = 0;

    static void* Alloc(int size)
    {
        ++PageCount;
        return ::operator new(size);
    }
    static void Free(void* page)
    {
        --PageCount;
        ::operator delete(page);
    }
};

using CPagedSet = CDynamicPagedBitSetForQX<128, CCountingAllocator>;

std::vector<int> elementsOf(const auto& set)
{
    return { set.begin(), set.end() };
}

std::vector<int> valuesOf(const CList<CNode>& list)
{
    std::vector<int> values;
    for (const CNode& node : list)
        values.push_back(node.Value);
    return values;
}

TEST(Sort, KeepsEqualKeysInOrderEvenWhenTheComparerIsNotStrict)
{
    std::mt19937 random(1);
    std::vector<std::pair<int, int>> items;
    for (int index = 0; index < 500; ++index)
        items.emplace_back(random() % 10, index);

    // The index grows with the position, so the pairs end up sorted as pairs only if equal keys
    // keep their order. less_equal answers true for equal keys, which a standard sort does not
    // allow.
    StableSort(items, std::less_equal<>(), &std::pair<int, int>::first);
    EXPECT_TRUE(std::ranges::is_sorted(items));
}

TEST(Sort, LosesNothingToAnInconsistentComparer)
{
    std::mt19937 random(1);
    std::vector<int> original(300);
    std::iota(original.begin(), original.end(), 0);
    auto items = original;

    // The order means nothing with random answers; what counts is that no element is lost or
    // doubled.
    StableSort(items, [&](int, int) { return random() % 2 == 0; });
    EXPECT_TRUE(std::ranges::is_permutation(items, original));
}

TEST(List, OwnsLinksAndSortsItsNodes)
{
    {
        // The inner scope ends both lists before the live nodes are counted.
        CList<CNode> list;
        CNode* middle = list.EmplaceLast(5);
        list.AddFirst(std::make_unique<CNode>(7));
        list.InsertAfter(middle, std::make_unique<CNode>(2));
        list.InsertBefore(middle, std::make_unique<CNode>(4));
        EXPECT_THAT(valuesOf(list), ElementsAre(7, 4, 5, 2));

        // Moving must hand over the nodes themselves: middle stays valid and has to name the new
        // list as its owner.
        CList<CNode> moved = std::move(list);
        moved.Sort(AscendingBy<&CNode::Value>());
        EXPECT_EQ(middle->List(), &moved);
        EXPECT_EQ(middle->Parent(), nullptr);
        moved.DeleteIf([](const CNode& node) { return node.Value == 2 || node.Value == 7; });
        EXPECT_THAT(valuesOf(moved), ElementsAre(4, 5));
        EXPECT_EQ(moved.Last(), middle);
        EXPECT_EQ(moved.Size(), 2);
    }
    EXPECT_EQ(CNode::LiveCount, 0);
}

TEST(Tree, WalksParentsFirstAndDeletesWholeSubtrees)
{
    CNode root(0);
    CNode* branch = root.AddChild(std::make_unique<CNode>(1));
    CNode* leaf = branch->AddChild(std::make_unique<CNode>(2));
    CNode* last = root.AddChild(std::make_unique<CNode>(3));
    EXPECT_EQ(leaf->Parent(), branch);
    EXPECT_EQ(branch->NextInTree(), leaf);
    EXPECT_EQ(leaf->NextInTree(), last);
    // With branch as the limit the walk ends inside its subtree instead of going on to last.
    EXPECT_EQ(leaf->NextInTree(branch), nullptr);

    branch->Delete();
    EXPECT_THAT(valuesOf(root.Children()), ElementsAre(3));
    // The root on the stack and last remain; branch and leaf are dangling pointers from here on.
    EXPECT_EQ(CNode::LiveCount, 2);
}

TEST(Map, IteratesInTheOrderOfInsertionAndCopiesAreIndependent)
{
    CMap<int, int> map;
    for (const int key : { 30, 10, 40, 20 })
        map[key] = key;
    CMap<int, int> copy = map;
    copy.Delete(10);
    // A key deleted and added again moves to the end, while setting an existing key leaves it in
    // its place.
    copy.Add(10, 1);
    copy.Set(30, 3);

    EXPECT_THAT(
        std::vector(copy.begin(), copy.end()), ElementsAre(Pair(30, 3), Pair(40, 40), Pair(20, 20), Pair(10, 1)));
    EXPECT_EQ(map.Get(30), 30);
    EXPECT_THROW(map.Get(5), CInternalError);

    CHashTable<CSRect> rects;
    EXPECT_TRUE(rects.Add({ 1, 2, 3, 4 }));
    EXPECT_FALSE(rects.Add({ 1, 2, 3, 4 }));
}

TEST(MultiMap, KeepsEveryValueOfAKey)
{
    CMultiMap<CSPoint, int> map;
    map.Add({ 1, 1 }, 5);
    map.Add({ 2, 1 }, 6);
    map.Add({ 1, 1 }, 4);
    EXPECT_THAT(map.Values({ 1, 1 }), ElementsAre(5, 4));

    map.Delete({ 1, 1 });
    EXPECT_THAT(map.Values({ 1, 1 }), IsEmpty());
    EXPECT_EQ(map.Size(), 1);
}

TEST(BitSet, CombinesAcrossWords)
{
    const CBitSet<40> fixed{ 0, 31, 39 };
    EXPECT_THAT(elementsOf(fixed & CBitSet<40>{ 31, 32, 39 }), ElementsAre(31, 39));
    // 40 - 3 = 37: the complement must not count bits past the fortieth.
    EXPECT_EQ((~fixed).ElementsCount(), 37);
    EXPECT_THROW(fixed.Has(40), CInternalError);

    const CDynamicBitSet dynamic{ 3, 64, 100 };
    EXPECT_FALSE(dynamic.Has(5000));
    EXPECT_EQ(dynamic.FindLastElement(), 100);
    EXPECT_EQ(dynamic - CDynamicBitSet({ 64, 100, 200 }), CDynamicBitSet{ 3 });
    EXPECT_THAT(elementsOf(CDynamicBitSet{ 1 } | dynamic), ElementsAre(1, 3, 64, 100));
    EXPECT_TRUE(dynamic.Contains({ 64 }));
    EXPECT_FALSE(dynamic.Intersects({ 4, 300 }));
}

TEST(PagedBitSet, AgreesWithAnOrderedSetAndKeepsOnlyOccupiedPages)
{
    std::mt19937 random(1);
    std::set<int> expected;
    CPagedSet merged;
    for (int round = 0; round < 30; ++round) {
        CPagedSet added;
        // insert yields the element even if it was there already, so both sets get the same value.
        for (int count = 0; count < 3; ++count)
            added.Set(*expected.insert(random() % 5000).first);
        merged |= added;
        const int removed = *std::next(expected.begin(), random() % expected.size());
        merged.Reset(removed);
        expected.erase(removed);
        ASSERT_EQ(elementsOf(merged), elementsOf(expected));
    }
    for (int element = -1; element < 5000; ++element) {
        const auto next = expected.upper_bound(element);
        ASSERT_EQ(merged.FindNextElement(element), next == expected.end() ? NotFound : *next);
    }

    std::set<int> pages;
    for (const int element : expected)
        pages.insert(element / 128);
    // The sets named added are gone by now, so the pages left belong to merged. The count must
    // come before copy takes pages of its own.
    EXPECT_EQ(CCountingAllocator::PageCount, std::ssize(pages));

    CPagedSet copy;
    // Lies beyond the elements of merged, which end below 5000, so a copyTo that merely added to
    // its target would leave it behind.
    copy.Set(7000);
    merged.copyTo(copy);
    EXPECT_EQ(elementsOf(copy), elementsOf(expected));
    EXPECT_EQ(copy.ElementsCount(), std::ssize(expected));
}

} // namespace
} // namespace Vexo
