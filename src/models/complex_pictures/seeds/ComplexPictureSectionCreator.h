// Cuts an area of a compound page along empty strips, so that its large pictures and what lies between them fall into
// different sections.
//
// Split once; then look at the sections, cancel the pictures that prove wrong, and merge the rest.
#pragma once

#include <paginax/platform/base/Map.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>

#include <array>

namespace Paginax {

class CComplexPicturesSeedsCreator;
class CRxycCoverage;

class CComplexPictureSectionCreator {
public:
    struct CComplexPictureSectionEx {
        bool IsPicture;
        // Never null.
        CPtr<Image::IRegion> Region;
        // One of each for every piece that the section is made of: its core, and that with the strips beside it.
        CArray<CSRect> InnerRects;
        CArray<CSRect> OuterRects;
        // It was cut off as a slice, not as a band.
        bool IsVerticalSplit;
        // It splits no further.
        bool IsFinal;
        // None of its borders runs through text.
        bool IsTested = false;

        CComplexPictureSectionEx(const Image::IRegion* region, const CSRect& inner, const CSRect& outer,
            bool isVerticalSplit, bool isFinal, bool isPicture);
    };

    // Starts with the whole region as one picture section. The components are the area's large ones; no strip crosses
    // an obstacle. The objects and the coverage are borrowed.
    CComplexPictureSectionCreator(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
        const CRxycCoverage* coverage, const CArray<const CRasterComponent*>& components,
        const CArray<CSRect>& obstacleRects);

    // Leaves the one section when there is no division.
    void Split();
    int SectionCount() const { return SizeOf(sections); }
    // Valid until the next merge.
    const CComplexPictureSectionEx* GetSection(int index) const { return At(sections, index).get(); }
    // The section must be a picture.
    void CancelComplexPicture(int index);
    // Joins those that only a strip parts.
    void MergeNonPictureSections();

private:
    using CSection = CComplexPictureSectionEx;
    using CSections = CPointerArray<CSection>;
    // For each side, whether it needs no further check for running through text.
    using CSectionRectTestingResult = std::array<bool, AllSides.size()>;
    using CTestingResults = CMap<CSRect, CSectionRectTestingResult>;

    const CPtr<const Image::IRegion> region;
    const IExtractedObjects* const extractedObjects;
    const CRxycCoverage* const coverage;
    CArray<CSRect> pictureRects;
    const CArray<CSRect> obstacleRects;
    CSections sections;

    CSections maximallySplitSection(const CSection& section, bool maySplitText) const;
    CSections tryToSplitSection(const CSection& section, bool isVertical, bool maySplitText) const;
    std::unique_ptr<CSection> createPiece(const CSection& section, bool isVertical, const CArray<CSInterval>& intervals,
        int index, const CArray<CSRect>& ownPictureRects) const;
    bool isGoodRegionForSplitting(const Image::IRegion* sectionRegion) const;

    void correctSectionsByTextSplit();
    bool testSection(int index, CTestingResults& results, const CComplexPicturesSeedsCreator& seedsCreator);
    bool tryToCorrectSectionByTextSplit(int index, int rectIndex, TSide direction, CTestingResults& results,
        const CComplexPicturesSeedsCreator& seedsCreator);
    void absorbText(int index, int rectIndex, int otherIndex, const CSRect& glueStrip, CTestingResults& results);
    void absorbSection(int index, int otherIndex);
    void mergeSectionWith(CSection& section, const CSection& other) const;
    CPtr<Image::IRegion> calcSumRegion(const CSection& first, const CSection& second) const;
};

} // namespace Paginax
