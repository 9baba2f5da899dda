// The objects-extraction service as the analysis sees it: it groups words into lines and measures text.
//
//   const auto service = CreateObjectsExtraction();
//   const auto building = service->CreateLineBuildingParams(params.TextGraphicsType());
//   building->maxWordGap = rational(3, 4);
//   const auto lines = service->CreateSession(params)->BuildLineFragments(words, obstacles, objects, *building);
#pragma once

#include <paginax/platform/objects/LineFragment.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>
#include <paginax/platform/objects/Separators.h>

#include <span>

namespace Image {
class IImage;
}

namespace Paginax {

class IClassifier;
class IExtractedObjects;
enum TClassifierType : int;

// How words are joined into lines. The service sets the defaults of a script. A line height here runs from the base
// line to the top of the tall letters.
struct ILineFragmentsBuilderingParams : virtual IObject {
    // The integer setting: words taller than this many pixels join no others; -1 for no limit.
    int maxLineHeight = -1;
    // The first, or main, ratio: the widest gap between two words of a line, in line heights.
    rational maxWordGap{ 2, 1 };
    // The second ratio: how far a word may stand off the line, in line heights.
    rational maxWordShift{ 1, 1 };
    // The third ratio: how many times taller than its neighbour a word may be.
    rational maxHeightRatio{ 2, 1 };
    // The first, second and third switch. Hints, which a builder is free to ignore.
    bool preferLongLines = false;
    bool trustWeakWords = false;
    bool expectRegularPitch = false;
};

// Which lines are wanted: the first to the fourth switch, in this order. Hints too. Without filtering parameters every
// word comes out in exactly one line.
struct ILineFragmentsFilteringParams : virtual IObject {
    bool dropPictureLines = false;
    bool dropPunctuationLines = false;
    bool dropShortLines = false;
    bool dropCrossingLines = false;
};

struct IWhiteSeparatorsParams : virtual IObject {
    // Gaps with text on one side only count too. A hint.
    bool allowOneSidedGaps = false;
    // The shortest separator, in line heights.
    rational minLength{ 5, 1 };
};

// The line builder and the estimator for one set of extraction parameters. Cheap to open.
class IObjectsExtractionSession : public virtual IObject {
public:
    using CWords = std::span<const CWordFragment* const>;
    using CLines = std::span<const CLineFragment* const>;
    // Separators and other anchors that no line may cross.
    using CObstacles = std::span<const CRectangularArea* const>;

    struct CEstimatePunctuationQualityRequest {
        const CWordFragment* wordFragment = nullptr;
        int upperLine = -1;
        int baseLine = -1;
    };

    // Never null. A line has one inversion and one direction; of ink that is given both as horizontal and as vertical
    // words, the better direction is kept in each area.
    virtual CPtr<CLineFragments> BuildLineFragments(CWords words, CObstacles obstacles,
        const IExtractedObjects& objects, const ILineFragmentsBuilderingParams& building,
        const ILineFragmentsFilteringParams* filtering = nullptr) const = 0;
    virtual CPtr<CLineFragments> BuildLineFragments(
        CWords words, CObstacles obstacles, int resolution, const ILineFragmentsBuilderingParams& building) const = 0;

    // The vertical gaps that run between the lines.
    virtual CPtr<CWhiteSeparators> BuildWhiteSeparators(
        CLines lines, CObstacles obstacles, int resolution, const IWhiteSeparatorsParams& params) const = 0;

    // All the ink of a black-and-white image as one word, in the image's coordinates; null for a blank image.
    virtual CPtr<CWordFragment> CreateWordFragment(const Image::IImage& image) const = 0;
    virtual CPtr<CRasterComponents> ExtractRasterComponents(const Image::IImage& image) const = 0;

    // Estimates are in pixels, -1 when unknown and never 0. The line height is the height of the kernel; the interline
    // distance runs from a base line to the next upper line.
    virtual int EstimateLineHeight(CWords words, CObstacles obstacles, int resolution) const = 0;
    virtual int EstimateInterlineDistance(CWords words, CObstacles obstacles, int resolution, int lineHeight) const = 0;
    virtual int EstimateWordSpacing(CWords words, CObstacles obstacles, int resolution, int lineHeight) const = 0;
    // Of the lines that run in the given direction.
    virtual int EstimateLineHeight(CLines lines, bool isHorizontal, int resolution) const = 0;
    virtual int EstimateInterlineDistance(CLines lines, bool isHorizontal, int resolution, int lineHeight) const = 0;

    // How surely each word is a punctuation mark of a line with that kernel; one answer a request, in order.
    virtual CArray<CQuality> EstimatePunctuationQualities(
        std::span<const CEstimatePunctuationQualityRequest> requests) const = 0;
};

class IObjectsExtraction : public virtual IObject {
public:
    virtual CPtr<IObjectsExtractionSession> CreateSession(const IObjectsExtractionParams& params) const = 0;

    virtual CPtr<ILineFragmentsBuilderingParams> CreateLineBuildingParams(Folimar::TTextGraphicsType type) const = 0;
    virtual CPtr<ILineFragmentsFilteringParams> CreateLineFilteringParams() const = 0;
    virtual CPtr<IWhiteSeparatorsParams> CreateWhiteSeparatorsParams() const = 0;

    virtual CPtr<const IClassifier> GetClassifier(TClassifierType type) const = 0;
};

inline constexpr wchar_t ObjectsExtractionName[] = L"Paginax.ObjectsExtraction";

// Asks the factory for the service by its name.
CPtr<IObjectsExtraction> CreateObjectsExtraction();

} // namespace Paginax
