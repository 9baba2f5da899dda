#include "platform/extraction/page/tones/Grounds.h"

#include "platform/objects/blobs/DisjointSets.h"

namespace Paginax::Extraction {
namespace {

// Shares of the paper's level: a bare ground is black below the first, and none is black above the second.
constexpr double bareSolidShare = 0.45;
constexpr double maxShadeShare = 0.82;
// Neighbouring cells of one ground differ by no more.
constexpr int shadeTolerance = 12;
// Print differs from its ground by at least this much, and spans more cells than a rule does.
constexpr int minPrintContrast = 40;
constexpr int minPrintCells = 3;
// The verdict needs this many cells of print. To overturn what the shade suggests, one kind has to prevail.
constexpr int minEvidence = 8;
constexpr int majority = 2;
// Where the limit lies between a black ground and the paper.
constexpr double darkGroundLimitShare = 0.4;

// Cells of a row or a column that begin and end on one flat shade, with nothing but print between.
struct CSpan {
    CRect cells;
    int level = 0;
};

struct CEvidence {
    int lightPrint = 0;
    int darkPrint = 0;
};

std::vector<CSpan> findSpans(const CToneMap& tones)
{
    const CCellTable<CTone>& cells = tones.Cells();
    const auto maxLevel = static_cast<int>(tones.Paper() * maxShadeShare);
    std::vector<CSpan> spans;
    ForEachPoint(cells.Rect(), [&](CPoint start) {
        const int level = cells[start].Middle();
        if (level > maxLevel || !cells[start].IsFlat())
            return;
        for (const CPoint step : { CPoint(1, 0), CPoint(0, 1) }) {
            CPoint end = start + step;
            while (cells.Rect().Contains(end) && !cells[end].IsFlat())
                end = end + step;
            if (!cells.Rect().Contains(end) || std::abs(cells[end].Middle() - level) > shadeTolerance)
                continue;
            const CRect span = CRect::FromPixel(start) | CRect::FromPixel(end);
            if (const int between = span.MaxDimension() - 2; between == 0 || between >= minPrintCells)
                spans.push_back({ span, level });
        }
    });
    return spans;
}

void addEvidence(const CSpan& span, const CCellTable<CTone>& cells, CEvidence& evidence)
{
    ForEachPoint(span.cells, [&](CPoint cell) {
        evidence.lightPrint += cells[cell].lightest > span.level + minPrintContrast;
        evidence.darkPrint += cells[cell].darkest < span.level - minPrintContrast;
    });
}

} // namespace

CCellTable<uint8_t> FindSolidLimits(const CToneMap& tones)
{
    const CCellTable<CTone>& cells = tones.Cells();
    const auto bareLimit = static_cast<uint8_t>(tones.Paper() * bareSolidShare);
    CCellTable<uint8_t> limits(cells.Size(), bareLimit);
    const std::vector<CSpan> spans = findSpans(tones);
    if (spans.empty())
        return limits;

    const auto cellCount = static_cast<int>(cells.Size().Area());
    CDisjointSets grounds(cellCount);
    const auto groundOf = [&](const CSpan& span) { return grounds.Find(cells.NumberOf(span.cells.TopLeft())); };
    for (const CSpan& span : spans)
        grounds.Unite(groundOf(span), cells.NumberOf(span.cells.BottomRight().Shifted(-1, -1)));
    std::vector<CEvidence> evidence(cellCount);
    for (const CSpan& span : spans)
        addEvidence(span, cells, evidence[groundOf(span)]);

    for (const CSpan& span : spans) {
        const auto [lightPrint, darkPrint] = evidence[groundOf(span)];
        if (std::max(lightPrint, darkPrint) < minEvidence)
            continue;
        const bool isBlack = lightPrint > (span.level < bareLimit ? darkPrint / majority : darkPrint * majority);
        const auto limit =
            static_cast<uint8_t>(isBlack ? span.level + (tones.Paper() - span.level) * darkGroundLimitShare
                                         : span.level / 2); // NOLINT(bugprone-integer-division): a whole level
        // The cells around hold the ground's edge.
        ForEachPoint(span.cells.Inflated(1) & cells.Rect(), [&](CPoint cell) {
            limits[cell] = isBlack ? std::max(limits[cell], limit) : std::min(limits[cell], limit);
        });
    }
    return limits;
}

} // namespace Paginax::Extraction
