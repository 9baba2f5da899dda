#include "elements/tables/detection/TableSearchArea.h"
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

#include <random>

namespace Paginax {
namespace {

using namespace testing;

// What crosses a rectangle, looked for by a scan of every separator of each collection.
bool crossesByScan(
    const Image::IRegion& region, const CSRect& separator, const CSRect& table, TAxis axis, int minOverlap)
{
    if (!region.Contains(separator))
        return false;
    const TAxis across = CrossAxis(axis);
    const int along =
        std::min(separator.End(axis), table.End(axis)) - std::max(separator.Start(axis), table.Start(axis));
    if (std::max(0, along) <= minOverlap)
        return false;
    const int thickness = separator.Length(across);
    const int shrink = thickness < 6 ? thickness / 2 : 3;
    return separator.Start(across) + shrink >= table.Start(across)
        && separator.End(across) - shrink <= table.End(across);
}

template<class Separators>
void addByScan(const Separators& separators, const Image::IRegion& region, const CSRect& table, TAxis axis,
    int minOverlap, CArray<const CPageSeparator*>& found)
{
    for (const auto* separator : separators) {
        if (crossesByScan(region, separator->Rect(), table, axis, minOverlap))
            found.push_back(separator);
    }
}

CArray<const CPageSeparator*> separatorsOf(const CArray<CSeparatorVariant>& variants)
{
    return Mapped(variants, &CSeparatorVariant::GetAnySeparator);
}

// Rules, leaders, gradients and gutters of every size, many of them on, beside and across one another.
CTestPage pageOfSeparators(std::mt19937& random)
{
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    CTestPage page({ .width = 1200, .height = 1200 });
    for (int index = 0; index < 160; ++index) {
        const bool isVertical = between(0, 1) == 1;
        const int start = between(0, 1100);
        const int length = between(12, 600);
        const int place = between(0, 1190);
        const int thickness = between(1, 9);
        const CSRect rect = isVertical ? CSRect(place, start, place + thickness, std::min(1200, start + length))
                                       : CSRect(start, place, std::min(1200, start + length), place + thickness);
        switch (between(0, 3)) {
        case 0:
            page.Rule(rect);
            break;
        case 1:
            if (rect.MaxDimension() >= 3 * rect.MinDimension())
                page.Leader(rect);
            break;
        case 2:
            page.GradientSeparator(rect);
            break;
        default:
            if (isVertical)
                page.WhiteSeparator(rect);
        }
    }
    return page;
}

CPtr<Image::IRegion> regionOf(std::mt19937& random)
{
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    CArray<CRect> rects;
    for (int count = between(1, 3); count > 0; --count) {
        const int left = between(0, 900);
        const int top = between(0, 900);
        rects.emplace_back(left, top, left + between(50, 700), top + between(50, 700));
    }
    return Image::MakeRegion(rects);
}

TEST(TableSearchArea, FindsWhatAScanOfEverySeparatorFinds)
{
    std::mt19937 random(20261230);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    int crossingCount = 0;
    for (int pageIndex = 0; pageIndex < 12; ++pageIndex) {
        const CTestPage page = pageOfSeparators(random);
        const IExtractedObjects& objects = *page.Objects();
        for (int regionIndex = 0; regionIndex < 8; ++regionIndex) {
            const auto region = regionOf(random);
            const CTableSearchArea area(region, &objects);
            const int minOverlap = area.InPixels(4);
            for (int tableIndex = 0; tableIndex < 30; ++tableIndex) {
                const int left = between(-20, 1100);
                const int top = between(-20, 1100);
                // Tables of no size, a pixel's and the page's too.
                const CSRect table = tableIndex == 0 ? CSRect(0, 0, 1200, 1200)
                    : tableIndex == 1                ? CSRect(left, top, left, top + 100)
                                                     : CSRect(left, top, left + between(1, 800), top + between(1, 800));
                for (const TAxis axis : { AX_Horizontal, AX_Vertical }) {
                    const bool isVertical = axis == AX_Vertical;
                    CArray<const CPageSeparator*> expected;
                    addByScan(objects.BlackSeparators(isVertical), *region, table, axis, minOverlap, expected);
                    addByScan(objects.DottedSeparators(isVertical), *region, table, axis, minOverlap, expected);
                    addByScan(objects.GradientSeparators(isVertical), *region, table, axis, minOverlap, expected);
                    ASSERT_EQ(separatorsOf(area.FindOverlapsRules(table, axis)), expected) << pageIndex << ' ' << table;
                    crossingCount += SizeOf(expected);
                }
                CArray<const CPageSeparator*> expectedWhite;
                addByScan(objects.VertWhiteSeparators(), *region, table, AX_Vertical, minOverlap, expectedWhite);
                ASSERT_EQ(separatorsOf(area.FindOverlapsWhiteSeparators(table)), expectedWhite) << table;
            }
        }
    }
    // The cases are not all empty.
    EXPECT_GT(crossingCount, 1000);
}

// Straddling the table's edge by up to three pixels, or half a thin rule's thickness, and entering it by more than four
// points; lying at its edges, touching it and only just outside.
TEST(TableSearchArea, ARuleCrossesWithinItsOverhangAndBeyondTheTolerance)
{
    CTestPage page({ .width = 1200, .height = 1200 });
    const CSRect table(300, 300, 900, 900);
    const CArray<std::pair<CSRect, bool>> cases{
        // Along the table, as long as it or longer.
        { { 300, 500, 900, 503 }, true },
        { { 100, 700, 1100, 710 }, true },
        // Across the table's top edge: by three pixels of a thick rule, by half of a thin one.
        { { 100, 297, 600, 303 }, true },
        { { 100, 296, 600, 302 }, false },
        { { 100, 299, 600, 301 }, true },
        { { 100, 299, 600, 300 }, false },
        { { 100, 897, 600, 903 }, true },
        { { 100, 896, 600, 904 }, false },
        // Into the table by more than four points, by less, and touching it.
        { { 882, 800, 1100, 803 }, true },
        { { 884, 820, 1100, 823 }, false },
        { { 900, 200, 1100, 203 }, false },
    };
    for (const auto& [rect, crosses] : cases)
        page.Rule(rect);
    const CTableSearchArea area(page.Region(), page.Objects());
    const auto found = separatorsOf(area.FindOverlapsRules(table, AX_Horizontal));
    for (const auto& [rect, crosses] : cases) {
        EXPECT_EQ(
            std::ranges::any_of(found, [&](const CPageSeparator* separator) { return separator->Rect() == rect; }),
            crosses)
            << rect;
    }
}

// The rules that the finder starts from are those that the region meets, in the collection's order: a region's
// rectangle finds each of them in the index.
TEST(TableHypothesesFinder, TheRegionsRectangleFindsEveryRuleThatTheRegionMeets)
{
    std::mt19937 random(20261231);
    for (int pageIndex = 0; pageIndex < 12; ++pageIndex) {
        const CTestPage page = pageOfSeparators(random);
        const IExtractedObjects& objects = *page.Objects();
        for (int regionIndex = 0; regionIndex < 20; ++regionIndex) {
            const auto region = regionOf(random);
            const auto met = [&](const CPageSeparator* separator) {
                return region->HasIntersection(separator->Rect());
            };
            for (const bool isVertical : { false, true }) {
                const auto& rules = objects.BlackSeparators(isVertical);
                const CArray<const CPageSeparator*> all(rules.begin(), rules.end());
                const auto indexed = rules.GetRectObjects(region->Rect());
                EXPECT_EQ(
                    Filtered(CArray<const CPageSeparator*>(indexed.begin(), indexed.end()), met), Filtered(all, met));
            }
        }
    }
}

} // namespace
} // namespace Paginax
