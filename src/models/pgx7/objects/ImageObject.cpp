/*
 * Copies, scales, merges and compares image objects, and builds the step regions that outline
 * them. SetRegion turns the children's rectangles into steps, fills the gaps and has SplitRects
 * cut the tall ones; ConvexifyRegion then works on the steps left in Region, one border at a time.
 * Region is a snapshot: Merge, Transpose and scaling leave it as it was, so SetRegion has to run
 * again for it to match.
 */
#include "models/pgx7/objects/ImageObject.h"

#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

// The strips that tall steps are cut into are about one line of text high. In inches.
constexpr rational stripHeight{ 1, 6 };

// Lifts the notches of a function, given by points of increasing x, onto the chords that span them.
class CFunctionConvexifier {
public:
    explicit CFunctionConvexifier(CArray<CPoint>& points)
        : points(points)
        , last(SizeOf(points) - 1)
    {
        VEXO_ASSUME(last >= 2);
    }

    void Convexify()
    {
        // Each round passes the stretch that already bends outward, finds the next notch, lifts it
        // and goes on from the end of its chord. That end lies beyond the start, so the loop
        // advances.
        for (int point = 1; point < last;) {
            int start = skip(skip(point, straight), bentDown);
            if (start >= last)
                return;
            int end = skip(skip(start, straight), notch);
            widenChord(start, end);
            liftOntoChord(start, end);
            point = end;
        }
    }

private:
    static constexpr int bentDown = -1;
    static constexpr int straight = 0;
    static constexpr int notch = 1;

    CArray<CPoint>& points;
    const int last;

    int turn(int before, int point, int after) const
    {
        const CSize in = points[point] - points[before];
        const CSize out = points[after] - points[point];
        // Positive where the slope grows. For (0, 5), (2, 1), (4, 5) it is the sign of 2 * 4 -
        // (-4) * 2 = 16, a notch.
        return Sign(WideProduct(in.cx, out.cy) - WideProduct(in.cy, out.cx));
    }

    int skip(int point, int shape) const
    {
        while (point < last && turn(point - 1, point, point + 1) == shape)
            ++point;
        return point;
    }

    void widenChord(int& start, int& end) const
    {
        // Moving one end tilts the chord and may expose a notch at the other, so both are tried
        // until a round changes nothing. The start may go back over points of earlier rounds.
        for (int length = -1; length != end - start;) {
            VEXO_ASSUME(0 <= start && start < end && end <= last);
            length = end - start;
            while (end < last && turn(start, end, end + 1) == notch)
                ++end;
            while (start >= 1 && turn(start - 1, start, end) == notch)
                --start;
        }
    }

    void liftOntoChord(int start, int end)
    {
        const CSize chord = points[end] - points[start];
        // With (0, 10), (4, 2), (10, 16) the middle point rises to 10 + 4 * 6 / 10 = 12. The x
        // must increase strictly, or chord.cx could be 0.
        for (int point = start + 1; point < end; ++point)
            points[point].y = points[start].y + MulDivTrunc(points[point].x - points[start].x, chord.cy, chord.cx);
    }
};

void convexifyBorder(CArray<CRect>& steps, TSide side)
{
    // The sign turns outward into upward for either border, and applying it again below restores
    // the coordinate. Middle rows serve as x, so the steps must come top-down.
    const int outward = OutwardSign(side);
    auto points =
        Paginax::Mapped(steps, [&](const CRect& step) { return CPoint(step.CenterY(), outward * step.Side(side)); });
    CFunctionConvexifier(points).Convexify();
    for (int i = 0; i < SizeOf(steps); ++i)
        steps[i].SetSide(side, outward * points[i].y);
}

} // namespace

void CImageStatistics::AddStatistics(const CImageStatistics& other)
{
    PixelCount += other.PixelCount;
    HorzRunCount += other.HorzRunCount;
    VertRunCount += other.VertRunCount;
    AuxiliaryCount += other.AuxiliaryCount;
    LongestRun = std::max(LongestRun, other.LongestRun);
    StatisticsFlags |= other.StatisticsFlags;
}

CImageStatistics CImageStatistics::Solid(const CSRect& rect)
{
    return { .PixelCount = rect.Width() * rect.Height(),
        .HorzRunCount = rect.Height(),
        .VertRunCount = rect.Width(),
        .LongestRun = rect.Width() };
}

CBlockManagerSwitcher<CImageObject> CImageObject::imageObjectSwitcher;

CImageObject::CImageObject(const CSRect& rect, CImageObjectType type)
    : CRectangularArea(rect)
{
    Type = type;
}

CImageObject::~CImageObject() = default;

std::unique_ptr<CImageObject> CImageObject::MakeCopy(bool transpose) const
{
    // A paragraph has line figures that a plain object cannot hold, so its own override copies it.
    VEXO_ASSUME(!HasAll(IOT_PARAGRAPH));
    auto copy = std::make_unique<CImageObject>();
    copyContentTo(*copy, transpose);
    copy->SourceIds = SourceIds;
    return copy;
}

void CImageObject::copyContentTo(CImageObject& copy, bool transpose) const
{
    copy.SetRect(Rect());
    copy.Type = Type;
    copy.Statistics() = Statistics();
    copy.Region = Region;
    if (transpose)
        copy.Transpose();
    for (const CImageObject& child : Children)
        copy.Children.AddLast(child.MakeCopy(transpose));
}

void CImageObject::CopyObject(CImageObject& target, bool transpose) const
{
    target.SetRect(transpose ? Rect().Transposed() : Rect());
    // Toggled, not set, so that a second transposing copy restores the flag.
    target.ObjectFlags = transpose ? ObjectFlags ^ TransposedFlag : ObjectFlags;
}

bool CImageObject::SharesRowWith(const CImageObject& other) const
{
    return (Top() < other.CenterY() && other.CenterY() < Bottom())
        || (other.Top() < CenterY() && CenterY() < other.Bottom());
}

bool CImageObject::HasComparableStrokes(const CImageObject& other) const
{
    // Runs per pixel of the longer side, multiplied crosswise to avoid a division. 30 runs over 40
    // against 50 over 100 give 3000 and 2000, exactly 3/2, which fails.
    const int64_t density = WideProduct(HorzRunCount, other.Rect().MaxDimension());
    const int64_t otherDensity = WideProduct(other.HorzRunCount, Rect().MaxDimension());
    return 2 * MeanRunLength() > other.MeanRunLength() && 2 * other.MeanRunLength() > MeanRunLength()
        && 3 * density > 2 * otherDensity && 3 * otherDensity > 2 * density;
}

int64_t CImageObject::GetIntersectionArea(const Image::IRegion* region) const
{
    return region->IntersectionArea(CRect(Rect()));
}

bool CImageObject::HasIntersection(const Image::IRegion* region) const
{
    return region->HasIntersection(CRect(Rect()));
}

CPtr<Image::IRegion> CImageObject::GetRegion() const
{
    return ImageWrapper::CreateRegion(CRect(Rect()));
}

void CImageObject::Transpose()
{
    SetRect(Rect().Transposed());
    std::swap(HorzRunCount, VertRunCount);
}

CSRect CImageObject::StretchRect(const CSRect& rect, rational ratio)
{
    // Each edge is rounded by itself, so rectangles that touch still touch: at 1/2, 0..5 and 5..10
    // become 0..3 and 3..5.
    return { ratio.RoundedOf(rect.left), ratio.RoundedOf(rect.top), ratio.RoundedOf(rect.right),
        ratio.RoundedOf(rect.bottom) };
}

CImageObject& CImageObject::operator*=(rational ratio)
{
    SetRect(StretchRect(Rect(), ratio));
    PixelCount = (ratio * ratio).RoundedOf(PixelCount);
    HorzRunCount = ratio.RoundedOf(HorzRunCount);
    VertRunCount = ratio.RoundedOf(VertRunCount);
    LongestRun = ratio.RoundedOf(LongestRun);
    return *this;
}

void CImageObject::Merge(std::unique_ptr<CImageObject> other)
{
    if (other->HasChildren()) {
        Children.Append(other->Children);
        // The appended children may lie above this object's own, so the top-down order has to be
        // restored.
        ResortList(Children);
    }
    SetRect(Rect() | other->Rect());
    AddStatistics(*other);
    Type |= other->Type;
    AppendArray(other->SourceIds, SourceIds);
}

void CImageObject::MergeObject(const CImageObject& other)
{
    SetRect(Rect() | other.Rect());
    ObjectFlags |= other.ObjectFlags;
}

void CImageObject::SetRegion()
{
    if (!HasChildren()) {
        Region = CRect(Rect());
        return;
    }
    CArray<CRect> parts;
    for (const CImageObject& child : Children)
        parts.emplace_back(child.Rect());
    Region = CRegion::OfRects(parts);
    FillInterstice();
    SplitRects();
}

void CImageObject::SplitRects()
{
    const int height = std::max(1, stripHeight.FloorOf(WorkingResolution()));
    // The steps are moved out first, because the loop appends to the same array.
    for (const CRect& step : std::exchange(Region.Steps, {})) {
        // A step of up to one and a half strips stays whole. With strips of 50, a step of 120 gets
        // 119 / 50 = 2 cuts and falls into 20, 50 and 50. Without the - 1, a step of 100 would
        // begin with an empty strip.
        const int stripCount = step.Height() > 3 * height / 2 ? (step.Height() - 1) / height : 0;
        int top = step.top;
        for (int bottom = step.bottom - stripCount * height; bottom <= step.bottom; bottom += height)
            Region.Steps.emplace_back(step.left, std::exchange(top, bottom), step.right, bottom);
    }
}

void CImageObject::ConvexifyRegion()
{
    // A notch needs a step with neighbours on both sides.
    if (Region.StepCount() < 3)
        return;
    convexifyBorder(Region.Steps, SD_Right);
    convexifyBorder(Region.Steps, SD_Left);
}

} // namespace Pgx7
