// Where letters of neighbouring lines touch, one fragment spans both. It is cut into one piece for each line.
#include "elements/lines/LinesExtractor.Line.h"

#include "elements/lines/kernels/InkProfiles.h"
#include "toolset/imaging/RleImageOperations.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ObjectsExtraction.h>
#include <paginax/platform/raster/RleLine.h>

namespace Paginax {

using namespace LineAssembly;

namespace {

// A fragment with a shape of its own is a picture, unless it looks this much like text.
constexpr CQuality minShapedTextQuality{ 256 };
// Text has most of its strokes in the kernels.
constexpr rational minStrokesShareInKernels{ 1, 2 };

bool shouldTakeApart(const CWordFragment& fragment)
{
    return isBad(&fragment) && !isUsed(&fragment)
        && (fragment.TextQuality() >= minShapedTextQuality || !fragment.HasIrregularShape())
        && (fragment.XObjectInfo() == nullptr || fragment.TextQuality() == WorstQuality);
}

// The fragment has strokes in every kernel that it crosses, and enough of them in all.
bool liesOnKernels(const CExtendedRleImage& image, const CWordFragment& fragment, const CArray<CLineKernel>& kernels)
{
    const CInterval rows = fragment.Rect().VertInterval();
    const CArray<CLineKernel> crossed =
        Filtered(kernels, [&](const CLineKernel& kernel) { return kernel.Rows().Intersects(rows); });
    if (crossed.size() < 2)
        return false;

    CArray<int> profile = BuildInkProfiles(image, fragment.Rect(), std::array{ fragment.RasterInfo() }).strokes;
    Histogram::FrameFilter(profile, RowTolerance(image.GetImage().GetResolution()));
    const auto strokes = Mapped(crossed, [&](const CLineKernel& kernel) {
        const CInterval shared = (kernel.Rows() & rows).Shifted(-rows.start);
        return Histogram::Sum64(profile, shared.start, shared.end);
    });
    return !HasItem(strokes, 0) && SumOf(strokes) >= minStrokesShareInKernels.CeilOf(Histogram::Sum64(profile));
}

// The middle of the longest stretch of the thinnest rows in the gap between two kernels.
int findSplitPosition(const CExtendedRleImage& image, const CSRect& rect, int from, int to)
{
    VEXO_ASSUME(from < to);
    const auto reader = image.GetImage().GetImageReader<Image::IRLEImageReader>();
    const CArray<int> black = Mapped(std::views::iota(from, to),
        [&](int y) { return RLELine::BlackInRect(reader->Line(y), 1, rect.left, rect.right); });
    const auto thinnest = FindRuns(black, from, [least = MinOf(black)](int count) { return count == least; });
    const CSInterval longest = *BestBy(thinnest, &CSInterval::Length);
    return FloorDiv(longest.start + longest.end - 1, 2);
}

// One for each kernel that the rectangle crosses, and for one that begins right at its bottom.
CArray<CSRect> cutBetweenKernels(const CExtendedRleImage& image, const CSRect& rect, const CArray<CLineKernel>& kernels)
{
    const CArray<CLineKernel> reached = Filtered(kernels,
        [&](const CLineKernel& kernel) { return kernel.BaseLine > rect.top && kernel.UpperLine <= rect.bottom; });
    CArray<CSRect> parts{ rect };
    for (int i = 1; i < SizeOf(reached); ++i) {
        const int row = findSplitPosition(image, rect, reached[i - 1].BaseLine, reached[i].UpperLine);
        parts.back().SetSide(SD_Bottom, row);
        parts.push_back(rect.WithSide(SD_Top, row));
    }
    return parts;
}

// The object's ink within the rectangle, at its place on the page.
CPtr<const Image::IImage> createWordFragmentPartImage(
    const CExtendedRleImage& image, const CSRect& rect, const CRasterObjectInfo& info)
{
    return ImageWrapper::AddPaddingsToRleImage(image.CreateImage(rect, info), rect.left, rect.top);
}

} // namespace

// Returns the pieces that went into lines.
CLinesExtractor::TFragments CLinesExtractor::splitWordFragments(
    const TKernels& kernels, TLines& lines, TLines& emptyLines, const TFragments& leftOver) const
{
    TFragments placed;
    for (const auto& fragment : leftOver | std::views::reverse) {
        if (!shouldTakeApart(*fragment))
            continue;
        // A picture of the source document that lies across the lines is their background.
        if (fragment->XObjectInfo() != nullptr) {
            markUsed(fragment);
            continue;
        }
        const TFragments pieces = tryToSplitWordFragment(*fragment, kernels);
        if (!pieces.empty() && tryToPlacePieces(pieces, lines, emptyLines)) {
            markUsed(fragment);
            AppendArray(pieces, placed);
        }
    }
    return placed;
}

// From top to bottom; none when the fragment cannot be cut.
CLinesExtractor::TFragments CLinesExtractor::tryToSplitWordFragment(
    const CWordFragment& fragment, const TKernels& kernels) const
{
    const CExtendedRleImage& image = getExtendedRleImage();
    if (fragment.RasterInfo() == nullptr || !liesOnKernels(image, fragment, kernels))
        return {};

    TFragments pieces;
    for (const CSRect& part : cutBetweenKernels(image, fragment.Rect(), kernels)) {
        if (part.IsEmpty())
            return {};
        const auto piece = objectsExtractionSession->CreateWordFragment(
            *createWordFragmentPartImage(image, part, *fragment.RasterInfo()));
        if (piece == nullptr)
            return {};
        piece->SetInverted(isInverted);
        pieces.push_back(piece);
    }
    return pieces;
}

// Gives each piece to a line of its own, which may be one that was empty so far; or changes nothing.
bool CLinesExtractor::tryToPlacePieces(const TFragments& pieces, TLines& lines, TLines& emptyLines) const
{
    const auto findOwner = [&](const CWordFragment& piece) -> CLine* {
        if (const int index = findMatchingLine(piece, lines, false); index != -1)
            return lines[index].get();
        return FirstThat(emptyLines,
            [&](const auto& line) { return isGoodInLine(piece, *line, true) && findLineIndex(lines, *line) != -1; });
    };
    CArray<CLine*> owners;
    for (const auto& piece : pieces) {
        CLine* owner = findOwner(*piece);
        if (owner == nullptr || HasItem(owners, owner))
            return false;
        owners.push_back(owner);
    }

    for (int i = 0; i < SizeOf(pieces); ++i)
        addWordFragmentToLine(pieces[i], *owners[i]);
    TLines revived = ExtractIf(emptyLines, [&](const auto& line) { return HasItem(owners, line.get()); });
    for (auto& line : revived | std::views::reverse) {
        const int index = findLineIndex(lines, *line);
        VEXO_ASSUME(index != -1);
        lines.insert(lines.begin() + index, std::move(line));
    }
    return true;
}

} // namespace Paginax
