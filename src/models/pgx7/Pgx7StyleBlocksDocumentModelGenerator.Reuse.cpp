// Answers a generation with the part of an earlier one's layout that lies in the region.
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"

#include "framework/DocumentModelGeneratorCache.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelInstance.h"

namespace Pgx7 {

using namespace Paginax;

namespace {

struct CCachedInstance {
    CPtr<const CPgx7StyleBlocksDocumentModelInstance> Instance;
    int64_t ContextArea = 0;
};

// Copies of what lies in the region. Only containers may cross its border.
CArray<CPtr<CFoundBlock>> fillBlocksByCoveringBlocks(
    const CArray<CPtr<CFoundBlock>>& blocks, const Image::IRegion* region)
{
    CArray<CPtr<CFoundBlock>> inside;
    for (const CFoundBlock* block : blocks) {
        if (!region->HasIntersection(block->GetRegion()))
            continue;
        if (region->Contains(block->GetRegion())) {
            inside.push_back(block->Duplicate());
            continue;
        }
        // A container's rectangle can meet the region where none of its children does.
        const auto parts = fillBlocksByCoveringBlocks(CheckCast<CFoundContainerBlock>(block)->Children(), region);
        if (SizeOf(parts) == 1) {
            inside.push_back(parts.front());
        } else if (!parts.empty()) {
            const auto container = MakeObject<CFoundContainerBlock>();
            for (CFoundBlock* part : parts)
                container->AddChild(part);
            inside.emplace_back(container);
        }
    }
    return inside;
}

} // namespace

// From the smallest enclosing region that will do; null when there is none.
CPtr<CDocumentModelInstance> CPgx7StyleBlocksDocumentModelGenerator::doGenerateViaCache() const
{
    CArray<CGeneratorCachedInfo> infos;
    FillCachedGeneratorInfos({ Context().GetRegion(), CRR_Encloses, { DM_Pgx7StyleBlocks } }, infos);

    CArray<CCachedInstance> candidates;
    for (const CGeneratorCachedInfo& info : infos) {
        if (info.Instances().empty() || !canTrustCachedInstance(info.Context()))
            continue;
        VEXO_ASSUME(SizeOf(info.Instances()) == 1);
        candidates.push_back({ CheckCast<CPgx7StyleBlocksDocumentModelInstance>(info.Instances().front()),
            info.Context().GetRect().Area() });
    }
    SortBy(candidates, &CCachedInstance::ContextArea);
    for (const CCachedInstance& candidate : candidates) {
        if (canCachedInstanceBeUsed(*candidate.Instance))
            return createInstanceByCoveringInstance(*candidate.Instance);
    }
    return nullptr;
}

// Whether the engine would have worked the same way in that context, which is on the same page.
bool CPgx7StyleBlocksDocumentModelGenerator::canTrustCachedInstance(const CDocumentModelContext& cached) const
{
    VEXO_ASSUME(cached.GetPageObjects() == Context().GetPageObjects());
    const CContextAttributes affecting = getPgx7AffectingAttributes();
    return cached.GetTableAnalysisParams() == Context().GetTableAnalysisParams()
        && (cached.GetAttributes() & affecting) == (Context().GetAttributes() & affecting);
}

bool CPgx7StyleBlocksDocumentModelGenerator::canCachedInstanceBeUsed(const CDocumentModelInstance& cached) const
{
    const Image::IRegion* region = Context().GetRegion();
    return std::ranges::none_of(cached.GetLayout()->Leaves(), [&](const CFoundBlock* leaf) {
        return region->HasIntersection(leaf->GetRegion()) && !region->Contains(leaf->GetRegion());
    });
}

CPtr<CDocumentModelInstance> CPgx7StyleBlocksDocumentModelGenerator::createInstanceByCoveringInstance(
    const CDocumentModelInstance& cached) const
{
    const auto layout = MakeObject<CFoundLayout>();
    layout->SetMaxEffectiveRect(cached.GetLayout()->GetMaxEffectiveRect());
    for (CFoundBlock* block :
        fillBlocksByCoveringBlocks(cached.GetLayout()->GetBlock()->Children(), Context().GetRegion()))
        layout->GetBlock()->AddChild(block);
    return MakeObject<CPgx7StyleBlocksDocumentModelInstance>(*this, layout,
        cached.GetObjectsRegion()->Intersected(Context().GetRegion()), cached.GetLineHeight(),
        cached.GetInterlineDistance());
}

} // namespace Pgx7
