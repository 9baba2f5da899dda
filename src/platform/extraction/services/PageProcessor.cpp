/*
 * Answers the layout questions about one page image: whether it is a spread and where to cut it,
 * which half is read first, and whether its text is light on dark and how it is turned. A split
 * carries the band found by FindFold, whose centre GetPageRects cuts at, and a flag for exchanged
 * sides of the kind that IsFirstPageReadFirst takes. Inversion is judged from extracted words and
 * dark zones and stored in the block; orientation is left to CTextOrientationDetector. The
 * processor has no fields, so results travel only through return values and the blocks passed in.
 */
#include "platform/extraction/services/FoldFinder.h"
#include "platform/extraction/services/TextOrientationDetector.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax::Services {
namespace {

using namespace Folimar;

// A fold below this quality is more likely a gutter.
constexpr CQuality likelyFoldQuality{ 512 };

class CDoublePageSplitDetectionParams final : public IDoublePageSplitDetectionParams {
public:
    bool ShouldSplitByGap() const override { return splitByGap; }
    void SetSplitByGap(bool value) override { splitByGap = value; }
    bool ShouldSplitByShadow() const override { return splitByShadow; }
    void SetSplitByShadow(bool value) override { splitByShadow = value; }

private:
    // With both flags left false FindFold gets no evidence to weigh, so a caller has to switch on
    // at least one. The defaults of CFoldEvidence are the opposite.
    bool splitByGap = false;
    bool splitByShadow = false;
};

class COrientationDetectionParams final : public IOrientationDetectionParams {
public:
    bool ShouldDetectVerticalText() const override { return detectVerticalText; }
    void SetDetectVerticalText(bool value) override { detectVerticalText = value; }
    bool ShouldDetectRotation() const override { return detectRotation; }
    void SetDetectRotation(bool value) override { detectRotation = value; }

private:
    bool detectVerticalText = false;
    bool detectRotation = false;
};

class CDoublePageSplit final : public IDoublePageSplit {
public:
    CDoublePageSplit(const CFold& fold, bool areSidesExchanged)
        : fold(fold)
        , areSidesExchanged(areSidesExchanged)
    {
    }

    CQuality Quality() const override { return fold.Quality; }
    int LeftBound() const override { return fold.Band.start; }
    int RightBound() const override { return fold.Band.end; }
    bool AreSidesExchanged() const override { return areSidesExchanged; }

private:
    // Held by value, because the fold it is built from is a local of DetectDoublePageSplit.
    const CFold fold;
    const bool areSidesExchanged;
};

// Positive where light text outweighs dark text.
int64_t invertedTextLead(const Image::IRegion& region, const IExtractedObjects& objects)
{
    // Words count by their area inside the region, scaled by quality: 600 for light words against
    // 400 for dark ones gives 200. Zero means a balance or no words at all.
    int64_t lead = 0;
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(region.Rect())) {
        const int64_t weight = word->TextQuality().PartOf(region.IntersectionArea(word->Rect()));
        lead += word->IsInverted() ? weight : -weight;
    }
    return lead;
}

bool liesOnDarkGround(const Image::IRegion& region, const IExtractedObjects& objects)
{
    int64_t darkArea = 0;
    for (const CInvertedZone* zone : objects.InvertedZones().GetRectObjects(region.Rect()))
        darkArea += region.IntersectionArea(zone->GetRegion());
    // More than half must be dark: 51 of 101 passes, 50 of 100 does not. Comparing with the
    // remainder avoids a rounded half.
    return darkArea > region.Area() - darkArea;
}

class CPageProcessor final : public IPageProcessor {
public:
    CPtr<const IDoublePageSplit> DetectDoublePageSplit(const IPageObjects& pageObjects, const IOrientation& orientation,
        const IDoublePageSplitDetectionParams& params) const override
    {
        // The fold of a spread that lies on its side is no vertical band.
        if (IsQuarterTurn(orientation.Rotation()))
            return nullptr;
        const auto fold = FindFold(*pageObjects.ExtractedObjects(),
            { .Gap = params.ShouldSplitByGap(), .Shadow = params.ShouldSplitByShadow() });
        if (!fold)
            return nullptr;
        // Turning upside down and mirroring each swap left and right, so both together cancel out.
        return MakeObject<CDoublePageSplit>(
            *fold, (orientation.Rotation() == RT_UpsideDown) != orientation.IsMirrored());
    }

    CPageRects GetPageRects(const IDoublePageSplit& split, const CRect& rect) const override
    {
        // A band from 480 to 520 cuts at 500, and the left half comes first in the result, even
        // when the sides are exchanged. Intersecting with rect keeps a fold outside it from
        // stretching a half beyond it.
        const int fold = CInterval(split.LeftBound(), split.RightBound()).Center();
        return { rect & rect.WithSide(SD_Right, fold), rect & rect.WithSide(SD_Left, fold) };
    }

    bool IsFirstPageReadFirst(const ITextOrientation& first, const ITextOrientation& second,
        const IObjectsExtractionParams& params, bool areSidesExchanged) const override
    {
        // One page set in columns is enough, as the other may hold only a picture or a heading.
        const bool isSetInColumns = first.ReadingType() == TRT_Vertical || second.ReadingType() == TRT_Vertical;
        const bool startsOnTheRight = params.IsRightToLeft() || (params.IsCjk() && isSetInColumns);
        // Left-to-right text on unexchanged sides gives false == false, so the first page leads.
        // Exchanging the sides or reading from the right reverses that, and both together restore
        // it.
        return startsOnTheRight == areSidesExchanged;
    }

    bool IsSinglePage(const IExtractedObjects& objects, bool isStrict) const override
    {
        // Empty braces keep both kinds of evidence on. A fold of quality 400 still leaves a single
        // page when not strict, but a strict call accepts no fold at all.
        const auto fold = FindFold(objects, {});
        return !fold || (!isStrict && fold->Quality < likelyFoldQuality);
    }

    TInversionType DetectInversion(const Image::IRegion& region, const IExtractedObjects& objects) const override
    {
        // Text decides first; the ground is consulted only on a tie, as in a region without words.
        const int64_t lead = invertedTextLead(region, objects);
        return lead > 0 || (lead == 0 && liesOnDarkGround(region, objects)) ? IT_Inverted : IT_Normal;
    }

    void DetectOrientation(const IPageObjects& pageObjects, const IRecognizerParams& recognizerParams,
        const IOrientationDetectionParams& params, IRecognizerSession& session, ITextBlock& block) const override
    {
        // Runs before the detector, so that it receives a block whose inversion is settled. A
        // known type that is not pending is kept.
        if (block.InversionType() == IT_Unknown || block.Attributes().IsInversionPending)
            setInversion(pageObjects, *block.Region(), block);
        CTextOrientationDetector(pageObjects, recognizerParams, params, session).Detect(*block.Region(), block);
    }

    void DetectCellsOrientation(const IPageObjects& pageObjects, const IRecognizerParams& recognizerParams,
        const IOrientationDetectionParams& params, IRecognizerSession& session, ITableBlock& table) const override
    {
        // One detector serves all cells. Their inversion is not touched here, unlike in
        // DetectOrientation; DetectCellsInversion is the separate pass for it.
        const CTextOrientationDetector detector(pageObjects, recognizerParams, params, session);
        for (const CTableBlockCell& cell : table.Cells()) {
            if (cell.TextBlock != nullptr)
                detector.Detect(*Image::MakeRegion(table.CellRect(cell.Position)), *cell.TextBlock);
        }
    }

    void DetectCellsInversion(const IPageObjects& pageObjects, ITableBlock& table) const override
    {
        // Overwrites an inversion type that is already known, without the check made in
        // DetectOrientation.
        for (const CTableBlockCell& cell : table.Cells()) {
            if (cell.TextBlock != nullptr)
                setInversion(pageObjects, *Image::MakeRegion(table.CellRect(cell.Position)), *cell.TextBlock);
        }
    }

private:
    void setInversion(const IPageObjects& pageObjects, const Image::IRegion& imageRegion, ITextBlock& block) const
    {
        // The region comes in image coordinates and is converted to those of the extracted objects
        // before words and zones are looked up.
        block.SetInversionType(DetectInversion(*pageObjects.FromImage(imageRegion), *pageObjects.ExtractedObjects()));
        // Cleared so that a later DetectOrientation does not judge the block again.
        block.Attributes().IsInversionPending = false;
    }
};

class CPageServices final : public IPageServices {
public:
    CPtr<const IPageProcessor> Processor() const override { return MakeObject<CPageProcessor>(); }
};

// Nothing here refers to these three objects; constructing them during static initialization is
// what registers the classes.
const CClassRegistrar<CPageServices> servicesRegistrar(L"Paginax.PageServices");
const CClassRegistrar<CDoublePageSplitDetectionParams> splitParamsRegistrar(L"Paginax.DoublePageSplitDetectionParams");
const CClassRegistrar<COrientationDetectionParams> orientationParamsRegistrar(L"Paginax.OrientationDetectionParams");

} // namespace
} // namespace Paginax::Services
