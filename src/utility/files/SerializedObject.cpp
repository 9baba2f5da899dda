/*
 * Turns an object into bytes through a storing archive over a memory file, and back through a
 * loading one.
 */
#include "utility/files/SerializedObject.h"

#include <paginax/platform/base/Archive.h>
#include <paginax/platform/base/Factory.h>

namespace Utility {

CSerializedObject::CSerializedObject(const IObject* object)
{
    VEXO_ASSUME(object != nullptr);
    className = GetObjectClassName(*object);
    CMemoryFile file;
    CArchive archive(file, CArchive::AD_Store);
    // Storing changes nothing.
    const_cast<IObject*>(object)->Serialize(archive);
    bytes = file.Bytes();
}

CPtr<IObject> CSerializedObject::restore() const
{
    VEXO_ASSUME(!className.empty());
    // Serialize fills an object that already exists, so the factory first makes one from the
    // stored name.
    const auto object = DoCreateObject(className);
    CMemoryFile file(bytes);
    CArchive archive(file, CArchive::AD_Load);
    object->Serialize(archive);
    return object;
}

} // namespace Utility
