// Line and paragraph numbers come out as narrow blocks beside the text. The destroyer folds them into that text.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

struct CNumberingObjectsDestoyerParams {
    int MaxNumberingWidth;
    // The text must exceed both.
    int MinMainWidth;
    int MinMainHeight;
    // From the text to the numbers.
    int MaxDistance;
    // How many times wider than the numbers the text must be.
    rational MinWidthRatio{ 2, 1 };
    // Shares of the larger of the two values.
    rational MaxLineHeightDifference{ 1, 2 };
    rational MaxInterlineExcess{ 1, 5 };

    CNumberingObjectsDestoyerParams();
};

class CNumberingObjectsDestoyer {
public:
    explicit CNumberingObjectsDestoyer(const CSRect& pageRect, const CNumberingObjectsDestoyerParams& params = {})
        : pageRect(pageRect)
        , params(params)
    {
    }

    void Destroy(CDocumentObject* section) const;

private:
    const CSRect pageRect;
    const CNumberingObjectsDestoyerParams params;

    // The direction is that in which the text lies from the numbers.
    void processAllNumberingInDirection(CDocumentObject& section, LinkDirection direction) const;
    bool processNumberingInDirection(CDocumentObject& main, LinkDirection direction) const;
    bool mainObjectIsTooSmall(const CDocumentObject& main) const;
    bool isTooBigForNumberingObject(const CDocumentObject& numbers, const CDocumentObject& main) const;
    bool numberObjectPropertiesFits(const CDocumentObject& numbers, const CDocumentObject& main) const;
    bool isArrangementFine(CDocumentObject& numbers, CDocumentObject& main) const;
};

} // namespace Pgx7
