// What the tests of the lines extractors share.
#pragma once

#include "elements/lines/LinesExtractor.h"
#include "support/TestPage.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

// Runs the extractor over the page's region with its three flags off; unless a test passes
// barriers, there are none. Extract fills the result that it is given.
inline CLineExtractionResult ExtractLines(const CTestPage& page, const CArray<CSInterval>& barriers = {})
{
    CLineExtractionResult result;
    CLinesExtractor(page.Region(), page.PageObjects(), barriers, false, false, false).Extract(result);
    return result;
}

// Those of the lines, the drop caps and the left-overs.
inline CArray<const CWordFragment*> AllFragments(const CLineExtractionResult& result)
{
    CArray<const CWordFragment*> fragments = PointersOf(result.WordFragments);
    for (const auto& line : result.Lines)
        AppendArray(line->GetWordFragments(), fragments);
    for (const auto& dropCap : result.DropCaps)
        AppendArray(dropCap->GetWordFragments(), fragments);
    return fragments;
}

// Equal sizes and a count of one for each page word together make both sets the same: a lost word,
// a doubled one and a fragment foreign to the page each fail. Counting goes by pointer, so a copy
// of a word is no match.
inline void ExpectEachFragmentOnce(const CTestPage& page, const CLineExtractionResult& result)
{
    const CWordFragments& words = page.Objects()->WordFragments();
    const CArray<const CWordFragment*> held = AllFragments(result);
    EXPECT_EQ(SizeOf(held), words.Count());
    for (const CWordFragment* word : words)
        EXPECT_EQ(std::ranges::count(held, word), 1) << word->Rect();
}

inline CArray<int> BaseLines(const CLineExtractionResult& result)
{
    return Mapped(result.Lines, &CLineDocumentModelObject::GetBaseLine);
}

// Row 520, for example, accepts 517 to 523.
MATCHER_P(NearRow, row, "")
{
    return std::abs(arg - row) <= 3;
}

} // namespace Paginax
