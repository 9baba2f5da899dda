// A black-and-white image as a value: one block of run-length lines, with set operations and morphology.
// A run's number is its place in the block, so that anything can be noted for it in a plain array.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/raster/RleStroke.h>

#include <vector>

namespace Image {
class IImage;
class IRegion;
} // namespace Image

namespace Paginax::Extraction {

using Image::CRleStroke;

class CRunImage {
public:
    // No rows yet: they are made from the top with AddRun and EndRow.
    explicit CRunImage(int width = 0)
        : width(width)
    {
    }

    static CRunImage Blank(CSize size);
    static CRunImage FromImage(const Image::IImage& image);
    static CRunImage FromRegion(CSize size, const Image::IRegion& region);
    static CRunImage FromRects(CSize size, std::span<const CRect> rects);
    // The union of the regions, each cut as FromRegion cuts it, made in one pass over their runs: the image that
    // uniting their images one by one gives, at the cost of a walk over the rows once rather than once a region.
    static CRunImage FromRegions(CSize size, std::span<const Image::IRegion* const> regions);

    // Black where isBlack(x, y).
    template<class TPredicate>
    static CRunImage FromPixels(CSize size, TPredicate&& isBlack)
    {
        CRunImage image(size.cx);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                if (isBlack(x, y))
                    image.AddRun(x, x + 1);
            }
            image.EndRow();
        }
        return image;
    }

    // Runs come in the order of their starts; one that reaches the last is joined to it.
    void AddRun(int start, int end)
    {
        if (std::ssize(strokes) > rowStarts.back() && start <= strokes.back().End)
            strokes.back() = { strokes.back().Start, std::max<int>(end, strokes.back().End) };
        else
            strokes.emplace_back(start, end);
    }
    void EndRow()
    {
        strokes.push_back(CRleStroke::Sentinel);
        rowStarts.push_back(static_cast<int>(strokes.size()));
    }

    int Width() const { return width; }
    int Height() const { return static_cast<int>(rowStarts.size()) - 1; }
    CSize Size() const { return { Width(), Height() }; }
    CRect Rect() const { return CRect::FromSize(Size()); }
    bool IsBlank() const { return std::ssize(strokes) == Height(); }

    std::span<const CRleStroke> Row(int y) const
    {
        return { strokes.data() + rowStarts[y], strokes.data() + rowStarts[y + 1] - 1 };
    }
    // The runs of the row that reach into the columns, unclipped.
    std::span<const CRleStroke> Row(int y, CInterval columns) const;
    // Of a run that Row gave.
    int NumberOf(const CRleStroke& run) const { return static_cast<int>(&run - strokes.data()); }
    int RunNumberLimit() const { return static_cast<int>(strokes.size()); }

    int64_t BlackIn(const CRect& rect) const;

    // The runs for which keep(run) holds.
    template<class TPredicate>
    CRunImage Filtered(TPredicate&& keep) const
    {
        CRunImage result(width);
        for (int y = 0; y < Height(); ++y) {
            for (const CRleStroke& run : Row(y)) {
                if (keep(run))
                    result.strokes.push_back(run);
            }
            result.EndRow();
        }
        return result;
    }

    // Calls visit(run, x, rows) for every unbroken stretch of a column, with the run in which it ends.
    template<class TVisit>
    void ForEachVerticalRun(TVisit&& visit) const
    {
        std::vector<int> tops(width);
        for (int y = 0; y <= Height(); ++y) {
            forEachUncovered(lineOrBlank(y - 1), lineOrBlank(y), [&](const CRleStroke& run, int start, int end) {
                for (int x = start; x < end; ++x)
                    visit(run, x, CInterval(tops[x], y));
            });
            forEachUncovered(lineOrBlank(y), lineOrBlank(y - 1), [&](const CRleStroke&, int start, int end) {
                for (int x = start; x < end; ++x)
                    tops[x] = y;
            });
        }
    }

    CRunImage Inverted() const;
    CRunImage Transposed() const;
    // Every pixel becomes a square; the result is cut to the size.
    CRunImage Magnified(int factor, CSize size) const;

    // Morphology by a square that reaches so far from its centre. Beyond the image lies white.
    CRunImage Dilated(int reach) const;
    CRunImage DilatedVertically(int reach) const;
    CRunImage Eroded(int reach) const;
    CRunImage Opened(int reach) const { return Eroded(reach).Dilated(reach); }
    CRunImage Closed(int reach) const { return Dilated(reach).Eroded(reach) | *this; }

    // Of two images of one size.
    CRunImage operator|(const CRunImage& other) const;
    CRunImage operator&(const CRunImage& other) const;
    CRunImage operator-(const CRunImage& other) const;

    CPtr<Image::IImage> ToImage(int resolution) const;
    CPtr<Image::IRegion> ToRegion(CPoint origin = {}) const;

private:
    int width;
    std::vector<CRleStroke> strokes;
    std::vector<int> rowStarts{ 0 };

    const CRleStroke* lineOrBlank(int y) const
    {
        return y >= 0 && y < Height() ? strokes.data() + rowStarts[y] : &SENTINEL_STROKE;
    }

    // Calls visit(run, start, end) for every piece of the line that the cover leaves free.
    template<class TVisit>
    static void forEachUncovered(const CRleStroke* line, const CRleStroke* cover, TVisit&& visit)
    {
        for (; !line->IsSentinel(); ++line) {
            int start = line->Start;
            for (; cover->Start < line->End; ++cover) {
                if (cover->Start > start)
                    visit(*line, start, cover->Start);
                start = std::max<int>(start, cover->End);
                if (cover->End > line->End)
                    break;
            }
            if (start < line->End)
                visit(*line, start, line->End);
        }
    }

    using TLineOperation = CRleStroke* (*)(const CRleStroke*, const CRleStroke*, CRleStroke*);
    // Row y of the result is made of this image's row y and the other's row y + otherShift.
    CRunImage combined(const CRunImage& other, TLineOperation operation, int otherShift = 0) const;
    CRunImage spreadVertically(int reach, TLineOperation operation) &&;
    CRunImage withRunsInflated(int reach) const;
};

} // namespace Paginax::Extraction
