#include "platform/extraction/page/tones/ToneAreas.h"

#include "platform/extraction/page/tones/ToneMap.h"
#include "platform/objects/blobs/Blobs.h"

namespace Paginax::Extraction {
namespace {

// The faintest step that a reader sees as an edge, in grey levels.
constexpr int minStep = 12;
constexpr CPoints minEdgeLength = 9_pt;
// A step is measured over this many pixels on either side, since scanning blurs it.
constexpr int stepReach = 2;
// A straight edge makes this share of its step on one line; a stretch of a curve spreads it.
constexpr double minSharpness = 0.7;
// The share of the cells along a tint's edge in which the tint is bare.
constexpr double minBareShare = 0.3;
// With more ink than this along it, a step is the outline of something black.
constexpr double maxEdgeInkShare = 0.15;

constexpr CPoints minPhotoSize = 24_pt;
// In a tint the ground changes in one direction at most; in a photo it does in both, in this share of the cells.
constexpr int roughStep = 7;
constexpr double minRoughShare = 0.07;
// On stained paper a photo has shadows, below this share of the paper's level, in this share of its cells.
constexpr double maxShadowLevel = 0.55;
constexpr double minShadowShare = 0.05;
// A photo that fills this much of its rectangle is the rectangle; the rest is highlights.
constexpr double minRectangularFill = 0.75;

// An edge band comes this near the edge and both its ends, and is no deeper on average. Shares of the page.
constexpr double maxBandInset = 0.05;
constexpr double maxBandDepth = 0.16;
constexpr double maxBandExtent = 0.4;

// A curved outline moves sideways in this share of its rows, where a box or a stack of boxes moves in a few.
constexpr double minCurvedRowsShare = 0.4;
// A shape is this much darker than paper just inside its outline, in grey levels; a glow fades out.
constexpr int minShapeDepth = 25;
constexpr CPoints minShapeSize = 40_pt;

int meanLevel(const CToneMap& tones, const CRect& rect)
{
    const CRect inside = rect & CRect::FromSize(tones.PageSize());

    int64_t sum = 0;
    ForEachPoint(inside, [&](CPoint pixel) { sum += *tones.Pixels().Pixel(pixel.x, pixel.y); });
    return static_cast<int>(sum / inside.Area());
}

struct CStep {
    int position = 0;
    int strength = 0;
};

// Where, within a cell's width outside this side of a dark area, the page gets lighter most sharply.
CStep findStepBeyond(const CToneMap& tones, const CRect& darkArea, TSide side)
{
    CStep best{ darkArea.Side(side) };
    for (int distance = 0; distance <= tones.CellSize(); ++distance) {
        const CRect area = darkArea.Extended(side, distance);
        if (!CRect::FromSize(tones.PageSize()).Contains(area.Extended(side, 1)))
            break;
        const int strength =
            meanLevel(tones, area.OuterStrip(side, stepReach)) - meanLevel(tones, area.InnerStrip(side, stepReach));
        if (strength > best.strength)
            best = { area.Side(side), strength };
    }
    return best;
}

CToneEdge edgeAt(const CRect& darkArea, TSide side, const CStep& step)
{
    const CRect inner = darkArea.WithSide(side, step.position).InnerStrip(side, 1);
    return { inner.Extended(side, 1), CrossAxis(AxisOf(side)), step.strength };
}

// Straight rows of cells that are darker than their neighbours on one side.
std::vector<CRect> findSteppedCells(const CToneMap& tones, TSide side, int minLength)
{
    const CCellTable<CTone>& cells = tones.Cells();
    const TAxis along = CrossAxis(AxisOf(side));
    const CPoint outward = CPoint::FromAxis(along, 0, OutwardSign(side));
    const CRect inner = cells.Rect().Extended(side, -1);
    std::vector<CRect> found;
    for (int line = inner.Start(AxisOf(side)); line < inner.End(AxisOf(side)); ++line) {
        int length = 0;
        int bareCount = 0;
        for (int place = 0; place <= inner.End(along); ++place) {
            const CPoint cell = CPoint::FromAxis(along, place, line);
            if (place < inner.End(along) && cells[cell + outward].lightest - cells[cell].lightest >= minStep) {
                ++length;
                bareCount += cells[cell].IsFlat();
                continue;
            }
            if (length >= minLength && bareCount >= length * minBareShare)
                found.push_back(CRect::FromAxis(along, { place - length, place }, { line, line + 1 }));
            length = bareCount = 0;
        }
    }
    return found;
}

// The two sides of a thin light line between tints are one edge.
void addOrMerge(std::vector<CToneEdge>& edges, const CToneEdge& edge, int maxDistance)
{
    const auto twin = std::ranges::find_if(edges, [&](const CToneEdge& other) {
        return other.axis == edge.axis && Gap(other.rect, edge.rect, CrossAxis(edge.axis)) <= maxDistance
            && Overlap(other.rect, edge.rect, edge.axis) > 0;
    });
    if (twin == edges.end())
        edges.push_back(edge);
    else
        *twin = { twin->rect | edge.rect, edge.axis, std::max(twin->strength, edge.strength) };
}

double roughShare(const CToneMap& tones, const CBlobs& areas, int index)
{
    const CCellTable<CTone>& cells = tones.Cells();
    const CRect rect = areas[index].rect;
    int roughCount = 0;
    for (int y = rect.top; y < rect.bottom - 1; ++y) {
        for (const CRleStroke& run : areas.Runs().Row(y, rect.HorzInterval())) {
            for (int x = run.Start; x < run.End - 1 && areas.IndexOf(run) == index; ++x) {
                const int level = cells[{ x, y }].lightest;
                roughCount += std::abs(cells[{ x + 1, y }].lightest - level) >= roughStep
                    && std::abs(cells[{ x, y + 1 }].lightest - level) >= roughStep;
            }
        }
    }
    return roughCount / static_cast<double>(areas[index].Pixels());
}

// Foxing is as uneven as a photo, but pale throughout.
bool isStain(const CToneMap& tones, const CBlobs& areas, int index)
{
    if (tones.IsClean())
        return false;
    const CRect rect = areas[index].rect;
    int shadowCount = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (const CRleStroke& run : areas.Runs().Row(y, rect.HorzInterval())) {
            for (int x = run.Start; x < run.End && areas.IndexOf(run) == index; ++x)
                shadowCount += tones.Cells()[{ x, y }].lightest < tones.Paper() * maxShadowLevel;
        }
    }
    return shadowCount < areas[index].Pixels() * minShadowShare;
}

bool hasSharpCurvedOutline(const CToneMap& tones, const CRunImage& shape, CPoint origin)
{
    int curvedCount = 0;
    for (int y = 1; y < shape.Height(); ++y) {
        const CRleStroke first = shape.Row(y).front();
        const bool hasMoved =
            first.Start != shape.Row(y - 1).front().Start || shape.Row(y).back().End != shape.Row(y - 1).back().End;
        const CPoint inside = origin.Shifted(std::min(first.Start + 1, first.End - 1), y);
        curvedCount += hasMoved && tones.Cells()[inside].lightest <= tones.Paper() - minShapeDepth;
    }
    return curvedCount >= shape.Height() * minCurvedRowsShare;
}

} // namespace

std::vector<CToneEdge> FindToneEdges(const CToneMap& tones, const CRunImage& ink, const CPrintScale& scale)
{
    std::vector<CToneEdge> edges;
    for (const TSide side : AllSides) {
        const TAxis along = CrossAxis(AxisOf(side));
        for (const CRect& cellRect :
            findSteppedCells(tones, side, std::max(2, scale(minEdgeLength) / tones.CellSize()))) {
            CRect area = tones.PixelsOf(cellRect);
            const CStep step = findStepBeyond(tones, area, side);
            const CRect rim = area.WithSide(side, step.position).InnerStrip(side, 2 * stepReach).Extended(side, 1);
            const CPoint darkCell = cellRect.Center();
            const int fullStep = tones.Cells()[darkCell + CPoint::FromAxis(along, 0, OutwardSign(side))].lightest
                - tones.Cells()[darkCell].lightest;
            if (step.strength < std::max<double>(minStep, fullStep * minSharpness)
                || static_cast<double>(ink.BlackIn(rim)) > static_cast<double>(rim.Area()) * maxEdgeInkShare)
                continue;
            for (const TSide end : { StartSide(along), EndSide(along) })
                area.SetSide(end, findStepBeyond(tones, area, end).position);
            addOrMerge(edges, edgeAt(area, side, step), tones.CellSize());
        }
    }
    return edges;
}

std::vector<CToneEdge> FindPhotoEdges(const CToneMap& tones, const CRect& photo)
{
    std::vector<CToneEdge> edges;
    const CRect inner = photo.Inflated(-tones.CellSize() / 2);
    for (const TSide side : AllSides) {
        const CStep step = findStepBeyond(tones, inner, side);
        if (step.strength >= minStep)
            edges.push_back(edgeAt(photo, side, step));
    }
    return edges;
}

std::vector<CPtr<Image::IRegion>> FindContinuousTones(const CToneMap& tones, const CPrintScale& scale)
{
    const CBlobs areas(tones.TonedCells().Opened(1).Closed(1));
    std::vector<CPtr<Image::IRegion>> photos;
    for (int index = 0; index < areas.Count(); ++index) {
        const CRect inner = tones.PixelsOf(areas[index].rect);
        if (inner.MinDimension() < scale(minPhotoSize) || roughShare(tones, areas, index) < minRoughShare)
            continue;
        if (isStain(tones, areas, index))
            continue;
        if (areas[index].Fill() < minRectangularFill) {
            photos.push_back(areas.ImageOf(index).Magnified(tones.CellSize(), inner.Size()).ToRegion(inner.TopLeft()));
            continue;
        }
        CRect rect = inner;
        for (const TSide side : AllSides)
            rect.SetSide(side, findStepBeyond(tones, inner, side).position);
        photos.push_back(Image::MakeRegion(rect));
    }
    return photos;
}

std::vector<CPtr<Image::IRegion>> FindEdgeBands(const CToneMap& tones)
{
    const CBlobs areas(tones.TonedCells().Closed(1));
    const CRect page = areas.Runs().Rect();
    std::vector<CPtr<Image::IRegion>> bands;
    for (int index = 0; index < areas.Count(); ++index) {
        const CRect& rect = areas[index].rect;
        const auto edgeCount = std::ranges::count_if(
            AllSides, [&](TSide side) { return Inset(page, side, rect) <= page.Length(AxisOf(side)) * maxBandInset; });
        const auto pageArea = static_cast<double>(page.Area());
        if (edgeCount + 1 == SizeOf(AllSides) && areas[index].Pixels() <= pageArea * maxBandDepth
            && static_cast<double>(rect.Area()) <= pageArea * maxBandExtent) {
            const CRect pixels = tones.PixelsOf(rect);
            bands.push_back(areas.ImageOf(index).Magnified(tones.CellSize(), pixels.Size()).ToRegion(pixels.TopLeft()));
        }
    }
    return bands;
}

std::vector<CRect> FindCurvedTints(const CToneMap& tones, const CPrintScale& scale)
{
    const CBlobs areas(tones.TonedCells().Opened(1).Closed(1));
    std::vector<CRect> shapes;
    for (int index = 0; index < areas.Count(); ++index) {
        const CRect rect = tones.PixelsOf(areas[index].rect);
        if (rect.MinDimension() >= scale(minShapeSize)
            && hasSharpCurvedOutline(tones, areas.ImageOf(index), areas[index].rect.TopLeft()))
            shapes.push_back(rect);
    }
    return shapes;
}

} // namespace Paginax::Extraction
