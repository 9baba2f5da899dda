// Links every live object of a class into one process-wide list. For static objects; the list is never locked.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <utility>

template<class T>
class CSelfRegisterListNode {
public:
    CSelfRegisterListNode(const CSelfRegisterListNode&) = delete;
    CSelfRegisterListNode& operator=(const CSelfRegisterListNode&) = delete;

    static T* First() { return static_cast<T*>(first); }
    T* Next() const { return static_cast<T*>(next); }

protected:
    CSelfRegisterListNode()
        : next(std::exchange(first, this))
    {
    }
    ~CSelfRegisterListNode() noexcept(false)
    {
        CSelfRegisterListNode** link = &first;
        while (*link != this) {
            VEXO_ASSUME(*link != nullptr);
            link = &(*link)->next;
        }
        *link = next;
    }

private:
    static inline CSelfRegisterListNode* first = nullptr;

    CSelfRegisterListNode* next;
};
