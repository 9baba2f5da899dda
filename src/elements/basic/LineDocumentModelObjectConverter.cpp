/*
 * Carries words and lines from the source page to the destination page by way of image
 * coordinates, which both pages can map to. Rectangles and regions are clipped twice, to the
 * source image and then to the destination page, so a result may come out smaller or empty. A line
 * is built anew from its converted words and kernel, and the source objects are only read.
 */
#include "elements/basic/LineDocumentModelObjectConverter.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

CLineDocumentModelObjectConverter::CLineDocumentModelObjectConverter(
    const Folimar::IPageObjects* destination, const Folimar::IPageObjects* source)
    : destination(destination)
    , source(source)
{
    // With one page in both roles the coordinates would stay as they were while the direction was
    // still toggled.
    VEXO_ASSUME(destination != source);
}

CPtr<CWordFragment> CLineDocumentModelObjectConverter::ConvertWordFragment(
    const CWordFragment* wordFragment, bool invert) const
{
    const auto word = MakeObject<CWordFragment>(
        convertRect(wordFragment->Rect()), wordFragment->TextQuality(), wordFragment->PunctuationQuality());
    // Must precede the call of Axis() below, which has to give the new direction.
    word->SetVertical(!wordFragment->IsVertical());
    word->SetInverted(wordFragment->IsInverted() != invert);
    word->SetKind(wordFragment->Kind());
    if (wordFragment->HasShape())
        word->SetShape(convertRegion(*wordFragment->Shape()));

    // The turn exchanges x and y, so the kernel travels as a whole rectangle and its two lines are
    // read back across the new axis. Clipping may leave nothing of it, and then the word gets no
    // kernel.
    const CSInterval kernel = convertRect(wordFragment->CalculateRoughKernelRect()).Interval(CrossAxis(word->Axis()));
    if (wordFragment->HasKernel() && !kernel.IsEmpty())
        word->SetKernel(kernel.start, kernel.end);
    if (wordFragment->RasterInfo() != nullptr)
        word->SetRasterInfo(convertRasterInfo(*wordFragment->RasterInfo()));
    return word;
}

CPtr<CLineDocumentModelObject> CLineDocumentModelObjectConverter::ConvertLine(
    const CLineDocumentModelObject* line, bool invert) const
{
    const auto result = CLineDocumentModelObject::CreateObject();
    result->SetVertical(!line->IsVertical());
    result->SetInverted(line->IsInverted() != invert);
    result->SetCjkNumeral(line->IsCjkNumeral());

    // A kernel that falls off the page leaves the line degenerate.
    const CSInterval kernel = convertRect(line->GetKernelRect()).Interval(CrossAxis(result->Axis()));
    if (!kernel.IsEmpty())
        result->SetKernel(kernel.start, kernel.end);
    // A word that the page clips away whole is left out, or it would stand in the line as an empty space.
    for (const auto& word : line->GetWordFragments()) {
        // The source line must be updated, or GetWordFragments asserts.
        if (const auto converted = ConvertWordFragment(word, invert); !converted->Rect().IsEmpty())
            result->AddWordFragment(converted);
    }
    // Sorts the words afresh, as the turn may reverse their order along the line.
    result->Update(destination->ExtractionParams(), destination->IsPhotographed());
    // Has to follow Update, which writes a quality of its own.
    result->SetQuality(line->GetQuality());
    return result;
}

CSRect CLineDocumentModelObjectConverter::convertRect(const CSRect& rect) const
{
    const CRect inImage = source->ToImage(rect) & source->ImageRect();
    return CSRect(destination->FromImage(inImage)) & destination->ExtractedObjects()->PageRect();
}

CPtr<Image::IRegion> CLineDocumentModelObjectConverter::convertRegion(const Image::IRegion& region) const
{
    const auto inImage = source->ToImage(region)->Intersected(source->ImageRect());
    return destination->FromImage(*inImage)->Intersected(destination->ExtractedObjects()->PageRect());
}

CPtr<CRasterObjectInfo> CLineDocumentModelObjectConverter::convertRasterInfo(const CRasterObjectInfo& info) const
{
    // Statistics are transposed along with the rectangles, because rows and columns change places.
    const auto result = MakeObject<CRasterObjectInfo>(info.Statistics().Transposed());
    for (const auto& component : info.Components()) {
        result->AddRasterComponent(MakeObject<CRasterComponent>(
            convertRect(component->Rect()), component->Statistics().Transposed(), component->IsInverted()));
    }
    return result;
}

} // namespace Paginax
