// The service: hands out sessions and keeps the list of the live ones. There is at most one at a time.
//
// Sessions, and the service itself, may be released on any thread while a call runs elsewhere, so the list and the
// pointer to the live service are only touched under one lock.
#pragma once

#include <paginax/Segmentation.h>
#include <paginax/platform/base/MemoryManager.h>

#include <mutex>

namespace Paginax {

class CSegmentationSession;

class CSegmentation : public ISegmentation {
public:
    // Restarts the ids of all numbered classes, at the start of the next call.
    CSegmentation();
    ~CSegmentation() override;

    // The live service, or null. Only a call on the service may use it: it stays alive while the call runs.
    static CSegmentation* GetObjectW();

    CPtr<ISegmentationSession> CreateSegmentationSession(const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
        const ITableAnalysisParams* tableParams) override;
    CPtr<IPageAnalysisParams> AdjustPageAnalysisParams(const IPageAnalysisParams* params) override;
    CPtr<ITableAnalysisParams> AdjustTableAnalysisParams(const ITableAnalysisParams* params) override;

    // The list holds no references: a session enters it when it is born and leaves it when it dies.
    void RegisterSession(CSegmentationSession* session);
    void UnregisterSession(CSegmentationSession* session);
    // Takes a dying session off the list of the live service, if that lists it: the service that made it may be gone.
    static void ForgetSession(const CSegmentationSession* session);

private:
    // Guards theObject and the list of every service.
    static inline std::mutex sessionsLock;
    static inline CSegmentation* theObject = nullptr;

    CArray<CSegmentationSession*> sessions;

    // A live session that suits the request, with one more reference; null when none does.
    CPtr<ISegmentationSession> findSutableSession(const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
        const ITableAnalysisParams* tableParams, const IMemoryManager* memoryManager) const;
    bool hasSession(const CSegmentationSession* session) const;
};

} // namespace Paginax
