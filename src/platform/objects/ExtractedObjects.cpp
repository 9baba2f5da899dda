#include <paginax/platform/objects/ExtractedObjectsData.h>

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/image/Transformations.h>

#include <algorithm>
#include <array>

namespace Paginax {
namespace {

template<class T>
using CObjects = CExtractedObjectsData::CObjects<T>;

// Horizontal, then vertical.
template<class TCollection>
using COrientedCollections = std::array<CPtr<const TCollection>, 2>;

// What the analysis takes for granted about each kind of object, beyond its rectangle.
bool isSound(const CPageObject&)
{
    return true;
}

bool isSound(const CWordFragment& word)
{
    return word.TextQuality().IsDefined() && word.PunctuationQuality().IsDefined()
        && (!word.HasKernel() || word.UpperLine() < word.BaseLine());
}

bool isSound(const CPageSeparator& separator)
{
    return separator.Quality().IsDefined();
}

bool isSound(const CInvertedZone& zone)
{
    return zone.Quality().IsDefined();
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
    struct CRegionWords {
        CPtr<const Image::IRegion> region;
        CPtr<const CWordFragments> words;
    };

    CPtr<const Image::IImage> image;
    int resolution;
    CSRect pageRect;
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

    decltype(CExtractedObjectsData::findVerticalWords) findVerticalWords;
    mutable CArray<CRegionWords> verticalWordsOfRegions;

    template<class TCollection, class T>
    CPtr<const TCollection> collect(const CObjects<T>& objects) const;
    template<class TCollection, class T>
    COrientedCollections<TCollection> collectByOrientation(const CObjects<T>& separators) const;
    CObjects<CWordFragment> knownVerticalWords(const Image::IRegion& region) const;
};

CExtractedObjects::CExtractedObjects(CExtractedObjectsData data)
    : image(data.image)
    , resolution(image->GetResolution())
    , pageRect(0, 0, image->GetWidth(), image->GetHeight())
    , extendedImage(data.extendedImage)
    , invertedExtendedImage(data.invertedExtendedImage)
    , gradientImage(data.gradientImage)
    , wordFragments(collect<CWordFragments>(data.wordFragments))
    , verticalWordFragments(collect<CWordFragments>(data.verticalWordFragments))
    , rasterComponents(collect<CRasterComponents>(data.rasterComponents))
    , gradientComponents(collect<CRasterComponents>(
          gradientImage != nullptr ? gradientImage->Data().Components() : CObjects<CRasterComponent>()))
    , black(collectByOrientation<CBlackSeparators>(data.blackSeparators))
    , dotted(collectByOrientation<CDottedSeparators>(data.dottedSeparators))
    , gradient(collectByOrientation<CGradientSeparators>(data.gradientSeparators))
    , white(collectByOrientation<CWhiteSeparators>(data.whiteSeparators))
    , invertedZones(collect<CInvertedZones>(data.invertedZones))
    , invertedZoneMargin(data.invertedZoneMargin)
    , textureAreas(collect<CTextureAreas>(data.textureAreas))
    , visibleXWords(collect<CWordFragments>(data.visibleXWords))
    , otherXWords(collect<CWordFragments>(data.otherXWords))
    , backgroundXImages(collect<CWordFragments>(data.backgroundXImages))
    , xVectorObjects(collect<CXVectorObjects>(data.xVectorObjects))
    , findVerticalWords(std::move(data.findVerticalWords))
{
    VEXO_ASSUME(image->IsBlackWhite());
}

const Image::IImage& CExtractedObjects::TransposedPageImage() const
{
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
    for (const CRegionWords& known : verticalWordsOfRegions) {
        if (known.region->IsEqualTo(&region))
            return *known.words;
    }
    const auto words =
        collect<CWordFragments>(findVerticalWords ? findVerticalWords(*this, region) : knownVerticalWords(region));
    verticalWordsOfRegions.push_back({ region.Copy(), words });
    return *words;
}

template<class TCollection, class T>
CPtr<const TCollection> CExtractedObjects::collect(const CObjects<T>& objects) const
{
    CArray<const T*> sorted(objects.begin(), objects.end());
    for (const T* object : sorted)
        VEXO_ASSUME(
            object != nullptr && !object->Rect().IsEmpty() && object->IsInsideRect(pageRect) && isSound(*object));
    std::ranges::stable_sort(sorted, {}, [](const T* object) { return std::pair(object->Top(), object->Left()); });

    const auto collection = MakeObject<TCollection>();
    collection->SetEstimatedObjectsCount(SizeOf(sorted));
    collection->AddObjects(sorted);
    return collection;
}

template<class TCollection, class T>
COrientedCollections<TCollection> CExtractedObjects::collectByOrientation(const CObjects<T>& separators) const
{
    CObjects<T> horizontal;
    CObjects<T> vertical;
    for (const CPtr<const T>& separator : separators)
        (separator->IsVertical() ? vertical : horizontal).push_back(separator);
    return { collect<TCollection>(horizontal), collect<TCollection>(vertical) };
}

CObjects<CWordFragment> CExtractedObjects::knownVerticalWords(const Image::IRegion& region) const
{
    CObjects<CWordFragment> words;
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
    VEXO_ASSUME(MinPageResolution <= info.GetXResolution() && info.GetXResolution() <= MaxPageResolution
        && "the image's resolution must lie from MinPageResolution to MaxPageResolution");
}

CPtr<const IExtractedObjects> CreateExtractedObjects(CExtractedObjectsData data)
{
    CheckPageResolution(data.image);
    return MakeObject<CExtractedObjects>(std::move(data));
}

} // namespace Paginax
