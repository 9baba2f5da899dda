/*
 * Passes questions about layout values and script classes on to two services, which the object
 * factory creates by name. Checks of a value or object go to the validation services, and
 * questions about text graphics types go to the language services. Nothing is kept between calls.
 */
#include "toolset/language/FolimarWrapper.h"

#include <paginax/platform/base/Factory.h>

namespace FolimarWrapper {

using namespace Folimar;

CPtr<IValidationServices> CreateValidationServices()
{
    // The string selects the object to create, and the template argument is the interface through
    // which it is used.
    return CreateObject<IValidationServices>(L"Folimar.ValidationServices");
}

CPtr<ILanguageServices> CreateLanguageServices()
{
    return CreateObject<ILanguageServices>(L"Folimar.LanguageServices");
}

bool IsValidRotationType(TRotationType type)
{
    // The temporary pointer holds the service until the full expression ends, so it outlives the
    // call made on it.
    return CreateValidationServices()->IsValidRotationType(type);
}

bool IsValidInversionType(TInversionType type)
{
    return CreateValidationServices()->IsValidInversionType(type);
}

bool IsValidTextGraphicsType(TTextGraphicsType type)
{
    return CreateValidationServices()->IsValidTextGraphicsType(type);
}

bool IsValidTextReadingType(TTextReadingType type)
{
    return CreateValidationServices()->IsValidTextReadingType(type);
}

bool IsValidInfoProcessingMode(TInfoProcessingMode mode)
{
    return CreateValidationServices()->IsValidInfoProcessingMode(mode);
}

bool IsValidOrientation(const IOrientation* orientation)
{
    // The pointer goes on unchecked, so the answer for null is the service's own.
    return CreateValidationServices()->IsValidOrientation(orientation);
}

bool IsValidTextOrientation(const ITextOrientation* orientation)
{
    return CreateValidationServices()->IsValidTextOrientation(orientation);
}

bool IsValidLayout(const ILayout* layout)
{
    return CreateValidationServices()->IsValidLayout(layout);
}

TTextGraphicsType GetTextGraphicsType(TLanguageId language)
{
    return CreateLanguageServices()->GetTextGraphicsType(language);
}

TTextGraphicsType GetTextGraphicsType(const IRecognizerParams* params)
{
    return CreateLanguageServices()->GetTextGraphicsType(params);
}

bool AreTextGraphicTypesEquivalent(TTextGraphicsType first, TTextGraphicsType second)
{
    return CreateLanguageServices()->AreTextGraphicTypesEquivalent(first, second);
}

} // namespace FolimarWrapper
