/*
 * Turns a tree of recognized objects into what the page framework works with: a layout of blocks,
 * a region covered by objects, and typical text measures. The three entry points are independent
 * and read the tree without changing it. Layout creation flattens nested containers and makes at
 * most one block for each object, clipped to the region of the context. Texts and pictures also
 * need page words to confirm them. Coordinates of the tree are multiplied by the ratio to become
 * page pixels, but table and chart structures are used as they are and must already be in those
 * pixels.
 */
#include "models/pgx7/DocumentTreeOutput.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "framework/DocumentModelContext.h"
#include "models/pgx7/objects/DocumentObject.h"
#include "output/FoundLayoutCreator.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Pgx7 {
namespace {

using namespace Paginax;

// With less of it in the region, a picture belongs to a neighbouring area.
constexpr rational minPictureShareInside{ 1, 4 };
// A word must reach further than this into a block to confirm it. In points.
constexpr int confirmationMargin = 1;
// The engine's lines have ascenders and descenders; this share of their height is the kernel.
constexpr rational kernelShare{ 2, 3 };

// Blocks

CPtr<Image::IRegion> createRegion(const CDocumentObject& node, int ratio)
{
    // A node without a region of its own is taken as its rectangle.
    const auto region = node.Region.IsEmpty() ? ImageWrapper::CreateRegion(CRect(node.Rect()))
                                              : ImageWrapper::CreateRegion(node.Region.Steps);
    if (ratio != 1)
        region->Scale(ratio, ratio);
    return region;
}

bool hasObjectsIntersection(const Image::IRegion& region, const IExtractedObjects& objects, bool normal, bool inverted)
{
    // The block is shrunk by the margin, so a word that only grazes its edge does not count. At
    // 300 dpi a point is about 4 pixels, so a block 8 pixels high has nothing left and is refused.
    const int margin = FromPunctsToPixels(confirmationMargin, objects.Resolution());
    const auto core = region.Inflated(-margin, -margin);
    // The bounding rectangle of the core gives the candidates, and the exact region then decides,
    // which matters for blocks that are not rectangular.
    return !core->IsEmpty()
        && std::ranges::any_of(objects.WordFragments().GetRectObjects(core->Rect()), [&](const CWordFragment* word) {
               return (word->IsInverted() ? inverted : normal) && HasObjectRegionIntersection(word, core);
           });
}

CPtr<CFoundBlock> createTextBlock(const CDocumentObject& node, const CDocumentModelContext& context, int ratio)
{
    const auto region = createRegion(node, ratio)->Intersected(context.GetRegion());
    const bool isInverted = node.HasAll(IOT_INVERTED);
    // Only words of the block's own polarity confirm it: normal text lying over an inverted block
    // does not.
    if (!hasObjectsIntersection(*region, context.ExtractedObjects(), !isInverted, isInverted))
        return nullptr;
    ImageWrapper::MakeCompatible(region);
    const auto block = MakeObject<CFoundTextBlock>(region);
    block->SetInversionType(isInverted ? Folimar::IT_Inverted : Folimar::IT_Normal);
    block->SetBlockRole(FTBR_Text);
    block->SetTextOrientation(Folimar::CreateTextOrientation());
    return block;
}

CPtr<CFoundBlock> createPictureBlock(const CDocumentObject& node, const CDocumentModelContext& context, int ratio)
{
    const auto whole = createRegion(node, ratio);
    const auto region = whole->Intersected(context.GetRegion());
    // The share is taken of the scaled region before clipping. For an area of 1001 the limit is
    // rounded up to 251, so 250 pixels inside are too few. Words of either polarity confirm a
    // picture.
    if (region->Area() < minPictureShareInside.CeilOf(whole->Area())
        || !hasObjectsIntersection(*region, context.ExtractedObjects(), true, true))
        return nullptr;
    ImageWrapper::MakeCompatible(region);
    return MakeObject<CFoundPictureBlock>(region);
}

// Null when the region clips all of the object away.
CPtr<CFoundBlock> createBlockOf(
    const CDocumentModelObject* object, const CDocumentModelContext& context, const ITableAnalysisParams* tableParams)
{
    // Each call has a creator of its own, so the layout holds this object's block or nothing,
    // which the assumption below relies on.
    CFoundLayoutCreator creator(context.GetPageObjects(), tableParams);
    creator.AddObject(object, context.GetRegion());
    const auto& blocks = creator.GetLayout()->GetBlock()->Children();
    VEXO_ASSUME(SizeOf(blocks) <= 1);
    return blocks.empty() ? nullptr : blocks.front();
}

CPtr<CFoundBlock> createTableBlock(const CTableStructure& structure, const CDocumentModelContext& context)
{
    const auto isInside = [&](const CTableCell* cell) { return context.GetRegion()->Contains(CRect(cell->Rect())); };
    // One cell wholly inside is enough to keep the table; the region then clips the block.
    if (std::ranges::none_of(structure.GetCellsStructure().Cells(), isInside))
        return nullptr;
    const auto table = CTableDocumentModelObject::CreateObject(&structure, structure.GetQuality());
    table->Update();
    return createBlockOf(table, context, context.GetTableAnalysisParams());
}

CPtr<CFoundBlock> createChartBlock(const CDocumentObject& node, const CDocumentModelContext& context)
{
    const auto chart = CChartDocumentModelObject::CreateObject(node.GetChartStructure());
    for (const CUnconstrainedText* text : node.GetChartInternalTexts())
        chart->AddInternalText(text);
    // Comes after the texts are added, so that the update takes them into account, and before the
    // block is made from the chart.
    chart->Update();
    return createBlockOf(chart, context, CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
}

CPtr<CFoundBlock> createBlock(const CDocumentObject& node, const CDocumentModelContext& context, int ratio)
{
    switch (node.Kind) {
    case DOT_Paragraph:
    case DOT_Line:
        return createTextBlock(node, context, ratio);
    case DOT_Picture:
        return createPictureBlock(node, context, ratio);
    case DOT_Table:
        VEXO_ASSUME(node.GetTableStructure() != nullptr);
        return createTableBlock(*node.GetTableStructure(), context);
    case DOT_Chart:
        return createChartBlock(node, context);
    // Other kinds give no block, and the caller skips the null. Containers are opened by the
    // caller and do not get here.
    default:
        return nullptr;
    }
}

void doCreateLayout(const CDocumentObject& node, const CDocumentModelContext& context, int ratio, CFoundLayout& layout)
{
    // Only containers are entered. The lines of a paragraph therefore get no blocks of their own,
    // while a line directly in a container does. The blocks all become children of the layout's
    // one root block, in the order of the tree.
    for (const CDocumentObject& child : node.Children()) {
        if (child.Kind == DOT_Container)
            doCreateLayout(child, context, ratio, layout);
        else if (const auto block = createBlock(child, context, ratio))
            layout.GetBlock()->AddChild(block);
    }
}

// Line measures

using CSamples = CArray<Histogram::CPackOfInts>;

int kernelHeightOf(const CDocumentObject& line)
{
    return kernelShare.TruncOf(line.LineHeight);
}

// The gap between the kernels, weighted by the width that the lines share.
Histogram::CPackOfInts interlineSample(const CDocumentObject& upper, const CDocumentObject& lower)
{
    // The kernel is taken as centred in the line. A line from 100 to 130 with a kernel of 20 ends
    // it at (230 + 20) / 2 = 125, the next from 140 to 170 starts it at (310 - 20) / 2 = 145, and
    // the gap is 20. Kernels that overlap give 0.
    const int baseLine = (upper.Top() + upper.Bottom() + kernelHeightOf(upper)) / 2;
    const int upperLine = (lower.Top() + lower.Bottom() - kernelHeightOf(lower)) / 2;
    return { std::max(upperLine - baseLine, 0), HorizontalOverlap(upper.Rect(), lower.Rect()) };
}

void calculateTextParams(const CDocumentObject& node, CSamples& heights, CSamples& interlines)
{
    // A height of 1 would be truncated to a kernel of 0, while 2 still gives 1. The width is the
    // weight, so long lines count for more than short ones.
    if (node.Kind == DOT_Line && node.LineHeight > 1)
        heights.push_back({ kernelHeightOf(node), node.Width() });
    // Lines inside pictures, tables and other kinds are not reached and leave the measures alone.
    if (node.Kind != DOT_Container && node.Kind != DOT_Paragraph)
        return;
    for (const CDocumentObject& child : node.Children()) {
        calculateTextParams(child, heights, interlines);
        // Gaps are measured only between adjacent lines of one paragraph, so the space between
        // paragraphs does not enter the median.
        if (node.Kind == DOT_Paragraph && child.Kind == DOT_Line && child.Prev() != nullptr
            && child.Prev()->Kind == DOT_Line)
            interlines.push_back(interlineSample(*child.Prev(), child));
    }
}

int medianInPagePixels(const CSamples& samples, int rootValue, int ratio)
{
    // The value of the root stands in when there is no median. If that is below 1 as well and
    // there are no samples, the result is -1 for unknown, which is not multiplied by the ratio.
    return samples.empty() && rootValue < 1 ? -1 : WeightedMedianOf(samples).value_or(rootValue) * ratio;
}

} // namespace

CPtr<CFoundLayout> createLayout(const CDocumentObject& root, const CDocumentModelContext& context, int ratio)
{
    const auto layout = MakeObject<CFoundLayout>();
    doCreateLayout(root, context, ratio, *layout);
    return layout;
}

CPtr<Image::IRegion> createObjectsRegion(const CDocumentObject& root, const CSRect& rect, int ratio)
{
    ImageWrapper::CRegionBuilder builder;
    // Only direct children are looked at, so a container counts with its own outline and not with
    // what it holds.
    for (const CDocumentObject& child : root.Children()) {
        if (child.Kind == DOT_Other)
            continue;
        if (child.Region.IsEmpty())
            builder.Add(CImageObject::StretchRect(child.Rect(), ratio));
        // The steps are scaled before they are clipped, because the rectangle is in page pixels.
        for (const CRect& step : child.Region.Steps)
            builder.Add(CImageObject::StretchRect(CSRect(step), ratio) & rect);
    }
    return builder.Build();
}

CTextMeasures measureText(const CDocumentObject& root, int ratio)
{
    CSamples heights;
    CSamples interlines;
    calculateTextParams(root, heights, interlines);
    return { medianInPagePixels(heights, root.LineHeight, ratio),
        medianInPagePixels(interlines, root.Interline, ratio) };
}

} // namespace Pgx7
