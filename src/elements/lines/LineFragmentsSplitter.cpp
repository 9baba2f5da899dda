#include "elements/lines/LineFragmentsSplitter.h"

#include "elements/lines/LineLetters.h"
#include "elements/lines/kernels/InkProfiles.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using TPieces = std::array<CPtr<const CLineFragment>, 2>;
using TCut = std::optional<TPieces>;

// Lengths are in kernel heights unless stated otherwise.

// There is nothing to save in a line that is rubbish as a whole.
constexpr CQuality minLineTextQuality{ 256 };
// In pixels.
constexpr int minSpaceWidth = 3;

// A wide space cuts when it stands out among the others, a huge one always.
constexpr rational wideSpace{ 3, 2 };
constexpr int hugeSpace = 3;
constexpr rational outstandingSpaceRatio{ 115, 100 };
constexpr int spaceToMedianRatio = 2;

// Rubbish at an end is short, also as a share of the line. A tiny bit behind a narrow space is a quote or a stop.
constexpr int maxGarbageWidth = 4;
constexpr rational maxGarbageShare{ 1, 4 };
constexpr rational narrowSpace{ 2, 5 };
constexpr rational tinyEndWidth{ 1, 2 };
// An end is suspicious when more than a third of its area is punctuation or, if it is short, weak text.
constexpr int maxAreaToSuspicious = 3;
constexpr CQuality minPunctuationQuality{ 512 };
constexpr CQuality minStrongTextQuality{ 409 };
constexpr rational maxWeakEndWidth{ 3, 2 };
// The widest of so many spaces is remarkable when it stands out; of many, in any case.
constexpr int minSpacesToCompare = 3;
constexpr int manySpaces = 6;
// An end that sticks out of the rest by up to this share of its height may be a word, if it is wide enough for one.
constexpr rational slightProtrusion{ 1, 5 };
constexpr int minWordWidth = 2;
// The longer a line, the less likely that only its end has an ascender or a descender.
constexpr int longLine = 10;
constexpr int veryLongLine = 20;

// To compare the kernels of two parts, each needs this width, and so many letters on both of its lines as
// LineLetters asks for.
constexpr int minComparedWidth = 7;
// The odd part is at most this many times as wide as the other, and the kernels share at most this much of their rows.
constexpr int maxMismatchWidthRatio = 2;
constexpr rational maxMismatchOverlap{ 3, 4 };

bool isOnLine(int row, int line)
{
    return std::abs(row - line) <= LineLetters::MaxLineShift;
}

CPtr<CLineFragment> createPiece(const CLineFragment& source)
{
    const auto piece = MakeObject<CLineFragment>();
    piece->SetInverted(source.IsInverted());
    return piece;
}

void addToPiece(const CWordFragment* word, CLineFragment& piece)
{
    piece.AddWordFragment(word);
    piece.SetRect(piece.Rect() | word->Rect());
}

// Left, then right.
TPieces splitLine(const CLineFragment& line, int x)
{
    VEXO_ASSUME(!line.IsVertical());
    const auto left = createPiece(line);
    const auto right = createPiece(line);
    for (const auto& word : line.WordFragments())
        addToPiece(word, word->Right() < x ? *left : *right);
    VEXO_ASSUME(!left->Rect().IsEmpty() && !right->Rect().IsEmpty());
    return { left, right };
}

// The components that are at least this share of their word's height.
CArray<CSRect> componentsOf(const CLineFragment& line, rational minHeight)
{
    CArray<CSRect> rects;
    for (const auto& word : line.WordFragments()) {
        if (word->RasterInfo() == nullptr)
            continue;
        for (const auto& component : word->RasterInfo()->Components()) {
            if (component->Height() >= minHeight * word->Height())
                rects.push_back(component->Rect());
        }
    }
    return rects;
}

// The kernel of the commonest letters; unlike the median it is not drawn off by a part at another height.
CSInterval calcLinesByMode(const CLineFragment& line)
{
    const CSInterval rows = line.Rect().VertInterval();
    CProfileBuilder builder(rows);
    for (const CSRect& letter : componentsOf(line, LineLetters::MinLetterHeight)) {
        // Ink that joins a letter to something above the line, a rule or a picture it touches, has its top elsewhere.
        if (rows.Contains(letter.top))
            builder.Add(CInterval(letter.top, letter.top + 1).Inflated(LineLetters::MaxLineShift));
    }
    const CArray<int> tops = builder.Build();
    const int mode = Histogram::Max(tops);
    if (tops[mode] <= 1)
        return rows;

    const int upperLine = rows.start + mode;
    const auto common =
        Filtered(componentsOf(line, 0), [=](const CSRect& letter) { return isOnLine(letter.top, upperLine); });
    const CSInterval kernel(
        upperLine, QuantileOf(common, LineLetters::BaseLineQuantile, SideKey(SD_Bottom)).value_or(rows.end));
    return kernel.IsEmpty() ? rows : kernel;
}

CArray<CSInterval> findSpaces(const CLineFragment& line)
{
    auto spaces =
        IntervalTools::GapsBetween(IntervalTools::Merged(IntervalsOf(line.WordFragments(), AX_Horizontal), 0));
    std::erase_if(spaces, [](CSInterval space) { return space.Length() < minSpaceWidth; });
    return spaces;
}

// Looks for one cut in one line.
class CLineCutter {
public:
    CLineCutter(const CLineFragment& line, int resolution);

    TCut tryToSplit() const;

private:
    const CLineFragment& line;
    const int resolution;
    const int kernelHeight;
    // From left to right.
    const CArray<CSInterval> spaces;
    // Ascending.
    CArray<int> spaceWidths;

    int secondLargestSpace() const { return spaceWidths.end()[-2]; }
    bool isLargestSpaceOutstanding() const;
    TCut tryToSplitByLargestSpace() const;
    TCut tryToSplitByGarbage() const;
    TCut tryToSplitByGarbage(TSide side) const;
    bool isGarbage(CSInterval space, TSide side, int endWidth) const;
    bool isSuspicious(const CArray<const CWordFragment*>& end, int endWidth) const;
    bool isRemarkableSpace(CSInterval space) const;
    bool sticksOut(CSInterval end, CSInterval body, int endWidth, bool isWeak) const;
    TCut tryToSplitByLineMistmach() const;
    CSInterval findMistmachInterval(CSInterval kernel) const;
    CSInterval findMistmachInterval(CSInterval kernel, TSide side) const;
    TPieces splitByBestAreaDifference() const;
    bool hasEnoughDifference(CSInterval first, CSInterval second) const;
};

CLineCutter::CLineCutter(const CLineFragment& line, int resolution)
    : line(line)
    , resolution(resolution)
    , kernelHeight(LineLetters::KernelByMedians(line).Length())
    , spaces(findSpaces(line))
    , spaceWidths(Mapped(spaces, &CSInterval::Length))
{
    VEXO_ASSUME(kernelHeight >= 1);
    std::ranges::sort(spaceWidths);
}

TCut CLineCutter::tryToSplit() const
{
    if (spaces.empty())
        return std::nullopt;
    if (TCut cut = tryToSplitByLargestSpace())
        return cut;
    if (TCut cut = tryToSplitByGarbage())
        return cut;
    return tryToSplitByLineMistmach();
}

bool CLineCutter::isLargestSpaceOutstanding() const
{
    return spaces.size() == 1 || spaceWidths.back() > outstandingSpaceRatio * secondLargestSpace();
}

TCut CLineCutter::tryToSplitByLargestSpace() const
{
    const CSInterval largest = *BestBy(spaces, &CSInterval::Length);
    const int width = largest.Length();
    const bool standsOut =
        isLargestSpaceOutstanding() || width > spaceToMedianRatio * Histogram::FindMedianSorted(spaceWidths);
    if (width > hugeSpace * kernelHeight || (width > wideSpace * kernelHeight && standsOut))
        return splitLine(line, largest.Center());
    return std::nullopt;
}

TCut CLineCutter::tryToSplitByGarbage() const
{
    const TCut cut = tryToSplitByGarbage(SD_Left);
    return cut ? cut : tryToSplitByGarbage(SD_Right);
}

TCut CLineCutter::tryToSplitByGarbage(TSide side) const
{
    for (int i = 0; i < SizeOf(spaces); ++i) {
        const CSInterval space = spaces[side == SD_Left ? i : SizeOf(spaces) - 1 - i];
        const int endWidth = side == SD_Left ? space.start - line.Left() : line.Right() - space.end;
        if (endWidth >= maxGarbageWidth * kernelHeight || endWidth >= maxGarbageShare * line.Width())
            break;
        if (isGarbage(space, side, endWidth))
            return splitLine(line, space.Center());
    }
    return std::nullopt;
}

// Whether what lies between the space and that side of the line is to be cut off.
bool CLineCutter::isGarbage(CSInterval space, TSide side, int endWidth) const
{
    if (space.Length() < narrowSpace * kernelHeight && endWidth <= tinyEndWidth * kernelHeight)
        return false;
    CArray<const CWordFragment*> body = PointersOf(line.WordFragments());
    const auto end = ExtractIf(
        body, [&](const CWordFragment* word) { return (word->Right() < space.Center()) == (side == SD_Left); });
    VEXO_ASSUME(!end.empty() && !body.empty());

    const bool isWeak = isSuspicious(end, endWidth);
    return (isWeak && isRemarkableSpace(space))
        || sticksOut(GetBoundingRect(end).VertInterval(), GetBoundingRect(body).VertInterval(), endWidth, isWeak);
}

bool CLineCutter::isSuspicious(const CArray<const CWordFragment*>& end, int endWidth) const
{
    std::int64_t punctuationArea = 0;
    std::int64_t weakArea = 0;
    for (const CWordFragment* word : end) {
        if (word->PunctuationQuality() >= minPunctuationQuality)
            punctuationArea += word->Area();
        else if (word->TextQuality() < minStrongTextQuality)
            weakArea += word->Area();
    }
    const std::int64_t area = TotalArea(end);
    return area < maxAreaToSuspicious * punctuationArea
        || (area < maxAreaToSuspicious * weakArea && endWidth < maxWeakEndWidth * kernelHeight);
}

bool CLineCutter::isRemarkableSpace(CSInterval space) const
{
    if (space.Length() > wideSpace * kernelHeight)
        return true;
    return SizeOf(spaces) >= minSpacesToCompare && space.Length() > secondLargestSpace()
        && (SizeOf(spaces) >= manySpaces || isLargestSpaceOutstanding());
}

// Whether the rows of the end leave those of the rest by more than a letter of this line would.
bool CLineCutter::sticksOut(CSInterval end, CSInterval body, int endWidth, bool isWeak) const
{
    VEXO_ASSUME(!end.IsEmpty() && !body.IsEmpty());
    if (body.Contains(end))
        return false;
    const int above = std::max(body.start - end.start, 0);
    const int below = std::max(end.end - body.end, 0);
    const bool isSlight = above + below <= slightProtrusion * body.Length();
    if (!isWeak && ((isSlight && endWidth > minWordWidth * kernelHeight) || line.Width() <= longLine * kernelHeight))
        return false;
    if (line.Width() > (isWeak ? longLine : veryLongLine) * kernelHeight)
        return true;
    return !isSlight || (above > 0 && below > 0);
}

// The piece that agrees with the whole line comes first.
TCut CLineCutter::tryToSplitByLineMistmach() const
{
    const CSInterval kernel = calcLinesByMode(line);
    const CSInterval mismatch = findMistmachInterval(kernel);
    if (mismatch.IsEmpty())
        return std::nullopt;
    VEXO_ASSUME((mismatch.start == line.Left()) != (mismatch.end == line.Right()));

    const TPieces pieces = splitByBestAreaDifference();
    const int oddIndex =
        IndexOfFirst(pieces, [&](const auto& piece) { return piece->Rect().HorzInterval().Contains(mismatch); });
    if (oddIndex == -1)
        return std::nullopt;
    const CLineFragment& odd = *pieces[oddIndex];
    const CLineFragment& regular = *pieces[1 - oddIndex];

    const CSInterval regularKernel = calcLinesByMode(regular);
    if (regular.Width() >= minComparedWidth * kernel.Length() && odd.Width() <= maxMismatchWidthRatio * regular.Width()
        && isOnLine(regularKernel.start, kernel.start) && isOnLine(regularKernel.end, kernel.end)
        && hasEnoughDifference(kernel, calcLinesByMode(odd)))
        return TPieces{ &regular, &odd };
    return std::nullopt;
}

// The columns of the shortest end that stands off the kernel; empty when neither does.
CSInterval CLineCutter::findMistmachInterval(CSInterval kernel) const
{
    const CSInterval left = findMistmachInterval(kernel, SD_Left);
    const CSInterval right = findMistmachInterval(kernel, SD_Right);
    return right.IsEmpty() || (!left.IsEmpty() && left.Length() < right.Length()) ? left : right;
}

CSInterval CLineCutter::findMistmachInterval(CSInterval kernel, TSide side) const
{
    CArray<const CWordFragment*> words = PointersOf(line.WordFragments());
    SortBy(words, [&](const CWordFragment* word) { return Inset(line.Rect(), side, word->Rect()); });
    words.pop_back();

    const auto piece = createPiece(line);
    LineLetters::CGrowingLetters letters(line);
    for (const CWordFragment* word : words) {
        addToPiece(word, *piece);
        letters.Add(*word);
        if (piece->Width() < minComparedWidth * kernel.Length())
            continue;
        if (piece->Width() == line.Width())
            break;
        const CSInterval pieceKernel = letters.KernelByMedians(piece->Rect());
        if (hasEnoughDifference(kernel, pieceKernel) && letters.IsKernelSupported(pieceKernel))
            return piece->Rect().HorzInterval();
    }
    return {};
}

// The cut that leaves the tightest rectangles.
TPieces CLineCutter::splitByBestAreaDifference() const
{
    const CSInterval best =
        *LeastBy(spaces, [this](CSInterval space) { return TotalArea(splitLine(line, space.Center())); });
    return splitLine(line, best.Center());
}

// One kernel is shifted against the other, by more than noise.
bool CLineCutter::hasEnoughDifference(CSInterval first, CSInterval second) const
{
    VEXO_ASSUME(!first.IsEmpty() && !second.IsEmpty());
    const int shifts = std::abs(first.start - second.start) + std::abs(first.end - second.end);
    return !first.Contains(second) && !second.Contains(first) && shifts >= 2 * RowTolerance(resolution)
        && first.Overlap(second) <= maxMismatchOverlap * (first | second).Length();
}

} // namespace

CLineFragmentsSplitter::CLineFragmentsSplitter(const CArray<CPtr<const CLineFragment>>& lineFragments, int resolution)
    : lineFragments(lineFragments)
    , resolution(resolution)
{
}

void CLineFragmentsSplitter::Split(CArray<CPtr<const CLineFragment>>& pieces) const
{
    VEXO_ASSUME(pieces.empty());
    for (const auto& line : lineFragments)
        splitMaximally(*line, pieces);
}

void CLineFragmentsSplitter::splitMaximally(const CLineFragment& line, CArray<CPtr<const CLineFragment>>& pieces) const
{
    const bool isWorthCutting = line.WordFragments().Size() >= 2 && line.GetTextQuality() >= minLineTextQuality;
    const TCut cut = isWorthCutting ? CLineCutter(line, resolution).tryToSplit() : std::nullopt;
    if (!cut) {
        pieces.emplace_back(&line);
        return;
    }
    for (const auto& piece : *cut)
        splitMaximally(*piece, pieces);
}

} // namespace Paginax
