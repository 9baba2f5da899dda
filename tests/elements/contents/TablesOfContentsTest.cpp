#include "elements/contents/TablesOfContentsExtractor.h"

#include "elements/lines/MixedInversionLinesExtractor.h"
#include "elements/xycut/RxycPage.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace testing;
using CContents = CTableOfContentsDocumentModelObject;
using CExtractor = CTablesOfContentsExtractor;

constexpr int linePitch = 50;
constexpr int lineHeight = 38;

struct CFound {
    CExtractor::TTablesOfContents all;
    CExtractor::TWhiteSeparators gaps;
    CPtr<CContents> single;
};

CFound extract(const Folimar::IPageObjects* page, const Image::IRegion* region, CQuality noise = BestQuality)
{
    const auto xyCut = MakeObject<CRxycPage>(region, page->ExtractedObjects(), page->ExtractionParams(), true);
    CLineExtractionResult text;
    CMixedInversionLinesExtractor(region, page, *xyCut, false, false).Extract(text);
    const CExtractor extractor(
        region, page, *xyCut, text.Lines, text.FailureIntervals, false, false, [&](auto&&...) { return noise; });
    CFound found;
    extractor.Extract(found.all, found.gaps);
    found.single = extractor.ExtractSingleTableOfContents();
    return found;
}

CFound extract(const CTestPage& page, CQuality noise = BestQuality)
{
    return extract(page.PageObjects(), page.Region(), noise);
}

// Ragged texts from x = 300, and page numbers that end at x = 2000.
CSRect drawEntries(CTestPage& page, int top, int count, bool hasLeaders)
{
    for (int i = 0; i < count; ++i) {
        const int y = top + i * linePitch;
        const int textEnd = 1000 + i % 3 * 200;
        page.Line({ 300, y, textEnd, y + lineHeight });
        page.Word({ 1950, y, 2000, y + lineHeight });
        if (hasLeaders)
            page.Leader({ textEnd + 30, y + 26, 1920, y + 30 });
    }
    return { 300, top, 2000, top + (count - 1) * linePitch + lineHeight };
}

CPtr<const CLineDocumentModelObject> lineAt(int left, int right, int top, int kernelHeight = 20)
{
    const auto line = CLineDocumentModelObject::CreateObject();
    line->AddWordFragment(MakeObject<CWordFragment>(CSRect(left, top, right, top + 40), BestQuality, WorstQuality));
    line->SetKernel(top + 35 - kernelHeight, top + 35);
    line->Update(CreateObjectsExtractionParams(), false);
    line->SetQuality(BestQuality);
    return line;
}

void addEntry(CContents& contents, int top, const CSeparatorVariant& leader = {}, int kernelHeight = 20)
{
    contents.AddLine({ lineAt(100, 700, top, kernelHeight), lineAt(950, 1000, top, kernelHeight), leader });
}

const auto wholePage = [] { return Image::MakeRegion({ 0, 0, 2000, 2000 }); };

TEST(TableOfContentsObject, UpdateOrdersAndMeasuresTheEntries)
{
    const auto contents = CContents::CreateObject();
    contents->Update(nullptr);
    EXPECT_EQ(contents->GetQuality(), WorstQuality);
    EXPECT_EQ(contents->GetLineHeight(), -1);
    EXPECT_TRUE(contents->GetStructure().Region->IsEmpty());

    addEntry(*contents, 200, {}, 30);
    addEntry(*contents, 100, {}, 10);
    addEntry(*contents, 150, {}, 12);
    EXPECT_THROW(contents->GetLineHeight(), CInternalError);
    contents->Update(wholePage());
    EXPECT_THAT(Mapped(contents->GetStructure().Lines, &CTableOfContentsDocumentModelObjectLine::CalculateBaseLine),
        ElementsAre(135, 185, 235));
    EXPECT_EQ(contents->GetLineHeight(), 12);
    EXPECT_EQ(contents->GetInterlineDistance(), 38);
    EXPECT_EQ(contents->GetAlignment(), A_LeftAndRight);
    EXPECT_THAT(contents, HasRect({ 100, 100, 1000, 240 }));
}

TEST(TableOfContentsObject, RegionGoesAroundAnIncut)
{
    const auto contents = CContents::CreateObject();
    addEntry(*contents, 100);
    contents->AddFreeLine(lineAt(100, 400, 200));
    contents->Update(wholePage());
    EXPECT_TRUE(contents->GetStructure().Region->IsRectangular());
    contents->Update(wholePage()->Subtracted(CRect(500, 200, 1000, 400)));
    EXPECT_THAT(contents->GetStructure().Region->GetRects(),
        ElementsAre(CRect(100, 100, 1000, 200), CRect(100, 200, 400, 240)));
}

TEST(TableOfContentsObject, QualityGrowsWithEntriesAndLeaders)
{
    const auto dots = MakeObject<CDottedSeparator>(CSRect(720, 130, 930, 134), false, BestQuality);
    const struct {
        int entries;
        bool hasLeaders;
        int freeSeparators;
        int quality;
    } cases[] = { { 1, false, 0, 0 }, { 5, false, 0, 768 }, { 2, true, 0, 872 }, { 8, true, 1, 1024 },
        { 8, true, 2, 0 } };
    for (const auto& [entries, hasLeaders, freeSeparators, quality] : cases) {
        const auto contents = CContents::CreateObject();
        for (int i = 0; i < entries; ++i)
            addEntry(*contents, 100 + i * linePitch, hasLeaders ? CSeparatorVariant(dots.Ptr()) : CSeparatorVariant());
        for (int i = 0; i < freeSeparators; ++i)
            contents->AddFreeSeparator(dots.Ptr());
        contents->Update(wholePage());
        EXPECT_EQ(contents->GetQuality().Value(), quality) << entries << " entries";
    }
}

TEST(TablesOfContentsExtractor, PairsTextsWithPageNumbers)
{
    for (const bool hasLeaders : { true, false }) {
        CTestPage page;
        const CSRect body = drawEntries(page, 500, 10, hasLeaders);
        const CFound found = extract(page);

        ASSERT_THAT(found.all, ElementsAre(HasRect(body)));
        EXPECT_THAT(found.gaps, ElementsAre(HasRect({ 1400, body.top, 1950, body.bottom })));
        ASSERT_NE(found.single, nullptr);
        EXPECT_THAT(found.single->GetStructure().Lines,
            AllOf(SizeIs(10), Each(Property(&CTableOfContentsDocumentModelObjectLine::HasLeader, hasLeaders))));
    }
}

TEST(TablesOfContentsExtractor, TitleBecomesAHeaderAndAHeadingStaysFree)
{
    CTestPage page;
    const CSRect title = page.Line({ 900, 200, 1600, 200 + lineHeight });
    const CSRect heading = page.Line({ 300, 450, 1700, 450 + lineHeight });
    const CSRect entries = drawEntries(page, 500, 12, true);

    const auto contents = extract(page).single;
    ASSERT_NE(contents, nullptr);
    EXPECT_THAT(contents->GetHeader(), ElementsAre(HasRect(title)));
    EXPECT_THAT(contents->GetStructure().FreeLines, ElementsAre(HasRect(heading)));
    EXPECT_EQ(contents->GetStructure().Rect, heading | entries);
}

TEST(TablesOfContentsExtractor, DistantBlocksStayApart)
{
    CTestPage page;
    const CSRect upper = drawEntries(page, 500, 6, true);
    const CSRect lower = drawEntries(page, 1500, 6, true);
    EXPECT_THAT(extract(page).all, UnorderedElementsAre(HasRect(upper), HasRect(lower)));
}

TEST(TablesOfContentsExtractor, NoiseLowersTheQuality)
{
    CTestPage page;
    drawEntries(page, 500, 10, true);
    EXPECT_EQ(extract(page, CQuality(768)).single->GetQuality(), extract(page).single->GetQuality() * CQuality(768));
    const CFound noisy = extract(page, CQuality(400));
    EXPECT_THAT(noisy.all, IsEmpty());
    EXPECT_THAT(noisy.gaps, SizeIs(1));
}

// Two tables of contents whose gaps lie apart, with a title and a heading between them that both read as their own.
CTestPage stackedContentsPage()
{
    CTestPage page;
    for (int i = 0; i < 6; ++i) {
        const int y = 500 + i * 100;
        page.Line({ 300, y, 1000 + i % 3 * 200, y + lineHeight });
        page.Word({ 1950, y, 2120, y + lineHeight });
    }
    page.Line({ 300, 1100, 600, 1116 });
    page.Leader({ 300, 1144, 1000, 1148 });
    page.Line({ 300, 1172, 700, 1172 + lineHeight });
    for (int i = 0; i < 6; ++i) {
        const int y = 1252 + i * 100;
        page.Line({ 300, y, 1960, y + lineHeight });
        page.Word({ 2100, y, 2150, y + lineHeight });
    }
    return page;
}

TEST(TablesOfContentsExtractor, AHeaderOrFooterInTheOtherTableOfContentsGoesAndTheNoiseStays)
{
    const CTestPage page = stackedContentsPage();
    const CQuality noise(1000);
    const CFound clean = extract(page);
    const CFound noisy = extract(page, noise);

    ASSERT_THAT(clean.all, SizeIs(2));
    ASSERT_THAT(noisy.all, SizeIs(2));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(noisy.all[i]->HasHeader());
        EXPECT_FALSE(noisy.all[i]->HasFooter());
        EXPECT_EQ(noisy.all[i]->GetStructure().Rect, clean.all[i]->GetStructure().Rect);
        EXPECT_EQ(noisy.all[i]->GetQuality(), clean.all[i]->GetQuality() * noise);
    }
}

TEST(TablesOfContentsExtractor, RejectsProseEqualColumnsAndRuledTables)
{
    CTestPage prose;
    prose.Paragraph({ 300, 500, 2000, 1200 });
    CTestPage columns;
    columns.Columns({ 300, 500, 2000, 1200 }, 2, 200);
    CTestPage ruled;
    drawEntries(ruled, 500, 10, false);
    ruled.Rule({ 1800, 480, 1803, 1010 });
    for (const CTestPage* page : { &prose, &columns, &ruled }) {
        const CFound found = extract(*page);
        EXPECT_THAT(found.all, IsEmpty());
        EXPECT_EQ(found.single, nullptr);
    }
}

TEST(TablesOfContentsExtractor, FindsOnlyGoodAndSeparateOnesOnRealPages)
{
    for (const CRealPage& realPage : RealPages()) {
        SCOPED_TRACE(realPage.Name());
        const auto page = realPage.PageObjects();
        const CFound found = extract(page, page->RegionInObjects());
        for (const auto& contents : found.all) {
            EXPECT_GE(contents->GetQuality(), CQuality(512));
            const CSRect body = contents->GetStructure().Rect;
            EXPECT_EQ(
                CountIf(found.all, [&](const auto& other) { return other->GetStructure().Rect.Intersects(body); }), 1);
        }
    }
}

} // namespace
} // namespace Paginax
