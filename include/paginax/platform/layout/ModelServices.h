// The questions that the page-layout object model answers about its own values.
#pragma once

#include <paginax/platform/base/Object.h>
#include <paginax/platform/language/LanguageId.h>
#include <paginax/platform/layout/CommonConstants.h>
#include <paginax/platform/objects/TextGraphicsType.h>

class IRecognizerParams;

namespace Folimar {

class ILayout;
class IOrientation;
class ITextOrientation;

// "Folimar.ValidationServices". "Unknown" is a valid value of the enumerations that have it; null is no valid object.
class IValidationServices : public virtual IObject {
public:
    virtual bool IsValidRotationType(TRotationType type) const = 0;
    virtual bool IsValidInversionType(TInversionType type) const = 0;
    virtual bool IsValidTextGraphicsType(TTextGraphicsType type) const = 0;
    virtual bool IsValidTextReadingType(TTextReadingType type) const = 0;
    virtual bool IsValidInfoProcessingMode(TInfoProcessingMode mode) const = 0;
    virtual bool IsValidOrientation(const IOrientation* orientation) const = 0;
    virtual bool IsValidTextOrientation(const ITextOrientation* orientation) const = 0;
    // A tree of valid blocks whose tables have ordered lines and cells on their grids. Blocks may overlap.
    virtual bool IsValidLayout(const ILayout* layout) const = 0;
};

// "Folimar.LanguageServices"
class ILanguageServices : public virtual IObject {
public:
    virtual TTextGraphicsType GetTextGraphicsType(TLanguageId language) const = 0;
    // That of the language whose script asks most of the extraction; Latin for no language, and for null.
    virtual TTextGraphicsType GetTextGraphicsType(const IRecognizerParams* params) const = 0;
    // Whether objects extracted for one class will do for the other.
    virtual bool AreTextGraphicTypesEquivalent(TTextGraphicsType first, TTextGraphicsType second) const = 0;
};

} // namespace Folimar
