// Cuts the lines of a column at the places where no paragraph can continue.
#pragma once

#include "elements/paragraphs/builder/TextParams.h"

namespace Paginax {

// A run of consecutive lines.
struct CParagraphsBuilder::CTextCluster {
    int First = -1;
    int Count = -1;

    int End() const { return First + Count; }
    Paragraphs::CLinesSpan Of(Paragraphs::CLinesSpan lines) const { return lines.subspan(First, Count); }
    bool operator==(const CTextCluster&) const = default;
};

namespace Paragraphs {

using CTextCluster = CParagraphsBuilder::CTextCluster;
using CTextClusters = CArray<CTextCluster>;

// The drop cap reaches into the rows of the line's kernel.
bool StandsBeside(const CDropCapDocumentModelObject& dropCap, const CLine& line);
// The first such drop cap, or null.
const CDropCapDocumentModelObject* DropCapBeside(const CDropCaps& dropCaps, const CLine& line);

// Cuts at rules, at failure intervals, between unlike or distant lines, and above drop caps. The drop caps that then
// straddle a cut are moved from the result to the end of `removedDropCaps`.
CTextClusters findTextClusters(const IExtractedObjects& objects, const IObjectsExtractionParams& params,
    const CLineParams& lineParams, CLineExtractionResult& result, CDropCaps& removedDropCaps);

} // namespace Paragraphs
} // namespace Paginax
