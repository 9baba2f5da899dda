// The base of the page models' generators. A generator proposes instances one at a time, best first, and always knows
// an upper bound of the quality that it can still reach.
//
// It is initialised once, on a context, and then stepped while its bound is worth it. Every step asks the host
// whether to go on, and so does every request to the recogniser in a step. While the result cache is active, identical
// generators share one stream of instances.
#pragma once

#include "framework/DocumentModelContext.h"
#include "framework/DocumentModelInstance.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <optional>

namespace Paginax {

class CGeneratorCachedInfo;
struct CGeneratorCachedInfoRequest;

class CDocumentModelGenerator : public CFastObject {
public:
    // A generator that takes more steps of its own is running away. A step in which a nested generator stepped was
    // that generator's work, and counts against its own limit: a competition may take more steps than this, as long
    // as none of the generators it runs does.
    static constexpr int MaxStepsCount = 10000;

    CDocumentModelGenerator(const CDocumentModelGenerator&) = delete;
    CDocumentModelGenerator& operator=(const CDocumentModelGenerator&) = delete;

    // None for the generators that only let others compete.
    virtual std::optional<TDocumentModels> GetModel() const { return std::nullopt; }
    int GetId() const { return id; }
    const CDocumentModelContext& Context() const { return context; }

    // Does nothing the second time, or on a stopped generator. The generator must already be held by a CPtr, since
    // the cache takes a reference, and the context's rectangle must lie on the page.
    void Initialize(const CDocumentModelContext& newContext);
    bool IsInitialized() const { return isInitialized; }

    // One step. Null when the bound is below the minimum, or when this step produced nothing.
    CPtr<CDocumentModelInstance> Generate(CQuality minQuality);
    // Steps until there is an instance; null when the bound falls first.
    CPtr<CDocumentModelInstance> GenerateInstance(CQuality minQuality);
    // The same, passing over the instances whose sorting quality is below the minimum.
    CPtr<CDocumentModelInstance> GenerateAcceptableInstance(CQuality minQuality);
    // Nothing more is to come.
    void Stop() { isStopped = true; }
    bool IsStopped() const { return isStopped; }

    // The bound: best before initialisation, worst after a stop.
    CQuality GetMaxPossibleQuality() const;
    // The bound reaches the minimum and is above the worst quality. Needs an initialised generator.
    bool CanGenerate(CQuality minQuality) const;

    // Competitors run in descending order of this; by default, of their bounds.
    virtual int GetSortingPriority() const { return GetDefaultSortingPriority(GetMaxPossibleQuality()); }
    // From 0 to 256.
    static int GetDefaultSortingPriority(CQuality quality);

    // Whether the two would produce the same instances. By default: one class, the same main parameters and the same
    // allowed models. Two are never identical on other page objects or another rectangle: the cache asks only those.
    virtual bool IsIdentical(const CDocumentModelGenerator* other) const;
    // The same page objects, table parameters, attributes, rectangle and region.
    bool IsIdenticalByContextMainParams(const CDocumentModelGenerator* other) const;

    // The models that the script, the host's parameters and the settings leave.
    static CDocumentModels GetAllowedDocumentModels(
        const IObjectsExtractionParams& extractionParams, const IPageAnalysisParams& pageParams);

    // The result cache lives for one call of the host's.
    static void InitializeCache();
    static void CleanUpCache();
    // Releases the cached generators and instances one entry at a time, asking the host before each; the cache stays
    // set up, and empty.
    static void ReleaseCachedResults();
    // What other generators on the same page have produced so far. Leaves the array empty without a cache.
    void FillCachedGeneratorInfos(
        const CGeneratorCachedInfoRequest& request, CArray<CGeneratorCachedInfo>& infos) const;

protected:
    CDocumentModelGenerator();

    virtual void DoInitialize() = 0;
    // May answer null, and be asked again, as long as the bound allows.
    virtual CPtr<CDocumentModelInstance> DoGenerate() = 0;
    // Asked very often: keep the answer ready.
    virtual CQuality DoGetMaxPossibleQuality() const = 0;

private:
    static constexpr int noCacheRequest = -1;

    const int id;
    CDocumentModelContext context;
    bool isInitialized = false;
    bool isStopped = false;
    int cacheRequest = noCacheRequest;
    // Instances of the cached stream that were handed out.
    int consumedCount = 0;
    // Steps of its own.
    int stepsCount = 0;

    void registerInCache();
    bool isCached() const;
    CDocumentModelGenerator& streamOwner() const;
    CQuality ownBound() const;
    void pollCallback() const;
    CPtr<CDocumentModelInstance> generate();
    CPtr<CDocumentModelInstance> produce();
};

} // namespace Paginax
