#include "elements/lines/DropCapExpert.h"

#include "elements/basic/DropCapDocumentModelObject.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/language/MorphologyTools.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>
#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

// A letter is one piece or a few, and about as high as wide or a few times higher.
constexpr CFuzzyThreshold piecesCount{ 1, 10 };
constexpr CFuzzyInterval heightToWidth{ rational(1, 2), rational(7, 10), rational(7, 2), rational(9) };
// A row or a column of it crosses few strokes, and about as many either way.
constexpr CFuzzyThreshold strokesCrossed{ rational(1), rational(8) };
constexpr CFuzzyThreshold strokesImbalance{ rational(2), rational(6) };

// Ornate initials read badly, so the geometry counts more.
constexpr int geometryWeight = 2;
constexpr int recognitionWeight = 1;
// The recogniser's weights. A character outside the recognition languages must pass both.
constexpr CFuzzyThreshold letterWeight{ 35, 55 };
constexpr CFuzzyThreshold foreignLetterWeight{ 50, 55 };

bool hasDropCaps(Folimar::TTextGraphicsType script)
{
    return script != Folimar::TGT_Thai && !Folimar::IsRightToLeft(script);
}

bool isSingleCharacter(const CXObjectInfo& info)
{
    const auto* run = info.ObjectInfos().Size() == 1 ? info.As<CXTextRunObjectInfo>(0) : nullptr;
    return run != nullptr && run->End() - run->Start() == 1;
}

// The counts are the runs summed over the rows and over the columns. A group without ink in one direction, such as a
// photo that holds no strokes, or one that does not meet the rectangle, is no letter: it rates worst rather than
// dividing by zero.
CQuality calculatePropertyQuality(int count, const CSRect& rect, int heightCount, int widthCount)
{
    if (rect.IsEmpty() || heightCount <= 0 || widthCount <= 0)
        return WorstQuality;
    const rational strokesInRow(heightCount, rect.Height());
    const rational strokesInColumn(widthCount, rect.Width());
    const rational imbalance = std::max(strokesInRow, strokesInColumn) / std::min(strokesInRow, strokesInColumn);
    return piecesCount.Below(count) * heightToWidth.Contains(rational(rect.Height(), rect.Width()))
        * strokesCrossed.Below(strokesInRow) * strokesCrossed.Below(strokesInColumn)
        * strokesImbalance.Below(imbalance);
}

// The variants come best first.
CQuality calculateVariantsQuality(
    const CArray<Folimar::CCharRecognitionVariant>& variants, const IRecognizerParams* params)
{
    if (variants.empty())
        return WorstQuality;
    const int weight = variants.front().Weight;
    const CUnicodeSet alphabet = MorphologyTools::GetSymbols(params, BLCS_Alphabet);
    for (const auto& variant : variants) {
        if (variant.Weight < weight)
            break;
        if (std::ranges::any_of(variant.Strings, [&](const auto& text) { return alphabet.HasAll(text); }))
            return letterWeight.Above(weight);
    }
    return letterWeight.Above(weight) * foreignLetterWeight.Above(weight);
}

} // namespace

CDropCapExpert::CDropCapExpert(
    const Folimar::IPageObjects* pageObjects, const Folimar::IRecognizedObjects* recognizedObjects, bool isRightToLeft)
    : pageObjects(pageObjects)
    , recognizedObjects(recognizedObjects)
    , isRightToLeft(isRightToLeft)
    , allowsDropCaps(pageObjects != nullptr && hasDropCaps(pageObjects->ExtractionParams()->TextGraphicsType()))
{
}

CDropCapExpert::~CDropCapExpert() = default;

CQuality CDropCapExpert::CalculateDropCapQuality(const CArray<CPtr<const CWordFragment>>& fragments) const
{
    return CalculateDropCapQuality(PointersOf(fragments));
}

CQuality CDropCapExpert::CalculateDropCapQuality(const CArray<const CWordFragment*>& fragments) const
{
    return calculateDropCapQuality(GetBoundingRect(fragments), fragments);
}

CQuality CDropCapExpert::CalculateDropCapQuality(const CWordFragment* fragment) const
{
    VEXO_ASSUME(fragment != nullptr);
    return calculateDropCapQuality(fragment->Rect(), { fragment });
}

CQuality CDropCapExpert::CalculateDropCapQuality(const CDropCapDocumentModelObject& dropCap) const
{
    if (!allowsDropCaps)
        return WorstQuality;
    return calculateDropCapQuality(dropCap.Rect(), PointersOf(dropCap.GetWordFragments()));
}

CQuality CDropCapExpert::calculateDropCapQuality(
    const CSRect& rect, const CArray<const CWordFragment*>& fragments) const
{
    // The text layer knows how many characters there are.
    const auto linked = Filtered(fragments, &CWordFragment::XObjectInfo);
    if (!linked.empty())
        return linked.size() == 1 && isSingleCharacter(*linked.front()->XObjectInfo()) ? BestQuality : WorstQuality;

    const auto drawn = Filtered(fragments, &CWordFragment::RasterInfo);
    if (drawn.empty())
        return WorstQuality;
    CRasterStatistics ink;
    for (const CWordFragment* fragment : drawn) {
        const CRasterStatistics& statistics = fragment->RasterInfo()->Statistics();
        ink += fragment->IsVertical() ? statistics.Transposed() : statistics;
    }
    const bool hasPlain = !std::ranges::all_of(fragments, &CWordFragment::IsInverted);
    const bool hasInverted = std::ranges::any_of(fragments, &CWordFragment::IsInverted);
    return calculateQuality(SizeOf(fragments), GetBoundingRect(fragments) & rect, ink.horizontalRuns, ink.verticalRuns,
        hasPlain, hasInverted);
}

CQuality CDropCapExpert::calculateQuality(
    int count, const CSRect& rect, int heightCount, int widthCount, bool hasPlain, bool hasInverted) const
{
    const CQuality geometry = calculatePropertyQuality(count, rect, heightCount, widthCount);
    if (geometry == WorstQuality || recognizedObjects == nullptr)
        return geometry;
    const CQuality recognition = calculateRecognitionQuality(rect, hasPlain, hasInverted);
    if (!recognition.IsDefined())
        return geometry;
    return CQuality::CombineQualities(geometry, geometryWeight, recognition, recognitionWeight);
}

// Undefined where the recogniser has no say.
CQuality CDropCapExpert::calculateRecognitionQuality(const CSRect& rect, bool hasPlain, bool hasInverted) const
{
    if ((hasPlain && hasInverted) || !allowsDropCaps)
        return WorstQuality;
    if (pageObjects->ExtractionParams()->IsCjk() || !recognizedObjects->IsRecognitionAvailable()
        || (!hasPlain && !hasInverted))
        return UndefinedQuality;
    return calculateRecognitionQuality(rect, hasInverted);
}

CQuality CDropCapExpert::calculateRecognitionQuality(const CSRect& rect, bool isInverted) const
{
    const CRect imageRect = Folimar::RecognitionRect(*pageObjects, *recognizedObjects, rect);
    return calculateVariantsQuality(recognizedObjects->RecognizeCharacter(imageRect, isInverted, isRightToLeft),
        recognizedObjects->RecognizerParams());
}

} // namespace Paginax
