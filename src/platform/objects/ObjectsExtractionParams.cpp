/*
 * Keeps the settings of objects extraction in one plain struct behind an interface. Assignment and
 * comparison read the other object through its getters, by way of valuesOf, so it need not be of
 * this class.
 */
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

class CObjectsExtractionParams : public IObjectsExtractionParams {
public:
    // Only the graphics type has to be given; the other settings start from the defaults in
    // CValues.
    explicit CObjectsExtractionParams(Folimar::TTextGraphicsType type)
        : values{ .textGraphicsType = type }
    {
    }

    void AssignContent(const IObject& source) override
    {
        values = valuesOf(CheckCast<IObjectsExtractionParams>(source));
    }
    // The copy constructor takes the whole struct, without going through valuesOf.
    CPtr<IObjectsExtractionParams> Duplicate() const override { return MakeObject<CObjectsExtractionParams>(*this); }
    bool IsEqualTo(const IObjectsExtractionParams& other) const override { return values == valuesOf(other); }

    Folimar::TTextGraphicsType TextGraphicsType() const override { return values.textGraphicsType; }
    void SetTextGraphicsType(Folimar::TTextGraphicsType type) override { values.textGraphicsType = type; }
    TObjectsExtractionMode Mode() const override { return values.mode; }
    void SetMode(TObjectsExtractionMode mode) override { values.mode = mode; }
    bool IsVerticalTextSparse() const override { return values.isVerticalTextSparse; }
    void SetVerticalTextSparse(bool value) override { values.isVerticalTextSparse = value; }
    bool AreGradientSeparatorsExcluded() const override { return values.areGradientSeparatorsExcluded; }
    void SetGradientSeparatorsExcluded(bool value) override { values.areGradientSeparatorsExcluded = value; }

private:
    struct CValues {
        Folimar::TTextGraphicsType textGraphicsType;
        TObjectsExtractionMode mode = OEM_Raster;
        bool isVerticalTextSparse = false;
        bool areGradientSeparatorsExcluded = false;

        // A new field is compared at once, but valuesOf must read it too, or AssignContent resets
        // it to its default and IsEqualTo compares against that default.
        bool operator==(const CValues&) const = default;
    };

    CValues values;

    static CValues valuesOf(const IObjectsExtractionParams& params)
    {
        // The values are matched to the fields by position, so their order must be that of
        // CValues. The two flags would change places without a compile error.
        return { params.TextGraphicsType(), params.Mode(), params.IsVerticalTextSparse(),
            params.AreGradientSeparatorsExcluded() };
    }
};

} // namespace

CPtr<IObjectsExtractionParams> CreateObjectsExtractionParams(Folimar::TTextGraphicsType type)
{
    return MakeObject<CObjectsExtractionParams>(type);
}

} // namespace Paginax
