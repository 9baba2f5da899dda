// Configurations of vertical rules that frame a piece of text, and along which a block can be split by a curve.
// The constructors raise the internal error for a null separator, an empty rectangle or an empty central part.
#pragma once

#include "elements/separators/SeparatorVariant.h"

namespace Paginax {

enum TSeparatorsFrameType : int { SFT_Simple, SFT_Extended, SFT_Zigzag, SFT_Shifted, SFT_Count };

class CSeparatorsFrame : public CRectangularArea {
public:
    virtual ~CSeparatorsFrame() = default;

    TSeparatorsFrameType GetType() const { return type; }
    // Each once, in the order of the constructor's arguments.
    virtual CArray<CSeparatorVariant> GetSeparators() const = 0;

protected:
    explicit CSeparatorsFrame(TSeparatorsFrameType type)
        : type(type)
    {
    }
    CSeparatorsFrame(const CSeparatorsFrame&) = default;
    CSeparatorsFrame& operator=(const CSeparatorsFrame&) = default;

private:
    TSeparatorsFrameType type;
};

// Two rules side by side with about the same ends. The rectangle spans the height that they share.
class CSimpleSeparatorsFrame : public CSeparatorsFrame {
public:
    CSimpleSeparatorsFrame(const CSeparatorVariant& left, const CSeparatorVariant& right);

    const CSeparatorVariant& GetLeftSeparator() const { return left; }
    const CSeparatorVariant& GetRightSeparator() const { return right; }
    CArray<CSeparatorVariant> GetSeparators() const override { return { left, right }; }

    static int CalculateTop(const CSeparatorVariant& first, const CSeparatorVariant& second);
    static int CalculateBottom(const CSeparatorVariant& first, const CSeparatorVariant& second);

private:
    CSeparatorVariant left;
    CSeparatorVariant right;
};

// A simple frame with a rule that continues upward from between its sides and one that continues downward.
class CExtendedSeparatorsFrame : public CSeparatorsFrame {
public:
    CExtendedSeparatorsFrame(const CSeparatorVariant& left, const CSeparatorVariant& right,
        const CSeparatorVariant& top, const CSeparatorVariant& bottom);

    const CSeparatorVariant& GetLeftSeparator() const { return left; }
    const CSeparatorVariant& GetRightSeparator() const { return right; }
    const CSeparatorVariant& GetTopSeparator() const { return top; }
    const CSeparatorVariant& GetBottomSeparator() const { return bottom; }
    CArray<CSeparatorVariant> GetSeparators() const override { return { left, right, top, bottom }; }

    // The central part: the height that the sides share, between their centre lines.
    int GetCenterTop() const { return CalculateCenterTop(left, right); }
    int GetCenterBottom() const { return CalculateCenterBottom(left, right); }
    CSRect GetCenterRect() const;

    static int CalculateCenterTop(const CSeparatorVariant& first, const CSeparatorVariant& second);
    static int CalculateCenterBottom(const CSeparatorVariant& first, const CSeparatorVariant& second);

private:
    CSeparatorVariant left;
    CSeparatorVariant right;
    CSeparatorVariant top;
    CSeparatorVariant bottom;
};

// An upper and a lower rule in line, and between them a rule that steps aside.
class CZigzagSeparatorsFrame : public CSeparatorsFrame {
public:
    CZigzagSeparatorsFrame(
        const CSeparatorVariant& top, const CSeparatorVariant& center, const CSeparatorVariant& bottom);

    const CSeparatorVariant& GetTopSeparator() const { return top; }
    const CSeparatorVariant& GetCenterSeparator() const { return center; }
    const CSeparatorVariant& GetBottomSeparator() const { return bottom; }
    CArray<CSeparatorVariant> GetSeparators() const override { return { top, center, bottom }; }

    // The central part: the height of the middle rule, over the frame's whole width.
    int GetCenterTop() const { return CalculateCenterTop(center); }
    int GetCenterBottom() const { return CalculateCenterBottom(center); }
    CSRect GetCenterRect() const;

    static int CalculateCenterTop(const CSeparatorVariant& center) { return center.Top(); }
    static int CalculateCenterBottom(const CSeparatorVariant& center) { return center.Bottom(); }

private:
    CSeparatorVariant top;
    CSeparatorVariant center;
    CSeparatorVariant bottom;
};

// Two rules far apart, of which one reaches higher and the other lower.
class CShiftedSeparatorsFrame : public CSeparatorsFrame {
public:
    // The top and the bottom separator are the left and the right one again, in either order.
    CShiftedSeparatorsFrame(const CSeparatorVariant& left, const CSeparatorVariant& right, const CSeparatorVariant& top,
        const CSeparatorVariant& bottom);

    const CSeparatorVariant& GetLeftSeparator() const { return left; }
    const CSeparatorVariant& GetRightSeparator() const { return right; }
    const CSeparatorVariant& GetTopSeparator() const { return top; }
    const CSeparatorVariant& GetBottomSeparator() const { return bottom; }
    CArray<CSeparatorVariant> GetSeparators() const override { return { left, right }; }

    // The central part: the height that the rules share, between their centre lines.
    int GetCenterTop() const { return CalculateCenterTop(left, right); }
    int GetCenterBottom() const { return CalculateCenterBottom(left, right); }
    CSRect GetCenterRect() const;

    static int CalculateTop(const CSeparatorVariant& first, const CSeparatorVariant& second);
    static int CalculateBottom(const CSeparatorVariant& first, const CSeparatorVariant& second);
    static int CalculateCenterTop(const CSeparatorVariant& first, const CSeparatorVariant& second);
    static int CalculateCenterBottom(const CSeparatorVariant& first, const CSeparatorVariant& second);

private:
    CSeparatorVariant left;
    CSeparatorVariant right;
    CSeparatorVariant top;
    CSeparatorVariant bottom;
};

} // namespace Paginax
