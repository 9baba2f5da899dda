// Finds the vertical rules that text runs across, as the grid of a filled-in form: they do not separate.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Pgx7 {

class CTransparentSeparatorClassifier {
public:
    // The letters, lines and line fragments of the list are the evidence. It must outlive the classifier.
    explicit CTransparentSeparatorClassifier(const CImageObjectList& objects)
        : objects(objects)
    {
    }

    // Cuts the black vertical separators where horizontal ones cross them, then marks the transparent pieces.
    void Classify(CImageObjectList& separators) const;

private:
    const CImageObjectList& objects;

    static bool classifyTransparentSeparator(
        const CImageObject& separator, const Paginax::CRectangularObjectsMap<const CImageObject>& map);
};

} // namespace Pgx7
