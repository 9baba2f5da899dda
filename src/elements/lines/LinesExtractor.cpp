// The extractor's pipeline, the choice of its fragments and its kernels. The steps are in the files beside this one.
#include "elements/lines/LinesExtractor.h"

#include "elements/lines/LinesExtractor.Line.h"
#include "elements/lines/kernels/LineKernelsExtractor.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {

using namespace LineAssembly;

namespace {

// Only sure text shapes the kernels: the very sure, and the fairly sure unless it rather looks like punctuation.
constexpr CQuality minVerySureTextQuality{ 491 };
constexpr CQuality minSureTextQuality{ 307 };
constexpr CQuality minSurePunctuationQuality{ 512 };

// Text quality of 491 or more passes at once. From 307 to 490 the punctuation quality must not
// exceed 512, so 400 passes with 512 and fails with 513.
bool isSureText(const CWordFragment& fragment)
{
    return fragment.TextQuality() >= minVerySureTextQuality
        || (fragment.TextQuality() >= minSureTextQuality && fragment.PunctuationQuality() <= minSurePunctuationQuality);
}

// A kernel may give up one row to a barrier. False when that does not get it clear.
bool trimByBarrier(CLineKernel& kernel, CSInterval barrier)
{
    // A kernel already clear of the barrier is left as it is.
    if (!kernel.Rows().Intersects(barrier))
        return true;
    // With a barrier at 20 to 25, a kernel at 10 to 21 shrinks to 10 to 20 and is clear. One at 10
    // to 22 overlaps by two rows, matches neither test and fails.
    if (kernel.BaseLine == barrier.start + 1)
        kernel.BaseLine = barrier.start;
    if (kernel.UpperLine == barrier.end - 1)
        kernel.UpperLine = barrier.end;
    // A kernel one row high may have given up its only row, hence the test of the height. The
    // kernel may have been changed even when the answer is false, so the caller has to drop it.
    return kernel.Height() > 0 && !kernel.Rows().Intersects(barrier);
}

void deleteExcludedWordFragments(TFragments& fragments)
{
    std::erase_if(fragments, isUsed);
}

// Takes its argument by value, so the extractor's own array keeps its order.
TFragments sortedByTop(TFragments fragments)
{
    SortByTop(fragments);
    return fragments;
}

TFragments held(const CArray<const CWordFragment*>& fragments)
{
    return { fragments.begin(), fragments.end() };
}

// The region's rows in the interval, less the drop caps and all that lies left of them.
CPtr<Image::IRegion> regionBesideDropCaps(
    const Image::IRegion& region, CSInterval interval, const CLinesExtractor::TDropCaps& dropCaps)
{
    const CSRect strip = region.Rect().WithInterval(AX_Vertical, interval);
    const auto part = region.Intersected(strip);
    for (const auto& dropCap : dropCaps) {
        // The left side is moved one pixel beyond the strip so that nothing remains left of the
        // drop cap. Only the drop cap's own rows are cut; rows of the strip above or below it keep
        // their full width.
        if (dropCap->OverlapsVertically(strip))
            part->Subtract(dropCap->Rect().WithSide(SD_Left, strip.left - 1));
    }
    return part;
}

} // namespace

CLinesExtractor::CLinesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const CArray<CSInterval>& barrierIntervals, bool isInverted, bool isVerticalCjk, bool isRightToLeft)
    : CLinesExtractor(region, pageObjects, barrierIntervals, isInverted, isVerticalCjk, isRightToLeft, {})
{
    // The delegated constructor has already run init() and stored an empty set of fragments, which
    // this call replaces.
    fillWordFragmentsByRegion();
}

CLinesExtractor::CLinesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const CArray<CSInterval>& barrierIntervals, bool isInverted, bool isVerticalCjk, bool isRightToLeft,
    const TFragments& wordFragments)
    : region(region)
    , pageObjects(pageObjects)
    , barrierIntervals(barrierIntervals)
    , isInverted(isInverted)
    , isVerticalCjk(isVerticalCjk)
    , isRightToLeft(isRightToLeft)
{
    init();
    fillWordFragments(wordFragments);
}

// Defined here because the header only declares the object extraction types that the members hold.
CLinesExtractor::~CLinesExtractor() = default;

// The raw lines must be complete, with the second attempt beside drop caps included, before they
// are turned into document objects. Until the end, the left-overs also hold fragments in use, and
// only their marks tell them apart.
void CLinesExtractor::Extract(CLineExtractionResult& result) const
{
    VEXO_ASSUME(result.IsEmpty());
    TLines lines;
    extractRawLines(lines, result.DropCaps, result.FailureIntervals, result.WordFragments);
    reextractNearDropCaps(lines, result);

    createLines(lines, result.Lines);
    // FilterLinesByContext compares neighbours and needs this order. Lines from the second attempt
    // were appended at the end, whatever their position.
    SortBy(result.Lines, &CLineDocumentModelObject::GetBaseLine);
    FilterLinesByContext(result.Lines);
    filterDropCaps(result.Lines, result.DropCaps);
    SortByTop(result.DropCaps);
    deleteExcludedWordFragments(result.WordFragments);
    // Sorted last, since the second attempt appends its failures out of order.
    SortBy(result.FailureIntervals, &CSInterval::Start);
}

CPtr<CLineDocumentModelObject> CLinesExtractor::ExtractSingleLine(TDropCaps& dropCaps, TFragments& leftOver) const
{
    // Cleared here because extractSingleLine may return null before it fills either array.
    dropCaps.clear();
    leftOver.clear();
    return extractSingleLine(dropCaps, leftOver);
}

void CLinesExtractor::init()
{
    VEXO_ASSUME(region != nullptr && !region->IsEmpty());
    VEXO_ASSUME(std::ranges::is_sorted(barrierIntervals, {}, &CSInterval::Start));
    objectsExtraction = CreateObjectsExtraction();
    // The session is later used to turn the parts of a cut fragment into fragments of their own.
    objectsExtractionSession = objectsExtraction->CreateSession(*pageObjects->ExtractionParams());
}

void CLinesExtractor::fillWordFragmentsByRegion()
{
    fillWordFragments(held(selectWordFragments(pageObjects->ExtractedObjects()->WordFragments().Map(), *region)));
}

void CLinesExtractor::fillWordFragments(const TFragments& fragments)
{
    wordFragments = fragments;
    wordFragmentsMap.SetEstimatedObjectsCount(SizeOf(fragments));
    for (const auto& fragment : fragments) {
        wordFragmentsMap.AddObject(fragment);
        // The marks sit in the shared fragments, not in the extractor. When
        // reextractRawLinesInInterval hands free fragments to a nested extractor, this also wipes
        // any bad mark from the first attempt, so they are judged afresh.
        fragment->SetScratchBit(M_Bad | M_Used, false);
    }
}

CLinesExtractor::TCandidates CLinesExtractor::selectWordFragments(
    const CWordFragmentsMap& source, const Image::IRegion& part) const
{
    const auto dilated = part.Inflated(GetMaxWordFragmentOutstanding(), GetMaxWordFragmentOutstanding());
    const CSRect bounds = dilated->Rect();
    const bool isRectangular = dilated->IsRectangular();
    // For a region with columns 100 to 200, the dilated one has 99 to 201. A fragment at 99 to 120
    // is taken, one at 98 to 120 is not. The exact region test is needed only where the shape is
    // not a rectangle, and the last test drops fragments that lie wholly in the added margin.
    return Filtered(source.GetRectObjects(part.Rect()), [&](const CWordFragment* fragment) {
        return fragment->IsInverted() == isInverted && fragment->IsInsideRect(bounds)
            && (isRectangular || IsObjectInsideRegion(fragment, dilated, bounds))
            && part.HasIntersection(CRect(fragment->Rect()));
    });
}

// `leftOver` receives all the fragments, and the pieces of those that were cut; the marks tell which are free.
void CLinesExtractor::extractRawLines(
    TLines& lines, TDropCaps& dropCaps, TIntervals& failureIntervals, TFragments& leftOver) const
{
    TKernels kernels = extractKernels();
    // Trimming comes first because the marking, the building of lines and the cutting of fragments
    // all use the same kernels.
    correctKernels(kernels);
    markBadWordFragments(kernels, wordFragmentsMap, pageObjects->Resolution());

    TLines emptyLines;
    buildLines(kernels, lines, emptyLines);
    initFailureIntervals(lines, emptyLines, failureIntervals);
    correctLines(lines, emptyLines, failureIntervals);

    // All fragments go in, used or not, as the search for drop caps and the splitting pick their
    // candidates from this list.
    leftOver = sortedByTop(wordFragments);
    findDropCaps(lines, leftOver, dropCaps);
    // The pieces are kept apart until the end, so both calls of filterLines see only the original
    // fragments in `leftOver`.
    const TFragments pieces = splitWordFragments(kernels, lines, emptyLines, leftOver);
    filterLines(leftOver, lines, failureIntervals);

    postBuildLines(lines);
    if (shouldBuildCurvedLines)
        buildCurvedLines(lines);
    // The steps since the first filtering may have changed the lines, so they are judged again.
    filterLines(leftOver, lines, failureIntervals);
    correctLines(lines, emptyLines, failureIntervals);

    if (!pieces.empty()) {
        AppendArray(pieces, leftOver);
        SortByTop(leftOver);
    }
}

// A drop cap spoils the profile of the lines beside it, so what failed there is tried again without it.
void CLinesExtractor::reextractNearDropCaps(TLines& lines, CLineExtractionResult& result) const
{
    // The spoilt intervals leave the list of failures here. What fails again is reported by the
    // nested run, perhaps with other bounds, and is appended while the loop walks this separate
    // list.
    const TIntervals spoilt = ExtractIf(result.FailureIntervals,
        [&](CSInterval interval) { return isIntervalOverlapsWithDropCaps(interval, result.DropCaps); });
    for (const CSInterval interval : spoilt | std::views::reverse)
        reextractRawLinesInInterval(interval, result.DropCaps, lines, result.FailureIntervals, result.WordFragments);
}

void CLinesExtractor::reextractRawLinesInInterval(CSInterval interval, const TDropCaps& dropCaps, TLines& lines,
    TIntervals& failureIntervals, TFragments& leftOver) const
{
    VEXO_ASSUME(!isDropCapsProhibited && !dropCaps.empty());
    VEXO_ASSUME(std::ranges::is_sorted(dropCaps, {}, SideKey(SD_Top)));
    const auto part = regionBesideDropCaps(*region, interval, dropCaps);
    // The drop caps may take up the whole strip. Then there is nothing to read, and the interval
    // does not return to the failures.
    if (part->IsEmpty())
        return;

    // What a line holds already must not be offered to a second one.
    TFragments fragments = held(selectWordFragments(wordFragmentsMap, *part));
    deleteExcludedWordFragments(fragments);
    CHashTable<const CWordFragment*> handedOver;
    for (const auto& fragment : fragments)
        handedOver.Add(fragment);
    // The nested run gives back all the fragments it was given, so they must leave this list first
    // or they would appear in it twice.
    std::erase_if(leftOver, [&](const CWordFragment* fragment) { return handedOver.Has(fragment); });

    CLinesExtractor extractor(part, pageObjects, barrierIntervals, isInverted, isVerticalCjk, isRightToLeft, fragments);
    extractor.CopyOptionsOf(*this);
    // Set after the options are copied, or the copy would lift the ban again. The nested run works
    // on a strip from which the known drop caps are already cut.
    extractor.ProhibitDropCaps(true);
    TLines newLines;
    CLineExtractionResult found;
    // Calls the raw step rather than Extract, so the second attempt is not followed by a third and
    // the lines stay in their working form.
    extractor.extractRawLines(newLines, found.DropCaps, found.FailureIntervals, found.WordFragments);
    VEXO_ASSUME(found.DropCaps.empty());

    std::ranges::move(newLines, std::back_inserter(lines));
    AppendArray(found.FailureIntervals, failureIntervals);
    // Used fragments come along too. Their marks were set on the shared objects, so the final
    // clean-up in Extract removes them.
    AppendArray(found.WordFragments, leftOver);
}

CPtr<CLineDocumentModelObject> CLinesExtractor::extractSingleLine(TDropCaps& dropCaps, TFragments& leftOver) const
{
    const auto kernel = extractSingleLineKernel();
    if (!kernel)
        return nullptr;

    TLines lines;
    TLines emptyLines;
    TIntervals failureIntervals;
    buildLines({ *kernel }, lines, emptyLines);
    correctLines(lines, emptyLines, failureIntervals);
    // Anything but exactly one line counts as failure, and the output arrays are still untouched
    // at this point.
    if (lines.size() != 1)
        return nullptr;

    leftOver = sortedByTop(wordFragments);
    findDropCap(lines, leftOver, dropCaps);
    deleteExcludedWordFragments(leftOver);
    return createLine(*lines.front());
}

Folimar::TTextGraphicsType CLinesExtractor::script() const
{
    return pageObjects->ExtractionParams()->TextGraphicsType();
}

const CExtendedRleImage& CLinesExtractor::getExtendedRleImage() const
{
    const IExtractedObjects& objects = *pageObjects->ExtractedObjects();
    // The image must match the inversion of the fragments, because kernels are found in it and the
    // ink of cut pieces is taken from it.
    return isInverted ? objects.InvertedExtendedImage() : objects.ExtendedImage();
}

CLinesExtractor::TCandidates CLinesExtractor::fillKernelWordFragments() const
{
    TCandidates fragments = PointersOf(wordFragments);
    std::erase_if(fragments, [](const CWordFragment* fragment) { return isUsed(fragment) || !isSureText(*fragment); });
    return fragments;
}

CLinesExtractor::TKernels CLinesExtractor::extractKernels() const
{
    return CLineKernelsExtractor(
        getExtendedRleImage(), region, fillKernelWordFragments(), pageObjects->ExtractionParams())
        .Extract();
}

std::optional<CLineKernel> CLinesExtractor::extractSingleLineKernel() const
{
    return CLineKernelsExtractor(
        getExtendedRleImage(), region, fillKernelWordFragments(), pageObjects->ExtractionParams())
        .ExtractSingleLineKernel();
}

void CLinesExtractor::correctKernels(TKernels& kernels) const
{
    for (const CSInterval barrier : barrierIntervals | std::views::reverse) {
        for (int i = SizeOf(kernels) - 1; i >= 0 && kernels[i].BaseLine > barrier.start; --i) {
            if (!trimByBarrier(kernels[i], barrier))
                kernels.erase(kernels.begin() + i);
        }
    }
}

} // namespace Paginax
