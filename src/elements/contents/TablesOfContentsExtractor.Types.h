// The working types of the tables-of-contents extractor, and what its files share. Private to the extractor.
#pragma once

#include "elements/contents/TablesOfContentsExtractor.h"

namespace Paginax {

// The gap between texts and page numbers, and the lines that it separates.
struct CTablesOfContentsExtractor::CSplitter {
    CSInterval Interval;
    // Indexes, not always consecutive.
    CDynamicBitSet Lines;

    // There must be lines.
    int FirstLine() const
    {
        VEXO_ASSUME(!Lines.IsEmpty());
        return Lines.FindFirstElement();
    }
    int LastLine() const { return Lines.FindLastElement(); }
    void AddLines(int first, int end)
    {
        for (int i = first; i < end; ++i)
            Lines.Set(i);
    }
};

// The lines of a splitter, read anew on each side of it.
struct CTablesOfContentsExtractor::CHypothesis {
    CSRect Rect;
    TLines LeftLines;
    TLines RightLines;
    // Those that run through the gap, such as headings.
    TLines CrossingLines;
    CQuality LinesQuality;
    CQuality WhiteSeparatorsQuality;
    CQuality NoiseQuality;
    CQuality PageSplitQuality;

    CQuality GetQuality() const { return LinesQuality * WhiteSeparatorsQuality * NoiseQuality * PageSplitQuality; }
};

namespace Contents {

using TLines = CTablesOfContentsExtractor::TLines;

// Dotted and white separators below this quality may be chance.
inline constexpr CQuality MinSureSeparatorQuality{ 768 };

// The kernel height of the lines [first, end), weighted by width.
int calculateLineHeight(const TLines& lines, int first, int end);
// Touching counts.
bool DoKernelsMeet(const CLineDocumentModelObject& first, const CLineDocumentModelObject& second);
// The separator lies within the line's width, and reaches its kernel or nearly so.
bool LiesInLine(const CPageSeparator& separator, const CLineDocumentModelObject& line);
// Removes from the target those whose kernel meets that of one of the lines.
void filterLinesByLines(const TLines& lines, TLines& target);

// The white between the line's words from left to right. Specks, such as the dots of a leader, do not interrupt it.
CArray<CSInterval> FindWordSpaces(const CLineDocumentModelObject& line);
// That many of the line's usual spaces.
int WideSpaceOf(const CLineDocumentModelObject& line, rational ratio);
// A space of that width overlaps the interval.
bool hasPossibleWideSpace(const CLineDocumentModelObject& line, CSInterval interval, rational ratio);
// One space covers the interval.
bool isSpace(const CLineDocumentModelObject& line, CSInterval interval);

} // namespace Contents
} // namespace Paginax
