#include <paginax/platform/layout/RecognizedObjects.h>

#include <paginax/platform/language/RecognizerParams.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/PageServices.h>

namespace Folimar {

CPtr<const IRecognizedObjects> CreateRecognizedObjects(
    const IPageObjects& pageObjects, const IRecognizerParams* params, IRecognizerSession* session)
{
    const CPtr<const IRecognizerParams> usedParams = params != nullptr ? CPtr(params) : CreateRecognizerParams();
    const CPtr<IRecognizerSession> usedSession = session != nullptr ? CPtr(session) : CreateRecognizerSession();
    return pageObjects.CreateRecognizedObjects(*Paginax::CreatePageProcessor(), usedParams, *usedSession);
}

CPtr<const IRecognizedObjects> DeriveRecognizedObjects(
    const IPageObjects& transformed, const IRecognizedObjects& source)
{
    return transformed.CreateRecognizedObjects(
        *Paginax::CreatePageProcessor(), source.RecognizerParams(), *CreateRecognizerSession());
}

CRect RecognitionRect(const IPageObjects& pageObjects, const IRecognizedObjects& recognizedObjects, const CRect& rect)
{
    const CRect result = pageObjects.ToImage(rect).Inflated(recognizedObjects.Margin()) & pageObjects.ImageRect();
    VEXO_ASSUME(!result.IsEmpty());
    return result;
}

} // namespace Folimar
