#include "competition/comparators/Comparators.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using CBlocks = CArray<CPtr<const CFoundBlock>>;

// Of an object's area: in one block, and in all together.
constexpr rational minFoundShare{ 9, 10 };
constexpr rational maxLostShare{ 3, 10 };

// Areas are counted in squares of this side: a point for each up to the large area, then two flat rates.
constexpr int unitSideInPuncts = 12;
constexpr int largeArea = 10;
constexpr int largeAreaPoints = 15;
constexpr int hugeArea = 100;
constexpr int hugeAreaPoints = 25;

bool isQuiteComplexObject(const CXVectorObject& object)
{
    return object.Kind() == XVOK_Drawing && std::ranges::any_of(object.ImageInfos(), [](const auto& info) {
        CArray<CVectorImageOperation> operations;
        info->GetOperations(operations);
        return std::ranges::any_of(operations, &CVectorImageOperation::IsCurve);
    });
}

bool hasRasterInfo(const CXVectorObject& object, const IExtractedObjects& objects)
{
    return std::ranges::any_of(objects.WordFragments().GetRectObjects(object.Rect()), [&](const CWordFragment* word) {
        return word->XObjectInfo() != nullptr && HasObjectRectIntersection(word, object.Rect());
    });
}

bool isMainlyFound(const CXVectorObject& object, const CBlocks& blocks)
{
    return std::ranges::any_of(blocks, [&](const auto& block) {
        return rational(block->GetRegion()->IntersectionArea(object.Rect()), object.Area()) > minFoundShare;
    });
}

bool isMainlyLost(const CXVectorObject& object, const CBlocks& blocks)
{
    const auto nearby =
        Filtered(blocks, [&](const auto& block) { return object.Overlaps(block->GetSurroundingRect()); });
    const auto covered = ImageWrapper::UniteRegions(nearby, &CFoundBlock::GetRegion);
    return rational(covered->IntersectionArea(object.Rect()), object.Area()) < maxLostShare;
}

int64_t calculateArea(const CArray<CSRect>& rects)
{
    return ImageWrapper::CreateRegion(rects)->Area();
}

int calcPenaltyByLostVectorObjectAreaDelta(int64_t areaDelta, int resolution)
{
    const int64_t unit = Square(std::max(1, FromPunctsToPixels(unitSideInPuncts, resolution)));
    if (areaDelta >= hugeArea * unit)
        return hugeAreaPoints;
    return areaDelta >= largeArea * unit ? largeAreaPoints : static_cast<int>(RoundDivHalfUp(areaDelta, unit));
}

} // namespace

int CDocumentModelInstancesComparatorByXInfo::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto drawings = Filtered(objects.XVectorObjects().GetRectObjects(context.GetRect()), [&](const auto* object) {
        return !object->Rect().IsEmpty() && object->IsInsideRect(context.GetRect()) && isQuiteComplexObject(*object)
            && hasRasterInfo(*object, objects);
    });
    if (drawings.empty())
        return 0;

    const auto areaLostBy = [&](const CBlocks& loser, const CBlocks& keeper) {
        CArray<CSRect> lost;
        for (const CXVectorObject* drawing : drawings) {
            if (isMainlyLost(*drawing, loser) && isMainlyFound(*drawing, keeper))
                lost.push_back(drawing->Rect());
        }
        return calculateArea(lost);
    };
    const CBlocks ownBlocks = own.GetLayout()->Leaves();
    const CBlocks otherBlocks = other.GetLayout()->Leaves();
    const int64_t lead = areaLostBy(otherBlocks, ownBlocks) - areaLostBy(ownBlocks, otherBlocks);
    return lead > 0 ? calcPenaltyByLostVectorObjectAreaDelta(lead, objects.Resolution()) : 0;
}

} // namespace Paginax
