// Tells how the text in a part of a page lies.
#pragma once

#include <paginax/platform/layout/PageServices.h>

#include <cstdint>

namespace Paginax::Services {

class CTextOrientationDetector {
public:
    CTextOrientationDetector(const Folimar::IPageObjects& page, const IRecognizerParams& recognizerParams,
        const IOrientationDetectionParams& params, IRecognizerSession& session);

    // Gives the block the orientation of the text in a region of the image, as the text lies in the image: what is
    // found in the objects goes with the page's motion. In doubt, text is upright in the objects.
    void Detect(const Image::IRegion& imageRegion, Folimar::ITextBlock& block) const;

private:
    const Folimar::IPageObjects& page;
    const IRecognizerParams& recognizerParams;
    const IOrientationDetectionParams& params;
    IRecognizerSession& session;

    Folimar::TRotationType detectRotation(const Image::IRegion& region, bool isInverted) const;
    std::int64_t readingScore(const Image::IRegion& region, Folimar::TRotationType rotation, bool isInverted) const;
};

} // namespace Paginax::Services
