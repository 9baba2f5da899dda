/*
 * Pairs a black and white image with the component of each of its runs, and cuts out images that
 * show only chosen components. The labels lie in one flat array, row by row, in the order in which
 * the image's reader yields the runs. That shared order is all that links a run to its component,
 * so the labels must have been made from the same image.
 */
#include <paginax/platform/objects/ExtendedRleImage.h>

#include "platform/objects/blobs/Blobs.h"

#include <paginax/platform/image/MemoryImage.h>

#include <unordered_set>

namespace Paginax {

using Image::CRleStroke;

CExtendedRleImageData::CExtendedRleImageData(CArray<CPtr<const CRasterComponent>> components,
    CArray<const CRasterComponent*> runComponents, CArray<int> lineStarts)
    : components(std::move(components))
    , runComponents(std::move(runComponents))
    , lineStarts(std::move(lineStarts))
{
    // Row y owns the labels from lineStarts[y] up to lineStarts[y + 1]: rows of 2, 0 and 3 runs
    // give 0, 2, 2, 5, and the last entry is the total.
    VEXO_ASSUME(!this->lineStarts.empty() && this->lineStarts.back() == SizeOf(this->runComponents));
}

std::span<const CRasterComponent* const> CExtendedRleImageData::GetLine(int y) const
{
    VEXO_ASSUME(y >= 0 && y < LinesCount());
    return std::span(runComponents).subspan(lineStarts[y], lineStarts[y + 1] - lineStarts[y]);
}

CExtendedRleImage::CExtendedRleImage(const Image::IImage* image, CExtendedRleImageData data)
    : image(image)
    , data(std::move(data))
{
    VEXO_ASSUME(image != nullptr && image->IsBlackWhite() && image->GetHeight() == this->data.LinesCount());
}

CExtendedRleImage::~CExtendedRleImage() = default;

CPtr<const CExtendedRleImage> CExtendedRleImage::Label(const Image::IImage* image, bool areComponentsInverted)
{
    VEXO_ASSUME(image != nullptr);
    const Extraction::CBlobs blobs(Extraction::CRunImage::FromImage(*image));
    return MakeObject<CExtendedRleImage>(image, blobs.CreateLabels(blobs.CreateComponents(areComponentsInverted)));
}

const Image::IImage& CExtendedRleImage::GetImage() const
{
    return *image;
}

CPtr<Image::IImage> CExtendedRleImage::CreateImage(
    const CSRect& rect, std::span<const CRasterComponent* const> components) const
{
    VEXO_ASSUME(rect.Width() >= 0 && rect.Height() >= 0);
    const std::unordered_set<const CRasterComponent*> shown(components.begin(), components.end());
    const auto reader = image->GetImageReader<Image::IRLEImageReader>();

    CArray<CRleStroke> lines;
    for (int y = rect.top; y < rect.bottom; ++y) {
        // A row of the rectangle beyond the image still gets its sentinel below, which keeps the
        // row count equal to the height.
        if (y >= 0 && y < data.LinesCount()) {
            auto component = data.GetLine(y).begin();
            for (const CRleStroke stroke : reader->Line(y)) {
                const CSInterval visible = CSInterval(stroke.Start, stroke.End) & rect.HorzInterval();
                // Runs are clipped and moved to the rectangle's origin: with left at 10, a run
                // from 5 to 14 becomes 0 to 4.
                if (!visible.IsEmpty() && shown.contains(*component))
                    lines.emplace_back(visible.start - rect.left, visible.end - rect.left);
                // Hidden runs advance it too; otherwise later runs of the row would be matched
                // with the wrong component.
                ++component;
            }
        }
        lines.push_back(CRleStroke::Sentinel);
    }
    return Image::CreateRleImage(
        Image::CImageFormat(*image->GetInfo()).Resized(rect.Width(), rect.Height()), std::move(lines));
}

CPtr<Image::IImage> CExtendedRleImage::CreateImage(const CSRect& rect, const CRasterObjectInfo& info) const
{
    return CreateImage(rect, CArray<const CRasterComponent*>(info.Components().begin(), info.Components().end()));
}

} // namespace Paginax
