// The passes that hand the trees to the builders.
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"

#include "models/pgx7/builders/DocumentBuilder.h"
#include "models/pgx7/builders/FinalShadowCleaner.h"
#include "models/pgx7/builders/assembly/AfterAllTextMerger.h"
#include "models/pgx7/builders/assembly/BlockRegionFormer.h"
#include "models/pgx7/builders/assembly/ColumnBuilder.h"
#include "models/pgx7/builders/assembly/DocumentCorrectorByXObjects.h"
#include "models/pgx7/builders/assembly/DocumentObjectNumerator.h"
#include "models/pgx7/builders/assembly/NeighborhoodRelationConstructor.h"
#include "models/pgx7/builders/assembly/NumberingObjectsDestoyer.h"
#include "models/pgx7/builders/assembly/SeparatedByDotsMerger.h"
#include "models/pgx7/builders/text/BulletExpert.h"
#include "models/pgx7/builders/text/DropCapsFetcher.h"
#include "models/pgx7/builders/text/LineBuilder.h"
#include "models/pgx7/builders/text/ParagraphBuilder.h"
#include "models/pgx7/builders/text/UnderlineExpert.h"
#include "models/pgx7/objects/DocumentObject.h"
#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "models/pgx7/splitter/RxycBlock.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Pgx7 {

using namespace Paginax;

namespace {

// A merge gives blocks new neighbours, with which they may merge in turn.
constexpr int mergePassCount = 2;
// When text is built anew no gap parts a line: this many inches, or line heights, exceed any.
constexpr int unlimitedGap = 10;

// Expects pages under the root and sections under the pages, so it has to run while the column
// builder's levels stand, between Build and Unbuild.
void foldSideBlocks(CDocumentObject& root, const CNumberingObjectsDestoyer& destroyer)
{
    for (const CDocumentObject& page : root.Children()) {
        for (CDocumentObject& section : page.Children()) {
            destroyer.Destroy(&section);
            if (IsTextExtractionMode())
                CSeparatedByDotsMerger::Merge(&section);
        }
    }
}

// The limits are far wider than a line can need: at 100 working pixels to the inch, MaxDistance
// and SpaceWidth are 1000 pixels. What can still part a line is the separators and gutters handed
// to the builder.
void buildWholeLines(CRXYCBlock& block)
{
    CLineBuilderParams params;
    params.MaxDistance = params.SpaceWidth = unlimitedGap * WorkingResolution();
    params.RelativeSpan = unlimitedGap;
    CImageObjectList gutters;
    // The gutters are copies, so the block keeps its own white vertical separators.
    SelectCopy(block.Separators, gutters, IOT_WHITE_VERT_SEPARATOR);
    CLineBuilder(block.Separators, gutters, params).Build(block.Objects);
    ResortList(block.Objects);
}

void buildWholeParagraphs(CRXYCBlock& block)
{
    auto params = CParagraphBuilderParams::Basic();
    // Just the plain gap limit is lifted; the relative and the wide limits are set to their base
    // values.
    params.GapWidth = unlimitedGap * WorkingResolution();
    params.RelativeGapWidth = params.BaseRelativeGapWidth;
    params.WideGapWidth = params.BaseWideGapWidth;
    params.RelativeWideGapWidth = params.BaseRelativeWideGapWidth;

    // Solid rules lie among the lines meanwhile, to keep rows apart.
    SelectCopy(block.Separators, block.Objects, IOT_BLACK_HOR_SEPARATOR);
    // Dotted rules that came in with the copy, or lay among the objects already, must not take
    // part in the building.
    SelectDelete(block.Objects, IOT_DOTTED_SEPARATOR);
    CParagraphBuilder(block.Objects, block.Separators, params).Build();
    // The rules are needed among the lines no longer, and the originals are still in the block's
    // separators.
    SelectDelete(block.Objects, IOT_SEPARATOR);
}

} // namespace

// Works on the block tree in place, before the document tree exists. The context's prohibitions
// are turned round into permissions for the builder, which must all be set before Build.
void CPgx7StyleBlocksDocumentModelGenerator::buildLayoutObjects()
{
    const CDocumentModelContext& context = Context();
    CDocumentBuilder builder(rxycTree.get(), removedObjects, getImageSourceObjects(), context.GetRegion(),
        context.GetPageObjects(), context.GetTableAnalysisParams(), context.GetRecognizedObjects(),
        context.Has(DMCA_RtlText));
    builder.ShouldExtractTables = !context.Has(DMCA_DontExtractTables);
    builder.AreGeneralTablesAllowed = !context.Has(DMCA_DontExtractWhiteTables);
    builder.AreTablesAggressive = context.Has(DMCA_AggressiveTableExtraction);
    builder.ShouldExtractCharts = !context.Has(DMCA_DontExtractCharts);
    builder.ShouldFetchChartText = !context.Has(DMCA_DontExtractHiddenText);
    // The inset is how far the context's rectangle lies inside the page on that side. With the
    // page's left edge at 0, a context that starts at 0 reaches the edge, and one that starts at
    // 40 does not.
    for (const TSide side : AllSides)
        builder.ReachesPageEdge[side] = Inset(context.ExtractedObjects().PageRect(), side, context.GetRect()) <= 0;
    builder.Build();

    const CBulletExpert bulletExpert;
    // Bullets are sought in the finished blocks, first with the tree's own separators and then
    // with those of the page's source objects.
    bulletExpert.Extract(rxycTree.get(), rxycTree->Separators);
    bulletExpert.Extract(rxycTree.get(), getImageSourceObjects().Separators);
}

// Comes before afterAllMerge, so that the document tree is made from objects already cleaned.
void CPgx7StyleBlocksDocumentModelGenerator::finalShadowObjectsClean()
{
    const CFinalShadowCleanerParams params;
    CFinalShadowCleaner(params, removedObjects, getImageSource()).Clean(rxycTree.get());
}

// Makes the document tree, and leaves it flat and in reading order.
void CPgx7StyleBlocksDocumentModelGenerator::afterAllMerge()
{
    VEXO_ASSUME(rxycTree != nullptr);
    CNeighborhoodRelationConstructorParams neighbourhoodParams;
    const CNeighborhoodRelationConstructor neighbourhood(neighbourhoodParams);
    documentTree = neighbourhood.Construct(rxycTree->Objects, rxycTree->Separators);
    CDocumentObject* root = documentTree.get();
    // The root spans the whole reduced image, not just the context's region. This must be set
    // before the numbering destroyer below, which takes its bounds from the root.
    root->SetRect({ 0, 0, getImageSource().Width, getImageSource().Height });

    CColumnBuilder columnBuilder(root);
    CAfterAllTextMerger textMerger(root, getImageSourceObjects().Objects);
    const CNumberingObjectsDestoyer numberingDestroyer(root->Rect());
    // Each pass groups the blocks into columns, merges within them and flattens the tree again.
    // Then the neighbour relations are worked out anew, for the merges have changed which blocks
    // lie side by side.
    for (int pass = 0; pass < mergePassCount; ++pass) {
        columnBuilder.Build();
        foldSideBlocks(*root, numberingDestroyer);
        textMerger.Merge();
        columnBuilder.Unbuild();
        neighbourhood.Construct(root);
    }
    // The last round merges on the relations left by the final pass. Numbering comes while the
    // columns still stand, and only then is the tree flattened.
    columnBuilder.Build();
    textMerger.Merge();
    CDocumentObjectNumerator(whiteSeparators).Numerate(root);
    columnBuilder.Unbuild();
}

void CPgx7StyleBlocksDocumentModelGenerator::formNonRectangularObjects()
{
    CImageObjectList xObjects;
    // These objects are moved and not copied: the corrector gets them, and the region former below
    // no longer finds them among the removed objects.
    for (CImageObject* object : removedObjects.Nodes()) {
        if (object->HasAll(IOT_XTEXT_OBJECT))
            xObjects.AddLast(object->Detach());
    }
    // The correction comes first, because the regions are formed on the tree it leaves.
    CDocumentCorrectorByXObjects(xObjects).Correct(documentTree.get());
    CBlockRegionFormer(documentTree.get(), removedObjects, getImageSourceObjects().InvertedZones).FormRegions();
}

// Puts the contents of each paragraph back into the block's list and deletes the emptied
// paragraph. Other objects stay as they are.
void CPgx7StyleBlocksDocumentModelGenerator::unbuildParagraphs()
{
    VEXO_ASSUME(rxycTree != nullptr);
    CImageObjectList& objects = rxycTree->Objects;
    for (CImageObject* object : objects.Nodes()) {
        if (!object->HasAny(IOT_PARAGRAPH))
            continue;
        // Taking from the end and adding to the front keeps the order: A, B, C go in as C, B, A
        // and stand as A, B, C.
        while (object->HasChildren())
            objects.AddFirst(object->Children.Last()->Detach());
        object->Delete();
    }
    // The freed children all went to the front of the list, wherever they lie on the page.
    SortList(objects);
}

// Starts from the lines of the old paragraphs. Drop caps are cut out while lines and paragraphs
// are built, and the same fetcher puts them back at the end, so it must live through all the
// steps.
void CPgx7StyleBlocksDocumentModelGenerator::rebuildParagraphs()
{
    unbuildParagraphs();
    CDropCapsFetcher dropCaps(rxycTree.get());
    dropCaps.CutDropCaps(true);
    buildWholeLines(*rxycTree);
    // Underlines have to leave the separators before paragraphs are built. That step puts solid
    // horizontal rules among the lines to keep rows apart, and an underline left there would part
    // a line from the next.
    CUnderlineExpert(rxycTree->Objects).RemoveUnderlines(rxycTree->Separators);
    buildWholeParagraphs(*rxycTree);
    dropCaps.PasteDropCaps();
}

} // namespace Pgx7
