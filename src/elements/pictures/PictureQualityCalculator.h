// Rates how much a rectangle is a picture rather than text. Each term is best when nothing in it speaks against a
// picture; callers multiply the terms they need. The static operations rate the opposite: how surely text is text.
#pragma once

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CLineDocumentModelObject;
class CParagraphDocumentModelObject;

inline constexpr CQuality MinVerySureWordFragmentQuality{ 921 };

class CPictureQualityCalculator {
public:
    using CWords = std::span<const CWordFragment* const>;
    using CLines = std::span<const CLineFragment* const>;

    // The analysed region is borrowed. Its line height is in pixels, -1 when unknown.
    CPictureQualityCalculator(const IExtractedObjects* objects, const IObjectsExtractionParams* params,
        const Image::IRegion* region, int lineHeight);

    // A picture is a few lines high and wide.
    CQuality CalculateGeometryQuality(const CSRect& rect) const;
    // By the quality and the area of the words in the rectangle.
    CQuality CalculateWordFragmentsQuality(const CSRect& rect, CWords words) const;
    // By the number of very sure words.
    CQuality CalculateVerySureWordFragmentsQuality(CWords words) const;
    // By the lines that overlap the rectangle. A frame of separators, or an image of the source document that matches
    // the rectangle, lets it hold more text.
    CQuality CalculateLineFragmentsQuality(
        const CSRect& rect, bool hasBoundBox, bool hasXRasterImage, CLines lines) const;
    // Worst when the rectangle holds text of the source document beside that document's graphics, else best.
    CQuality CalculateOutXTextPenalty(const CSRect& rect) const;

    static bool IsVerySureWordFragment(const CWordFragment& word);
    static CQuality CalculateLineFragmentQuality(const CLineFragment& line, int lineHeight);
    static CQuality CalculateLineQuality(const CLineDocumentModelObject& line);
    static CQuality CalculateParagraphQuality(const CParagraphDocumentModelObject& paragraph);

private:
    const CPtr<const IExtractedObjects> objects;
    const CPtr<const IObjectsExtractionParams> params;
    const Image::IRegion* const region;
    const int lineHeight;

    CPtr<Image::IRegion> calcPossiblePictureRegionByXInfo(const CSRect& rect) const;
    CQuality calcPenaltyForSimilarLineFragments(CLines lines) const;
};

} // namespace Paginax
