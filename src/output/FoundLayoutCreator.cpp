/*
 * Gathers document model objects, other layouts, single blocks and bare regions into one found
 * layout. Objects and regions are first written by a blocks adder into a fresh container, and only
 * the finished container is merged into its target, since its block count decides how it joins.
 * Running text writes straight into the adder it is given, while tables, contents, pictures and
 * charts open a further group inside it, so the nesting of the result follows captions and inner
 * text. A table may be analysed once more just before it is written.
 */
#include "output/FoundLayoutCreator.h"

#include "elements/basic/RunningTitleDocumentModelObject.h"
#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "output/BlocksAdder.h"

namespace Paginax {
namespace {

using CBlocksAdder = CFoundLayoutCreator::CBlocksAdder;

using TOptimizationMode = CFoundLayoutCreator::TOptimizationMode;

// A container of fewer than two blocks is not worth keeping.
bool shouldOptimize(const CFoundContainerBlock& container)
{
    return container.Children().size() < 2;
}

bool shouldOptimize(const CFoundContainerBlock& container, TOptimizationMode mode)
{
    switch (mode) {
    case CFoundLayoutCreator::OM_FlattenSmall:
        return shouldOptimize(container);
    case CFoundLayoutCreator::OM_Flatten:
        return true;
    case CFoundLayoutCreator::OM_Keep:
        return false;
    }
    VEXO_UNREACHABLE();
}

// Under OM_FlattenSmall a source with no blocks leaves the target unchanged, one with a single
// block hands over just that block, and one with three goes in as a single child holding three.
// The blocks themselves are passed on by pointer and the source's own list is not emptied, which
// is what lets AddLayout use a layout that someone else still holds.
void addBlocks(CFoundContainerBlock& source, CFoundContainerBlock& target, TOptimizationMode mode)
{
    if (!shouldOptimize(source, mode)) {
        target.AddChild(&source);
        return;
    }
    for (const auto& child : source.Children())
        target.AddChild(child);
}

// Callers pass captions and runs without looking whether there are any; an empty list ends here
// and never reaches the adder.
void addParagraphsBlocks(const CBlocksAdder::CParagraphs& paragraphs, TFoundTextBlockRole role, CBlocksAdder& adder)
{
    if (!paragraphs.empty())
        adder.AddTextBlocks(paragraphs, role);
}

// In reading order: header, left caption, the object itself, right caption, footer.
void addWithCaptions(const auto& object, CBlocksAdder& adder, const auto& addStructureBlocks)
{
    addParagraphsBlocks(object.GetHeader(), FTBR_Caption, adder);
    addParagraphsBlocks(object.GetLeftCaption(), FTBR_Caption, adder);
    addStructureBlocks();
    addParagraphsBlocks(object.GetRightCaption(), FTBR_Caption, adder);
    addParagraphsBlocks(object.GetFooter(), FTBR_Caption, adder);
}

void addPictureBlocks(const CPictureDocumentModelObject& picture, CBlocksAdder& adder)
{
    addWithCaptions(picture, adder,
        [&] { adder.AddPictureBlocks(*picture.GetStructure().Region, picture.IsBackground(), picture.HasBoundBox()); });
    // Text found inside the picture comes after the footer, and with the picture's own block it
    // makes at least two adder calls for the group.
    adder.AddTextBlocks(picture.GetInternalText());
}

void addChartBlocks(const CChartDocumentModelObject& chart, CBlocksAdder& adder)
{
    addWithCaptions(chart, adder, [&] { adder.AddChartBlocks(chart.GetStructure()); });
}

void addTableOfContentsBlocks(const CTableOfContentsDocumentModelObject& contents, CBlocksAdder& adder)
{
    addParagraphsBlocks(contents.GetHeader(), FTBR_Caption, adder);
    adder.AddTextBlocks(contents.GetStructure());
    addParagraphsBlocks(contents.GetFooter(), FTBR_Caption, adder);
}

} // namespace

CFoundLayoutCreator::CFoundLayoutCreator(
    const Folimar::IPageObjects* pageObjects, const ITableAnalysisParams* tableParams)
    : pageObjects(pageObjects)
    , tableParams(tableParams)
{
}

void CFoundLayoutCreator::AddObject(const CDocumentModelObject* object, const Image::IRegion* region)
{
    VEXO_ASSUME(object != nullptr);
    addGroup(*layout->GetBlock(), region, [&](CBlocksAdder& adder) { addObjectBlocks(*object, adder); });
}

void CFoundLayoutCreator::AddLayout(const CFoundLayout* other, bool flatten)
{
    VEXO_ASSUME(other != nullptr);
    // Blocks are not changed once their layout has been handed on.
    addBlocks(const_cast<CFoundContainerBlock&>(*other->GetBlock()), *layout->GetBlock(),
        flatten ? OM_Flatten : OM_FlattenSmall);
}

// The block goes in as it is: no clip region applies and no group is formed around it.
void CFoundLayoutCreator::AddChildBlock(CFoundBlock* block)
{
    VEXO_ASSUME(block != nullptr);
    layout->GetBlock()->AddChild(block);
}

void CFoundLayoutCreator::AddTextRegion(const Image::IRegion* textRegion, const Image::IRegion* clipRegion,
    Folimar::TInversionType inversion, TFoundTextBlockRole role, bool hidden)
{
    VEXO_ASSUME(textRegion != nullptr);
    addGroup(*layout->GetBlock(), clipRegion,
        [&](CBlocksAdder& adder) { adder.AddTextBlocks(*textRegion, inversion, role, hidden); });
}

void CFoundLayoutCreator::AddPictureRegion(
    const Image::IRegion* pictureRegion, const Image::IRegion* clipRegion, bool background)
{
    VEXO_ASSUME(pictureRegion != nullptr);
    addGroup(*layout->GetBlock(), clipRegion,
        [&](CBlocksAdder& adder) { adder.AddPictureBlocks(*pictureRegion, background, false); });
}

// Calls nest: the target is either the layout's top container or the container of an outer adder.
// The fill function writes only to the new group, so the target sees nothing until it has
// returned. Merging earlier would count an unfinished group and could lose its container.
void CFoundLayoutCreator::addGroup(CFoundContainerBlock& target, const Image::IRegion* clipRegion,
    const std::function<void(CBlocksAdder&)>& fill) const
{
    VEXO_ASSUME(clipRegion != nullptr);
    const auto group = MakeObject<CFoundContainerBlock>();
    CBlocksAdder adder(*pageObjects->ExtractedObjects(), *clipRegion, *group);
    fill(adder);
    addBlocks(*group, target, OM_FlattenSmall);
}

void CFoundLayoutCreator::addObjectBlocks(const CDocumentModelObject& object, CBlocksAdder& adder) const
{
    switch (object.GetDocumentModelObjectType()) {
    case DMOT_RunningTitle:
        return adder.AddTextBlocks(CheckCast<CRunningTitleDocumentModelObject>(object));
    case DMOT_Paragraph:
        return addParagraphsBlocks({ CheckCast<CParagraphDocumentModelObject>(&object) }, FTBR_Text, adder);
    case DMOT_TextColumn:
        return addTextColumnBlocks(CheckCast<CTextColumnDocumentModelObject>(object), adder);
    case DMOT_UnconstrainedText:
        return adder.AddTextBlocks(CheckCast<CUnconstrainedText>(object));
    default:
        // The inner group takes over the outer clip region. A table with a header block inside a
        // column thus becomes one container among the column's text blocks, while a table that
        // yields a single block stands directly among them.
        return addGroup(adder.Container(), &adder.ClipRegion(),
            [&](CBlocksAdder& own) { addObjectWithCaptionsBlocks(object, own); });
    }
}

// Paragraphs that follow each other go together.
void CFoundLayoutCreator::addTextColumnBlocks(const CTextColumnDocumentModelObject& column, CBlocksAdder& adder) const
{
    // For paragraphs P1 and P2, a table T and a paragraph P3, the adder gets P1 and P2 in one
    // call, then T, then P3 in the call after the loop.
    CBlocksAdder::CParagraphs run;
    for (const auto& object : column.GetObjects()) {
        if (object->GetDocumentModelObjectType() == DMOT_Paragraph) {
            run.push_back(CheckCast<CParagraphDocumentModelObject>(object));
        } else {
            // The run must be written before the object, or the text would land behind it. The
            // exchange also empties it, so no paragraph is written twice; two objects in a row
            // merely pass an empty run.
            addParagraphsBlocks(std::exchange(run, {}), FTBR_Text, adder);
            // This may come back here for a column inside the column, which then writes into the
            // same adder without a group of its own.
            addObjectBlocks(*object, adder);
        }
    }
    // Writes the paragraphs behind the last other object, or the whole column when it holds
    // nothing but paragraphs.
    addParagraphsBlocks(run, FTBR_Text, adder);
}

// Reached only for types that addObjectBlocks does not handle itself, so a new object type needs a
// case in one of the two switches.
void CFoundLayoutCreator::addObjectWithCaptionsBlocks(const CDocumentModelObject& object, CBlocksAdder& adder) const
{
    switch (object.GetDocumentModelObjectType()) {
    case DMOT_Table: {
        const auto& table = CheckCast<CTableDocumentModelObject>(object);
        // The pointer returned by the analysis is a temporary that lives until AddTableBlock
        // returns, which keeps a newly built structure alive while it is being read.
        return addWithCaptions(
            table, adder, [&] { adder.AddTableBlock(*fullyAnalyzed(table.GetStructure().TableStructure)); });
    }
    case DMOT_TableOfContents:
        return addTableOfContentsBlocks(CheckCast<CTableOfContentsDocumentModelObject>(object), adder);
    case DMOT_Picture:
        return addPictureBlocks(CheckCast<CPictureDocumentModelObject>(object), adder);
    case DMOT_Chart:
        return addChartBlocks(CheckCast<CChartDocumentModelObject>(object), adder);
    default:
        VEXO_UNREACHABLE();
    }
}

// Table detection may have been content with the first good structure; the one written out is the best of all models.
CPtr<const CTableStructure> CFoundLayoutCreator::fullyAnalyzed(const CTableStructure* table) const
{
    VEXO_ASSUME(table != nullptr);
    // With no model skipped, a second analysis is spared and the structure is used as detected.
    if (!table->HasSkippedModels())
        return table;
    const IObjectsExtractionParams* params = pageObjects->ExtractionParams();
    const auto lines = CTableAnalyzer::BuildLineFragments(table->Rect(), pageObjects->ExtractedObjects(), params);
    // The second run covers the same rectangle and takes over the texture flag of the first
    // structure; the line fragments are built afresh from the page's objects.
    const CTableAnalyzer analyzer(
        table->Rect(), pageObjects, params, table->HasTextureIntersection(), lines.Horizontal, lines.Vertical);
    const auto best = analyzer.Analyze(CTableAnalyzer::GetAllowedTableModels(tableParams, false), false);
    // When the second run finds nothing, the structure detected earlier stands, so the result is
    // never null.
    return best != nullptr ? best.Ptr() : table;
}

} // namespace Paginax
