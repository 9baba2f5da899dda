// Whether pieces of text lie on the same lines, and the measures of a pair of blocks that the merge qualities share.
#pragma once

#include "elements/free_text/builder/TextBlock.h"

namespace Paginax::FreeText {

using CFragments = CAdditionalTextBlock::CFragments;

// Of the two average line heights.
int MinLineHeight(const CTextBlock& first, const CTextBlock& second);
int MaxLineHeight(const CTextBlock& first, const CTextBlock& second);
// The two average letter heights, the smaller first.
std::pair<int, int> LetterHeightsOf(const CTextBlock& first, const CTextBlock& second);
// The word spaces of both, ascending.
CArray<int> WordSpacesOf(const CTextBlock& first, const CTextBlock& second);
// The block's fragments that overlap the rectangle vertically.
CArray<const CLineFragment*> FragmentsBeside(const CTextBlock& block, const CSRect& rect);
// Needs a fragment.
int NearestHorizontalGap(const CArray<const CLineFragment*>& fragments, const CSRect& rect);

// Sure or long enough to have the full height of its line; anything else is a line part.
bool IsWholeLine(const CRectangularArea& area, CQuality textQuality);

// How well a band of the length tolerates the deviation: nearly best up to the length itself, worst a tenth beyond.
CQuality linePossibility(int length, int deviation);

// How well two pieces of text, neither empty, stand on one line.
CQuality calcTextLinesVertMatching(
    const CRectangularArea& first, CQuality firstQuality, const CRectangularArea& second, CQuality secondQuality);

// How well the letter bodies of a line of each block coincide.
CQuality calcLineCorrespondenceQuality(
    const CTextBlock& first, int firstLine, const CTextBlock& second, int secondLine);
// The same line by line; undefined when the blocks do not stand side by side.
CQuality calcLineCorrespondenceQuality(const CTextBlock& first, const CTextBlock& second);

// Merging would keep the lines of each block apart and consecutive.
bool hasLineCorrespondence(const CTextBlock& first, const CTextBlock& second);
// False when the blocks interleave, as the words of the same lines do.
bool isGeometryConsistent(const CTextBlock& first, const CTextBlock& second);

// The space between two groups of fragments within the rows; 0 when they overlap, -1 when one has nothing there.
int calcLargestSpace(CSInterval rows, const CFragments& left, const CFragments& right);
// The same between the fragments of two blocks.
int calcLargestSpace(CSInterval rows, const CTextBlock& left, const CTextBlock& right);
// The largest over several bands.
int calcLargestSpace(const CArray<CSInterval>& bands, const CFragments& left, const CFragments& right);
// The same for two blocks in any order, over the rows of their fragments that pass the test.
int calcLargestSpace(
    const CTextBlock& first, const CTextBlock& second, const std::function<bool(const CLineFragment*)>& makesBand);

// Stacked under two thirds of the smaller height apart; side by side under two such heights apart.
bool isVerticallyClose(const CRectangularArea& first, const CRectangularArea& second);
bool isHorizontallyClose(const CRectangularArea& first, const CRectangularArea& second);

} // namespace Paginax::FreeText
