// A word, a lone mark, or a picture: any ink that is neither a rule nor a speck.
#pragma once

#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RasterComponent.h>

#include <cstdint>

namespace Paginax {

class CXObjectInfo;

// What the ink looks like. The bits add up: a word is any text, of one case, and a line fragment of that case.
enum TWordFragmentKind : unsigned {
    WFK_Picture = 1 << 0,
    WFK_PunctuationMark = 1 << 1,
    WFK_AnyText = 1 << 2,
    WFK_Letter = 1 << 3,
    WFK_SmallLetterText = 1 << 4,
    WFK_CapitalLetterText = 1 << 5,
    WFK_LineFragmentSmallLetterText = 1 << 6,
    WFK_LineFragmentCapitalLetterText = 1 << 7,
    WFK_LineSmallLetterText = 1 << 8,
    WFK_LineCapitalLetterText = 1 << 9,
};

class CWordFragment : public CPageObject {
public:
    explicit CWordFragment(
        const CSRect& rect, CQuality textQuality = UndefinedQuality, CQuality punctuationQuality = UndefinedQuality);
    CWordFragment(const CWordFragment& other);
    ~CWordFragment() override;

    // The fragment's first quality: how surely it is text.
    CQuality TextQuality() const { return textQuality; }
    void SetTextQuality(CQuality value) { textQuality = value; }
    // Its second and only other quality: how surely it is a mark rather than letters. A picture is worst in both.
    CQuality PunctuationQuality() const { return punctuationQuality; }
    void SetPunctuationQuality(CQuality value) { punctuationQuality = value; }

    // Light on dark ground.
    bool IsInverted() const { return isInverted; }
    void SetInverted(bool value) { isInverted = value; }
    // It reads from top to bottom.
    bool IsVertical() const { return isVertical; }
    void SetVertical(bool value) { isVertical = value; }
    // The axis along which the text runs.
    TAxis Axis() const { return isVertical ? AX_Vertical : AX_Horizontal; }

    // Bits of TWordFragmentKind.
    unsigned Kind() const { return kind; }
    bool HasKind(TWordFragmentKind bit) const { return (kind & bit) != 0; }
    void SetKind(unsigned bits) { kind = bits; }

    // The kernel is the band [upper line, base line) of the small letters: y for horizontal text, x for vertical.
    // Both lines are -1 when absent.
    int UpperLine() const { return upperLine; }
    int BaseLine() const { return baseLine; }
    bool HasKernel() const { return upperLine != -1 && baseLine != -1; }
    void SetKernel(int upper, int base);
    // -1 without a kernel.
    int GetKernelHeight() const { return HasKernel() ? baseLine - upperLine : -1; }
    // The part of the rectangle in the kernel; the whole rectangle when there is none.
    CSRect CalculateRoughKernelRect() const;

    // The fragment's letters and pixel statistics, or null.
    const CRasterObjectInfo* RasterInfo() const { return rasterInfo.Ptr(); }
    void SetRasterInfo(const CRasterObjectInfo* info) { rasterInfo = info; }

    // The linked objects of the source document; null on a scan.
    const CXObjectInfo* XObjectInfo() const { return xObjectInfo.Ptr(); }
    void SetXObjectInfo(const CXObjectInfo* info);
    // One of the linked objects is a raster image.
    bool IsXRasterImage() const;

    // One field that any analyser may use while it runs, as a number, as bits or as an owner's address. It holds
    // whatever the last one left there.
    intptr_t Scratch() const { return scratch; }
    void SetScratch(intptr_t value) const { scratch = value; }
    bool HasScratchBit(intptr_t bit) const { return (scratch & bit) != 0; }
    void SetScratchBit(intptr_t bit, bool value) const { scratch = value ? scratch | bit : scratch & ~bit; }
    const void* ScratchOwner() const { return reinterpret_cast<const void*>(scratch); }
    void SetScratchOwner(const void* owner) const { scratch = reinterpret_cast<intptr_t>(owner); }

private:
    CQuality textQuality;
    CQuality punctuationQuality;
    int16_t upperLine = -1;
    int16_t baseLine = -1;
    unsigned kind = 0;
    bool isInverted = false;
    bool isVertical = false;
    CPtr<const CRasterObjectInfo> rasterInfo;
    CPtr<const CXObjectInfo> xObjectInfo;
    mutable intptr_t scratch = 0;
};

using CWordFragmentsMap = CRectangularObjectsMap<const CWordFragment>;
class CWordFragments : public CFastObject, public CRectangularObjectsContainer<const CWordFragment> { };

} // namespace Paginax
