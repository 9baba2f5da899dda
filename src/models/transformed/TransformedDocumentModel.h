// What the inverted, the skewed and the right-to-left model share: a competition of all other models is held on a
// transformed copy of the page, and its results are shown as instances of the page itself.
#pragma once

#include "framework/OrDocumentModelGenerator.h"

#include <paginax/platform/base/Map.h>

#include <optional>

namespace Paginax {

// An instance found on the copy, seen from the page. One whose layout cannot be mapped back is worst, and empty.
class CTransformedDocumentModelInstance : public CDocumentModelInstance {
public:
    // The instance on the copy.
    const CDocumentModelInstance* GetPage() const { return page; }

    int GetLineHeight() const override { return page->GetLineHeight(); }
    int GetInterlineDistance() const override { return page->GetInterlineDistance(); }
    CPtr<const Folimar::ITextOrientation> GetTextOrientation() const override { return page->GetTextOrientation(); }
    CPtr<const Image::IRegion> GetEffectiveRegion() const override;

protected:
    CTransformedDocumentModelInstance(const CDocumentModelGenerator& generator, const CDocumentModelInstance* page);

    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPtr<const CDocumentModelInstance> page;
    mutable std::optional<CPtr<CFoundLayout>> correctedLayout;

    // Maps the layout back; null on failure. Called once at most.
    virtual CPtr<CFoundLayout> correctLayout() const = 0;
    CPtr<CFoundLayout> getCorrectedLayout() const;
};

// Each step is one of the competition on the copy.
class CTransformedDocumentModelGenerator : public CDocumentModelGenerator {
protected:
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

    // The context's region, transformed on its own; null when it misses the page's own region, which alone a copy
    // can hold.
    CPtr<const Folimar::IPageObjects> TransformRegion(const Folimar::CPageTransformation& transformation) const;
    // Sets up the competition on a region of the copy.
    void InitializeInner(const Folimar::IPageObjects& copy, const Image::IRegion& region,
        const CContextAttributes& addedAttributes = {});
    // Sets up no competition: the copy holds nothing of the region, and no instance follows.
    void InitializeNothing() { nothing = true; }

private:
    CPtr<COrDocumentModelGenerator> inner;
    bool nothing = false;

    virtual CPtr<CDocumentModelInstance> wrap(const CDocumentModelInstance* instance) const = 0;
};

// Lets one transformed model compete with the normal layout of the region, by sorting quality alone.
class CTransformedLayoutDocumentModelGenerator : public COrDocumentModelGenerator {
protected:
    // An instance of the sure quality ends the competition.
    CTransformedLayoutDocumentModelGenerator(TDocumentModels model, CQuality sureQuality);

    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    void AddInstance(CPtr<CDocumentModelInstance> instance) override;
    bool OnAprioryCompareGenerators(
        const CDocumentModelGenerator* first, const CDocumentModelGenerator* second) const override;
    void OnGeneratorRan(const CDocumentModelGenerator* generator, const CDocumentModelInstance* instance) override;

    // Adds it on this context less the models.
    void AddGeneratorWithout(CDocumentModelGenerator* generator, const CDocumentModels& models);

private:
    const TDocumentModels model;
    const CQuality sureQuality;

    virtual void addTransformedModel() = 0;
    virtual CPtr<CDocumentModelInstance> wrap(const CDocumentModelInstance* instance) const = 0;
    void createGenerators();
    void addNormalModel();
    bool isNormal(const CDocumentModelInstance& instance) const;
    int findInsertionPoint(const CDocumentModelInstance& instance) const;
    int findInsertionPointForward(const CDocumentModelInstance& instance, int position) const;
    int findInsertionPointBackward(const CDocumentModelInstance& instance, int position) const;
    bool compareInstances(const CDocumentModelInstance& first, const CDocumentModelInstance& second) const;
};

// Copies of whole pages under one transformation, each made once in a call of the host's.
class CPageObjectsCache {
public:
    explicit CPageObjectsCache(const Folimar::CPageTransformation& transformation);
    CPageObjectsCache(const CPageObjectsCache&) = delete;

    void InitializeCache();
    void CleanUpCache();

    // The rest need an initialised cache.
    CPtr<const Folimar::IPageObjects> GetCopyOf(const Folimar::IPageObjects* source);
    // Null when there is none yet.
    const Folimar::IPageObjects* RequestCachedData(const Folimar::IPageObjects* source) const;
    void AddCachedData(const Folimar::IPageObjects* source, const Folimar::IPageObjects* copy);

private:
    using CPage = CPtr<const Folimar::IPageObjects>;

    const Folimar::CPageTransformation transformation;
    std::optional<CMap<CPage, CPage>> copies;
};

// The same content on other page objects, clipped to their page. A copy made from a page holds its own region alone,
// so only the part of the region within it is carried, and what is carried may be empty. It is carried in one motion:
// read back from the copy's region in the image, the region of a page that the host levelled by a rotation would come
// back with frayed edges, a pixel beyond the region here and short of it there.
CPtr<Image::IRegion> CarryRegionOver(
    const Image::IRegion& region, const Folimar::IPageObjects& from, const Folimar::IPageObjects& to);

// The text blocks of a layout that no one shares yet, for changing them.
CArray<CFoundTextBlock*> ModifiableTextBlocksOf(const CFoundLayout& layout);

} // namespace Paginax
