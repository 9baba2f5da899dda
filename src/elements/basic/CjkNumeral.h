// The CJK numerals one, two and three are written as so many parallel bars, each of which is a word fragment that
// looks like a dash. A numeral is such a stack of bars; a numeral line is numerals that stand side by side.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {

class CWordFragment;

// The ink of a numeral or of a line of them, and the room that it takes up in the text.
class CCjkNumeralArea : public CRectangularArea {
public:
    // The same as Rect() unless it has been set.
    const CSRect& GetApproximateFullRect() const { return approximateFullRect; }
    void SetApproximateFullRect(const CSRect& rect) { approximateFullRect = rect; }

protected:
    void include(const CSRect& rect);

private:
    CSRect approximateFullRect;
};

// Borrows its word fragments.
class CCjkNumeral : public CCjkNumeralArea {
public:
    static constexpr int MaxElementsCount() { return 3; }

    const CArray<const CWordFragment*>& GetWordFragments() const { return wordFragments; }
    void AddWordFragment(const CWordFragment* wordFragment);

private:
    CArray<const CWordFragment*> wordFragments;
};

// Borrows its numerals.
class CCjkNumeralLine : public CCjkNumeralArea {
public:
    const CArray<const CCjkNumeral*>& GetCjkNumerals() const { return numerals; }
    void AddCjkNumeral(const CCjkNumeral* numeral);

    // No numeral has more than one bar, so the line may as well be a row of dashes.
    bool HasOnlySingleBars() const;
    // They all overlap in their columns, or some two neighbours are less than a numeral's size apart.
    bool AreCjkNumeralsClose() const;

private:
    CArray<const CCjkNumeral*> numerals;
};

} // namespace Paginax
