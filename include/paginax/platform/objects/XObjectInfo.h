// What a page knows of the document it was rendered from (a PDF, say): text runs, images and drawings, called
// X objects. A scan has none.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/objects/PageObject.h>
#include <paginax/platform/objects/RectangularObjectsContainer.h>

#include <array>

namespace Paginax {

// The base of the descriptions of one source object.
class CXSourceObjectInfo : public CFastObject {
public:
    // Tells the object among those of its document.
    int ObjectId() const { return objectId; }

protected:
    explicit CXSourceObjectInfo(int objectId);

private:
    int objectId;
};

enum TXTextOrientation { XTO_Upright, XTO_QuarterTurn, XTO_HalfTurn, XTO_ThreeQuarterTurn };

// The characters [start, end) of a run of the text layer.
class CXTextRunObjectInfo : public CXSourceObjectInfo {
public:
    CXTextRunObjectInfo(int objectId, int start, int end, TXTextOrientation orientation = XTO_Upright);

    int Start() const { return start; }
    int End() const { return end; }
    TXTextOrientation Orientation() const { return orientation; }
    bool IsVertical() const { return orientation == XTO_QuarterTurn || orientation == XTO_ThreeQuarterTurn; }

private:
    int start;
    int end;
    TXTextOrientation orientation;
};

// A raster image of the source document; the host implements it.
class IDocumentImage : public virtual IObject {
public:
    // In the source document's coordinates.
    virtual CRect Rect() const = 0;
};

class CXRasterImageObjectInfo : public CXSourceObjectInfo {
public:
    CXRasterImageObjectInfo(int objectId, const IDocumentImage* image);

    const IDocumentImage* DocumentImage() const { return image.Ptr(); }

private:
    CPtr<const IDocumentImage> image;
};

enum TVectorImageOperationType {
    VIOT_MoveTo,
    VIOT_LineTo,
    VIOT_CurveTo,
    VIOT_CurveFromStart,
    VIOT_CurveToEnd,
    VIOT_Close
};

struct CVectorImageOperation {
    TVectorImageOperationType type = VIOT_MoveTo;
    std::array<int, 6> coordinates{};

    bool IsCurve() const { return type >= VIOT_CurveTo && type <= VIOT_CurveToEnd; }
};

// A drawing of the source document; the host implements it.
class IVectorImage : public virtual IObject {
public:
    virtual CArray<CVectorImageOperation> Operations() const = 0;
};

// The operations [first, end) of a drawing.
class CXVectorImageObjectInfo : public CXSourceObjectInfo {
public:
    CXVectorImageObjectInfo(int objectId, const IVectorImage* image, int first, int end);

    // Replaces the array's content; leaves it empty when there is no drawing.
    void GetOperations(CArray<CVectorImageOperation>& operations) const;

private:
    CPtr<const IVectorImage> image;
    int first;
    int end;
};

// A smooth fill.
class CXShadingImageObjectInfo : public CXSourceObjectInfo {
public:
    explicit CXShadingImageObjectInfo(int objectId);
};

// The source objects that a word fragment stands for. Entries may be null or of kinds not named here.
class CXObjectInfo : public CFastObject {
public:
    using CInfos = CBalancedArray<CPtr<const CFastObject>>;

    const CInfos& ObjectInfos() const { return infos; }
    void AddObjectInfo(const CFastObject* info) { infos.Add(info); }

    // The entry if it is of this kind, else null.
    template<class TInfo>
    const TInfo* As(int index) const
    {
        return dynamic_cast<const TInfo*>(infos[index].Ptr());
    }
    // The first entry of this kind, or null.
    template<class TInfo>
    const TInfo* Find() const
    {
        for (int index = 0; index < infos.Size(); ++index) {
            if (const TInfo* info = As<TInfo>(index))
                return info;
        }
        return nullptr;
    }

private:
    CInfos infos;
};

enum TXVectorObjectKind { XVOK_Rule, XVOK_Fill, XVOK_Drawing };

// Vector graphics of the source document that form one thing on the page.
class CXVectorObject : public CPageObject {
public:
    using CImageInfos = CArray<CPtr<const CXVectorImageObjectInfo>>;

    CXVectorObject(const CSRect& rect, TXVectorObjectKind kind, CImageInfos imageInfos = {});

    TXVectorObjectKind Kind() const { return kind; }
    const CImageInfos& ImageInfos() const { return imageInfos; }

private:
    TXVectorObjectKind kind;
    CImageInfos imageInfos;
};

class CXVectorObjects : public CFastObject, public CRectangularObjectsContainer<const CXVectorObject> { };

} // namespace Paginax
