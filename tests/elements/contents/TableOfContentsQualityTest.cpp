#include "elements/contents/TableOfContentsDocumentModelObject.h"

#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace testing;
using CContents = CTableOfContentsDocumentModelObject;

constexpr int linePitch = 50;
constexpr int kernelHeight = 20;

// A line 40 pixels high with one word over each of the spans, and a kernel of 20 pixels.
CPtr<const CLineDocumentModelObject> lineOf(const CArray<CSInterval>& words, int top)
{
    const auto line = CLineDocumentModelObject::CreateObject();
    for (const CSInterval& word : words) {
        line->AddWordFragment(
            MakeObject<CWordFragment>(CSRect(word.start, top, word.end, top + 40), BestQuality, WorstQuality));
    }
    line->SetKernel(top + 35 - kernelHeight, top + 35);
    line->Update(CreateObjectsExtractionParams(), false);
    line->SetQuality(BestQuality);
    return line;
}

void addEntry(CContents& contents, int top, const CArray<CSInterval>& text = { { 100, 700 } })
{
    contents.AddLine({ lineOf(text, top), lineOf({ { 950, 1000 } }, top), {} });
}

int qualityOf(CContents& contents)
{
    contents.Update(Image::MakeRegion({ 0, 0, 2000, 2000 }));
    return contents.GetQuality().Value();
}

// Ten entries without leaders; the free lines, as wide as a short title, stand after the first entry or after the last.
int qualityWithFreeLines(int count, bool betweenEntries)
{
    const auto contents = CContents::CreateObject();
    int row = 0;
    const auto nextTop = [&] { return 100 + linePitch * row++; };
    addEntry(*contents, nextTop());
    if (betweenEntries) {
        for (int i = 0; i < count; ++i)
            contents->AddFreeLine(lineOf({ { 100, 400 } }, nextTop()));
    }
    for (int i = 1; i < 10; ++i)
        addEntry(*contents, nextTop());
    if (!betweenEntries) {
        for (int i = 0; i < count; ++i)
            contents->AddFreeLine(lineOf({ { 100, 400 } }, nextTop()));
    }
    return qualityOf(*contents);
}

TEST(TableOfContentsQuality, FreeLinesBetweenTwoEntriesCostFromTheFifthOn)
{
    EXPECT_EQ(qualityWithFreeLines(4, true), qualityWithFreeLines(4, false));

    const int afterFive = qualityWithFreeLines(5, false);
    EXPECT_LT(qualityWithFreeLines(5, true), afterFive);
    EXPECT_NEAR(qualityWithFreeLines(5, true), afterFive * 896 / 1024, 4);

    for (const int count : { 9, 12 }) {
        EXPECT_GT(qualityWithFreeLines(count, false), 512) << count;
        EXPECT_EQ(qualityWithFreeLines(count, true), 0) << count;
    }
}

// Five entries whose titles are three words with two gaps. Twice the line height is still an ordinary space, and one
// wide gap alone costs nothing; two, if wide on average, make the titles rows of a table.
TEST(TableOfContentsQuality, TwoWideGapsInEveryTitleMakeItATableRow)
{
    const auto qualityWithGaps = [](int firstGap, int secondGap) {
        const auto contents = CContents::CreateObject();
        for (int i = 0; i < 5; ++i)
            addEntry(
                *contents, 100 + linePitch * i, { { 100, 300 }, { 300 + firstGap, 500 }, { 500 + secondGap, 700 } });
        return qualityOf(*contents);
    };
    const int plain = qualityWithGaps(30, 150);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(qualityWithGaps(2 * kernelHeight, 150), plain);
    EXPECT_LT(qualityWithGaps(2 * kernelHeight + 1, 150), plain);
}

} // namespace
} // namespace Paginax
