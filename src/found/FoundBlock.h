// The blocks of a found layout, in the coordinates of the page objects they were found on.
// The table block is in FoundTableBlock.h.
#pragma once

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/Orientation.h>
#include <paginax/platform/objects/Quality.h>

namespace Paginax {

enum TFoundBlockType { FBT_Container, FBT_Text, FBT_Table, FBT_Picture, FBT_Chart };

class CFoundBlock : public CFastObject {
public:
    virtual TFoundBlockType GetFoundBlockType() const = 0;
    // A deep copy.
    virtual CPtr<CFoundBlock> Duplicate() const = 0;

    const Image::IRegion* GetRegion() const { return region; }
    const CSRect& GetSurroundingRect() const { return surroundingRect; }
    void SetRect(const CSRect& rect);
    // Shares the region, which must not be null.
    void SetRegion(const Image::IRegion* newRegion);
    // Not empty and, if asked, of one connected piece.
    bool IsValidRegion(bool mustBeConnected) const;

    // The most by which the region of any kind of block is grown beyond its contents.
    static rational GetMaxExpansionInPuncts();

protected:
    CFoundBlock() = default;
    // The region must be one connected piece.
    explicit CFoundBlock(const Image::IRegion* connectedRegion);

private:
    CPtr<const Image::IRegion> region;
    CSRect surroundingRect;
};

// Its region is the rectangle around its children.
class CFoundContainerBlock : public CFoundBlock {
public:
    CFoundContainerBlock();

    static constexpr rational GetExpansionInPuncts() { return 0; }
    TFoundBlockType GetFoundBlockType() const override { return FBT_Container; }
    CPtr<CFoundBlock> Duplicate() const override;

    // In reading order.
    const CArray<CPtr<CFoundBlock>>& Children() const { return children; }
    // Shares the child. The first one must not be empty.
    void AddChild(CFoundBlock* child);

private:
    CArray<CPtr<CFoundBlock>> children;
};

enum TFoundTextBlockRole {
    FTBR_None, // not allowed on a finished block
    FTBR_Text,
    FTBR_TableOfContents,
    FTBR_RunningTitle,
    FTBR_Caption,
    FTBR_LineNumbers,
};

class CFoundTextBlock : public CFoundBlock {
public:
    explicit CFoundTextBlock(const Image::IRegion* region)
        : CFoundBlock(region)
    {
    }

    static constexpr rational GetExpansionInPuncts() { return { 3, 2 }; }
    TFoundBlockType GetFoundBlockType() const override { return FBT_Text; }
    // The block must have an orientation.
    CPtr<CFoundBlock> Duplicate() const override;

    Folimar::TInversionType GetInversionType() const { return inversionType; }
    void SetInversionType(Folimar::TInversionType value) { inversionType = value; }
    // Null until set. Shared, not copied.
    const Folimar::ITextOrientation* GetTextOrientation() const { return textOrientation; }
    void SetTextOrientation(const Folimar::ITextOrientation* value) { textOrientation = value; }
    TFoundTextBlockRole GetBlockRole() const { return role; }
    void SetBlockRole(TFoundTextBlockRole value) { role = value; }
    CQuality GetRecognitionQuality() const { return recognitionQuality; }
    void SetRecognitionQuality(CQuality value) { recognitionQuality = value; }
    bool IsHidden() const { return isHidden; }
    void SetHidden(bool value) { isHidden = value; }
    bool IsVerticalWithUnknownOrientation() const { return isVerticalWithUnknownOrientation; }
    void SetVerticalWithUnknownOrientation(bool value) { isVerticalWithUnknownOrientation = value; }

private:
    Folimar::TInversionType inversionType = Folimar::IT_Unknown;
    CPtr<const Folimar::ITextOrientation> textOrientation;
    TFoundTextBlockRole role = FTBR_None;
    CQuality recognitionQuality;
    bool isHidden = false;
    bool isVerticalWithUnknownOrientation = false;
};

class CFoundPictureBlock : public CFoundBlock {
public:
    explicit CFoundPictureBlock(const Image::IRegion* region)
        : CFoundBlock(region)
    {
    }

    static constexpr rational GetExpansionInPuncts() { return 0; }
    TFoundBlockType GetFoundBlockType() const override { return FBT_Picture; }
    CPtr<CFoundBlock> Duplicate() const override;

    // A flag that is set stays set.
    bool IsBackground() const { return isBackground; }
    void SetBackground(bool value) { isBackground |= value; }
    bool IsScreenshot() const { return isScreenshot; }
    void SetScreenshot(bool value) { isScreenshot |= value; }
    bool IsBoxed() const { return isBoxed; }
    void SetBoxed(bool value) { isBoxed |= value; }

private:
    bool isBackground = false;
    bool isScreenshot = false;
    bool isBoxed = false;
};

class CFoundChartBlock : public CFoundBlock {
public:
    explicit CFoundChartBlock(const Image::IRegion* region)
        : CFoundBlock(region)
    {
    }

    static constexpr rational GetExpansionInPuncts() { return 0; }
    TFoundBlockType GetFoundBlockType() const override { return FBT_Chart; }
    CPtr<CFoundBlock> Duplicate() const override;
};

} // namespace Paginax
