// The text of a page, read on request. Rectangles are in image coordinates.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/language/Recognizer.h>

namespace Folimar {

class IPageObjects;

class IRecognizedObjects : public virtual IObject {
public:
    // When false, the two Recognize operations find nothing and need not be asked.
    virtual bool IsRecognitionAvailable() const = 0;
    // The white border, in pixels, that the recogniser wants around what it reads.
    virtual int Margin() const = 0;
    // Never null.
    virtual CPtr<const IRecognizerText> RecognizeText(const CRect& rect, bool isInverted, bool isRightToLeft) const = 0;
    // The readings of a single character, best first.
    virtual CArray<CCharRecognitionVariant> RecognizeCharacter(
        const CRect& rect, bool isInverted, bool isRightToLeft) const = 0;
    // The recognition context, which orientation detection needs too. May be null.
    virtual const IRecognizerParams* RecognizerParams() const = 0;
};

// What a host passes to the analysis: by default no languages, and the factory's "RecognizerSession".
CPtr<const IRecognizedObjects> CreateRecognizedObjects(
    const IPageObjects& pageObjects, const IRecognizerParams* params = nullptr, IRecognizerSession* session = nullptr);

// For a transformed page, from those of the page it was made of, with new page services and a new recogniser session.
CPtr<const IRecognizedObjects> DeriveRecognizedObjects(
    const IPageObjects& transformed, const IRecognizedObjects& source);

// Where to recognise a rectangle of the page objects: in image coordinates, grown by the margin and clipped to the
// page image. The internal error when nothing is left.
CRect RecognitionRect(const IPageObjects& pageObjects, const IRecognizedObjects& recognizedObjects, const CRect& rect);

} // namespace Folimar
