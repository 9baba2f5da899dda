/*
 * Creates an objects extraction by its name, so callers need no concrete class.
 */
#include <paginax/platform/objects/ObjectsExtraction.h>

#include <paginax/platform/base/Factory.h>

namespace Paginax {

CPtr<IObjectsExtraction> CreateObjectsExtraction()
{
    return CreateObject<IObjectsExtraction>(ObjectsExtractionName);
}

} // namespace Paginax
