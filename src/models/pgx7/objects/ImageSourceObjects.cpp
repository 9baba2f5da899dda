#include "models/pgx7/objects/ImageSourceObjects.h"

#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/TransparentSeparatorClassifier.h"
#include "toolset/geometry/Points.h"
#include "toolset/imaging/ImageWrapper.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>
#include <paginax/platform/objects/XObjectInfo.h>
#include <paginax/platform/raster/RleLine.h>

namespace Pgx7::PageImageSourceObjects {
namespace {

using namespace Paginax;

// Weaker gutters are left to the engine's own extractor to find or not.
constexpr CQuality whiteSeparatorThreshold{ 715 };
// What stays unpainted around an inverted zone. In points.
constexpr int invertedZoneMargin = 2;
// The pieces of a shape are no larger than big letters. In points.
constexpr int pieceSize = 18;

constexpr std::pair<TWordFragmentKind, CImageObjectType> typesByKind[]{
    { WFK_Picture, IOT_PICTURE },
    { WFK_PunctuationMark, IOT_PUNCTUATION_MARK },
    { WFK_AnyText, IOT_ANY_TEXT },
    { WFK_Letter, IOT_LETTER },
    { WFK_SmallLetterText, IOT_SMALL_LETTER_TEXT },
    { WFK_CapitalLetterText, IOT_CAPITAL_LETTER_TEXT },
    { WFK_LineFragmentSmallLetterText, IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT },
    { WFK_LineFragmentCapitalLetterText, IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT },
    { WFK_LineSmallLetterText, IOT_LINE_SMALL_LETTER_TEXT },
    { WFK_LineCapitalLetterText, IOT_LINE_CAPITAL_LETTER_TEXT },
};

// How the page's objects are brought to the working resolution.
struct CConversion {
    rational Scale;
    int Resolution;
    const IObjectsExtractionParams& Params;
};

rational scaleBetween(int pageResolution, int workingResolution)
{
    rational scale = 1;
    for (int resolution = pageResolution;
         std::abs(resolution / 2 - workingResolution) < std::abs(resolution - workingResolution); resolution /= 2)
        scale /= 2;
    return scale;
}

CImageStatistics measuredStatistics(const CRasterStatistics& raster)
{
    return { raster.blackPixels, raster.horizontalRuns, raster.verticalRuns, raster.holes,
        raster.longestHorizontalRun };
}

CImageStatistics solidStatistics(const CSRect& rect)
{
    CImageStatistics statistics = CImageStatistics::Solid(rect);
    statistics.StatisticsFlags = CImageStatistics::SynthesizedFlag;
    return statistics;
}

// What a typical word of that size would measure.
CImageStatistics wordStatistics(const CSRect& rect)
{
    return { .PixelCount = std::max(1, rect.Width() * rect.Height() / 4),
        .HorzRunCount = std::max(1, 7 * rect.Height() / 2),
        .VertRunCount = std::max(1, 3 * rect.Width() / 2),
        .LongestRun = std::max(1, rect.Width() / 3),
        .StatisticsFlags = CImageStatistics::SynthesizedFlag };
}

// Null when the reduction has left nothing of the object.
CImageObject* addIfVisible(CImageObjectList& list, std::unique_ptr<CImageObject> object)
{
    if (object->Rect().IsEmpty() || object->PixelCount == 0 || object->HorzRunCount == 0 || object->VertRunCount == 0)
        return nullptr;
    return list.AddLast(std::move(object));
}

CImageObject* addScaled(CImageObjectList& list, const CSRect& rect, CImageObjectType type,
    const CImageStatistics& statistics, rational scale)
{
    auto object = std::make_unique<CImageObject>(rect, type);
    object->Statistics() = statistics;
    *object *= scale;
    return addIfVisible(list, std::move(object));
}

void addScaledRect(CImageObjectList& list, const CSRect& rect, CImageObjectType type, rational scale)
{
    const CSRect scaled = CImageObject::StretchRect(rect, scale);
    if (!scaled.IsEmpty())
        list.EmplaceLast(scaled, type);
}

void copyComponents(const CRasterComponents& components, CImageObjectList& list, rational scale, bool inverted)
{
    for (const CRasterComponent* component : components) {
        if (component->IsInverted() == inverted)
            addScaled(list, component->Rect(), 0, measuredStatistics(component->Statistics()), scale);
    }
}

// Separators

CImageObjectType blackSeparatorType(const CPageSeparator& separator)
{
    return separator.IsVertical() ? IOT_BLACK_VERT_SEPARATOR : IOT_BLACK_HOR_SEPARATOR;
}

void copyBlackSeparators(const CBlackSeparators& separators, CImageObjectList& list, rational scale)
{
    for (const CBlackSeparator* separator : separators) {
        const CRasterObjectInfo* raster = separator->RasterInfo();
        addScaled(list, separator->Rect(), IOT_REMOVED_FROM_IMAGE | blackSeparatorType(*separator),
            raster != nullptr ? measuredStatistics(raster->Statistics()) : solidStatistics(separator->Rect()), scale);
    }
}

void copyDottedSeparators(const CDottedSeparators& separators, CImageObjectList& list, rational scale)
{
    for (const CDottedSeparator* separator : separators) {
        auto object = std::make_unique<CImageObject>(
            CImageObject::StretchRect(separator->Rect(), scale), IOT_DOTTED_SEPARATOR | blackSeparatorType(*separator));
        if (const CRasterComponents* dots = separator->Dots()) {
            copyComponents(*dots, object->Children, scale, false);
            copyComponents(*dots, object->Children, scale, true);
        }
        // The dots are at the working scale already.
        for (const CImageObject& dot : object->Children)
            object->AddStatistics(dot);
        addIfVisible(list, std::move(object));
    }
}

void copyColorSeparators(const CGradientSeparators& separators, CImageObjectList& list, rational scale)
{
    for (const CGradientSeparator* separator : separators) {
        addScaledRect(list, separator->Rect(),
            separator->IsVertical() ? IOT_COLOR_GRADIENT_VERT_SEPARATOR : IOT_COLOR_GRADIENT_HOR_SEPARATOR, scale);
    }
}

void fillSeparators(const IExtractedObjects& page, const CConversion& conversion, CImageSourceObjects& objects)
{
    for (const bool isVertical : { false, true })
        copyBlackSeparators(page.BlackSeparators(isVertical), objects.Separators, conversion.Scale);
    for (const bool isVertical : { false, true })
        copyDottedSeparators(page.DottedSeparators(isVertical), objects.Separators, conversion.Scale);
    if (!conversion.Params.AreGradientSeparatorsExcluded()) {
        for (const bool isVertical : { false, true })
            copyColorSeparators(page.GradientSeparators(isVertical), objects.Separators, conversion.Scale);
    }
    ResortList(objects.Separators);

    for (const CWhiteSeparator* separator : page.VertWhiteSeparators()) {
        VEXO_ASSUME(separator->IsVertical());
        if (separator->Quality() > whiteSeparatorThreshold)
            addScaledRect(objects.WhiteSeparators, separator->Rect(), IOT_WHITE_VERT_SEPARATOR, conversion.Scale);
    }
    ResortList(objects.WhiteSeparators);

    for (const CImageObject& separator : objects.Separators) {
        for (const CImageObject& dot : separator.Children)
            objects.SeparatorDots.AddLast(dot.MakeCopy());
    }
    ResortList(objects.SeparatorDots);
}

// Shapes

// The scaled region inside the rectangle, cut by a grid of white lines.
CPtr<const Image::IImage> createRegionImage(
    const Image::IRegion* region, const CSRect& rect, rational scale, int resolution)
{
    const CPtr<Image::IRegion> shape = region->Copy();
    if (scale != 1)
        shape->Scale(scale, scale);
    shape->Intersect(CRect(rect));

    int step = FromPunctsToPixels(pieceSize, resolution);
    if (step == 0)
        step = std::max(rect.Right(), rect.Bottom()) + 1;
    CArray<Image::CRleStroke> comb;
    for (int start = 0; start < rect.right; start += step) {
        if (start + step - 1 > std::max(start, rect.Left()))
            comb.emplace_back(start, std::min(start + step - 1, rect.Right()));
    }
    comb.push_back(Image::CRleStroke::Sentinel);

    const auto image = ImageWrapper::CreateMemoryRleImage(rect.Width(), rect.Height(), resolution);
    const auto writer = image->GetImageWriter<Image::IRLEImageWriter>();
    for (int y = rect.top; y < rect.bottom; ++y) {
        writer->WriteLine(y - rect.top, [&](Image::CRleStroke* line) {
            RLELine::And(y % step == 0 ? &Image::CRleStroke::Sentinel : shape->GetLine(y), comb.data(), line);
            return RLELine::ShiftLine(line, line, -rect.left, 1);
        });
    }
    return image;
}

// A shape that is no rectangle is cut into small children, which the builders treat like components.
void addPiecesOfShape(const CPageObject& source, const CConversion& conversion, CImageObject& object)
{
    if (!source.HasIrregularShape())
        return;
    const auto image = createRegionImage(source.Shape(), object.Rect(), conversion.Scale, conversion.Resolution);
    const auto pieces = CreateObjectsExtraction()->CreateSession(conversion.Params)->ExtractRasterComponents(*image);
    copyComponents(*pieces, object.Children, 1, false);
    for (CImageObject& piece : object.Children) {
        piece.SetRect(piece.Rect().Shifted(object.Left(), object.Top()));
        piece.SetKindBits(IOT_BIG_NONRECT_OBJECT_CHILD);
        VEXO_ASSUME(object.HasRectInside(piece.Rect()));
    }
}

// Words and inverted zones

CImageObjectType typeOf(const CWordFragment& fragment)
{
    CImageObjectType type = fragment.IsInverted() ? IOT_INVERTED : 0;
    for (const auto& [kind, bit] : typesByKind) {
        if (fragment.HasKind(kind))
            type |= bit;
    }
    return type;
}

void linkSourceObjects(const CXObjectInfo& info, CImageObject& object)
{
    object.Type |= IOT_XTEXT_OBJECT;
    for (int index = 0; index < info.ObjectInfos().Size(); ++index) {
        if (const auto* source = info.As<CXSourceObjectInfo>(index))
            object.SourceIds.push_back(source->ObjectId());
    }
}

void copyWordFragments(
    const CWordFragments& fragments, CImageObjectList& list, bool inverted, const CConversion& conversion)
{
    for (const CWordFragment* fragment : fragments) {
        VEXO_ASSUME(!fragment->IsVertical());
        if (fragment->IsInverted() != inverted)
            continue;
        const CRasterObjectInfo* raster = fragment->RasterInfo();
        CImageObject* object = addScaled(list, fragment->Rect(), typeOf(*fragment),
            raster != nullptr ? measuredStatistics(raster->Statistics()) : wordStatistics(fragment->Rect()),
            conversion.Scale);
        if (object == nullptr)
            continue;
        if (fragment->XObjectInfo() != nullptr)
            linkSourceObjects(*fragment->XObjectInfo(), *object);
        addPiecesOfShape(*fragment, conversion, *object);
    }
}

void fillInvertedZones(const IExtractedObjects& page, rational scale, CImageObjectList& list)
{
    for (const CInvertedZone* zone : page.InvertedZones()) {
        for (const CSRect& rect : ImageWrapper::GetRegionRects(zone->GetRegion()))
            addScaledRect(list, rect, 0, scale);
    }
    ResortList(list);
}

void paintOutsideZones(const CImageObjectList& zones, CImageSource& source)
{
    const int margin = FromPunctsToPixels(invertedZoneMargin, source.Resolution);
    const auto outside = ImageWrapper::CreateRegion(CRect(0, 0, source.Width, source.Height));
    outside->Subtract(
        ImageWrapper::CreateRegion(zones, [&](const CImageObject& zone) { return zone.Rect().Inflated(margin); }));
    source.WorkingImage = ImageWrapper::PaintImage(source.WorkingImage, outside, Image::CColorValue::Black());
}

void fillComponents(const IExtractedObjects& page, rational scale, CImageSourceObjects& objects)
{
    copyComponents(page.RasterComponents(), objects.InvertedComponents, scale, true);
    ResortList(objects.InvertedComponents);

    copyComponents(page.RasterComponents(), objects.Components, scale, false);
    for (const CInvertedZone* zone : page.InvertedZones())
        addScaled(objects.Components, zone->Rect(), 0, solidStatistics(zone->Rect()), scale);
    ResortList(objects.Components);
}

void fillWords(const IExtractedObjects& page, const CConversion& conversion, CImageSourceObjects& objects)
{
    copyWordFragments(page.WordFragments(), objects.InvertedWordFragments, true, conversion);
    ResortList(objects.InvertedWordFragments);

    copyWordFragments(page.WordFragments(), objects.Objects, false, conversion);
    for (const CInvertedZone* zone : page.InvertedZones()) {
        if (CImageObject* picture = addScaled(objects.Objects, zone->Rect(), IOT_PICTURE | IOT_REMOVED_FROM_IMAGE,
                solidStatistics(zone->Rect()), conversion.Scale))
            addPiecesOfShape(*zone, conversion, *picture);
    }
    SelectCopy(objects.InvertedWordFragments, objects.Objects, IOT_ANY);
}

} // namespace

void CreateImageSourceObjects(const Folimar::IPageObjects* pageObjects, std::unique_ptr<CImageSource>& imageSource,
    std::unique_ptr<CImageSourceObjects>& objects)
{
    const IExtractedObjects& page = *pageObjects->ExtractedObjects();
    imageSource = std::make_unique<CImageSource>(&page, pageObjects->SkewAngle());
    objects = std::make_unique<CImageSourceObjects>();
    objects->ImageSource = imageSource.get();
    const CConversion conversion{ scaleBetween(page.Resolution(), imageSource->Resolution), imageSource->Resolution,
        *pageObjects->ExtractionParams() };

    fillInvertedZones(page, conversion.Scale, objects->InvertedZones);
    if (!objects->InvertedZones.IsEmpty())
        paintOutsideZones(objects->InvertedZones, *imageSource);
    fillComponents(page, conversion.Scale, *objects);
    fillWords(page, conversion, *objects);
    fillSeparators(page, conversion, *objects);
}

void CorrectImageSourceObjects(CImageSourceObjects& objects)
{
    CTransparentSeparatorClassifier(objects.Objects).Classify(objects.Separators);
    ResortList(objects.Separators);
}

} // namespace Pgx7::PageImageSourceObjects
