// One-line questions to the services of the page-layout object model. Each call creates its service anew.
#pragma once

#include <paginax/platform/layout/ModelServices.h>

namespace FolimarWrapper {

Vexo::CPtr<Folimar::IValidationServices> CreateValidationServices();
Vexo::CPtr<Folimar::ILanguageServices> CreateLanguageServices();

bool IsValidRotationType(Folimar::TRotationType type);
bool IsValidInversionType(Folimar::TInversionType type);
bool IsValidTextGraphicsType(Folimar::TTextGraphicsType type);
bool IsValidTextReadingType(Folimar::TTextReadingType type);
bool IsValidInfoProcessingMode(Folimar::TInfoProcessingMode mode);
bool IsValidOrientation(const Folimar::IOrientation* orientation);
bool IsValidTextOrientation(const Folimar::ITextOrientation* orientation);
bool IsValidLayout(const Folimar::ILayout* layout);

Folimar::TTextGraphicsType GetTextGraphicsType(TLanguageId language);
Folimar::TTextGraphicsType GetTextGraphicsType(const IRecognizerParams* params);
bool AreTextGraphicTypesEquivalent(Folimar::TTextGraphicsType first, Folimar::TTextGraphicsType second);

// Needs no service. The internal error for a value that is no script class.
constexpr bool IsHieroglyphic(Folimar::TTextGraphicsType type)
{
    return Folimar::IsCjk(type);
}

} // namespace FolimarWrapper
