#include "models/pgx7/builders/FrameCorners.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// A share of an inch: the end of a rule is this long.
constexpr rational ruleEndLength{ 1, 15 };
// An object may lap over the side of a rule by so many pixels.
constexpr int ruleSideTolerance = 2;
// A rule and a mark on its end touch within so many pixels.
constexpr int touchTolerance = 1;

// About one run to a row and to a column, and neither tiny nor large.
bool isCompactBlob(const CImageObject& object)
{
    const auto isSolid = [](int64_t runs, int length) { return 2 * runs <= 3 * length && 10 * runs >= 9 * length; };
    const int shorter = object.Rect().MinDimension();
    const int longer = object.Rect().MaxDimension();
    return longer <= 3 * shorter && 20 * longer >= WorkingResolution() && 5 * shorter <= 4 * WorkingResolution()
        && isSolid(object.HorzRunCount, object.Height()) && isSolid(object.VertRunCount, object.Width());
}

bool liesOnRuleEnd(const CImageObject& object, const CImageObject& rule)
{
    const int endLength = ruleEndLength.FloorOf(WorkingResolution());
    return 2 * rule.Rect().MaxDimension() >= 3 * object.Rect().MaxDimension()
        && rule.Overlaps(object, touchTolerance, touchTolerance)
        && !rule.Overlaps(object, -ruleSideTolerance, -endLength)
        && !rule.Overlaps(object, -endLength, -ruleSideTolerance);
}

} // namespace

CFrameCorners::CFrameCorners(const CImageObjectList& separators)
    : separators(separators)
{
}

bool CFrameCorners::IsCorner(const CImageObject& object) const
{
    if (!object.HasAny(IOT_PICTURE | IOT_ANY_TEXT) || object.HasAny(IOT_LINE) || !isCompactBlob(object))
        return false;
    if (!blackRules) {
        blackRules.emplace(
            separators, [](const CImageObject& separator) { return separator.HasAny(IOT_BLACK_SEPARATOR); },
            [](const CImageObject& rule) { return rule.Bottom(); }, WE_AnyObject);
    }
    // Only the rules that the mark touches count, in any order.
    CImageObjectType met = 0;
    const auto meets = [&](const CImageObject& rule) {
        if (liesOnRuleEnd(object, rule))
            met |= rule.Type & IOT_BLACK_SEPARATOR;
        return met == IOT_BLACK_SEPARATOR;
    };
    return blackRules->AnyOf(object.Bottom() + touchTolerance, object.Top() - touchTolerance,
        object.Left() - touchTolerance, object.Right() + touchTolerance, meets);
}

void removeObjOnSeps(CRXYCBlock& block, CImageObjectList& pageObjectsList)
{
    const CFrameCorners corners(block.Separators);
    for (CImageObject* object : block.Objects.Nodes()) {
        Paginax::PollAnalysisCancellation();
        if (corners.IsCorner(*object))
            MoveOutOfBlock(*object, block, pageObjectsList);
    }
    for (CRXYCBlock& child : block.Children())
        removeObjOnSeps(child, pageObjectsList);
}

} // namespace Pgx7
