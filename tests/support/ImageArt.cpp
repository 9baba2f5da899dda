/*
 * Turns rows of '#' and '.' into an image and back, by way of runs of black pixels, so that tests
 * can state images as text.
 */
#include "support/ImageArt.h"

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/raster/RleLine.h>

namespace Image {

CPtr<IImage> FromArt(const CArt& rows, TColorType type, int resolution)
{
    std::vector<CRleStroke> lines;
    for (const std::string& row : rows) {
        for (size_t start = row.find('#'); start != std::string::npos;) {
            // A run that reaches the row's end finds no '.', and the minimum then gives the row's
            // size: "..##.#" yields the runs 2 to 4 and 5 to 6, ends exclusive.
            const size_t end = std::min(row.find('.', start), row.size());
            lines.emplace_back(start, end);
            start = row.find('#', end);
        }
        lines.push_back(CRleStroke::Sentinel);
    }
    // The first row sets the width, so no other row may be longer.
    const int width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    const CPtr<IImage> image = CreateRleImage({ width, static_cast<int>(rows.size()), resolution }, std::move(lines));
    return type == CT_Gray ? ConvertToGrayImage(image) : type == CT_Color ? ConvertToColorImage(image) : image;
}

CArt ToArt(const IImage* image)
{
    const auto reader = ConvertToBWImage(image, 127)->GetImageReader<IRLEImageReader>();
    CArt rows(image->GetHeight(), std::string(image->GetWidth(), '.'));
    for (int y = 0; y < image->GetHeight(); y++) {
        VEXO_ASSUME(RLELine::Check(reader->Line(y), image->GetWidth(), 1));
        for (const CRleStroke stroke : reader->Line(y))
            rows[y].replace(stroke.Start, stroke.Length(), stroke.Length(), '#');
    }
    return rows;
}

} // namespace Image
