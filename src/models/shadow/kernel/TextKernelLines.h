// The lines from which text kernels are sought: those of the page that are likely to be real text.
#pragma once

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class IObjectsExtractionParams;

// The page and the objects on it that take part. All is borrowed.
struct CTextKernelSource {
    // In degrees.
    rational SkewAngle;
    // The lines of the page bend, so the positions of their words tell nothing.
    bool TextQualityOnly;
    const IExtractedObjects& ExtractedObjects;
    const IObjectsExtractionParams& ExtractionParams;
    const CArray<const CWordFragment*>& WordFragments;
    const CArray<const CBlackSeparator*>& BlackSeparators;
    const CArray<const CDottedSeparator*>& DottedSeparators;
    const CArray<const CWhiteSeparator*>& WhiteSeparators;
};

// They do not depend on where a kernel is sought, so one set serves the page's own kernel and the facing page's.
struct CTextKernelLines {
    CPtr<const CLineFragments> HorzLineFragments;
    CPtr<const CLineFragments> VertLineFragments;
    // The typical thickness of all lines, the rejected ones too; -1 without any.
    int LineHeight = -1;

    const CLineFragments& Along(TAxis axis) const
    {
        return axis == AX_Horizontal ? *HorzLineFragments : *VertLineFragments;
    }
};

CTextKernelLines createLineFragments(const CTextKernelSource& source);

// The page less a small margin and the wedges that its skew leaves at all four sides.
CSRect estimateSkewUnshadedRect(const CTextKernelSource& source);

} // namespace Paginax
