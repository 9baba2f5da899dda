// A host's callback that answers a given number of questions yes, and no after that, and counts them.
#pragma once

#include <paginax/platform/layout/ProcessingCallback.h>

namespace Paginax {

class CPatientCallback : public Folimar::IProcessingCallback {
public:
    explicit CPatientCallback(int patience)
        : patience(patience)
    {
    }

    int Questions = 0;

    bool ReportProgress(int) override { return ++Questions <= patience; }
    void ReportMessage(Folimar::TProcessingMessage, const CUnicodeString&, int) override { }

private:
    const int patience;
};

} // namespace Paginax
