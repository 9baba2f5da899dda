// Measures a group of text, and finds where it falls into blocks one above the other.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>

namespace Paginax {

class CParagraphDocumentModelObject;
class CRunningTitleDocumentModelObject;
class IExtractedObjects;
struct CTableOfContentsDocumentModelObjectStructure;

struct CTextParams {
    CSRect Rect;
    // Medians; the distance is -1 when none was measured.
    int LineHeight = -1;
    int InterlineDistance = -1;
};

// The text must not be empty.
CTextParams CalculateTextParams(const CArray<CPtr<const CParagraphDocumentModelObject>>& paragraphs);
CTextParams CalculateTextParams(const CRunningTitleDocumentModelObject& title);
CTextParams CalculateTextParams(const CTableOfContentsDocumentModelObjectStructure& contents);

// The paragraphs at which blocks begin, in order and each once, and last the number of paragraphs.
CArray<int> FindSplitIndexes(const CArray<CPtr<const CParagraphDocumentModelObject>>& paragraphs,
    const CTextParams& params, const IExtractedObjects& objects);
// The rows of each section, from the top. A section may be empty.
CArray<CSInterval> FindSections(const CTableOfContentsDocumentModelObjectStructure& contents, const CTextParams& params,
    const IExtractedObjects& objects);

} // namespace Paginax
