/*
 * Turns the raw objects of a block tree into lines, paragraphs, tables, charts and pictures, all
 * gathered in the root block. Lines and paragraphs are built leaf by leaf, with gaps fitted to
 * each block, and then moved up into the root's list. What does not look like text is set aside on
 * the way, as dirt, punctuation or borders, and the picture stage takes the dirt and the borders
 * back. The stages of Build therefore depend on each other and must keep their order.
 */
#include "models/pgx7/builders/Builder.h"

#include "models/pgx7/builders/BlockParams.h"
#include "models/pgx7/builders/FrameCorners.h"
#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"
#include "models/pgx7/builders/text/CoveredRules.h"
#include "models/pgx7/builders/text/DropCapsFetcher.h"
#include "models/pgx7/builders/text/UnderlineExpert.h"
#include "models/pgx7/splitter/TextRotator.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// A share of an inch. A speck is no larger.
constexpr rational maxSpeckSize{ 1, 100 };

// Lets the constructor bind its reference in the initializer list and still check the pointer
// first. A null root breaks the precondition.
CRXYCBlock& existing(CRXYCBlock* block)
{
    VEXO_ASSUME(block != nullptr);
    return *block;
}

void cleanPictureBorder(CRXYCBlock& block, CImageObjectList& borders)
{
    CImageObjectList noise;
    CPictureBorderCleaner(noise).Clean(block.Objects);
    // The cleaner only names the noise; taking it out of the block is left to MoveOutOfBlock.
    for (CImageObject* object : noise.Nodes())
        MoveOutOfBlock(*object, block, borders);
    for (CRXYCBlock& child : block.Children())
        cleanPictureBorder(child, borders);
}

void buildLinesFromAssociatedGroup(CRXYCBlock& block, CLineBuilderParams& params)
{
    // At a resolution of 100 this is a single pixel. Specks go before the parameters are adapted,
    // so they do not affect the measured word gaps or the search for tall fragments.
    const int speckSize = maxSpeckSize.FloorOf(WorkingResolution());
    block.Objects.DeleteIf([&](const CImageObject& object) { return object.Rect().MaxDimension() <= speckSize; });
    adaptLineBuilderParams(block, params);

    CImageObjectList gutters;
    SelectCopy(block.Separators, gutters, IOT_WHITE_VERT_SEPARATOR);
    CLineBuilder(block.Separators, gutters, params).Build(block.Objects);
    ResortList(block.Objects);

    DeleteCoveredRules(block);
}

void buildLinesFromConnectedAreas(CRXYCBlock& root)
{
    // Shared by the leaves: the space width and the relative span are set anew for each, and the
    // other values carry over.
    CLineBuilderParams params;
    for (CRXYCBlock* leaf : root.Leaves())
        buildLinesFromAssociatedGroup(*leaf, params);
}

bool isDirt(const CImageObject& object, int lineHeight)
{
    const int width = object.Width();
    const int height = object.Height();
    const int resolution = WorkingResolution();
    // At a line height of 24, dirt is under 8 wide and 12 high, or under 36 wide and 6 high. The
    // last test depends on the resolution alone, and still works when the line height is zero.
    return (width < lineHeight / 3 && height < lineHeight / 2)
        || (width < 3 * lineHeight / 2 && height < lineHeight / 4)
        || (width < resolution / 10 && height < resolution / (IsTextExtractionMode() ? 22 : 18));
}

// A column of letters crosses only a few strokes.
bool isTooStripedForText(const CImageObject& object)
{
    // Between 3 and 8 strokes per column, depending on the mode and the script. At 3, an object 50
    // wide may have 150 runs.
    const int maxRunsPerColumn = (IsTextExtractionMode() ? 4 : 3) * (IsHieroglific() ? 2 : 1);
    return object.VertRunCount > maxRunsPerColumn * object.Width();
}

// One of the normal text, and one of the inverted.
void buildOneParagraph(CRXYCBlock& block)
{
    CImageParagraph* normal = nullptr;
    CImageParagraph* inverted = nullptr;
    for (CImageObject* object : block.Objects.Nodes()) {
        if (!object->HasAny(IOT_TEXT))
            continue;
        CImageParagraph*& paragraph = object->HasAny(IOT_INVERTED) ? inverted : normal;
        // The paragraph is created at the place of its first fragment, so it takes that place in
        // the list. Without text of a kind no paragraph is made for it.
        if (paragraph == nullptr)
            paragraph = CImageParagraph::CreateBefore(object);
        paragraph->AddFragment(object);
    }
}

} // namespace

CBuilder::CBuilder(CRXYCBlock* root, CImageObjectList& pageObjectsList, const CImageSourceObjects& sourceObjects,
    const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const Paginax::ITableAnalysisParams* tableAnalysisParams, const Folimar::IRecognizedObjects* recognizedObjects,
    bool isRightToLeft)
    : root(existing(root))
    , pageObjectsList(pageObjectsList)
    , sourceObjects(sourceObjects)
    , region(region)
    , pageObjects(pageObjects)
    , tableAnalysisParams(tableAnalysisParams)
    , recognizedObjects(recognizedObjects)
    , isRightToLeft(isRightToLeft)
{
}

void CBuilder::Build()
{
    // Tables and charts need finished paragraphs to compare with, and pictures are made of what
    // neither text nor tables have claimed.
    BuildText();
    BuildTablesAndCharts();
    BuildPictures();
    PostBuild();
}

void CBuilder::BuildText()
{
    removeObjOnSeps(root, pageObjectsList);
    cleanPictureBorder(root, borders);

    CDropCapsFetcher dropCaps(&root);
    // Large initials would upset the heights and gaps of the lines beside them, so they are cut
    // out before the lines are built and pasted back once the paragraphs stand. The same fetcher
    // must do both.
    dropCaps.CutDropCaps(false);
    buildLinesFromConnectedAreas(root);
    preParagraphBuildFilter(root);
    buildParagraphFromLines(root);
    dropCaps.PasteDropCaps();

    takeParagraphsFromAssocTree(root);
    SortListRecursive(root.Objects);
    // The first pass saw the raw objects. This one sees the finished paragraphs of all blocks
    // together in the root.
    removeObjOnSeps(root, pageObjectsList);
}

void CBuilder::preParagraphBuildFilter(CRXYCBlock& block)
{
    // Walks the nodes, because the body may move the current object to another list.
    for (CImageObject* object : block.Objects.Nodes()) {
        if (object->HasAny(IOT_XTEXT_OBJECT | IOT_SEPARATOR))
            continue;
        // Tested before the dirt, since a full stop or a comma is small enough to be taken for it.
        if (object->HasAny(IOT_PUNCTUATION_MARK) && !object->HasAny(IOT_TEXT))
            MoveOutOfBlock(*object, block, punctuation);
        else if (isDirt(*object, block.LineHeight))
            MoveOutOfBlock(*object, block, dirt);
        else if (object->HasAny(IOT_LINE_FRAGMENT) && isTooStripedForText(*object))
            object->Type &= ~(IOT_TEXT | IOT_SURE_TEXT);
    }
    for (CRXYCBlock& child : block.Children())
        preParagraphBuildFilter(child);
}

void CBuilder::buildParagraphFromLines(CRXYCBlock& block) const
{
    for (CRXYCBlock* leaf : block.Leaves())
        buildParagraphsInTree(*leaf);
}

// Also run on the root after tables and charts, when its list holds loose lines from broken
// paragraphs.
void CBuilder::buildParagraphsInTree(CRXYCBlock& block) const
{
    CUnderlineExpert(block.Objects).RemoveUnderlines(block.Separators);
    if (ShouldBuildParagraphs) {
        CParagraphBuilderParams params = CParagraphBuilderParams::Basic();
        adaptParagraphBuilderParams(block, params);
        // The builder must meet the solid rules among the lines.
        SelectCopy(block.Separators, block.Objects, IOT_BLACK_HOR_SEPARATOR);
        SelectDelete(block.Objects, IOT_DOTTED_SEPARATOR);
        CParagraphBuilder(block.Objects, block.Separators, params).Build();
        // The rules were copies for the builder's sake; the originals remain among the separators.
        // Left here, the copies would pass for content.
        SelectDelete(block.Objects, IOT_BLACK_HOR_SEPARATOR);
    } else {
        buildOneParagraph(block);
    }
    SortListRecursive(block.Objects);
}

// Each block is sorted into the root's list, which grows on the way.
void CBuilder::takeParagraphsFromAssocTree(CRXYCBlock& block)
{
    Paginax::PollAnalysisCancellation();
    // Turned back upright before the merge, so that the block's objects share the root's
    // directions when they are sorted together.
    if (block.Skew != 0)
        CTextRotator::Rotate(&block, -block.Skew);
    // The root's own objects are already in place; appending its list to itself must be avoided.
    if (&block != &root) {
        root.Objects.Append(block.Objects);
        SortList(root.Objects);
    }
    for (CRXYCBlock& child : block.Children())
        takeParagraphsFromAssocTree(child);
}

} // namespace Pgx7
