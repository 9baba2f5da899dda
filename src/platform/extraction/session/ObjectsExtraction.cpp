// The objects-extraction service and its sessions.

#include "platform/extraction/page/Extraction.h"
#include "platform/extraction/page/Gutters.h"
#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/extraction/session/LineBuilder.h"
#include "platform/extraction/session/TextMeasures.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/layout/Classification.h>

namespace Paginax::Extraction {
namespace {

// Hieroglyphs fill the whole height of their line and have no spaces, but two marks in a row leave more
// than a glyph blank. In line heights.
constexpr rational hieroglyphicWordGap{ 3, 2 };
// The typical glyph, by which gutters are measured, against the kernel of a script with small letters.
constexpr rational glyphHeightInKernels{ 6, 5 };

TAxis axisOf(bool isHorizontal)
{
    return isHorizontal ? AX_Horizontal : AX_Vertical;
}

// Answers each request from its arguments and the parameters given at creation; no result is kept
// between calls, so the methods may be called in any order. Line heights are the exception in one
// respect: methods that take one rely on the caller to have estimated it from the same text.
class CObjectsExtractionSession final : public IObjectsExtractionSession {
public:
    explicit CObjectsExtractionSession(const IObjectsExtractionParams& params)
        : params(params.Duplicate())
    {
    }

    // Only the resolution is taken from the objects; words and obstacles are those passed in, even
    // if the objects hold others.
    CPtr<CLineFragments> BuildLineFragments(CWords words, CObstacles obstacles, const IExtractedObjects& objects,
        const ILineFragmentsBuilderingParams& building, const ILineFragmentsFilteringParams*) const override
    {
        return BuildLineFragments(words, obstacles, objects.Resolution(), building);
    }

    CPtr<CLineFragments> BuildLineFragments(CWords words, CObstacles obstacles, int resolution,
        const ILineFragmentsBuilderingParams& building) const override
    {
        // The obstacles are indexed anew on each call. The CJK flag affects how the kernel of each
        // line is calculated, while the gaps allowed between words come from the building
        // parameters.
        return BuildLines(words, IndexObstacles(obstacles, resolution), resolution, building, params->IsCjk());
    }

    CPtr<CWhiteSeparators> BuildWhiteSeparators(
        CLines lines, CObstacles obstacles, int resolution, const IWhiteSeparatorsParams& white) const override;

    CPtr<CWordFragment> CreateWordFragment(const Image::IImage& image) const override
    {
        return ExtractWordFragment(image, *params);
    }

    CPtr<CRasterComponents> ExtractRasterComponents(const Image::IImage& image) const override
    {
        // The qualifier is needed: without it the name would find this very method, which would
        // call itself without end.
        return Paginax::ExtractRasterComponents(image);
    }

    int EstimateLineHeight(CWords words, CObstacles, int) const override { return measure(words).LineHeight(); }

    int EstimateInterlineDistance(CWords words, CObstacles obstacles, int resolution, int lineHeight) const override
    {
        // The line height is used as given and not measured again; the resolution serves only to
        // index the obstacles.
        return measure(words).InterlineDistance(IndexObstacles(obstacles, resolution), lineHeight);
    }

    int EstimateWordSpacing(CWords words, CObstacles obstacles, int resolution, int lineHeight) const override
    {
        return measure(words).WordSpacing(IndexObstacles(obstacles, resolution), lineHeight);
    }

    int EstimateLineHeight(CLines lines, bool isHorizontal, int) const override
    {
        return CTextMeasures(lines, axisOf(isHorizontal)).LineHeight();
    }

    int EstimateInterlineDistance(CLines lines, bool isHorizontal, int resolution, int lineHeight) const override
    {
        // Lines come without obstacles here, so an empty grid stands in and the same measure
        // serves both words and lines.
        return CTextMeasures(lines, axisOf(isHorizontal)).InterlineDistance(IndexObstacles({}, resolution), lineHeight);
    }

    CArray<CQuality> EstimatePunctuationQualities(
        std::span<const CEstimatePunctuationQualityRequest> requests) const override
    {
        // Qualities come in the order of the requests, one for each, so that the caller can match
        // them by index. No requests give an empty array.
        CArray<CQuality> qualities;
        for (const CEstimatePunctuationQualityRequest& request : requests) {
            VEXO_ASSUME(request.wordFragment != nullptr);
            qualities.push_back(
                EstimatePunctuationQuality(*request.wordFragment, { request.upperLine, request.baseLine }));
        }
        return qualities;
    }

private:
    const CPtr<const IObjectsExtractionParams> params;

    // The CJK flag is passed along with the words, so every estimate made from words follows the
    // session's script.
    CTextMeasures measure(CWords words) const { return { words, params->IsCjk() }; }
};

// Looks for gutters among the rectangles of lines and obstacles, then keeps those long enough in
// terms of the line height. The lines are measured as horizontal ones.
CPtr<CWhiteSeparators> CObjectsExtractionSession::BuildWhiteSeparators(
    CLines lines, CObstacles obstacles, int resolution, const IWhiteSeparatorsParams& white) const
{
    const auto separators = MakeObject<CWhiteSeparators>();
    const int lineHeight = EstimateLineHeight(lines, true, resolution);
    // Without a positive line height there is no scale to search by, and the length limit below
    // would shrink to nothing, so the result stays empty.
    if (lineHeight <= 0)
        return separators;

    CArray<CRect> lineRects;
    CArray<CRect> obstacleRects;
    for (const CLineFragment* line : lines)
        lineRects.push_back(line->Rect());
    for (const CRectangularArea* obstacle : obstacles)
        obstacleRects.push_back(obstacle->Rect());
    // For other scripts the measured height is that of small letters and is enlarged to a typical
    // glyph: 20 becomes 24. For CJK it is already the glyph's and stays 20.
    const CPrintScale scale{ resolution, params->IsCjk() ? lineHeight : glyphHeightInKernels.RoundedOf(lineHeight) };

    CArray<CGutter> gutters = FindGutters(std::move(lineRects), std::move(obstacleRects), scale);
    std::ranges::stable_sort(
        gutters, {}, [](const CGutter& gutter) { return std::pair(gutter.rect.top, gutter.rect.left); });
    for (const CGutter& gutter : gutters) {
        // The limit counts measured line heights, not the enlarged glyph: with a minLength of 3
        // and a line height of 20, a gutter must be at least 60 high. One exactly at the limit is
        // kept.
        if (gutter.rect.Height() >= white.minLength * lineHeight)
            separators->AddObject(MakeObject<CWhiteSeparator>(CSRect(gutter.rect), true, gutter.quality));
    }
    return separators;
}

class CObjectsExtraction final : public IObjectsExtraction {
public:
    CPtr<IObjectsExtractionSession> CreateSession(const IObjectsExtractionParams& params) const override
    {
        return MakeObject<CObjectsExtractionSession>(params);
    }

    // Only CJK text departs from the default parameters: at a line height of 40, its words may be
    // 60 apart and still be chained.
    CPtr<ILineFragmentsBuilderingParams> CreateLineBuildingParams(Folimar::TTextGraphicsType type) const override
    {
        const auto building = MakeObject<ILineFragmentsBuilderingParams>();
        if (Folimar::IsCjk(type))
            building->maxWordGap = hieroglyphicWordGap;
        return building;
    }

    CPtr<ILineFragmentsFilteringParams> CreateLineFilteringParams() const override
    {
        return MakeObject<ILineFragmentsFilteringParams>();
    }

    CPtr<IWhiteSeparatorsParams> CreateWhiteSeparatorsParams() const override
    {
        return MakeObject<IWhiteSeparatorsParams>();
    }

    // The type must be CLT_General or CLT_AgainstText, as the classifier's creation assumes. The
    // first tells pictures from background, the second pictures from text.
    CPtr<const IClassifier> GetClassifier(TClassifierType type) const override { return CreatePictureClassifier(type); }
};

// Makes the service available by its name, as the class itself cannot be reached from outside the
// unnamed namespace.
const CClassRegistrar<CObjectsExtraction> registrar(ObjectsExtractionName);

} // namespace
} // namespace Paginax::Extraction
