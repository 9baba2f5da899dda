// The text of a page, read on request. Rectangles are in image coordinates.
//
// A host passes the analysis those that CreateRecognizedObjects makes of its recogniser session, or implements the
// interface itself. Its own are held to the rules of Recognizer.h as a session is: the session of an analysis asks them
// through CheckedRecognizedObjects, and refuses what breaks a rule with the internal error whose text begins
// "IRecognizedObjects:" and names the rule.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/language/Recognizer.h>

namespace Folimar {

class IPageObjects;

class IRecognizedObjects : public virtual IObject {
public:
    // When false, the two Recognize operations find nothing and need not be asked.
    virtual bool IsRecognitionAvailable() const = 0;
    // The white border, in pixels, that the recogniser wants around what it reads; at least 0.
    virtual int Margin() const = 0;
    // Never null; its lines and words are not null, and every word has a reading.
    virtual CPtr<const IRecognizerText> RecognizeText(const CRect& rect, bool isInverted, bool isRightToLeft) const = 0;
    // The readings of a single character, best first.
    virtual CArray<CCharRecognitionVariant> RecognizeCharacter(
        const CRect& rect, bool isInverted, bool isRightToLeft) const = 0;
    // The recognition context, which orientation detection needs too. May be null: a text's orientation is then
    // detected with a context of no languages, and that of a table's cells is not detected.
    virtual const IRecognizerParams* RecognizerParams() const = 0;
};

// What a host passes to the analysis: by default no languages, and the factory's "RecognizerSession".
CPtr<const IRecognizedObjects> CreateRecognizedObjects(
    const IPageObjects& pageObjects, const IRecognizerParams* params = nullptr, IRecognizerSession* session = nullptr);

// Every answer held to the rules of Recognizer.h as it comes: a margin wider than any image is the whole image, and a
// text is a copy with each weight below 0 made 0. Checked objects are given back as they are.
CPtr<const IRecognizedObjects> CheckedRecognizedObjects(const IRecognizedObjects& recognizedObjects);

// For a transformed page, from those of the page it was made of, with new page services and a new recogniser session.
CPtr<const IRecognizedObjects> DeriveRecognizedObjects(
    const IPageObjects& transformed, const IRecognizedObjects& source);

// Where to recognise a rectangle of the page objects: in image coordinates, grown by the margin and clipped to the
// page image. The internal error when nothing is left.
CRect RecognitionRect(const IPageObjects& pageObjects, const IRecognizedObjects& recognizedObjects, const CRect& rect);

} // namespace Folimar
