// Texts of a recogniser as a host's engine makes them, with anything that the types allow: null lines and words,
// words without readings; and the recognised objects of a host that implements them itself.
//
//     const auto text = HostText({ HostLine({ HostWord({ { .Text = L"17", .ShapeScore = 10 } }), nullptr }) });
#pragma once

#include <paginax/platform/language/Recognizer.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {

CPtr<const IRecognizerTextWord> HostWord(CArray<CWordRecognitionVariant> variants);
CPtr<const IRecognizerTextLine> HostLine(CArray<CPtr<const IRecognizerTextWord>> words);
CPtr<const IRecognizerText> HostText(CArray<CPtr<const IRecognizerTextLine>> lines);

// What a host implements around its engine rather than hand the engine to CreateRecognizedObjects: every request goes
// to the engine, with no page image, and its answers come back as they are. The parameters may be null.
CPtr<const Folimar::IRecognizedObjects> HostRecognizedObjects(
    IRecognizerSession& engine, const IRecognizerParams* params);

} // namespace Paginax
