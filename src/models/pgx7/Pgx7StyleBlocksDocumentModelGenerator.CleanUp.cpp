// The passes that trim the finished document tree, and win back the text that ended up in pictures.
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"

#include "models/pgx7/objects/DocumentObject.h"
#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/ImageParagraph.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

// All in inches. Smaller text on a picture is not worth a block.
constexpr rational minPictureTextWidth{ 1, 28 };
constexpr rational minPictureTextHeight{ 1, 20 };
// Blocks this narrow are stray marks.
constexpr rational strayLineWidth{ 1, 10 };
constexpr rational strayParagraphWidth{ 1, 6 };
// In text extraction mode this one limit replaces both of the others, whatever the kind of block.
constexpr rational strayWidthInExtraction{ 1, 16 };
// The regions of blocks need not keep clear of anything smaller.
constexpr rational minObstacleSize{ 1, 4 };

constexpr CImageObjectType neverTextTypes = IOT_REMOVED_FROM_IMAGE | IOT_UNDEFINED | IOT_BARCODE | IOT_PICTURE
    | IOT_SHADOW | IOT_SEPARATOR | IOT_DOTTED_SEPARATOR;
// The first that a node carries decides whether it is good text.
constexpr std::pair<CImageObjectType, bool> verdictsByType[]{
    { IOT_TABLE | IOT_CHART | IOT_TEXT_IN_PICTURE | IOT_LINE_SMALL_LETTER_TEXT, true },
    { IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT, false },
    { IOT_SMALL_LETTER_TEXT | IOT_LINE_CAPITAL_LETTER_TEXT, true },
    { IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT, false },
    { IOT_CAPITAL_LETTER_TEXT, true },
};

// Text in pictures

CArray<CDocumentObject*> picturesWithoutTexture(const CDocumentObject& root)
{
    // Looks at the root's own children only. The result is a separate array, so callers can insert
    // new blocks beside the pictures while they go through it.
    return Paginax::Filtered(root.Children().Nodes(),
        [](const CDocumentObject* node) { return node->Kind == DOT_Picture && !node->HasAll(IOT_TEXTURE); });
}

// At 100 working pixels to the inch the least size is 3 by 5: 100/28 is floored to 3, and 100/20
// is 5. A side equal to its limit passes.
bool isLargeEnough(CSize size)
{
    return size.Width() >= minPictureTextWidth.FloorOf(WorkingResolution())
        && size.Height() >= minPictureTextHeight.FloorOf(WorkingResolution());
}

// The order of the checks matters. Size bars a node whatever its type. An IOT_XTEXT_OBJECT that is
// no picture passes before the barred types are asked about, so it passes even if it also carries
// one of them.
bool isGoodClassifiedText(const CDocumentObject& node)
{
    if (!isLargeEnough(node.Rect().Size()))
        return false;
    if (node.HasAny(IOT_XTEXT_OBJECT) && !node.HasAny(IOT_PICTURE))
        return true;
    if (node.HasAny(neverTextTypes))
        return false;
    if (node.HasAny(IOT_RECOGNIZED_TEXT))
        return true;
    // One good child is enough, but it must meet the size limit by itself. A paragraph without
    // children is refused.
    if (node.HasAny(IOT_PARAGRAPH))
        return std::ranges::any_of(node.Children(), isGoodClassifiedText);
    // A node with IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT and IOT_CAPITAL_LETTER_TEXT, but no type
    // from the first entry, stops at the second entry and is refused. A node that matches no entry
    // is refused too.
    const auto* verdict =
        Paginax::FirstThat(verdictsByType, [&](const auto& entry) { return node.HasAny(entry.first); });
    return verdict != nullptr && verdict->second;
}

std::unique_ptr<CDocumentObject> copyTree(const CDocumentObject& node)
{
    auto copy = std::make_unique<CDocumentObject>(node);
    CComponentsAppender components(*copy);
    for (const CDocumentObject& child : node.Children())
        components.Add(copyTree(child));
    return copy;
}

// Halftone dots, unlike letters, have about as many runs as pixels.
bool hasStrokesOfText(const CImageObject& object)
{
    // Runs in both directions may not outnumber the pixels, and horizontal runs must average at
    // least one and a half pixels. For 600 pixels, 250 horizontal and 300 vertical runs pass both
    // tests; 450 and 100 pass the first but fail the second, 1350 against 1200.
    return object.HorzRunCount + object.VertRunCount <= object.PixelCount
        && WideProduct(3, object.HorzRunCount) <= WideProduct(2, object.PixelCount);
}

// A paragraph counts as its lines laid end to end.
CSize textSizeOf(const CImageObject& object)
{
    if (!object.HasAll(IOT_PARAGRAPH))
        return object.Rect().Size();
    // Lines of 40 by 10 and 60 by 12 give a width of 100 and an area of 1120, hence a height of
    // 11. The divisor is at least 1, so a paragraph with no width does not divide by zero.
    const int width = object.Children.ChildsWidth();
    return { width, static_cast<int>(RoundDivHalfUp(object.Children.ChildsArea(), std::max(width, 1))) };
}

void takeObjects(CDocumentObject& node, CImageObjectList& objects)
{
    node.Objects.Append(objects);
    SortList(node.Objects);
}

// Filters

bool isTooNarrow(const CDocumentObject& node)
{
    // An exact fraction of an inch, so nothing is lost to rounding: 10 pixels at 100 to the inch
    // are 1/10, which is too narrow for a line, since a width equal to the limit counts.
    const rational width(node.Width(), WorkingResolution());
    // Here a node that carries IOT_LETTER stays however narrow it is.
    if (IsTextExtractionMode())
        return width <= strayWidthInExtraction && !node.HasAny(IOT_LETTER);
    // Nodes of other kinds, such as pictures, are not dropped for their width.
    return (node.Kind == DOT_Line && width <= strayLineWidth)
        || (node.Kind == DOT_Paragraph && width <= strayParagraphWidth);
}

// Gives a dropped node a form that can join the removed objects. A paragraph becomes one with a
// single fragment as large as the node; its lines are not carried over.
std::unique_ptr<CImageObject> imageObjectFor(const CDocumentObject& node)
{
    if (!node.HasAny(IOT_PARAGRAPH))
        return std::make_unique<CImageObject>(node.Rect(), node.Type);
    auto paragraph = std::make_unique<CImageParagraph>();
    paragraph->AddFragment(std::make_unique<CImageObject>(node.Rect()));
    return paragraph;
}

bool isNoObstacle(const CImageObject& object)
{
    // These remain obstacles at any size.
    if (object.HasAny(IOT_XTEXT_OBJECT | IOT_BIG_NONRECT_OBJECT_CHILD))
        return false;
    const int minSize = minObstacleSize.FloorOf(WorkingResolution());
    // At 100 pixels to the inch minSize is 25. An object of 45 by 20 is no obstacle, while one of
    // 60 by 5 is, as its longer side reaches 50. Solid horizontal rules are dropped at any length.
    return (object.Rect().MaxDimension() < 2 * minSize && object.Rect().MinDimension() < minSize)
        || object.HasAll(IOT_BLACK_HOR_SEPARATOR);
}

// Clips everything below the node but not the node itself. A child cut to nothing is deleted
// without a look at its own children.
void cutChilds(CDocumentObject& node, const CSRect& rect)
{
    for (CDocumentObject* child : node.Children().Nodes()) {
        // Where a child has a region, the region is clipped and the rectangle follows its new
        // bounds, which keeps the two in step.
        child->SetRect(
            child->Region.IsEmpty() ? child->Rect() & rect : CSRect((child->Region &= CRect(rect)).BoundingRect()));
        if (child->Rect().IsEmpty())
            child->Delete();
        else
            cutChilds(*child, rect);
    }
}

// The deepest first.
void deleteChilds(CDocumentObject* node)
{
    if (node == nullptr)
        return;
    for (CDocumentObject* child : node->Children().Nodes()) {
        deleteChilds(child);
        child->Delete();
    }
}

// A picture goes with all that is under it, at any depth, so text worth keeping must have been
// moved out beforehand.
void doDeletePictures(CDocumentObject& node)
{
    for (CDocumentObject* child : node.Children().Nodes()) {
        if (child->HasAny(IOT_PICTURE)) {
            deleteChilds(child);
            child->Delete();
        } else {
            doDeletePictures(*child);
        }
    }
}

} // namespace

// Copies of a picture's good text follow it.
void CPgx7StyleBlocksDocumentModelGenerator::fetchGoodTextFromPictures()
{
    for (CDocumentObject* picture : picturesWithoutTexture(*documentTree)) {
        CDocumentObject* last = picture;
        for (CDocumentObject& text : picture->Children()) {
            if (!isGoodClassifiedText(text))
                continue;
            // Moving the insertion point along keeps the order: texts A and B of picture P stand
            // as P, A, B. Inserting after the picture each time would give P, B, A.
            last = documentTree->Children().InsertAfter(last, copyTree(text));
            takeObjects(*last, text.Objects);
        }
    }
}

// All of a picture's text moves out before it.
void CPgx7StyleBlocksDocumentModelGenerator::fetchAllTextFromPictures()
{
    for (CDocumentObject* picture : picturesWithoutTexture(*documentTree)) {
        for (CImageObject* object : picture->Objects.Nodes()) {
            // Goes by the pixels and the size of the picture's image objects, not by the finer
            // classes of letters that isGoodClassifiedText weighs.
            if (!object->HasAny(IOT_TEXT) || !hasStrokesOfText(*object) || !isLargeEnough(textSizeOf(*object)))
                continue;
            // The new block takes the children before the object is deleted.
            takeObjects(*documentTree->Children().InsertBefore(picture, std::make_unique<CDocumentObject>(object)),
                object->Children);
            object->Delete();
        }
    }
}

// Checks only the top blocks. What is dropped joins the removed objects, so this must come before
// finalBadObjectsForm sifts them.
void CPgx7StyleBlocksDocumentModelGenerator::filterSmallParagraphs()
{
    for (CDocumentObject* node : documentTree->Children().Nodes()) {
        if (isTooNarrow(*node))
            removedObjects.AddLast(imageObjectFor(*node->Detach()));
    }
}

// Leaves among the removed objects what the regions of the blocks must keep clear of.
void CPgx7StyleBlocksDocumentModelGenerator::finalBadObjectsForm()
{
    // The page's solid vertical rules join before the two filters, so short ones are dropped again
    // along with other small objects.
    SelectCopy(getImageSourceObjects().Separators, removedObjects, IOT_BLACK_VERT_SEPARATOR);
    SelectDelete(removedObjects, IOT_DOESNT_SEPARATE);
    removedObjects.DeleteIf(isNoObstacle);
}

void CPgx7StyleBlocksDocumentModelGenerator::cutLayoutObjects()
{
    // The tree is still in working pixels here, hence the working rectangle and not the context's
    // own.
    if (documentTree != nullptr)
        cutChilds(*documentTree, getWorkingRect());
}

void CPgx7StyleBlocksDocumentModelGenerator::deletePictures()
{
    VEXO_ASSUME(documentTree != nullptr);
    doDeletePictures(*documentTree);
}

} // namespace Pgx7
