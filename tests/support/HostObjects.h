// A host's own page objects, made as a host makes them from what an extraction gave.
#pragma once

#include <paginax/platform/objects/ExtractedObjectsData.h>

namespace Paginax {

// A host's copy of the extraction's objects: the very objects, in new lists.
CExtractedObjectsData CopyOfExtractedObjects(const IExtractedObjects& objects);

} // namespace Paginax
