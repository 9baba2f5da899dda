/*
 * Reads the rectangle above or below the columns as one plain column and refuses it when it is too
 * tall for a header or footer. The height is tested by the coverage's blocks, which needs no
 * generated instance, and again by the lines of the instance itself. Both tests can take the
 * tallest lines off the height first, so that a large heading does not count against the strip.
 */
#include "models/multi_column/Strips.h"

#include "framework/Competition.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::MultyColumn {
namespace {

constexpr CQuality minStripQuality{ 409 };
constexpr int headingLinesCount = 2;
// Of all that a column may hold beside text, a strip has only ruled tables.
constexpr CContextAttributes stripAttributes{ DMCA_DontSearchIncuts, DMCA_DontExtractTablesOfContents,
    DMCA_DontExtractWhiteTables, DMCA_DontExtractPictures, DMCA_DontExtractCharts, DMCA_Incut };

// A band of text.
struct CParagraphWithLines {
    CSInterval Interval;
    int LineHeight;
};

int calcHighestLinesHeight(const CColumn& column, int count)
{
    CArray<int> heights;
    for (const CParagraphDocumentModelObject* paragraph : column.GetParagraphs()) {
        for (const auto& line : paragraph->GetLines())
            heights.push_back(line->Height());
    }
    // With no more lines than asked for, the whole region's height stands in for the sum, so the
    // spacing around one or two lines does not count either.
    if (SizeOf(heights) <= count)
        return column.GetExtractionRegion()->Rect().Height();
    StableSort(heights, std::greater());
    return SumOf(std::span(heights).first(count));
}

// Estimates the lines from the blocks. For two lines, a band 30 high with lines of 30 gives one, a
// band 100 high with lines of 20 gives the other, and the result is 50.
int calcHighestLinesHeight(const CBlocks& blocks, int count)
{
    CArray<CParagraphWithLines> bands;
    for (const CSInterval rows : IntervalTools::Merged(IntervalsOf(blocks, AX_Vertical), 0)) {
        const auto inside =
            Filtered(blocks, [&](const CRxycBlock* block) { return rows.Contains(block->Rect().VertInterval()); });
        // A band whose blocks have no line height gives -1 and is dropped, which keeps the
        // division below valid.
        if (const int lineHeight = MaxOf(inside, &CRxycBlock::GetLineHeight, -1); lineHeight != -1)
            bands.push_back({ rows, lineHeight });
    }
    SortDescendingBy(bands, &CParagraphWithLines::LineHeight);

    int height = 0;
    for (const CParagraphWithLines& band : bands) {
        VEXO_ASSUME(band.LineHeight > 0);
        const int taken = std::min(count, band.Interval.Length() / band.LineHeight);
        count -= taken;
        height += taken * band.LineHeight;
    }
    return height;
}

bool isLow(int height, int columnsHeight)
{
    return height <= maxHeaderOrFooterToColumnsRatio * columnsHeight;
}

bool isModelHeaderOrFooter(const CDocumentModelInstance& strip, int columnsHeight)
{
    // The qualified name is needed: a plain one would stop at the two overloads of the unnamed
    // namespace and miss the one for instances.
    return isLow(strip.GetRegion()->Rect().Height() - MultyColumn::calcHighestLinesHeight(strip), columnsHeight);
}

} // namespace

CPtr<CDocumentModelInstance> generateColumnOnHeaderOrFooter(const CPage& page, const CSRect& rect)
{
    CDocumentModelContext context = page.Context;
    context.SetRegion(page.Context.GetRegion()->Intersected(rect));
    if (context.GetRegion()->IsEmpty())
        return nullptr;
    context.SetAllowedModels({ DM_SingleColumn });
    context.GetAttributesRW() |= stripAttributes;
    const auto generator = CreateLayoutGenerator(context.GetRxycPage());
    generator->Initialize(context);
    return generator->GenerateAcceptableInstance(minStripQuality);
}

CPtr<CDocumentModelInstance> GenerateLowStrip(const CPage& page, const CSRect& rect, int columnsHeight)
{
    const auto strip = generateColumnOnHeaderOrFooter(page, rect);
    return strip != nullptr && isModelHeaderOrFooter(*strip, columnsHeight) ? strip : nullptr;
}

bool isModelHeaderOrFooter(const CRxycCoverage& coverage, const CSRect& rect, int columnsHeight)
{
    // The full height is tried first, which spares a rectangle that is low as it stands the search
    // through the blocks.
    return isLow(rect.Height(), columnsHeight)
        || isLow(rect.Height() - calcHighestLinesHeight(ItemsInside(coverage.Blocks(), rect), headingLinesCount),
            columnsHeight);
}

int calcHighestLinesHeight(const CDocumentModelInstance& strip)
{
    // The cast holds for strips generated here, since DM_SingleColumn is the only model allowed to
    // them.
    return calcHighestLinesHeight(*CheckCast<CSingleColumnDocumentModelInstance>(strip).GetColumn(), headingLinesCount);
}

} // namespace Paginax::MultyColumn
