// Nested competitions ask one model about one region again and again. The cache lets identical generators share one
// stream of instances: the first to be initialised owns the entry and generates, the others read.
#pragma once

#include "framework/DocumentModelGenerator.h"

#include <deque>
#include <map>
#include <tuple>

namespace Paginax {

// How a cached generator's region must lie to the asked one.
enum TCachedRegionRelation { CRR_Inside, CRR_Encloses, CRR_Intersects };

struct CGeneratorCachedInfoRequest {
    CPtr<const Image::IRegion> Region;
    TCachedRegionRelation Relation = CRR_Inside;
    CDocumentModels Models;
};

// A cached generator with the instances that it had produced when asked.
class CGeneratorCachedInfo {
public:
    explicit CGeneratorCachedInfo(const CDocumentModelGenerator* generator)
        : generator(generator)
    {
    }

    int GetGeneratorId() const { return generator->GetId(); }
    const CDocumentModelContext& Context() const { return generator->Context(); }
    TDocumentModels GetModel() const;

    void AddInstance(CDocumentModelInstance* instance) { instances.emplace_back(instance); }
    const CDocumentModelInstances& Instances() const { return instances; }

private:
    CPtr<const CDocumentModelGenerator> generator;
    CDocumentModelInstances instances;
};

class CDocumentModelGeneratorCache {
public:
    using CRequest = CPtr<CDocumentModelGenerator>;

    struct CSingleResult {
        CPtr<CDocumentModelInstance> Instance;
        // The owner's, just before it produced the instance.
        CQuality Bound;
    };

    static CRequest CreateRequest(CDocumentModelGenerator* generator) { return generator; }

    void Initialize();
    // Releases all generators and instances.
    void CleanUp();
    // The same, one entry at a time in the order of CleanUp, asking the host before each; stays initialised.
    void ReleaseAsking();
    bool IsInitialized() const { return isInitialized; }

    // The index of the first entry whose owner the generator calls identical, or NotFound.
    int Find(const CRequest& request) const;
    // Makes the generator the owner of a new entry, and answers its index.
    int Add(const CRequest& request);

    const CRequest& Request(int index) const { return At(entries, index).Request; }
    const CArray<CSingleResult>& Get(int index) const { return At(entries, index).Results; }
    CArray<CSingleResult>& GetForModification(int index) { return At(entries, index).Results; }

    // Fills an empty array with the other generators on the requester's page objects that answer the request.
    void FillGeneratorInfos(const CDocumentModelGenerator* requester, const CGeneratorCachedInfoRequest& request,
        CArray<CGeneratorCachedInfo>& infos) const;

private:
    struct CData {
        CRequest Request;
        CArray<CSingleResult> Results;
    };

    // The page objects and the rectangle of a generator's context, which every generator requires of one it calls
    // identical.
    using CPlace = std::tuple<const Folimar::IPageObjects*, int, int, int, int>;

    // Entries stay in place while generators that are running add others.
    std::deque<CData> entries;
    // The entries of each place, in order, so that a search asks only those that may be identical.
    std::map<CPlace, CArray<int>> entriesByPlace;
    bool isInitialized = false;

    static CPlace placeOf(const CDocumentModelGenerator& generator);
};

} // namespace Paginax
