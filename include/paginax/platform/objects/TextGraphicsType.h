// The script class of a page's text. Asking anything about a value outside the list is an internal error.
#pragma once

#include <paginax/platform/base/Errors.h>

namespace Folimar {

enum TTextGraphicsType : int {
    TGT_Latin,
    TGT_Cyrillic,
    TGT_Greek,
    TGT_Armenian,
    TGT_Chinese,
    TGT_Japanese,
    TGT_Korean,
    TGT_Thai,
    TGT_Hebrew,
    TGT_Arabic,
    TGT_Vietnamese,
    TGT_Other,
};

constexpr bool IsValidScript(TTextGraphicsType type)
{
    return type >= TGT_Latin && type <= TGT_Other;
}

// Hieroglyphic: types 4 to 6.
constexpr bool IsCjk(TTextGraphicsType type)
{
    VEXO_ASSUME(IsValidScript(type));
    return type == TGT_Chinese || type == TGT_Japanese || type == TGT_Korean;
}

// Types 8 and 9.
constexpr bool IsRightToLeft(TTextGraphicsType type)
{
    VEXO_ASSUME(IsValidScript(type));
    return type == TGT_Hebrew || type == TGT_Arabic;
}

// Type 9.
constexpr bool IsArabic(TTextGraphicsType type)
{
    VEXO_ASSUME(IsValidScript(type));
    return type == TGT_Arabic;
}

// Marks pile up above and below the letters: types 7 and 10.
constexpr bool HasStackedMarks(TTextGraphicsType type)
{
    VEXO_ASSUME(IsValidScript(type));
    return type == TGT_Thai || type == TGT_Vietnamese;
}

// Lines carry many detached marks: types 7, 9 and 10.
constexpr bool HasDiacritics(TTextGraphicsType type)
{
    return HasStackedMarks(type) || IsArabic(type);
}

} // namespace Folimar
