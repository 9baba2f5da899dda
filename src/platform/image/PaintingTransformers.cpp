// The transformers that change the pixels of a region: painting, inversion, garbage removal and cutting.
#include "platform/image/Pix.h"
#include "platform/image/Rows.h"
#include "platform/image/Transformer.h"

#include <paginax/platform/raster/RleLine.h>

#include <optional>

namespace Image {
namespace {

// The rows of a region as an image of a window on it sees them. A null region covers everything.
class CMask {
public:
    CMask(const IRegion* region, const CRect& window)
        : region(region)
        , window(window)
        , inside(MaxLineSize(window.Width()))
        , outside(inside.size())
    {
    }

    // The rows that the region may reach.
    CInterval Rows() const
    {
        const CRect covered = region == nullptr ? window : region->SurroundingRect() & window;
        return covered.VertInterval().Shifted(-window.top);
    }

    // Each is valid until the next call.
    const CRleStroke* Inside(int y)
    {
        const int left = std::max(0, window.left);
        if (left >= window.right)
            return &SENTINEL_STROKE;
        if (region == nullptr)
            RLELine::Invert(&SENTINEL_STROKE, inside.data(), window.Width(), 1);
        else
            RLELine::Mid(region->GetLine(window.top + y), left, window.right, inside.data(), -window.left, 1);
        return inside.data();
    }

    const CRleStroke* Outside(int y)
    {
        RLELine::Invert(Inside(y), outside.data(), window.Width(), 1);
        return outside.data();
    }

private:
    const IRegion* const region;
    const CRect window;
    std::vector<CRleStroke> inside;
    std::vector<CRleStroke> outside;
};

// Changes an image of any colour type in place, where a mask line is black.
class CCanvas {
public:
    explicit CCanvas(IImage& image)
        : width(image.GetWidth())
    {
        if (image.IsBlackWhite()) {
            lines = image.GetImageWriter<IRLEImageWriter>();
            spared.resize(MaxLineSize(width));
        } else {
            pixels.emplace(image);
        }
    }

    void Paint(int y, const CRleStroke* mask, const CColorValue& color)
    {
        if (mask->IsSentinel())
            return;
        if (pixels) {
            for (const CRleStroke stroke : Strokes(mask))
                fill(bytesOf(y, stroke), color);
        } else if (IsDark(color)) {
            combine(y, mask, RLELine::Or);
        } else {
            RLELine::Invert(mask, spared.data(), width, 1);
            combine(y, spared.data(), RLELine::And);
        }
    }

    void Invert(int y, const CRleStroke* mask)
    {
        if (!pixels) {
            combine(y, mask, RLELine::Xor);
            return;
        }
        for (const CRleStroke stroke : Strokes(mask)) {
            for (uint8_t& level : bytesOf(y, stroke))
                level = WhiteLevel - level;
        }
    }

private:
    const int width;
    CPtr<IRLEImageWriter> lines;
    std::vector<CRleStroke> spared;
    std::optional<CTargetPixels> pixels;

    void combine(int y, const CRleStroke* other, decltype(RLELine::Or) operation)
    {
        lines->WriteLine(y, [&](CRleStroke* line) { return operation(lines->AccessLine(y), other, line); });
    }

    std::span<uint8_t> bytesOf(int y, CRleStroke stroke) const
    {
        return { pixels->Pixel(stroke.Start, y), pixels->Pixel(stroke.End, y) };
    }

    void fill(std::span<uint8_t> bytes, const CColorValue& color) const
    {
        if (pixels->BytesPerPixel == 1) {
            std::ranges::fill(bytes, Brightness(color));
            return;
        }
        const uint8_t components[] = { color.Red, color.Green, color.Blue };
        for (auto pixel = bytes.begin(); pixel != bytes.end();)
            pixel = std::ranges::copy(components, pixel).out;
    }
};

class CPaintingTransformer final : public CTransformer<IPaintingParams> {
    CPtr<IImage> Apply(const IImage& image, const IPaintingParams& params) const override
    {
        const CPtr<IImage> result = CopyImage(image);
        if (params.Regions == nullptr)
            return result;
        CCanvas canvas(*result);
        for (const auto& [region, color] : params.Regions->Items) {
            VEXO_ASSUME(region != nullptr);
            CMask mask(region, RectOf(image));
            for (auto [y, end] = mask.Rows(); y < end; y++)
                canvas.Paint(y, mask.Inside(y), color);
        }
        return result;
    }
};

class CInversionTransformer final : public CTransformer<IInversionParams> {
    CPtr<IImage> Apply(const IImage& image, const IInversionParams& params) const override
    {
        const CPtr<IImage> result = CopyImage(image);
        CCanvas canvas(*result);
        CMask mask(params.Region, RectOf(image));
        for (auto [y, end] = mask.Rows(); y < end; y++)
            canvas.Invert(y, mask.Inside(y));
        return result;
    }
};

class CGarbageRemovalTransformer final : public CTransformer<IGarbageRemovalParams> {
    CPtr<IImage> Apply(const IImage& image, const IGarbageRemovalParams& params) const override
    {
        VEXO_ASSUME(image.IsBlackWhite());
        const CPtr<IImage> result = CopyImage(image);
        if (params.MaxSize <= 0 || RectOf(image).IsEmpty())
            return result;

        const auto specks = findSpecks(image, params.MaxSize)->GetImageReader<IRLEImageReader>();
        CCanvas canvas(*result);
        CMask mask(params.Region, RectOf(image));
        std::vector<CRleStroke> garbage(MaxLineSize(image.GetWidth()));
        for (auto [y, end] = mask.Rows(); y < end; y++) {
            RLELine::And(specks->Line(y), mask.Inside(y), garbage.data());
            canvas.Paint(y, garbage.data(), CColorValue::White());
        }
        return result;
    }

    // The components no larger than the size in either direction. Leptonica's own selection by size would give the
    // whole image where its list of the selected components cannot be had, and so wipe the page out: the steps are
    // taken one by one here, each failure of memory thrown as such.
    static CPtr<IImage> findSpecks(const IImage& image, int maxSize)
    {
        constexpr int connectivity = 8;
        const CPix source = ToPix(image);
        PIXA* components = nullptr;
        const CBoxa boxes(pixConnComp(source.get(), &components, connectivity));
        const CPixa owned(components);
        if (boxes == nullptr || owned == nullptr)
            throw std::bad_alloc();
        const CPixa specks(pixaSelectBySize(owned.get(), maxSize, maxSize, L_SELECT_IF_BOTH, L_SELECT_IF_LTE, nullptr));
        if (specks == nullptr)
            throw std::bad_alloc();
        const CPix painted = pixaGetCount(specks.get()) == 0
            ? CreatePix(pixGetWidth(source.get()), pixGetHeight(source.get()), 1)
            : OwnNewPix(pixaDisplay(specks.get(), pixGetWidth(source.get()), pixGetHeight(source.get())));
        return FromPix(painted.get(), FormatOf(image));
    }
};

// What the window shows of the image; white beyond its edges.
CPtr<IImage> crop(const IImage& image, const CRect& window)
{
    const CImageFormat format = FormatOf(image).Resized(window.Width(), window.Height());
    const CRect shown = window & RectOf(image);
    const auto isShown = [&](int y) { return shown.VertInterval().Contains(window.top + y); };
    if (image.IsBlackWhite()) {
        const auto reader = image.GetImageReader<IRLEImageReader>();
        return BuildRleImage(format, [&](int y, CRleStroke* line) {
            return isShown(y)
                ? RLELine::Mid(reader->Line(window.top + y), shown.left, shown.right, line, -window.left, 1)
                : RLELine::CopyLine(&SENTINEL_STROKE, line, 1);
        });
    }
    const CSourcePixels source(image);
    return BuildPixelImage(image.GetColorType(), format, [&](int y, uint8_t* row) {
        if (isShown(y)) {
            std::copy(source.Pixel(shown.left, window.top + y), source.Pixel(shown.right, window.top + y),
                row + static_cast<ptrdiff_t>(shown.left - window.left) * source.BytesPerPixel);
        }
    });
}

class CCutTransformer final : public CTransformer<ICutParams> {
    CPtr<IImage> Apply(const IImage& image, const ICutParams& params) const override
    {
        if (params.Region == nullptr)
            return CopyImage(image);
        const CRect window = params.Region->SurroundingRect();
        const CPtr<IImage> result = crop(image, window);

        const CPtr<IRegion> kept = params.Region->Intersected(RectOf(image));
        CMask mask(kept, window);
        CCanvas canvas(*result);
        for (int y = 0; y < window.Height(); y++)
            canvas.Paint(y, mask.Outside(y), params.Color);
        return result;
    }

    CSize ResultSize(CSize size, const ICutParams& params) const override
    {
        return params.Region == nullptr ? size : params.Region->SurroundingRect().Size();
    }

    CAffineTransform Movement(CSize, const ICutParams& params) const override
    {
        const CRect window = params.Region == nullptr ? CRect() : params.Region->SurroundingRect();
        return CAffineTransform::Shift(-window.left, -window.top);
    }
};

const CClassRegistrar<CPaintingTransformer> paintingTransformerRegistrar(L"Image.PaintingTransformer");
const CClassRegistrar<CInversionTransformer> inversionTransformerRegistrar(L"Image.InversionTransformer");
const CClassRegistrar<CGarbageRemovalTransformer> garbageRemovalTransformerRegistrar(
    L"Image.GarbageRemovalTransformer");
const CClassRegistrar<CCutTransformer> cutTransformerRegistrar(L"Image.CutTransformer");

} // namespace
} // namespace Image
