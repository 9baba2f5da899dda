// The host's callback is asked whether to go on at every step of a generator, and, as a step may ask the recogniser
// many times in a row, before each request too: a cancellation then ends the analysis within one request's time.
#pragma once

#include <paginax/platform/layout/ProcessingCallback.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {

// Asks the callback, under the caller's memory manager, whether to go on; throws CAnalysisCancelException when not.
// Nothing is asked without a callback.
void PollProcessingCallback(Folimar::IProcessingCallback* callback);

// The recognised objects with each request preceded by PollProcessingCallback. Objects that already ask this callback
// are given back as they are.
CPtr<const Folimar::IRecognizedObjects> PollingRecognizedObjects(
    const Folimar::IRecognizedObjects& recognizedObjects, Folimar::IProcessingCallback& callback);

} // namespace Paginax
