// The page's objects as image objects at the working resolution, made once for all generations on the page.
#pragma once

#include "models/pgx7/objects/ImageObject.h"
#include "models/pgx7/objects/ImageSource.h"

namespace Folimar {
class IPageObjects;
}

namespace Pgx7 {

// All lists are sorted top-down.
struct CImageSourceObjects {
    // Black, dotted and gradient.
    CImageObjectList Separators;
    // Vertical ones of good quality.
    CImageObjectList WhiteSeparators;
    // The word list: all word fragments, inverted ones too, and every inverted zone as a picture.
    CImageObjectList Objects;
    CImageObjectList SeparatorDots;
    // Those not inverted, and every inverted zone as a solid one.
    CImageObjectList Components;
    CImageObjectList InvertedComponents;
    CImageObjectList InvertedWordFragments;
    // Bare rectangles that make up the zones.
    CImageObjectList InvertedZones;
    // Borrowed.
    const CImageSource* ImageSource = nullptr;
};

namespace PageImageSourceObjects {

// Replaces both of the caller's objects.
void CreateImageSourceObjects(const Folimar::IPageObjects* pageObjects, std::unique_ptr<CImageSource>& imageSource,
    std::unique_ptr<CImageSourceObjects>& objects);
// For text extraction: marks the vertical rules that text runs across. Needs the run parameters.
void CorrectImageSourceObjects(CImageSourceObjects& objects);

} // namespace PageImageSourceObjects
} // namespace Pgx7
