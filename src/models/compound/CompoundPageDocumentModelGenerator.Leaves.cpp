// What is done with one leaf: the strategies that may split it, and its analysis by the other models.
#include "models/compound/CompoundPageDocumentModelGenerator.h"

#include "framework/Competition.h"
#include "models/complex_pictures/seeds/ComplexPictureSectionCreator.h"
#include "models/compound/AreaQualities.h"
#include "models/compound/areas/BoxQueries.h"
#include "models/compound/splits/SplitChoice.h"
#include "models/compound/splits/SplitSearch.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "models/transformed/InvertedDocumentModel.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// A new leaf is tried with these, whatever the context allows.
constexpr CDocumentModels simpleModels{ DM_SingleColumn, DM_MultyColumn, DM_OnePicture };
// Used only together with the context's allowed models, whereas simpleModels goes to analyzeRegion
// as it stands.
constexpr CDocumentModels pictureSectionModels = simpleModels | CDocumentModels{ DM_ComplexPictures };
// DM_Inverted in the final set is what makes analyzeRegion choose the inverted generator, so the
// context must allow it for that to happen.
constexpr CDocumentModels invertedAreaModels = DM_IncutModels | CDocumentModels{ DM_Inverted, DM_CompoundPage };

// What a split must not cut. A sure one spares the grounds too, and one within a picture every tint.
constexpr CPageAreaObjectTypes pictureSplitTypes = PAOT_AllTypesSet - CPageAreaObjectTypes{ PAOT_Separator };
constexpr CPageAreaObjectTypes sureSplitTypes = pictureSplitTypes - CPageAreaObjectTypes{ PAOT_GradientComponent };
constexpr CPageAreaObjectTypes unsureSplitTypes =
    sureSplitTypes - CPageAreaObjectTypes{ PAOT_InvertedZone, PAOT_TextureArea, PAOT_BackgroundPicture };

constexpr CPageAreaObjectTypes contentTypes{ PAOT_LineFragment, PAOT_Table, PAOT_Chart, PAOT_Picture,
    PAOT_InvertedZone };
// Frames widen the kernel, so a small inverted zone within a large frame falls short of
// minInvertedShare.
constexpr CPageAreaObjectTypes kernelTypes = contentTypes | CPageAreaObjectTypes{ PAOT_SeparatorsBox };
constexpr CPageAreaObjectTypes sectionObstacleTypes{ PAOT_LineFragment, PAOT_Table, PAOT_SeparatorsBox };

// Content that lies so much on dark ground is also read inverted.
constexpr rational minInvertedShare{ 7, 10 };
// A section is a picture when a picture model wins on it with this quality.
constexpr CQuality minPictureSectionQuality{ 563 };
// Sure splits and frames carry BestQuality in the same place, so the lower number is the heavier
// penalty: this split costs more than one at narrowPictureSplitPenalty.
constexpr CQuality complexPictureSplitPenalty{ 870 };
// For splitting a picture along a gap of fewer interline distances than this.
constexpr CQuality narrowPictureSplitPenalty{ 972 };
constexpr int freePictureGap = 2;
// An instance that is no better than this has to stand against the older engine's.
constexpr CQuality maxEmergencyQuality{ 614 };

bool isOnePicture(const CPageArea& area)
{
    return DynamicCast<COnePictureDocumentModelInstance>(area.GetInstance()) != nullptr;
}

// The children come first because the split setters demand an area that has some. The split is
// handed over last, since SplitBySimpleSplit still reads it; callers must take what they need from
// it before the call.
void divide(CPageArea& area, std::unique_ptr<CSimpleSplit> split, CPageArea::TSplitType type, CQuality penalty)
{
    VEXO_ASSUME(!area.HasChildren());
    for (const auto& part : SplitBySimpleSplit(*split))
        area.AddChildArea(part);
    area.SetSplitType(type);
    area.SetSplitPenalty(penalty);
    area.SetSimpleSplit(std::move(split));
}

bool tryToSplitPageAreaBySimpleSplit(CPageArea& area, bool isStrict, bool hasDiacritics)
{
    // The strict attempt comes before any analysis, so an area that already has a good instance
    // can only get here on the unsure attempt.
    if (IsModelInstance(area)) {
        VEXO_ASSUME(!isStrict);
        return false;
    }
    auto split = FindSimpleSplit(area,
        { .Types = isStrict ? sureSplitTypes : unsureSplitTypes,
            .MergeGaps = true,
            .IsStrict = isStrict,
            .HasDiacritics = hasDiacritics });
    if (split == nullptr)
        return false;

    const auto unsureType = split->IsVertical() ? CPageArea::ST_VertSimpleSplit : CPageArea::ST_HorzSimpleSplit;
    // Worked out before the call below, which moves the split away. A sure split costs nothing; an
    // unsure one pays according to its gap.
    const CQuality penalty = isStrict ? BestQuality : CalcSplitPenalty(*split);
    divide(area, std::move(split), isStrict ? CPageArea::ST_SureSimpleSplit : unsureType, penalty);
    return true;
}

// The frame itself belongs to no child.
bool tryToProcessPageAreaBySingleSeparatorBox(CPageArea& area)
{
    if (IsModelInstance(area))
        return false;
    const auto boxes = area.GetIncapsulatedObjects<CSeparatorsBoxPAObject>(area.Rect());
    // With two boxes, or with content beside the box, taking only the inside would lose something,
    // so the area is left to the next strategy.
    if (boxes.size() != 1 || HasAnyObjectOutsideSeparatorsBox(area, *boxes.front(), contentTypes))
        return false;
    const auto inside = area.GetRegion()->Intersected(boxes.front()->CalculateRectWithoutBorders());
    if (inside->IsEmpty())
        return false;

    // The child must be smaller than its parent, or it would be investigated with the same outcome
    // again and again.
    VEXO_ASSUME(!area.HasChildren() && !inside->IsEqualTo(area.GetRegion()));
    area.AddChildArea(inside);
    area.SetSplitType(CPageArea::ST_SingleSeparatorBox);
    area.SetSplitPenalty(BestQuality);
    return true;
}

// Applies only where the one-picture model holds the area. The split is provisional: once the
// children are final, verification keeps it only if IsOverbuildedPicture agrees, and otherwise the
// single picture returns.
bool tryToProcessPageAreaByPicture(CPageArea& area)
{
    auto split = isOnePicture(area) ? FindSimpleSplit(area, { .Types = pictureSplitTypes }) : nullptr;
    if (split == nullptr)
        return false;
    // With a root interline distance of 30 the limit is 60: a gap of 59 is narrow and takes the
    // penalty, a gap of 60 does not.
    const bool isNarrow = split->Gap().Length() < freePictureGap * area.Root().InterlineDistance();
    divide(area, std::move(split), CPageArea::ST_Picture, isNarrow ? narrowPictureSplitPenalty : BestQuality);
    return true;
}

CSRect calcKernelRect(const CPageArea& area)
{
    return GetBoundingRect(area.FillObjects(kernelTypes, true));
}

} // namespace

// Ties an instance to the region of its section. The region serves as the key because sections are
// merged between verification and use, so an index taken earlier need not fit any more.
struct CCompoundPageDocumentModelGenerator::CVerifiedPicture {
    CPtr<const Image::IRegion> Region;
    CPtr<const CDocumentModelInstance> Instance;
};

// Takes an area without an instance and leaves it either split or investigated. The sure split is
// tried first, as it needs no analysis and spares the models the whole area.
void CCompoundPageDocumentModelGenerator::investigateLeaf(CPageArea& leaf) const
{
    VEXO_ASSUME(leaf.IsLeafIn(CPageArea::LS_NotInvestigated) && leaf.GetInstance() == nullptr);
    const bool hasDiacritics = Context().ExtractionParams().HasDiacritics();
    if (tryToSplitPageAreaBySimpleSplit(leaf, true, hasDiacritics))
        return;

    // Runs before the simple models because it sets its instance without a comparison; they then
    // have to beat it to replace it.
    analyzePageAreaByInversionIfNeeded(leaf);
    analyzePageArea(leaf, simpleModels);

    // The order matters: the first strategy that succeeds ends the chain, and each judges the area
    // by the instance set above. Splitting by picture comes last.
    const bool isSettled = tryToSplitPageAreaBySimpleSplit(leaf, false, hasDiacritics)
        || tryToProcessPageAreaBySingleSeparatorBox(leaf) || tryToProcessPageAreaByComplexPicture(leaf)
        || tryToProcessPageAreaByPicture(leaf);
    if (!isSettled)
        leaf.SetLeafState(CPageArea::LS_Investigated);
}

// Cuts the area into picture and other sections around its seeds. With fewer than two sections
// there is nothing to split, and the complex picture model is tried on the whole area instead. On
// false the area has no children, and the next strategy gets its turn.
bool CCompoundPageDocumentModelGenerator::tryToProcessPageAreaByComplexPicture(CPageArea& area) const
{
    const auto seeds = area.GetIncapsulatedObjects<CComplexPicturesSeedPAObject>(area.Rect());
    if (seeds.empty())
        return false;
    CComplexPictureSectionCreator creator(area.GetRegion(), &Context().ExtractedObjects(), coverage.get(), seeds,
        RectsOf(area.FillObjects(sectionObstacleTypes, true)));
    creator.Split();

    if (creator.SectionCount() < 2) {
        // On the root, that model is a competitor.
        if (area.Parent() == nullptr || !analyzePageArea(area, { DM_ComplexPictures }))
            return false;
        area.SetLeafState(CPageArea::LS_Investigated);
        return true;
    }

    const CArray<CVerifiedPicture> pictures = verifyPictureSections(creator);
    if (pictures.empty())
        return false;
    // Must follow verification, which may have turned pictures into ordinary sections that can now
    // be joined with their neighbours.
    creator.MergeNonPictureSections();
    VEXO_ASSUME(creator.SectionCount() >= 2);
    for (int i = 0; i < creator.SectionCount(); ++i) {
        const auto* section = creator.GetSection(i);
        CPageArea& child = area.AddChildArea(section->Region);
        if (!section->IsPicture)
            continue;
        const CVerifiedPicture* picture =
            FirstThat(pictures, [&](const auto& verified) { return verified.Region->IsEqualTo(section->Region); });
        // Holds because verifyPictureSections cancelled each picture section for which it recorded
        // no instance.
        VEXO_ASSUME(picture != nullptr);
        child.SetInstance(picture->Instance);
        // Spares the child investigateLeaf, which demands an area without an instance. The other
        // children go through it as new leaves.
        child.SetLeafState(CPageArea::LS_Investigated);
    }
    area.SetSplitType(CPageArea::ST_ComplexPicture);
    area.SetSplitPenalty(complexPictureSplitPenalty);
    return true;
}

// The sections on which no picture model wins cease to be pictures.
auto CCompoundPageDocumentModelGenerator::verifyPictureSections(CComplexPictureSectionCreator& creator) const
    -> CArray<CVerifiedPicture>
{
    CArray<CVerifiedPicture> pictures;
    for (int i = 0; i < creator.SectionCount(); ++i) {
        const auto* section = creator.GetSection(i);
        if (!section->IsPicture)
            continue;
        // The column models compete here too, so a section that one of them reads best is no
        // picture, even if a picture model could also read it.
        const auto instance = analyzeRegion(
            section->Region, pictureSectionModels & Context().GetAllowedModels(), minPictureSectionQuality);
        if (IsPictureInstance(instance))
            pictures.push_back({ section->Region, instance });
        else
            creator.CancelComplexPicture(i);
    }
    return pictures;
}

// Settles a leaf that could not be split. The root never comes here, because the generator ends as
// soon as the root is an investigated leaf.
bool CCompoundPageDocumentModelGenerator::finalizeLeaf(CPageArea& leaf) const
{
    VEXO_ASSUME(leaf.IsLeafIn(CPageArea::LS_Investigated) && leaf.Parent() != nullptr);
    // Comes before the test for an instance, since it may supply the first one.
    analyzeEmergencyIfNeeded(leaf);
    if (leaf.GetInstance() == nullptr)
        return false;
    leaf.SetLeafState(CPageArea::LS_Finalized);
    return true;
}

// Reads the content of a mostly inverted area with the models for dark ground. The root is left
// out.
void CCompoundPageDocumentModelGenerator::analyzePageAreaByInversionIfNeeded(CPageArea& area) const
{
    if ((!isOnePicture(area) && IsModelInstance(area)) || area.Parent() == nullptr)
        return;
    const CPageAreaObjectList zones = area.FillObjects({ PAOT_InvertedZone });
    if (zones.empty())
        return;

    const auto kernel = area.GetRegion()->Intersected(calcKernelRect(area));
    VEXO_ASSUME(!kernel->IsEmpty());
    // The share is rounded up: for a kernel of 1001 pixels the zones need 701, and with 700 the
    // area is not read inverted.
    if (SumOf(zones, [](const auto* zone) { return GetObjectArea(zone); }) < minInvertedShare.CeilOf(kernel->Area()))
        return;
    // The models used here include the compound one, so a nested run must get a smaller region
    // than this one or it would never end.
    VEXO_ASSUME(!area.GetRegion()->IsEqualTo(area.Root().GetRegion()));
    area.SetInstance(analyzeRegion(kernel, invertedAreaModels & Context().GetAllowedModels()));
}

void CCompoundPageDocumentModelGenerator::analyzeEmergencyIfNeeded(CPageArea& area) const
{
    // An instance of quality 614 is still challenged, one of 615 is not. The challenger replaces
    // it only by winning the comparison in analyzePageArea.
    if (area.InstanceQuality() <= maxEmergencyQuality)
        analyzePageArea(area, { DM_Pgx7StyleBlocks });
}

// True when the area has taken a new instance.
bool CCompoundPageDocumentModelGenerator::analyzePageArea(CPageArea& area, const CDocumentModels& models) const
{
    const auto instance = analyzeRegion(area.GetRegion(), models);
    if (instance == nullptr || !beatsInstanceOf(*instance, area))
        return false;
    area.SetInstance(instance);
    return true;
}

// Runs a separate generator on the region and returns its instance, or null when it yields none.
// The context is a copy, so the region and models set here do not reach this generator's own
// context.
CPtr<CDocumentModelInstance> CCompoundPageDocumentModelGenerator::analyzeRegion(
    const Image::IRegion* region, const CDocumentModels& models, CQuality minQuality) const
{
    CDocumentModelContext context = Context();
    context.SetRegion(region);
    context.SetAllowedModels(models);

    CPtr<CDocumentModelGenerator> generator;
    if (models.Has(DM_Inverted)) {
        // The inverted generator starts without the page structure that the other branch passes
        // on.
        context.SetRxycPage(nullptr);
        generator = MakeObject<CInvertedLayoutDocumentModelGenerator>();
    } else {
        generator = CreateLayoutGenerator(context.GetRxycPage());
    }
    generator->Initialize(context);
    return generator->GenerateInstance(minQuality);
}

// Anything beats no instance.
bool CCompoundPageDocumentModelGenerator::beatsInstanceOf(
    const CDocumentModelInstance& challenger, const CPageArea& area) const
{
    if (area.GetInstance() == nullptr)
        return true;
    CDocumentModelContext context = Context();
    context.SetRegion(area.GetRegion());
    // A tie is no victory: the area keeps its instance, and a split that only equals the undivided
    // area is cancelled.
    return CreateInstancesComparator(context)->Compare(challenger, *area.GetInstance()) > 0;
}

} // namespace Paginax
