/*
 * Collects the objects of an area kind by kind and hands them over to the area, which owns what it
 * is given. InitializePageArea sends a root straight to the page's extracted objects, while a
 * child sorts its parent's objects into those copied whole, those cut by its border and those left
 * out. The two ways meet in buildPageAreaObjects, which a child enters for one kind at a time when
 * a table or chart is cut. The text is measured last, from the line fragments gathered before. The
 * class holds only the context, its objects and the resolution, so results pass between the steps
 * through the area itself.
 */
#include "models/compound/areas/PageAreaInitializer.h"

#include "elements/charts/ChartsExtractor.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "elements/tables/detection/TablesExtractor.h"
#include "models/complex_pictures/seeds/ComplexPicturesSeedsCreator.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// A fragment that is any better as a word or as a mark is no picture.
constexpr CQuality maxNonTextQuality{ 101 };
// A background on so much of an area says nothing about where to split it.
constexpr rational wholeContextShare{ 9, 10 };
// Frames must be closed a little more tightly than elsewhere. In points.
constexpr rational maxBoxSeparatorDistance = 8;
// The strength of an edge that the source document draws, but that was not seen on the image.
constexpr int unmeasuredStrength = -1;

// A part of one of these is not one; they are sought anew where a border cuts them.
constexpr CPageAreaObjectTypes rebuiltTypes{ PAOT_Table, PAOT_Chart };
// Taken as the remainder, so that a kind is either corrected or rebuilt, but not both. A kind
// added to the full set lands here and then needs a case in correctObjectByRegion.
constexpr CPageAreaObjectTypes correctedTypes = PAOT_AllTypesSet - rebuiltTypes;

// The weaker of the two tests: an object that the border cuts meets the area but does not lie in
// it. Both ask the region and not just its rectangle, because a region may have notches.
bool meets(const auto& object, const CPageArea& area)
{
    return HasObjectRegionIntersection(object, area.GetRegion(), area.Rect());
}

bool liesIn(const auto& object, const CPageArea& area)
{
    return IsObjectInsideRegion(object, area.GetRegion(), area.Rect());
}

// The rectangle query is only a first sieve. An object in a notch of the region overlaps the
// rectangle and is dropped by the second test.
auto objectsMeeting(const auto& collection, const CPageArea& area)
{
    return Filtered(collection.GetRectObjects(area.Rect()), [&](const auto* object) { return meets(object, area); });
}

// The share is rounded up and reaching it is enough. In a context of 100 by 100 the limit is 9000,
// so a picture of 95 by 95 (9025) is about the whole context, and one of 90 by 99 (8910) is not.
bool isAboutWholeContextPictureHypothesis(const CSRect& picture, const CSRect& context)
{
    // The picture must already be clipped to the context, or the part outside would count towards
    // the share.
    VEXO_ASSUME(!context.IsEmpty() && (picture.IsEmpty() || context.Contains(picture)));
    return picture.Area() >= wholeContextShare.CeilOf(context.Area());
}

// The region comes as an argument of its own because the boxes may be sought in less than the
// whole area.
void filterNotIncluded(const Image::IRegion* region, const CSRect& rect, CArray<CSeparatorVariant>& separators)
{
    std::erase_if(separators, [&](const auto& separator) { return !IsObjectInsideRegion(separator, region, rect); });
}

// Applied only when boxes are built; buildSeparators still adds these edges to the area. The kind
// is tested before the gradient separator is asked for its strength, so separators of other kinds
// stay.
void filterSuspiciousGradientXSeparators(CArray<CSeparatorVariant>& separators)
{
    std::erase_if(separators, [](const CSeparatorVariant& separator) {
        return separator.IsGradientSeparator() && separator.GetGradientSeparator()->Strength() == unmeasuredStrength;
    });
}

// For a fragment that is no text. The images of a source document come without ink.
bool isPhoto(const CWordFragment& fragment)
{
    // createPicture reads the raster information without a check, so a fragment must pass this
    // test first.
    return fragment.RasterInfo() != nullptr && fragment.HasKind(WFK_Picture);
}

CPtr<CPictureDocumentModelObject> createPicture(const CWordFragment& photo)
{
    const CRasterStatistics& ink = photo.RasterInfo()->Statistics();
    const auto picture = CPictureDocumentModelObject::CreateObject(photo.GetRegion());
    picture->SetClassifierBonus(BestQuality);
    picture->SetForTextPenalty(BestQuality);
    // The first count is widened before the addition, so the sum is made in 64 bits.
    picture->SetContrastFeatures(ink.blackPixels, 0, int64_t{ ink.horizontalRuns } + ink.verticalRuns, 0);
    picture->Update();
    return picture;
}

} // namespace

CPageAreaInitializer::CPageAreaInitializer(const CDocumentModelContext& context)
    : context(context)
    , objects(context.ExtractedObjects())
    , resolution(context.Resolution())
{
}

void CPageAreaInitializer::InitializePageArea(CPageArea& area) const
{
    // Children take their objects from this area, so it has to be filled before it gets any.
    VEXO_ASSUME(!area.IsInitialized() && !area.HasChildren());
    if (area.Parent() == nullptr)
        buildPageAreaObjects(PAOT_AllTypesSet, area);
    else
        initializeObjectsByParent(*area.Parent(), area);
    // Needs the line fragments to be in the area already. A child without measurable text falls
    // back on its parent's line height, which is -1 until the parent has been through this step.
    estimateTextParamsByLineFragments(area);
    area.FinishInitialization();
}

// The builders of a large page take a while each, the line fragments, tables and charts most, so the host is asked
// before each kind.
void CPageAreaInitializer::buildPageAreaObjects(const CPageAreaObjectTypes& types, CPageArea& area) const
{
    // A kind that was not asked for returns before the poll, so the rebuild of a single kind asks
    // the host once.
    const auto isWanted = [&](TPageAreaObjectType type) {
        if (!types.Has(type))
            return false;
        PollAnalysisCancellation();
        return true;
    };
    if (isWanted(PAOT_LineFragment))
        buildLineFragments(area);
    if (isWanted(PAOT_Table))
        buildTables(area);
    if (isWanted(PAOT_Chart))
        buildCharts(area);
    // The fragments left over here are candidates for background pictures below, so this step must
    // come first. Without the picture kind the list is empty, and the background pictures would
    // come from the page's background images alone.
    const CWords otherNonText = isWanted(PAOT_Picture) ? buildPictures(area) : CWords();
    if (isWanted(PAOT_SeparatorsBox))
        buildSeparatorsBoxes(area.GetRegion(), area);
    if (isWanted(PAOT_ComplexPicturesSeed))
        buildComplexPicturesSeeds(area);
    if (isWanted(PAOT_InvertedZone))
        buildInvertedZones(area);
    if (isWanted(PAOT_TextureArea))
        buildTextureAreas(area);
    if (isWanted(PAOT_BackgroundPicture))
        buildBackgroundPictures(otherNonText, area);
    if (isWanted(PAOT_GradientComponent))
        buildGradientComponents(area);
    if (isWanted(PAOT_Separator))
        buildSeparators(area);
}

void CPageAreaInitializer::buildTables(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    const CTablesExtractor extractor(area.GetRegion(), context.GetPageObjects(), context.GetTableAnalysisParams());
    for (const auto& table : extractor.Extract())
        area.AddPageAreaObject(creator.CreateTablePAObject(*table));
}

void CPageAreaInitializer::buildCharts(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    CChartsExtractor extractor(area.GetRegion(), context.GetPageObjects(), &context.ExtractionParams(),
        context.GetRecognizedObjects(), context.GetPageObjects()->IsPhotographed());
    extractor.SetShouldExtractBarCharts(true);
    for (const auto& chart : extractor.Extract()) {
        // A chart that reaches over the border is left out whole and not trimmed, since a part of
        // a chart is not a chart.
        if (liesIn(chart->Rect(), area))
            area.AddPageAreaObject(creator.CreateChartPAObject(*chart));
    }
}

// Sorts the fragments that meet the area three ways: text is skipped, photos become picture
// objects at once, and the rest is returned.
CPageAreaInitializer::CWords CPageAreaInitializer::buildPictures(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    CWords otherNonText;
    for (const CWordFragment* fragment : objectsMeeting(objects.WordFragments(), area)) {
        // The better of the two qualities decides, and the limit itself still counts as no text.
        // With 60 as a word and 150 as a mark the fragment is skipped; with 60 and 101 it goes on.
        if (std::max(fragment->TextQuality(), fragment->PunctuationQuality()) > maxNonTextQuality)
            continue;
        if (isPhoto(*fragment))
            area.AddPageAreaObject(creator.CreatePicturePAObject(*createPicture(*fragment)));
        else
            otherNonText.push_back(fragment);
    }
    return otherNonText;
}

// The region says where to look, the area receives what is found. They differ when a cut box is
// replaced by the boxes within it.
void CPageAreaInitializer::buildSeparatorsBoxes(const Image::IRegion* region, CPageArea& area) const
{
    const CSRect rect = region->Rect();
    // A cut box may have its inside wholly beyond the child, which leaves an empty region and
    // nothing to build.
    if (rect.IsEmpty())
        return;

    CSeparatorsBoxesBuilder builder(region, resolution);
    for (const bool isVertical : { false, true }) {
        // White gaps are not asked for, so a frame is made of drawn lines and edges only.
        auto separators =
            FillSeparatorVariants(&objects, rect, isVertical, { .black = true, .dotted = true, .gradient = true });
        filterNotIncluded(region, rect, separators);
        filterSuspiciousGradientXSeparators(separators);
        for (const CSeparatorVariant& separator : separators)
            builder.AddSeparator(separator);
    }
    builder.SetMaxSeparatorDistanceInPuncts(maxBoxSeparatorDistance);
    builder.ProhibitFilterByBadSeparatorsIntersection(true);

    const CPageAreaObjectCreator creator(region);
    for (const CSeparatorsBox& box : builder.Build()) {
        // The sides of a box may all lie in the region while the box spans a notch of it, so the
        // box is tested once more.
        if (IsObjectInsideRegion(box, region, rect))
            area.AddPageAreaObject(creator.CreateSeparatorsBoxPAObject(box));
    }
}

void CPageAreaInitializer::buildComplexPicturesSeeds(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    // The seeds are sought with the region itself, so they are added without a further test.
    for (const auto& seed : CComplexPicturesSeedsCreator(&objects, area.GetRegion()).CollectLargeComponents())
        area.AddPageAreaObject(creator.CreateComplexPicturesSeedPAObject(*seed));
}

void CPageAreaInitializer::buildInvertedZones(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    for (const CInvertedZone* zone : objectsMeeting(objects.InvertedZones(), area))
        area.AddPageAreaObject(creator.CreateInvertedZonePAObject(*zone));
}

void CPageAreaInitializer::buildTextureAreas(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    for (const CTextureArea* texture : objectsMeeting(objects.TextureAreas(), area))
        area.AddPageAreaObject(creator.CreateTextureAreaPAObject(*texture));
}

// The list is taken by value because the query for background images writes into it.
void CPageAreaInitializer::buildBackgroundPictures(CWords candidates, CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    objects.BackgroundXImages().GetRectObjects(area.Rect(), candidates);
    for (const CWordFragment* picture : candidates) {
        // Only the part within the area is weighed. A background of 3000 by 3000 around an area of
        // 1000 by 1000 covers all of it after clipping and is left out, however little of the
        // background that part is.
        if (!isAboutWholeContextPictureHypothesis(picture->Rect() & area.Rect(), area.Rect()) && meets(picture, area))
            area.AddPageAreaObject(creator.CreateBackgroundPicturePAObject(*picture));
    }
}

void CPageAreaInitializer::buildGradientComponents(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    for (const CRasterComponent* component : objects.GradientComponents().GetRectObjects(area.Rect())) {
        if (meets(component->Rect(), area))
            area.AddPageAreaObject(creator.CreateGradientComponentPAObject(*component));
    }
}

void CPageAreaInitializer::buildSeparators(CPageArea& area) const
{
    const CPageAreaObjectCreator creator(area.GetRegion());
    for (const bool isVertical : { false, true }) {
        // White gaps are taken in the vertical pass only. Unlike the sides of boxes, these
        // separators need only meet the area.
        const CSeparatorKinds kinds{ .black = true, .dotted = true, .gradient = true, .white = isVertical };
        for (const CSeparatorVariant& separator : FillSeparatorVariants(&objects, area.Rect(), isVertical, kinds)) {
            if (meets(separator, area))
                area.AddPageAreaObject(creator.CreateSeparatorPAObject(separator));
        }
    }
}

void CPageAreaInitializer::initializeObjectsByParent(const CPageArea& parent, CPageArea& child) const
{
    // Copying and cutting do not ask the host themselves, so it is asked here once for all the
    // corrected kinds.
    PollAnalysisCancellation();
    initializeObjectsWithCorrection(correctedTypes, parent, child);
    initializeObjectsWithRebuild(rebuiltTypes, parent, child);
}

void CPageAreaInitializer::initializeObjectsWithCorrection(
    const CPageAreaObjectTypes& types, const CPageArea& parent, CPageArea& child) const
{
    for (const CPageAreaObject* object : parent.GetPageAreaObjects(types, child.Rect())) {
        // The stricter test comes first, as an object that lies inside also meets the area and
        // would otherwise be cut for nothing. One that passes neither only shares the rectangle,
        // as in a notch, and is dropped. The copy leaves the parent's own object in place.
        if (liesIn(object, child))
            child.AddPageAreaObject(object->MakeCopy());
        else if (meets(object, child))
            correctObjectByRegion(*object, child);
    }
}

void CPageAreaInitializer::initializeObjectsWithRebuild(
    const CPageAreaObjectTypes& types, const CPageArea& parent, CPageArea& child) const
{
    for (const int type : types) {
        const auto inherited = Filtered(parent.GetPageAreaObjects({ type }, child.Rect()),
            [&](const CPageAreaObject* object) { return meets(object, child); });
        // One cut object is enough to rebuild its whole kind. If one of three tables is cut, none
        // is copied, because the new search covers the child's whole region and would find the
        // other two again. With nothing inherited the test holds trivially, so the child gets none
        // of that kind and no search is made.
        if (std::ranges::all_of(inherited, [&](const CPageAreaObject* object) { return liesIn(object, child); })) {
            for (const CPageAreaObject* object : inherited)
                child.AddPageAreaObject(object->MakeCopy());
        } else {
            buildPageAreaObjects({ type }, child);
        }
    }
}

// Line fragments and boxes may leave several pieces or none, so their methods add to the child
// themselves. The other kinds leave one part, cut from the page's own object by the child's
// region.
void CPageAreaInitializer::correctObjectByRegion(const CPageAreaObject& object, CPageArea& child) const
{
    const CPageAreaObjectCreator creator(child.GetRegion());
    CPageAreaObjectCreator::CResult part;
    switch (object.GetType()) {
    case PAOT_LineFragment:
        return correctLineFragmentByRegion(object.Wrapped<CLineFragmentPAObject>(), child);
    case PAOT_SeparatorsBox:
        return correctSeparatorsBoxByRegion(object.Wrapped<CSeparatorsBoxPAObject>(), child);
    case PAOT_Picture:
        part = creator.CreatePicturePAObject(object.Wrapped<CPicturePAObject>());
        break;
    case PAOT_ComplexPicturesSeed:
        part = creator.CreateComplexPicturesSeedPAObject(object.Wrapped<CComplexPicturesSeedPAObject>());
        break;
    case PAOT_InvertedZone:
        part = creator.CreateInvertedZonePAObject(object.Wrapped<CInvertedZonePAObject>());
        break;
    case PAOT_TextureArea:
        part = creator.CreateTextureAreaPAObject(object.Wrapped<CTextureAreaPAObject>());
        break;
    case PAOT_BackgroundPicture:
        part = creator.CreateBackgroundPicturePAObject(object.Wrapped<CBackgroundPicturePAObject>());
        break;
    case PAOT_GradientComponent:
        part = creator.CreateGradientComponentPAObject(object.Wrapped<CGradientComponentPAObject>());
        break;
    case PAOT_Separator:
        part = creator.CreateSeparatorPAObject(object.Wrapped<CSeparatorPAObject>());
        break;
    // Tables and charts do not come here, as they are not among the corrected types. They would
    // leave the part null and fail the check below.
    default:
        break;
    }
    VEXO_ASSUME(part != nullptr);
    child.AddPageAreaObject(std::move(part));
}

// A box that is cut gives way to the boxes within it.
void CPageAreaInitializer::correctSeparatorsBoxByRegion(const CSeparatorsBox& box, CPageArea& child) const
{
    // The borders are left out so that those of the cut box fall outside the narrowed region and
    // cannot serve as sides of a new box.
    buildSeparatorsBoxes(child.GetRegion()->Intersected(box.CalculateRectWithoutBorders()), child);
}

} // namespace Paginax
