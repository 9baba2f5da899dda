// What the extraction was told about a page. The analysis reads it to choose its thresholds.
#pragma once

#include <paginax/platform/base/Object.h>
#include <paginax/platform/objects/TextGraphicsType.h>

namespace Paginax {

enum TObjectsExtractionMode : int {
    OEM_Raster = 0,
    // The objects come from the source document's own structure.
    OEM_SourceDocument = 2,
};

class IObjectsExtractionParams : public virtual IObject {
public:
    virtual CPtr<IObjectsExtractionParams> Duplicate() const = 0;
    virtual bool IsEqualTo(const IObjectsExtractionParams& other) const = 0;

    // The script class, also called the language class.
    virtual Folimar::TTextGraphicsType TextGraphicsType() const = 0;
    virtual void SetTextGraphicsType(Folimar::TTextGraphicsType type) = 0;

    virtual TObjectsExtractionMode Mode() const = 0;
    virtual void SetMode(TObjectsExtractionMode mode) = 0;

    // The parameters' flag: vertical text is set so loosely that white gaps do not end its lines.
    virtual bool IsVerticalTextSparse() const = 0;
    virtual void SetVerticalTextSparse(bool value) = 0;

    virtual bool AreGradientSeparatorsExcluded() const = 0;
    virtual void SetGradientSeparatorsExcluded(bool value) = 0;

    bool IsCjk() const { return Folimar::IsCjk(TextGraphicsType()); }
    bool IsRightToLeft() const { return Folimar::IsRightToLeft(TextGraphicsType()); }
    bool IsArabic() const { return Folimar::IsArabic(TextGraphicsType()); }
    bool HasStackedMarks() const { return Folimar::HasStackedMarks(TextGraphicsType()); }
    bool HasDiacritics() const { return Folimar::HasDiacritics(TextGraphicsType()); }
    bool IsFromSourceDocument() const { return Mode() == OEM_SourceDocument; }
};

// The parameters of a scan: raster mode, both switches off.
CPtr<IObjectsExtractionParams> CreateObjectsExtractionParams(Folimar::TTextGraphicsType type = Folimar::TGT_Latin);

} // namespace Paginax
