#include "models/pgx7/builders/text/CoveredRules.h"

#include "models/pgx7/builders/DownwardWalk.h"
#include "models/pgx7/splitter/RxycBlock.h"

namespace Pgx7 {
namespace {

// A vertical rule of which lines cover more is made of their letters.
constexpr rational maxCoveredRuleShare{ 1, 4 };

// Only the lines that overlap the rule cover any of it.
bool isCoveredByLines(const CImageObject& rule, const CDownwardWalk<CImageObject>& lines)
{
    int64_t covered = 0;
    lines.ForEach(rule.Bottom(), rule.Top(), rule.Left(), rule.Right(), [&](const CImageObject& line) {
        covered += line.GetIntersectionArea(&rule) / (line.HasAll(IOT_LINE) ? 1 : 2);
    });
    return covered > maxCoveredRuleShare.FloorOf(rule.Area());
}

} // namespace

void DeleteCoveredRules(CRXYCBlock& block)
{
    std::optional<CDownwardWalk<CImageObject>> lines;
    block.Separators.DeleteIf([&](const CImageObject& separator) {
        if (!separator.HasAny(IOT_BLACK_VERT_SEPARATOR))
            return false;
        if (!lines) {
            lines.emplace(
                block.Objects, [](const CImageObject& object) { return object.HasAny(IOT_LINE_FRAGMENT); },
                [](const CImageObject& object) { return object.Bottom(); }, WE_AnyObject);
        }
        return isCoveredByLines(separator, *lines);
    });
}

} // namespace Pgx7
