// One paragraph: its lines, an optional drop cap, how it is set, and what was measured on it.
//
// Set the flags, the alignment and the type, add the lines, then Update. Positions and an indent of the caller's own
// are set after that, since Update measures them anew.
#pragma once

#include "elements/basic/DropCapDocumentModelObject.h"
#include "elements/basic/LineDocumentModelObject.h"
#include "elements/paragraphs/Alignment.h"

namespace Paginax {

enum TParagraphType : int {
    PT_Undefined, // lines that fit no text parameters
    PT_MainText,
    PT_IndentedText, // set off from the margins of the main text
    PT_Header,
};

class CParagraphDocumentModelObject : public CDocumentModelObject, public CTextFlags, public IAlignmentVoter {
public:
    static CPtr<CParagraphDocumentModelObject> CreateObject();

    // The line must have the paragraph's flags. After either call the paragraph needs an update.
    void AddLine(const CLineDocumentModelObject* line);
    // Replaces the drop cap; null removes it.
    void InsertDropCap(const CDropCapDocumentModelObject* newDropCap);
    // Orders the lines by base line and computes the rectangle, the measures, the positions and the quality.
    void Update();

    // These four need an updated paragraph.
    const CArray<CPtr<const CLineDocumentModelObject>>& GetLines() const;
    // The median kernel height; -1 without lines.
    int GetLineHeight() const;
    // The median from a base line to the next upper line; -1 with fewer than two lines.
    int GetInterlineDistance() const;
    // Not measured: always -1.
    int GetSpaceWidth() const;

    // Null when there is none.
    const CDropCapDocumentModelObject* GetDropCap() const { return dropCap; }
    // Undefined until the first update.
    CQuality GetQuality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }

    // The quality follows these two only at the next update.
    TAlignment GetAlignment() const { return alignment; }
    void SetAlignment(TAlignment value) { alignment = value; }
    TParagraphType GetParagraphType() const { return paragraphType; }
    void SetParagraphType(TParagraphType value) { paragraphType = value; }
    // Main or indented text.
    bool IsBodyText() const { return paragraphType == PT_MainText || paragraphType == PT_IndentedText; }

    // From the left position; negative for a hanging first line.
    int GetFirstLineIndent() const { return firstLineIndent; }
    void SetFirstLineIndent(int value) { firstLineIndent = value; }
    // The typical edges and centre of the lines: x values, also in a vertical paragraph. -1 without lines.
    int GetLeftPosition() const { return leftPosition; }
    int GetRightPosition() const { return rightPosition; }
    int GetCenterPosition() const { return centerPosition; }
    // Needs 0 <= left <= center <= right.
    void SetPositions(int left, int right, int center);

    CAlignmentVote GetAlignmentVote() const override;

private:
    friend CObjectMaker;

    CArray<CPtr<const CLineDocumentModelObject>> lines;
    CPtr<const CDropCapDocumentModelObject> dropCap;
    CQuality quality;
    TAlignment alignment = A_Undefined;
    TParagraphType paragraphType = PT_Undefined;
    int lineHeight = -1;
    int interlineDistance = -1;
    int firstLineIndent = 0;
    int leftPosition = -1;
    int rightPosition = -1;
    int centerPosition = -1;
    bool isUpdated = false;

    CParagraphDocumentModelObject();

    void calculatePositions();
    void takePositionsFrom(const CSRect& rect);
    CQuality calculateQuality() const;
    CQuality calculateLinesQuality() const;
    CQuality calculateLineHeightsQuality() const;
    CQuality calculateInterlineDistancesQuality() const;
    CQuality calculateAlignmentQuality() const;
};

// From each base line to the next upper line. The lines are in order of their base lines.
CArray<int> InterlineDistancesOf(std::span<const CPtr<const CLineDocumentModelObject>> lines);

} // namespace Paginax
