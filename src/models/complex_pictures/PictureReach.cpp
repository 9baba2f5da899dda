/*
 * Reads a picture through the first and last ink pixel of single rows, so holes and gaps within a
 * row count as ink. Both functions share that reading and differ in the rows they look at.
 */
#include "models/complex_pictures/PictureReach.h"

namespace Paginax {
namespace {

// From the first pixel of the row to its last; nothing for an empty row.
std::optional<CSInterval> extentOfRow(const Image::IRegion& picture, int y)
{
    const auto runs = picture.GetRuns(y);
    if (runs.empty())
        return std::nullopt;
    return CSInterval(runs.front().Start, runs.back().End);
}

} // namespace

std::optional<int> calcDistanceToPicture(const CSRect& rect, const Image::IRegion& picture, const CSRect& pictureRect)
{
    CSInterval rows = rect.VertInterval() & pictureRect.VertInterval();
    if (rows.IsEmpty())
        rows = pictureRect.InnerStrip(pictureRect.bottom <= rect.top ? SD_Bottom : SD_Top, 1).VertInterval();
    else if (rows == rect.VertInterval())
        rows = { rows.Center(), rows.Center() + 1 };

    const auto first = extentOfRow(picture, rows.start);
    const auto last = extentOfRow(picture, rows.end - 1);
    if (!first || !last)
        return std::nullopt;
    // The larger gap counts, so along a slanted edge the farther of the two rows decides.
    return std::max(first->Gap(rect.HorzInterval()), last->Gap(rect.HorzInterval())) + VerticalGap(rect, pictureRect);
}

std::optional<CSRect> createBridgeToPicture(
    const CSRect& rect, const Image::IRegion& picture, const CSRect& pictureRect)
{
    const CSInterval rows = rect.VertInterval() & pictureRect.VertInterval();
    CSRect bridge = rect.WithInterval(AX_Vertical, rows);
    bool hasInk = false;
    for (int y = rows.start; y < rows.end; ++y) {
        if (const auto extent = extentOfRow(picture, y)) {
            // For a rectangle at columns 10 to 30 and ink at 50 to 80, left stays min(10, 80) = 10
            // and right becomes max(30, 50) = 50. Over several rows the bar grows to the farthest
            // near edge.
            bridge.left = std::min(bridge.left, extent->end);
            bridge.right = std::max(bridge.right, extent->start);
            hasInk = true;
        }
    }
    if (!hasInk)
        return std::nullopt;
    return bridge;
}

} // namespace Paginax
