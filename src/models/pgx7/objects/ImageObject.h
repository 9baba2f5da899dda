// Everything that the older engine analyses: a word, a component, a separator, and the lines, paragraphs and pictures
// made of them. Coordinates are working pixels. An object is owned by the list that it lies in, or by a unique_ptr.
#pragma once

#include "models/pgx7/objects/ImageObjectType.h"
#include "models/pgx7/objects/StepRegion.h"

#include <paginax/platform/base/List.h>
#include <paginax/platform/base/MemoryManager.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Image {
class IRegion;
}

namespace Pgx7 {

class CImageObject;

// Kept top-down: by top, then by left. See ImageObjectLists.h for sorting and selecting.
class CImageObjectList : public CList<CImageObject> {
public:
    int NumberOfChildren() const { return Size(); }
    int64_t ChildsArea() const;
    int ChildsHeight() const;
    int ChildsWidth() const;
    CSRect ChildsRect() const;
};

// Measures of an object's ink.
struct CImageStatistics {
    // The statistics were made up from the rectangle.
    static constexpr uint16_t SynthesizedFlag = 0x10;

    int64_t PixelCount = 0;
    // Runs summed over the rows, and over the columns.
    int64_t HorzRunCount = 0;
    int64_t VertRunCount = 0;
    // The fourth count: the holes.
    int64_t AuxiliaryCount = 0;
    int LongestRun = 0;
    uint16_t StatisticsFlags = 0;

    CImageStatistics& Statistics() { return *this; }
    const CImageStatistics& Statistics() const { return *this; }
    // Adds the counts, keeps the longer run and unites the flags.
    void AddStatistics(const CImageStatistics& other);
    // Those of a filled rectangle, without the flag.
    static CImageStatistics Solid(const CSRect& rect);
};

class CImageObject : public CListNode<CImageObject, CImageObjectList>,
                     public Paginax::CRectangularArea,
                     public CTypedObject,
                     public CImageStatistics,
                     public CAllocatedOnBlockManager<CImageObject> {
public:
    // The bit of ObjectFlags that a transposing CopyObject toggles.
    static constexpr uint32_t TransposedFlag = 0x2;

    CImageObjectList Children;
    // Empty until SetRegion.
    CRegion Region;
    // Of the source document's objects that this one was made from.
    CArray<int> SourceIds;
    uint32_t ObjectFlags = 0;

    explicit CImageObject(const CSRect& rect = {}, CImageObjectType type = 0);
    CImageObject(const CImageObject&) = delete;
    CImageObject& operator=(const CImageObject&) = delete;
    ~CImageObject() override;

    // A deep copy, without the object flags. The region is never transposed.
    [[nodiscard]] virtual std::unique_ptr<CImageObject> MakeCopy(bool transpose = false) const;
    // Only the rectangle and the object flags.
    void CopyObject(CImageObject& target, bool transpose) const;

    bool HasChildren() const { return !Children.IsEmpty(); }
    int CenterX() const { return Rect().CenterX(); }
    int CenterY() const { return Rect().CenterY(); }
    void SetSide(TSide side, int position) { SetRect(Rect().WithSide(side, position)); }
    // Its middle row lies strictly between the other's top and bottom, or the other's between its own.
    bool SharesRowWith(const CImageObject& other) const;
    // Pixels to a horizontal run, at most the height.
    int MeanRunLength() const { return static_cast<int>(std::min<int64_t>(PixelCount / (HorzRunCount + 1), Height())); }
    // The mean run lengths lie within a factor of 2 and the run densities within one of 3/2, both strictly.
    bool HasComparableStrokes(const CImageObject& other) const;

    // All of these take the object as its rectangle.
    bool IsRectangular() const { return true; }
    int64_t GetArea() const { return Area(); }
    int64_t GetIntersectionArea(const CSRect& rect) const { return IntersectionArea(Rect(), rect); }
    int64_t GetIntersectionArea(const CImageObject* other) const { return GetIntersectionArea(other->Rect()); }
    int64_t GetIntersectionArea(const Image::IRegion* region) const;
    bool HasIntersection(const CSRect& rect) const { return Rect().Intersects(rect); }
    bool HasIntersection(const CImageObject* other) const { return HasIntersection(other->Rect()); }
    bool HasIntersection(const Image::IRegion* region) const;
    bool HasRectInside(const CSRect& rect) const { return rect.IsEmpty() || Rect().Contains(rect); }
    CPtr<Image::IRegion> GetRegion() const;

    // The rectangle and the two run counts.
    void Transpose();
    // The rectangle and the statistics; not the children or the region.
    CImageObject& operator*=(rational ratio);
    // Rounded, halves upward.
    static CSRect StretchRect(const CSRect& rect, rational ratio);
    // Takes over the other's children, rectangle, statistics, type bits and ids, and destroys it.
    void Merge(std::unique_ptr<CImageObject> other);
    // The same for an object that lies in a list.
    void Merge(CImageObject* other) { Merge(other->Detach()); }
    // Only the rectangle and the object flags.
    void MergeObject(const CImageObject& other);

    // From the children, gaps filled and tall steps cut; without children, the rectangle.
    void SetRegion();
    void FillInterstice() { Region.FillSpaces(); }
    // Cuts tall steps into strips of 12 points.
    void SplitRects();
    // Lifts the notches of both borders.
    void ConvexifyRegion();

protected:
    // All but the source ids and the object flags.
    void copyContentTo(CImageObject& copy, bool transpose) const;

private:
    static CBlockManagerSwitcher<CImageObject> imageObjectSwitcher;
};

// The base of the objects that are too large for the pool of plain ones.
class CDerivedFromImageObject : public CImageObject {
public:
    using CImageObject::CImageObject;

    static void* operator new(std::size_t size) { return AllocateBlock(GetDefaultMemoryManager(), size); }
    static void operator delete(void* block) noexcept { FreeBlock(block); }
};

// The object must be of that class.
template<class T, class From>
auto* CastTo(From* object)
{
    return CheckCast<T>(object);
}

} // namespace Pgx7
