/*
 * Sorts lines into bands of rows, so that a query looks only at the lines near its own rows.
 * Adding or updating a line appends an entry to each band it meets; an update leaves the old
 * entries behind and outdates them by raising the line's placing. A query drops outdated and
 * passed entries from the bands it visits.
 */
#include "platform/extraction/session/OpenLines.h"

namespace Paginax::Extraction {

COpenLines::COpenLines(CInterval span, int bandHeight)
    : span(span)
    , bandHeight(std::max(1, bandHeight))
{
    const int length = std::max(1, span.Length());
    // Rounds up: 95 rows in bands of 10 give 10 bands. The plain name is the unclamped parameter,
    // hence this->.
    bands.resize((length + this->bandHeight - 1) / this->bandHeight);
}

int COpenLines::Add(int reach, CInterval rows)
{
    lines.push_back({ reach, rows });
    place(static_cast<int>(lines.size()) - 1);
    return static_cast<int>(lines.size()) - 1;
}

void COpenLines::Update(int line, int reach, CInterval rows)
{
    CLine& state = lines[line];
    state.reach = reach;
    state.rows = rows;
    ++state.placing;
    place(line);
}

// Rows beyond the span fall into its first or last band, so that two rows that meet share a band.
CInterval COpenLines::bandsOf(CInterval rows) const
{
    if (rows.IsEmpty())
        return {};
    const int last = static_cast<int>(bands.size()) - 1;
    const auto bandAt = [&](int row) {
        // Division truncates toward zero, so a row far above the span would give a negative index.
        if (row < span.start)
            return 0;
        return std::min(last, (row - span.start) / bandHeight);
    };
    return { bandAt(rows.start), bandAt(rows.end - 1) + 1 };
}

void COpenLines::place(int line)
{
    const CInterval met = bandsOf(lines[line].rows);
    for (int band = met.start; band < met.end; ++band)
        bands[band].push_back({ line, lines[line].placing });
}

void COpenLines::collect(int left, CInterval rows)
{
    candidates.clear();
    const CInterval met = bandsOf(rows);
    for (int band = met.start; band < met.end; ++band) {
        std::erase_if(bands[band], [&](const CEntry& entry) {
            const CLine& line = lines[entry.line];
            return entry.placing != line.placing || line.reach < left;
        });
        for (const CEntry& entry : bands[band]) {
            // Sharing a band is not yet sharing a row.
            if (lines[entry.line].rows.SignedOverlap(rows) > 0)
                candidates.push_back(entry.line);
        }
    }
    // A line met in several bands is listed repeatedly; sorting makes the repeats adjacent and
    // restores the order that settles ties.
    std::ranges::sort(candidates);
    const auto repeated = std::ranges::unique(candidates);
    candidates.erase(repeated.begin(), repeated.end());
}

} // namespace Paginax::Extraction
