// How likely two lines side by side are halves of one: they share their kernel, and what sticks out of the shared band
// is no more than the ascenders and descenders of the text around. Private to the extended lines extractor.
#pragma once

#include "elements/basic/LineDocumentModelObject.h"

namespace Paginax::ExtendedLines {

// The kernel's rows; all the rows of a line that is too short for its kernel to be trusted.
CSInterval getKernelInterval(const CLineDocumentModelObject& line);
// The same with the ascenders and descenders, but without marks and specks that merely touch the kernel.
CSInterval getConservativeVertInterval(const CLineDocumentModelObject& line);
// The straight line through two points, carried on to the ends of the quality scale.
CQuality mapInterval(rational x1, CQuality q1, rational x2, CQuality q2, rational x);

class CLineLikelihoodCalculator {
public:
    // Learns from the good ones among the lines how far letters stick out of their kernels.
    CLineLikelihoodCalculator(const CArray<CPtr<const CLineDocumentModelObject>>& lines, int resolution);

    // Only the strict answer uses what was learnt.
    CQuality CalcLineLikelihood(
        const CLineDocumentModelObject& left, const CLineDocumentModelObject& right, bool strict) const;

private:
    // In kernel heights, ascending.
    CArray<rational> elongations;
    const int resolution;
    const int linesCount;

    rational getBigElongation() const;
    CQuality calcLikelihood(rational relativeExcess, rational elongation, bool strict) const;
};

} // namespace Paginax::ExtendedLines
