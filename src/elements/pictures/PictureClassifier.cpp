/*
 * Rates a region as a picture by joining a trained classifier's quality with a bonus for the white
 * space around it. The classifier path computes features from the page's black-and-white and
 * gradient images at each call. The isolation path finds the text lines once, draws the page
 * without their letters and keeps that image, its transpose and the line height for later calls. A
 * path that is switched off or has nothing to go by answers WorstQuality, so the other decides
 * alone.
 */
#include "elements/pictures/PictureClassifier.h"

#include "toolset/imaging/RleImageOperations.h"
#include "toolset/profiles/GapWidths.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/GradientImages.h>
#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

#include <unordered_set>

namespace Paginax {
namespace {

// The letters of such lines do not spoil a picture's isolation.
constexpr CQuality minTextLineQuality{ 512 };
// How far white space is followed, in line heights.
constexpr int isolationReach = 2;

CArray<const CRectangularArea*> collectSeparators(const IExtractedObjects& objects, bool isHieroglyphic)
{
    CArray<const CRectangularArea*> separators;
    AppendArray(objects.HorzBlackSeparators(), separators);
    AppendArray(objects.VertBlackSeparators(), separators);
    AppendArray(objects.HorzDottedSeparators(), separators);
    AppendArray(objects.VertDottedSeparators(), separators);
    AppendArray(objects.HorzGradientSeparators(), separators);
    AppendArray(objects.VertGradientSeparators(), separators);
    if (isHieroglyphic)
        AppendArray(objects.HorzWhiteSeparators(), separators);
    AppendArray(objects.VertWhiteSeparators(), separators);
    return separators;
}

struct CPageLines {
    CPtr<const CLineFragments> lines;
    // Their height; -1 when there is no text.
    int unit;
};

CPageLines buildLineFragments(const IExtractedObjects& objects, const IObjectsExtractionParams& params)
{
    const auto service = CreateObjectsExtraction();
    CArray<const CWordFragment*> words = objects.WordFragments().ToArray();
    // Stays null unless the text is CJK, so line building then gets no filtering parameters; the
    // vertical words join only for CJK too.
    CPtr<ILineFragmentsFilteringParams> filtering;
    if (params.IsCjk()) {
        AppendArray(objects.VerticalWordFragments(), words);
        filtering = service->CreateLineFilteringParams();
        filtering->dropPictureLines = true;
        filtering->dropPunctuationLines = false;
    }
    const auto session = service->CreateSession(params);
    const auto lines = session->BuildLineFragments(words, collectSeparators(objects, params.IsCjk()), objects,
        *service->CreateLineBuildingParams(params.TextGraphicsType()), filtering);
    return { lines, session->EstimateLineHeight(lines->ToArray(), true, objects.Resolution()) };
}

CArray<const CRasterComponent*> findNonTextComponents(const IExtractedObjects& objects, const CLineFragments& lines)
{
    std::unordered_set<const CRasterComponent*> letters;
    for (const CLineFragment* line : lines) {
        // The ink of a doubtful line stays among the components, so it is drawn and ends the white
        // space around a region just as a drawing would.
        if (line->GetTextQuality() < minTextLineQuality)
            continue;
        for (const CWordFragment* word : line->WordFragments()) {
            if (const CRasterObjectInfo* ink = word->RasterInfo())
                letters.insert(ink->Components().begin(), ink->Components().end());
        }
    }
    CArray<const CRasterComponent*> components = objects.RasterComponents().ToArray();
    std::erase_if(components, [&](const CRasterComponent* component) { return letters.contains(component); });
    return components;
}

} // namespace

// The page without its text.
struct CPictureClassifier::CIsolationBonusData {
    CPtr<const Image::IImage> image;
    CPtr<const Image::IImage> transposedImage;
    int unit;
};

CPictureClassifier::CPictureClassifier(const Folimar::IPageObjects* pageObjects, const IObjectsExtractionParams* params)
    : pageObjects(pageObjects)
    , params(params)
{
    VEXO_ASSUME(pageObjects != nullptr && params != nullptr);
}

// Defaulted here, where CIsolationBonusData is complete; in the header unique_ptr could not delete
// it.
CPictureClassifier::~CPictureClassifier() = default;

CQuality CPictureClassifier::EstimateQuality(const Image::IRegion* region, TClassifierType type) const
{
    VEXO_ASSUME(region != nullptr && !region->IsEmpty());
    // Checked here because the classifier path asserts that there are gradient images. Without
    // them the isolation bonus alone is left.
    const CQuality byClassifier =
        pageObjects->HasGradientImages() ? estimateQualityByClassifier(region, type) : WorstQuality;
    return byClassifier | calculateBonusForIsolation(region);
}

CQuality CPictureClassifier::estimateQualityByClassifier(const Image::IRegion* region, TClassifierType type) const
{
    if (!UseClassifier)
        return WorstQuality;
    // The features are read from the gradient images as well.
    VEXO_ASSUME(pageObjects->HasGradientImages());

    // The images lie as the objects do, so that the features of a page do not depend on how its image was moved.
    const CPtr<const Image::IImage> image = pageObjects->ImagesOnObjectsPage().BlackWhite;
    // The region may reach past the image, so it is clipped first. It has to share some area with
    // the image, as an empty result trips the assertion.
    const auto imageRegion = region->Intersected(CRect(0, 0, image->GetWidth(), image->GetHeight()));
    VEXO_ASSUME(!imageRegion->IsEmpty());

    const auto classifier = CreateObjectsExtraction()->GetClassifier(type);
    VEXO_ASSUME(classifier->HasClass(OC_Picture));

    CFeaturesCalculator calculator;
    calculator.SetResolution(image->GetResolution());
    calculator.SetExtractionParams(params);
    calculator.SetBinarizedImage(image);
    const auto gradientImages = pageObjects->GradientImagesOnObjectsPage();
    calculator.SetGradientImages(gradientImages);
    calculator.SetFeatureSettings(classifier->FeatureSettings());
    // A dark margin runs along the edge of the page, wherever the page lies in its scan.
    const CRect pageRect = pageObjects->RegionInObjects()->SurroundingRect();
    return classifier->EstimateQuality(
        classifier->CreateTarget(OC_Picture), *calculator.Calculate(*imageRegion, pageRect));
}

CQuality CPictureClassifier::calculateBonusForIsolation(const Image::IRegion* region) const
{
    // Returning before the data is fetched spares the page analysis when the bonus is off.
    if (!UseIsolationBonus)
        return WorstQuality;

    const auto& [image, transposedImage, unit] = getIsolationBonusData();
    // A page without text has nothing to measure a gap by.
    if (unit <= 0)
        return WorstQuality;
    // The search stops at two line heights, the upper end of the default IsolationThreshold;
    // raising the threshold past that calls for a longer reach.
    const int gap = GetWhiteFrameAroundWidth(
        CRectangularArea(region->Rect()), unit * unit, *image, *transposedImage, isolationReach * unit, FS_All);
    // A rational keeps the fraction: with a unit of 30 and a gap of 45 the ratio is 3/2, halfway
    // between the default ends 1 and 2.
    return IsolationThreshold.Above(rational(gap, unit));
}

const CPictureClassifier::CIsolationBonusData& CPictureClassifier::getIsolationBonusData() const
{
    // A const call may fill this cache. It is never rebuilt, so later changes to the page objects
    // or parameters have no effect on the bonus, and a page without text is not analysed again
    // either.
    if (isolationData == nullptr) {
        const IExtractedObjects& objects = *pageObjects->ExtractedObjects();
        const auto [lines, unit] = buildLineFragments(objects, *params);
        const auto image =
            objects.ExtendedImage().CreateImage(objects.PageRect(), findNonTextComponents(objects, *lines));
        // The arguments fill the struct in field order, so they have to change together with it.
        isolationData = std::make_unique<CIsolationBonusData>(image, ImageWrapper::TransposeRleImage(image), unit);
    }
    return *isolationData;
}

} // namespace Paginax
