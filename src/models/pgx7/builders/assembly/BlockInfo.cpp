#include "models/pgx7/builders/assembly/BlockInfo.h"

#include "models/pgx7/builders/assembly/NodeTools.h"

namespace Pgx7 {
namespace {

using CBlockInfo = CBlockRegionFormer::CBlockInfo;

constexpr std::array bothSides{ SD_Left, SD_Right };

// Shares of an inch. A paragraph keeps so far from other text, and from anything else.
constexpr rational textGap{ 1, 4 };
constexpr rational otherGap{ 1, 8 };
// The tallest notch and the tallest bulge that a picture loses, and the notch that counts as covered by it.
constexpr rational pictureNotch{ 1, 10 };
constexpr rational pictureBulge{ 1, 15 };
constexpr rational coveredPictureNotch{ 1, 5 };
// The tallest narrow tip that it loses at its top and bottom.
constexpr rational pictureTip{ 1, 20 };

// A picture covers an object of which it holds more than the first share, and loses a part with less than the second.
constexpr rational coveredShare{ 9, 10 };
constexpr rational keptPartShare{ 1, 5 };

int inPixels(rational inches)
{
    return inches.FloorOf(WorkingResolution());
}

int textNotch(const CDocumentObject& paragraph)
{
    return std::min(WorkingResolution() / 3, 3 * paragraph.LineHeight / 4);
}

bool isContent(const CDocumentObject& node)
{
    return node.IsText() || node.Kind == DOT_Table || node.Kind == DOT_Chart;
}

// The position, or the nearest one inward of it that leaves a column between it and the side.
int keptInside(const CRect& rect, TSide side, int position)
{
    return side == SD_Left ? std::max(position, rect.left + 1) : std::min(position, rect.right - 1);
}

// The rectangle less the obstacles on one side and all that lies beyond them.
CRegion clearOf(const CRect& rect, TSide side, const CRegion& obstacles)
{
    CRegion region;
    int y = rect.top;
    for (const CRect& step : obstacles.Steps) {
        if (y < step.top)
            region.Steps.push_back(rect.WithInterval(AX_Vertical, { y, step.top }));
        const int edge = keptInside(rect, OppositeSide(side), step.Side(OppositeSide(side)));
        region.Steps.push_back(rect.WithInterval(AX_Vertical, step.VertInterval()).WithSide(side, edge));
        y = step.bottom;
    }
    if (y < rect.bottom)
        region.Steps.push_back(rect.WithInterval(AX_Vertical, { y, rect.bottom }));
    return region;
}

} // namespace

CBlockInfo::CBlockInfo(CDocumentObject& block)
    : Block(block)
{
    formMinimalRegion();
    formComplementRegions();
}

void CBlockInfo::FormTextRegion()
{
    formTextBlockIntersectionRegions();
    formRegion();
    Block.Region.MedianConcaveFilter(textNotch(Block));
    SmoothedRegion = Block.Region;
    SmoothedRegion.MedianConcaveFilter(std::min(WorkingResolution() / 2, Block.LineHeight + Block.Interline));
}

void CBlockInfo::FormPictureRegion()
{
    formPictureBlockIntersectionRegions();
    formRegion();
    CRegion& region = Block.Region;
    region &= maxRegion;
    region.FillSpaces();
    region.MedianConcaveFilter(inPixels(pictureNotch));
    region.MedianConvexFilter(inPixels(pictureBulge));
    region.TopBottomFilter(inPixels(pictureBulge), inPixels(pictureTip));
    SmoothedRegion = region;
    SmoothedRegion.MedianConcaveFilter(inPixels(coveredPictureNotch));
}

bool CBlockInfo::correctPictureBlockInfo()
{
    const bool hasCovered = std::erase_if(IntersectingObjects, [&](const CDocumentObject* object) {
        return SmoothedRegion.IntersectionArea(object->Rect()) > coveredShare.FloorOf(object->Area());
    }) > 0;

    const int oldCount = Block.ChildCount();
    Block.Children().DeleteIf([&](const CDocumentObject& part) {
        return Block.Region.IntersectionArea(part.Rect()) < keptPartShare.CeilOf(part.Area());
    });
    if (Block.ChildCount() == oldCount)
        return hasCovered;
    CArray<CRect> parts;
    for (const CDocumentObject& part : Block.Children())
        parts.emplace_back(part.Rect());
    minimalRegion = CRegion::OfRects(parts);
    minimalRegion.FillSpaces();
    formComplementRegions();
    return true;
}

void CBlockInfo::formMinimalRegion()
{
    const bool isPicture = Block.Kind == DOT_Picture;
    CArray<CRect> parts;
    for (const CDocumentObject& child : Block.Children()) {
        if (isPicture && child.HasAny(IOT_PARAGRAPH)) {
            for (const CDocumentObject& line : child.Children())
                parts.emplace_back(line.Rect());
        } else {
            parts.emplace_back(child.Rect());
        }
    }
    if (!Block.HasChildren())
        parts.emplace_back(Block.Rect());
    // United at once, as adding the parts one by one would unite them.
    minimalRegion |= CRegion::OfRects(parts);
    minimalRegion.FillSpaces();
    minimalRegion.MedianConcaveFilter(isPicture ? inPixels(pictureNotch) : textNotch(Block));
}

void CBlockInfo::formComplementRegions()
{
    const CRect rect = Block.Rect();
    for (const TSide side : bothSides) {
        CArray<CRect>& steps = sideInfo(side).Complement.Steps;
        steps.clear();
        for (const CRect& step : minimalRegion.Steps) {
            steps.push_back(rect.WithInterval(AX_Vertical, step.VertInterval())
                                .WithSide(OppositeSide(side), keptInside(rect, side, step.Side(side))));
        }
    }
}

void CBlockInfo::clearObstacles()
{
    for (const TSide side : bothSides) {
        sideInfo(side).Obstacles.SetEmpty();
        sideInfo(side).WidenedObstacles.SetEmpty();
    }
}

void CBlockInfo::formTextBlockIntersectionRegions()
{
    clearObstacles();
    for (const CDocumentObject* object : IntersectingObjects) {
        if (object->HasAny(IOT_BLACK_HOR_SEPARATOR))
            continue;
        const bool isText = isContent(*object);
        if (object->Kind == DOT_Paragraph || (!isText && object->HasChildren())) {
            for (const CDocumentObject& child : object->Children())
                addToTextBlockIntersections(child.Rect(), isText);
        } else {
            addToTextBlockIntersections(object->Rect(), isText);
        }
    }
    formBlockMaxRegion();
}

void CBlockInfo::formPictureBlockIntersectionRegions()
{
    clearObstacles();
    for (const CDocumentObject* object : IntersectingObjects) {
        VEXO_ASSUME(object != nullptr);
        if (!isContent(*object))
            continue;
        for (const CRect& step : object->Region.Steps)
            addToPictureBlockIntersections(step);
    }
    formBlockMaxRegion();
}

void CBlockInfo::addToTextBlockIntersections(const CRect& rect, bool isText)
{
    addObstacle(rect, inPixels(isText ? textGap : otherGap));
}

void CBlockInfo::addToPictureBlockIntersections(const CRect& rect)
{
    addObstacle(rect, 0);
}

// It is in the way on a side when it crosses that edge of the block, or lies between the edge and the content.
void CBlockInfo::addObstacle(const CRect& rect, int distance)
{
    if (!rect.Intersects(Block.Rect()))
        return;
    for (const TSide side : bothSides) {
        CSideInfo& info = sideInfo(side);
        if (Inset(Block.Rect(), side, rect) <= 0 || info.Complement.HasIntersectionWith(rect)) {
            info.Obstacles |= rect;
            info.WidenedObstacles |= rect.Extended(OppositeSide(side), distance);
        }
    }
}

void CBlockInfo::formBlockMaxRegion()
{
    maxRegion.IntersectRegion(
        clearOf(Block.Rect(), SD_Left, left.WidenedObstacles), clearOf(Block.Rect(), SD_Right, right.WidenedObstacles));
}

// Consecutive steps take each other's columns, downward and then upward, wherever no obstacle is in the way. Beside one
// a step still reaches the columns that are free over the block's whole height.
void CBlockInfo::formRegion()
{
    if (minimalRegion.IsEmpty())
        return;
    const int maxLeft = maxRegion.MaxLeft(Block.Top(), Block.Bottom());
    const int minRight = maxRegion.MinRight(Block.Top(), Block.Bottom());
    const auto join = [&](CRect& step, CRect& previous, bool mayPartLevelEdges) {
        const CRect both = step | previous;
        for (const TSide side : bothSides) {
            const bool mayPart = mayPartLevelEdges || step.Side(side) != previous.Side(side);
            if (mayPart && sideInfo(side).Obstacles.HasIntersectionWith(both)) {
                step.SetSide(side, side == SD_Left ? std::min(step.left, maxLeft) : std::max(step.right, minRight));
            } else {
                step.SetSide(side, both.Side(side));
                previous.SetSide(side, both.Side(side));
            }
        }
    };
    Block.Region = minimalRegion;
    CArray<CRect>& steps = Block.Region.Steps;
    for (int i = 1; i < SizeOf(steps); ++i)
        join(steps[i], steps[i - 1], true);
    for (int i = SizeOf(steps) - 2; i >= 0; --i)
        join(steps[i], steps[i + 1], false);
}

} // namespace Pgx7
