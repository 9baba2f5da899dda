// Lines and paragraphs made directly, in body text: a kernel of 20 pixels in a line of 38, one line every 50.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"
#include "support/Matchers.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

using CTestLines = CArray<CPtr<const CLineDocumentModelObject>>;

inline CPtr<const CWordFragment> MakeWord(const CSRect& rect)
{
    return MakeObject<CWordFragment>(rect, CQuality(1000), WorstQuality);
}

// A line of the best quality: one word over the columns, and the marks.
inline CPtr<CLineDocumentModelObject> MakeLine(
    CSInterval columns, int top, int kernelHeight = 20, const CArray<CPtr<const CWordFragment>>& marks = {})
{
    // The part of the word above the kernel, and the same again below it. For the default height
    // it is 20 * 9 / 20 = 9, so the word is 20 + 2 * 9 = 38 tall, and a line at 500 has its kernel
    // from 509 to 529.
    const int ascender = kernelHeight * 9 / 20;
    const auto line = CLineDocumentModelObject::CreateObject();
    line->AddWordFragment(MakeWord({ columns.start, top, columns.end, top + kernelHeight + 2 * ascender }));
    for (const CWordFragment* mark : marks)
        line->AddWordFragment(mark);
    line->SetKernel(top + ascender, top + ascender + kernelHeight);
    line->Update(CreateObjectsExtractionParams(), false);
    // Set after Update, so that the line has the best rating whatever Update makes of its words.
    line->SetQuality(BestQuality);
    return line;
}

inline CTestLines MakeLines(const CArray<CSInterval>& spans, int top = 500)
{
    CTestLines lines;
    // The size is read before the new line is added, so it serves as the index: with the default
    // top, the lines start at 500, 550, 600.
    for (const CSInterval columns : spans)
        lines.push_back(MakeLine(columns, top + 50 * SizeOf(lines)));
    return lines;
}

inline CPtr<CParagraphDocumentModelObject> MakeParagraph(
    const CTestLines& lines, TAlignment alignment, TParagraphType type = PT_MainText)
{
    const auto paragraph = CParagraphDocumentModelObject::CreateObject();
    paragraph->SetAlignment(alignment);
    paragraph->SetParagraphType(type);
    for (const CLineDocumentModelObject* line : lines)
        paragraph->AddLine(line);
    // Update comes after the alignment, the type and the lines, so that it works on all of them.
    paragraph->Update();
    return paragraph;
}

inline CPtr<const CDropCapDocumentModelObject> MakeDropCap(const CWordFragment* word)
{
    const auto dropCap = CDropCapDocumentModelObject::CreateObject();
    dropCap->AddWordFragment(word);
    dropCap->Update();
    return dropCap;
}

} // namespace Paginax
