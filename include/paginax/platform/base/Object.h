// Reference-counted objects and the pointer that holds them.
//
//     CPtr<CLine> line = MakeObject<CLine>(rect);
//
// The count lives in the object, so a CPtr can be made again from a plain pointer to an object that is already held.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <atomic>
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace Vexo {

class CArchive;

// Memory from the current memory manager. A block remembers its manager and may be freed under any other.
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block) noexcept;

// The base of public objects: an atomic count. Interfaces derive from it virtually.
class IObject {
public:
    virtual ~IObject();

    // Loads or stores the object, by the archive's direction. An internal error unless overridden.
    virtual void Serialize(CArchive& archive);
    // Takes over the content of an object of the same kind; see CopyObject. Goes through Serialize unless overridden.
    virtual void AssignContent(const IObject& source);

    int RefCount() const { return refCount.load(std::memory_order_relaxed); }
    void AddRef() const noexcept { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Takes a reference unless the last one has gone and the object is being destroyed.
    bool TryAddRef() const noexcept;
    void Release() const noexcept;

    static void* operator new(std::size_t size) { return AllocateBlock(size); }
    static void operator delete(void* block) noexcept { FreeBlock(block); }

protected:
    IObject() = default;
    // References belong to an object, not to its value: a copy starts without any.
    IObject(const IObject&) noexcept { }
    IObject& operator=(const IObject&) noexcept { return *this; }

private:
    mutable std::atomic<int> refCount = 0;
};

// The base of objects that stay on one thread: a plain count.
class CFastObject {
public:
    virtual ~CFastObject();

    int RefCount() const { return refCount; }
    void AddRef() const noexcept { ++refCount; }
    void Release() const noexcept
    {
        if (--refCount == 0)
            destroy();
    }

    static void* operator new(std::size_t size) { return AllocateBlock(size); }
    static void operator delete(void* block) noexcept { FreeBlock(block); }

protected:
    CFastObject() = default;
    CFastObject(const CFastObject&) noexcept { }
    CFastObject& operator=(const CFastObject&) noexcept { return *this; }

private:
    mutable int refCount = 0;

    void destroy() const noexcept;
};

// Holds one reference. Converts to and from a plain pointer, and compares like one.
// Using a null pointer through -> or * raises the internal error.
template<class T>
class CPtr {
public:
    using element_type = T;

    constexpr CPtr() noexcept = default;
    constexpr CPtr(std::nullptr_t) noexcept { }
    CPtr(T* object) noexcept
        : object(object)
    {
        if (object != nullptr)
            object->AddRef();
    }
    CPtr(const CPtr& other) noexcept
        : CPtr(other.object)
    {
    }
    CPtr(CPtr&& other) noexcept
        : object(std::exchange(other.object, nullptr))
    {
    }
    template<class U>
    requires std::convertible_to<U*, T*> CPtr(const CPtr<U>& other)
    noexcept
        : CPtr(static_cast<T*>(other.Ptr()))
    {
    }

    ~CPtr()
    {
        if (object != nullptr)
            object->Release();
    }

    CPtr& operator=(CPtr other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }

    T* Ptr() const noexcept { return object; }
    // The standard spelling of Ptr, for generic code that also takes std::unique_ptr.
    T* get() const noexcept { return object; }
    operator T*() const noexcept { return object; }

    T* operator->() const
    {
        VEXO_ASSUME(object != nullptr);
        return object;
    }
    T& operator*() const { return *operator->(); }

private:
    T* object = nullptr;
};

// A class with private constructors says `friend CObjectMaker;` to let MakeObject use them.
class CObjectMaker {
public:
    template<class T, class... Args>
    static CPtr<T> Make(Args&&... args)
    {
        return CPtr<T>(new T(std::forward<Args>(args)...));
    }
};

template<class T, class... Args>
CPtr<T> MakeObject(Args&&... args)
{
    return CObjectMaker::Make<T>(std::forward<Args>(args)...);
}

// To, constant when From is.
template<class To, class From>
using TCastResult = std::conditional_t<std::is_const_v<From>, const To, To>;

// The object as a To, or null when it is null or of another class.
template<class To, class From>
TCastResult<To, From>* DynamicCast(From* object)
{
    return dynamic_cast<TCastResult<To, From>*>(object);
}

template<class To, class From>
CPtr<TCastResult<To, From>> DynamicCast(const CPtr<From>& object)
{
    return DynamicCast<To>(object.Ptr());
}

// The object as a To; an object of another class raises the internal error. Null stays null.
template<class To, class From>
TCastResult<To, From>* CheckCast(From* object)
{
    auto* result = DynamicCast<To>(object);
    VEXO_ASSUME(result != nullptr || object == nullptr);
    return result;
}

template<class To, class From>
CPtr<TCastResult<To, From>> CheckCast(const CPtr<From>& object)
{
    return CheckCast<To>(object.Ptr());
}

template<class To, class From>
requires std::is_polymorphic_v<From> TCastResult<To, From>
&CheckCast(From& object)
{
    return *CheckCast<To>(&object);
}

// Replaces the target's content with the source's; the target stays the same object.
void CopyObject(const IObject& source, IObject& target);

// Whether two objects store the same bytes. A missing object equals only another missing one.
bool IsEqualBySerialization(const IObject* first, const IObject* second);

} // namespace Vexo

template<class T>
struct std::hash<Vexo::CPtr<T>> {
    std::size_t operator()(const Vexo::CPtr<T>& object) const noexcept { return std::hash<T*>()(object.Ptr()); }
};

// These let range algorithms look for a plain pointer among held ones, and the reverse.
template<class T, class U, template<class> class TQualifiers, template<class> class UQualifiers>
struct std::basic_common_reference<Vexo::CPtr<T>, U*, TQualifiers, UQualifiers> : std::common_type<T*, U*> {
};

template<class T, class U, template<class> class TQualifiers, template<class> class UQualifiers>
struct std::basic_common_reference<T*, Vexo::CPtr<U>, TQualifiers, UQualifiers> : std::common_type<T*, U*> {
};
