// Fills a new area with its objects and measures its text. The root takes the objects from the page. A child takes them
// from its parent, and remakes only what its border cuts.
#pragma once

#include "framework/DocumentModelContext.h"
#include "models/compound/areas/PageArea.h"

namespace Paginax {

class CPageAreaInitializer {
public:
    // Borrows the context.
    explicit CPageAreaInitializer(const CDocumentModelContext& context);

    // Once for an area, and after its parent.
    void InitializePageArea(CPageArea& area) const;

private:
    using CWords = CArray<const CWordFragment*>;
    using CLines = CArray<CPtr<const CLineFragment>>;

    const CDocumentModelContext& context;
    const IExtractedObjects& objects;
    const int resolution;

    // From the page
    void buildPageAreaObjects(const CPageAreaObjectTypes& types, CPageArea& area) const;
    void buildTables(CPageArea& area) const;
    void buildCharts(CPageArea& area) const;
    // Answers the fragments that are neither text nor photos.
    CWords buildPictures(CPageArea& area) const;
    void buildSeparatorsBoxes(const Image::IRegion* region, CPageArea& area) const;
    void buildComplexPicturesSeeds(CPageArea& area) const;
    void buildInvertedZones(CPageArea& area) const;
    void buildTextureAreas(CPageArea& area) const;
    void buildBackgroundPictures(CWords candidates, CPageArea& area) const;
    void buildGradientComponents(CPageArea& area) const;
    void buildSeparators(CPageArea& area) const;

    // From the parent
    void initializeObjectsByParent(const CPageArea& parent, CPageArea& child) const;
    void initializeObjectsWithCorrection(
        const CPageAreaObjectTypes& types, const CPageArea& parent, CPageArea& child) const;
    void initializeObjectsWithRebuild(
        const CPageAreaObjectTypes& types, const CPageArea& parent, CPageArea& child) const;
    void correctObjectByRegion(const CPageAreaObject& object, CPageArea& child) const;
    void correctSeparatorsBoxByRegion(const CSeparatorsBox& box, CPageArea& child) const;

    // Text
    void buildLineFragments(CPageArea& area) const;
    CLines joinWordsIntoLines(const CPageArea& area) const;
    void splitLineFragmentsByRegion(const CPageArea& area, CLines& lines) const;
    void correctLineFragmentByRegion(const CLineFragment& line, CPageArea& child) const;
    void estimateTextParamsByLineFragments(CPageArea& area) const;
};

} // namespace Paginax
