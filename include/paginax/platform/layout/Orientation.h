// How a page or a text lies. Both objects are born with unknown values and are copied with CopyObject.
#pragma once

#include <paginax/platform/base/Object.h>
#include <paginax/platform/layout/CommonConstants.h>

namespace Folimar {

// "Folimar.Orientation"
class IOrientation : public virtual IObject {
public:
    virtual TRotationType Rotation() const = 0;
    virtual void SetRotation(TRotationType rotation) = 0;
    virtual bool IsMirrored() const = 0;
    virtual void SetMirrored(bool isMirrored) = 0;

    // Becomes the orientation that undoes it. A mirrored one undoes itself.
    void Complement();
};

// "Folimar.TextOrientation"
class ITextOrientation : public virtual IObject {
public:
    virtual IOrientation& Orientation() = 0;
    virtual const IOrientation& Orientation() const = 0;
    virtual TTextReadingType ReadingType() const = 0;
    virtual void SetReadingType(TTextReadingType readingType) = 0;

    // Sets all three values; the text is not mirrored.
    void Set(TRotationType rotation, TTextReadingType readingType);
};

// Unmirrored orientations from the factory; by default upright, with horizontal lines.
CPtr<IOrientation> CreateOrientation(TRotationType rotation = RT_NoRotation);
CPtr<ITextOrientation> CreateTextOrientation(
    TRotationType rotation = RT_NoRotation, TTextReadingType readingType = TRT_Horizontal);

} // namespace Folimar
