// A table of contents: its entries, the other lines and leaders among them, and the titles above and below.
//
// Add the parts in any order, then Update. After a later change it needs another update.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"
#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {

// One entry.
struct CTableOfContentsDocumentModelObjectLine {
    CPtr<const CLineDocumentModelObject> Line;
    CPtr<const CLineDocumentModelObject> PageNumberLine;
    // The leader between the two; may be null.
    CSeparatorVariant Separator;

    // Both lines must be present and horizontal.
    CTableOfContentsDocumentModelObjectLine(const CLineDocumentModelObject* line,
        const CLineDocumentModelObject* pageNumberLine, const CSeparatorVariant& separator);

    bool HasLeader() const { return !Separator.IsNull(); }
    // The kernel and the rectangle take in those of both lines.
    int CalculateUpperLine() const;
    int CalculateBaseLine() const;
    int CalculateKernelHeight() const { return CalculateBaseLine() - CalculateUpperLine(); }
    CSRect CalculateRect() const { return Line->Rect() | PageNumberLine->Rect(); }
    CQuality CalculateLinesQuality() const;
};

// The body, without header and footer. An update sets the rectangle and the region, and sorts the lines by base line.
struct CTableOfContentsDocumentModelObjectStructure {
    CSRect Rect;
    CPtr<const Image::IRegion> Region;
    CArray<CTableOfContentsDocumentModelObjectLine> Lines;
    // Chapter headings, and the first lines of long entries.
    CArray<CPtr<const CLineDocumentModelObject>> FreeLines;
    // Those that lead no entry to its page number.
    CArray<CSeparatorVariant> FreeSeparators;
};

class CTableOfContentsDocumentModelObject : public CDocumentModelObject, public IAlignmentVoter {
public:
    using CCaption = CArray<CPtr<const CParagraphDocumentModelObject>>;

    static CPtr<CTableOfContentsDocumentModelObject> CreateObject();

    void AddLine(const CTableOfContentsDocumentModelObjectLine& line);
    void AddFreeLine(const CLineDocumentModelObject* line);
    void AddFreeSeparator(const CSeparatorVariant& separator);
    void SetHeader(const CCaption& paragraphs);
    void SetFooter(const CCaption& paragraphs);
    // Computes the structure, the rectangle (which takes in header and footer), the measures and the quality.
    // The region is the area under analysis: the body's own region is kept as simple as that allows.
    void Update(const Image::IRegion* region);

    const CTableOfContentsDocumentModelObjectStructure& GetStructure() const { return structure; }
    const CCaption& GetHeader() const { return header; }
    const CCaption& GetFooter() const { return footer; }
    bool HasHeader() const { return !header.empty(); }
    bool HasFooter() const { return !footer.empty(); }
    // Undefined until the first update.
    CQuality GetQuality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }

    // These need an updated object. The medians of the kernel heights and of the gaps between kernels; -1 without any.
    int GetLineHeight() const;
    int GetInterlineDistance() const;
    TAlignment GetAlignment() const;
    CAlignmentVote GetAlignmentVote() const override;

private:
    friend CObjectMaker;

    CQuality quality;
    CTableOfContentsDocumentModelObjectStructure structure;
    CCaption header;
    CCaption footer;
    TAlignment alignment = A_Undefined;
    int lineHeight = -1;
    int interlineDistance = -1;
    bool isCalculated = true;

    CTableOfContentsDocumentModelObject();

    void updateStructure(const Image::IRegion* region);
    void calculateParams();

    CQuality calculateQuality() const;
    CQuality calculateStructureQuality() const;
    CQuality calculateLinesQuality() const;
    CQuality calculateAlignmentQuality() const;
    CQuality calcWideRightPartPenalty() const;
    CQuality calcSpacesInLeftPartPenalty() const;
    CQuality penalizeLineForBadSpaces(const CLineDocumentModelObject& line) const;
    int calcLinesWithSeparatorCount() const;
};

} // namespace Paginax
