// The objects of a page, of eleven kinds, as one area of a compound page sees them: cut to the area's region.
#pragma once

#include "elements/separators/SeparatorsBox.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/LineFragment.h>
#include <paginax/platform/objects/Zones.h>

namespace Paginax {

class CChartDocumentModelObject;
class CPictureDocumentModelObject;
class CTableDocumentModelObject;

enum TPageAreaObjectType {
    PAOT_LineFragment,
    PAOT_Table,
    PAOT_Chart,
    PAOT_Picture,
    PAOT_SeparatorsBox,
    PAOT_ComplexPicturesSeed,
    PAOT_InvertedZone,
    PAOT_TextureArea,
    PAOT_BackgroundPicture,
    PAOT_GradientComponent,
    PAOT_Separator,
    PAOT_Count
};

using CPageAreaObjectTypes = CBitSet<PAOT_Count>;
inline constexpr CPageAreaObjectTypes PAOT_AllTypesSet = CPageAreaObjectTypes::Full();

// Its rectangle is that of the part in the area, and never empty.
class CPageAreaObject : public CRectangularArea {
public:
    virtual ~CPageAreaObject() = default;

    virtual TPageAreaObjectType GetType() const = 0;
    virtual std::unique_ptr<const CPageAreaObject> MakeCopy() const = 0;

    // Nothing of the page's object was cut away.
    bool IsWhole() const { return isWhole; }
    bool IsRectangular() const { return region == nullptr; }
    bool HasIrregularShape() const { return !IsRectangular(); }
    // Never null.
    CPtr<const Image::IRegion> GetRegion() const;

    // The page's object, uncut: `object.Wrapped<CLineFragmentPAObject>()`. The kind must be the wrapper's.
    template<class Wrapper>
    const typename Wrapper::TObject& Wrapped() const
    {
        VEXO_ASSUME(GetType() == Wrapper::Type);
        return static_cast<const Wrapper&>(*this).GetObject();
    }

protected:
    // A region is given only for a shape other than the rectangle, which must be its bounds.
    CPageAreaObject(const CSRect& rect, const Image::IRegion* region, bool isWhole);
    CPageAreaObject(const CPageAreaObject&) = default;

private:
    const CPtr<const Image::IRegion> region;
    const bool isWhole;
};

// Shares the page's object.
template<class T, TPageAreaObjectType Kind>
class CStandardSharedPageAreaObject : public CPageAreaObject {
public:
    using TObject = T;
    static constexpr TPageAreaObjectType Type = Kind;

    CStandardSharedPageAreaObject(const T& object, const CSRect& rect, const Image::IRegion* region, bool isWhole)
        : CPageAreaObject(rect, region, isWhole)
        , object(&object)
    {
    }

    const T& GetObject() const { return *object; }
    TPageAreaObjectType GetType() const override { return Kind; }
    std::unique_ptr<const CPageAreaObject> MakeCopy() const override
    {
        return std::make_unique<CStandardSharedPageAreaObject>(*this);
    }

private:
    const CPtr<const T> object;
};

// Holds a copy of it.
template<class T, TPageAreaObjectType Kind>
class CStandardCopyablePageAreaObject : public CPageAreaObject {
public:
    using TObject = T;
    static constexpr TPageAreaObjectType Type = Kind;

    CStandardCopyablePageAreaObject(const T& object, const CSRect& rect, const Image::IRegion* region, bool isWhole)
        : CPageAreaObject(rect, region, isWhole)
        , object(object)
    {
    }

    const T& GetObject() const { return object; }
    TPageAreaObjectType GetType() const override { return Kind; }
    std::unique_ptr<const CPageAreaObject> MakeCopy() const override
    {
        return std::make_unique<CStandardCopyablePageAreaObject>(*this);
    }

private:
    const T object;
};

using CLineFragmentPAObject = CStandardSharedPageAreaObject<CLineFragment, PAOT_LineFragment>;
using CTablePAObject = CStandardSharedPageAreaObject<CTableDocumentModelObject, PAOT_Table>;
using CChartPAObject = CStandardSharedPageAreaObject<CChartDocumentModelObject, PAOT_Chart>;
using CPicturePAObject = CStandardSharedPageAreaObject<CPictureDocumentModelObject, PAOT_Picture>;
using CSeparatorsBoxPAObject = CStandardCopyablePageAreaObject<CSeparatorsBox, PAOT_SeparatorsBox>;
using CComplexPicturesSeedPAObject = CStandardSharedPageAreaObject<CRasterComponent, PAOT_ComplexPicturesSeed>;
using CInvertedZonePAObject = CStandardSharedPageAreaObject<CInvertedZone, PAOT_InvertedZone>;
using CTextureAreaPAObject = CStandardSharedPageAreaObject<CTextureArea, PAOT_TextureArea>;
using CBackgroundPicturePAObject = CStandardSharedPageAreaObject<CWordFragment, PAOT_BackgroundPicture>;
using CGradientComponentPAObject = CStandardSharedPageAreaObject<CRasterComponent, PAOT_GradientComponent>;
using CSeparatorPAObject = CStandardCopyablePageAreaObject<CSeparatorVariant, PAOT_Separator>;

// Wraps objects that meet a region. Lines of several words, charts and boxes are taken whole, the rest are cut to the
// region. Only pictures, zones, textures and lines of one word bring a shape of their own.
class CPageAreaObjectCreator {
public:
    using CResult = std::unique_ptr<const CPageAreaObject>;

    // Borrows the region.
    explicit CPageAreaObjectCreator(const Image::IRegion* areaRegion);

    CResult CreateLineFragmentPAObject(const CLineFragment& line) const;
    CResult CreateTablePAObject(const CTableDocumentModelObject& table) const;
    CResult CreateChartPAObject(const CChartDocumentModelObject& chart) const;
    CResult CreatePicturePAObject(const CPictureDocumentModelObject& picture) const;
    CResult CreateSeparatorsBoxPAObject(const CSeparatorsBox& box) const;
    CResult CreateComplexPicturesSeedPAObject(const CRasterComponent& seed) const;
    CResult CreateInvertedZonePAObject(const CInvertedZone& zone) const;
    CResult CreateTextureAreaPAObject(const CTextureArea& texture) const;
    CResult CreateBackgroundPicturePAObject(const CWordFragment& picture) const;
    CResult CreateGradientComponentPAObject(const CRasterComponent& component) const;
    CResult CreateSeparatorPAObject(const CSeparatorVariant& separator) const;

private:
    const Image::IRegion* const areaRegion;
    const CSRect areaRect;

    template<class Wrapper>
    CResult createPAObject(
        const typename Wrapper::TObject& object, const CSRect& rect, const Image::IRegion* shape = nullptr) const;
};

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TPageAreaObjectType type);

} // namespace Vexo
