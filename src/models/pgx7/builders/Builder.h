// Turns the objects in the XY-cut tree of a page into lines, paragraphs, tables, charts and pictures, all of which end
// up in the root block. Set the switches, then call Build once.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
class CChartDocumentModelObject;
class CTableDocumentModelObject;
class CTableStructure;
} // namespace Paginax

namespace Pgx7 {

struct CImageSourceObjects;
class CRXYCBlock;

class CBuilder {
public:
    // When off, all the text of a block makes one paragraph.
    bool ShouldBuildParagraphs = true;
    bool ShouldExtractCharts = false;
    bool ShouldExtractTables = true;
    bool AreTablesAggressive = false;
    // When off, only ruled tables are looked for.
    bool AreGeneralTablesAllowed = true;
    bool ShouldFetchChartText = false;

    // The first three are borrowed. What is taken out of the tree for good is appended to `pageObjectsList`.
    CBuilder(CRXYCBlock* root, CImageObjectList& pageObjectsList, const CImageSourceObjects& sourceObjects,
        const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const Paginax::ITableAnalysisParams* tableAnalysisParams, const Folimar::IRecognizedObjects* recognizedObjects,
        bool isRightToLeft);
    virtual ~CBuilder() = default;

    virtual void Build();

protected:
    CRXYCBlock& root;
    CImageObjectList& pageObjectsList;
    // Lone marks, kept out of the way of the paragraphs.
    CImageObjectList punctuation;

    virtual void BuildText();
    virtual void BuildTablesAndCharts();
    virtual void BuildPictures();
    virtual void PostBuild() { }

private:
    using CTables = CArray<CPtr<Paginax::CTableDocumentModelObject>>;
    using CCharts = CArray<CPtr<Paginax::CChartDocumentModelObject>>;

    const CImageSourceObjects& sourceObjects;
    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const Paginax::ITableAnalysisParams> tableAnalysisParams;
    const CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    const bool isRightToLeft;
    // Both are set aside while the text is built, and offered to the pictures.
    CImageObjectList dirt;
    CImageObjectList borders;

    // Paragraphs
    void preParagraphBuildFilter(CRXYCBlock& block);
    void buildParagraphFromLines(CRXYCBlock& block) const;
    void buildParagraphsInTree(CRXYCBlock& block) const;
    void takeParagraphsFromAssocTree(CRXYCBlock& block);

    // Tables and charts
    CTables extractTables();
    CTables doTablesExtraction() const;
    CCharts doChartsExtraction() const;
    void makePgx7Table(const Paginax::CTableStructure& structure);
    void makePgx7Chart(const Paginax::CChartDocumentModelObject& chart);
    CSRect toWorkingRect(const CSRect& pageRect) const;

    // Pictures
    void filterText();
    void prePictureBuildFilter();
    void buildPicturesFromDirt();
};

} // namespace Pgx7
