#include "ScoredTable.h"

#include "elements/tables/structure/quality/TableQualityCalculator.h"

namespace Paginax {
namespace {

// Six rows of 50 pixels and two columns of text that start at 20 and at 320.
struct CTwoColumns : CScoredTable {
    CTwoColumns()
    {
        model = TSM_TwoTextColumns;
        columns = { Vert(300, SC_WhiteGap) };
        text.clear();
        for (int y = 0; y < 300; y += 50) {
            text.emplace_back(20, y + 15, 100, y + 35);
            text.emplace_back(320, y + 15, 400, y + 35);
        }
    }

    // Moves the word of the right column in that row; before any word is erased.
    CTwoColumns& Shift(int row, int dx)
    {
        text[2 * row + 1].Offset(dx, 0);
        return *this;
    }
};

int structureScore(const CScoredTable& table)
{
    return CTableQualityCalculator(*table.Make(), false, false, false).CalculateStructureQuality().Value();
}

// Rows of 50 down to the bottom, with text in both columns.
CTwoColumns tallTable(int bottom)
{
    CTwoColumns table;
    table.rect = { 0, 0, 600, bottom };
    table.rows.clear();
    table.text.clear();
    for (int y = 0; y < bottom; y += 50) {
        if (y > 0)
            table.rows.push_back(Horz(y, SC_WhiteGap));
        table.text.emplace_back(20, y + 15, 100, y + 35);
        table.text.emplace_back(320, y + 15, 400, y + 35);
    }
    return table;
}

TEST(TableQuality, ColumnOfTextShouldKeepItsLeftEdge)
{
    // The line height is 20: a left edge within 40 of the column's median costs nothing, one 100 away costs all, but
    // no column costs more than 896 / 1024.
    const struct {
        const char* name;
        CArray<std::pair<int, int>> shifts; // row and offset in the right column
        int score;
    } cases[] = {
        { "aligned", {}, 1024 },
        { "a little off", { { 2, 40 } }, 1024 },
        { "somewhat off", { { 2, 45 } }, 938 }, // (100 - 45) / 60
        { "far off", { { 2, 55 } }, 896 },
        { "gone off", { { 2, 150 } }, 896 },
        { "the median is the upper middle", { { 3, 90 }, { 4, 90 }, { 5, 90 } }, 896 },
    };
    for (const auto& [name, shifts, score] : cases) {
        CTwoColumns table;
        for (const auto& [row, dx] : shifts)
            table.Shift(row, dx);
        EXPECT_EQ(structureScore(table), score) << name;
    }

    CTwoColumns both;
    both.text[4].Offset(100, 0);
    both.Shift(2, 100);
    EXPECT_EQ(structureScore(both), 784) << "each column pays";

    // Empty cells take part in the median: of -1, -1, -1, 320, 365, 365 it is 320, so the two at 365 pay and the
    // column is held at 896; three empty cells of twelve cost 731 besides.
    CTwoColumns halfEmpty;
    halfEmpty.Shift(4, 45).Shift(5, 45).Erase({ 300, 0, 600, 150 });
    EXPECT_EQ(structureScore(halfEmpty), 731 * 896 >> 10);
}

TEST(TableQuality, TwoColumnsOfTextMayHaveAnEmptyCell)
{
    // One empty cell costs nothing; with twelve cells, eight cost all.
    for (const auto& [empty, score] : { std::pair(0, 1024), { 1, 1024 }, { 2, 877 }, { 3, 731 } }) {
        CTwoColumns table;
        table.Erase({ 300, 0, 600, 50 * empty });
        EXPECT_EQ(structureScore(table), score) << empty;
    }
    // With eighty cells, ten cost all.
    EXPECT_EQ(structureScore(tallTable(2000).Erase({ 300, 0, 600, 100 })), 910);
    EXPECT_EQ(structureScore(tallTable(2000).Erase({ 300, 0, 600, 150 })), 796);

    // A cell across both columns is no cell of a column, empty or not.
    CTwoColumns heading;
    heading.merged = { { 0, 0, 600, 50 } };
    heading.Erase({ 0, 0, 600, 50 }).Erase({ 300, 50, 600, 100 });
    EXPECT_EQ(structureScore(heading), 1024);

    CTwoColumns three;
    three.columns.push_back(Vert(450, SC_WhiteGap));
    EXPECT_THROW(structureScore(three), CInternalError);
}

} // namespace
} // namespace Paginax
