/*
 * Keeps a picture's region, frame and evidence, and derives its quality and rectangles from them.
 * Setters that alter these only store the value and clear the updated flag; Update recomputes both
 * results and sets the flag, which GetQuality requires. The quality starts from the text penalty,
 * is scaled by the classifier bonus and is then raised by two contrasts.
 */
#include "elements/pictures/PictureDocumentModelObject.h"

#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {
namespace {

// The classifiers alone cannot rule out what does not look like text.
constexpr CQuality minClassifierFactor{ 256 };
// Beside other evidence, contrast counts half.
constexpr CQuality contrastWeight{ 512 };
// In multiples of the base value.
constexpr CFuzzyThreshold firstContrastThreshold{ 1, 2 };
constexpr CFuzzyThreshold secondContrastThreshold{ 2, 4 };

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

// The threshold in units of a base that counts ink, in 64 bits: a region's ink may count more than an int holds.
CFuzzyThreshold<int64_t> timesBase(const CFuzzyThreshold<int>& threshold, int64_t base)
{
    // With a base of 3000 and the second threshold, 2 to 4, the ends become 6000 and 12000, so a
    // value of 9000 lies halfway.
    return { threshold.Lower * base, threshold.Upper * base };
}

CQuality raisedByContrast(CQuality quality, CQuality contrast)
{
    // With no earlier evidence the contrast becomes the quality at full weight. So if only the
    // contrasts are known, the first counts fully and the second half.
    return quality.IsDefined() ? quality | contrast * contrastWeight : contrast;
}

} // namespace

CPictureDocumentModelObject::CPictureDocumentModelObject(const Image::IRegion* region)
    : CCaptionedObject(DMOT_Picture, uniqueIdGenerator.GetNextId())
{
    VEXO_ASSUME(region != nullptr);
    structure.Region = region;
    // Gives the object a rectangle before the first Update, while the frame is still empty.
    updateRects();
}

CPtr<CPictureDocumentModelObject> CPictureDocumentModelObject::CreateObject(const Image::IRegion* region)
{
    return MakeObject<CPictureDocumentModelObject>(region);
}

void CPictureDocumentModelObject::Update()
{
    updateRects();
    quality = calculateStructureQuality();
    SetUpdated(true);
}

CQuality CPictureDocumentModelObject::GetQuality() const
{
    VEXO_ASSUME(IsUpdated());
    return quality;
}

void CPictureDocumentModelObject::SetForTextPenalty(CQuality value)
{
    forTextPenalty = value;
    SetUpdated(false);
}

void CPictureDocumentModelObject::SetClassifierBonus(CQuality value)
{
    classifierBonus = value;
    SetUpdated(false);
}

void CPictureDocumentModelObject::SetContrastFeatures(
    int64_t firstBase, int64_t firstValue, int64_t secondBase, int64_t secondValue)
{
    firstContrast = { firstBase, firstValue };
    secondContrast = { secondBase, secondValue };
    SetUpdated(false);
}

void CPictureDocumentModelObject::SetCorrespondingXPicture(const IDocumentImage* image)
{
    correspondingXPicture = image;
    SetUpdated(false);
}

void CPictureDocumentModelObject::AddBoundBox(const CSeparatorsBox& box)
{
    structure.BoundBox = box;
    SetUpdated(false);
}

void CPictureDocumentModelObject::AddInternalText(const CUnconstrainedText* text)
{
    // The text adds nothing to the rectangle or the quality, yet the picture needs an Update
    // before the next GetQuality.
    internalText.emplace_back(text);
    SetUpdated(false);
}

void CPictureDocumentModelObject::updateRects()
{
    structure.Rect = structure.Region->Rect() | structure.BoundBox.Rect();
    SetRect(structure.Rect | CaptionsRect());
}

CQuality CPictureDocumentModelObject::calculateStructureQuality() const
{
    CQuality result = forTextPenalty;
    // The bonus scales an existing penalty but stands in for a missing one; softening keeps a low
    // bonus from settling the matter alone.
    if (classifierBonus.IsDefined())
        result = result.IsDefined() ? result * classifierBonus.Softened(minClassifierFactor) : classifierBonus;
    if (firstContrast.IsKnown())
        result =
            raisedByContrast(result, timesBase(firstContrastThreshold, firstContrast.base).Above(firstContrast.value));
    if (secondContrast.IsKnown()) {
        result = raisedByContrast(
            result, timesBase(secondContrastThreshold, secondContrast.base).Above(secondContrast.value));
    }
    // Fails when there was no penalty, no bonus and no complete contrast; a contrast with -1 in
    // either field has been skipped.
    VEXO_ASSUME(result.IsDefined());
    return result;
}

} // namespace Paginax
