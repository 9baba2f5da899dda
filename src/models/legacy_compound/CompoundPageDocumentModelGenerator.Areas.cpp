// What is done with one area: the strategies in their order, its analysis, and the divisions that need analyses.
#include "models/legacy_compound/CompoundPageDocumentModelGenerator.h"

#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "models/legacy_compound/boxes/BoxDivision.h"
#include "models/legacy_compound/inversion/InversionDivision.h"
#include "models/legacy_compound/sections/SectionsCreator.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::Legacy {
namespace {

// The strategies see the blocks that such cuts make.
constexpr CQuality minAreaSplitQuality{ 768 };
// Cuts between sections that are made at once, and those that must prove themselves against the whole area.
constexpr CQuality strictSplitQuality{ 768 };
constexpr CQuality lenientSplitQuality{ 512 };
// Complex pictures of this quality need not stand against the simple models.
constexpr CQuality sureComplexPictureQuality{ 921 };
constexpr CDocumentModels complexPictureRivals{ DM_SingleColumn, DM_MultyColumn, DM_OnePicture };

bool isComplexPicture(const CDocumentModelInstance* instance)
{
    return DynamicCast<CComplexPicturesDocumentModelInstance>(instance) != nullptr;
}

// Cuts the area into horizontal strips: each section's rows replace those of the area's rectangle,
// and the strip is clipped to the area's region. The division's quality is charged to the whole
// hypothesis, not to the area.
void processPageAreaBySections(
    CPageArea& area, CHypothesis& hypothesis, const CSectionsDivision& division, CPageArea::TDivisionType type)
{
    VEXO_ASSUME(!area.HasChildren());
    for (const CSection section : division.Sections)
        area.AddChildArea(area.GetRegion()->Intersected(area.Rect().WithInterval(AX_Vertical, section)));
    // Children and division type go together: buildHypothesisTree assumes that an area with
    // children has a type other than DT_None.
    area.SetDivisionType(type);
    hypothesis.Penalize(division.Quality);
}

} // namespace

// Tries the strategies in a fixed order, each later one only while the area is still unprocessed,
// so the first that divides it wins. True does not mean divided: if no strategy takes hold,
// buildHypothesisTree makes the area a plain leaf. The rest beside an extra column comes here with
// mayHaveExtraColumn false, so that no second column is sought in it.
bool CCompoundPageDocumentModelGenerator::processPageArea(
    CPageArea& area, CHypothesis& hypothesis, CHypotheses& alternatives, bool mayHaveExtraColumn)
{
    VEXO_ASSUME(area.IsUnprocessed());
    if (!createPageAreaCoverage(area))
        return false;
    tryToProcessPageAreaBySingleSeparatorsBox(Context().ExtractedObjects(), area);
    if (area.IsUnprocessed())
        tryToProcessPageAreaByInversion(Context(), pageText.LineHeight, area);
    if (area.IsUnprocessed())
        tryToProcessPageAreaByComplexPictureSections(area);
    if (area.IsUnprocessed())
        tryToProcessPageAreaBySections(area, hypothesis, alternatives);
    if (area.IsUnprocessed())
        tryToProcessPageAreaBySeparatorsBoxSections(Context().ExtractedObjects(), area);
    if (area.IsUnprocessed() && mayHaveExtraColumn)
        tryToProcessPageAreaByExtraColumn(area, hypothesis, alternatives);
    return true;
}

bool CCompoundPageDocumentModelGenerator::createPageAreaCoverage(CPageArea& area) const
{
    // The coverage stays with the area, so the cuts are computed once and a later call only reads
    // them.
    if (area.GetRxycCoverage() == nullptr) {
        CBlocks garbage;
        auto coverage = createCoverage(Context(), area.GetRegion(), minAreaSplitQuality, garbage);
        area.SetRxycCoverage(std::move(coverage), std::move(garbage));
    }
    return area.GetRxycCoverage() != nullptr;
}

CPtr<const CDocumentModelInstance> CCompoundPageDocumentModelGenerator::generateInstance(const CPageArea& leaf)
{
    VEXO_ASSUME(Context().GetRegion()->Contains(leaf.GetRegion()));
    const bool isInverted = leaf.GetLeafType() == CPageArea::PALT_Inverted;
    CDocumentModels models = allowedOf(DM_IncutModels);
    if (isInverted)
        models |= allowedOf({ DM_Inverted });
    if (shouldRunComplexPictureModel(leaf))
        models |= allowedOf({ DM_ComplexPictures });
    // The compound page model is added without going through allowedOf, unlike the models above.
    // It must not get the context's own region, or the analysis would come back to the page it
    // started from.
    if (isInverted || leaf.GetLeafType() == CPageArea::PALT_SeparatorsBoxFrame) {
        VEXO_ASSUME(leaf.GetRegion() != Context().GetRegion());
        models |= CDocumentModels{ DM_CompoundPage };
    }
    const auto instance = holder.generateInstance(leaf.GetRegion(), models, MinAreaQuality, isInverted);
    // The model was tried here and lost. DoGenerate passes the region on at the end of the step,
    // after which getSeeds can leave out the seeds inside it.
    if (models.Has(DM_ComplexPictures) && !isComplexPicture(instance))
        newlyRejectedRegions.emplace_back(leaf.GetRegion());
    return instance;
}

// Collects the instances of the leaves in child order, depth first, and stops at the first leaf
// that cannot be analysed. The pieces then end in a null, so they are of use only when the answer
// is true.
bool CCompoundPageDocumentModelGenerator::analyzePageArea(const CPageArea& area, CPieces& pieces)
{
    if (area.HasChildren())
        return std::ranges::all_of(
            area.Children(), [&](const CPageArea& child) { return analyzePageArea(child, pieces); });
    pieces.push_back(generateInstance(area));
    return pieces.back() != nullptr;
}

void CCompoundPageDocumentModelGenerator::tryToProcessPageAreaBySections(
    CPageArea& area, CHypothesis& hypothesis, CHypotheses& alternatives)
{
    VEXO_ASSUME(area.IsUnprocessed());
    CSectionsCreator creator(area, pageText, holder);
    const CSectionsDivision strict = creator.createSections(strictSplitQuality);
    const CSectionsDivision lenient = creator.createSections(lenientSplitQuality);
    // The lenient division is worth a hypothesis only if it cuts at all and differs from the
    // strict one in both quality and sections. When the strict one finds no sections, the area
    // itself stays undivided here and only the copy carries the cuts.
    if (!lenient.Sections.empty() && lenient.Quality != strict.Quality && lenient.Sections != strict.Sections) {
        // Copied before the strict cuts are made below, since the copy needs an area without
        // children and a hypothesis that has not paid for them.
        CAlternative copy(hypothesis, area);
        processPageAreaBySections(*copy.Area, *copy.Hypothesis, lenient, CPageArea::DT_AlternativeSections);
        if (isCompoundPageAreaBetter(*copy.Area))
            alternatives.push_back(std::move(copy.Hypothesis));
    }
    if (!strict.Sections.empty())
        processPageAreaBySections(area, hypothesis, strict, CPageArea::DT_Sections);
}

// Whether the children of the area, as they are, beat the area analysed as a whole.
bool CCompoundPageDocumentModelGenerator::isCompoundPageAreaBetter(const CPageArea& area)
{
    CPieces pieces;
    if (!analyzePageArea(area, pieces))
        return false;
    const auto compound = generatePage(pieces);
    const auto whole = holder.generateInstance(area.GetRegion(), allowedOf(DM_IncutModels));
    // With no reading of the whole the children win unopposed; on a tie the whole is kept.
    return whole == nullptr || comparator->Compare(*compound, *whole) > 0;
}

CSeeds CCompoundPageDocumentModelGenerator::getSeeds(const Image::IRegion* region) const
{
    VEXO_ASSUME(region != nullptr);
    CSeeds seeds = Filtered(
        complexPictureSeeds, [&](const CRasterComponent* seed) { return HasRegionIntersection(seed, region); });
    for (const auto& rejected : rejectedRegions) {
        // A rejection counts only for a region that contains the rejected one. If rows 100 to 300
        // were rejected, a region of the same width with rows 0 to 1000 loses the seeds inside
        // them, while one with rows 150 to 250 keeps its seeds and may be tried.
        if (!seeds.empty() && region->Contains(rejected))
            std::erase_if(seeds, [&](const auto* seed) { return IsObjectInsideRegion(seed->Rect(), rejected); });
    }
    return seeds;
}

bool CCompoundPageDocumentModelGenerator::shouldRunComplexPictureModel(const CPageArea& area) const
{
    return !area.IsComplexPictureModelProhibited() && !getSeeds(area.GetRegion()).empty();
}

void CCompoundPageDocumentModelGenerator::tryToProcessPageAreaByComplexPictureSections(CPageArea& area)
{
    if (!Context().IsAllowed(DM_ComplexPictures))
        return;
    VEXO_ASSUME(!area.HasChildren());
    const CSeeds seeds = getSeeds(area.GetRegion());
    if (seeds.empty())
        return;
    CPtr<CSharedSectionCreator> creator = area.GetSectionCreator();
    if (creator == nullptr) {
        creator = area.CreateSectionCreator(Context().ExtractedObjects(), seeds);
        creator->Split();
    }
    if (creator->SectionCount() < 2)
        return;

    // Keyed by region and not by section number, because the merge below shifts the numbers. A
    // picture section must keep the same region object through the merge for the lookup to find
    // its instance.
    CMap<const Image::IRegion*, CPtr<const CDocumentModelInstance>> pictures;
    for (int i = creator->SectionCount() - 1; i >= 0; --i) {
        const auto* section = creator->GetSection(i);
        if (!section->IsPicture)
            continue;
        const auto region = area.GetRegion()->Intersected(section->Region);
        if (const auto picture = generateWinningComplexPicture(region)) {
            pictures.Add(section->Region, picture);
        } else {
            newlyRejectedRegions.emplace_back(region);
            // From here on the section must no longer count as a picture: the loop below looks up
            // an instance for each picture section, and this one has none.
            creator->CancelComplexPicture(i);
        }
    }
    if (pictures.IsEmpty())
        return;

    creator->MergeNonPictureSections();
    VEXO_ASSUME(creator->SectionCount() >= 2);
    for (int i = 0; i < creator->SectionCount(); ++i) {
        const auto* section = creator->GetSection(i);
        if (section->IsPicture)
            area.AddAnalyzedChild(section->Region, pictures.Get(section->Region));
        else
            area.AddChildArea(section->Region);
    }
    area.SetDivisionType(CPageArea::DT_ComplexPictureSections);
}

// Null when the region is no complex picture, or a simple model reads it better.
CPtr<const CDocumentModelInstance> CCompoundPageDocumentModelGenerator::generateWinningComplexPicture(
    const Image::IRegion* region)
{
    const auto picture = holder.generateInstance(region, allowedOf({ DM_ComplexPictures }));
    if (picture == nullptr)
        return nullptr;
    const CQuality quality = picture->GetEstimatedQuality();
    VEXO_ASSUME(isComplexPicture(picture) && quality >= MinAreaQuality);
    // From 921 up the picture wins outright. Below that, a picture of 900 beats a rival of 850 on
    // quality alone, while against one of 900 or 930 the comparator decides, and a tie there goes
    // to the rival.
    if (quality >= sureComplexPictureQuality)
        return picture;
    const auto rival = holder.generateInstance(region, allowedOf(complexPictureRivals));
    const bool wins =
        rival == nullptr || rival->GetEstimatedQuality() < quality || comparator->Compare(*picture, *rival) > 0;
    return wins ? picture : nullptr;
}

} // namespace Paginax::Legacy
