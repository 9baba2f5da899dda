// Shares a counted object between copies until one of them wants to change it.
#pragma once

#include <paginax/platform/base/Object.h>

namespace Vexo {

template<class T>
class CCopyOnWritePtr {
public:
    CCopyOnWritePtr() = default;
    CCopyOnWritePtr(CPtr<T> object)
        : object(std::move(object))
    {
    }

    explicit operator bool() const { return object != nullptr; }
    const T* Ptr() const { return object; }
    const T* operator->() const { return &*object; }
    const T& operator*() const { return *object; }

    // The object to change: copied first when anyone else holds it.
    T& CopyOnWrite()
    {
        if (object->RefCount() > 1)
            object = MakeObject<T>(std::as_const(*object));
        return *object;
    }

private:
    CPtr<T> object;
};

} // namespace Vexo
