/*
 * Turns a page image into words, rules, pictures, zones and gutters. CObjectsExtractor makes the
 * ink once, splits it into a dark layer and the light print of the dark grounds, cuts the rules
 * out of each and groups the rest into words. Photos and figures are then found and claim what
 * lies in them. The add methods put what is left into data, and some read what earlier ones put
 * there, so their order in Extract() matters. The functions at the end reuse the same parts for
 * smaller jobs.
 */
#include "platform/extraction/page/Extraction.h"

#include "platform/extraction/page/DarkGrounds.h"
#include "platform/extraction/page/DottedRules.h"
#include "platform/extraction/page/Figures.h"
#include "platform/extraction/page/Glyphs.h"
#include "platform/extraction/page/Gutters.h"
#include "platform/extraction/page/InkLayer.h"
#include "platform/extraction/page/PhotoReaches.h"
#include "platform/extraction/page/Pictures.h"
#include "platform/extraction/page/Rules.h"
#include "platform/extraction/page/VerticalWords.h"
#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/extraction/page/tones/Binarizer.h"
#include "platform/extraction/page/tones/ToneAreas.h"
#include "platform/extraction/page/tones/ToneMap.h"

#include <paginax/platform/image/Transformations.h>
#include <paginax/platform/objects/ExtractedObjectsData.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <numeric>
#include <optional>

namespace Paginax {
namespace {

using namespace Extraction;

constexpr CQuality ruleQuality = BestQuality;
constexpr CQuality dottedRuleQuality{ 920 };
constexpr CQuality toneEdgeQuality{ 920 };
// The rim of a photo may lie this far outside its outline.
constexpr CPoints photoRim = 2_pt;
// A rule this near an edge of a tint is that edge.
constexpr CPoints maxEdgeToRuleDistance = 2_pt;
// What a photo takes in has at least this share of its rectangle inside it.
constexpr double minShareInPhoto = 0.7;
// Only words up to so many text heights prove that an area is no picture: larger ones come about by chance.
constexpr int maxWitnessHeight = 3;
constexpr CPoints zoneMargin = 1_pt;

// The words of one layer before the pictures have claimed theirs.
struct CLayerDraft {
    // cutRules() fills the first two, groupWords() the other two, whose blob numbers refer to this
    // layer.
    CInkLayer layer;
    std::vector<CRule> rules;
    std::vector<CDottedRule> dottedRules;
    std::vector<CWord> words;
};

// Only a colour image is converted; any other comes back as it is.
CPtr<const Image::IImage> greyImageOf(const Image::IImage& image)
{
    if (image.GetColorType() == Image::CT_Color)
        return Image::ConvertToGrayImage(&image);
    return &image;
}

CRunImage graphicsOf(const CBlobs& blobs, const CPrintScale& scale)
{
    return blobs.Select([&](int index) { return MayHoldGraphics(blobs[index], scale); });
}

// Keeps the order of the items, so an index into the result is also an index into them;
// groupWords() relies on that.
template<class TRange>
std::vector<CRect> rectsOf(const TRange& items)
{
    std::vector<CRect> rects;
    for (const auto& item : items)
        rects.push_back(item.rect);
    return rects;
}

template<class TRange>
void appendObjectRects(const TRange& objects, std::vector<CRect>& rects)
{
    for (const auto& object : objects)
        rects.push_back(object->Rect());
}

// The page is asked by the region's bounding rectangle, so words outside its true shape are
// dropped afterwards. The result is checked again, since regrouped words have rectangles of their
// own, which may miss the region, say in the notch of an L.
CArray<CPtr<const CWordFragment>> findVerticalWords(
    const IExtractedObjects& page, const Image::IRegion& region, const CWordStyle& style)
{
    CArray<const CWordFragment*> words = page.WordFragments().GetRectObjects(region.Rect());
    std::erase_if(words, [&](const CWordFragment* word) { return !region.HasIntersection(word->Rect()); });
    std::vector<CRect> rules;
    for (const bool isVertical : { false, true })
        appendObjectRects(page.BlackSeparators(isVertical).GetRectObjects(region.Rect()), rules);
    auto verticalWords = RegroupVertically(words, std::move(rules), style);
    std::erase_if(verticalWords, [&](const auto& word) { return !region.HasIntersection(word->Rect()); });
    return verticalWords;
}

// Good for one Extract(), which moves data away at its end. The members are filled step by step on
// the way, and each method relies on the steps before it.
class CObjectsExtractor {
public:
    CObjectsExtractor(const Image::IImage& image, const IObjectsExtractionParams& params, const Image::IRegion* region,
        const Image::IImage* blackWhite);

    CPtr<const IExtractedObjects> Extract();

private:
    const IObjectsExtractionParams& params;
    const Image::IRegion* const region;
    // Absent on a black-and-white page.
    std::optional<CToneMap> tones;
    CRunImage ink;
    CWordStyle style;
    // Refers into style, so the text height that Extract() sets there reaches every user of scale.
    const CPrintScale& scale = style.scale;
    CRunImage grain;
    CPictures pictures;
    // Stays empty unless there is a tone map and it is clean.
    std::vector<CPtr<Image::IRegion>> edgeBands;
    // They are among the photos too, but leave their axes and their plain labels to be objects of their own.
    std::vector<CRect> figures;
    // The photos as they are, and each with its rim.
    std::optional<CPhotoReaches> photoShapes;
    // Both are empty until Extract() has settled pictures.photos. An owner found through them is
    // an index into that list, so no photo may be added or removed afterwards.
    std::optional<CPhotoReaches> photoReaches;
    CExtractedObjectsData data;

    CRunImage clippedToRegion(const CRunImage& image) const;
    CLayerDraft cutRules(CBlobs blobs, const CRunImage& grounds, bool isInverted) const;
    void groupWords(CLayerDraft& draft) const;
    void findPictures(const CLayerDraft& dark, const CLayerDraft& light, const CRunImage& grounds);
    void findFigures(const CBlobs& networks, const CLayerDraft& dark, const CLayerDraft& light);
    bool isInPhoto(const CRect& rect) const;
    bool isInFigure(const CRect& rect) const;
    bool isInEdgeBand(const CRect& rect) const;
    void addPhotos(const CInkLayer& layer);
    void addLayer(const CLayerDraft& draft);
    void addToneEdges();
    void addGutters();
    void addVerticalWords();
    void addGradientImage(const CInkLayer& layer, const CRunImage& grounds);
    CRunImage rulesTiedToPhotos(const CRunImage& marked) const;
};

CObjectsExtractor::CObjectsExtractor(const Image::IImage& image, const IObjectsExtractionParams& params,
    const Image::IRegion* region, const Image::IImage* blackWhite)
    : params(params)
    , region(region)
    , style{ { image.GetResolution() }, params.IsCjk() }
{
    // Built even when blackWhite is given: tints, photos and tone edges are still read from the
    // tones.
    if (!image.IsBlackWhite())
        tones.emplace(*greyImageOf(image));
    if (blackWhite != nullptr) {
        // The ink and the tones are compared pixel by pixel in one coordinate system, so the sizes
        // must agree.
        VEXO_ASSUME(blackWhite->IsBlackWhite() && blackWhite->GetWidth() == image.GetWidth()
            && blackWhite->GetHeight() == image.GetHeight());
        ink = CRunImage::FromImage(*blackWhite);
    } else {
        ink = tones ? Binarize(*tones) : CRunImage::FromImage(image);
    }
    if (region != nullptr)
        ink = clippedToRegion(ink);
    data.image = ink.ToImage(scale.resolution);
}

CPtr<const IExtractedObjects> CObjectsExtractor::Extract()
{
    CBlobs blobs(ink);
    // Comes before the first call that takes the scale to sort blobs, since later steps measure in
    // text heights.
    style.scale.textHeight = EstimateTextHeight(blobs.All(), scale, style.isHieroglyphic);
    // Taken before cutRules() receives the blobs, and so with the rules still in: a drawing hangs
    // together with its frame and axes.
    const CBlobs networks(graphicsOf(blobs, scale));
    const CDarkGrounds grounds = FindDarkGrounds(ink, networks.Runs(), style);
    CLayerDraft dark = cutRules(std::move(blobs), grounds.pixels, false);
    // The light print is black by now and lies on no further ground, hence the blank image.
    CLayerDraft light = cutRules(CBlobs(grounds.print), CRunImage::Blank(ink.Size()), true);
    // groupWords() reads the grain for both layers, so it is found before either is grouped, and
    // from the dark layer alone.
    grain = FindGrain(dark.layer.Blobs(), scale);
    groupWords(dark);
    groupWords(light);
    findPictures(dark, light, grounds.pixels);
    findFigures(networks, dark, light);
    std::vector<CPtr<Image::IRegion>> reaches;
    for (const auto& photo : pictures.photos)
        reaches.push_back(photo->Inflated(scale(photoRim), scale(photoRim)));
    photoReaches.emplace(std::move(reaches));
    photoShapes.emplace(pictures.photos);

    addPhotos(dark.layer);
    addLayer(dark);
    addLayer(light);
    for (const auto& shape : grounds.zones) {
        // The light words inside a figure are swallowed by it, so their ground goes too.
        if (isInFigure(shape->SurroundingRect()))
            continue;
        const auto zone = MakeObject<CInvertedZone>(shape->Rect());
        zone->SetShape(shape->IsRectangular() ? nullptr : shape);
        data.invertedZones.push_back(zone);
    }
    data.invertedZoneMargin = scale(zoneMargin);
    for (const auto& shape : pictures.textures) {
        const auto texture = MakeObject<CTextureArea>(shape->Rect());
        texture->SetShape(shape->IsRectangular() ? nullptr : shape);
        data.textureAreas.push_back(texture);
    }
    // The calls from here on read the separators and words that both layers have put into data, so
    // they must follow addLayer().
    addToneEdges();
    addGutters();
    addVerticalWords();
    addGradientImage(dark.layer, grounds.pixels);
    return CreateExtractedObjects(std::move(data));
}

CRunImage CObjectsExtractor::clippedToRegion(const CRunImage& image) const
{
    return region == nullptr ? image : image & CRunImage::FromRegion(image.Size(), *region);
}

// The grounds are taken off before rules are sought, so that none is found in the black of a dark
// ground. The draft comes back without words or dotted rules.
CLayerDraft CObjectsExtractor::cutRules(CBlobs blobs, const CRunImage& grounds, bool isInverted) const
{
    CRules rules = FindRules(graphicsOf(blobs, scale) - grounds, scale, params.IsArabic());
    DropLinkFrames(rules, blobs.Runs(), scale);
    // A pixel beyond a ground takes its ragged rim along.
    const CRunImage removed = rules.pixels | grounds.Dilated(1);
    // With nothing to remove, the blobs are kept as they are and need not be built anew.
    if (!removed.IsBlank())
        blobs = CBlobs(blobs.Runs() - removed);
    return { CInkLayer(std::move(blobs), isInverted), std::move(rules.items) };
}

void CObjectsExtractor::groupWords(CLayerDraft& draft) const
{
    const CBlobs& blobs = draft.layer.Blobs();
    std::vector<CRect> barriers = rectsOf(draft.rules);
    const CRectGrid rules(barriers, 4 * scale.textHeight);
    std::vector<int> members;
    for (int number = 0; number < blobs.Count(); ++number) {
        const CBlob& blob = blobs[number];
        // Size alone does not tell: a small blob is left out only where its box meets known grain.
        bool isLeftOut = IsGrainSized(blob, scale) && grain.BlackIn(blob.rect) > 0;
        bool isRuleEnding = false;
        rules.ForEach(blob.rect.Inflated(scale.textHeight), [&](int index) {
            isLeftOut |= IsRuleResidue(blob, draft.rules[index], scale);
            isRuleEnding |= IsRuleEnding(blob, draft.rules[index], scale);
        });
        // A blob left out joins no word, yet it stays in the layer and so among the raster
        // components.
        if (isLeftOut)
            continue;
        // The end of a rule becomes a drawing of its own, kept out of members so that it cannot
        // join a word beside it.
        if (isRuleEnding)
            draft.words.push_back({ blob.rect, { number }, WC_Drawing });
        else
            members.push_back(number);
    }
    // Takes the dots out of members before words are formed, or a leader could be grouped with the
    // words it runs between. The dotted rules then serve as barriers along with the solid ones.
    draft.dottedRules = TakeDottedRules(blobs.All(), members, scale);
    std::ranges::copy(rectsOf(draft.dottedRules), std::back_inserter(barriers));
    std::ranges::move(GroupWords(blobs.All(), members, std::move(barriers), style), std::back_inserter(draft.words));
}

void CObjectsExtractor::findPictures(const CLayerDraft& dark, const CLayerDraft& light, const CRunImage& grounds)
{
    std::vector<CRect> text;
    for (const CLayerDraft* draft : { &dark, &light }) {
        for (const CWord& word : draft->words) {
            // With a text height of 30 pixels, words up to 90 high stand as proof. Both layers
            // give evidence.
            if (word.isSureText && word.rect.Height() <= scale.textHeight * maxWitnessHeight)
                text.push_back(word.rect);
        }
    }
    std::vector<CPtr<Image::IRegion>> toneAreas;
    if (tones)
        toneAreas = FindContinuousTones(*tones, scale);
    for (const auto& area : toneAreas) {
        // The tones come from the whole image, so dark grounds and whatever lies outside the
        // region have to be cut away here.
        area->Subtract(grounds.ToRegion());
        if (region != nullptr)
            area->Intersect(region);
    }
    pictures = FindPictures(dark.layer.Blobs(), grain, std::move(toneAreas), text, scale);

    if (tones && tones->IsClean())
        edgeBands = FindEdgeBands(*tones);
    // Done before findFigures(), where each remaining photo can become part of a figure or stand
    // in its way.
    std::erase_if(pictures.photos, [&](const auto& photo) { return isInEdgeBand(photo->SurroundingRect()); });
}

void CObjectsExtractor::findFigures(const CBlobs& networks, const CLayerDraft& dark, const CLayerDraft& light)
{
    // The networks still hold their rules, while the blobs of the dark layer have lost them. The
    // first show a drawing whole, the second let its ticks and shapes stand apart.
    CFigureMaterial material{ networks, dark.layer.Blobs(), dark.rules, dark.words, light.words,
        rectsOf(dark.dottedRules) };
    for (const auto& photo : pictures.photos)
        material.photos.push_back(photo->SurroundingRect());
    if (tones && tones->IsClean())
        material.tintedShapes = FindCurvedTints(*tones, scale);
    // The tones know nothing of the region. A shape that crosses its border is dropped whole, not
    // clipped.
    std::erase_if(
        material.tintedShapes, [&](const CRect& rect) { return region != nullptr && !region->Contains(rect); });

    for (const CRect& figure : FindFigures(material, style)) {
        // A drawing that found nothing to take in keeps its outline.
        const auto isWholeFigure = [&](const CWord& word) {
            return word.wordClass == WC_Drawing && word.rect == figure;
        };
        if (isInEdgeBand(figure) || std::ranges::any_of(dark.words, isWholeFigure))
            continue;
        // What looks drawn in a photo is the photo's.
        if (std::ranges::any_of(pictures.photos, [&](const auto& photo) {
                return photo->HasIntersection(figure)
                    && !figure.Inflated(scale(photoRim)).Contains(photo->SurroundingRect());
            }))
            continue;
        // After the test above, each photo that meets the figure lies within it, give or take the
        // rim, so the figure replaces it. Earlier figures are among the photos by now and are
        // treated alike, though they stay listed in figures.
        std::erase_if(pictures.photos, [&](const auto& photo) { return photo->HasIntersection(figure); });
        pictures.photos.push_back(Image::MakeRegion(figure));
        figures.push_back(figure);
    }
}

// Both tests are needed: a band that turns a corner has a bounding rectangle over much of the
// page, and only its real shape tells what touches it from what lies in the open part.
bool CObjectsExtractor::isInEdgeBand(const CRect& rect) const
{
    return std::ranges::any_of(edgeBands, [&](const auto& band) {
        return band->SurroundingRect().Inflated(scale(photoRim)).Contains(rect) && band->HasIntersection(rect);
    });
}

// The rectangle must lie wholly inside the figure and its rim, whereas isInPhoto() is content with
// a share.
bool CObjectsExtractor::isInFigure(const CRect& rect) const
{
    return std::ranges::any_of(
        figures, [&](const CRect& figure) { return figure.Inflated(scale(photoRim)).Contains(rect); });
}

// Figures count here as well, since findFigures() puts them among the photos.
bool CObjectsExtractor::isInPhoto(const CRect& rect) const
{
    return photoReaches->AnyCovers(rect, minShareInPhoto);
}

// Makes one drawing per photo, at the same index, so that an owner's index finds its word. A blob
// goes to one photo at most, and a photo that owns none still yields a fragment.
void CObjectsExtractor::addPhotos(const CInkLayer& layer)
{
    std::vector<CWord> photos;
    for (const auto& shape : pictures.photos)
        photos.push_back({ shape->SurroundingRect(), {}, WC_Drawing });
    for (int number = 0; number < layer.Blobs().Count() && !photos.empty(); ++number) {
        const CRect& rect = layer.Blobs()[number].rect;
        const int owner = photoReaches->OwnerOf(rect);
        if (owner >= 0)
            photos[owner].blobs.push_back(number);
    }
    for (int index = 0; index < SizeOf(photos); ++index) {
        const auto fragment = CreateWordFragment(photos[index], layer.Components(), false, AX_Horizontal);
        // A fragment without a shape is taken by its rectangle, so only other outlines need one.
        if (!pictures.photos[index]->IsRectangular())
            fragment->SetShape(pictures.photos[index]);
        data.wordFragments.push_back(fragment);
    }
}

void CObjectsExtractor::addLayer(const CLayerDraft& draft)
{
    const CInkLayer& layer = draft.layer;
    (layer.IsInverted() ? data.invertedExtendedImage : data.extendedImage) =
        layer.CreateLabelledImage(scale.resolution);
    // All components go in, also those of words that a picture swallows below.
    std::ranges::copy(layer.Components(), std::back_inserter(data.rasterComponents));
    // Light print is swallowed by figures alone, so light words on a photo stay words. Dark print
    // is swallowed by photos and figures alike.
    const auto isSwallowed = [&](const CRect& rect) { return layer.IsInverted() ? isInFigure(rect) : isInPhoto(rect); };

    for (const CWord& word : draft.words) {
        // A dark drawing is also dropped when the photos without their rim give it an owner,
        // whatever share of it lies inside.
        const bool isPartOfPhoto =
            word.wordClass == WC_Drawing && !layer.IsInverted() && photoShapes->OwnerOf(word.rect) >= 0;
        const bool isLabel = word.isSureText && !layer.IsInverted() && isInFigure(word.rect);
        const bool isOrnament = word.wordClass == WC_Drawing && isInEdgeBand(word.rect);
        // Being a label outweighs every reason to drop: a dark sure word in a figure stays, while
        // a light one there is no label and is swallowed.
        if (isLabel || !(isPartOfPhoto || isOrnament || isSwallowed(word.rect)))
            data.wordFragments.push_back(layer.CreateFragment(word, scale));
    }
    for (const CRule& rule : draft.rules) {
        // The rule was cut out of the layer, so its component is made here, even if its separator
        // is then swallowed.
        const auto component = MakeObject<CRasterComponent>(CSRect(rule.rect), rule.statistics, layer.IsInverted());
        data.rasterComponents.push_back(component);
        // An axis lies in a figure and so in a photo too; the exception for dark rules in figures
        // keeps it a separator.
        if (isSwallowed(rule.rect) && (layer.IsInverted() || !isInFigure(rule.rect)))
            continue;
        const auto info = MakeObject<CRasterObjectInfo>();
        info->AccumulateRasterComponent(component);
        const auto separator = MakeObject<CBlackSeparator>(CSRect(rule.rect), rule.axis == AX_Vertical, ruleQuality);
        separator->SetRasterInfo(info);
        separator->SetInverted(layer.IsInverted());
        data.blackSeparators.push_back(separator);
    }
    for (const CDottedRule& rule : draft.dottedRules) {
        if (isSwallowed(rule.rect))
            continue;
        const auto dots = MakeObject<CRasterComponents>();
        // The dots are blob numbers, and the layer's components are looked up by the same numbers.
        for (const int number : rule.dots)
            dots->AddObject(layer.Components()[number]);
        const auto separator =
            MakeObject<CDottedSeparator>(CSRect(rule.rect), rule.axis == AX_Vertical, dottedRuleQuality, dots);
        separator->SetInverted(layer.IsInverted());
        data.dottedSeparators.push_back(separator);
    }
}

void CObjectsExtractor::addToneEdges()
{
    if (!tones || params.AreGradientSeparatorsExcluded())
        return;
    std::vector<CRect> ruleRects;
    appendObjectRects(data.blackSeparators, ruleRects);
    const CRectGrid rules(std::move(ruleRects), 4 * scale.textHeight);
    const auto isRuled = [&](const CToneEdge& edge) {
        int ruledLength = 0;
        rules.ForEach(edge.rect.Inflated(scale(maxEdgeToRuleDistance)),
            [&](int index) { ruledLength += Overlap(rules[index], edge.rect, edge.axis); });
        // The overlaps of all the rules nearby add up: an edge of 100 pixels goes when they come
        // to 51 and stays at 50. A rule that crosses the edge adds only its own thickness.
        return 2 * ruledLength > edge.rect.Length(edge.axis);
    };

    std::vector<CToneEdge> edges = FindToneEdges(*tones, ink, scale);
    // Filters the edges before those of the photos are added, as these lie at a photo and could be
    // dropped by the same test.
    std::erase_if(edges, [&](const CToneEdge& edge) { return isInPhoto(edge.rect) || isRuled(edge); });
    for (const auto& photo : pictures.photos) {
        if (photo->IsRectangular())
            std::ranges::copy(FindPhotoEdges(*tones, photo->SurroundingRect()), std::back_inserter(edges));
    }
    for (const CToneEdge& edge : edges) {
        // The tones were not clipped, so the edges are cut to the region here. One that lies
        // wholly outside comes out empty and is left out.
        const CRect rect = edge.rect
            & (region == nullptr ? ink.Rect() : region->Intersected(edge.rect)->SurroundingRect() & ink.Rect());
        if (!rect.IsEmpty()) {
            data.gradientSeparators.push_back(
                MakeObject<CGradientSeparator>(CSRect(rect), edge.axis == AX_Vertical, toneEdgeQuality, edge.strength));
        }
    }
}

// Words, solid rules and dotted rules must all be in data by now, since a gutter has to run
// between them.
void CObjectsExtractor::addGutters()
{
    std::vector<CRect> words;
    std::vector<CRect> obstacles;
    appendObjectRects(data.blackSeparators, obstacles);
    appendObjectRects(data.dottedSeparators, obstacles);
    // A fragment with a shape blocks by the rectangles of that shape, not by its whole box, which
    // leaves the space beside a slanted outline free. Text counts at any size; with a text height
    // of 30, another mark counts from 16 pixels on.
    for (const auto& word : data.wordFragments) {
        if (word->HasShape())
            std::ranges::copy(word->Shape()->GetRects(), std::back_inserter(obstacles));
        else if (word->HasKind(WFK_Picture))
            obstacles.push_back(word->Rect());
        // A stray dot does not close a gutter.
        else if (word->HasKind(WFK_AnyText) || word->Rect().MaxDimension() > scale.textHeight / 2)
            words.push_back(word->Rect());
    }
    for (const CGutter& gutter : FindGutters(std::move(words), std::move(obstacles), scale))
        data.whiteSeparators.push_back(MakeObject<CWhiteSeparator>(CSRect(gutter.rect), true, gutter.quality));
}

void CObjectsExtractor::addVerticalWords()
{
    // The style is captured by value, because the function is handed on with data and may be
    // called when the extractor is gone. It is set for every script; only a hieroglyphic page is
    // also regrouped as a whole right away.
    data.findVerticalWords = [style = style](const IExtractedObjects& page, const Image::IRegion& area) {
        return findVerticalWords(page, area, style);
    };
    if (!style.isHieroglyphic)
        return;
    std::vector<CRect> rules;
    appendObjectRects(data.blackSeparators, rules);
    const CArray<const CWordFragment*> words(data.wordFragments.begin(), data.wordFragments.end());
    data.verticalWordFragments = RegroupVertically(words, std::move(rules), style);
}

// Stains on a scan are no tints.
void CObjectsExtractor::addGradientImage(const CInkLayer& layer, const CRunImage& grounds)
{
    const CBlobs& blobs = layer.Blobs();
    // Gathers what is to come out solid: dark grounds, tints, photos and grain. It is added once
    // after the specks are taken off and again after the rules, so that neither leaves holes in
    // it.
    CRunImage areas = grounds;
    // Opening drops thin streaks of toned cells before the rest is enlarged to pixels. The tones
    // cover the whole image, hence the clipping.
    if (tones && tones->IsClean())
        areas = areas | clippedToRegion(tones->TonedCells().Opened(1).Magnified(tones->CellSize(), ink.Size()));
    std::vector<const Image::IRegion*> photos;
    for (const auto& photo : pictures.photos)
        photos.push_back(photo.get());
    areas = areas | CRunImage::FromRegions(ink.Size(), photos);
    const CRunImage specks = blobs.Select([&](int index) { return IsSpeck(blobs[index], scale); });
    areas = areas | grain;
    const CRunImage marked = (ink - specks) | areas;
    CRunImage mask = (marked - rulesTiedToPhotos(marked)) | areas;
    // An edge band counts as paper, but for the print on it.
    for (const auto& band : edgeBands) {
        // The tones are present here, as edgeBands is filled only from them. The layer's blobs are
        // taken off the band before the band is taken off the mask, which spares them.
        const auto withRim = band->Inflated(tones->CellSize(), tones->CellSize());
        mask = mask - (CRunImage::FromRegion(ink.Size(), *withRim) - blobs.Runs());
    }
    data.gradientImage = CInkLayer(CBlobs(std::move(mask)), false).CreateLabelledImage(scale.resolution);
}

// A photo that touches the rules of its page would make one component with them, around all the text between.
CRunImage CObjectsExtractor::rulesTiedToPhotos(const CRunImage& marked) const
{
    if (pictures.photos.empty())
        return CRunImage::Blank(ink.Size());
    const CBlobs blobs(marked);
    // A photo's own component passes too, with whatever is joined to it, and so does a frame
    // around a photo. Of this ink only the part on or right beside a rule is returned, so other
    // rules stay in the mask.
    const CRunImage tied = blobs.Select([&](int index) {
        return std::ranges::any_of(
            pictures.photos, [&](const auto& photo) { return blobs[index].rect.Contains(photo->SurroundingRect()); });
    });
    std::vector<CRect> rules;
    appendObjectRects(data.blackSeparators, rules);
    return CRunImage::FromRects(ink.Size(), rules).Dilated(1) & tied;
}

} // namespace

CPtr<const IExtractedObjects> ExtractObjects(const Image::IImage& image, const IObjectsExtractionParams& params,
    const Image::IRegion* region, const Image::IImage* blackWhite)
{
    return CObjectsExtractor(image, params, region, blackWhite).Extract();
}

// Takes the same steps as the extractor's constructor. Should the two part, a page extracted with
// this image passed in would differ from one extracted without it.
CPtr<const Image::IImage> BinarizePage(const Image::IImage& image)
{
    if (image.IsBlackWhite())
        return &image;
    return Binarize(CToneMap(*greyImageOf(image))).ToImage(image.GetResolution());
}

CPtr<CRasterComponents> ExtractRasterComponents(const Image::IImage& image)
{
    // Copies the list, which can then be sorted and does not depend on the temporary layer.
    auto sorted = CInkLayer(CBlobs(CRunImage::FromImage(image)), false).Components();
    // A component at top 10 and left 50 comes before one at top 12 and left 5.
    std::ranges::stable_sort(
        sorted, {}, [](const auto& component) { return std::pair(component->Top(), component->Left()); });
    const auto components = MakeObject<CRasterComponents>();
    components->AddObjects(sorted);
    return components;
}

// Does without the rules, grounds and grouping of a page: every blob goes into the one word. The
// text height is estimated from these blobs alone, and is set before DescribeWord() receives the
// style.
CPtr<CWordFragment> ExtractWordFragment(const Image::IImage& image, const IObjectsExtractionParams& params)
{
    const CInkLayer layer(CBlobs(CRunImage::FromImage(image)), false);
    const std::vector<CBlob>& blobs = layer.Blobs().All();
    if (blobs.empty())
        return nullptr;
    CWordStyle style{ { image.GetResolution() }, params.IsCjk() };
    style.scale.textHeight = EstimateTextHeight(blobs, style.scale, style.isHieroglyphic);
    std::vector<int> members(blobs.size());
    std::iota(members.begin(), members.end(), 0);
    CWord word = DescribeWord(blobs, std::move(members), style);
    // A single drawing among the blobs makes the whole word a drawing, whatever class
    // DescribeWord() gave it.
    if (std::ranges::any_of(blobs, [&](const CBlob& blob) { return IsDrawing(blob, style.scale); }))
        word.wordClass = WC_Drawing;
    return layer.CreateFragment(word, style.scale);
}

} // namespace Paginax
