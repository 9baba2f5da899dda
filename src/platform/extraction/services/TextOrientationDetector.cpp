#include "platform/extraction/services/TextOrientationDetector.h"

#include "platform/extraction/services/LetterRows.h"
#include "platform/extraction/services/Measures.h"

#include <paginax/platform/image/Transformations.h>
#include <paginax/platform/language/Recognizer.h>
#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/MovedAxes.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <cstdint>
#include <limits>

namespace Paginax::Services {
namespace {

using namespace Folimar;

// Smaller ink is a dot or an accent. In points.
constexpr int minLetterSize = 3;
// A turned word has at least this many pairs of letters above one another.
constexpr int minTurnedPairs = 3;
// How many times the evidence for a rare orientation must outweigh that for the usual one.
constexpr int requiredLead = 2;
// Turned text mostly reads upward, so the other way must show clearly: this many times the raggedness.
constexpr rational downwardLead{ 5, 4 };
// A word of several CJK characters is more than this many times as long as it is thick.
constexpr int minRunElongation = 2;
// The score of garbage, from which the recogniser's scores are counted.
constexpr int garbageScore = -50;
constexpr int quarterTurnDegrees = 90;

CArray<CRect> lettersIn(const IExtractedObjects& objects, const Image::IRegion& region)
{
    const int minSize = PointsToPixels(minLetterSize, objects.Resolution());
    CArray<CRect> letters;
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(region.Rect())) {
        if (word->RasterInfo() == nullptr)
            continue;
        for (const auto& letter : word->RasterInfo()->Components()) {
            if (letter->Rect().MaxDimension() >= minSize && region.Contains(CPoint(letter->Rect().Center())))
                letters.push_back(letter->Rect());
        }
    }
    return letters;
}

// Letters agree on their base line more than on their tops, which ascenders and capitals break.
TRotationType rotationByBaseLine(const CArray<CRect>& letters, const CArray<CLetterPair>& pairs)
{
    const auto raggedness = [&](TSide side) {
        int sum = 0;
        for (const auto& [first, second] : pairs)
            sum += std::abs(letters[first].Side(side) - letters[second].Side(side));
        return sum;
    };
    return raggedness(SD_Right) > downwardLead * raggedness(SD_Left) ? RT_Clockwise : RT_Counterclockwise;
}

int64_t runArea(const CWordFragments& words, const Image::IRegion& region, TAxis axis)
{
    int64_t area = 0;
    for (const CWordFragment* word : words.GetRectObjects(region.Rect())) {
        if (word->Rect().Length(axis) > minRunElongation * word->Rect().Length(CrossAxis(axis)))
            area += region.IntersectionArea(word->Rect());
    }
    return area;
}

bool isSetInColumns(const IExtractedObjects& objects, const Image::IRegion& region)
{
    return runArea(objects.VerticalWordFragments(), region, AX_Vertical)
        > requiredLead * runArea(objects.WordFragments(), region, AX_Horizontal);
}

} // namespace

CTextOrientationDetector::CTextOrientationDetector(const IPageObjects& page, const IRecognizerParams& recognizerParams,
    const IOrientationDetectionParams& params, IRecognizerSession& session)
    : page(page)
    , recognizerParams(recognizerParams)
    , params(params)
    , session(session)
{
}

void CTextOrientationDetector::Detect(const Image::IRegion& imageRegion, ITextBlock& block) const
{
    const auto region = page.FromImage(imageRegion);
    TRotationType rotation = RT_NoRotation;
    TTextReadingType readingType = TRT_Horizontal;
    if (page.ExtractionParams()->IsCjk()) {
        if (params.ShouldDetectVerticalText() && isSetInColumns(*page.ExtractedObjects(), *region))
            readingType = TRT_Vertical;
    } else if (params.ShouldDetectRotation()) {
        rotation = detectRotation(*region, block.InversionType() == IT_Inverted);
    }
    // Found as the text lies in the objects; the block tells how it lies in the image.
    block.TextOrientation().Set(rotation, readingType);
    MoveToImage(block.TextOrientation().Orientation(), AxesInImage(page, region->SurroundingRect().Center()));
    block.Attributes().IsOrientationPending = false;
}

TRotationType CTextOrientationDetector::detectRotation(const Image::IRegion& region, bool isInverted) const
{
    const CArray<CRect> letters = lettersIn(*page.ExtractedObjects(), region);
    const CArray<CLetterPair> stacked = FindAdjacentLetters(letters, AX_Vertical);
    if (SizeOf(stacked) < minTurnedPairs
        || SizeOf(stacked) <= requiredLead * SizeOf(FindAdjacentLetters(letters, AX_Horizontal)))
        return RT_NoRotation;

    if (session.IsAvailable()) {
        const std::int64_t lead =
            readingScore(region, RT_Clockwise, isInverted) - readingScore(region, RT_Counterclockwise, isInverted);
        if (lead != 0)
            return lead > 0 ? RT_Clockwise : RT_Counterclockwise;
    }
    return rotationByBaseLine(letters, stacked);
}

// How well the region reads once the supposed quarter turn is undone.
// Each word's gain is below 2^63 / 2, as its weight is at least 0; the sum stops at the largest value.
std::int64_t CTextOrientationDetector::readingScore(
    const Image::IRegion& region, TRotationType rotation, bool isInverted) const
{
    const auto ground = isInverted ? Image::CColorValue::Black() : Image::CColorValue::White();
    const auto upright = Image::RotateImage(Image::CutImage(&page.ExtractedObjects()->PageImage(), &region, ground),
        rotation == RT_Clockwise ? -quarterTurnDegrees : quarterTurnDegrees, ground);
    const auto text = CheckedRecognizerSession(session)->RecognizeText({ .PageImage = upright,
        .Rect = { 0, 0, upright->GetWidth(), upright->GetHeight() },
        .IsInverted = isInverted,
        .IsRightToLeft = page.ExtractionParams()->IsRightToLeft(),
        .Params = &recognizerParams });

    std::int64_t score = 0;
    for (const CWordRecognitionVariant* word : text->BestVariants()) {
        const std::int64_t gain =
            std::int64_t{ word->Weight } * std::max<std::int64_t>(0, std::int64_t{ word->TotalScore() } - garbageScore);
        score = std::min(score, std::numeric_limits<std::int64_t>::max() - gain) + gain;
    }
    return score;
}

} // namespace Paginax::Services
