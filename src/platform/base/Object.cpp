/*
 * Copies and compares objects by way of their serialized form, and counts references.
 * AssignContent loads what storeInMemory has written, so it carries over just what Serialize
 * stores, and equality means equal bytes.
 */
#include <paginax/platform/base/Object.h>

#include <paginax/platform/base/Archive.h>

namespace Vexo {
namespace {

CMemoryFile storeInMemory(const IObject& object)
{
    CMemoryFile file;
    CArchive archive(file, CArchive::AD_Store);
    // One method serves both directions; storing changes nothing.
    const_cast<IObject&>(object).Serialize(archive);
    // Loading has to start at the first byte.
    file.SeekToBegin();
    return file;
}

} // namespace

IObject::~IObject() = default;

void IObject::Serialize(CArchive&)
{
    VEXO_UNREACHABLE();
}

void IObject::AssignContent(const IObject& source)
{
    CMemoryFile file = storeInMemory(source);
    CArchive archive(file, CArchive::AD_Load);
    Serialize(archive);
}

bool IObject::TryAddRef() const noexcept
{
    // A count that has reached zero is not raised again, since the object is already being
    // destroyed. A failed exchange reloads count, and the loop tests it anew.
    for (int count = RefCount(); count > 0;) {
        if (refCount.compare_exchange_weak(count, count + 1))
            return true;
    }
    return false;
}

void IObject::Release() const noexcept
{
    // The ordering makes what other threads wrote before their release visible to the one that
    // deletes.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

CFastObject::~CFastObject() = default;

void CFastObject::destroy() const noexcept
{
    delete this;
}

void CopyObject(const IObject& source, IObject& target)
{
    if (&source != &target)
        target.AssignContent(source);
}

bool IsEqualBySerialization(const IObject* first, const IObject* second)
{
    if (first == nullptr || second == nullptr)
        return first == second;
    return storeInMemory(*first).Bytes() == storeInMemory(*second).Bytes();
}

} // namespace Vexo
