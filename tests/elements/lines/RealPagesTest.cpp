/*
 * Runs the line extractors over real pages and checks that words are neither lost nor held twice.
 * Each page is cut into leaf blocks, and every leaf with a region goes through the plain and the
 * extended extractor, each followed by the word check. The page's whole region then takes the
 * plain extractor again, the mixed inversion one, which reuses the same cut and is checked for row
 * order only, and the splitter, which is checked by word totals.
 */
#include "LinesTestTools.h"

#include "elements/lines/LineFragmentsSplitter.h"
#include "elements/lines/MixedInversionLinesExtractor.h"
#include "elements/lines/extended/ExtendedLinesExtractor.h"
#include "elements/xycut/RxycPage.h"
#include "support/RealPages.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// A picture may own specks beyond its rectangle.
int inkInsideRect(const CExtendedRleImage& image, const CWordFragment& word)
{
    // Labels the part of the image under the word's rectangle afresh and adds up the black pixels
    // of its components, so ink outside the rectangle is not counted.
    const auto ink = CExtendedRleImage::Label(image.CreateImage(word.Rect(), *word.RasterInfo()));
    return SumOf(ink->Data().Components(), &CRasterComponent::BlackPixelsCount);
}

// Each word inside the region is held once, or else the pieces that it was cut into have all its ink.
void expectEachWordOnce(const IExtractedObjects& objects, const Image::IRegion* region, bool isInverted,
    const CLineExtractionResult& result)
{
    // A new key starts at zero, so the first increment gives 1 and a second one for the same
    // pointer fails the check.
    std::map<const CWordFragment*, int> counts;
    for (const CWordFragment* fragment : AllFragments(result))
        EXPECT_EQ(++counts[fragment], 1) << "held twice: " << fragment->Rect();

    CArray<const CWordFragment*> missing;
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(region->Rect())) {
        // The erase has to come first: it takes every whole word out of the counts, even one of
        // the other inversion or outside the region, so that only fragments that are no words of
        // the page remain as possible pieces.
        if (counts.erase(word) == 0 && word->IsInverted() == isInverted && IsObjectInsideRegion(word, region))
            missing.push_back(word);
    }
    for (const CWordFragment* word : missing) {
        const auto pieces = ItemsInside(Mapped(counts, [](const auto& entry) { return entry.first; }), word->Rect());
        // The ink is counted in the image of the same inversion as the words that are looked for.
        const CExtendedRleImage& image = isInverted ? objects.InvertedExtendedImage() : objects.ExtendedImage();
        // With no pieces the sum is zero, so a missing word fails as soon as its rectangle has a
        // black pixel.
        EXPECT_GE(SumOf(pieces, [](const CWordFragment* piece) { return piece->RasterInfo()->BlackPixelsCount(); }),
            inkInsideRect(image, *word))
            << "lost: " << word->Rect();
    }
}

template<class TExtractor>
CLineExtractionResult extractChecked(const Folimar::IPageObjects& page, const Image::IRegion* region, bool isInverted)
{
    CLineExtractionResult result;
    TExtractor(region, &page, {}, isInverted, false, false).Extract(result);
    expectEachWordOnce(*page.ExtractedObjects(), region, isInverted, result);
    return result;
}

// Builds line fragments from all words of the page, splits them, and compares the number of words
// in the pieces with the number that went in.
void expectSplitterKeepsAllWords(const Folimar::IPageObjects& page)
{
    const CWordFragments& pageWords = page.ExtractedObjects()->WordFragments();
    const CArray<const CWordFragment*> words(pageWords.begin(), pageWords.end());
    const auto service = CreateObjectsExtraction();
    const auto built = service->CreateSession(*page.ExtractionParams())
                           ->BuildLineFragments(words, {}, page.Resolution(),
                               *service->CreateLineBuildingParams(page.ExtractionParams()->TextGraphicsType()));
    CArray<CPtr<const CLineFragment>> pieces;
    CLineFragmentsSplitter({ built->begin(), built->end() }, page.Resolution()).Split(pieces);
    EXPECT_EQ(SumOf(pieces, [](const auto& piece) { return piece->WordFragments().Size(); }), SizeOf(words));
}

TEST(LinesOnRealPages, EveryWordIsHeldOnce)
{
    for (const CRealPage& realPage : RealPages()) {
        SCOPED_TRACE(realPage.Name());
        const auto page = realPage.PageObjects();
        const auto region = page->RegionInObjects();
        const auto xyCut = MakeObject<CRxycPage>(region, page->ExtractedObjects(), page->ExtractionParams(), true);
        const auto leaves = xyCut->CreateCoverage(WorstQuality);
        for (const CRxycBlock* leaf : leaves->Blocks()) {
            if (leaf->GetExactRegion()->IsEmpty())
                continue;
            // The leaf's own inversion goes to the extractor and to the check, which then asks
            // only for words of that inversion.
            extractChecked<CLinesExtractor>(*page, leaf->GetExactRegion(), leaf->IsInverted());
            extractChecked<CExtendedLinesExtractor>(*page, leaf->GetExactRegion(), leaf->IsInverted());
        }

        // The models also try regions that are no single column.
        extractChecked<CLinesExtractor>(*page, region, false);
        CLineExtractionResult mixed;
        CMixedInversionLinesExtractor(region, page, *xyCut, false, false).Extract(mixed);
        // Equal neighbouring base lines pass; only a step back up the page fails.
        EXPECT_TRUE(std::ranges::is_sorted(BaseLines(mixed)));
        expectSplitterKeepsAllWords(*page);
    }
}

} // namespace
} // namespace Paginax
