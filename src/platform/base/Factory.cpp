/*
 * Keeps a process-wide table of functions that create objects by class name, and finds the name of
 * an existing object by its type. Registration keeps names and types unique, so the search works
 * in both directions. One mutex guards the table, and it is not recursive, so code that holds it
 * must not call back into these functions.
 */
#include <paginax/platform/base/Factory.h>

#include <algorithm>
#include <map>

namespace Vexo {
namespace {

struct CCreator {
    TCreateObjectFunction Create;
    const std::type_info* Type;
};

struct CCreators {
    std::mutex Lock;
    std::map<std::wstring, CCreator, std::less<>> ByName;

    // A linear search, as the map is ordered by name. The caller must hold Lock while it uses the
    // iterator.
    auto FindByType(const std::type_info& type)
    {
        return std::ranges::find_if(ByName, [&](const auto& entry) { return *entry.second.Type == type; });
    }
};

// Made by the first registrar, so it outlives them all.
CCreators& creators()
{
    static CCreators instance;
    return instance;
}

TCreateObjectFunction findCreator(std::wstring_view name)
{
    const std::scoped_lock guard(creators().Lock);
    const auto found = creators().ByName.find(name);
    return found == creators().ByName.end() ? nullptr : found->second.Create;
}

} // namespace

void RegisterCreateObjectFunction(TCreateObjectFunction create, const std::type_info& type, std::wstring_view name)
{
    const std::scoped_lock guard(creators().Lock);
    VEXO_ASSUME(!creators().ByName.contains(name) && creators().FindByType(type) == creators().ByName.end());
    creators().ByName.emplace(name, CCreator{ create, &type });
}

void UnregisterCreateObjectFunction(const std::type_info& type) noexcept
{
    const std::scoped_lock guard(creators().Lock);
    std::erase_if(creators().ByName, [&](const auto& entry) { return *entry.second.Type == type; });
}

bool IsRegisteredClassName(std::wstring_view name)
{
    return findCreator(name) != nullptr;
}

CPtr<IObject> DoCreateObject(std::wstring_view name)
{
    const TCreateObjectFunction registeredCreator = findCreator(name);
    VEXO_ASSUME(registeredCreator != nullptr);
    // The lock was released when findCreator returned, so a creator may itself create other
    // registered objects without a deadlock.
    return registeredCreator();
}

std::wstring GetObjectClassName(const IObject& object)
{
    const std::scoped_lock guard(creators().Lock);
    // An object whose type is not registered gives an empty name, not an error.
    const auto found = creators().FindByType(typeid(object));
    return found == creators().ByName.end() ? std::wstring() : found->first;
}

} // namespace Vexo
