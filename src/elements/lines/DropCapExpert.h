// Grades how much a group of word fragments looks like one large initial letter: by the text layer of the source
// document, else by its proportions and strokes and, given a recogniser, by how well it reads. Where it stands to the
// lines is for the caller to judge.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

namespace Folimar {
class IPageObjects;
class IRecognizedObjects;
} // namespace Folimar

namespace Paginax {

class CDropCapDocumentModelObject;

class CDropCapExpert {
public:
    // Either may be null. Without recognised objects the grade is that of the geometry.
    CDropCapExpert(const Folimar::IPageObjects* pageObjects, const Folimar::IRecognizedObjects* recognizedObjects,
        bool isRightToLeft);
    ~CDropCapExpert();

    // Worst for no fragments.
    CQuality CalculateDropCapQuality(const CArray<CPtr<const CWordFragment>>& fragments) const;
    CQuality CalculateDropCapQuality(const CArray<const CWordFragment*>& fragments) const;
    CQuality CalculateDropCapQuality(const CWordFragment* fragment) const;
    // This form alone is worst outright in the scripts that have no drop caps: Thai, Hebrew and Arabic.
    CQuality CalculateDropCapQuality(const CDropCapDocumentModelObject& dropCap) const;

private:
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    const bool isRightToLeft;
    const bool allowsDropCaps;

    CQuality calculateDropCapQuality(const CSRect& rect, const CArray<const CWordFragment*>& fragments) const;
    CQuality calculateQuality(
        int count, const CSRect& rect, int heightCount, int widthCount, bool hasPlain, bool hasInverted) const;
    CQuality calculateRecognitionQuality(const CSRect& rect, bool hasPlain, bool hasInverted) const;
    CQuality calculateRecognitionQuality(const CSRect& rect, bool isInverted) const;
};

} // namespace Paginax
