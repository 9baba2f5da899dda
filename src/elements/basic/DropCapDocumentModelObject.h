// The enlarged initial of a paragraph: the words it is made of, and the quality that its finder gave it.
#pragma once

#include "elements/basic/DocumentModelObject.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CDropCapDocumentModelObject : public CDocumentModelObject, public CTextFlags {
public:
    static CPtr<CDropCapDocumentModelObject> CreateObject();

    // Widens the rectangle.
    void AddWordFragment(const CWordFragment* wordFragment);
    // Declares the drop cap complete; only then may its words be read.
    void Update() { isUpdated = true; }
    const CArray<CPtr<const CWordFragment>>& GetWordFragments() const;

    // Undefined until set.
    CQuality GetQuality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }

private:
    friend CObjectMaker;

    CArray<CPtr<const CWordFragment>> wordFragments;
    CQuality quality;
    bool isUpdated = false;

    CDropCapDocumentModelObject();
};

} // namespace Paginax
