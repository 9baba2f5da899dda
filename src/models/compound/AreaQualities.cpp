#include "models/compound/AreaQualities.h"

#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "models/compound/splits/SimpleSplit.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelInstance.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"

namespace Paginax {
namespace {

constexpr CQuality emergencyQuality = Pgx7::CPgx7StyleBlocksDocumentModelInstance::ModelQuality;

// A block has to do with a table or a chart when it covers more than the first share of it, and is it from the second.
constexpr rational minTouchedShare{ 1, 4 };
constexpr rational minFoundShare{ 3, 4 };

// How much of an area must be cut off from a picture for the split to stand, from no to full confidence in the picture.
constexpr int minCutOffPercent = 10;
constexpr int maxCutOffPercent = 70;
constexpr int wholePercent = 100;

// Pictures are seldom long strips, or thinner than a few line heights.
constexpr CFuzzyThreshold pictureAspect{ rational(2), rational(8) };
constexpr rational minPictureThickness{ 1, 3 };
constexpr int surePictureThickness = 3;
constexpr CQuality minShapeConfidence{ 512 };
// Nor do they reach into the margins of the page, let alone lie there.
constexpr rational pageMarginShare{ 1, 10 };
constexpr CFuzzyThreshold shareInMargins{ rational(1, 2), rational(1) };
constexpr CQuality marginConfidence{ 716 };

// A gap within one picture is narrow: against its own length, and against the smaller of the two parts.
constexpr CFuzzyThreshold innerGapAspect{ rational(1, 3), rational(2) };
constexpr CFuzzyThreshold innerGapInParts{ 1, 3 };

CQuality calcWeightedChildQuality(const CPageArea& area, auto qualityOf)
{
    CArray<CQualityPerPiece> pieces;
    for (const CPageArea& child : area.Children())
        pieces.emplace_back(std::invoke(qualityOf, child), child.GetRegion()->Area());
    return area.GetSplitPenalty() * CQuality::CombineQualities(pieces);
}

CQuality finalLeafQuality(const CPageArea& leaf)
{
    VEXO_ASSUME(leaf.IsLeafIn(CPageArea::LS_Finalized) && leaf.GetInstance() != nullptr);
    return leaf.InstanceQuality();
}

void updateLeafQualities(CPageArea& leaf)
{
    switch (leaf.GetLeafState()) {
    case CPageArea::LS_NotInvestigated:
        return leaf.SetMaxPossibleQuality(BestQuality);
    case CPageArea::LS_Investigated:
        return leaf.SetMaxPossibleQuality(UnsplitQualityOf(leaf));
    case CPageArea::LS_Finalized:
        return leaf.SetMaxPossibleQuality(finalLeafQuality(leaf));
    }
}

void updateQualitiesByChildren(CPageArea& area)
{
    area.SetSplitQuality(calcWeightedChildQuality(area, &CPageArea::GetMaxPossibleQuality));
    const bool hasAlternative = area.GetSplitState() != CPageArea::SS_Verified && area.GetInstance() != nullptr;
    area.SetMaxPossibleQuality(
        std::max(area.GetSplitQuality(), hasAlternative ? UnsplitQualityOf(area) : WorstQuality));
}

// Whether the layout shows the table or the chart as one block of its kind.
bool isFoundIntact(const CPageAreaObject& object, const CArray<CPtr<const CFoundBlock>>& blocks)
{
    const bool isTable = object.GetType() == PAOT_Table;
    VEXO_ASSUME(isTable || object.GetType() == PAOT_Chart);
    bool isFound = false;
    for (const auto& block : blocks) {
        const int64_t overlap = IntersectionArea(block->GetSurroundingRect(), object.Rect());
        if (overlap <= minTouchedShare.TruncOf(object.Area()))
            continue;
        const bool isOfItsKind = block->GetFoundBlockType() == (isTable ? FBT_Table : FBT_Chart);
        if (overlap < minFoundShare.TruncOf(object.Area()) || (isTable && !isOfItsKind))
            return false;
        isFound |= isOfItsKind;
    }
    return isFound;
}

bool hasSuspiciouslySplittedObject(const CPageArea& area)
{
    const CPageAreaObjectList objects = area.FillObjects({ PAOT_Table, PAOT_Chart });
    if (objects.empty())
        return false;
    const auto blocks = area.GetInstance()->GetLayout()->Leaves();
    return !std::ranges::all_of(objects, [&](const CPageAreaObject* object) { return isFoundIntact(*object, blocks); });
}

bool isModelPicture(const CPageArea& area)
{
    VEXO_ASSUME(area.IsFinal());
    return !area.HasChildren() && IsPictureInstance(area.GetInstance());
}

CQuality positionConfidence(const CSRect& areaRect, const Folimar::IPageObjects& pageObjects)
{
    // Measured on the page where the objects lie, so that a moved page or one within a larger scan is measured alike.
    const CRect page = pageObjects.RegionInObjects()->SurroundingRect();
    const CRect center = page.Inflated(-pageMarginShare.TruncOf(page.Width()), -pageMarginShare.TruncOf(page.Height()));
    const CRect rect(areaRect);
    if (rect.IsEmpty() || center.Contains(rect))
        return BestQuality;
    const rational outside(rect.Area() - IntersectionArea(rect, center), rect.Area());
    return marginConfidence * shareInMargins.Below(outside).Softened(marginConfidence);
}

CQuality calcAprioryConfidenceAsOnePicture(const CPageArea& area, const Folimar::IPageObjects& pageObjects)
{
    const CSRect& rect = area.Rect();
    const int lineHeight = area.Root().LineHeight();
    const CQuality shape = pictureAspect.Below(rational(rect.MaxDimension(), rect.MinDimension()));
    const CQuality size =
        RisingRamp(rect.MinDimension(), minPictureThickness.TruncOf(lineHeight), surePictureThickness * lineHeight);
    return positionConfidence(rect, pageObjects)
        * (shape.Softened(minShapeConfidence) * size.Softened(minShapeConfidence));
}

CQuality calcConfidenceOfSinglePicture(const CSimpleSplit& split)
{
    const int gap = split.Gap().Length();
    const int length = split.AlongInterval().Length();
    VEXO_ASSUME(length > 0);
    return innerGapInParts.Times(split.MinToEdgeDistance()).Below(gap) * innerGapAspect.Below(rational(gap, length));
}

} // namespace

void UpdateQualities(CPageArea& area)
{
    if (!area.HasChildren())
        return updateLeafQualities(area);
    for (CPageArea& child : area.Children())
        UpdateQualities(child);
    updateQualitiesByChildren(area);
}

CQuality CalcEstimatedQuality(const CPageArea& area)
{
    return area.HasChildren() ? calcWeightedChildQuality(area, CalcEstimatedQuality) : finalLeafQuality(area);
}

CQuality UnsplitQualityOf(const CPageArea& area)
{
    return std::max(area.InstanceQuality(), emergencyQuality);
}

bool IsModelInstance(const CPageArea& area)
{
    return area.InstanceQuality() >= emergencyQuality
        && DynamicCast<Pgx7::CPgx7StyleBlocksDocumentModelInstance>(area.GetInstance()) == nullptr
        && !hasSuspiciouslySplittedObject(area);
}

bool IsPictureInstance(const CDocumentModelInstance* instance)
{
    return DynamicCast<COnePictureDocumentModelInstance>(instance) != nullptr
        || DynamicCast<CComplexPicturesDocumentModelInstance>(instance) != nullptr;
}

bool IsOverbuildedPicture(const CPageArea& area, const Folimar::IPageObjects& pageObjects)
{
    VEXO_ASSUME(area.GetSplitType() == CPageArea::ST_Picture && area.ChildCount() == 2);
    VEXO_ASSUME(area.GetSimpleSplit() != nullptr);
    const CQuality confidence =
        calcAprioryConfidenceAsOnePicture(area, pageObjects) * calcConfidenceOfSinglePicture(*area.GetSimpleSplit());
    const int64_t wholeArea = area.GetRegion()->Area();
    const int64_t limit =
        rational(confidence.ConvertToInt(minCutOffPercent, maxCutOffPercent), wholePercent).RoundedOf(wholeArea);

    const auto isSwallowed = [&](const CPageArea& part, const CPageArea& rest) {
        return wholeArea - rest.GetRegion()->Area() > limit && !isModelPicture(part);
    };
    return isSwallowed(*area.FirstChild(), *area.LastChild()) || isSwallowed(*area.LastChild(), *area.FirstChild());
}

} // namespace Paginax
