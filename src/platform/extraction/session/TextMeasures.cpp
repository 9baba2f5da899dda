#include "platform/extraction/session/TextMeasures.h"

#include "platform/extraction/page/ink/Quantile.h"
#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/extraction/services/Measures.h"
#include "platform/extraction/session/WordChains.h"
#include "platform/extraction/session/WordRoles.h"

#include <optional>

namespace Paginax::Extraction {
namespace {

using Services::CRamp;

constexpr int unknown = -1;

// Words whose kernel had to be guessed are heard only when those with a known one make less than this share of the
// text.
constexpr rational minKnownKernelsShare{ 1, 4 };
// Triple spacing is still spacing, and so are the spaces of a typewriter. In line heights.
constexpr int maxInterlineDistance = 8;
constexpr int maxWordSpacing = 3;
// So many gaps give a median as good as all would.
constexpr int maxSamples = 200;

// Punctuation, in kernel heights. It keeps to the room of ascenders and descenders,
constexpr CRamp markRise{ 1.3, 0.8 };
constexpr CRamp markDrop{ 1.1, 0.7 };
// and is a stop, a comma or a quotation mark,
constexpr CRamp smallMarkHeight{ 1.1, 0.75 };
constexpr CRamp smallMarkWidth{ 1.6, 1 };
// or a dash,
constexpr CRamp dashHeight{ 0.5, 0.3 };
constexpr CRamp dashWidth{ 4, 2.5 };
// or a colon, a bracket or an exclamation mark, which a thin letter resembles.
constexpr CRamp thinMarkWidth{ 0.9, 0.6 };
constexpr CQuality thinMarkQuality{ 768 };
// What is left of all this for a fragment that did not look like a mark on its own.
constexpr CQuality unmarkedFloor{ 640 };

int totalLength(const CArray<CRect>& rects, TAxis axis)
{
    int length = 0;
    for (const CRect& rect : rects)
        length += rect.Length(axis);
    return length;
}

TAxis prevailingAxis(IObjectsExtractionSession::CWords words)
{
    int balance = 0;
    for (const CWordFragment* word : words) {
        if (RoleOf(*word) == WR_Text)
            balance += word->IsVertical() ? -word->Height() : word->Width();
    }
    return balance >= 0 ? AX_Horizontal : AX_Vertical;
}

CRect guessKernelRect(const CWordFragment* word, bool isHieroglyphic)
{
    CLineFragment line(word);
    line.CalculateKernelByLetters(isHieroglyphic);
    return line.CalculateRoughKernelRect();
}

bool hasText(const CLineFragment& line)
{
    return std::ranges::any_of(
        line.WordFragments(), [](const CWordFragment* word) { return RoleOf(*word) == WR_Text; });
}

} // namespace

CTextMeasures::CTextMeasures(IObjectsExtractionSession::CWords words, bool isHieroglyphic)
    : axis(prevailingAxis(words))
{
    CArray<const CWordFragment*> withoutKernel;
    int textLength = 0;
    for (const CWordFragment* word : words) {
        if (RoleOf(*word) != WR_Text || word->Axis() != axis)
            continue;
        textLength += word->Rect().Length(axis);
        if (word->HasKernel())
            kernels.push_back(word->CalculateRoughKernelRect());
        else
            withoutKernel.push_back(word);
    }
    if (totalLength(kernels, axis) < minKnownKernelsShare * textLength) {
        for (const CWordFragment* word : withoutKernel)
            kernels.push_back(guessKernelRect(word, isHieroglyphic));
    }
}

CTextMeasures::CTextMeasures(IObjectsExtractionSession::CLines lines, TAxis axis)
    : axis(axis)
{
    for (const CLineFragment* line : lines) {
        if (line->Axis() == axis && hasText(*line))
            kernels.push_back(line->CalculateRoughKernelRect());
    }
}

// The median by length.
int CTextMeasures::LineHeight() const
{
    CArray<int> lengthsByHeight;
    for (const CRect& kernel : kernels) {
        const int height = std::max(1, kernel.Length(CrossAxis(axis)));
        lengthsByHeight.resize(std::max(SizeOf(lengthsByHeight), height + 1));
        lengthsByHeight[height] += kernel.Length(axis);
    }
    int lengthLeft = totalLength(kernels, axis);
    for (int height = 1; height < SizeOf(lengthsByHeight); ++height) {
        lengthLeft -= 2 * lengthsByHeight[height];
        if (lengthLeft <= 0)
            return height;
    }
    return unknown;
}

int CTextMeasures::InterlineDistance(const CRectGrid& obstacles, int lineHeight) const
{
    return typicalGap(CrossAxis(axis), obstacles, lineHeight, maxInterlineDistance);
}

int CTextMeasures::WordSpacing(const CRectGrid& obstacles, int lineHeight) const
{
    return typicalGap(axis, obstacles, lineHeight, maxWordSpacing);
}

// The median gap from a kernel to the next one in the direction.
int CTextMeasures::typicalGap(TAxis direction, const CRectGrid& obstacles, int lineHeight, int maxGapInLines) const
{
    if (kernels.empty())
        return unknown;
    const int maxGap = maxGapInLines * (lineHeight > 0 ? lineHeight : LineHeight());
    const TSide side = EndSide(direction);
    const CRectGrid index(kernels, maxGap);

    CArray<int> gaps;
    for (int sample = 0; sample < SizeOf(kernels); sample += CeilDiv(SizeOf(kernels), maxSamples)) {
        const CRect& kernel = kernels[sample];
        std::optional<CRect> next;
        index.ForEach(kernel.OuterStrip(side, maxGap + 1), [&](int other) {
            if (GapBeyond(kernel, side, index[other]) > 0
                && (!next || index[other].Start(direction) < next->Start(direction)))
                next = index[other];
        });
        if (next && !IsObstacleBetween(kernel, *next, direction, obstacles))
            gaps.push_back(GapBeyond(kernel, side, *next));
    }
    return gaps.empty() ? unknown : Median(std::move(gaps));
}

CQuality EstimatePunctuationQuality(const CWordFragment& word, CInterval kernel)
{
    if (kernel.IsEmpty())
        return WorstQuality;
    const CRect rect = Upright(word.Rect(), word.Axis());
    const double unit = kernel.Length();
    const double width = rect.Width() / unit;
    const double height = rect.Height() / unit;

    const CQuality position =
        markRise.At((kernel.start - rect.top) / unit) * markDrop.At((rect.bottom - kernel.end) / unit);
    const CQuality shape = std::max({ smallMarkHeight.At(height) * smallMarkWidth.At(width),
        dashHeight.At(height) * dashWidth.At(width), thinMarkWidth.At(width) * thinMarkQuality });
    return position * shape * word.PunctuationQuality().DefinedOr(WorstQuality).Softened(unmarkedFloor);
}

} // namespace Paginax::Extraction
