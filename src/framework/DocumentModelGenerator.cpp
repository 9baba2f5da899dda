/*
 * Steps a generator and, while the result cache is active, lets identical generators share one
 * stream of instances. Initialize runs the derived class's set-up and joins a cache entry;
 * Generate then tests the bound and either replays the next stored instance or has the entry's
 * owner produce one. The stream belongs to the entry, while each generator keeps its own position
 * in it. The cache must be set up before a generator is initialised for that generator to share.
 */
#include "framework/DocumentModelGenerator.h"

#include "framework/DocumentModelGeneratorCache.h"
#include "framework/PollingRecognizedObjects.h"
#include "toolset/runtime/UniqueIdGenerator.h"

#include <paginax/platform/objects/ExtractedObjects.h>

#include <cstdint>

namespace Paginax {
namespace {

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;
std::unique_ptr<CDocumentModelGeneratorCache> generatorCache;
// The steps that all generators of this thread took so far. A step that sees it move on while it runs had a nested
// generator step.
thread_local std::uint64_t stepsSerial = 0;

// Coarser than qualities, so that nearly equal bounds tie and the order of addition decides.
constexpr int maxSortingPriority = 256;

bool isCacheActive()
{
    return generatorCache != nullptr && generatorCache->IsInitialized();
}

} // namespace

CDocumentModelGenerator::CDocumentModelGenerator()
    : id(uniqueIdGenerator.GetNextId())
{
}

void CDocumentModelGenerator::Initialize(const CDocumentModelContext& newContext)
{
    if (isInitialized || isStopped)
        return;
    context = newContext;
    // An empty rectangle passes without a look at the page objects.
    VEXO_ASSUME(context.GetRect().IsEmpty() || context.ExtractedObjects().PageRect().Contains(context.GetRect()));
    Folimar::IProcessingCallback* callback = context.GetProcessingCallback();
    // Changes this generator's own copy of the context, not the caller's. The identity test leaves
    // recognised objects out, so separate wrappers do not keep two generators from sharing.
    if (callback != nullptr && context.GetRecognizedObjects() != nullptr)
        context.SetRecognizedObjects(PollingRecognizedObjects(*context.GetRecognizedObjects(), *callback));
    // A model's initialisation may take as long as its steps.
    pollCallback();
    // Comes before the registration, since an IsIdentical override may compare what the set-up
    // made.
    DoInitialize();
    if (isCacheActive())
        registerInCache();
    // Set last, so an exception above leaves the generator uninitialised.
    isInitialized = true;
}

CPtr<CDocumentModelInstance> CDocumentModelGenerator::Generate(CQuality minQuality)
{
    VEXO_ASSUME(isInitialized);
    VEXO_ASSUME(stepsCount < MaxStepsCount);
    const std::uint64_t step = ++stepsSerial;
    pollCallback();
    // A bound below the minimum gives null, yet the call still counts as a step.
    const auto instance = CanGenerate(minQuality) ? generate() : nullptr;
    // If this step took serial 42 and a nested generator then took 43, the two differ and the step
    // is not charged here.
    if (stepsSerial == step)
        ++stepsCount;
    // A null leaves the position where it is, so a sharer does not skip the instance that the
    // owner has just stored.
    if (instance != nullptr)
        ++consumedCount;
    return instance;
}

CPtr<CDocumentModelInstance> CDocumentModelGenerator::GenerateInstance(CQuality minQuality)
{
    // Null from one step does not mean the end; only the bound ends the loop.
    while (CanGenerate(minQuality)) {
        if (const auto instance = Generate(minQuality))
            return instance;
    }
    return nullptr;
}

CPtr<CDocumentModelInstance> CDocumentModelGenerator::GenerateAcceptableInstance(CQuality minQuality)
{
    // An instance passed over is consumed: a later call with a lower minimum does not return it.
    while (const auto instance = GenerateInstance(minQuality)) {
        if (instance->GetSortingQuality() >= minQuality)
            return instance;
    }
    // Holds because GenerateInstance gives up only when the bound no longer allows a step.
    VEXO_ASSUME(!CanGenerate(minQuality));
    return nullptr;
}

CQuality CDocumentModelGenerator::GetMaxPossibleQuality() const
{
    // Before the set-up there is no derived state to ask for a bound.
    if (!isInitialized)
        return BestQuality;
    if (!isCached())
        return ownBound();
    const auto& stream = generatorCache->Get(cacheRequest);
    // With three stored instances, a generator at position 1 gets the bound stored with the
    // second; at position 3 it gets the owner's own bound.
    return consumedCount < SizeOf(stream) ? stream[consumedCount].Bound : streamOwner().ownBound();
}

bool CDocumentModelGenerator::CanGenerate(CQuality minQuality) const
{
    VEXO_ASSUME(isInitialized);
    const CQuality bound = GetMaxPossibleQuality();
    // The second test matters when the minimum is itself the worst quality: without it an
    // exhausted generator would be stepped on and on.
    return bound >= minQuality && bound > WorstQuality;
}

int CDocumentModelGenerator::GetDefaultSortingPriority(CQuality quality)
{
    return quality.ConvertToInt(0, maxSortingPriority);
}

bool CDocumentModelGenerator::IsIdentical(const CDocumentModelGenerator* other) const
{
    // Compares the dynamic classes, so two different models do not match even on equal contexts.
    return typeid(*this) == typeid(*other) && context.GetAllowedModels() == other->context.GetAllowedModels()
        && IsIdenticalByContextMainParams(other);
}

bool CDocumentModelGenerator::IsIdenticalByContextMainParams(const CDocumentModelGenerator* other) const
{
    const CDocumentModelContext& theirs = other->context;
    // Page objects and table parameters must be the very same objects, while regions are compared
    // by content. That comparison comes last, so it runs only when all else agrees, and it needs a
    // region in this context.
    return context.GetPageObjects() == theirs.GetPageObjects()
        && context.GetTableAnalysisParams() == theirs.GetTableAnalysisParams()
        && context.GetAttributes() == theirs.GetAttributes() && context.GetRect() == theirs.GetRect()
        && context.GetRegion()->IsEqualTo(theirs.GetRegion());
}

void CDocumentModelGenerator::InitializeCache()
{
    // Calls pair up with CleanUpCache and do not nest.
    VEXO_ASSUME(generatorCache == nullptr);
    generatorCache = std::make_unique<CDocumentModelGeneratorCache>();
    generatorCache->Initialize();
}

void CDocumentModelGenerator::CleanUpCache()
{
    VEXO_ASSUME(generatorCache != nullptr);
    generatorCache->CleanUp();
    generatorCache.reset();
}

void CDocumentModelGenerator::ReleaseCachedResults()
{
    VEXO_ASSUME(generatorCache != nullptr);
    generatorCache->ReleaseAsking();
}

void CDocumentModelGenerator::FillCachedGeneratorInfos(
    const CGeneratorCachedInfoRequest& request, CArray<CGeneratorCachedInfo>& infos) const
{
    if (isCacheActive())
        generatorCache->FillGeneratorInfos(this, request, infos);
}

void CDocumentModelGenerator::registerInCache()
{
    VEXO_ASSUME(cacheRequest == noCacheRequest);
    const auto request = CDocumentModelGeneratorCache::CreateRequest(this);
    // The first generator of its kind adds the entry; identical ones that come later find it and
    // take the same number.
    cacheRequest = generatorCache->Find(request);
    if (cacheRequest == NotFound)
        cacheRequest = generatorCache->Add(request);
}

bool CDocumentModelGenerator::isCached() const
{
    // The number outlives the cache, so both tests are needed: after a clean-up the generator
    // works alone.
    return cacheRequest != noCacheRequest && isCacheActive();
}

// The first of the identical generators, which generates for them all.
CDocumentModelGenerator& CDocumentModelGenerator::streamOwner() const
{
    CDocumentModelGenerator& owner = *generatorCache->Request(cacheRequest);
    VEXO_ASSUME(owner.cacheRequest == cacheRequest);
    return owner;
}

CQuality CDocumentModelGenerator::ownBound() const
{
    return isStopped ? WorstQuality : DoGetMaxPossibleQuality();
}

void CDocumentModelGenerator::pollCallback() const
{
    PollProcessingCallback(context.GetProcessingCallback());
}

CPtr<CDocumentModelInstance> CDocumentModelGenerator::generate()
{
    if (!isCached())
        return produce();

    const auto& stream = generatorCache->Get(cacheRequest);
    if (consumedCount < SizeOf(stream))
        return stream[consumedCount].Instance;
    // The position moves by one for each instance handed out, so it can reach the end of the
    // stream but not pass it.
    VEXO_ASSUME(consumedCount == SizeOf(stream));

    // A sharer finds in the stream, at its next step, what the owner makes now.
    CDocumentModelGenerator& owner = streamOwner();
    const auto instance = owner.produce();
    // Say two are stored and a sharer stands at 2: the owner adds the third, the sharer gets null
    // and stays at 2, and its next step replays the third. Returning it now would be right only
    // for the owner, whose position then moves with the stream.
    return &owner == this ? instance : nullptr;
}

CPtr<CDocumentModelInstance> CDocumentModelGenerator::produce()
{
    const CQuality bound = GetMaxPossibleQuality();
    const auto instance = DoGenerate();
    // Null is not stored, so the stream holds instances only. The stream is looked up after
    // DoGenerate, during which nested generators may have added entries to the cache.
    if (instance != nullptr && isCached())
        generatorCache->GetForModification(cacheRequest).push_back({ instance, bound });
    return instance;
}

} // namespace Paginax
