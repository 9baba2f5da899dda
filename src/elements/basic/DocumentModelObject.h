// The base of what a page hypothesis is made of: lines, paragraphs, columns, tables, pictures and the like.
// Objects are shared between hypotheses by reference. Their kinds are told apart by a tag, and each kind numbers its
// objects by a counter of its own.
#pragma once

#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {

enum TDocumentModelObjectType {
    DMOT_Line,
    DMOT_DropCap,
    DMOT_RunningTitle,
    DMOT_Paragraph,
    DMOT_TextColumn,
    DMOT_Table,
    DMOT_TableOfContents,
    DMOT_Picture,
    DMOT_Chart,
    DMOT_UnconstrainedText,
};

class CDocumentModelObject : public CRectangularObject {
public:
    CDocumentModelObject(const CDocumentModelObject&) = delete;
    CDocumentModelObject& operator=(const CDocumentModelObject&) = delete;

    TDocumentModelObjectType GetDocumentModelObjectType() const { return type; }
    int GetId() const { return id; }

protected:
    // The rectangle starts as all zeros.
    CDocumentModelObject(TDocumentModelObjectType type, int id)
        : type(type)
        , id(id)
    {
    }

private:
    TDocumentModelObjectType type;
    int id;
};

// The inversion and the direction that a text object shares with all that it holds. Both are off at first.
class CTextFlags {
public:
    // Light on dark ground.
    bool IsInverted() const { return isInverted; }
    void SetInverted(bool value) { isInverted = value; }
    // Lines run from top to bottom.
    bool IsVertical() const { return isVertical; }
    void SetVertical(bool value) { isVertical = value; }
    // The axis along which the lines run.
    TAxis Axis() const { return isVertical ? AX_Vertical : AX_Horizontal; }

    // The other is a word, a line fragment or a text object.
    bool HasFlagsOf(const auto& other) const
    {
        return isInverted == other.IsInverted() && isVertical == other.IsVertical();
    }
    void CopyFlagsOf(const auto& other)
    {
        isInverted = other.IsInverted();
        isVertical = other.IsVertical();
    }

private:
    bool isInverted = false;
    bool isVertical = false;
};

} // namespace Paginax
