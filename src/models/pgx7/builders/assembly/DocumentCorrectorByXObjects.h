// Brings back the objects of the source document that no block covers. Its text becomes new blocks; its pictures are
// united with those of the tree.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

class CDocumentCorrectorByXObjects {
public:
    // Borrows the list, all of whose objects must be of the source document.
    explicit CDocumentCorrectorByXObjects(const CImageObjectList& xObjects)
        : xObjects(xObjects)
    {
    }

    // The tree must be flat.
    void Correct(CDocumentObject* root) const;

private:
    const CImageObjectList& xObjects;

    void processText(CDocumentObject& root) const;
    void processPictures(CDocumentObject& root) const;
};

} // namespace Pgx7
