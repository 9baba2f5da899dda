/*
 * Keeps one node of the area tree with its objects stored by type, and finds those that touch a
 * rectangle. Filling comes first: objects and text sizes are set, then FinishInitialization
 * indexes the larger stores and admits no more objects. Leaf state and split data exclude each
 * other, so children must be added before a split is described and deleted before a leaf state is
 * set.
 */
#include "models/compound/areas/PageArea.h"

#include "models/compound/splits/SimpleSplit.h"

namespace Paginax {
namespace {

// Fewer objects of a kind are scanned faster than indexed.
constexpr int minIndexedObjectsCount = 20;

} // namespace

bool CPageAreaObjectRequest::Satisfies(const CPageAreaObject& object) const
{
    if (!types.Has(object.GetType()) || !object.Overlaps(rect))
        return false;
    // Only line fragments can be garbage: one passes if its longer side is noticeable at the given
    // resolution. Without a resolution nothing is filtered.
    return !garbageResolution || object.GetType() != PAOT_LineFragment
        || IsNoticeable(object.Wrapped<CLineFragmentPAObject>().Rect().MaxDimension(), *garbageResolution);
}

CPageArea::CPageArea(CPtr<const Image::IRegion> region, int resolution)
    : region(region)
    , rect(region->Rect())
    , resolution(resolution)
{
    VEXO_ASSUME(!region->IsEmpty());
}

CPageArea::~CPageArea() = default;

CPageArea& CPageArea::AddChildArea(const Image::IRegion* childRegion)
{
    // The child inherits only the resolution. It has no objects or text sizes until it is
    // initialized itself.
    return *AddChild(std::make_unique<CPageArea>(childRegion, resolution));
}

void CPageArea::AddPageAreaObject(std::unique_ptr<const CPageAreaObject> object)
{
    VEXO_ASSUME(!isInitialized);
    CPageAreaObjects& store = stores[object->GetType()];
    store.Objects.push_back(std::move(object));
}

void CPageArea::SetTextParams(int newLineHeight, int newInterlineDistance)
{
    // The value -1 means not yet set, so the sizes can be given only once.
    VEXO_ASSUME(lineHeight == -1 && interlineDistance == -1);
    lineHeight = newLineHeight;
    interlineDistance = newInterlineDistance;
}

void CPageArea::FinishInitialization()
{
    VEXO_ASSUME(!isInitialized && lineHeight != -1 && interlineDistance != -1);
    for (CPageAreaObjects& store : stores) {
        // A store of 19 objects is scanned, one of 20 gets an index. Built only now, because later
        // additions would be missing from it.
        if (SizeOf(store.Objects) >= minIndexedObjectsCount)
            store.Index = std::make_unique<CRectangularObjectsMap<const CPageAreaObject>>(store.Objects);
    }
    isInitialized = true;
}

CPageAreaObjectList CPageArea::GetPageAreaObjects(const CPageAreaObjectRequest& request) const
{
    CPageAreaObjectList objects;
    for (const int type : request.Types()) {
        const CPageAreaObjects& store = stores[type];
        // A request that covers the whole area would gain nothing from the index, so the store is
        // scanned. Either way the candidates still have to satisfy the request.
        const bool useIndex = store.Index != nullptr && !request.Rect().Contains(rect);
        for (const auto* object : useIndex ? store.Index->GetRectObjects(request.Rect()) : PointersOf(store.Objects)) {
            if (request.Satisfies(*object))
                objects.push_back(object);
        }
    }
    return objects;
}

CPageAreaObjectList CPageArea::GetPageAreaObjects(
    const CPageAreaObjectTypes& types, const CSRect& within, bool skipGarbageLines) const
{
    CPageAreaObjectRequest request(types, within);
    if (skipGarbageLines)
        request.SkipGarbageLineFragments(resolution);
    return GetPageAreaObjects(request);
}

CPageArea::TLeafState CPageArea::GetLeafState() const
{
    VEXO_ASSUME(!HasChildren());
    return leafState;
}

void CPageArea::SetLeafState(TLeafState state)
{
    VEXO_ASSUME(!HasChildren());
    leafState = state;
}

CPageArea::TSplitState CPageArea::GetSplitState() const
{
    VEXO_ASSUME(HasChildren());
    return splitState;
}

void CPageArea::SetSplitState(TSplitState state)
{
    VEXO_ASSUME(HasChildren());
    splitState = state;
}

CPageArea::TSplitType CPageArea::GetSplitType() const
{
    VEXO_ASSUME(HasChildren());
    return splitType;
}

void CPageArea::SetSplitType(TSplitType type)
{
    VEXO_ASSUME(HasChildren());
    splitType = type;
}

CQuality CPageArea::GetSplitPenalty() const
{
    VEXO_ASSUME(HasChildren());
    return splitPenalty;
}

void CPageArea::SetSplitPenalty(CQuality penalty)
{
    VEXO_ASSUME(HasChildren());
    splitPenalty = penalty;
}

// Null for splits that follow no gap, such as a frame or complex pictures.
const CSimpleSplit* CPageArea::GetSimpleSplit() const
{
    VEXO_ASSUME(HasChildren());
    return simpleSplit.get();
}

void CPageArea::SetSimpleSplit(std::unique_ptr<const CSimpleSplit> split)
{
    VEXO_ASSUME(HasChildren());
    simpleSplit = std::move(split);
}

} // namespace Paginax
