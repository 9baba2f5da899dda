// Turns objects about the origin of the working image by a small angle, given as its tangent.
#pragma once

#include "models/pgx7/splitter/RxycBlock.h"

namespace Pgx7 {

class CTextRotator {
public:
    // Turns the objects, moves the separators, fits the rectangle to the text and adds the tangent to the skew.
    static void Rotate(CRXYCBlock* block, rational tangent);
    // With its children. Minus a block's skew turns one of its objects back.
    static void RotateObject(rational tangent, CImageObject* object);
};

} // namespace Pgx7
