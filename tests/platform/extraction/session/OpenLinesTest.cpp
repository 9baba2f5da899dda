#include "platform/extraction/session/OpenLines.h"

#include <gmock/gmock.h>

#include <map>
#include <random>

namespace Paginax::Extraction {
namespace {

using namespace testing;

// One piece of a sweep: where it begins, its rows, and what joining each line would cost it (none where absent).
struct CStep {
    int left;
    CInterval rows;
    std::map<int, int> costs;
};

// What a line becomes once it has taken the piece.
struct CGrowth {
    int reach;
    CInterval rows;
};

struct CScenario {
    CInterval span;
    int bandHeight;
    // The reach and rows of the line that each step opens when no line takes it, and of the line that takes it.
    std::vector<CStep> steps;
    std::vector<CGrowth> growths;
};

// The sweep as it asked every open line of the page: closed lines dropped, the rest asked in the order they opened.
std::vector<std::optional<int>> choicesOfTheWholeList(const CScenario& scenario)
{
    struct COpenLine {
        int index;
        int reach;
        CInterval rows;
    };
    std::vector<COpenLine> openLines;
    std::vector<std::optional<int>> choices;
    int lineCount = 0;
    for (size_t index = 0; index < scenario.steps.size(); ++index) {
        const CStep& step = scenario.steps[index];
        std::erase_if(openLines, [&](const COpenLine& line) { return line.reach < step.left; });
        COpenLine* best = nullptr;
        int leastCost = 0;
        for (COpenLine& line : openLines) {
            if (line.rows.SignedOverlap(step.rows) <= 0)
                continue;
            const auto cost = step.costs.find(line.index);
            if (cost != step.costs.end() && (best == nullptr || cost->second < leastCost)) {
                best = &line;
                leastCost = cost->second;
            }
        }
        const CGrowth& growth = scenario.growths[index];
        if (best != nullptr) {
            choices.push_back(best->index);
            *best = { best->index, growth.reach, growth.rows };
        } else {
            choices.push_back(std::nullopt);
            openLines.push_back({ lineCount++, growth.reach, growth.rows });
        }
    }
    return choices;
}

std::vector<std::optional<int>> choicesOfTheBands(const CScenario& scenario)
{
    COpenLines openLines(scenario.span, scenario.bandHeight);
    std::vector<std::optional<int>> choices;
    for (size_t index = 0; index < scenario.steps.size(); ++index) {
        const CStep& step = scenario.steps[index];
        const std::optional<int> best = openLines.Best(step.left, step.rows, [&](int line) -> std::optional<int> {
            const auto cost = step.costs.find(line);
            return cost == step.costs.end() ? std::nullopt : std::optional<int>(cost->second);
        });
        const CGrowth& growth = scenario.growths[index];
        if (best)
            openLines.Update(*best, growth.reach, growth.rows);
        else
            openLines.Add(growth.reach, growth.rows);
        choices.push_back(best);
    }
    return choices;
}

TEST(OpenLines, ChooseAsAskingEveryOpenLineDid)
{
    const auto all = [](int cost) {
        std::map<int, int> costs;
        for (int line = 0; line < 8; ++line)
            costs[line] = cost;
        return costs;
    };
    const std::vector<CScenario> fixed{
        // Nothing open yet, then rows that only touch the open line's.
        { { 0, 100 }, 10, { { 0, { 10, 20 }, {} }, { 5, { 20, 30 }, all(0) } },
            { { 50, { 10, 20 } }, { 50, { 20, 30 } } } },
        // Equal rows and equal costs: the first opened wins.
        { { 0, 100 }, 10, { { 0, { 10, 20 }, {} }, { 1, { 10, 20 }, {} }, { 2, { 10, 20 }, all(3) } },
            { { 50, { 10, 20 } }, { 50, { 10, 20 } }, { 50, { 10, 20 } } } },
        // A line is open at its reach and closed one further; a closed line is not reopened by a later piece.
        { { 0, 100 }, 10,
            { { 0, { 10, 20 }, {} }, { 40, { 10, 20 }, all(1) }, { 41, { 10, 20 }, all(1) },
                { 41, { 10, 20 }, all(1) } },
            { { 40, { 10, 20 } }, { 40, { 10, 20 } }, { 60, { 10, 20 } }, { 60, { 10, 20 } } } },
        // Empty rows meet nothing; a line without a cost is passed over for a dearer one.
        { { 0, 100 }, 10,
            { { 0, { 10, 20 }, {} }, { 0, { 30, 40 }, {} }, { 1, { 15, 15 }, all(0) },
                { 2, { 0, 100 }, { { 1, 9 } } } },
            { { 50, { 10, 20 } }, { 50, { 30, 40 } }, { 50, { 15, 15 } }, { 50, { 30, 40 } } } },
        // Rows beyond the span, after growing, and a line whose rows become empty.
        { { 20, 40 }, 7,
            { { 0, { 20, 30 }, {} }, { 1, { 25, 35 }, all(0) }, { 2, { -50, -40 }, all(0) },
                { 3, { 200, 300 }, all(0) }, { 4, { 50, 60 }, all(0) } },
            { { 90, { 20, 30 } }, { 90, { -60, 10 } }, { 90, { -60, 210 } }, { 90, { 5, 5 } }, { 90, { 50, 60 } } } },
    };
    for (size_t index = 0; index < fixed.size(); ++index)
        EXPECT_EQ(choicesOfTheBands(fixed[index]), choicesOfTheWholeList(fixed[index])) << "case " << index;

    std::mt19937 random(20261229);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    for (int round = 0; round < 300; ++round) {
        CScenario scenario{ { between(-20, 20), between(30, 400) }, between(1, 40), {}, {} };
        const int stepCount = between(0, 120);
        int left = between(-10, 10);
        for (int step = 0; step < stepCount; ++step) {
            left += between(0, 1) * between(0, 12);
            const int top = between(scenario.span.start - 30, scenario.span.end + 10);
            CStep next{ left, { top, top + between(-2, 30) }, {} };
            for (int line = 0; line < step; ++line) {
                if (between(0, 3) != 0)
                    next.costs[line] = between(0, 3);
            }
            scenario.steps.push_back(next);
            const int growthTop = top + between(-20, 20);
            scenario.growths.push_back({ left + between(-3, 40), { growthTop, growthTop + between(-2, 50) } });
        }
        ASSERT_EQ(choicesOfTheBands(scenario), choicesOfTheWholeList(scenario)) << "round " << round;
    }
}

} // namespace
} // namespace Paginax::Extraction
