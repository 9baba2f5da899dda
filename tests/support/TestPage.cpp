// Separators, pictures and grounds, and the making of the page objects.
#include "support/TestPage.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/MemoryImage.h>

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace Paginax {
namespace {

// The halftone screen of a photo, in pixels.
constexpr int screenCell = 8;
// Drawing steps over the width less this breadth and divides by the square of the result, so a
// drawing must be larger than this both ways.
constexpr int curveThickness = 6;
constexpr int tintEdgeBreadth = 2;
constexpr int whiteLevel = 255;

bool runsVertically(const CSRect& rect)
{
    // The comparison is strict, so a square counts as horizontal.
    return rect.Height() > rect.Width();
}

// Dots swell and shrink in waves; the largest fill their cells and run together.
int halftoneDotSize(int x, int y)
{
    // Each sum of two waves lies between -2 and 2, so the size before clamping runs from 2.5 to
    // 10.5. After truncation the clamp leaves 3 to 8, and at 8 a dot touches its neighbour. The
    // phase comes from page coordinates, so the same photo drawn elsewhere gets other dots.
    const double tone = std::sin(x / 53.0 + y / 171.0) + std::cos(y / 67.0 - x / 201.0);
    return std::clamp(static_cast<int>(6.5 + 2 * tone), 3, screenCell);
}

CPtr<Image::IImage> imageOf(const Image::IRegion& black, const CTestPageFormat& format)
{
    // Ink or a ground may reach past the page; clipping keeps the strokes within the size given to
    // the image below.
    const CPtr<Image::IRegion> visible = black.Intersected(CRect(0, 0, format.width, format.height));
    CArray<Image::CRleStroke> strokes;
    for (int y = 0; y < format.height; ++y) {
        const Image::CRleStroke* line = visible->GetLine(y);
        strokes.insert(strokes.end(), line, Image::NextLine(line));
    }
    return Image::CreateRleImage({ format.width, format.height, format.resolution }, std::move(strokes));
}

// Finds the components under a word's ink by probing the top left pixel of each ink rectangle in
// the labelled image, and sums them up.
CPtr<const CRasterObjectInfo> measureInk(const CArray<CRect>& ink, const CExtendedRleImage& labelled)
{
    const auto reader = labelled.GetImage().GetImageReader<Image::IRLEImageReader>();
    const auto info = MakeObject<CRasterObjectInfo>();
    // Many rectangles can belong to one component, as in a photo whose dots run together, and it
    // must be counted once.
    std::unordered_set<const CRasterComponent*> seen;
    for (const CRect& stroke : ink) {
        const Image::CHeldLine line = reader->Line(stroke.top);
        const auto components = labelled.Data().GetLine(stroke.top);
        // Runs and components are paired by index. With runs [10, 20) and [30, 40), a stroke at 30
        // skips the first and finds the second; a stroke at 25 finds the second too, but its start
        // lies beyond 25, so nothing is counted.
        const Image::CRleStroke* run = std::partition_point(line.begin(), line.begin() + components.size(),
            [&](Image::CRleStroke candidate) { return candidate.End <= stroke.left; });
        // Nothing is there where light ink was drawn over it.
        if (run->Start <= stroke.left && seen.insert(components[run - line.begin()]).second)
            info->AccumulateRasterComponent(components[run - line.begin()]);
    }
    return info;
}

template<class T>
void append(CArray<T>& target, const CArray<T>& more)
{
    target.insert(target.end(), more.begin(), more.end());
}

} // namespace

// The script picks the extraction parameters, and through them whether build() stores vertical
// words as plain fragments or behind a callback.
CTestPage::CTestPage(const CTestPageFormat& format)
    : format(format)
    , params(CreateObjectsExtractionParams(format.script))
{
}

CBlackSeparator& CTestPage::Rule(const CSRect& rect, CQuality quality)
{
    const auto rule = MakeObject<CBlackSeparator>(rect, runsVertically(rect), quality);
    // A rule is one full rectangle, so its statistics are known here and build() need not measure
    // them as it does for words.
    rule->SetRasterInfo(MakeObject<CRasterObjectInfo>(CRasterStatistics::Solid(rect.Width(), rect.Height())));
    rule->SetInverted(isOnDarkGround(rect));
    paint({ rect }, rule->IsInverted());
    Data().blackSeparators.push_back(rule);
    return *rule;
}

CSRect CTestPage::Frame(const CSRect& rect, int thickness)
{
    for (const TSide side : AllSides)
        Rule(rect.InnerStrip(side, thickness));
    return rect;
}

CDottedSeparator& CTestPage::Leader(const CSRect& rect, int period, CQuality quality)
{
    const TAxis axis = runsVertically(rect) ? AX_Vertical : AX_Horizontal;
    const int size = rect.MinDimension();
    const int travel = rect.Length(axis) - size;
    // The dots are spread so that the first and last lie flush with the ends. A leader 110 by 10
    // with period 0 has a travel of 100 and 100 / 30 = 3 steps, which puts dots at 0, 33, 66 and
    // 100. There is at least one step, so the division below holds.
    const int steps = std::max(1, travel / (period > 0 ? period : 3 * size));
    const bool isInverted = isOnDarkGround(rect);

    const auto dots = MakeObject<CRasterComponents>();
    for (int i = 0; i <= steps; ++i) {
        const CSRect dot = rect.InnerStrip(StartSide(axis), size).ShiftedAlong(axis, travel * i / steps);
        dots->AddObject(MakeObject<CRasterComponent>(dot, CRasterStatistics::Solid(size, size), isInverted));
        paint({ dot }, isInverted);
    }
    const auto leader = MakeObject<CDottedSeparator>(rect, axis == AX_Vertical, quality, dots);
    leader->SetInverted(isInverted);
    Data().dottedSeparators.push_back(leader);
    return *leader;
}

CWhiteSeparator& CTestPage::WhiteSeparator(const CSRect& rect, CQuality quality)
{
    // No ink is painted for this separator; the call to Data() is what discards a page already
    // built.
    const auto separator = MakeObject<CWhiteSeparator>(rect, runsVertically(rect), quality);
    Data().whiteSeparators.push_back(separator);
    return *separator;
}

CGradientSeparator& CTestPage::GradientSeparator(const CSRect& rect, int strength, CQuality quality)
{
    const auto separator = MakeObject<CGradientSeparator>(rect, runsVertically(rect), quality, strength);
    Data().gradientSeparators.push_back(separator);
    return *separator;
}

CSRect CTestPage::Photo(const CSRect& rect)
{
    // Two corners make the ink as large as the rectangle.
    CRects ink{ CRect::FromPixel(rect.TopLeft()), CRect::FromPixel({ rect.right - 1, rect.bottom - 1 }) };
    for (int y = rect.top; y < rect.bottom; y += screenCell) {
        for (int x = rect.left; x < rect.right; x += screenCell) {
            const int size = halftoneDotSize(x, y);
            // Cells at the right and lower edges may overrun the rectangle, and uncut dots would
            // enlarge the word, whose rectangle is the union of its ink.
            ink.push_back(CRect(x, y, x + size, y + size) & rect);
        }
    }
    addWord(std::move(ink), WorstQuality, WorstQuality, WFK_Picture);
    // In the gradient image the whole rectangle is filled, which joins the loose dots into one
    // component.
    tonedAreas.push_back(rect);
    return rect;
}

CSRect CTestPage::Drawing(const CSRect& rect)
{
    // Keeps steps at 1 or more, so topAt never divides by zero.
    VEXO_ASSUME(rect.MinDimension() > curveThickness);
    const int steps = rect.Width() - curveThickness;
    const auto topAt = [&](int step) {
        // A parabola: for a rectangle 106 wide and 56 high, steps is 100, and step 50 rises 50 *
        // 2500 / 10000 = 12 pixels above the start. The last step reaches the top of the
        // rectangle.
        return rect.bottom - curveThickness - MulDivTrunc(rect.Height() - curveThickness, Square(step), Square(steps));
    };
    CRects ink;
    for (int step = 0; step <= steps; ++step) {
        const int left = rect.left + step;
        // Each piece reaches down to the lower edge of the one before it, so the curve stays
        // connected where it climbs several pixels in a step.
        ink.emplace_back(left, topAt(step), left + curveThickness, topAt(std::max(0, step - 1)) + curveThickness);
    }
    // Must come before the next line, which moves the ink away.
    const CPtr<Image::IRegion> shape = Image::MakeRegion(ink);
    addWord(std::move(ink), WorstQuality, WorstQuality, WFK_Picture).SetShape(shape);
    return rect;
}

CSRect CTestPage::Speck(const CSRect& rect)
{
    // With no word made for it, the ink reaches the page objects only through the components that
    // build() labels.
    paint({ rect }, isOnDarkGround(rect));
    return rect;
}

CSRect CTestPage::InvertedZone(const CSRect& rect)
{
    // Later drawing calls look the ground up here to choose their ink, so what was drawn earlier
    // stays dark and vanishes into it. The black itself is added in build().
    darkGrounds.push_back(rect);
    Data().invertedZones.push_back(MakeObject<CInvertedZone>(rect));
    return rect;
}

CSRect CTestPage::Tint(const CSRect& rect, int greyLevel)
{
    tints.push_back({ rect, greyLevel });
    tonedAreas.push_back(rect);
    // The edge strength is the contrast with white: grey 200 gives 255 - 200 = 55. These calls
    // also discard the built page, which the two lines above do not.
    for (const TSide side : AllSides)
        GradientSeparator(rect.InnerStrip(side, tintEdgeBreadth), whiteLevel - greyLevel);
    return rect;
}

CSRect CTestPage::Texture(const CSRect& rect)
{
    // Shows in the gradient image only; the black and white drawing is left as it was.
    tonedAreas.push_back(rect);
    Data().textureAreas.push_back(MakeObject<CTextureArea>(rect));
    return rect;
}

CExtractedObjectsData& CTestPage::Data()
{
    // The cache is dropped when the reference is handed out, not when it is written to. After
    // PageObjects() has been called, call Data() again before changing more.
    pageObjects = nullptr;
    return data;
}

Folimar::CPageContent& CTestPage::Content()
{
    pageObjects = nullptr;
    return content;
}

const Folimar::IPageObjects* CTestPage::PageObjects() const
{
    // The cache owns the result, and the next drawing call releases it; hold a CPtr to keep the
    // objects longer.
    if (pageObjects == nullptr)
        pageObjects = build();
    return pageObjects;
}

CPtr<const Folimar::IPageObjects> CTestPage::ExtractedPageObjects() const
{
    // Only the image and the parameters go in, so nothing set through Data() or Content() affects
    // the outcome.
    return CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(*DrawnImage(), *params);
}

CPtr<const CLineFragments> CTestPage::LineFragments() const
{
    // The words get their letters when the page is built.
    PageObjects();
    const auto collection = MakeObject<CLineFragments>();
    collection->AddObjects(lines);
    return collection;
}

CPtr<const Image::IImage> CTestPage::DrawnImage() const
{
    return &PageObjects()->PageImage();
}

int CTestPage::randomBetween(int min, int max)
{
    // Both ends are included: 3 and 5 give 3 + (0 to 2). max must not be below min. The generator
    // keeps its default seed, so the same calls in the same order draw the same page.
    return min + static_cast<int>(random() % (max - min + 1));
}

bool CTestPage::isOnDarkGround(const CRect& rect) const
{
    // The ground must hold the whole rectangle; a thing half on it gets dark ink.
    return std::ranges::any_of(darkGrounds, [&](const CRect& ground) { return ground.Contains(rect); });
}

void CTestPage::paint(const CRects& ink, bool isInverted)
{
    pageObjects = nullptr;
    append(isInverted ? lightInk : darkInk, ink);
}

CWordFragment& CTestPage::addWord(CRects ink, CQuality textQuality, CQuality punctuationQuality, unsigned kind)
{
    // The rectangle comes from the ink, so the ink must not be empty.
    const auto word = MakeObject<CWordFragment>(CSRect(UnionOfRects(ink)), textQuality, punctuationQuality);
    VEXO_ASSUME(word->IsInsideRect(Rect()));
    word->SetKind(kind);
    // Has to be settled before paint, which picks the ink by it, and before build(), which picks
    // the labelled image by it.
    word->SetInverted(isOnDarkGround(word->Rect()));
    paint(ink, word->IsInverted());
    drawnWords.push_back({ word, std::move(ink) });
    Data().wordFragments.push_back(word);
    return *word;
}

CPtr<const Folimar::IPageObjects> CTestPage::build() const
{
    const CPtr<Image::IRegion> light = Image::MakeRegion(lightInk);
    const CPtr<Image::IRegion> inked = Image::MakeRegion(darkInk)->United(Image::MakeRegion(darkGrounds));
    // Light ink is taken away last, so it wins wherever it overlaps dark ink or a ground.
    const CPtr<Image::IRegion> black = inked->Subtracted(light);

    // Work on a copy: the components appended below would otherwise pile up with every rebuild.
    CExtractedObjectsData objects = data;
    objects.image = imageOf(*black, format);
    objects.extendedImage = CExtendedRleImage::Label(objects.image);
    objects.invertedExtendedImage = CExtendedRleImage::Label(imageOf(*light, format), true);
    // Uses the ink before light ink is cut out, so white letters leave no holes in a ground here.
    objects.gradientImage = CExtendedRleImage::Label(imageOf(*inked->United(Image::MakeRegion(tonedAreas)), format));
    append(objects.rasterComponents, objects.extendedImage->Data().Components());
    append(objects.rasterComponents, objects.invertedExtendedImage->Data().Components());
    // Replaces any raster info set on a drawn word by hand.
    for (const auto& [word, ink] : drawnWords)
        word->SetRasterInfo(
            measureInk(ink, word->IsInverted() ? *objects.invertedExtendedImage : *objects.extendedImage));

    if (params->IsCjk()) {
        append(objects.verticalWordFragments, verticalWords);
    } else if (!objects.findVerticalWords && !verticalWords.empty()) {
        // A callback that a test has set itself is kept. This one holds its own copy of the words,
        // so it does not depend on the page staying alive.
        objects.findVerticalWords = [all = verticalWords](const IExtractedObjects&, const Image::IRegion& region) {
            auto words = all;
            std::erase_if(words, [&](const CWordFragment* word) { return !region.HasIntersection(word->Rect()); });
            return words;
        };
    }

    Folimar::CPageContent page = content;
    // Overwrites what a test put in this field, as happens below with the objects and parameters;
    // a colour image of its own survives if there are no tints.
    page.BlackWhiteImage = objects.image;
    if (!tints.empty())
        page.ColorImage = drawGreyImage(*black);
    page.ExtractedObjects = CreateExtractedObjects(std::move(objects));
    page.ExtractionParams = params;
    return MakeObject<Folimar::CPageObjects>(std::move(page));
}

CPtr<const Image::IImage> CTestPage::drawGreyImage(const Image::IRegion& black) const
{
    const auto image = Image::CreateImage(Image::CT_Gray, { format.width, format.height, format.resolution });
    const auto writer = image->GetImageWriter<Image::IPixelImageWriter>();
    const Image::CPixels pixels = writer->GetPixels();
    const auto fill = [&](const CRect& rect, int level) {
        // The memset below writes straight into the pixels, so a tint that overruns the page has
        // to be cut first.
        const CRect visible = rect & Rect();
        for (int y = visible.top; y < visible.bottom; ++y)
            std::memset(pixels.Pixel(visible.left, y), level, visible.Width());
    };
    for (const CTint& tint : tints)
        fill(tint.rect, tint.greyLevel);
    // Ink goes on after the tints, or they would cover it.
    for (const CRect& rect : black.GetRects())
        fill(rect, 0);
    return image;
}

} // namespace Paginax
