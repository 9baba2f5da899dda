// An obstacle that a column boundary must go around: a piece of a text line, an inverted zone, a rule, a picture, or
// a region declared undivisible.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {

class CDivisionWord : public CRectangularArea {
public:
    enum TWordSource { WS_Text, WS_InvertedZone, WS_Separator, WS_Object };

    // From this quality on a word is more likely text, or a mark, than not.
    static constexpr CQuality LikelyQuality{ 512 };
    // Below this text quality a word is hardly text.
    static constexpr CQuality MinPossibleTextQuality{ 341 };

    CDivisionWord(const CSRect& rect, TWordSource source);
    CDivisionWord(const Image::IRegion* shape, TWordSource source);

    TWordSource Source() const { return source; }

    // Null for a plain rectangle.
    const Image::IRegion* Shape() const { return region.Ptr(); }
    bool HasIrregularShape() const { return Shape() != nullptr; }
    // The shape, or else the rectangle.
    CPtr<const Image::IRegion> GetRegion() const;

    // The setters are for text words only. Other words are worst in both qualities and are all kernel.
    CQuality TextQuality() const { return textQuality; }
    void SetTextQuality(CQuality quality);
    CQuality PunctuationQuality() const { return punctuationQuality; }
    void SetPunctuationQuality(CQuality quality);

    int UpperLine() const { return upperLine; }
    int BaseLine() const { return baseLine; }
    CSInterval Kernel() const { return { upperLine, baseLine }; }
    int KernelHeight() const { return baseLine - upperLine; }
    void SetBaseAndUpperLines(int base, int upper);

    CSInterval Rows() const { return Rect().VertInterval(); }
    CSInterval Columns() const { return Rect().HorzInterval(); }

    bool IsPunctuation() const { return punctuationQuality >= LikelyQuality; }
    bool IsText() const { return textQuality >= LikelyQuality && !IsPunctuation(); }
    bool IsNonText() const { return textQuality < MinPossibleTextQuality && !IsPunctuation(); }
    // Non-text of more than two thirds of the main text's kernel height.
    bool IsMassiveNonText(int mainKernelHeight) const
    {
        return IsNonText() && 3 * KernelHeight() > 2 * mainKernelHeight;
    }

private:
    CPtr<const Image::IRegion> region;
    CQuality textQuality = WorstQuality;
    CQuality punctuationQuality = WorstQuality;
    int baseLine;
    int upperLine;
    TWordSource source;
};

using TDivisionWords = CArray<const CDivisionWord*>;

inline bool ShareRows(const CDivisionWord& first, const CDivisionWord& second)
{
    return first.OverlapsVertically(second.Rect());
}

inline bool ShareColumns(const CDivisionWord& first, const CDivisionWord& second)
{
    return first.OverlapsHorizontally(second.Rect());
}

inline bool AreSideBySide(const CDivisionWord& first, const CDivisionWord& second)
{
    return ShareRows(first, second) && !ShareColumns(first, second);
}

// One stands above the other.
inline bool AreStacked(const CDivisionWord& first, const CDivisionWord& second)
{
    return ShareColumns(first, second) && !ShareRows(first, second);
}

// The larger of the horizontal and the vertical gap.
int WordsGap(const CDivisionWord& first, const CDivisionWord& second);
// The rows between the two kernels, 0 when they meet.
int KernelsGap(const CDivisionWord& first, const CDivisionWord& second);
// Whether the two share a pixel.
bool HasObjectRegionsIntersection(const CDivisionWord& first, const CDivisionWord& second);

// Kernel heights, or interline distances, that differ by less than this are the same to the eye.
int KernelHeightTolerance(int kernelHeight, int resolution);

} // namespace Paginax
