// Rotations, inversions and the other small enumerations of the page-layout object model.
// The script classes are in <paginax/platform/objects/TextGraphicsType.h>.
#pragma once

#include <paginax/platform/base/Namespaces.h>

namespace Folimar {

enum TRotationType : int {
    RT_Unknown = -1,
    RT_NoRotation = 0,
    RT_Clockwise = 1, // 90 degrees: the top goes to the right
    RT_Counterclockwise = 2, // 270 degrees: the top goes to the left, vertical CJK columns become lines
    RT_UpsideDown = 3,
};

enum TInversionType : int {
    IT_Unknown = -1,
    IT_Normal = 0,
    IT_Inverted = 1, // light on dark
};

enum TTextReadingType : int {
    TRT_Unknown = -1,
    TRT_Horizontal = 0,
    TRT_Vertical = 1, // upright characters in columns
};

// A block's presence (its mark): what later stages are to make of it.
enum TInfoProcessingMode : int {
    IPM_Unknown = -1,
    IPM_Background = 0, // decoration: separators, solid layers, background pictures
    IPM_Content = 1,
    IPM_Hidden = 2, // text that is read but not shown, such as the text on a picture
};

constexpr bool IsQuarterTurn(TRotationType rotation)
{
    return rotation == RT_Clockwise || rotation == RT_Counterclockwise;
}

// One turn after the other. Both must be known.
TRotationType SumRotationTypes(TRotationType first, TRotationType second);
// The turn that undoes the given one; an unknown one stays unknown.
TRotationType OppositeRotationType(TRotationType rotation);

} // namespace Folimar
