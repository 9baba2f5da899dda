/*
 * Keeps generators with the instances they produced, under indexes that stay valid until the
 * entries are released. Add files each index under the page objects and rectangle of its
 * generator, and Find builds the same key to ask only the entries there. FillGeneratorInfos walks
 * through all entries instead, because the regions it wants need not share the requester's
 * rectangle. Both containers are filled and cleared together, between Initialize and CleanUp.
 */
#include "framework/DocumentModelGeneratorCache.h"

#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

bool isRelated(const CDocumentModelContext& cached, const CGeneratorCachedInfoRequest& request)
{
    const CSRect& cachedRect = cached.GetRect();
    const CSRect askedRect = request.Region->Rect();
    // The rectangle tests come first, to spare the region operation where the boxes already rule
    // it out. An empty rectangle on the contained side skips its test, so the regions decide.
    switch (request.Relation) {
    case CRR_Inside:
        return (cachedRect.IsEmpty() || askedRect.Contains(cachedRect)) && request.Region->Contains(cached.GetRegion());
    case CRR_Encloses:
        return (askedRect.IsEmpty() || cachedRect.Contains(askedRect)) && cached.GetRegion()->Contains(request.Region);
    case CRR_Intersects:
        return cachedRect.SharesPixels(askedRect) && cached.GetRegion()->HasIntersection(request.Region);
    }
    VEXO_UNREACHABLE();
}

} // namespace

TDocumentModels CGeneratorCachedInfo::GetModel() const
{
    const auto model = generator->GetModel();
    VEXO_ASSUME(model.has_value());
    return *model;
}

void CDocumentModelGeneratorCache::Initialize()
{
    VEXO_ASSUME(!isInitialized);
    isInitialized = true;
}

void CDocumentModelGeneratorCache::CleanUp()
{
    VEXO_ASSUME(isInitialized);
    isInitialized = false;
    entries.clear();
    entriesByPlace.clear();
}

void CDocumentModelGeneratorCache::ReleaseAsking()
{
    VEXO_ASSUME(isInitialized);
    for (CData& entry : entries) {
        PollAnalysisCancellation();
        // Results go before Request, as in the destructor of CData, which destroys members in
        // reverse order of declaration.
        entry.Results.clear();
        entry.Request = nullptr;
    }
    entries.clear();
    entriesByPlace.clear();
}

CDocumentModelGeneratorCache::CPlace CDocumentModelGeneratorCache::placeOf(const CDocumentModelGenerator& generator)
{
    const CDocumentModelContext& context = generator.Context();
    const CSRect& rect = context.GetRect();
    return { context.GetPageObjects(), rect.left, rect.top, rect.right, rect.bottom };
}

int CDocumentModelGeneratorCache::Find(const CRequest& request) const
{
    VEXO_ASSUME(isInitialized);
    const CDocumentModelGenerator& generator = *request;
    const auto found = entriesByPlace.find(placeOf(generator));
    if (found == entriesByPlace.end())
        return NotFound;
    for (const int index : found->second) {
        const CDocumentModelGenerator& owner = *entries[index].Request;
        // The key leaves out the shape of the region and the kind of generator, so equal places do
        // not settle identity yet.
        if (generator.IsIdentical(&owner)) {
            VEXO_ASSUME(typeid(generator) == typeid(owner));
            return index;
        }
    }
    return NotFound;
}

int CDocumentModelGeneratorCache::Add(const CRequest& request)
{
    VEXO_ASSUME(isInitialized);
    entries.push_back({ request, {} });
    // Counted after the push, so the third entry gets 2. No duplicate is looked for here; Find
    // would go on answering the older index.
    entriesByPlace[placeOf(*request)].push_back(SizeOf(entries) - 1);
    return SizeOf(entries) - 1;
}

void CDocumentModelGeneratorCache::FillGeneratorInfos(const CDocumentModelGenerator* requester,
    const CGeneratorCachedInfoRequest& request, CArray<CGeneratorCachedInfo>& infos) const
{
    VEXO_ASSUME(isInitialized && infos.empty());
    for (const auto& [owner, results] : entries) {
        if (owner == requester || owner->Context().GetPageObjects() != requester->Context().GetPageObjects()
            || !isRelated(owner->Context(), request))
            continue;
        // The competitions are cached too, and have no model.
        if (const auto model = owner->GetModel(); !model || !request.Models.Has(*model))
            continue;
        // An owner that has produced nothing yet is still reported, with no instances.
        CGeneratorCachedInfo& info = infos.emplace_back(owner);
        for (const CSingleResult& result : results)
            info.AddInstance(result.Instance);
    }
}

} // namespace Paginax
