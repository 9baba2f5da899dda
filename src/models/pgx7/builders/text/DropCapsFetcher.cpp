/*
 * Takes large initial letters out of their blocks and later puts them back. CutDropCaps detaches
 * each object that isDropCap accepts for its size, its shape and the lack of a text line it could
 * belong to. Between the two calls dropCaps owns the letters and keeps bare pointers to their
 * blocks, so the blocks must live until PasteDropCaps. That call gives each letter to the
 * paragraph found by findParagraphOf, or else back to its block.
 */
#include "models/pgx7/builders/text/DropCapsFetcher.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/splitter/RxycBlock.h"

namespace Pgx7 {
namespace {

// Not too wide, neither faint nor solid, and of few strokes.
bool isLetterShaped(const CImageObject& object, int lineHeight)
{
    const int width = object.Width();
    const int height = object.Height();
    const int size = std::max(width, height);
    const int64_t pixels = object.PixelCount;
    // A letter 70 high must be under 160 wide, or may be up to 182 if the line height is at most
    // 43.
    return (7 * width < 16 * height || (5 * width <= 13 * height && 22 * height > 35 * lineHeight))
        && 10 * pixels > object.Area() && 5 * pixels < 4 * object.Area()
        && WideProduct(8, object.HorzRunCount) < WideProduct(27, size) && object.VertRunCount < 3 * size
        && object.VertRunCount + object.HorzRunCount < 5 * size;
}

// An upright bar, as the letter I.
bool isBarShaped(const CImageObject& object, const CRXYCBlock& block)
{
    // A solid bar fills more of its box than isLetterShaped allows, so here the ink has only a
    // lower limit.
    return 3 * object.Width() < 2 * object.Height() && object.Left() >= block.Left() && object.Top() >= block.Top()
        && WideProduct(10, object.PixelCount) >= 7 * object.Area();
}

// Text as tall stands beside it, or a line begins before it.
bool isPartOfLine(const CImageObject& letter, const CRXYCBlock& block)
{
    for (const CImageObject& other : block.Objects) {
        if (&other == &letter || !other.HasAny(IOT_LINE_FRAGMENT))
            continue;
        // This break needs the order by top that cutFromBlock sets up before its loop.
        if (other.Top() > letter.Bottom())
            break;
        // The small lines of its own paragraph stand beside every drop cap, so height decides:
        // beside a letter 80 high, only text taller than 70 counts, unless it starts further left.
        if (other.OverlapsVertically(letter.Rect())
            && (8 * other.Height() > 7 * letter.Height()
                || (other.Left() < letter.Left() && other.Height() < 2 * block.LineHeight)))
            return true;
    }
    return false;
}

bool isDropCap(const CImageObject& object, const CRXYCBlock& block)
{
    // With a line height of 30 and an interline of 10, the letter must be at least 45 + 5 = 50
    // high.
    if (object.HasAny(IOT_INVERTED) || object.Height() < 3 * block.LineHeight / 2 + block.Interline / 2)
        return false;
    return ((object.HasAny(IOT_LINE_FRAGMENT) && isLetterShaped(object, block.LineHeight))
               || (object.HasAny(IOT_CAPITAL_LETTER_TEXT) && isBarShaped(object, block)))
        && !isPartOfLine(object, block);
}

bool begins(const CImageObject& letter, const CImageObject& paragraph)
{
    const int lineHeight = LineHeightOf(&paragraph);
    const int size = letter.Rect().MaxDimension();
    const int indent = letter.Left() - paragraph.Left();
    // Compares the mean horizontal run, pixels over runs, by cross products so that nothing is
    // divided. A letter of 900 pixels in 90 runs (10 each) is heavier than a paragraph of 6000 in
    // 1500 (4 each).
    const bool isHeavier = ExactProduct(letter.PixelCount, paragraph.HorzRunCount)
        > ExactProduct(letter.HorzRunCount, paragraph.PixelCount);
    return paragraph.Height() > 2 * lineHeight && paragraph.Overlaps(letter, 0, -lineHeight)
        && 7 * letter.Height() >= 10 * lineHeight && -indent <= std::max(size / 3, lineHeight) && indent <= size
        && isHeavier;
}

CImageObject* findParagraphOf(const CImageObject& letter, const CImageObjectList& objects)
{
    for (CImageObject& object : DownTo(objects, letter.Bottom())) {
        if (object.HasAny(IOT_PARAGRAPH) && begins(letter, object))
            return &object;
    }
    return nullptr;
}

} // namespace

CDropCapsFetcher::CDropCapsFetcher(CRXYCBlock* block)
    : root(block)
{
    VEXO_ASSUME(block != nullptr);
}

void CDropCapsFetcher::CutDropCaps(bool thisBlockOnly)
{
    for (CRXYCBlock* block : thisBlockOnly ? CArray<CRXYCBlock*>{ root } : root->Leaves())
        cutFromBlock(*block);
}

void CDropCapsFetcher::PasteDropCaps()
{
    for (CDropCapInfo& dropCap : dropCaps) {
        CImageObjectList* home = &dropCap.Block->Objects;
        // The list may have changed since the cut, and the search for the paragraph goes down it
        // only as far as the letter's bottom.
        ResortList(*home);
        if (CImageObject* paragraph = findParagraphOf(*dropCap.Object, *home)) {
            // Cover must read the letter before the move below leaves the pointer null.
            Cover(*paragraph, *dropCap.Object);
            home = &paragraph->Children;
        }
        home->AddLast(std::move(dropCap.Object));
        ResortList(*home);
    }
    dropCaps.clear();
}

void CDropCapsFetcher::cutFromBlock(CRXYCBlock& block)
{
    ResortList(block.Objects);
    // A letter already cut no longer counts as a neighbour when isPartOfLine looks at the next
    // one.
    for (CImageObject* object : block.Objects.Nodes()) {
        if (isDropCap(*object, block))
            dropCaps.push_back({ object->Detach(), &block });
    }
}

} // namespace Pgx7
