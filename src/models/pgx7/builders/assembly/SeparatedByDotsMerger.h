// In a list of titles and page numbers, the dots between them can make a vertical separator and so three blocks. The
// merger folds the dots and the numbers into the titles.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

class CSeparatedByDotsMerger {
public:
    // Among the children of a section.
    static void Merge(CDocumentObject* parent);
    // For three known blocks. On success the second and the third are gone.
    static bool merge(CDocumentObject& left, CDocumentObject& dots, CDocumentObject& right);

private:
    static bool merge(CDocumentObject& dots);
};

} // namespace Pgx7
