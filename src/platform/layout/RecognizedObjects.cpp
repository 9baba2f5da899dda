/*
 * Creates the recognizers that read text from a page, making parameters and a session of its own
 * where the caller passes null. A recognizer can be wrapped so that its margin and its text
 * answers are checked on the way to the caller, and a transformed page gets a recognizer that
 * keeps the parameters of the source. The rectangle to read follows from the page's coordinates,
 * the recognizer's margin and the image's bounds.
 */
#include <paginax/platform/layout/RecognizedObjects.h>

#include <paginax/platform/language/RecognizerParams.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/PageServices.h>

#include <string_view>

namespace Folimar {
namespace {

constexpr std::string_view objectsInterface = "IRecognizedObjects";

class CCheckedRecognizedObjects final : public IRecognizedObjects {
public:
    explicit CCheckedRecognizedObjects(const IRecognizedObjects& recognizedObjects)
        : recognizedObjects(&recognizedObjects)
    {
    }

    bool IsRecognitionAvailable() const override { return recognizedObjects->IsRecognitionAvailable(); }
    int Margin() const override { return CheckedRecognizerMargin(recognizedObjects->Margin(), objectsInterface); }
    CPtr<const IRecognizerText> RecognizeText(const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        const auto answer = recognizedObjects->RecognizeText(rect, isInverted, isRightToLeft);
        return CheckedRecognizerText(answer.Ptr(), objectsInterface);
    }
    CArray<CCharRecognitionVariant> RecognizeCharacter(
        const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        return recognizedObjects->RecognizeCharacter(rect, isInverted, isRightToLeft);
    }
    const IRecognizerParams* RecognizerParams() const override { return recognizedObjects->RecognizerParams(); }

private:
    const CPtr<const IRecognizedObjects> recognizedObjects;
};

} // namespace

CPtr<const IRecognizedObjects> CreateRecognizedObjects(
    const IPageObjects& pageObjects, const IRecognizerParams* params, IRecognizerSession* session)
{
    const CPtr<const IRecognizerParams> usedParams = params != nullptr ? CPtr(params) : CreateRecognizerParams();
    const CPtr<IRecognizerSession> usedSession = session != nullptr ? CPtr(session) : CreateRecognizerSession();
    return pageObjects.CreateRecognizedObjects(*Paginax::CreatePageProcessor(), usedParams, *usedSession);
}

CPtr<const IRecognizedObjects> CheckedRecognizedObjects(const IRecognizedObjects& recognizedObjects)
{
    // A recognizer that is wrapped already comes back as it is, so repeated calls do not stack the
    // checks.
    if (DynamicCast<const CCheckedRecognizedObjects>(&recognizedObjects) != nullptr)
        return CPtr(&recognizedObjects);
    return MakeObject<CCheckedRecognizedObjects>(recognizedObjects);
}

CPtr<const IRecognizedObjects> DeriveRecognizedObjects(
    const IPageObjects& transformed, const IRecognizedObjects& source)
{
    // The source's parameters carry over but its session does not: the derived recognizer asks one
    // made here.
    return transformed.CreateRecognizedObjects(
        *Paginax::CreatePageProcessor(), source.RecognizerParams(), *CreateRecognizerSession());
}

CRect RecognitionRect(const IPageObjects& pageObjects, const IRecognizedObjects& recognizedObjects, const CRect& rect)
{
    // Clipping comes after widening, since the margin may reach past the image's edge: a span of
    // 100 to 200 with margin 5 becomes 95 to 205, and 95 to 203 on an image 203 wide.
    const CRect result = pageObjects.ToImage(rect).Inflated(recognizedObjects.Margin()) & pageObjects.ImageRect();
    VEXO_ASSUME(!result.IsEmpty());
    return result;
}

} // namespace Folimar
