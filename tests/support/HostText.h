// Texts of a recogniser as a host's engine makes them, with anything that the types allow: null lines and words,
// words without readings.
//
//     const auto text = HostText({ HostLine({ HostWord({ { .Text = L"17", .ShapeScore = 10 } }), nullptr }) });
#pragma once

#include <paginax/platform/language/Recognizer.h>

namespace Paginax {

CPtr<const IRecognizerTextWord> HostWord(CArray<CWordRecognitionVariant> variants);
CPtr<const IRecognizerTextLine> HostLine(CArray<CPtr<const IRecognizerTextWord>> words);
CPtr<const IRecognizerText> HostText(CArray<CPtr<const IRecognizerTextLine>> lines);

} // namespace Paginax
