// Deletes the rules that run under text, which would split paragraphs and pictures. A rule near a vertical one is
// part of a frame or a table, and stays.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

class CUnderlineExpert {
public:
    // Borrows the text. Both it and the separators are ordered by top.
    explicit CUnderlineExpert(const CImageObjectList& objects)
        : objects(objects)
    {
    }

    void RemoveUnderlines(CImageObjectList& separators, int maxLength = std::numeric_limits<int>::max()) const;

private:
    const CImageObjectList& objects;

    int getOverlappingTextLength(const CImageObject& separator) const;
};

} // namespace Pgx7
