/*
 * Wraps recognised objects so that the requests for text and characters ask the callback first,
 * while the plain queries are forwarded straight away. PollingRecognizedObjects builds the
 * wrapper, unless the objects are already a wrapper for the same callback. If the callback
 * refuses, the exception leaves before the request is forwarded.
 */
#include "framework/PollingRecognizedObjects.h"

#include "framework/DocumentModelGenerator.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

class CPollingRecognizedObjects final : public Folimar::IRecognizedObjects {
public:
    CPollingRecognizedObjects(
        const Folimar::IRecognizedObjects& recognizedObjects, Folimar::IProcessingCallback& callback)
        : recognizedObjects(&recognizedObjects)
        , callback(&callback)
    {
    }

    // Callbacks are told apart by address, not by what they would answer.
    bool AsksCallback(const Folimar::IProcessingCallback& other) const { return callback.Ptr() == &other; }

    bool IsRecognitionAvailable() const override { return recognizedObjects->IsRecognitionAvailable(); }
    int Margin() const override { return recognizedObjects->Margin(); }
    CPtr<const IRecognizerText> RecognizeText(const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        PollProcessingCallback(callback);
        return recognizedObjects->RecognizeText(rect, isInverted, isRightToLeft);
    }
    CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(
        const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        PollProcessingCallback(callback);
        return recognizedObjects->RecognizeCharacter(rect, isInverted, isRightToLeft);
    }
    const IRecognizerParams* RecognizerParams() const override { return recognizedObjects->RecognizerParams(); }

private:
    const CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    const CPtr<Folimar::IProcessingCallback> callback;
};

} // namespace

void PollProcessingCallback(Folimar::IProcessingCallback* callback)
{
    AskToGoOn(callback);
}

CPtr<const Folimar::IRecognizedObjects> PollingRecognizedObjects(
    const Folimar::IRecognizedObjects& recognizedObjects, Folimar::IProcessingCallback& callback)
{
    const auto* polling = DynamicCast<const CPollingRecognizedObjects>(&recognizedObjects);
    // A second wrapper for one callback would ask it twice per request. A wrapper for another
    // callback is wrapped again: a request then asks the new callback first and the older one
    // after it.
    if (polling != nullptr && polling->AsksCallback(callback))
        return CPtr(&recognizedObjects);
    return MakeObject<CPollingRecognizedObjects>(recognizedObjects, callback);
}

} // namespace Paginax
