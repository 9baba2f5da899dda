// Numbers the objects of a class 0, 1, 2 ... Each such class owns one, as `static inline
// CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;`, and the service restarts them all without knowing the classes.
#pragma once

#include "toolset/runtime/SelfRegisterListNode.h"

#include <limits>

class CSelfRegisteredUniqueIdGenerator : public CSelfRegisterListNode<CSelfRegisteredUniqueIdGenerator> {
public:
    int GetNextId()
    {
        VEXO_ASSUME(counter < std::numeric_limits<int>::max());
        return counter++;
    }

    static void ResetAll();

private:
    int counter = 0;
};
