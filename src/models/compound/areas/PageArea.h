// A node of the compound model's tree: a region, the objects in it, the measures of its text, and how far the search
// has come with it. Add the objects and the measures, then FinishInitialization; from then on only the state changes.
#pragma once

#include "framework/DocumentModelInstance.h"
#include "models/compound/areas/PageAreaObjects.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/UniqueIdGenerator.h"

#include <paginax/platform/base/Tree.h>

namespace Paginax {

class CSimpleSplit;

using CPageAreaObjectList = CArray<const CPageAreaObject*>;

// Whether a length exceeds a hundredth of an inch. A line that does so in neither direction is garbage.
constexpr bool IsNoticeable(rational length, int resolution)
{
    constexpr int noticeableLengthsPerInch = 100;
    return length > rational(resolution, noticeableLengthsPerInch);
}

// The objects of some kinds that overlap a rectangle.
class CPageAreaObjectRequest {
public:
    CPageAreaObjectRequest(const CPageAreaObjectTypes& types, const CSRect& rect)
        : types(types)
        , rect(rect)
    {
    }

    const CPageAreaObjectTypes& Types() const { return types; }
    const CSRect& Rect() const { return rect; }
    void SkipGarbageLineFragments(int resolution) { garbageResolution = resolution; }
    bool Satisfies(const CPageAreaObject& object) const;

private:
    CPageAreaObjectTypes types;
    CSRect rect;
    std::optional<int> garbageResolution;
};

class CPageArea : public CTree<CPageArea> {
public:
    enum TLeafState {
        LS_NotInvestigated,
        LS_Investigated, // not split, or no longer
        LS_Finalized,
    };
    enum TSplitState { SS_NotVerified, SS_Verified };
    enum TSplitType {
        ST_None,
        ST_SureSimpleSplit, // made before any analysis
        ST_HorzSimpleSplit,
        ST_VertSimpleSplit,
        ST_SingleSeparatorBox,
        ST_ComplexPicture,
        ST_Picture, // of an area that was read as one picture
    };

    // The region must not be empty.
    CPageArea(CPtr<const Image::IRegion> region, int resolution);
    CPageArea(const CPageArea&) = delete;
    ~CPageArea() override;

    int GetId() const { return id; }
    const Image::IRegion* GetRegion() const { return region; }
    const CSRect& Rect() const { return rect; }
    int Resolution() const { return resolution; }
    const CPageArea& Root() const { return Parent() == nullptr ? *this : Parent()->Root(); }
    CPageArea& AddChildArea(const Image::IRegion* childRegion);

    // Initialisation

    void AddPageAreaObject(std::unique_ptr<const CPageAreaObject> object);
    // Once.
    void SetTextParams(int newLineHeight, int newInterlineDistance);
    void FinishInitialization();
    bool IsInitialized() const { return isInitialized; }

    // Contents

    // In pixels; -1 until set.
    int LineHeight() const { return lineHeight; }
    int InterlineDistance() const { return interlineDistance; }

    // Grouped by kind, in ascending order.
    CPageAreaObjectList GetPageAreaObjects(const CPageAreaObjectRequest& request) const;
    CPageAreaObjectList GetPageAreaObjects(
        const CPageAreaObjectTypes& types, const CSRect& within, bool skipGarbageLines = false) const;
    // Those of the whole area.
    CPageAreaObjectList FillObjects(const CPageAreaObjectTypes& types, bool skipGarbageLines = false) const
    {
        return GetPageAreaObjects(types, rect, skipGarbageLines);
    }
    // The page's own objects of the wrapper's kind.
    template<class Wrapper>
    CArray<const typename Wrapper::TObject*> GetIncapsulatedObjects(const CSRect& within) const
    {
        return Mapped(GetPageAreaObjects({ Wrapper::Type }, within),
            [](const CPageAreaObject* object) { return &object->Wrapped<Wrapper>(); });
    }

    // The search

    // The area analysed as a whole; null until that succeeds. It outlasts a split.
    const CDocumentModelInstance* GetInstance() const { return instance; }
    void SetInstance(const CDocumentModelInstance* value) { instance = value; }
    // Worst without an instance.
    CQuality InstanceQuality() const { return instance != nullptr ? instance->GetEstimatedQuality() : WorstQuality; }
    // What can still be reached in the area, and what by its split. Undefined at first.
    CQuality GetMaxPossibleQuality() const { return maxPossibleQuality; }
    void SetMaxPossibleQuality(CQuality value) { maxPossibleQuality = value; }
    CQuality GetSplitQuality() const { return splitQuality; }
    void SetSplitQuality(CQuality value) { splitQuality = value; }

    bool IsLeafIn(TLeafState state) const { return !HasChildren() && leafState == state; }
    bool IsSplitIn(TSplitState state) const { return HasChildren() && splitState == state; }
    bool IsFinal() const { return IsLeafIn(LS_Finalized) || IsSplitIn(SS_Verified); }

    // Only for a leaf.
    TLeafState GetLeafState() const;
    void SetLeafState(TLeafState state);

    // Only for an area with children.
    TSplitState GetSplitState() const;
    void SetSplitState(TSplitState state);
    TSplitType GetSplitType() const;
    void SetSplitType(TSplitType type);
    CQuality GetSplitPenalty() const;
    void SetSplitPenalty(CQuality penalty);
    // Null unless the children lie on the two sides of a gap.
    const CSimpleSplit* GetSimpleSplit() const;
    void SetSimpleSplit(std::unique_ptr<const CSimpleSplit> split);

private:
    struct CPageAreaObjects {
        CPointerArray<const CPageAreaObject> Objects;
        // Only for many objects.
        std::unique_ptr<CRectangularObjectsMap<const CPageAreaObject>> Index;
    };

    static inline CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

    const int id = uniqueIdGenerator.GetNextId();
    const CPtr<const Image::IRegion> region;
    const CSRect rect;
    const int resolution;
    int lineHeight = -1;
    int interlineDistance = -1;
    std::array<CPageAreaObjects, PAOT_Count> stores;
    bool isInitialized = false;

    CPtr<const CDocumentModelInstance> instance;
    TLeafState leafState = LS_NotInvestigated;
    TSplitState splitState = SS_NotVerified;
    TSplitType splitType = ST_None;
    CQuality splitPenalty = BestQuality;
    std::unique_ptr<const CSimpleSplit> simpleSplit;
    CQuality maxPossibleQuality;
    CQuality splitQuality;
};

} // namespace Paginax
