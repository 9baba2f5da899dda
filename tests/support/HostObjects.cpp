#include "support/HostObjects.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

template<class T>
using CObjects = CExtractedObjectsData::CObjects<T>;

template<class TCollection>
auto listOf(const TCollection& collection)
{
    using T = std::remove_cv_t<std::remove_pointer_t<decltype(*collection.begin())>>;
    CObjects<T> objects;
    for (const T* object : collection)
        objects.push_back(object);
    return objects;
}

template<class T>
void appendTo(CObjects<T>& target, const CObjects<T>& more)
{
    target.insert(target.end(), more.begin(), more.end());
}

} // namespace

CExtractedObjectsData CopyOfExtractedObjects(const IExtractedObjects& objects)
{
    CExtractedObjectsData data;
    data.image = &objects.PageImage();
    data.extendedImage = &objects.ExtendedImage();
    data.invertedExtendedImage = &objects.InvertedExtendedImage();
    data.gradientImage = objects.GradientImage();
    data.wordFragments = listOf(objects.WordFragments());
    data.verticalWordFragments = listOf(objects.VerticalWordFragments());
    data.rasterComponents = listOf(objects.RasterComponents());
    for (const bool isVertical : { false, true }) {
        appendTo(data.blackSeparators, listOf(objects.BlackSeparators(isVertical)));
        appendTo(data.dottedSeparators, listOf(objects.DottedSeparators(isVertical)));
        appendTo(data.gradientSeparators, listOf(objects.GradientSeparators(isVertical)));
        appendTo(data.whiteSeparators, listOf(objects.WhiteSeparators(isVertical)));
    }
    data.invertedZones = listOf(objects.InvertedZones());
    data.invertedZoneMargin = objects.InvertedZoneMargin();
    data.textureAreas = listOf(objects.TextureAreas());
    data.visibleXWords = listOf(objects.VisibleXWords());
    data.otherXWords = listOf(objects.OtherXWords());
    data.backgroundXImages = listOf(objects.BackgroundXImages());
    data.xVectorObjects = listOf(objects.XVectorObjects());
    data.findVerticalWords = [source = CPtr<const IExtractedObjects>(&objects)](
                                 const IExtractedObjects&, const Image::IRegion& region) {
        return listOf(source->VerticalWordFragments(region));
    };
    return data;
}

} // namespace Paginax
