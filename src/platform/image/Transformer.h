// The base of this folder's transformers.
#pragma once

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/CoordinatesConverter.h>
#include <paginax/platform/image/ImageTransformer.h>

namespace Image {

// For a transformer that takes no parameters.
class CNoParams : public virtual IObject { };

// Checks the arguments, stands the default parameters in for null, and tells the converter.
template<class TParams>
class CTransformer : public IImageTransformer {
public:
    CPtr<IImage> Transform(
        const IImage* image, const IObject* params, ICompoundCoordinatesConverter* converter) const final
    {
        VEXO_ASSUME(image != nullptr);
        const CPtr<const TParams> typedParams = paramsOrDefault(params);
        const CPtr<IImage> result = Apply(*image, *typedParams);
        if (converter != nullptr)
            converter->AddStep(Movement({ image->GetWidth(), image->GetHeight() }, *typedParams));
        return result;
    }

    CSize GetTransformedSize(const CSize& size, const IObject* params) const final
    {
        return ResultSize(size, *paramsOrDefault(params));
    }

protected:
    virtual CPtr<IImage> Apply(const IImage& image, const TParams& params) const = 0;
    // By default every pixel stays where it is.
    virtual CSize ResultSize(CSize size, const TParams&) const { return size; }
    virtual CAffineTransform Movement(CSize, const TParams&) const { return {}; }

private:
    static CPtr<const TParams> paramsOrDefault(const IObject* params)
    {
        if (params == nullptr)
            return MakeObject<TParams>();
        return CheckCast<TParams>(params);
    }
};

} // namespace Image
