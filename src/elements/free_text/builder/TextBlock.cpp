/*
 * Implements the block that merging works on, with its links and its cached measures. Fragments
 * come in through the constructor or MergeWith, and MergeWith also updates the stored maxima and
 * discards the cached measures, so a new way to change the fragments has to do the same. The
 * measures build on each other: fragments are gathered into lines by their middle rows, noise is
 * dropped, overlapping lines are joined, and the word spaces are then read from those lines. A
 * link is held by both of its blocks but points back at them without owning them, so a dying block
 * removes itself from its neighbours.
 */
#include "elements/free_text/builder/TextBlock.h"

#include "elements/free_text/builder/Context.h"
#include "elements/free_text/builder/FragmentRows.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

using namespace FreeText;

namespace {

using CBlockLine = CTextBlock::CBlockLine;

// A word is sure text above this.
constexpr CQuality sureTextQuality{ 921 };
// A fragment that stands alone on its line makes no line below this quality, nor does a bad word that is more surely
// a mark than this.
constexpr CQuality minLoneFragmentQuality{ 102 };
constexpr CQuality maxLoneWordMarkQuality{ 512 };
// Lines that overlap by more than this share of either's height are one line.
constexpr rational maxLinesOverlap{ 4, 10 };
// Letters no higher than this share of their fragment are dots and accents.
constexpr rational maxAccentHeight{ 1, 3 };
// A block of fewer fragments is looked through whole for those beside some rows; a larger one files them by rows.
constexpr int minFragmentsFiledByRows = 32;

// The middle third, by which fragments are gathered into lines.
CSInterval coreOf(const CLineFragment* fragment)
{
    // Rows 100 to 130 give the core 110 to 120. Fragments of neighbouring lines may overlap at
    // their edges and still have separate cores.
    return fragment->Rect().VertInterval().Inflated(-(fragment->Height() / 3));
}

bool isNoiseLine(const CBlockLine& line)
{
    // A line stays empty when its fragments overlapped other cores more. This test must come
    // first, because front() below needs a fragment.
    if (line.Rect().IsEmpty())
        return true;
    if (SizeOf(line.GetLineFragments()) > 1)
        return false;
    const CLineFragment& fragment = *line.GetLineFragments().front();
    if (fragment.GetTextQuality() < minLoneFragmentQuality)
        return true;
    const CWordFragment* word = OnlyWordOf(fragment);
    return word != nullptr && word->TextQuality() < badTextQuality
        && word->PunctuationQuality() > maxLoneWordMarkQuality;
}

bool areOneLine(const CBlockLine& upper, const CBlockLine& lower)
{
    // The lower of the two heights sets the limit, so a small line can join a tall one. For
    // heights 30 and 20 the limit is 8 rows: an overlap of 8 keeps them apart, 9 joins them.
    return VerticalOverlap(upper.Rect(), lower.Rect()) > maxLinesOverlap * std::min(upper.Height(), lower.Height());
}

void compressLines(CArray<CBlockLine>& lines)
{
    // Noise goes first, so that a stray mark neither keeps two parts of a line from being compared
    // nor stretches a line towards the next. The loop compares neighbours only and so relies on
    // lines ordered from the top.
    std::erase_if(lines, isNoiseLine);
    for (int i = 0; i + 1 < SizeOf(lines);) {
        if (!areOneLine(lines[i], lines[i + 1])) {
            ++i;
            continue;
        }
        for (const CLineFragment* fragment : lines[i + 1].GetLineFragments())
            lines[i].AddLineFragment(fragment);
        lines.erase(lines.begin() + i + 1);
        // The grown line may now reach the one above.
        i = std::max(i - 1, 0);
    }
}

} // namespace

CTextBlockConnection::CTextBlockConnection(CQuality adjacencyQuality, CTextBlock* firstBlock, CTextBlock* secondBlock)
    : adjacencyQuality(adjacencyQuality)
    , firstBlock(firstBlock)
    , secondBlock(secondBlock)
{
    VEXO_ASSUME(firstBlock != nullptr && secondBlock != nullptr && firstBlock != secondBlock);
}

CTextBlock* CTextBlockConnection::OtherThan(const CTextBlock* block) const
{
    VEXO_ASSUME(Links(block));
    return block == firstBlock ? secondBlock : firstBlock;
}

const CWordFragment* FreeText::OnlyWordOf(const CLineFragment& fragment)
{
    return fragment.WordFragments().Size() == 1 ? fragment.WordFragments()[0].Ptr() : nullptr;
}

void CBlockLine::AddLineFragment(const CLineFragment* fragment)
{
    VEXO_ASSUME(fragment != nullptr);
    fragments.push_back(fragment);
    SetRect(Rect() | fragment->Rect());
    // An empty kernel means not computed yet.
    vertKernel = {};
}

CSInterval CBlockLine::GetVertKernel() const
{
    if (vertKernel.IsEmpty() && !Rect().IsEmpty())
        vertKernel = calcVertKernel();
    return vertKernel;
}

CSInterval CBlockLine::calcVertKernel() const
{
    // Pieces that start above the middle vote for the top, those that end below it for the bottom,
    // and the medians win. In a line from 100 to 140, tops 100, 110, 110 and bottoms 130, 130, 140
    // give 110 to 130, so a few tall or hanging letters don't widen the kernel. An apostrophe
    // above the middle votes for the top alone.
    const int middle = Rect().CenterY();
    CArray<int> tops;
    CArray<int> bottoms;
    const auto collect = [&](const CRectangularArea* piece) {
        if (piece->Top() < middle)
            tops.push_back(piece->Top());
        if (piece->Bottom() > middle)
            bottoms.push_back(piece->Bottom());
    };
    for (const CLineFragment* fragment : fragments) {
        for (const CWordFragment* word : fragment->WordFragments()) {
            if (word->RasterInfo() == nullptr)
                collect(word);
            else
                std::ranges::for_each(word->RasterInfo()->Components(), collect);
        }
    }
    // A side without votes falls back to the line's own edge, and the kernel never reaches outside
    // the line.
    const CSInterval kernel(
        std::max(MedianOf(tops).value_or(Top()), Top()), std::min(MedianOf(bottoms).value_or(Bottom()), Bottom()));
    return kernel.IsEmpty() ? Rect().VertInterval() : kernel;
}

CTextBlock::CTextBlock(const CLineFragment* fragment)
    : CRectangularArea(fragment->Rect())
    , resultBlock(fragment->Rect(), fragment->IsInverted(), fragment->IsVertical())
    , maxFragmentHeight(fragment->Height())
    , textQuality(fragment->GetTextQuality())
{
    VEXO_ASSUME(!Rect().IsEmpty() && !fragment->IsVertical());
    resultBlock.AddLineFragment(fragment);
    for (const CWordFragment* word : fragment->WordFragments()) {
        if (word->TextQuality() > sureTextQuality)
            sureTextHeight = std::max(sureTextHeight, word->Height());
    }
}

// Links are left out because each names its two blocks and is held by both; this also lets
// MergedWith merge into a copy. Lines, word spaces and filed rows are computed anew when asked
// for.
CTextBlock::CTextBlock(const CTextBlock& other)
    : CRectangularArea(other)
    , resultBlock(other.resultBlock)
    , maxFragmentHeight(other.maxFragmentHeight)
    , sureTextHeight(other.sureTextHeight)
    , textQuality(other.textQuality)
    , averageLetterHeight(other.averageLetterHeight)
{
}

CTextBlock::~CTextBlock()
{
    // The neighbours must still be alive here. A queued request isn't withdrawn, so a block may
    // die only when none of its links has one.
    for (const CPtr<CConnection>& connection : connections)
        std::erase(connection->OtherThan(this)->connections, connection);
}

const CWordFragment* CTextBlock::OnlyWord() const
{
    return SizeOf(Fragments()) == 1 ? OnlyWordOf(*Fragments().front()) : nullptr;
}

CArray<int> CTextBlock::FragmentPlacesBeside(CSInterval rows) const
{
    if (SizeOf(Fragments()) >= minFragmentsFiledByRows) {
        if (fragmentRows == nullptr)
            fragmentRows = std::make_unique<const CFragmentRows>(Fragments());
        return fragmentRows->PlacesBeside(rows);
    }
    CArray<int> places;
    for (int place = 0; place < SizeOf(Fragments()); ++place) {
        if (Fragments()[place]->Rect().VertInterval().Intersects(rows))
            places.push_back(place);
    }
    return places;
}

void CTextBlock::AddConnection(CConnection* connection)
{
    VEXO_ASSUME(connection != nullptr && connection->Links(this));
    connections.emplace_back(connection);
}

void CTextBlock::RemoveConnection(const CConnection* connection)
{
    // This gives up the block's hold on the link, which may be the last one, so a caller that
    // still needs the link keeps its own pointer.
    const int index = IndexOf(connections, connection);
    VEXO_ASSUME(index != -1);
    connections.erase(connections.begin() + index);
}

CQuality CTextBlock::GetTextQuality() const
{
    if (!textQuality.IsDefined())
        textQuality = calcTextQuality();
    return textQuality;
}

int CTextBlock::GetAverageLetterHeight() const
{
    // The optional is needed because 0 is a valid result, for a block without words.
    if (!averageLetterHeight)
        averageLetterHeight = calcAverageLetterHeight();
    return *averageLetterHeight;
}

const CArray<CBlockLine>& CTextBlock::Lines() const
{
    // The reference holds until the next MergeWith, which discards the lines.
    if (!lines)
        lines = calcLinesInfo();
    return *lines;
}

const CArray<int>& CTextBlock::GetWordSpacesHisto() const
{
    if (!wordSpaces)
        wordSpaces = calcWordSpacesHisto();
    return *wordSpaces;
}

void CTextBlock::FillHorzSpaces()
{
    // A plain rectangle has no gaps to fill. The region is copied because filling changes it in
    // place.
    if (resultBlock.HasIrregularShape())
        setFilledRegion(resultBlock.ExactRegion()->Copy());
}

void CTextBlock::MergeWith(const CTextBlock& other, bool withRegions)
{
    VEXO_ASSUME(connections.empty() && resultBlock.HasFlagsOf(other.resultBlock));
    const bool hasShape = resultBlock.HasIrregularShape() || other.resultBlock.HasIrregularShape();
    VEXO_ASSUME(withRegions || !hasShape);
    // Nesting and the united region are worked out before the rectangles grow below.
    const bool areNested = Rect().Contains(other.Rect()) || other.Rect().Contains(Rect());
    CPtr<Image::IRegion> region;
    // Of two plain rectangles, one inside the other, the union is the larger one, so no region is
    // needed. Otherwise the union may be irregular. An earlier exact shape always leads here and
    // is replaced.
    if (withRegions && (hasShape || !areNested))
        region = resultBlock.GetRegion()->United(other.resultBlock.GetRegion());

    resultBlock.AddLineFragments(other.Fragments());
    SetRect(Rect() | other.Rect());
    // The rectangle has to be final before setFilledRegion, which checks the region against it.
    resultBlock.SetRect(Rect());
    if (region != nullptr)
        setFilledRegion(region);

    maxFragmentHeight = std::max(maxFragmentHeight, other.maxFragmentHeight);
    // A block without sure text holds -1, which loses to any real height.
    sureTextHeight = std::max(sureTextHeight, other.sureTextHeight);
    textQuality = UndefinedQuality;
    averageLetterHeight.reset();
    lines.reset();
    wordSpaces.reset();
    fragmentRows.reset();
}

void CTextBlock::AddLineFragment(const CLineFragment* fragment)
{
    // Going through a block of one fragment applies the same checks and resets as any merge, so
    // this block must have no connections and no exact region.
    MergeWith(CTextBlock(fragment), false);
}

CTextBlock CTextBlock::MergedWith(const CTextBlock& other) const
{
    CTextBlock merged(*this);
    merged.MergeWith(other, false);
    return merged;
}

CQuality CTextBlock::calcTextQuality() const
{
    return CQuality::CombineQualities(QualityPiecesOf(Fragments(), &CLineFragment::GetTextQuality, AreaOf));
}

int CTextBlock::calcAverageLetterHeight() const
{
    CArray<int> heights;
    for (const CLineFragment* fragment : Fragments()) {
        // In a fragment 30 high, letters up to 10 are skipped and those from 11 count. A word
        // without raster data counts by its own height, unfiltered.
        const rational accentHeight = maxAccentHeight * fragment->Height();
        for (const CWordFragment* word : fragment->WordFragments()) {
            if (word->RasterInfo() == nullptr) {
                heights.push_back(word->Height());
                continue;
            }
            for (const CRasterComponent* letter : word->RasterInfo()->Components()) {
                if (letter->Height() > accentHeight)
                    heights.push_back(letter->Height());
            }
        }
    }
    return MedianOf(heights).value_or(0);
}

CArray<CBlockLine> CTextBlock::calcLinesInfo() const
{
    // Cores that overlap are merged, leaving roughly one per line. Rows 100 to 130 and 125 to 155
    // overlap, but their cores 110 to 120 and 135 to 145 don't, so they start as two lines.
    const CArray<CSInterval> cores = IntervalTools::Merged(Mapped(Fragments(), coreOf), 0);
    CArray<CBlockLine> found(cores.size());
    for (const CLineFragment* fragment : Fragments()) {
        const CSInterval rows = fragment->Rect().VertInterval();
        // A tall fragment may reach several cores and goes to the one it overlaps most. Its own
        // core lies within its rows, so some overlap is certain.
        const int index = IndexOfBest(cores, [&](CSInterval core) { return core.Overlap(rows); });
        VEXO_ASSUME(cores[index].Intersects(rows));
        found[index].AddLineFragment(fragment);
    }
    compressLines(found);
    return found;
}

CArray<int> CTextBlock::calcWordSpacesHisto() const
{
    CArray<int> spaces;
    for (const CBlockLine& line : Lines()) {
        CArray<CSInterval> words;
        for (const CLineFragment* fragment : line.GetLineFragments()) {
            for (const CWordFragment* word : fragment->WordFragments()) {
                if (!word->Rect().IsEmpty())
                    words.push_back(word->Rect().HorzInterval());
            }
        }
        // Words of all fragments on the line are merged first, so overlapping ones leave no space
        // between them. Words at 0 to 40, 35 to 60 and 72 to 100 give a single space of 12. A line
        // of one word adds nothing.
        IntervalTools::MergeAndSortIntervals(words, 0);
        AppendArray(Mapped(IntervalTools::GapsBetween(words), &CSInterval::Length), spaces);
    }
    std::ranges::sort(spaces);
    return spaces;
}

void CTextBlock::setFilledRegion(Image::IRegion* region)
{
    // The region is changed in place, so callers pass one that nobody else uses.
    ImageWrapper::FillHorzSpaces(region);
    VEXO_ASSUME(region->Rect() == Rect());
    // A region that filling has made rectangular is dropped, so that the block counts as regular
    // again.
    if (region->IsRectangular())
        resultBlock.DropExactRegion();
    else
        resultBlock.SetExactRegion(region);
}

} // namespace Paginax
