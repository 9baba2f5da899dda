// Picture incuts inside the noise: large gradient components, which keep their outline toward the text, and raster
// images of the source document, which keep clear of its words.
#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "found/FoundBlock.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

// A picture is so many lines high and wide, a line being so many points at least.
constexpr int minComponentSize = 6;
constexpr int minLineHeightInPuncts = 10;
// With this much sure text, as a share of its area or in square line heights, the component is the ground of a text.
constexpr CQuality minSureTextQuality{ 768 };
constexpr rational maxSureTextShare{ 1, 32 };
constexpr int maxSureTextArea = 64;

bool isSingleXRasterImage(const CWordFragment& fragment)
{
    const CXObjectInfo* info = fragment.XObjectInfo();
    return info != nullptr && info->ObjectInfos().Size() == 1 && info->As<CXRasterImageObjectInfo>(0) != nullptr;
}

} // namespace

void CTextColumnIncutsFinder::createTextColumnIncutsByGradientAreas(const CRects& noiseRects, CIncuts& incuts) const
{
    CArray<const CRasterComponent*> components;
    for (const CSRect& rect : noiseRects)
        getLargeGradientComponents(rect, components);
    for (const CRasterComponent* component : components) {
        CTextColumnIncut incut = IncutFoundBy(TCISM_GradientAreas);
        if (createTextColumnIncutByGradientArea(*component, incut)) {
            incut.SetPicture(true);
            incuts.push_back(incut);
        }
    }
}

// Appends those that the array does not hold yet.
void CTextColumnIncutsFinder::getLargeGradientComponents(
    const CSRect& rect, CArray<const CRasterComponent*>& components) const
{
    if (objects->GradientImage() == nullptr)
        return;
    const int minSize =
        minComponentSize * std::max(FromPunctsToPixels(minLineHeightInPuncts, objects->Resolution()), lineHeight);
    for (const CRasterComponent* component : objects->GradientComponents().GetRectObjects(rect)) {
        if (component->Rect().MinDimension() >= minSize && IsObjectInsideRegion(component->Rect(), region, regionRect)
            && !HasItem(components, component))
            components.push_back(component);
    }
}

bool CTextColumnIncutsFinder::createTextColumnIncutByGradientArea(
    const CRasterComponent& component, CTextColumnIncut& incut) const
{
    if (belongsToText(component.Rect()) || !createTextColumnIncutByNoiseRect(component.Rect(), incut))
        return false;
    specifyBounds(component, incut);

    const auto shape = incut.GetRegion();
    const auto sureWords =
        Filtered(objects->WordFragments().GetRectObjects(incut.Rect), [&](const CWordFragment* word) {
            return word->TextQuality() >= minSureTextQuality && HasObjectRegionIntersection(word, shape, incut.Rect);
        });
    return TotalArea(sureWords)
        < std::min(maxSureTextShare.TruncOf(shape->Area()), maxSureTextArea * Square(lineHeight));
}

// Whether the rectangle is little more than a drop cap or a line.
bool CTextColumnIncutsFinder::belongsToText(const CSRect& rect) const
{
    const auto liesInOneOf = [&](const auto& texts, int dx) {
        return std::ranges::any_of(
            texts, [&](const auto& text) { return text->Rect().Inflated(dx, lineHeight).Contains(rect); });
    };
    return liesInOneOf(columnText().DropCaps, lineHeight) || liesInOneOf(columnText().Lines, lineHeight / 2);
}

// Where lines reach into the component's rectangle, the incut draws back to the component's own pixels.
void CTextColumnIncutsFinder::specifyBounds(const CRasterComponent& component, CTextColumnIncut& incut) const
{
    const CLineExtractionResult& text = columnText();
    const CSRect linesRect = GetBoundingRect(ItemsOverlapping(text.Lines, component.Rect()));
    if (linesRect.IsEmpty())
        return;
    VEXO_ASSUME(incut.IsLeft() != incut.IsRight());

    const CSInterval rows = linesRect.VertInterval() & incut.Rect.VertInterval().Inflated(1);
    const auto shape = ImageWrapper::CreateRegion(incut.Rect);
    shape->Subtract(getRegionToSubstract(component, rows, incut.IsLeft()));

    // Left-overs and rules that the outline would cut are taken back whole.
    const TSide side = incut.IsLeft() ? SD_Left : SD_Right;
    const auto stretched = [&](const CSRect& rect) { return rect.WithSide(side, incut.Rect.Side(side)); };
    for (const auto& fragment : text.WordFragments) {
        if (!HasObjectRegionIntersection(fragment, shape))
            continue;
        if (fragment->HasIrregularShape())
            shape->Unite(fragment->Shape());
        else
            shape->Unite(stretched(fragment->Rect()));
    }
    for (const CBlackSeparator* rule : objects->VertBlackSeparators().GetRectObjects(incut.Rect)) {
        if (rule->IsInsideRect(incut.Rect) && HasObjectRegionIntersection(rule, shape))
            shape->Unite(stretched(rule->Rect()));
    }
    incut.Rect = shape->Rect();
    incut.SetExactRegion(shape);
}

// In these rows, what lies between the text and the component, less a pixel next to the component.
CPtr<Image::IRegion> CTextColumnIncutsFinder::getRegionToSubstract(
    const CRasterComponent& component, CInterval rows, bool isLeft) const
{
    const CExtendedRleImage& gradientImage = *objects->GradientImage();
    const auto reader = gradientImage.GetImage().GetImageReader<Image::IRLEImageReader>();
    ImageWrapper::CRegionBuilder builder;
    for (int y = rows.start; y < rows.end; ++y) {
        CInterval pixels;
        auto owner = gradientImage.Data().GetLine(y).begin();
        for (const Image::CRleStroke run : reader->Line(y)) {
            if (*owner++ == &component)
                pixels |= CInterval(run.Start, run.End);
        }
        CRect row(0, y, component.Right() + 1, y + 1);
        if (!pixels.IsEmpty())
            row = isLeft ? row.WithSide(SD_Left, pixels.end + 1) : row.WithSide(SD_Right, pixels.start - 1);
        builder.Add(row);
    }
    return builder.Build();
}

void CTextColumnIncutsFinder::createTextColumnIncutsByXRasterImages(const CRects& noiseRects, CIncuts& incuts) const
{
    CFragments images;
    for (const CSRect& rect : noiseRects)
        getRasterXImageWordFragments(rect, images);
    for (const CWordFragment* image : images) {
        CTextColumnIncut incut = IncutFoundBy(TCISM_XRasterImages);
        if (createTextColumnIncutByXRasterImage(*image, incut)) {
            incut.SetPicture(true);
            incuts.push_back(incut);
        }
    }
}

// Appends those that the array does not hold yet.
void CTextColumnIncutsFinder::getRasterXImageWordFragments(const CSRect& rect, CFragments& fragments) const
{
    for (const CWordFragment* fragment : objects->WordFragments().GetRectObjects(rect)) {
        if (isSingleXRasterImage(*fragment) && fragment->TextQuality() <= WorstQuality
            && IsObjectInsideRegion(fragment->Rect(), region, regionRect) && !HasItem(fragments, fragment))
            fragments.push_back(fragment);
    }
}

bool CTextColumnIncutsFinder::createTextColumnIncutByXRasterImage(
    const CWordFragment& image, CTextColumnIncut& incut) const
{
    return !belongsToText(image.Rect()) && createTextColumnIncutByNoiseRect(image.Rect(), incut)
        && specifyBoundsByXObjects(incut);
}

// False when nothing is left of the incut.
bool CTextColumnIncutsFinder::specifyBoundsByXObjects(CTextColumnIncut& incut) const
{
    return specifyBoundsByXObjects(incut, objects->VisibleXWords().GetRectObjects(incut.Rect))
        && specifyBoundsByXObjects(incut, objects->OtherXWords().GetRectObjects(incut.Rect));
}

bool CTextColumnIncutsFinder::specifyBoundsByXObjects(CTextColumnIncut& incut, const CFragments& words) const
{
    return std::ranges::all_of(words, [&](const CWordFragment* word) { return specifyBoundsByXObject(incut, *word); })
        && !incut.Rect.IsEmpty();
}

// Moves one side of the incut past the word, and past the margin that the word's block will get.
bool CTextColumnIncutsFinder::specifyBoundsByXObject(CTextColumnIncut& incut, const CWordFragment& word) const
{
    if (!word.Overlaps(incut.Rect))
        return true;
    const int margin = FromPunctsToPixels(CFoundTextBlock::GetExpansionInPuncts(), objects->Resolution());
    const auto drawBack = [&](TSide side) {
        incut.Rect.SetSide(side, word.Rect().Inflated(margin).Side(OppositeSide(side)));
    };

    const CSInterval incutRows = incut.Rect.VertInterval();
    const CSInterval wordRows = word.Rect().VertInterval();
    if (!incutRows.Contains(wordRows) && !wordRows.Contains(incutRows))
        drawBack(wordRows.start < incutRows.start ? SD_Top : SD_Bottom);
    else if (incut.IsLeft())
        drawBack(SD_Right);
    else if (incut.IsRight())
        drawBack(SD_Left);
    return !incut.Rect.IsEmpty() && !word.Overlaps(incut.Rect);
}

} // namespace Paginax
