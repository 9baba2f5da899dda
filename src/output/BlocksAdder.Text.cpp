/*
 * Turns paragraphs, tables of contents, running titles and free text into text blocks in the
 * adder's container. Text known by its lines is cut into groups or sections where needed, and
 * addTextBlocksAround wraps a region around the rectangles of each. Text that already has a region
 * is only expanded and clipped. Both ways end in the private addTextBlocks, which makes one block
 * for each compatible piece and gives it the attributes. The margin must be in the region by then,
 * as that method adds none.
 */
#include "output/BlocksAdder.h"

#include "elements/basic/RunningTitleDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/free_text/UnconstrainedText.h"
#include "output/TextSections.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/regions/RegionFormer.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using namespace Folimar;

constexpr rational textExpansion = CFoundTextBlock::GetExpansionInPuncts();

// Gives one of two definite values, so it meets the demand of addTextBlocks that the inversion be
// known.
TInversionType detectInversionType(const auto& text)
{
    return text.IsInverted() ? IT_Inverted : IT_Normal;
}

// A drop cap is held apart from the lines of its paragraph, so its rectangle has to be added or
// the block could leave it out.
CArray<CSRect> rectsOfParagraphs(std::span<const CPtr<const CParagraphDocumentModelObject>> paragraphs)
{
    CArray<CSRect> rects;
    for (const auto& paragraph : paragraphs) {
        std::ranges::transform(paragraph->GetLines(), std::back_inserter(rects), RectOf);
        if (paragraph->GetDropCap() != nullptr)
            rects.push_back(paragraph->GetDropCap()->Rect());
    }
    return rects;
}

// Picks what overlaps the section vertically, measured from the upper line to the base line. An
// entry that only touches the section has an overlap of 0 and is left out.
CArray<CSRect> rectsOfSection(const CTableOfContentsDocumentModelObjectStructure& contents, CSInterval section)
{
    CArray<CSRect> rects;
    for (const auto& entry : contents.Lines) {
        if (section.Overlap({ entry.CalculateUpperLine(), entry.CalculateBaseLine() }) == 0)
            continue;
        // The page number has a line of its own, so an entry gives two rectangles, and a third
        // when a leader joins them.
        rects.insert(rects.end(), { entry.Line->Rect(), entry.PageNumberLine->Rect() });
        if (entry.HasLeader())
            rects.push_back(entry.Separator.Rect());
    }
    for (const auto& line : contents.FreeLines) {
        if (section.Overlap({ line->GetUpperLine(), line->GetBaseLine() }) > 0)
            rects.push_back(line->Rect());
    }
    return rects;
}

} // namespace

void CFoundLayoutCreator::CBlocksAdder::AddTextBlocks(const CParagraphs& paragraphs, TFoundTextBlockRole role)
{
    // Calculated from all the paragraphs, so the groups share one frame and one line height.
    const CTextParams params = CalculateTextParams(paragraphs);
    const CArray<int> splitIndexes = FindSplitIndexes(paragraphs, params, extractedObjects);
    // The indexes are the bounds of the groups: 0, 3, 5 give paragraphs 0 to 2 and then 3 to 4.
    // Fewer than two indexes give no block.
    for (int i = 1; i < SizeOf(splitIndexes); ++i) {
        // A group has one inversion and one direction.
        const std::span group(paragraphs.begin() + splitIndexes[i - 1], paragraphs.begin() + splitIndexes[i]);
        // The first paragraph can speak for the group's inversion and direction because the split
        // keeps both uniform.
        addTextBlocksAround(rectsOfParagraphs(group), params,
            { detectInversionType(*group.front()), group.front()->IsVertical(), role });
    }
}

void CFoundLayoutCreator::CBlocksAdder::AddTextBlocks(const CTableOfContentsDocumentModelObjectStructure& contents)
{
    const CTextParams params = CalculateTextParams(contents);
    // The attributes not named here keep their defaults, so contents are taken as horizontal and
    // not inverted.
    for (const CSInterval section : FindSections(contents, params, extractedObjects))
        addTextBlocksAround(rectsOfSection(contents, section), params, { .Role = FTBR_TableOfContents });
}

void CFoundLayoutCreator::CBlocksAdder::AddTextBlocks(const CRunningTitleDocumentModelObject& title)
{
    // The attributes are given by position, so they must follow the order of the fields in
    // CTextAttributes.
    addTextBlocksAround(RectsOf(title.GetLines()), CalculateTextParams(title),
        { detectInversionType(title), title.IsVertical(), FTBR_RunningTitle, title.GetRecognitionQuality() });
}

void CFoundLayoutCreator::CBlocksAdder::AddTextBlocks(const CUnconstrainedText& text)
{
    // A region that is clipped to nothing is accepted here and simply gives no block.
    addTextBlocks(*expandedAndClipped(*text.GetRegion(), textExpansion),
        { .Inversion = detectInversionType(text), .Role = FTBR_Text, .IsHidden = text.IsHidden() });
}

void CFoundLayoutCreator::CBlocksAdder::AddTextBlocks(const CArray<CPtr<const CUnconstrainedText>>& texts)
{
    for (const auto& text : texts)
        AddTextBlocks(*text);
}

void CFoundLayoutCreator::CBlocksAdder::AddTextBlocks(
    const Image::IRegion& textRegion, TInversionType inversion, TFoundTextBlockRole role, bool hidden)
{
    const auto region = expandedAndClipped(textRegion, textExpansion);
    // Unlike the overload for free text, this one requires that something of the region is left
    // after clipping.
    VEXO_ASSUME(!region->IsEmpty());
    addTextBlocks(*region, { .Inversion = inversion, .Role = role, .IsHidden = hidden });
}

void CFoundLayoutCreator::CBlocksAdder::addTextBlocks(const Image::IRegion& region, const CTextAttributes& attributes)
{
    // The role is FTBR_None by default, so each caller has to name one.
    VEXO_ASSUME(attributes.Inversion != IT_Unknown && attributes.Role != FTBR_None);
    const auto orientation = CreateTextOrientation(attributes.IsVertical ? RT_Unknown : RT_NoRotation);
    for (const auto& piece : splitToCompatible(region)) {
        const auto block = MakeObject<CFoundTextBlock>(piece);
        block->SetInversionType(attributes.Inversion);
        block->SetTextOrientation(orientation);
        block->SetBlockRole(attributes.Role);
        block->SetRecognitionQuality(attributes.RecognitionQuality);
        block->SetHidden(attributes.IsHidden);
        // Only a vertical running title is marked this way; other vertical text just keeps the
        // unknown rotation set above.
        block->SetVerticalWithUnknownOrientation(attributes.IsVertical && attributes.Role == FTBR_RunningTitle);
        container.AddChild(block);
    }
}

// Forms a simple region that follows the rectangles closely, within the rectangle of the whole text.
void CFoundLayoutCreator::CBlocksAdder::addTextBlocksAround(
    const CArray<CSRect>& rects, const CTextParams& params, const CTextAttributes& attributes)
{
    const auto frame = expandedAndClipped(*ImageWrapper::CreateRegion(params.Rect), textExpansion);
    // Without a rectangle inside the frame there is nothing to form a region around, and the check
    // for an empty region below would fail. An empty list of rectangles ends here too.
    if (std::ranges::none_of(rects, [&](const CSRect& rect) { return frame->HasIntersection(rect); }))
        return;

    const int resolution = extractedObjects.Resolution();
    const CRegionFormer::TRegions covered = Mapped(
        rects, [](const CSRect& rect) -> CPtr<const Image::IRegion> { return ImageWrapper::CreateRegion(rect); });
    // Left empty, since no region has to be kept out of this text.
    const CRegionFormer::TRegions avoided;
    const auto region = CRegionFormer(frame, resolution, params.LineHeight, covered, avoided)
                            .FormRegion(FromPunctsToPixels(textExpansion, resolution), true, false);
    VEXO_ASSUME(!region->IsEmpty());
    addTextBlocks(*region, attributes);
}

} // namespace Paginax
