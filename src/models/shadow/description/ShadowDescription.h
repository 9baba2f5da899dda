// What is known of the shadow on one page: for each shadow type the rectangle that is free of it, and for each examined
// object the decisions taken about it. The shadow expert fills it; the objects are borrowed from the page.
#pragma once

#include "toolset/runtime/ShadowType.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Map.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class IObjectsExtractionParams;

// A side of the page.
using TObjectDirection = TSide;
inline constexpr TObjectDirection OD_Left = SD_Left;
inline constexpr TObjectDirection OD_Top = SD_Top;
inline constexpr TObjectDirection OD_Right = SD_Right;
inline constexpr TObjectDirection OD_Bottom = SD_Bottom;

// A decision about an object. The shadows grow from Sure over Noise to ByTextKernel, so what is shadow for one type is
// so for the later ones, and what is not shadow for one type is none for the earlier ones.
enum TObjectShadowType {
    OST_SureNonShadow, // belongs to the main text kernel: not shadow for any type
    OST_TextKernelNonShadow,
    OST_NoiseNonShadow,
    OST_TextKernelShadow,
    OST_NoiseShadow,
    OST_SureShadow,
    OST_Count
};

using CObjectShadowTypes = CBitSet<OST_Count>;

struct CObjectShadowProperty {
    CObjectShadowTypes ShadowTypes;
    // The sides of the page at which the object lies in the shadow.
    bool LeftShadow = false;
    bool TopShadow = false;
    bool RightShadow = false;
    bool BottomShadow = false;

    void SetLeftShadow(bool value) { LeftShadow = value; }
    void SetTopShadow(bool value) { TopShadow = value; }
    void SetRightShadow(bool value) { RightShadow = value; }
    void SetBottomShadow(bool value) { BottomShadow = value; }

    bool IsShadowAt(TObjectDirection side) const;
    bool IsShadowAtAnySide() const { return LeftShadow || TopShadow || RightShadow || BottomShadow; }
};

class CShadowDescription {
public:
    // Only before Initialize.
    void SetWordFragments(const CArray<const CWordFragment*>& value);
    void SetBlackSeparators(const CArray<const CBlackSeparator*>& value);
    void SetDottedSeparators(const CArray<const CDottedSeparator*>& value);
    // Gives every listed object an empty property. Only once.
    void Initialize();
    bool IsInitialized() const { return isInitialized; }

    const CArray<const CWordFragment*>& GetWordFragments() const { return wordFragments; }
    const CArray<const CBlackSeparator*>& GetBlackSeparators() const { return blackSeparators; }
    const CArray<const CDottedSeparator*>& GetDottedSeparators() const { return dottedSeparators; }

    // Holds the piece and gives it an empty property. It does not join the word fragments.
    void AttachPicturePiece(CWordFragment* piece);
    // Large isolated pictures at the border, which the Noise detection took into its rectangle.
    void AddPicturelikeObject(const CSRect& rect) { picturelikeObjects.push_back(rect); }
    const CArray<CSRect>& GetPicturelikeObjects() const { return picturelikeObjects; }

    // The zero rectangle until a detection has found one.
    const CSRect& GetNonShadowRect(TShadowType type) const { return At(nonShadowRects, type); }
    void SetNonShadowRect(const CSRect& rect, TShadowType type) { At(nonShadowRects, type) = rect; }

    bool IsSureShadowDetected() const { return isSureShadowDetected; }
    bool IsNoiseShadowDetected() const { return isNoiseShadowDetected; }
    bool IsTextKernelShadowDetected() const { return isTextKernelShadowDetected; }
    void SetSureShadowDetected() { isSureShadowDetected = true; }
    void SetNoiseShadowDetected() { isNoiseShadowDetected = true; }
    void SetTextKernelShadowDetected() { isTextKernelShadowDetected = true; }

    // Asking for the property of an object that has none raises the internal error.
    bool HasObjectShadowProperty(const CRectangularArea* object) const;
    const CObjectShadowProperty& GetObjectShadowProperty(const CRectangularArea* object) const;
    CObjectShadowProperty& GetObjectShadowPropertyRW(const CRectangularArea* object);

    // Both are false for an object without a property.
    bool IsDefinitelyShadow(const CRectangularArea* object, TShadowType type) const;
    bool IsDefinitelyNonShadow(const CRectangularArea* object, TShadowType type) const;
    // Appends to the result.
    void GetDefinitelyNonShadowWordFragments(TShadowType type, CArray<const CWordFragment*>& result) const;

    // How much of the object lies in the shadow, counted in the pixels of its own region if one is given.
    // An object that was not examined is all shadow.
    CQuality CalculateShadowQuality(
        const CRectangularArea* object, const Image::IRegion* objectRegion, TShadowType type) const;

    // The part of the region that is free of the shadow: the type's rectangle, with its border led around the objects
    // that cross it. Never null, but may be empty.
    CPtr<const Image::IRegion> CreateShadowRegion(const Image::IRegion* region, const IExtractedObjects* objects,
        int lineHeight, const IObjectsExtractionParams* params, TShadowType type) const;

private:
    bool isInitialized = false;
    CArray<const CWordFragment*> wordFragments;
    CArray<const CBlackSeparator*> blackSeparators;
    CArray<const CDottedSeparator*> dottedSeparators;
    CMap<const CRectangularArea*, CObjectShadowProperty> properties;
    bool isSureShadowDetected = false;
    bool isNoiseShadowDetected = false;
    bool isTextKernelShadowDetected = false;
    CArray<CPtr<CWordFragment>> picturePieces;
    CArray<CSRect> picturelikeObjects;
    std::array<CSRect, ST_Count> nonShadowRects;

    void addObjectShadowProperty(const CRectangularArea* object);
    bool isDefinitelyShadow(const CRectangularArea* object, TShadowType type) const;
    bool isDefinitelyNonShadow(const CRectangularArea* object, TShadowType type) const;
};

// Sets or clears one side flag of an object that has a property.
void setShadowPosition(
    const CRectangularArea* object, CShadowDescription& description, TObjectDirection side, bool value);

} // namespace Paginax
