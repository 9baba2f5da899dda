/*
 * Turns measured lines into candidate text parameters, for a whole column or for one cluster. The
 * common left, right and centre positions are measured once and decide which alignments are tried;
 * each alignment then yields variants of its positions, which get the line measures and are
 * checked for validity. A second step, run on a cluster's variants, borrows from the column's
 * parameters where the cluster's lines fit them. Until then -1 and A_Undefined stand for values
 * that are not known.
 */
#include "elements/paragraphs/builder/TextParams.h"

#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

bool CParagraphsBuilder::CTextParams::IsValid() const
{
    // An interline distance of -1 means that none was measured, as with a single line. Without an
    // alignment the positions are not checked at all.
    return LineHeight >= 1 && (InterlineDistance == -1 || InterlineDistance >= 1)
        && (Alignment == A_Undefined || (LeftPosition <= CenterPosition && CenterPosition <= RightPosition));
}

bool CParagraphsBuilder::CTextParams::operator==(const CTextParams& other) const
{
    // Indents compare in any order. The sharing of cluster hypotheses rests on this comparison, so
    // a new field that affects building must be added here.
    return LineHeight == other.LineHeight && InterlineDistance == other.InterlineDistance
        && Alignment == other.Alignment && LeftPosition == other.LeftPosition && RightPosition == other.RightPosition
        && CenterPosition == other.CenterPosition
        && std::ranges::is_permutation(FirstLineIndents, other.FirstLineIndents);
}

namespace Paragraphs {
namespace {

using CVariants = CArray<CTextParams>;

// Lines with all that was measured on them.
struct CMeasuredLines : CLineParams {
    // A view, so the lines must outlive the measurements.
    CLinesSpan Lines;
    int Resolution;
    CArray<int> LeftPositions;
    CArray<int> RightPositions;
    CArray<int> CenterPositions;
};

CTextParams between(int left, int right)
{
    CTextParams params;
    params.LeftPosition = left;
    params.RightPosition = right;
    params.CenterPosition = (left + right) / 2;
    return params;
}

CVariants detectNoAlignedPossiblePositions(const CMeasuredLines& text)
{
    return { between(text.MinLeft, text.MaxRight) };
}

// Of several margins each is tried as the main one, with the others as its indents.
CVariants detectLeftAlignedPossiblePositions(const CMeasuredLines& text, int right)
{
    VEXO_ASSUME(!text.LeftPositions.empty());
    // Margins 100 and 130 give two variants: 100 with offsets 0 and 30, and 130 with offsets -30
    // and 0. The filter drops the zeros, and the 30s too unless they exceed the line height.
    return Mapped(text.LeftPositions, [&](int left) {
        CTextParams params = between(left, right);
        // Set ahead of detectLineParams, because the filter below needs it; it also needs both
        // margins.
        params.LineHeight = text.LineHeight;
        // The margin's offset from itself falls to the filter.
        params.FirstLineIndents = SizeOf(text.LeftPositions) == 1
            ? calculateFirstLineIndents(text.Lines, text.LineHeight, text.Resolution, left)
            : Mapped(text.LeftPositions, [&](int other) { return other - left; });
        filterFirstLineIndents(params);
        return params;
    });
}

CVariants detectRightAlignedPossiblePositions(const CMeasuredLines& text)
{
    VEXO_ASSUME(!text.RightPositions.empty());
    // The left edge is merely the leftmost line's, not a margin shared by several lines.
    return Mapped(text.RightPositions, [&](int right) { return between(text.MinLeft, right); });
}

CVariants detectLeftAndRightAlignedPossiblePositions(const CMeasuredLines& text)
{
    VEXO_ASSUME(!text.RightPositions.empty());
    CVariants variants;
    // Two right and two left margins make four variants. The indents are worked out again for each
    // right margin, since their limit depends on the width.
    for (const int right : text.RightPositions)
        AppendArray(detectLeftAlignedPossiblePositions(text, right), variants);
    return variants;
}

CVariants detectCenterAlignedPossiblePositions(const CMeasuredLines& text)
{
    VEXO_ASSUME(!text.CenterPositions.empty());
    return Mapped(text.CenterPositions, [&](int center) {
        CTextParams params = between(text.MinLeft, text.MaxRight);
        params.CenterPosition = center;
        return params;
    });
}

// The positions that an alignment needs must have been found; alignmentsToTry chooses accordingly,
// and the functions called here assume it.
CVariants detectPossiblePositions(const CMeasuredLines& text, TAlignment alignment)
{
    switch (alignment) {
    case A_Undefined:
        return detectNoAlignedPossiblePositions(text);
    case A_Left:
        return detectLeftAlignedPossiblePositions(text, text.MaxRight);
    case A_Right:
        return detectRightAlignedPossiblePositions(text);
    case A_LeftAndRight:
        return detectLeftAndRightAlignedPossiblePositions(text);
    case A_Center:
        return detectCenterAlignedPossiblePositions(text);
    default:
        VEXO_UNREACHABLE();
    }
}

void detectLineParams(const CLineParams& lineParams, TAlignment alignment, CVariants& variants)
{
    for (CTextParams& variant : variants) {
        variant.LineHeight = lineParams.LineHeight;
        variant.InterlineDistance = lineParams.InterlineDistance;
        variant.Alignment = alignment;
    }
}

bool isSuspiciousTextParams(const CTextParams& params)
{
    return !params.IsValid();
}

void filterTextParams(CVariants& variants)
{
    std::erase_if(variants, isSuspiciousTextParams);
}

CVariants variantsOf(const CMeasuredLines& text, TAlignment alignment)
{
    CVariants variants = detectPossiblePositions(text, alignment);
    detectLineParams(text, alignment, variants);
    filterTextParams(variants);
    // If no variant is valid, the full extent of the lines without alignment takes their place,
    // unfiltered, so the result is not empty.
    if (variants.empty()) {
        variants = detectNoAlignedPossiblePositions(text);
        detectLineParams(text, A_Undefined, variants);
    }
    return variants;
}

// Justified text is never also tried as flush on one side.
CAlignments alignmentsToTry(const CMeasuredLines& text, const CAlignments& prohibited)
{
    // If justified text is prohibited, both sides are tried separately instead, unless they are
    // prohibited too.
    if (!text.LeftPositions.empty() && !text.RightPositions.empty() && !prohibited.Has(A_LeftAndRight))
        return { A_LeftAndRight };
    CAlignments alignments;
    alignments.Set(A_Left, !text.LeftPositions.empty());
    alignments.Set(A_Right, !text.RightPositions.empty());
    alignments.Set(A_Center, !text.CenterPositions.empty());
    alignments -= prohibited;
    // Undefined is the last resort and is returned even if it is itself prohibited.
    return alignments.IsEmpty() ? CAlignments{ A_Undefined } : alignments;
}

// A line of justified text may be a paragraph's first or last, so one fitting edge is enough.
bool isGoodMainTextLine(const CTextParams& params, const CLine& line, int tolerance)
{
    // For a centred column the edges are ignored. With undefined alignment no line fits.
    if (params.Alignment == A_Center)
        return std::abs(line.Rect().CenterX() - params.CenterPosition) < tolerance;
    return (IsFlushLeft(params.Alignment)
               && isFittedIndentedLineAtLeft(line, params.LeftPosition, params.FirstLineIndents, tolerance))
        || (IsFlushRight(params.Alignment) && std::abs(line.Right() - params.RightPosition) < tolerance);
}

bool isGoodMainTextLines(const CTextParams& params, CLinesSpan lines, int resolution)
{
    const int tolerance = PositionTolerance(params.LineHeight, resolution);
    return std::ranges::all_of(lines, [&](const CLine* line) { return isGoodMainTextLine(params, *line, tolerance); });
}

bool canUseGlobalTextParams(const CTextParams& global, CLinesSpan lines, int resolution, const CTextParams& local)
{
    // A cluster with a flush edge of its own does not take over a centred column's values, even if
    // all its lines happen to lie on the axis.
    const bool isLocalFlush = IsFlushLeft(local.Alignment) || IsFlushRight(local.Alignment);
    return global.Alignment != A_Undefined && !(global.Alignment == A_Center && isLocalFlush)
        && isGoodMainTextLines(global, lines, resolution);
}

void completeTextParams(const CTextParams& global, CTextParams& local)
{
    for (const auto value : { &CTextParams::LineHeight, &CTextParams::InterlineDistance, &CTextParams::LeftPosition,
             &CTextParams::RightPosition, &CTextParams::CenterPosition }) {
        // Only gaps are filled, so whatever the cluster measured itself wins over the column.
        if (local.*value == -1)
            local.*value = global.*value;
    }
    // The alignment may come from the column while the positions remain the cluster's own.
    if (local.Alignment == A_Undefined)
        local.Alignment = global.Alignment;

    const bool hasOwnIndents = !local.FirstLineIndents.empty();
    // Indents count from the cluster's own left margin. With the cluster at 130 and the column at
    // 100 the shift is -30: the column's margin becomes a hanging indent of -30, and a column
    // indent of 40 becomes 10.
    const int shift = global.LeftPosition - local.LeftPosition;
    local.FirstLineIndents.push_back(shift);
    if (!hasOwnIndents)
        AppendArray(
            Mapped(global.FirstLineIndents, [&](int indent) { return indent + shift; }), local.FirstLineIndents);
    // Must come last: it removes a shift of zero, when both margins coincide, and indents that
    // became too small or too large by shifting.
    filterFirstLineIndents(local);
}

} // namespace

CArray<CTextParams> calculateTextParams(
    CLinesSpan lines, const CLineParams& lineParams, const CAlignments& prohibited, int resolution)
{
    const int lineHeight = lineParams.LineHeight;
    const CMeasuredLines text{ lineParams, lines, resolution, calculateLeftPositions(lines, lineHeight, resolution),
        calculateRightPositions(lines, lineHeight, resolution),
        calculateCenterPositions(lines, lineHeight, resolution) };
    CVariants variants;
    for (const int alignment : alignmentsToTry(text, prohibited))
        AppendArray(variantsOf(text, static_cast<TAlignment>(alignment)), variants);
    return variants;
}

void correctTextParams(const CTextParams& global, CLinesSpan lines, int resolution, CArray<CTextParams>& variants)
{
    // Variants are changed in place and none is added or dropped, so a count taken beforehand
    // still holds. `lines` must be those of the cluster that the variants were measured on.
    for (CTextParams& local : variants) {
        if (canUseGlobalTextParams(global, lines, resolution, local))
            completeTextParams(global, local);
    }
}

} // namespace Paragraphs
} // namespace Paginax
