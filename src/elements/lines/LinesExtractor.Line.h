// The lines extractor's record of a line under construction, the marks that it keeps on word fragments, and the
// measures of records that its steps share. Private to the extractor.
#pragma once

#include "elements/lines/LinesExtractor.h"
#include "elements/lines/kernels/LineKernel.h"

namespace Paginax {

struct CLinesExtractor::CLine {
    // The union of the fragments; the line object's rectangle follows it.
    CSRect Rect;
    // Holds the kernel and the flags, but not the fragments.
    CPtr<CLineDocumentModelObject> Line = CLineDocumentModelObject::CreateObject();
    // In the order of addition.
    TFragments WordFragments;
    // The product of the penalties so far.
    CQuality Quality = BestQuality;

    int UpperLine() const { return Line->GetUpperLine(); }
    int BaseLine() const { return Line->GetBaseLine(); }
    int KernelHeight() const { return Line->GetKernelHeight(); }
    CSInterval KernelRows() const { return { UpperLine(), BaseLine() }; }
};

namespace LineAssembly {

using CLine = CLinesExtractor::CLine;
using TFragments = CLinesExtractor::TFragments;

// Bits of a fragment's scratch field.
enum TMark : intptr_t {
    // It straddles the gap between two kernels.
    M_Bad = 1,
    // It is in a line or a drop cap, or has been replaced by its pieces.
    M_Used = 2,
};

inline bool isBad(const CWordFragment* fragment)
{
    return fragment->HasScratchBit(M_Bad);
}

inline bool isUsed(const CWordFragment* fragment)
{
    return fragment->HasScratchBit(M_Used);
}

// Bad or used: no line gathers it.
inline bool isTaken(const CWordFragment* fragment)
{
    return isBad(fragment) || isUsed(fragment);
}

inline void markUsed(const CWordFragment* fragment)
{
    fragment->SetScratchBit(M_Used, true);
}

void markUnused(const TFragments& fragments);
void markBadWordFragments(const CArray<CLineKernel>& kernels, const CWordFragmentsMap& fragments, int resolution);

// Frees the fragments, and notes the rows of the kernel and of the fragments as a failure.
void rejectLine(
    const CLineDocumentModelObject& line, const TFragments& fragments, CArray<CSInterval>& failureIntervals);

// Where the line goes among lines that run from top to bottom; -1 when its kernel overlaps the one at that place.
int findLineIndex(const CPointerArray<CLine>& lines, const CLine& line);
// These three need a line at least.
int calculateAverageKernelHeight(const CArray<const CLine*>& lines);
int findMinKernelHeight(const CPointerArray<CLine>& lines);
int findRightestLeft(const CPointerArray<CLine>& lines);
// From the rectangle's bottom down to the nearest base line: negative when that lies higher, 0 without lines.
int calculateMinDistanceFromBaseLine(const CSRect& rect, const CArray<const CLine*>& lines);
// The fragment stands right beside the line's words, within `ratio` kernel heights, and not over or under one.
bool isCloseToLineHorizontally(const CLine& line, const CWordFragment& fragment, rational ratio);
// The fragment is lower than the height or, unless it must be so as a whole, each of its components is.
bool hasWordFragmentSmallHeight(const CWordFragment& fragment, int height, bool wholeOnly);

} // namespace LineAssembly
} // namespace Paginax
