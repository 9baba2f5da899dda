#include "models/shadow/estimates/ShadowEstimates.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Image.h>

namespace Paginax {
namespace {

constexpr CQuality maxBonusPerSide{ 128 };
// What a line earns, before its black is taken off.
constexpr rational lineCreditInPuncts{ 1, 2 };
// In inches: the most black that one row or column is charged with, and the white that makes a full margin.
constexpr rational maxRowBlack{ 1, 16 };
constexpr rational maxColumnBlack{ 1, 24 };
constexpr rational fullMargin{ 1, 2 };

// The best credit of the lines before the border, plus what those after it add. Both are counted from the border.
CQuality rateWhiteLines(const CShadedPage& page, CInterval lines, int border, const std::function<int(int)>& blackOf)
{
    const int unit = page.ToPixels(lineCreditInPuncts) + 1;
    const int limit = (fullMargin.TruncOf(page.Context.Resolution()) + 1) * unit;
    int best = 0;
    const auto scan = [&](int line, int step) {
        for (int credit = best; lines.Contains(line) && best <= limit; line += step) {
            credit += unit - blackOf(line);
            best = std::max(best, credit);
        }
    };
    scan(border - 1, -1);
    scan(border, 1);
    return RisingRamp(best - 1, 0, limit);
}

int calcBlackCount(const Image::CRleStroke* runs, CInterval columns)
{
    return SumOf(Image::Strokes(runs), [&](Image::CRleStroke run) { return columns.Overlap({ run.Start, run.End }); });
}

CQuality estimateVerticalWhitespace(const CShadedPage& page, const CSRect& strip, int borderY)
{
    const auto reader = page.Objects().PageImage().GetImageReader<Image::IRLEImageReader>();
    const int maxBlack = maxRowBlack.TruncOf(page.Context.Resolution());
    return rateWhiteLines(page, strip.VertInterval(), borderY,
        [&](int y) { return std::min(calcBlackCount(reader->Line(y), strip.HorzInterval()), maxBlack); });
}

// The height of the objects in each column, and a closing 0.
CArray<int> calcProjectionInRect(const IExtractedObjects& objects, const CSRect& rect)
{
    CProfileBuilder projection({ rect.left, rect.right + 1 });
    const auto add = [&](const CRect& piece) {
        const CRect inside = piece & CRect(rect);
        projection.Add(inside.HorzInterval(), inside.Height());
    };
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(rect))
        std::ranges::for_each(word->GetRegion()->GetRects(), add);
    for (const bool isVertical : { false, true }) {
        std::ranges::for_each(objects.BlackSeparators(isVertical).GetRectObjects(rect), add, &CPageObject::Rect);
        std::ranges::for_each(objects.DottedSeparators(isVertical).GetRectObjects(rect), add, &CPageObject::Rect);
    }
    return projection.Build();
}

// Half a line of objects in a column still passes for white.
CQuality estimateHorizontalWhitespace(const CShadedPage& page, const CSRect& strip, int borderX)
{
    const auto projection = calcProjectionInRect(page.Objects(), strip);
    const int maxBlack = maxColumnBlack.TruncOf(page.Context.Resolution()) + 1;
    // The border's own column counts with those left of it, also when it closes the strip.
    const CInterval columns(strip.left, std::max(strip.Right(), borderX + 1));
    return rateWhiteLines(page, columns, borderX + 1,
        [&](int x) { return std::clamp(At(projection, x - strip.left) - (page.LineHeight / 2 + 1), 0, maxBlack); });
}

} // namespace

CQuality calcBonusForWhitespaceAroundPage(const CShadedPage& page, const Image::IRegion* nonShadowRegion)
{
    const CSRect unshaded = nonShadowRegion->Rect();
    const int reach = page.Context.Resolution() + 1;
    CQuality bonus = WorstQuality;
    for (const TSide side : { SD_Top, SD_Bottom, SD_Left, SD_Right }) {
        const CSRect strip = unshaded.InnerStrip(side, reach).Extended(side, reach)
            & unshaded.WithSide(side, page.Context.GetRect().Side(side));
        const auto estimate = AxisOf(side) == AX_Vertical ? estimateVerticalWhitespace : estimateHorizontalWhitespace;
        bonus |= estimate(page, strip, unshaded.Side(side)) * maxBonusPerSide;
    }
    return bonus;
}

} // namespace Paginax
