// Runs the two picture finders on a page that is read as one column.
#pragma once

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/lines/LinesExtractor.h"
#include "elements/paragraphs/ParagraphsBuilder.h"
#include "elements/pictures/builder/PictureBuilder.h"
#include "elements/pictures/extractor/PicturesExtractor.h"
#include "elements/tables/structure/TableDocumentModelObject.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {

using CPictures = CArray<CPtr<CPictureDocumentModelObject>>;

// Holds the input of CPicturesExtractor for one column. The page is a raw pointer and must outlive
// the column; it is declared first because the default of region is read from it.
struct CTestColumn {
    const Folimar::IPageObjects* page;
    CPtr<const Image::IRegion> region = page->RegionInObjects();
    CArray<CPtr<const CParagraphDocumentModelObject>> paragraphs{};
    CArray<CPtr<const CWordFragment>> noise{};

    // Goes the long way: lines are extracted from the page, paragraphs are built from the lines,
    // and the word fragments of the line result become the noise. Drop caps are built too, but not
    // kept.
    static CTestColumn Read(const Folimar::IPageObjects* page)
    {
        CTestColumn column{ page };
        CLineExtractionResult lines;
        CLinesExtractor(column.region, page, {}, false, false, false).Extract(lines);
        if (!lines.Lines.empty()) {
            CParagraphsBuilder::CParagraphs paragraphs;
            CParagraphsBuilder::CDropCaps dropCaps;
            CParagraphsBuilder(page->ExtractedObjects(), page->ExtractionParams(), lines, false)
                .Build(paragraphs, dropCaps);
            column.paragraphs.assign(paragraphs.begin(), paragraphs.end());
        }
        column.noise = lines.WordFragments;
        return column;
    }

    // Skips lines and paragraphs, so that each word fragment of the page reaches the extractor as
    // noise. The initializer leaves out region, which then takes its default from page.
    static CTestColumn AllNoise(const Folimar::IPageObjects* page)
    {
        const CWordFragments& words = page->ExtractedObjects()->WordFragments();
        return { .page = page, .noise = { words.begin(), words.end() } };
    }

    CPicturesExtractor Extractor() const
    {
        return { region, page->ExtractedObjects(), page->ExtractionParams(), paragraphs, {}, {}, noise, true };
    }

    // Makes a new extractor at each call, so one column can be extracted both with and without
    // text.
    CPictures Extract(bool fetchText = false) const
    {
        CPicturesExtractor extractor = Extractor();
        extractor.SetFetchTextFromPictures(fetchText);
        CPictures pictures;
        extractor.Extract(pictures);
        return pictures;
    }
};

// Needs no column: all words of the page are joined into line fragments with the page's own
// parameters, and the builder gets these lines beside the objects. The flag is set before Build,
// which is where the hypotheses arise.
inline CPictures BuildPictures(const Folimar::IPageObjects* page, bool deleteHypothesesWithText = true)
{
    const IExtractedObjects* objects = page->ExtractedObjects();
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(page->ExtractionParams()->TextGraphicsType());
    const auto lines = service->CreateSession(*page->ExtractionParams())
                           ->BuildLineFragments(objects->WordFragments().ToArray(), {}, *objects, *building);

    CPictureBuilder builder(page->RegionInObjects(), objects, { lines->begin(), lines->end() });
    builder.DeleteHypothesesWithText = deleteHypothesesWithText;
    CPictures pictures;
    builder.Build(pictures);
    return pictures;
}

} // namespace Paginax
