// Finds the main body of text inside a rectangle: first its columns, then its rows, then all that hangs on to it.
#pragma once

#include "models/shadow/kernel/ShadowTextKernel.h"
#include "models/shadow/kernel/TextKernelLines.h"

namespace Paginax {

class CTextKernelObjects;

class CShadowTextKernelExtractor {
public:
    // The rectangle must not be empty. The source and its lines must outlive the extractor.
    CShadowTextKernelExtractor(const CSRect& rect, const CTextKernelSource& source, const CTextKernelLines& lines);

    // The text sought is the ends of the facing page's lines: short words, but many rows of them.
    void SetAnotherPageMode(bool value) { AnotherPageMode = value; }

    // The kernel's rectangle stays inside the given one, though its objects may not. Empty when there is no text.
    CShadowTextKernel Extract() const;

private:
    // Where text lies, and how much of it.
    template<class Place>
    struct CTextPlace {
        Place Where;
        int Count = 0;
    };

    const CSRect Rect;
    const CTextKernelSource& source;
    const CTextKernelLines& lines;
    bool AnotherPageMode = false;

    // Below, "horizontal" is along the lines and "vertical" across them, whichever way they run.
    CSRect initializeTextKernelRect() const;
    CTextPlace<CSRect> calculateTextKernelRect(TAxis lineAxis) const;
    std::optional<CSInterval> calculateHorzTextKernelInterval(TAxis lineAxis) const;
    std::optional<CTextPlace<CSInterval>> calculateVertTextKernelInterval(const CSRect& strip, TAxis lineAxis) const;
    CArray<int> fillHorzTextProfile(TAxis lineAxis, int step) const;
    CArray<int> fillVertTextProfile(const CSRect& strip, TAxis lineAxis, int step) const;
    void filterHorzProfile(CArray<int>& profile) const;

    CSRect expandTextKernelRect(const CTextKernelObjects& objects, const CSRect& rect) const;
    CArray<const CRectangularArea*> findCurrentTextKernelObjects(
        const CTextKernelObjects& objects, const CSRect& rect) const;
    int toPixels(int points) const;
};

} // namespace Paginax
