// The service: hands out sessions and keeps the list of the live ones. There is at most one at a time.
#pragma once

#include <paginax/Segmentation.h>

namespace Paginax {

class CSegmentationSession;

class CSegmentation : public ISegmentation {
public:
    // Restarts the ids of all numbered classes.
    CSegmentation();
    ~CSegmentation() override;

    // The live service, or null.
    static CSegmentation* GetObjectW() { return theObject; }

    CPtr<ISegmentationSession> CreateSegmentationSession(const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
        const ITableAnalysisParams* tableParams) override;
    CPtr<IPageAnalysisParams> AdjustPageAnalysisParams(const IPageAnalysisParams* params) override;
    CPtr<ITableAnalysisParams> AdjustTableAnalysisParams(const ITableAnalysisParams* params) override;

    // The list holds no references: a session enters it when it is born and leaves it when it dies.
    void RegisterSession(CSegmentationSession* session);
    void UnregisterSession(CSegmentationSession* session);
    bool HasSession(const CSegmentationSession* session) const;

private:
    static inline CSegmentation* theObject = nullptr;

    CArray<CSegmentationSession*> sessions;
};

} // namespace Paginax
