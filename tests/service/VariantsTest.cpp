// Seeded variants of drawn and real pages under random parameters: no call may fail, and every block lies on its page.
// A short run is the default. PAGINAX_SEEDS=first-last runs others; PAGINAX_KEEP=file.png saves each variant's image.
#include "support/Analysis.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/Transformations.h>

namespace Paginax {
namespace {

using namespace Folimar;
using CImage = CPtr<const Image::IImage>;

constexpr int shortRunSeedsCount = 60;
// In pixels. A page of 2550 by 3000 enlarged twice has 30.6 million and passes; enlarged four
// times it would have 122.4 million and is left as it was.
constexpr int64_t maxVariantArea = 40'000'000;

// All that is random in one variant. The standard distributions differ between libraries, so none is used.
class CVariant {
public:
    explicit CVariant(int seed)
        : random(seed)
    {
    }

    void Run();

private:
    // Each choice in a variant is drawn from this one generator, so a draw added, removed or moved
    // changes what follows for the same seed.
    std::mt19937 random;

    // Both ends are included: between(0, 3) takes the remainder by 4. The maximum must not be
    // below the minimum, for at one below it the remainder would divide by zero.
    int between(int min, int max) { return min + static_cast<int>(random() % (max - min + 1)); }
    bool oneIn(int count) { return between(1, count) == 1; }
    CRect rectIn(const CRect& bounds);
    CPtr<Image::IRegion> regionIn(const CRect& bounds);
    void drawThing(CTestPage& page, const CSRect& rect);
    void drawArea(CTestPage& page, const CSRect& rect, int depth);
    CImage sourceImage();
    CImage spoiled(const Image::IImage* image);
    void chooseParameters(CTestAnalysis& analysis);
};

CRect rectOf(const Image::IImage& image)
{
    return { 0, 0, image.GetWidth(), image.GetHeight() };
}

// Never empty.
CRect CVariant::rectIn(const CRect& bounds)
{
    // The bounds must not be empty either. A side is usually at least half as long as that of the
    // bounds, and one time in four may shrink to a single pixel. The start is drawn after the
    // length so that the end still fits: in 0 to 100, a length of 80 starts between 0 and 20.
    CRect rect = bounds;
    for (const TAxis axis : AllAxes) {
        const int length = between(oneIn(4) ? 1 : (bounds.Length(axis) + 1) / 2, bounds.Length(axis));
        const int start = between(bounds.Start(axis), bounds.End(axis) - length);
        rect.SetInterval(axis, { start, start + length });
    }
    return rect;
}

CPtr<Image::IRegion> CVariant::regionIn(const CRect& bounds)
{
    // Exclusive or makes holes and separate parts where rectangles overlap, and leaves nothing if
    // the same one comes twice, so the region may be empty. It never leaves the bounds.
    const auto region = Image::MakeRegion(rectIn(bounds));
    while (oneIn(2))
        region->Xor(Image::MakeRegion(rectIn(bounds)));
    return region;
}

void CVariant::drawThing(CTestPage& page, const CSRect& rect)
{
    const CTextStyle style{ .kernelHeight = between(12, 28), .alignment = static_cast<TTestAlignment>(between(0, 3)) };
    // Needs a rectangle at least 70 high and 200 wide, or the upper limits fall to zero. The
    // smallest piece that drawArea cuts is 280 long, which gives up to 4 rows and 1 column.
    const CTableStyle table{ .rows = between(1, rect.Height() / 70), .columns = between(1, rect.Width() / 200) };
    const std::function<void()> things[]{
        [&] { page.Column(rect, style); },
        [&] { page.Paragraph(rect, style); },
        [&] { page.Paragraph(page.Frame(rect).Inflated(-30), style); },
        [&] { page.Paragraph(page.Tint(rect).Inflated(-30), style); },
        [&] { page.InvertedBand(rect, style); },
        [&] { page.RuledTable(rect, table); },
        [&] { page.UnruledTable(rect, table); },
        [&] { page.Photo(rect); },
        [&] { page.Drawing(rect); },
        [&] { page.Line(rect.InnerStrip(SD_Top, between(20, 120))); },
        [&] { page.Leader(rect.InnerStrip(SD_Bottom, 5)); },
        [&] {
            // Bars 40 wide with gaps of 30, as long as a whole one fits: a width of 280 takes
            // four.
            for (int x = rect.left; x + 40 <= rect.right; x += 70)
                page.VerticalLine({ x, rect.top, x + 40, rect.bottom });
        },
    };
    // The plain column is favoured: a third of the time outright, and then as one of twelve, 7
    // times in 18 altogether.
    At(things, oneIn(3) ? 0 : between(0, SizeOf(things) - 1))();
}

// Cuts the area again and again, sometimes by a rule, and fills the pieces.
void CVariant::drawArea(CTestPage& page, const CSRect& rect, int depth)
{
    constexpr int minPiece = 330;
    const TAxis axis = oneIn(2) ? AX_Horizontal : AX_Vertical;
    // Recursion ends when the depth is used up or the chosen axis has no room for two pieces, even
    // if the other axis has.
    if (depth == 0 || rect.Length(axis) < 2 * minPiece)
        return drawThing(page, rect);
    // The cut leaves 330 on both sides, and the margin takes at most 50 of it. A length of 1000 is
    // cut between 330 and 670.
    const int cut = between(rect.Start(axis) + minPiece, rect.End(axis) - minPiece);
    const int margin = between(8, 50);
    // Three pixels thick, and clear of both pieces because the margin is at least 8.
    if (oneIn(4))
        page.Rule(rect.WithInterval(axis, { cut - 1, cut + 2 }));
    // The first piece gets a random smaller depth and the second just one less, so some parts of
    // the page are cut finer than others.
    drawArea(page, rect.WithSide(EndSide(axis), cut - margin), between(0, depth - 1));
    drawArea(page, rect.WithSide(StartSide(axis), cut + margin), depth - 1);
}

CImage CVariant::sourceImage()
{
    const bool wantsRealPage = !oneIn(3);
    // Drawn even when no real page is wanted, so that a seed which wants a drawn one gets the same
    // draws with or without real pages at hand. The remainder below fits it to their number.
    const int index = between(0, 9999);
    if (wantsRealPage && !RealPages().empty())
        return Image::EvenOutResolution(RealPages()[index % RealPages().size()].ReadImage());
    CTestPage page({ .width = oneIn(6) ? 4000 : 2550, .height = 3000 });
    // One drawn page in twenty stays blank.
    if (!oneIn(20))
        drawArea(page, page.Rect().Inflated(-between(0, 300)), between(0, 5));
    return page.DrawnImage();
}

// Applies one of nine harms, picked evenly. The ground, black one time in three, is drawn first
// whether or not the harm uses it.
CImage CVariant::spoiled(const Image::IImage* image)
{
    const CRect bounds = rectOf(*image);
    const auto ground = Image::CColorValue::Gray(oneIn(3) ? 0 : 255);
    const std::function<CImage()> harms[]{
        [&] { return Image::CutImage(image, rectIn(bounds)); },
        [&] { return Image::CutImage(image, Image::MakeRegion(bounds)->Intersected(rectIn(bounds)), ground); },
        [&] { return Image::RotateImage(image, rational(between(-60, 60), 10), ground); },
        [&] { return Image::RotateImage(image, 90 * between(1, 3), ground); },
        [&] { return Image::InvertImage(image, nullptr); },
        [&] { return Image::InvertImage(image, regionIn(bounds)); },
        [&] {
            const TSide side = At(AllSides, between(0, 3));
            // The rectangle may be thinner than the strip, so the strip is cut to the page.
            const CRect strip = rectIn(bounds).InnerStrip(side, between(1, 60)) & bounds;
            return Image::CutImage(image, oneIn(6) ? CRect::FromPixel(strip.TopLeft()) : strip);
        },
        [&] {
            // Squares of 1 to 7 pixels a side. The right and bottom bounds are included in the
            // draw, so a speck may lie partly or wholly off the image.
            CArray<CRect> specks(between(10, 5000));
            for (CRect& speck : specks)
                speck =
                    CRect::FromPixel({ between(0, bounds.right), between(0, bounds.bottom) }).Inflated(between(0, 3));
            return Image::InvertImage(image, Image::MakeRegion(specks));
        },
        [&]() -> CImage {
            // The stated resolution need not be the true one.
            const int resolution = At(std::array{ 50, 72, 100, 150, 200, 400, 600, 1200 }, between(0, 7));
            // At scale 1 the pixels stay and only the stated resolution changes.
            const rational scale = oneIn(3) ? 1 : rational(resolution, image->GetResolution());
            // Rounded up, so that a narrow image keeps at least one pixel: 5 wide from 600 to 50
            // dpi is 5/12, which becomes 1.
            const CSize size(scale.CeilOf(bounds.right), scale.CeilOf(bounds.bottom));
            if (size.Area() > maxVariantArea || std::max(size.cx, size.cy) > Image::MaxImageDimension)
                return image;
            return Image::StretchImage(image, size, resolution, resolution, {});
        },
    };
    return At(harms, between(0, SizeOf(harms) - 1))();
}

void CVariant::chooseParameters(CTestAnalysis& analysis)
{
    using CPage = IPageAnalysisParams;
    // Each setter is called with false as well as true. With eleven at one in twelve, about 38
    // variants in 100 keep them all off, so the usual path is tried too.
    for (const auto setter : { &CPage::ProhibitTableDetection, &CPage::SetAggressiveTableDetection,
             &CPage::ProhibitPictureDetection, &CPage::ProhibitChartTextDetection, &CPage::ProhibitHiddenTextDetection,
             &CPage::ProhibitModelAnalysis, &CPage::SetGreedyModelAnalysis, &CPage::ProhibitDoublePageModel,
             &CPage::ProhibitShadowModel, &CPage::EnableTextExtractionMode, &CPage::ProhibitSingleColumnModel })
        std::invoke(setter, *analysis.PageParams, oneIn(12));
    if (oneIn(6))
        analysis.PageParams->SetMixedDirectionTextMode(
            static_cast<TMixedDirectionTextMode>(between(MDTM_CJKUniform, MDTM_EuropeanBroadcastVerticalTexts)));

    using CTable = ITableAnalysisParams;
    for (const auto setter : { &CTable::SetSingleLine, &CTable::SetSplitOnlyBySeparators,
             &CTable::SetDetectCellsInversion, &CTable::SetDetectCellsOrientation })
        std::invoke(setter, *analysis.TableParams, oneIn(8));
    if (oneIn(6))
        analysis.UseLegacyCompound();
}

// Emptiness is tested apart from containment, because an empty rectangle is a failure wherever it
// lies.
void expectBlocksInside(const ILayout& layout, const CRect& bounds)
{
    for (const TBlockType type : { BLT_Text, BLT_Table, BLT_RasterPicture }) {
        for (const CRect& rect : RectsOf(layout, type))
            EXPECT_TRUE(!rect.IsEmpty() && bounds.Contains(rect)) << rect << " of type " << type << " in " << bounds;
    }
}

void CVariant::Run()
{
    CImage image = sourceImage();
    for (int count = between(0, 2); count > 0; --count)
        image = spoiled(image);
    // Written before extraction and analysis, so the image is there even if they bring the process
    // down. The path is the same for each seed; to keep a certain variant, run its seed alone.
    if (const char* path = std::getenv("PAGINAX_KEEP"))
        Image::WriteImageFile(*image, path);
    const CRect bounds = rectOf(*image);

    const auto script = oneIn(3) ? static_cast<TTextGraphicsType>(between(TGT_Latin, TGT_Other)) : TGT_Latin;
    const auto page =
        CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(*image, *CreateObjectsExtractionParams(script));
    CTestAnalysis analysis(page);
    chooseParameters(analysis);

    const auto layout = CreateEmptyLayout();
    const auto region = oneIn(4) ? regionIn(bounds) : Image::MakeRegion(bounds);
    // The second region is drawn apart from the first, so the two may overlap, or not meet at all.
    analysis.Session->AnalyzeRegion(region, oneIn(8) ? regionIn(bounds) : nullptr, layout, nullptr);
    expectBlocksInside(*layout, bounds);

    if (oneIn(4)) {
        EXPECT_TRUE(Image::MakeRegion(bounds)->Contains(analysis.DetectShadow(oneIn(2))));
    }
    // A random rectangle need not hold a table, so this one refusal is allowed. Another message
    // fails here, and another kind of exception reaches the test's EXPECT_NO_THROW.
    try {
        if (oneIn(3))
            analysis.AnalyzeTable(rectIn(bounds));
    } catch (const CCheckException& error) {
        EXPECT_EQ(error.Message(), ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE);
    }
}

TEST(Variants, AreAllAnalysedWithoutAFailure)
{
    int first = 1;
    int last = shortRunSeedsCount;
    if (const char* seeds = std::getenv("PAGINAX_SEEDS")) {
        // Both numbers are needed: "7" alone fails, and "7-7" runs one seed.
        ASSERT_EQ(std::sscanf(seeds, "%d-%d", &first, &last), 2);
    }
    for (int seed = first; seed <= last; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A new variant for each seed, so a failing one can be repeated without those before it.
        // The loop goes on after an exception.
        EXPECT_NO_THROW(CVariant(seed).Run());
    }
}

} // namespace
} // namespace Paginax
