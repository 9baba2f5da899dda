/*
 * Reads a region that holds both normal and inverted text by dividing it into rows. The rows with
 * words of inverted blocks form bands; the part of the region inside them is read as inverted
 * text, the rest as normal. Each run gets barriers from the other's rows: the bands for the normal
 * one, the gaps between them for the inverted one. The two results are then joined and sorted, and
 * where lines of both kinds are present, nested ones are removed. On request, gaps between
 * inverted failures are added to the failures.
 */
#include "elements/lines/MixedInversionLinesExtractor.h"

#include "elements/lines/LinesExtractor.h"
#include "elements/lines/extended/ExtendedLinesExtractor.h"
#include "elements/xycut/RxycPage.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/IntervalTools.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using TLines = CArray<CPtr<const CLineDocumentModelObject>>;

CArray<CSInterval> createKernelIntervals(const TLines& lines)
{
    // Only the rows from upper line to base line count, so a descender that reaches into a gap
    // does not make it a normal line's.
    return Mapped(lines, [](const auto& line) { return CSInterval(line->GetUpperLine(), line->GetBaseLine()); });
}

// Dark ground on which nothing could be read, with no normal line in between, is most likely one picture.
CArray<CSInterval> findAdditionalFailureIntervals(const CArray<CSInterval>& invertedFailures, const TLines& normalLines)
{
    const CArray<CSInterval> kernels = createKernelIntervals(normalLines);
    CArray<CSInterval> failures;
    // Expects the failures sorted by start. Failures at 100 to 140 and 160 to 200 add 140 to 160,
    // unless a normal kernel crosses those rows; failures that touch add nothing.
    for (int i = 1; i < SizeOf(invertedFailures); ++i) {
        const CSInterval gap(invertedFailures[i - 1].end, invertedFailures[i].start);
        if (!gap.IsEmpty() && std::ranges::none_of(kernels, [&](CSInterval kernel) { return kernel.Intersects(gap); }))
            failures.push_back(gap);
    }
    return failures;
}

// The fragments of the lines that go become left-overs.
void removeNestedLines(CLineExtractionResult& result)
{
    // The filter removes lines in place, so this copy is needed to find out which ones went and to
    // keep them alive until their fragments are taken.
    const TLines allLines = result.Lines;
    CLinesExtractor::FilterLinesByContext(result.Lines);
    for (const auto& line : allLines) {
        if (!HasItem(result.Lines, line))
            AppendArray(line->GetWordFragments(), result.WordFragments);
    }
}

CLineExtractionResult join(const CLineExtractionResult& normal, const CLineExtractionResult& inverted,
    const CArray<CSInterval>& additionalFailures)
{
    CLineExtractionResult result = normal;
    AppendArray(inverted.Lines, result.Lines);
    AppendArray(inverted.DropCaps, result.DropCaps);
    AppendArray(inverted.WordFragments, result.WordFragments);
    AppendArray(inverted.FailureIntervals, result.FailureIntervals);
    AppendArray(additionalFailures, result.FailureIntervals);

    SortBy(result.Lines, &CLineDocumentModelObject::GetBaseLine);
    // The filter needs the order by base line made just above. Lines of different inversion can
    // only be neighbours when both runs found some.
    if (!normal.Lines.empty() && !inverted.Lines.empty())
        removeNestedLines(result);
    SortByTopLeft(result.DropCaps);
    // Must follow the removal of nested lines, which appends their fragments.
    SortByTopLeft(result.WordFragments);
    SortBy(result.FailureIntervals, &CSInterval::Start);
    return result;
}

} // namespace

CMixedInversionLinesExtractor::CMixedInversionLinesExtractor(const Image::IRegion* region,
    const Folimar::IPageObjects* pageObjects, const CRxycPage& rxycPage, bool isVerticalCjk, bool isRightToLeft)
    : region(region)
    , pageObjects(pageObjects)
    , rxycPage(rxycPage)
    , isVerticalCjk(isVerticalCjk)
    , isRightToLeft(isRightToLeft)
{
}

CMixedInversionLinesExtractor::~CMixedInversionLinesExtractor() = default;

void CMixedInversionLinesExtractor::Extract(CLineExtractionResult& result) const
{
    VEXO_ASSUME(result.IsEmpty());
    const CArray<CSInterval> bands = findInversionIntervals();
    // Each band is drawn across the full width of the region's bounding rectangle. The
    // intersection below brings it back to the region's real shape.
    const auto invertedPart = ImageWrapper::CreateRegion(
        bands, [this](CSInterval band) { return region->Rect().WithInterval(AX_Vertical, band); });
    invertedPart->Intersect(region);

    const CLineExtractionResult normal = doExtractLines(region->Subtracted(invertedPart), bands, false);
    // Between bands at 40 to 60 and 90 to 110, the barrier is 60 to 90, so no inverted line can
    // reach from one band into the next.
    const CLineExtractionResult inverted = doExtractLines(invertedPart, IntervalTools::GapsBetween(bands), true);
    result = join(normal, inverted,
        shouldAddAdditionalFailureIntervals ? findAdditionalFailureIntervals(inverted.FailureIntervals, normal.Lines)
                                            : CArray<CSInterval>());
}

// The rows of the words of the inverted leaves, merged. An empty box on dark ground is a leaf without words.
CArray<CSInterval> CMixedInversionLinesExtractor::findInversionIntervals() const
{
    const auto coverage = rxycPage.CreateMaximalOverlapsCoverage(region, WorstQuality);
    VEXO_ASSUME(coverage != nullptr);
    CArray<CSInterval> bands;
    for (const CRxycBlock* block : coverage->Blocks()) {
        if (!block->IsInverted() || block->Rect().IsEmpty())
            continue;
        const CSRect words = block->CalculateObjectsRect(true, pageObjects->ExtractedObjects()->RasterComponents());
        if (!words.IsEmpty())
            bands.push_back(words.VertInterval());
    }
    // Blocks side by side can give overlapping rows: 40 to 60 and 50 to 70 become 40 to 70. The
    // bands also serve as barriers, which the extractor requires sorted by start.
    return IntervalTools::Merged(std::move(bands), 0);
}

CLineExtractionResult CMixedInversionLinesExtractor::doExtractLines(
    const Image::IRegion* part, const CArray<CSInterval>& barriers, bool isInverted) const
{
    CLineExtractionResult result;
    // An extractor must not be given an empty region. The inverted part is empty when there are no
    // bands, the normal part when the bands cover everything.
    if (part->IsEmpty())
        return result;
    // Shared by both kinds of extractor. Drop caps are allowed or banned before the extraction
    // starts, and the temporary extractor lives until it is done.
    const auto run = [&](auto&& extractor) {
        extractor.ProhibitDropCaps(isDropCapsProhibited);
        extractor.Extract(result);
    };
    if (shouldUseExtendedExtractor)
        run(CExtendedLinesExtractor(part, pageObjects, barriers, isInverted, isVerticalCjk, isRightToLeft));
    else
        run(CLinesExtractor(part, pageObjects, barriers, isInverted, isVerticalCjk, isRightToLeft));
    return result;
}

} // namespace Paginax
