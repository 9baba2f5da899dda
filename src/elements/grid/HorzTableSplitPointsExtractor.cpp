#include "elements/grid/HorzTableSplitPointsExtractor.h"

#include "elements/grid/SplitPointsExtraction.h"
#include "elements/separators/UnderlineExpert.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

using namespace SplitPointsExtraction;

namespace {

// A shorter separator makes no row boundary by itself. In line heights.
constexpr int minSeparatorWidth = 3;
// The line that a separator may underline is sought so far from it. In the separator's own heights.
constexpr int underlineSearchDistance = 4;
// A separator shorter than this share of the table's width may underline a word of a cell. Compared exactly.
constexpr rational maxUnderlineShare{ 1, 2 };

} // namespace

// The split points of each kind are merged among themselves before they meet the others.
struct CHorzTableSplitPointsExtractor::CSeparatorSplitPoints {
    CChangeableSplitPoints Black;
    CChangeableSplitPoints Dotted;
    CChangeableSplitPoints Gradient;
};

CHorzTableSplitPointsExtractor::CHorzTableSplitPointsExtractor(const CSRect& rect, const IExtractedObjects* objects,
    const CLineFragments* lines, const CArray<CSeparatorVariant>& separators, int lineHeight)
    : rect(rect)
    , objects(objects)
    , lines(lines)
    , separators(separators)
    , lineHeight(lineHeight)
{
    VEXO_ASSUME(lineHeight >= 1);
}

CChangeableSplitPoints CHorzTableSplitPointsExtractor::Extract() const
{
    CChangeableSplitPoints splitPoints = createExplicitSeparatorsSplitPoints();
    if (!isOnlyExplicitSeparatorsMode)
        AppendArray(createWhiteSplitPoints(), splitPoints);
    return splitPoints;
}

CChangeableSplitPoints CHorzTableSplitPointsExtractor::createExplicitSeparatorsSplitPoints() const
{
    CSeparatorSplitPoints sure;
    CArray<CSeparatorVariant> postponed;
    addSeparatorsSplitPoints(sure, postponed);
    CChangeableSplitPoints inversion = CreateInversionSplitPoints(AX_Horizontal, *objects, rect);

    CChangeableSplitPoints splitPoints;
    for (CChangeableSplitPoints* kind : { &sure.Black, &sure.Dotted, &sure.Gradient, &inversion }) {
        SortAndMergeSplitPoints(*kind);
        AppendArray(*kind, splitPoints);
    }
    SortAndMergeSplitPoints(splitPoints);

    // A doubtful separator counts only as a piece of the one boundary that it lines up with.
    CSeparatorSplitPoints aligned;
    for (const CSeparatorVariant& separator : postponed) {
        if (CountIf(splitPoints, [&](const auto& point) { return point->OverlapsVertically(separator.Rect(), 1); })
            == 1)
            addSeparatorSplitPoint(separator, false, aligned);
    }
    for (const CChangeableSplitPoints* kind : { &aligned.Black, &aligned.Dotted, &aligned.Gradient })
        AppendArray(*kind, splitPoints);
    SortAndMergeSplitPoints(splitPoints);
    return splitPoints;
}

void CHorzTableSplitPointsExtractor::addSeparatorsSplitPoints(
    CSeparatorSplitPoints& found, CArray<CSeparatorVariant>& postponed) const
{
    const CUnderlineExpert expert(objects);
    for (const CSeparatorVariant& separator : separators) {
        if (separator.IsNull() || separator.IsVertical() || !separator.Rect().Intersects(rect))
            continue;
        if (mayBelongToText(separator, expert) || !addSeparatorSplitPoint(separator, true, found))
            postponed.push_back(separator);
    }
}

// It is short, or an underline, or a line to be filled in.
bool CHorzTableSplitPointsExtractor::mayBelongToText(
    const CSeparatorVariant& separator, const CUnderlineExpert& expert) const
{
    if (separator.Width() < minSeparatorWidth * lineHeight)
        return true;

    const CSRect clipped = separator.Rect() & rect;
    if (separator.Width() < maxUnderlineShare * rect.Width()) {
        const CSRect around = clipped.Inflated(0, underlineSearchDistance * clipped.Height());
        if (expert.FindUnderline(separator, lines->GetRectObjects(around)) != -1)
            return true;
    }
    if (!separator.IsDottedSeparator())
        return false;
    const CSRect row = rect.WithInterval(AX_Vertical, clipped.VertInterval().Inflated(clipped.Height()));
    return expert.FindLineExtension(separator, lines->GetRectObjects(row)) != -1;
}

// False when the strict test refuses the separator.
bool CHorzTableSplitPointsExtractor::addSeparatorSplitPoint(
    const CSeparatorVariant& separator, bool isStrict, CSeparatorSplitPoints& found) const
{
    const auto create = [&](TSplitCause cause) {
        return CreateSplitPoint(AX_Horizontal, separator.Rect() & rect, cause, separator.GetQuality());
    };
    if (separator.IsBlackSeparator() && isShadedRow(*separator.GetBlackSeparator())) {
        for (const int edge : { separator.Top(), separator.Bottom() }) {
            AddEdgeSplitPoint(AX_Horizontal, separator.Rect(), edge, rect, SC_GradientSeparator, separator.GetQuality(),
                found.Gradient);
        }
    } else if (separator.IsBlackSeparator()) {
        found.Black.push_back(create(SC_BlackSeparator));
    } else if (separator.IsDottedSeparator()) {
        if (isStrict && !IsDottedRule(*separator.GetDottedSeparator(), lineHeight, &CSRect::MinDimension))
            return false;
        found.Dotted.push_back(create(SC_DottedSeparator));
    } else if (separator.IsGradientSeparator()) {
        found.Gradient.push_back(create(SC_GradientSeparator));
    }
    return true;
}

// The bar is thicker than a line on average, and text of the table stands at its height.
bool CHorzTableSplitPointsExtractor::isShadedRow(const CBlackSeparator& bar) const
{
    const CRasterObjectInfo* ink = bar.RasterInfo();
    if (ink == nullptr || ink->BlackPixelsCount() <= WideProduct(lineHeight, ink->Statistics().verticalRuns))
        return false;
    const CSRect clipped = bar.Rect() & rect;
    return std::ranges::any_of(lines->GetHorzStripObjects(clipped.top, clipped.bottom),
        [&](const CLineFragment* line) { return line->IsInsideRect(rect.Inflated(lineHeight)); });
}

} // namespace Paginax
