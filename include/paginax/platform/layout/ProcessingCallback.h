// How a long operation talks to its host.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Object.h>

namespace Folimar {

enum TProcessingMessage : int {
    PM_SkewedLayoutDetected = 17,
};

class IProcessingCallback : public virtual IObject {
public:
    // Asks only whether to go on.
    static constexpr int NoPercentage = -1;

    // False cancels the operation.
    virtual bool ReportProgress(int percentage) = 0;
    virtual void ReportMessage(TProcessingMessage code, const CUnicodeString& text, int number) = 0;
};

} // namespace Folimar
