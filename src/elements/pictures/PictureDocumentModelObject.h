// A picture as a part of a page hypothesis: its region and frame, its captions, the text on it, and the evidence that
// it is a picture.
//
// Create it, give it one piece of evidence at least, then Update it; after any later change, Update it again.
#pragma once

#include "elements/free_text/UnconstrainedText.h"
#include "elements/paragraphs/CaptionedObject.h"
#include "elements/separators/SeparatorsBox.h"

namespace Paginax {

class IDocumentImage;

struct CPictureDocumentModelObjectStructure {
    // The region and the bound box, without captions.
    CSRect Rect;
    CPtr<const Image::IRegion> Region;
    // Empty when no separators frame the picture.
    CSeparatorsBox BoundBox;
};

class CPictureDocumentModelObject : public CCaptionedObject {
public:
    // The region is shared, not copied.
    static CPtr<CPictureDocumentModelObject> CreateObject(const Image::IRegion* region);

    // Computes the quality, and the rectangle, which takes in the captions but not the internal text.
    void Update();

    // Needs an updated picture.
    CQuality GetQuality() const;
    const CPictureDocumentModelObjectStructure& GetStructure() const { return structure; }

    // The evidence: how unlike text it is, what the classifiers say, and two statistics of two kinds of components
    // in it (-1 when unknown). The further the second kind exceeds the first, the better.
    void SetForTextPenalty(CQuality value);
    void SetClassifierBonus(CQuality value);
    void SetContrastFeatures(int64_t firstBase, int64_t firstValue, int64_t secondBase, int64_t secondValue);

    // The image of the source document that the picture stands for, or null. Borrowed.
    const IDocumentImage* GetCorrespondingXPicture() const { return correspondingXPicture; }
    void SetCorrespondingXPicture(const IDocumentImage* image);

    // It lies behind the page's content. Needs no update.
    bool IsBackground() const { return isBackground; }
    void SetBackground(bool value) { isBackground = value; }

    bool HasBoundBox() const { return !structure.BoundBox.Rect().IsEmpty(); }
    // Replaces an earlier one.
    void AddBoundBox(const CSeparatorsBox& box);

    const CArray<CPtr<const CUnconstrainedText>>& GetInternalText() const { return internalText; }
    bool HasInternalText() const { return !internalText.empty(); }
    void AddInternalText(const CUnconstrainedText* text);

private:
    friend CObjectMaker;

    struct CContrast {
        int64_t base = -1;
        int64_t value = -1;

        bool IsKnown() const { return base != -1 && value != -1; }
    };

    CQuality forTextPenalty;
    CQuality classifierBonus;
    CContrast firstContrast;
    CContrast secondContrast;
    const IDocumentImage* correspondingXPicture = nullptr;
    CQuality quality;
    bool isBackground = false;
    CPictureDocumentModelObjectStructure structure;
    CArray<CPtr<const CUnconstrainedText>> internalText;

    explicit CPictureDocumentModelObject(const Image::IRegion* region);

    void updateRects();
    CQuality calculateStructureQuality() const;
};

} // namespace Paginax
