// The penalties by which page models judge a text column. Each is best when nothing is wrong; callers multiply those
// they need. The calculator keeps nothing between calls.
#pragma once

#include "elements/basic/LineDocumentModelObject.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <optional>

namespace Paginax {

class CRxycCoverage;
class CTextColumnDocumentModelObject;
class CTextColumnIncut;

class CTextColumnQualityCalculator {
public:
    // From top to bottom. PointersOf makes these of an array of CPtr.
    using CLines = std::span<const CLineDocumentModelObject* const>;
    using CColumn = CTextColumnDocumentModelObject;

    struct CWhiteSeparatorDivisionZone;

    // The flag is the analysis context's attribute; it goes to the rating of garbage blocks.
    CTextColumnQualityCalculator(const Folimar::IPageObjects* pageObjects, bool isVerticalCjk);
    CTextColumnQualityCalculator(const CTextColumnQualityCalculator&) = delete;

    // Falls when vertical rules, dotted rules or white gaps run down through the lines.
    CQuality CalculateSeparatorsQuality(CLines lines, const CColumn& column) const;
    CQuality CalculateBlackAndDottedSeparatorsQuality(CLines lines, const CColumn& column) const;

    // What the columns' content covers: the lines with a margin of a point, the drop caps, and the bodies of tables,
    // tables of contents, pictures and charts.
    CPtr<Image::IRegion> CalculateBasicRegion(CLines lines, const CArray<const CColumn*>& columns) const;
    // Falls with the page's words that lie in the first region and outside the basic one. A line height may be -1.
    CQuality CalculateLostTextQuality(
        const Image::IRegion* lostRegion, const Image::IRegion* basicRegion, int lineHeight) const;
    // How harmless it is to lose these words of the region.
    CQuality CalculateNoiseQuality(
        const Image::IRegion* region, const CArray<CPtr<const CWordFragment>>& wordFragments, int lineHeight) const;
    // Falls when the column's objects lie far apart, and with lines that have very wide spaces.
    CQuality CalculateRareTextQuality(CLines lines, const CColumn& column) const;

    // Falls when the column's lines run across strong vertical cuts of the tree.
    CQuality CalculateCutsQuality(const CRxycCoverage& coverage, const CColumn& column) const;

    // How well the column flows around an incut. The regions are those of the model instances generated inside that
    // incut and inside the others. The column needs its extraction region.
    CQuality CalculateIncutCorrespondenceQuality(const CColumn& column, const CTextColumnIncut& incut,
        const Image::IRegion* instanceRegion, const CArray<const Image::IRegion*>& otherInstanceRegions) const;
    // Falls a little, to 960 at worst, when pictures stand right against the text.
    CQuality CalculateTooCloseObjectsPenalty(const CColumn& column) const;

private:
    using CZone = CWhiteSeparatorDivisionZone;
    struct CLostTextScale;

    const CPtr<const IExtractedObjects> objects;
    const CPtr<const IObjectsExtractionParams> params;
    const bool isVerticalCjk;
    const bool isPhotographed;

    int toPixels(int points) const { return FromPunctsToPixels(points, objects->Resolution()); }

    CQuality calculateBlackSeparatorsQuality(CLines lines, const CColumn& column) const;
    CQuality calculateDottedSeparatorsQuality(CLines lines, const CColumn& column) const;
    CQuality calculateWhiteSeparatorsQuality(CLines lines, const CColumn& column) const;
    std::optional<CZone> createDivisionZone(const CWhiteSeparator& separator, CLines lines, int lineHeight) const;
    CQuality calculateWhiteSeparatorDivisionQuality(
        const CWhiteSeparator& separator, CLines divided, int linesCount, int lineHeight) const;
    bool hasIntersectionWithExplicitSeparators(const CSRect& rect, CLines lines) const;

    CQuality calculateLostTextPenalty(const Image::IRegion* region, const Image::IRegion* excluded,
        const CArray<const CWordFragment*>& fragments, int lineHeight, std::optional<int64_t> keptArea) const;
    CQuality calculateLostObjectPenalty(const CWordFragment& fragment, const Image::IRegion* region,
        const Image::IRegion* excluded, const CLostTextScale& scale) const;
    int64_t calcGradientComponentsArea(const Image::IRegion* region) const;
};

} // namespace Paginax
