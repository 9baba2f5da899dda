/*
 * Turns the lists of objects that a host found on a page into the checked, sorted collections that
 * the page analysis reads. The constructor checks the image first, takes the page's rectangle from
 * it, and then holds every listed object against that rectangle; the first broken rule ends the
 * construction with an internal error that names the culprit. Separators are split by direction on
 * the way. Transposed and labelled images, and the vertical words of a region, are worked out when
 * first asked for and then kept, so the const getters do change state.
 */
#include <paginax/platform/objects/ExtractedObjectsData.h>

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/image/Transformations.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <unordered_set>

namespace Paginax {
namespace {

template<class T>
using CObjects = CExtractedObjectsData::CObjects<T>;

// Horizontal, then vertical.
template<class TCollection>
using COrientedCollections = std::array<CPtr<const TCollection>, 2>;

// Refuses what a host hands over: the internal error, naming the list, the object's place in it and the rule.
[[noreturn]] void refuse(std::string_view list, int index, const CPageObject* object, std::string_view rule)
{
    // The rule completes a sentence, as in "CreateExtractedObjects: wordFragments[3] at ... is
    // empty", so the texts that the brokenRule functions return must begin with a verb. A null
    // object has no rectangle to show.
    std::ostringstream text;
    text << "CreateExtractedObjects: " << list << "[" << index << "]";
    if (object != nullptr)
        text << " at " << object->Rect();
    text << " " << rule;
    GenerateInternalError(text.str().c_str(), __FILE__, __LINE__);
}

[[noreturn]] void refuseImage(std::string_view rule)
{
    GenerateInternalError(("CreateExtractedObjects: the image " + std::string(rule)).c_str(), __FILE__, __LINE__);
}

bool isOnScale(CQuality quality)
{
    // Both ends belong to the scale.
    return WorstQuality <= quality && quality <= BestQuality;
}

// Whether a page of the given size can hold such ink: no count below 0 or above its pixels, no run longer than its
// side. Within these, every sum and product that the analysis makes of them is taken wide enough.
bool isHeldByPage(const CRasterStatistics& ink, const CSRect& pageRect)
{
    // The product is taken wide because two int sides can multiply beyond int. A page of 100 by 50
    // allows counts up to 5000, a horizontal run up to 100 and a vertical one up to 50.
    const int64_t pixels = WideProduct(pageRect.Width(), pageRect.Height());
    const auto isCount = [&](int count) { return 0 <= count && count <= pixels; };
    return isCount(ink.blackPixels) && isCount(ink.holes) && isCount(ink.horizontalRuns) && isCount(ink.verticalRuns)
        && 0 <= ink.longestHorizontalRun && ink.longestHorizontalRun <= pageRect.Width() && 0 <= ink.longestVerticalRun
        && ink.longestVerticalRun <= pageRect.Height();
}

const char* brokenRuleOfInk(const CRasterObjectInfo* ink, const CSRect& pageRect)
{
    // Ink is optional: an object without it breaks no rule here.
    if (ink == nullptr)
        return nullptr;
    if (!isHeldByPage(ink->Statistics(), pageRect))
        return "has ink whose statistics lie outside what the page can hold";
    // The total and its parts are checked separately, since nothing here ties the statistics of
    // the whole to the sum of its components.
    for (const CRasterComponent* component : ink->Components()) {
        if (component == nullptr)
            return "has a null component in its ink";
        if (!isHeldByPage(component->Statistics(), pageRect))
            return "has a component whose statistics lie outside what the page can hold";
    }
    return nullptr;
}

// What the analysis takes for granted about each kind of object beyond its rectangle: the rule that it breaks, or null.
const char* brokenRule(const CPageObject&, const CSRect&)
{
    // The fallback for kinds without an overload of their own; their rectangle and shape have been
    // checked by brokenRuleOfObject.
    return nullptr;
}

const char* brokenRule(const CRasterComponent& component, const CSRect& pageRect)
{
    return isHeldByPage(component.Statistics(), pageRect) ? nullptr
                                                          : "has statistics that lie outside what the page can hold";
}

const char* brokenRule(const CWordFragment& word, const CSRect& pageRect)
{
    if (!isOnScale(word.TextQuality()))
        return "has a text quality that is undefined or outside 0 to 1024";
    if (!isOnScale(word.PunctuationQuality()))
        return "has a punctuation quality that is undefined or outside 0 to 1024";
    // The lines count only if the word has a kernel. Rows grow downwards, so the upper line must
    // have the smaller number: 30 over 40 passes, 40 over 40 is refused as having no height.
    if (word.HasKernel() && word.UpperLine() >= word.BaseLine())
        return "has an upside-down kernel";
    return brokenRuleOfInk(word.RasterInfo(), pageRect);
}

const char* brokenRule(const CPageSeparator& separator, const CSRect&)
{
    return isOnScale(separator.Quality()) ? nullptr : "has a quality that is undefined or outside 0 to 1024";
}

const char* brokenRule(const CBlackSeparator& rule, const CSRect& pageRect)
{
    // The cast picks the overload for separators in general; without it the call would choose this
    // very function and never end.
    if (const char* broken = brokenRule(static_cast<const CPageSeparator&>(rule), pageRect))
        return broken;
    // Its stroke width is its pixels per run.
    const CRasterObjectInfo* ink = rule.RasterInfo();
    // Zero runs pass as a count in isHeldByPage, so they need this test of their own: they would
    // become a divisor of zero in the stroke width.
    if (ink != nullptr && (ink->Statistics().horizontalRuns < 1 || ink->Statistics().verticalRuns < 1))
        return "has ink whose statistics count no runs along one of the axes";
    return brokenRuleOfInk(ink, pageRect);
}

const char* brokenRule(const CInvertedZone& zone, const CSRect&)
{
    return isOnScale(zone.Quality()) ? nullptr : "has a quality that is undefined or outside 0 to 1024";
}

// The rules of every object, then those of its kind.
template<class T>
const char* brokenRuleOfObject(const T& object, const CSRect& pageRect)
{
    // These tests come first, so the rules of a kind can rely on a rectangle that is not empty and
    // lies on the page.
    if (object.Rect().IsEmpty())
        return "is empty";
    if (!object.IsInsideRect(pageRect))
        return "leaves the page";
    if (object.HasShape() && object.Shape()->Rect() != object.Rect())
        return "has a shape whose bounds are not its rectangle";
    // The overload is chosen by the static type T. Overloads in this unnamed namespace must stand
    // above this template: one declared further down would not be found, and its kind would
    // quietly fall back to a more general rule.
    return brokenRule(object, pageRect);
}

// The inverted zones are widened by their margin on either side: one beyond the largest image reaches past all that a
// page holds, and its sum with a coordinate may leave the range of int.
int checkedZoneMargin(int margin)
{
    // Negative margins are accepted too, down to the same size. The message names the field of the
    // data, as the margin has no list or index for refuse to report.
    if (margin < -Image::MaxImageDimension || margin > Image::MaxImageDimension) {
        GenerateInternalError(("CreateExtractedObjects: invertedZoneMargin " + std::to_string(margin)
                                  + " is wider than the largest image")
                                  .c_str(),
            __FILE__, __LINE__);
    }
    return margin;
}

const Image::IImage& checkedImage(const Image::IImage* image)
{
    // The null test must come first, as the others read the image. The resolution is left to
    // CheckPageResolution, which other code can call by itself.
    if (image == nullptr)
        refuseImage("is missing");
    if (!image->IsBlackWhite())
        refuseImage("is not black and white");
    // An empty page leaves the analysis no region to give its layout.
    if (image->GetWidth() < 1 || image->GetHeight() < 1)
        refuseImage("has no pixels");
    CheckPageResolution(image);
    return *image;
}

class CExtractedObjects : public IExtractedObjects {
public:
    explicit CExtractedObjects(CExtractedObjectsData data);

    int Resolution() const override { return resolution; }
    CSRect PageRect() const override { return pageRect; }

    const Image::IImage& PageImage() const override { return *image; }
    const Image::IImage& TransposedPageImage() const override;
    const CExtendedRleImage& ExtendedImage() const override;
    const CExtendedRleImage& InvertedExtendedImage() const override;
    const CExtendedRleImage* GradientImage() const override { return gradientImage; }

    const CWordFragments& WordFragments() const override { return *wordFragments; }
    const CWordFragments& VerticalWordFragments() const override { return *verticalWordFragments; }
    const CWordFragments& VerticalWordFragments(const Image::IRegion& region) const override;

    const CRasterComponents& RasterComponents() const override { return *rasterComponents; }
    const CRasterComponents& GradientComponents() const override { return *gradientComponents; }

    // The flag serves as the index: false is 0, the horizontal collection, and true is 1, the
    // vertical one. collectByOrientation returns them in that order, and the three getters below
    // count on it too.
    const CBlackSeparators& BlackSeparators(bool isVertical) const override { return *black[isVertical]; }
    const CDottedSeparators& DottedSeparators(bool isVertical) const override { return *dotted[isVertical]; }
    const CGradientSeparators& GradientSeparators(bool isVertical) const override { return *gradient[isVertical]; }
    const CWhiteSeparators& WhiteSeparators(bool isVertical) const override { return *white[isVertical]; }

    const CInvertedZones& InvertedZones() const override { return *invertedZones; }
    int InvertedZoneMargin() const override { return invertedZoneMargin; }
    const CTextureAreas& TextureAreas() const override { return *textureAreas; }

    const CWordFragments& VisibleXWords() const override { return *visibleXWords; }
    const CWordFragments& OtherXWords() const override { return *otherXWords; }
    const CWordFragments& BackgroundXImages() const override { return *backgroundXImages; }
    const CXVectorObjects& XVectorObjects() const override { return *xVectorObjects; }

private:
    // One answered request: a copy of the region asked for and the words found in it.
    struct CRegionWords {
        CPtr<const Image::IRegion> region;
        CPtr<const CWordFragments> words;
    };

    CPtr<const Image::IImage> image;
    // The order of the members matters, because they are initialised in the order of declaration:
    // resolution and pageRect read image, and each collection made after them is checked against
    // pageRect. Moving a collection above pageRect would check it against an unset rectangle.
    int resolution;
    CSRect pageRect;
    // Filled by const getters on first use. The two labelled images after it may also come ready
    // from the host, in which case they are not made again.
    mutable CPtr<const Image::IImage> transposedImage;
    mutable CPtr<const CExtendedRleImage> extendedImage;
    mutable CPtr<const CExtendedRleImage> invertedExtendedImage;
    CPtr<const CExtendedRleImage> gradientImage;

    CPtr<const CWordFragments> wordFragments;
    CPtr<const CWordFragments> verticalWordFragments;
    CPtr<const CRasterComponents> rasterComponents;
    CPtr<const CRasterComponents> gradientComponents;
    COrientedCollections<CBlackSeparators> black;
    COrientedCollections<CDottedSeparators> dotted;
    COrientedCollections<CGradientSeparators> gradient;
    COrientedCollections<CWhiteSeparators> white;
    CPtr<const CInvertedZones> invertedZones;
    int invertedZoneMargin;
    CPtr<const CTextureAreas> textureAreas;
    CPtr<const CWordFragments> visibleXWords;
    CPtr<const CWordFragments> otherXWords;
    CPtr<const CWordFragments> backgroundXImages;
    CPtr<const CXVectorObjects> xVectorObjects;

    // May be unset, in which case the region's words are picked from verticalWordFragments.
    decltype(CExtractedObjectsData::findVerticalWords) findVerticalWords;
    mutable CArray<CRegionWords> verticalWordsOfRegions;

    template<class TCollection, class T>
    CPtr<const TCollection> collect(const CObjects<T>& objects, std::string_view list) const;
    template<class TCollection, class T>
    COrientedCollections<TCollection> collectByOrientation(const CObjects<T>& separators, std::string_view list) const;
    static const CObjects<CWordFragment>& horizontalWords(const CObjects<CWordFragment>& words);
    CObjects<CWordFragment> knownVerticalWords(const Image::IRegion& region) const;
};

// The data is taken by value, so the lists stay alive until the last collection is built, even
// though horizontalWords only passes a reference through.
CExtractedObjects::CExtractedObjects(CExtractedObjectsData data)
    : image(&checkedImage(data.image))
    , resolution(image->GetResolution())
    , pageRect(0, 0, image->GetWidth(), image->GetHeight())
    , extendedImage(data.extendedImage)
    , invertedExtendedImage(data.invertedExtendedImage)
    , gradientImage(data.gradientImage)
    , wordFragments(collect<CWordFragments>(horizontalWords(data.wordFragments), "wordFragments"))
    , verticalWordFragments(collect<CWordFragments>(data.verticalWordFragments, "verticalWordFragments"))
    , rasterComponents(collect<CRasterComponents>(data.rasterComponents, "rasterComponents"))
    , gradientComponents(collect<CRasterComponents>(
          gradientImage != nullptr ? gradientImage->Data().Components() : CObjects<CRasterComponent>(),
          "the components of gradientImage"))
    , black(collectByOrientation<CBlackSeparators>(data.blackSeparators, "blackSeparators"))
    , dotted(collectByOrientation<CDottedSeparators>(data.dottedSeparators, "dottedSeparators"))
    , gradient(collectByOrientation<CGradientSeparators>(data.gradientSeparators, "gradientSeparators"))
    , white(collectByOrientation<CWhiteSeparators>(data.whiteSeparators, "whiteSeparators"))
    , invertedZones(collect<CInvertedZones>(data.invertedZones, "invertedZones"))
    , invertedZoneMargin(checkedZoneMargin(data.invertedZoneMargin))
    , textureAreas(collect<CTextureAreas>(data.textureAreas, "textureAreas"))
    , visibleXWords(collect<CWordFragments>(data.visibleXWords, "visibleXWords"))
    , otherXWords(collect<CWordFragments>(data.otherXWords, "otherXWords"))
    , backgroundXImages(collect<CWordFragments>(data.backgroundXImages, "backgroundXImages"))
    , xVectorObjects(collect<CXVectorObjects>(data.xVectorObjects, "xVectorObjects"))
    , findVerticalWords(std::move(data.findVerticalWords))
{
}

const Image::IImage& CExtractedObjects::TransposedPageImage() const
{
    // Later calls return the same image, so the reference stays good for as long as this object
    // lives.
    if (transposedImage == nullptr)
        transposedImage = Image::TransposeBWImage(image);
    return *transposedImage;
}

const CExtendedRleImage& CExtractedObjects::ExtendedImage() const
{
    if (extendedImage == nullptr)
        extendedImage = CExtendedRleImage::Label(image);
    return *extendedImage;
}

const CExtendedRleImage& CExtractedObjects::InvertedExtendedImage() const
{
    if (invertedExtendedImage == nullptr) {
        invertedExtendedImage =
            CExtendedRleImage::Label(Image::CreateImage(Image::CT_BlackWhite, Image::CImageFormat(*image->GetInfo())));
    }
    return *invertedExtendedImage;
}

const CWordFragments& CExtractedObjects::VerticalWordFragments(const Image::IRegion& region) const
{
    // Regions are compared by their content and not by address, so an equal region built anew by
    // the caller finds the earlier answer. The search is linear over all regions asked for so far.
    for (const CRegionWords& known : verticalWordsOfRegions) {
        if (known.region->IsEqualTo(&region))
            return *known.words;
    }
    // The host's finder runs long after construction, so its words pass through the same checks as
    // the listed ones and a bad one is refused here, under the name findVerticalWords.
    const auto words = collect<CWordFragments>(
        findVerticalWords ? findVerticalWords(*this, region) : knownVerticalWords(region), "findVerticalWords");
    // The region is copied because the caller's may change or go away. The array may move its
    // entries as it grows, but the words are held by pointer, so references returned earlier stay
    // valid.
    verticalWordsOfRegions.push_back({ region.Copy(), words });
    return *words;
}

// An object listed more than once is taken once.
template<class TCollection, class T>
CPtr<const TCollection> CExtractedObjects::collect(const CObjects<T>& objects, std::string_view list) const
{
    CArray<const T*> sorted;
    sorted.reserve(objects.size());
    std::unordered_set<const T*> listed;
    for (int index = 0; index < SizeOf(objects); ++index) {
        const T* object = objects[index];
        if (object == nullptr)
            refuse(list, index, nullptr, "is null");
        if (const char* broken = brokenRuleOfObject(*object, pageRect))
            refuse(list, index, object, broken);
        // Duplicates are told by address: two different objects with equal rectangles both stay.
        // The rules are checked before this, so the reported index is always the place in the
        // given list.
        if (listed.insert(object).second)
            sorted.push_back(object);
    }
    // Top to bottom, then left to right: objects at (top, left) 20,5 then 10,40 then 10,8 come out
    // as 10,8 then 10,40 then 20,5. Being stable, the sort leaves objects with the same corner in
    // their listed order.
    std::ranges::stable_sort(sorted, {}, [](const T* object) { return std::pair(object->Top(), object->Left()); });

    const auto collection = MakeObject<TCollection>();
    collection->SetEstimatedObjectsCount(SizeOf(sorted));
    collection->AddObjects(sorted);
    return collection;
}

template<class TCollection, class T>
COrientedCollections<TCollection> CExtractedObjects::collectByOrientation(
    const CObjects<T>& separators, std::string_view list) const
{
    // Checked here, so that a refusal gives the place in the list as it was handed over.
    for (int index = 0; index < SizeOf(separators); ++index) {
        if (separators[index] == nullptr)
            refuse(list, index, nullptr, "is null");
        if (const char* broken = brokenRuleOfObject(*separators[index], pageRect))
            refuse(list, index, separators[index], broken);
    }
    // Splitting renumbers the objects: in a list of horizontal, vertical, horizontal, vertical,
    // the last has index 3 but would be reported as 1 from the vertical half. Collecting the
    // halves repeats the checks, which have been passed by then, and also drops duplicates.
    CObjects<T> horizontal;
    CObjects<T> vertical;
    for (const CPtr<const T>& separator : separators)
        (separator->IsVertical() ? vertical : horizontal).push_back(separator);
    return { collect<TCollection>(horizontal, list), collect<TCollection>(vertical, list) };
}

// The horizontal words read along the rows; vertical ones have a list of their own.
const CObjects<CWordFragment>& CExtractedObjects::horizontalWords(const CObjects<CWordFragment>& words)
{
    // Null entries are skipped here and refused by collect afterwards. As this loop runs over the
    // whole list first, a vertical word at index 5 is reported before a null at index 2.
    for (int index = 0; index < SizeOf(words); ++index) {
        if (words[index] != nullptr && words[index]->IsVertical())
            refuse("wordFragments", index, words[index], "is vertical: vertical words belong in verticalWordFragments");
    }
    return words;
}

CObjects<CWordFragment> CExtractedObjects::knownVerticalWords(const Image::IRegion& region) const
{
    CObjects<CWordFragment> words;
    // The rectangle gives the candidates, and the region itself then decides: with an L-shaped
    // region, a word lying in the notch is dropped, while one that only partly overlaps the region
    // stays whole.
    verticalWordFragments->GetRectObjects(region.Rect(), words);
    std::erase_if(words, [&](const CWordFragment* word) { return !region.HasIntersection(word->Rect()); });
    return words;
}

} // namespace

// The analysis measures a page in one resolution, and only within the range for which its measures are made.
void CheckPageResolution(const Image::IImage* image)
{
    VEXO_ASSUME(image != nullptr);
    const Image::IImageInfo& info = *image->GetInfo();
    VEXO_ASSUME(info.GetXResolution() == info.GetYResolution() && "the image's two resolutions must be equal");
    // Since both resolutions are equal by now, testing the horizontal one covers both; the limits
    // themselves are allowed.
    VEXO_ASSUME(MinPageResolution <= info.GetXResolution() && info.GetXResolution() <= MaxPageResolution
        && "the image's resolution must lie from MinPageResolution to MaxPageResolution");
}

CPtr<const IExtractedObjects> CreateExtractedObjects(CExtractedObjectsData data)
{
    // Listed objects are checked before this returns, whereas words from findVerticalWords are
    // checked when a region is first asked for.
    return MakeObject<CExtractedObjects>(std::move(data));
}

} // namespace Paginax
