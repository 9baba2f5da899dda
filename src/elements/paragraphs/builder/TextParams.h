// The parameters under which a run of lines is read (its size, margins, alignment and indents), and their measuring.
#pragma once

#include "elements/paragraphs/ParagraphsBuilder.h"

namespace Paginax {

// In pixels; -1 stands for a value that is not set.
struct CParagraphsBuilder::CTextParams {
    int LineHeight = -1;
    int InterlineDistance = -1;
    TAlignment Alignment = A_Undefined;
    int LeftPosition = -1;
    int RightPosition = -1;
    int CenterPosition = -1;
    // How far from the left position a paragraph's first line may start; negative for a hanging one.
    CArray<int> FirstLineIndents;

    bool IsValid() const;
    // The order of the indents does not count.
    bool operator==(const CTextParams& other) const;
};

namespace Paragraphs {

using CTextParams = CParagraphsBuilder::CTextParams;
using CLine = CLineDocumentModelObject;
using CParagraph = CParagraphDocumentModelObject;
using CLines = CParagraphsBuilder::CLines;
using CDropCaps = CParagraphsBuilder::CDropCaps;
using CWords = CParagraphsBuilder::CWords;
using CParagraphs = CParagraphsBuilder::CParagraphs;
// Consecutive lines of a column. Whatever measures them needs at least one.
using CLinesSpan = std::span<const CPtr<const CLine>>;

// How far from a margin a line of this height may start or end and still be on it.
int PositionTolerance(int lineHeight, int resolution);
// The same for the start of a first line, which is less exact.
int IndentTolerance(int lineHeight, int resolution);

struct CLineParams {
    int LineHeight;
    // -1 for a single line.
    int InterlineDistance;
    int MinLeft;
    int MaxRight;
};

CLineParams calculateLineParams(CLinesSpan lines);

// The margins and the axes that enough of the lines share, the commonest first.
CArray<int> calculateLeftPositions(CLinesSpan lines, int lineHeight, int resolution);
CArray<int> calculateRightPositions(CLinesSpan lines, int lineHeight, int resolution);
CArray<int> calculateCenterPositions(CLinesSpan lines, int lineHeight, int resolution);

// The commonest starts right of the margin, then those left of it.
CArray<int> calculateFirstLineIndents(CLinesSpan lines, int lineHeight, int resolution, int leftPosition);
// Drops the indents that are too small to see or too large for the text.
void filterFirstLineIndents(CTextParams& params);

// The line starts at the margin or, where there are indents, anywhere up to one of them.
bool isFittedIndentedLineAtLeft(const CLine& line, int left, const CArray<int>& firstLineIndents, int tolerance);

// Every way to read the lines: at least one, all valid.
CArray<CTextParams> calculateTextParams(
    CLinesSpan lines, const CLineParams& lineParams, const CAlignments& prohibited, int resolution);

// Where a cluster's lines fit the column's parameters, completes its own from them and lets its lines start at the
// column's margin and indents.
void correctTextParams(const CTextParams& global, CLinesSpan lines, int resolution, CArray<CTextParams>& variants);

} // namespace Paragraphs
} // namespace Paginax
