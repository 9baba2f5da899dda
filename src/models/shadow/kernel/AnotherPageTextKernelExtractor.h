// Finds the strip of the facing page's text that a scan of an open book shows left or right of the page's own text.
#pragma once

#include "models/shadow/kernel/ShadowTextKernel.h"
#include "models/shadow/kernel/TextKernelLines.h"

namespace Paginax {

class CAnotherPageTextKernelExtractor {
public:
    // The main kernel, the source and its lines must outlive the extractor.
    CAnotherPageTextKernelExtractor(const CShadowTextKernel& mainTextKernel, const CSRect& rect,
        const CTextKernelSource& source, const CTextKernelLines& lines);

    // Empty unless one side is convincing, and more so than the other.
    CAnotherPageTextKernel Extract() const;

private:
    const CShadowTextKernel& MainTextKernel;
    const CSRect Rect;
    const CTextKernelSource& source;
    const CTextKernelLines& lines;

    CAnotherPageTextKernel extract(TSide side) const;
    CQuality estimate(const CShadowTextKernel& kernel, TSide side) const;
    CQuality calculateBonusForSeparationFromMainText(const CShadowTextKernel& kernel) const;
    CQuality calculatePenaltyForFarBorder(const CShadowTextKernel& kernel, TSide side) const;
};

} // namespace Paginax
