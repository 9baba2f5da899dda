// The named-object factory. A source file offers a class with one static registrar,
//
//     const CClassRegistrar<CLayout> registrar(L"Folimar.Layout");
//
// and any module makes one with CreateObject<ILayout>(L"Folimar.Layout").
#pragma once

#include <paginax/platform/base/Object.h>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>

namespace Vexo {

using TCreateObjectFunction = CPtr<IObject> (*)();

// Neither the type nor the name may be registered already.
void RegisterCreateObjectFunction(TCreateObjectFunction create, const std::type_info& type, std::wstring_view name);
void UnregisterCreateObjectFunction(const std::type_info& type) noexcept;
bool IsRegisteredClassName(std::wstring_view name);

// An unknown name raises the internal error.
CPtr<IObject> DoCreateObject(std::wstring_view name);
// The name under which the object's class is registered; empty when it is not.
std::wstring GetObjectClassName(const IObject& object);

// An unknown name, or an object without the interface, raises the internal error.
template<class Interface>
CPtr<Interface> CreateObject(std::wstring_view name)
{
    return CheckCast<Interface>(DoCreateObject(name));
}

// Keeps a creator registered while it lives.
class CCreatorRegistration {
public:
    CCreatorRegistration(TCreateObjectFunction create, const std::type_info& type, std::wstring_view name)
        : type(type)
    {
        RegisterCreateObjectFunction(create, type, name);
    }
    CCreatorRegistration(const CCreatorRegistration&) = delete;
    CCreatorRegistration& operator=(const CCreatorRegistration&) = delete;
    ~CCreatorRegistration() { UnregisterCreateObjectFunction(type); }

private:
    const std::type_info& type;
};

// Every request makes a new T.
template<class T>
class CClassRegistrar : CCreatorRegistration {
public:
    explicit CClassRegistrar(std::wstring_view name)
        : CCreatorRegistration(&createObject, typeid(T), name)
    {
    }

private:
    static CPtr<IObject> createObject() { return MakeObject<T>(); }
};

// All requests share one T, which lives while it is referenced. The registrar derives from T, so T must not be final
// and its constructor must be public or protected.
template<class T>
class CSharedInstanceClassRegistrar : CCreatorRegistration {
public:
    explicit CSharedInstanceClassRegistrar(std::wstring_view name)
        : CCreatorRegistration(&createObject, typeid(CInstance), name)
    {
    }

private:
    // As the first base this outlives T: the next instance is not made until the last one is wholly gone.
    struct CLifetime {
        CLifetime() { isAlive = true; }
        ~CLifetime() { isAlive = false; }
    };

    struct CInstance final : private CLifetime, T {
        ~CInstance() override
        {
            const std::scoped_lock guard(lock);
            instance = nullptr;
        }
    };

    static inline std::mutex lock;
    static inline CInstance* instance = nullptr;
    static inline std::atomic<bool> isAlive = false;

    static CPtr<IObject> createObject()
    {
        std::unique_lock guard(lock);
        while (isAlive) {
            if (instance != nullptr && instance->TryAddRef()) {
                const CPtr<IObject> shared = instance;
                shared->Release();
                return shared;
            }
            guard.unlock();
            std::this_thread::yield();
            guard.lock();
        }
        const auto created = MakeObject<CInstance>();
        instance = created;
        return created;
    }
};

} // namespace Vexo
