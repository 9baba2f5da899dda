/*
 * Keeps the decisions about each examined object in a map keyed by the object's address, and
 * combines them with the rectangle of each shadow type to tell how far an object lies in the
 * shadow. The object lists are set first, then Initialize gives each listed object an empty
 * property, and from then on marks and side flags can be written and queried. Marks are matched
 * against one row of a table per shadow type. Where they settle nothing, the share of the object
 * outside the rectangle decides.
 */
#include "models/shadow/description/ShadowDescription.h"

namespace Paginax {
namespace {

// By shadow type: the marks that settle an object.
constexpr std::array<CObjectShadowTypes, ST_Count> shadowMarks{
    CObjectShadowTypes{ OST_SureShadow },
    CObjectShadowTypes{ OST_SureShadow, OST_NoiseShadow },
    CObjectShadowTypes{ OST_SureShadow, OST_NoiseShadow, OST_TextKernelShadow },
};
constexpr std::array<CObjectShadowTypes, ST_Count> nonShadowMarks{
    CObjectShadowTypes{ OST_SureNonShadow },
    CObjectShadowTypes{ OST_SureNonShadow, OST_TextKernelNonShadow, OST_NoiseNonShadow },
    CObjectShadowTypes{ OST_SureNonShadow, OST_TextKernelNonShadow },
};

// By side.
constexpr std::array sideFlags{ &CObjectShadowProperty::LeftShadow, &CObjectShadowProperty::TopShadow,
    &CObjectShadowProperty::RightShadow, &CObjectShadowProperty::BottomShadow };

} // namespace

// The side is used as an index into sideFlags, so that table must keep the order of the side
// constants.
bool CObjectShadowProperty::IsShadowAt(TObjectDirection side) const
{
    return this->*At(sideFlags, side);
}

// The object must have got its property before, either through Initialize or as an attached
// picture piece.
void setShadowPosition(
    const CRectangularArea* object, CShadowDescription& description, TObjectDirection side, bool value)
{
    description.GetObjectShadowPropertyRW(object).*At(sideFlags, side) = value;
}

// The list is copied but the words are not. Replacing it after Initialize would leave the new
// words without properties, hence the check.
void CShadowDescription::SetWordFragments(const CArray<const CWordFragment*>& value)
{
    VEXO_ASSUME(!isInitialized);
    wordFragments = value;
}

void CShadowDescription::SetBlackSeparators(const CArray<const CBlackSeparator*>& value)
{
    VEXO_ASSUME(!isInitialized);
    blackSeparators = value;
}

void CShadowDescription::SetDottedSeparators(const CArray<const CDottedSeparator*>& value)
{
    VEXO_ASSUME(!isInitialized);
    dottedSeparators = value;
}

void CShadowDescription::Initialize()
{
    VEXO_ASSUME(!isInitialized);
    isInitialized = true;
    for (const CWordFragment* word : wordFragments)
        addObjectShadowProperty(word);
    for (const CBlackSeparator* separator : blackSeparators)
        addObjectShadowProperty(separator);
    for (const CDottedSeparator* separator : dottedSeparators)
        addObjectShadowProperty(separator);
}

// The piece has to be held, since the map knows it only by its address: were it released, another
// object at the same address would inherit its property.
void CShadowDescription::AttachPicturePiece(CWordFragment* piece)
{
    picturePieces.emplace_back(piece);
    addObjectShadowProperty(piece);
}

bool CShadowDescription::HasObjectShadowProperty(const CRectangularArea* object) const
{
    return properties.Has(object);
}

const CObjectShadowProperty& CShadowDescription::GetObjectShadowProperty(const CRectangularArea* object) const
{
    return properties.Get(object);
}

CObjectShadowProperty& CShadowDescription::GetObjectShadowPropertyRW(const CRectangularArea* object)
{
    return properties.Get(object);
}

// The lookup behind isDefinitelyShadow needs an existing property, so its presence is tested
// first.
bool CShadowDescription::IsDefinitelyShadow(const CRectangularArea* object, TShadowType type) const
{
    VEXO_ASSUME(object != nullptr);
    return HasObjectShadowProperty(object) && isDefinitelyShadow(object, type);
}

bool CShadowDescription::IsDefinitelyNonShadow(const CRectangularArea* object, TShadowType type) const
{
    VEXO_ASSUME(object != nullptr);
    return HasObjectShadowProperty(object) && isDefinitelyNonShadow(object, type);
}

// Keeps the order of the word list. Separators and attached picture pieces are not looked at.
void CShadowDescription::GetDefinitelyNonShadowWordFragments(
    TShadowType type, CArray<const CWordFragment*>& result) const
{
    std::ranges::copy_if(wordFragments, std::back_inserter(result),
        [&](const CWordFragment* word) { return IsDefinitelyNonShadow(word, type); });
}

CQuality CShadowDescription::CalculateShadowQuality(
    const CRectangularArea* object, const Image::IRegion* objectRegion, TShadowType type) const
{
    VEXO_ASSUME(object != nullptr);
    // The quick answers below go by the object's rectangle and the count by its region, so both
    // must cover the same bounds.
    VEXO_ASSUME(objectRegion == nullptr || objectRegion->Rect() == object->Rect());
    if (!HasObjectShadowProperty(object))
        return BestQuality;

    const CSRect& unshaded = GetNonShadowRect(type);
    // This comes before the test for shadow, so an object wholly inside the rectangle is not
    // shadow even if it is marked as such. A non-shadow mark likewise wins over a position
    // outside.
    if (isDefinitelyNonShadow(object, type) || object->IsInsideRect(unshaded))
        return WorstQuality;
    if (isDefinitelyShadow(object, type) || !object->Overlaps(unshaded))
        return BestQuality;

    // Only objects that overlap the rectangle get this far, so the total is not zero. An object of
    // 100 pixels with 30 of them inside gives 70 out of 100.
    const int64_t total = objectRegion != nullptr ? objectRegion->Area() : object->Area();
    const int64_t inside = objectRegion != nullptr ? objectRegion->IntersectionArea(CRect(unshaded))
                                                   : IntersectionArea(object->Rect(), unshaded);
    return { total - inside, total };
}

// With no marks set, the object is judged by its position alone.
void CShadowDescription::addObjectShadowProperty(const CRectangularArea* object)
{
    properties.Set(object, {});
}

// One mark in common with the type's row is enough: OST_NoiseShadow settles an object for the
// second and third types, but not for the first. The caller must know that the property exists.
bool CShadowDescription::isDefinitelyShadow(const CRectangularArea* object, TShadowType type) const
{
    return GetObjectShadowProperty(object).ShadowTypes.Intersects(At(shadowMarks, type));
}

bool CShadowDescription::isDefinitelyNonShadow(const CRectangularArea* object, TShadowType type) const
{
    return GetObjectShadowProperty(object).ShadowTypes.Intersects(At(nonShadowMarks, type));
}

} // namespace Paginax
