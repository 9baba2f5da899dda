// The tones of a page, on which the picture classifiers tell photographs from print.
#pragma once

#include <paginax/platform/base/Object.h>

namespace Image {
class IImage;
}

namespace Paginax {

class IGradientImages : public virtual IObject {
public:
    virtual bool IsUsable() const = 0;
    // The grey or colour image, in page coordinates; null for a page that has only black and white. The analysis reads
    // it on the objects' page, as IPageObjects::GradientImagesOnObjectsPage moves it there.
    virtual const Image::IImage* ToneImage() const = 0;
};

} // namespace Paginax
