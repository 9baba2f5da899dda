/*
 * Turns words into page fragments. The layer makes its components once, on construction, and each
 * fragment then gathers those its word's blobs point to by number. The word's class, flags and
 * proportions settle two grades, as text and as punctuation, and the kind bits. CreateFragment
 * takes horizontal words and adds a shape to drawings, while CreateWordFragment does the common
 * work for either axis and needs only a list of components.
 */
#include "platform/extraction/page/InkLayer.h"

#include "platform/extraction/page/Pictures.h"

#include <paginax/platform/image/Image.h>

namespace Paginax::Extraction {
namespace {

struct CGrade {
    CQuality text;
    CQuality punctuation;
};

constexpr CGrade sureWordGrade{ BestQuality, WorstQuality };
constexpr CGrade cleanWordGrade{ CQuality{ 970 }, CQuality{ 30 } };
constexpr CGrade unevenWordGrade{ CQuality{ 720 }, CQuality{ 60 } };
constexpr CGrade letterGrade{ CQuality{ 850 }, CQuality{ 150 } };
// A bare stem may as well be a bracket or an exclamation mark.
constexpr CGrade stemGrade{ CQuality{ 720 }, CQuality{ 400 } };
constexpr CGrade markGrade{ CQuality{ 50 }, CQuality{ 960 } };
constexpr CGrade drawingGrade{ WorstQuality, WorstQuality };

// A letter 4 wide and 12 high counts as a stem, since 12 >= 3 * 4; at 11 high it keeps the
// letter's grade.
constexpr int minStemAspect = 3;
// A clean word this much wider than high would pass for a line.
constexpr int lineAspect = 3;

CGrade gradeOf(const CWord& word)
{
    switch (word.wordClass) {
    case WC_Word:
        return word.isSureText ? sureWordGrade : word.isClean ? cleanWordGrade : unevenWordGrade;
    case WC_Letter:
        return word.rect.Height() >= minStemAspect * word.rect.Width() ? stemGrade : letterGrade;
    case WC_Mark:
        return markGrade;
    case WC_Drawing:
        return drawingGrade;
    }
    VEXO_UNREACHABLE();
}

unsigned kindOf(const CWord& word)
{
    if (word.wordClass == WC_Drawing)
        return WFK_Picture;
    if (word.wordClass == WC_Mark)
        return WFK_PunctuationMark;
    unsigned kind = WFK_AnyText
        | (word.isCapital ? WFK_CapitalLetterText | WFK_LineFragmentCapitalLetterText
                          : WFK_SmallLetterText | WFK_LineFragmentSmallLetterText);
    if (word.wordClass == WC_Letter)
        kind |= WFK_Letter;
    // The comparison is strict: a clean word 10 high gains the line bit at 31 wide, but not at 30.
    if (word.isClean && word.rect.Width() > lineAspect * word.rect.Height())
        kind |= word.isCapital ? WFK_LineCapitalLetterText : WFK_LineSmallLetterText;
    return kind;
}

} // namespace

// The components are made from the member, not from the moved-from parameter, so blobs must stay
// declared before components.
CInkLayer::CInkLayer(CBlobs inkBlobs, bool isInverted)
    : blobs(std::move(inkBlobs))
    , isInverted(isInverted)
    , components(blobs.CreateComponents(isInverted))
{
}

CPtr<const CExtendedRleImage> CInkLayer::CreateLabelledImage(int resolution) const
{
    return MakeObject<CExtendedRleImage>(blobs.Runs().ToImage(resolution), blobs.CreateLabels(components));
}

CPtr<CWordFragment> CInkLayer::CreateFragment(const CWord& word, const CPrintScale& scale) const
{
    const auto fragment = CreateWordFragment(word, components, isInverted, AX_Horizontal);
    if (word.wordClass == WC_Drawing)
        fragment->SetShape(ShapeOfDrawing(blobs, word, scale));
    return fragment;
}

CPtr<CWordFragment> CreateWordFragment(
    const CWord& word, std::span<const CPtr<const CRasterComponent>> components, bool isInverted, TAxis axis)
{
    const auto info = MakeObject<CRasterObjectInfo>();
    std::vector<int> inOrder = word.blobs;
    // Components are not transposed with a vertical word, so their starts are compared along the
    // axis. Equal starts fall back on the blob's number, which keeps the order definite.
    std::ranges::sort(
        inOrder, {}, [&](int number) { return std::pair(components[number]->Rect().Start(axis), number); });
    for (const int number : inOrder)
        info->AccumulateRasterComponent(components[number]);

    const auto [text, punctuation] = gradeOf(word);
    // Only the rectangle is turned back to the page. The grade and the kind are judged on the word
    // as it came, so their width runs along the line on both axes.
    const CRect rect = axis == AX_Horizontal ? word.rect : word.rect.Transposed();
    const auto fragment = MakeObject<CWordFragment>(CSRect(rect), text, punctuation);
    fragment->SetRasterInfo(info);
    fragment->SetKind(kindOf(word));
    fragment->SetInverted(isInverted);
    fragment->SetVertical(axis == AX_Vertical);
    if (word.wordClass != WC_Drawing && !word.kernel.IsEmpty())
        fragment->SetKernel(word.kernel.start, word.kernel.end);
    return fragment;
}

} // namespace Paginax::Extraction
