// A hypothesis of the older compound model: a tree of areas. An area is either divided into children, in page order,
// or is a leaf, which is first given a type and then an instance.
#pragma once

#include "framework/DocumentModelInstance.h"
#include "models/complex_pictures/seeds/ComplexPictureSectionCreator.h"
#include "models/legacy_compound/areas/CoverageBlocks.h"
#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax::Legacy {

using CSeeds = CArray<const CRasterComponent*>;
using CPieces = CArray<CPtr<const CDocumentModelInstance>>;

class CSharedSectionCreator : public CFastObject, public CComplexPictureSectionCreator {
public:
    using CComplexPictureSectionCreator::CComplexPictureSectionCreator;
};

class CPageArea : public CTree<CPageArea> {
public:
    enum TDivisionType {
        DT_None,
        DT_Inversion,
        DT_AlternativeSections, // by weaker cuts, in a hypothesis of its own
        DT_Sections,
        DT_SeparatorsBoxSections,
        DT_ExtraColumn,
        DT_ComplexPictureSections,
    };
    enum TPageAreaLeafType {
        PALT_None, // the strategies have not seen it yet
        PALT_Inverted,
        PALT_Normal,
        PALT_SeparatorsBoxFrame, // a clean frame, whose inside may be compound again
    };

    explicit CPageArea(const Image::IRegion* region);
    CPageArea(const CPageArea&) = delete;

    int GetId() const { return id; }
    const Image::IRegion* GetRegion() const { return region; }
    CSRect Rect() const { return region->Rect(); }

    CPageArea& AddChildArea(const Image::IRegion* childRegion);
    // A leaf that needs no more analysis.
    void AddAnalyzedChild(const Image::IRegion* childRegion, const CDocumentModelInstance* childInstance);

    // Null until it is set, which must be before the instance.
    const CRxycCoverage* GetRxycCoverage() const { return coverage.get(); }
    void SetRxycCoverage(std::unique_ptr<const CRxycCoverage> newCoverage, CBlocks garbage);
    // Of the coverage, which must exist.
    const CBlocks& Blocks() const;
    // What was taken out of the coverage.
    const CBlocks& GetGarbageRxycBlocks() const { return garbageBlocks; }

    // A leaf without a type: what every strategy starts from.
    bool IsUnprocessed() const { return !HasChildren() && leafType == PALT_None; }
    // Only for a leaf, and set before its instance.
    TPageAreaLeafType GetLeafType() const;
    void SetLeafType(TPageAreaLeafType type);
    TDivisionType GetDivisionType() const { return divisionType; }
    // Only for an area with children.
    void SetDivisionType(TDivisionType type);

    const CDocumentModelInstance* GetInstance() const { return instance; }
    void SetInstance(const CDocumentModelInstance* value) { instance = value; }

    bool IsComplexPictureModelProhibited() const { return isComplexPictureModelProhibited; }
    void ProhibitComplexPictureModel(bool value) { isComplexPictureModelProhibited = value; }

    // A new section creator is not split yet, and borrows the coverage.
    CSharedSectionCreator* GetSectionCreator() const { return sectionCreator; }
    CPtr<CSharedSectionCreator> CreateSectionCreator(const IExtractedObjects& objects, const CSeeds& seeds) const;
    CSharedSectionCreator& CreateAndSaveSectionCreator(const IExtractedObjects& objects, const CSeeds& seeds);

    // The mean of the leaves by area, those not yet analysed counting as perfect.
    CQuality GetMaxPossibleQuality() const;

private:
    static inline CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

    const int id = uniqueIdGenerator.GetNextId();
    const CPtr<const Image::IRegion> region;
    std::unique_ptr<const CRxycCoverage> coverage;
    CBlocks garbageBlocks;
    TPageAreaLeafType leafType = PALT_None;
    TDivisionType divisionType = DT_None;
    bool isComplexPictureModelProhibited = false;
    CPtr<const CDocumentModelInstance> instance;
    CPtr<CSharedSectionCreator> sectionCreator;

    void fillQualities(CArray<CQualityPerPiece>& pieces) const;
};

// The root of a tree, with a penalty for the doubtful divisions in it.
class CHypothesis : public CPageArea {
public:
    using CPageArea::CPageArea;

    CQuality GetPenalty() const { return penalty; }
    void Penalize(CQuality factor) { penalty *= factor; }
    // No page that it can become is better.
    CQuality GetQuality() const;

private:
    CQuality penalty = BestQuality;
};

using CHypotheses = CPointerArray<CHypothesis>;

// The first leaf without a type, and the first without an instance; null when there is none.
CPageArea* findPageAreaLeafToBuild(CPageArea& area);
CPageArea* findPageAreaLeafToAnalyze(CPageArea& area);

// The instances of all the leaves, which must have them.
void fillPageAreaInstances(const CPageArea& area, CPieces& instances);

struct CAncestorDivisions {
    bool InSections = false;
    bool InExtraColumn = false;
};
CAncestorDivisions findDivisionTypesFromAncestors(const CPageArea& area);

// It shares the regions and the instances, and has neither coverages nor section creators.
std::unique_ptr<CHypothesis> makeHypothesisCopy(const CHypothesis& hypothesis);
// What stands in the copy where the target stands in the source; null when the target is not there.
CPageArea* findPageArea(const CPageArea& source, const CPageArea& target, CPageArea& copy);

// A copy of a hypothesis in which another division of one area can be tried.
struct CAlternative {
    std::unique_ptr<CHypothesis> Hypothesis;
    CPageArea* const Area;

    CAlternative(const CHypothesis& hypothesis, const CPageArea& area);
};

} // namespace Paginax::Legacy
