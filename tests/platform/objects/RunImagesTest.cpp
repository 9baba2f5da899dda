/*
 * Compares two ways of adding regions to a run image over 400 random rounds: uniting them one at a
 * time, and handing them all over in one call. CRandomShapes supplies the base image and the
 * regions, and rowsOf exposes the runs, so a row covered by the same pixels but split differently
 * counts as a difference.
 */
#include "platform/objects/blobs/RunImage.h"
#include "support/RandomNumbers.h"

#include <paginax/platform/image/Region.h>

#include <gtest/gtest.h>

namespace Paginax::Extraction {
namespace {

// Every row's runs, so that two images compare as they are held, not only as the pixels they cover.
std::vector<std::vector<std::pair<int, int>>> rowsOf(const CRunImage& image)
{
    std::vector<std::vector<std::pair<int, int>>> rows;
    for (int y = 0; y < image.Height(); ++y) {
        auto& row = rows.emplace_back();
        for (const CRleStroke run : image.Row(y))
            row.emplace_back(run.Start, run.End);
    }
    return rows;
}

class CRandomShapes : public CRandomNumbers {
public:
    CRandomShapes()
        : CRandomNumbers(58)
    {
    }

    // Rectangles that touch, overlap, lie apart or reach beyond the image on any side; now and then none.
    CPtr<Image::IRegion> Region(CSize image)
    {
        std::vector<CRect> rects(Between(0, 4));
        for (CRect& rect : rects) {
            const int left = Between(-6, image.cx + 2);
            const int top = Between(-6, image.cy + 2);
            // Values in braces are evaluated from left to right, so the width is drawn before the
            // height and the random sequence keeps its order.
            rect = { left, top, left + Between(1, 12), top + Between(1, 8) };
        }
        return Image::MakeRegion(rects);
    }

    CRunImage Image(CSize size)
    {
        const int density = Between(0, 3);
        // The density is picked once per image. At 0 no pixel passes, which gives a blank image.
        return CRunImage::FromPixels(size, [&](int, int) { return Between(0, 9) < density; });
    }
};

TEST(RunImages, TheUnionOfManyRegionsIsWhatUnitingThemOneByOneGave)
{
    CRandomShapes shapes;
    for (int round = 0; round < 400; ++round) {
        const CSize size{ shapes.Between(1, 30), shapes.Between(1, 20) };
        const CRunImage base = shapes.Image(size);
        std::vector<CPtr<Image::IRegion>> regions(shapes.Between(0, 8));
        for (auto& region : regions)
            region = shapes.Region(size);

        // The expected result starts from the same base, and with no regions it stays equal to it.
        CRunImage oneByOne = base;
        for (const auto& region : regions)
            oneByOne = oneByOne | CRunImage::FromRegion(size, *region);
        // These pointers own nothing; regions must stay alive and unchanged until the call below
        // has returned.
        std::vector<const Image::IRegion*> borrowed;
        for (const auto& region : regions)
            borrowed.push_back(region.get());
        const CRunImage atOnce = base | CRunImage::FromRegions(size, borrowed);

        ASSERT_EQ(atOnce.Size(), oneByOne.Size()) << "round " << round;
        ASSERT_EQ(atOnce.IsBlank(), oneByOne.IsBlank()) << "round " << round;
        ASSERT_EQ(rowsOf(atOnce), rowsOf(oneByOne)) << "round " << round;
    }
}

} // namespace
} // namespace Paginax::Extraction
