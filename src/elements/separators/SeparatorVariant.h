// A reference to one separator of any kind, and the gathering of a page's separators as such references.
// The separators belong to the page's extracted objects, which outlive every variant.
#pragma once

#include <paginax/platform/objects/Separators.h>

namespace Paginax {

class IExtractedObjects;

enum TSeparatorType : int { ST_Null, ST_Black, ST_Dotted, ST_Gradient, ST_White };

// Variants are equal when they refer to the very same separator. All but the tests of the kind raise the internal error
// on a null variant.
class CSeparatorVariant {
public:
    CSeparatorVariant() = default;
    // The pointer must not be null.
    CSeparatorVariant(const CBlackSeparator* separator);
    CSeparatorVariant(const CDottedSeparator* separator);
    CSeparatorVariant(const CGradientSeparator* separator);
    CSeparatorVariant(const CWhiteSeparator* separator);

    TSeparatorType GetSeparatorType() const { return type; }
    bool IsNull() const { return type == ST_Null; }
    bool IsBlackSeparator() const { return type == ST_Black; }
    bool IsDottedSeparator() const { return type == ST_Dotted; }
    bool IsGradientSeparator() const { return type == ST_Gradient; }
    bool IsWhiteSeparator() const { return type == ST_White; }

    // The variant must be of the kind asked for.
    const CBlackSeparator* GetBlackSeparator() const;
    const CDottedSeparator* GetDottedSeparator() const;
    const CGradientSeparator* GetGradientSeparator() const;
    const CWhiteSeparator* GetWhiteSeparator() const;
    const CPageSeparator* GetAnySeparator() const
    {
        VEXO_ASSUME(!IsNull());
        return separator;
    }

    const CSRect& GetRect() const { return GetAnySeparator()->Rect(); }
    // The spelling by which RectOf, SortByTop, GetBoundingRect and the like know it.
    const CSRect& Rect() const { return GetRect(); }
    int Left() const { return GetRect().left; }
    int Top() const { return GetRect().top; }
    int Right() const { return GetRect().right; }
    int Bottom() const { return GetRect().bottom; }
    int Width() const { return GetRect().Width(); }
    int Height() const { return GetRect().Height(); }
    int XCenter() const { return GetRect().CenterX(); }
    int YCenter() const { return GetRect().CenterY(); }
    CQuality GetQuality() const { return GetAnySeparator()->Quality(); }
    // The separator's own flag, whatever the shape of its rectangle.
    bool IsVertical() const { return GetAnySeparator()->IsVertical(); }
    // The axis along which it runs.
    TAxis Axis() const { return GetAnySeparator()->Axis(); }

    bool operator==(const CSeparatorVariant&) const = default;

    // Whether two lines run side by side: each end differs by less than the tolerance, and the centre lines lie more
    // than the minimum distance apart.
    static bool AreSeparatorsParallel(
        const CSRect& first, const CSRect& second, bool isVertical, int endsTolerance, int minDistance);
    // False for separators of different orientations.
    static bool AreSeparatorsParallel(
        const CSeparatorVariant& first, const CSeparatorVariant& second, int endsTolerance, int minDistance);

private:
    TSeparatorType type = ST_Null;
    const CPageSeparator* separator = nullptr;

    CSeparatorVariant(TSeparatorType type, const CPageSeparator* separator);
};

// A choice of kinds: `{ .black = true, .dotted = true }`.
struct CSeparatorKinds {
    bool black = false;
    bool dotted = false;
    bool gradient = false;
    bool white = false;
};

// The separators of one orientation that overlap the rectangle: the black ones, then the dotted, gradient and white
// ones, each kind in the order of its collection. White separators are only ever gathered as vertical ones.
[[nodiscard]] CArray<CSeparatorVariant> FillSeparatorVariants(
    const IExtractedObjects* objects, const CSRect& rect, bool isVertical, CSeparatorKinds kinds);
[[nodiscard]] CArray<CSeparatorVariant> FillVertSeparatorVariants(
    const IExtractedObjects* objects, const CSRect& rect, CSeparatorKinds kinds);
[[nodiscard]] CArray<CSeparatorVariant> FillHorzSeparatorVariants(
    const IExtractedObjects* objects, const CSRect& rect, CSeparatorKinds kinds);

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TSeparatorType type);

} // namespace Vexo
