#include "DrawnPages.h"

#include "support/TestPage.h"

#include <random>

namespace Paginax {
namespace {

// A2 at 300 dpi.
constexpr CTestPageFormat newspaperFormat{ .width = 4961, .height = 7016 };
constexpr int specksCount = 50'000;
constexpr CTableStyle largeTable{ .rows = 100, .columns = 30, .kernelHeight = 16 };

// A page of text strewn with dust: specks of two or three pixels, each at a random place in a cell of its own so
// that none touches another or the text.
CPtr<const Image::IImage> drawDustyPage()
{
    constexpr int cell = 10;
    constexpr int maxSpeck = 3;
    CTestPage page;
    const CSRect heading = page.Line({ 300, 200, 2250, 276 });
    const auto columns = page.Columns({ 300, 400, 2250, 1500 }, 2);
    const CSRect text = (heading | UnionOfRects(columns)).Inflated(cell);
    std::minstd_rand random;
    int count = 0;
    for (int y = 0; y + cell <= page.Rect().bottom && count < specksCount; y += cell) {
        for (int x = 0; x + cell <= page.Rect().right && count < specksCount; x += cell) {
            const int size = 2 + static_cast<int>(random() % 2);
            const CSRect speck = CSRect(x, y, x + size, y + size)
                                     .Shifted(static_cast<int>(random() % (cell - maxSpeck)),
                                         static_cast<int>(random() % (cell - maxSpeck)));
            if (!speck.Intersects(text)) {
                page.Speck(speck);
                ++count;
            }
        }
    }
    VEXO_ASSUME(count == specksCount);
    return page.DrawnImage();
}

CPtr<const Image::IImage> drawLargeTable()
{
    CTestPage page(newspaperFormat);
    page.Line({ 150, 150, 3000, 226 });
    page.RuledTable({ 150, 300, 4811, 6800 }, largeTable);
    return page.DrawnImage();
}

// A masthead, then a story under a headline and a photo on the left, and two stories in two columns on the right.
void drawNewspaperPage(CTestPage& page, int top)
{
    const auto at = [top](int left, int upper, int right, int lower) -> CSRect {
        return { left, top + upper, right, top + lower };
    };
    page.Line(at(900, 150, 4061, 400));
    page.Rule(at(200, 460, 4761, 466));
    page.Line(at(200, 540, 3150, 660));
    page.Photo(at(200, 720, 3150, 2700));
    page.Line(at(200, 2740, 2400, 2778));
    page.Columns(at(200, 2860, 3150, 6800), 4);
    page.Rule(at(3228, 540, 3232, 6800));
    page.Line(at(3310, 540, 4761, 620));
    page.Columns(at(3310, 680, 4761, 3500), 2);
    page.Line(at(3310, 3600, 4761, 3680));
    page.Columns(at(3310, 3740, 4761, 6800), 2);
}

CPtr<const Image::IImage> drawNewspaper(int pagesCount)
{
    CTestPage page({ .width = newspaperFormat.width, .height = newspaperFormat.height * pagesCount });
    for (int index = 0; index < pagesCount; ++index)
        drawNewspaperPage(page, index * newspaperFormat.height);
    return page.DrawnImage();
}

} // namespace

const std::vector<CDrawnPage>& DrawnPages()
{
    static const std::vector<CDrawnPage> pages{
        { "specks", drawDustyPage },
        { "table", drawLargeTable },
        { "newspaper", [] { return drawNewspaper(1); } },
        { "newspaper-twice", [] { return drawNewspaper(2); } },
    };
    return pages;
}

} // namespace Paginax
