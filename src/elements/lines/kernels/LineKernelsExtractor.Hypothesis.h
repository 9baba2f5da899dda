// A reading of a region as a stack of lines with the gaps between them. Private to the kernels extractor.
// Rows count from the top of the region.
#pragma once

#include "elements/lines/kernels/LineKernelsExtractor.h"

#include <paginax/platform/base/List.h>

namespace Paginax {

class CLineKernelsExtractor::CLine : public CListNode<CLine> {
public:
    CLine(const CLineKernel& kernel, int maximumBlack, int maximumStrokes, std::int64_t blackCount);

    const CLineKernel& GetLineKernel() const { return kernel; }
    int GetKernelTop() const { return kernel.UpperLine; }
    int Height() const { return kernel.Height(); }
    // Of the profiles over the kernel's rows.
    int GetMaximumBlackProfile() const { return maximumBlack; }
    int GetMaximumStrokesProfile() const { return maximumStrokes; }
    std::int64_t GetBlackCount() const { return blackCount; }

    // Null at the ends of the stack.
    const CInterline* GetUpperInterline() const { return upperInterline; }
    const CInterline* GetLowerInterline() const { return lowerInterline; }
    const CLine* GetUpperLine() const { return Prev(); }
    const CLine* GetLowerLine() const { return Next(); }

private:
    friend CHypothesis;

    CLineKernel kernel;
    int maximumBlack;
    int maximumStrokes;
    std::int64_t blackCount;
    CInterline* upperInterline = nullptr;
    CInterline* lowerInterline = nullptr;
};

class CLineKernelsExtractor::CInterline : public CListNode<CInterline> {
public:
    CInterline(CLine& upperLine, CLine& lowerLine);

    const CLine& GetUpperLine() const { return *upperLine; }
    const CLine& GetLowerLine() const { return *lowerLine; }
    // Between the two kernels.
    CInterval Rows() const { return { upperLine->GetLineKernel().BaseLine, lowerLine->GetKernelTop() }; }
    int Height() const { return Rows().Length(); }

private:
    friend CHypothesis;

    CLine* upperLine;
    CLine* lowerLine;
};

class CLineKernelsExtractor::CHypothesis {
public:
    // Borrows the profiles.
    CHypothesis(const CArray<int>& blackProfile, const CArray<int>& strokesProfile);

    // From top to bottom.
    const CList<CLine>& GetLines() const { return lines; }
    // In the order of creation until sorted.
    const CList<CInterline>& GetInterlines() const { return interlines; }

    // The line must lie below all others.
    void AddLineLast(std::unique_ptr<CLine> line);
    // The interline above it stays, and joins its neighbours.
    void DeleteLine(CLine& line);
    // Merges the two lines, with the rows between them, into the upper one.
    void DeleteInterline(CInterline& interline);
    void SortInterlinesByHeight();

private:
    const CArray<int>& blackProfile;
    const CArray<int>& strokesProfile;
    CList<CLine> lines;
    CList<CInterline> interlines;
};

} // namespace Paginax
