/*
 * Turns the words and gradient components of a region into pictures, each held as a set of
 * rectangles until the end. The constructor picks the good lines, builds frames, strips the labels
 * from frames that are mostly picture, then keeps the frames without text. Build hands these to a
 * processor as fixed anchors and boxes, seeds hypotheses, and alternates merging and growing until
 * nothing changes. Straightening may push rectangles over words, so the text filter runs before
 * and after it. The steps pass their data through members, and each relies on what earlier ones
 * left there.
 */
#include "elements/pictures/builder/PictureBuilder.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// A good line rates above this.
constexpr CQuality minQualityForGoodLine{ 614 };
constexpr CQuality minQualityForSureWhiteSeparator{ 768 };
constexpr CQuality minQualityForSureAnchorSeparator{ 512 };
// A word that is no better may belong to a picture.
constexpr CQuality maxPossibleNonTextFragmentQuality{ 768 };

// A separator of half this length may be part of a box's side. Edges of tones are less to be trusted than rules.
constexpr int minBlackBoxSideInPuncts = 36;
constexpr int minGradientBoxSideInPuncts = 72;
constexpr int minAnchorSeparatorLengthInPuncts = 36;
// What starts a picture is larger than any letter.
constexpr int minPrimeSizeInPuncts = 18;
// Without good lines lineHeight is -1, so the product is -2 and the size in puncts decides alone.
constexpr int minPrimeSizeInLines = 2;
// Objects are sought a third of a rectangle's size beyond it, and this far at least.
constexpr int searchDepthDivisor = 3;
constexpr int minSearchDepthInPuncts = 8;
// Up to a tenth of a gutter may be ink, and of a picture text.
constexpr int negligibleShareDivisor = 10;

template<class Separators>
void addSeparatorsToBuilder(const Separators& separators, int minSide, CSeparatorsBoxesBuilder& builder)
{
    for (const auto* separator : separators) {
        // Doubling the length avoids rounding half of an odd limit: with a minSide of 75, a length
        // of 38 passes and 37 does not.
        if (2 * separator->Length() >= minSide)
            builder.AddSeparator(separator);
    }
}

} // namespace

CPictureBuilder::CPictureBuilder(
    const Image::IRegion* region, const IExtractedObjects* objects, const CArray<CPtr<const CLineFragment>>& lines)
    : region(region)
    , regionRect(this->region->Rect())
    , objects(objects)
    , resolution(objects->Resolution())
    , linesCalculator(objects)
    , lines(lines)
{
    // The order matters. Labels must be gone from goodLines before filterSeparatorsBoxes runs, or
    // a framed drawing with labels would count as a box with text and be dropped.
    separateToGoodAndBadLines();
    buildSeparatorsBoxes();
    filterGoodLinesByBoxes();
    filterSeparatorsBoxes();
}

void CPictureBuilder::Build(CArray<CPtr<CPictureDocumentModelObject>>& pictures)
{
    // The anchors are gathered here, once, so goodLines and separatorsBoxes must be final by now.
    const CProcessor processor = createPictureProcessor();
    collectPrimes(processor);
    buildHypotheses(processor);
    filterHypotheses();
    correctHypothesesBySeparators();
    simplifyHypotheses();
    filterHypotheses();
    pictures = copyFoundHypothesesToResult();
}

// Lines at or below the limit are simply missing from goodLines, which leaves their words open to
// pictures unless a word rates well by itself.
void CPictureBuilder::separateToGoodAndBadLines()
{
    CArray<const CLineFragment*> good;
    for (const auto& [line, quality] : linesCalculator.QualifiedLines(lines)) {
        if (quality > minQualityForGoodLine) {
            good.push_back(line);
            goodLines.AddObject(line);
        }
    }
    // Taken before filterGoodLinesByBoxes removes labels, so these still count in the median.
    lineHeight = MedianLineThickness(good);
}

void CPictureBuilder::buildSeparatorsBoxes()
{
    CSeparatorsBoxesBuilder builder(region, resolution);
    builder.UseCornersBuilder(true);
    builder.ProhibitFilterBySize(true);
    const int minBlackSide = FromPunctsToPixels(minBlackBoxSideInPuncts, resolution);
    addSeparatorsToBuilder(objects->HorzBlackSeparators(), minBlackSide, builder);
    addSeparatorsToBuilder(objects->VertBlackSeparators(), minBlackSide, builder);
    const int minGradientSide = FromPunctsToPixels(minGradientBoxSideInPuncts, resolution);
    addSeparatorsToBuilder(objects->HorzGradientSeparators(), minGradientSide, builder);
    addSeparatorsToBuilder(objects->VertGradientSeparators(), minGradientSide, builder);
    separatorsBoxes = builder.Build();
}

// The lines in a box that is mostly picture are its labels.
void CPictureBuilder::filterGoodLinesByBoxes()
{
    for (const CSeparatorsBox& box : separatorsBoxes) {
        const auto boxLines = goodLines.GetRectObjects(box.Rect());
        const auto blots =
            Filtered(objects->WordFragments().GetRectObjects(box.Rect()), [&](const CWordFragment* word) {
                return word->IsInsideRect(box.Rect()) && word->TextQuality() <= WorstQuality;
            });
        // Lines need more than half the area of the blots to stand. With blots of 10000 pixels,
        // lines that cover 5001 in the box stay good, while at 5000 the loop below removes them.
        if (2 * TotalAreaInside(boxLines, box.Rect()) > TotalArea(blots))
            continue;
        // A line that only crosses the frame counted in the area above, but stays good.
        for (const CLineFragment* line : ItemsInside(boxLines, box.Rect()))
            goodLines.DeleteObject(line);
    }
}

void CPictureBuilder::filterSeparatorsBoxes()
{
    // Emptied and refilled, so that isInsideSeparatorsBox sees just the boxes kept so far.
    CArray<CSeparatorsBox> boxes = std::exchange(separatorsBoxes, {});
    // An outer box has to be settled before those in it. One that holds text is not kept, and so
    // does not suppress a picture frame inside it.
    SortDescendingBy(boxes, AreaOf);
    for (const CSeparatorsBox& box : boxes) {
        const bool holdsText = !ItemsInside(goodLines.GetRectObjects(box.Rect()), box.Rect()).empty();
        if (!holdsText && !isInsideSeparatorsBox(box.Rect()))
            separatorsBoxes.push_back(box);
    }
}

bool CPictureBuilder::hasIntersectionWithGoodLines(const CSRect& rect) const
{
    return !goodLines.GetRectObjects(rect).empty();
}

bool CPictureBuilder::isPartOfGoodLine(const CWordFragment& fragment) const
{
    return std::ranges::any_of(goodLines.GetRectObjects(fragment.Rect()),
        [&](const CLineFragment* line) { return fragment.IsInsideRect(line->Rect()); });
}

// A poorly rated word still counts as text when it lies wholly in a good line, which keeps a
// smudged letter of a sentence out of the pictures.
bool CPictureBuilder::isGoodTextFragment(const CWordFragment& fragment) const
{
    return fragment.TextQuality() > maxPossibleNonTextFragmentQuality || isPartOfGoodLine(fragment);
}

bool CPictureBuilder::isInsideSeparatorsBox(const CSRect& rect) const
{
    return std::ranges::any_of(separatorsBoxes, [&](const CSeparatorsBox& box) { return box.Rect().Contains(rect); });
}

CPictureBuilder::CProcessor CPictureBuilder::createPictureProcessor() const
{
    CAreas separators;
    const auto collectAnchors = [&](const auto& collection, auto isAnchor) {
        for (const auto* separator : collection.GetRectObjects(regionRect)) {
            // The rules of a kept box are no anchors, or they would stop a picture from filling
            // its frame. The processor keeps the inside and the outside apart by comparing boxes
            // instead.
            if ((this->*isAnchor)(*separator) && !isInsideSeparatorsBox(separator->Rect()))
                separators.push_back(separator);
        }
    };
    collectAnchors(objects->VertBlackSeparators(), &CPictureBuilder::isAnchorSeparator);
    collectAnchors(objects->HorzBlackSeparators(), &CPictureBuilder::isAnchorSeparator);
    collectAnchors(objects->VertDottedSeparators(), &CPictureBuilder::isAnchorSeparator);
    collectAnchors(objects->HorzDottedSeparators(), &CPictureBuilder::isAnchorSeparator);
    collectAnchors(objects->VertWhiteSeparators(), &CPictureBuilder::isAnchorWhiteSeparator);

    CAreas anchors;
    goodLines.GetRectObjects(regionRect, anchors);
    AppendArray(separators, anchors);
    return { separatorsBoxes, anchors, lineHeight };
}

bool CPictureBuilder::isAnchorSeparator(const CPageSeparator& separator) const
{
    return separator.Rect().MaxDimension() >= FromPunctsToPixels(minAnchorSeparatorLengthInPuncts, resolution)
        && calcAdditionalSeparatorPenalty(separator.Rect()) * separator.Quality() >= minQualityForSureAnchorSeparator;
}

bool CPictureBuilder::isAnchorWhiteSeparator(const CWhiteSeparator& separator) const
{
    const CSRect& rect = separator.Rect();
    // In a gutter of 20 by 500, which is 10000 pixels, raster components may cover 1000 and no
    // more.
    return calcAdditionalSeparatorPenalty(rect) * separator.Quality() >= minQualityForSureWhiteSeparator
        && negligibleShareDivisor * TotalAreaInside(objects->RasterComponents().GetRectObjects(rect), rect)
        <= rect.Area();
}

// Every word that lies on a separator lowers its quality.
CQuality CPictureBuilder::calcAdditionalSeparatorPenalty(const CSRect& rect) const
{
    return QualityOfAll(objects->WordFragments().GetRectObjects(rect),
        [&](const CWordFragment* word) { return FallingRamp(IntersectionArea(word->Rect(), rect), 0, rect.Area()); });
}

// What overlaps the rectangle and may belong to a picture: words first, then gradient components.
CPictureBuilder::CAreas CPictureBuilder::collectPictureComponents(const CSRect& rect) const
{
    // Objects are returned whole, not clipped, so they may reach past the rectangle and even past
    // the region.
    CAreas components;
    // A search strip beyond the region's edge is cut down to nothing, which ends growth on that
    // side.
    if (rect.IsEmpty())
        return components;
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(rect)) {
        if (!isGoodTextFragment(*word))
            components.push_back(word);
    }
    for (const CRasterComponent* component : objects->GradientComponents().GetRectObjects(rect)) {
        if (!hasIntersectionWithGoodLines(component->Rect()))
            components.push_back(component);
    }
    return components;
}

void CPictureBuilder::collectPrimes(const CProcessor& processor)
{
    // If 18 puncts make 75 pixels, a line height of 40 raises the limit to 80, and one of 30
    // leaves it at 75.
    const int minSize =
        std::max(FromPunctsToPixels(minPrimeSizeInPuncts, resolution), minPrimeSizeInLines * lineHeight);
    for (const CSRect& rect : RectsOf(collectPictureComponents(regionRect))) {
        PollAnalysisCancellation();
        // The smaller dimension has to reach the limit, so a long thin stroke starts nothing.
        // CanCreateHypothesis must be asked first, because CreateHypothesis asserts it.
        if (regionRect.Contains(rect) && rect.MinDimension() >= minSize && processor.CanCreateHypothesis(rect))
            hypotheses.push_back(processor.CreateHypothesis(rect));
    }
}

// Growth can bring two pictures together, and a merged one can reach new objects, hence the
// alternation. It ends with a round in which no hypothesis took anything.
void CPictureBuilder::buildHypotheses(const CProcessor& processor)
{
    for (bool hasGrown = true; hasGrown;) {
        mergeIntersectedHypotheses(processor);
        hasGrown = false;
        for (CHypothesis& hypothesis : hypotheses) {
            PollAnalysisCancellation();
            // The call is made whatever hasGrown holds already, so each hypothesis gets its turn;
            // a short-circuiting || would skip the rest.
            hasGrown |= addObjectsToHypothesis(processor, hypothesis);
        }
    }
}

// From the last on, each joins the nearest earlier one that it meets.
void CPictureBuilder::mergeIntersectedHypotheses(const CProcessor& processor)
{
    // Going backward carries chains along: if 2 meets 1 and 1 meets 0, then 2 joins 1 and the
    // result joins 0 in the same pass.
    for (int i = SizeOf(hypotheses) - 1; i > 0; --i) {
        PollAnalysisCancellation();
        CHypothesis& later = hypotheses[i];
        CHypothesis* earlier = FirstThat(std::span(hypotheses).first(i) | std::views::reverse,
            [&](const CHypothesis& other) { return CProcessor::HasIntersection(later, other); });
        if (earlier != nullptr) {
            processor.MergeWith(*earlier, later);
            // Emptying only marks it, since erasing here would shift the items. The search covers
            // lower indexes alone, so an emptied one is not found again.
            later.rects.clear();
        }
    }
    std::erase_if(hypotheses, [](const CHypothesis& hypothesis) { return hypothesis.rects.empty(); });
}

// Each position stands for one side of one rectangle. A side stays permitted while its strip
// yields something and is struck off when it does not. Additions may permit other sides again, so
// the loop ends only when no side is left to try.
bool CPictureBuilder::addObjectsToHypothesis(const CProcessor& processor, CHypothesis& hypothesis) const
{
    const auto inflateHypothesisByObjects = [&](int position) {
        // Fixed for this round although additions may move the side; the next round searches from
        // the new place.
        const CSRect strip = calculatePictureComponentsSearchRect(
            hypothesis.rects[CProcessor::GetRectIndex(position)], CProcessor::GetSide(position));
        bool hasAdded = false;
        for (const CSRect& object : RectsOf(collectPictureComponents(strip))) {
            if (!CProcessor::Contains(hypothesis, object) && processor.CanAddObject(hypothesis, object, position)) {
                processor.AddPictureObject(hypothesis, object, position);
                hasAdded = true;
            }
        }
        return hasAdded;
    };

    bool hasGrown = false;
    CProcessor::PermitInflatesByAllSides(hypothesis);
    while (!hypothesis.permissions.IsEmpty()) {
        const int position = hypothesis.permissions.FindLastElement();
        if (inflateHypothesisByObjects(position))
            hasGrown = true;
        else
            hypothesis.permissions.Reset(position);
    }
    return hasGrown;
}

CSRect CPictureBuilder::calculatePictureComponentsSearchRect(const CSRect& rect, TSide side) const
{
    // A rectangle 90 wide and 300 high looks 30 pixels to the left or right and 100 above or
    // below, unless the minimum is larger.
    const int depth = std::max(FromPunctsToPixels(minSearchDepthInPuncts, resolution),
        RoundDivHalfAway(rect.Length(AxisOf(side)), searchDepthDivisor));
    return rect.OuterStrip(side, depth) & regionRect;
}

void CPictureBuilder::filterHypotheses()
{
    if (DeleteHypothesesWithText)
        std::erase_if(hypotheses, [&](const CHypothesis& hypothesis) { return hasIntersectionWithText(hypothesis); });
}

bool CPictureBuilder::hasIntersectionWithText(const CHypothesis& hypothesis) const
{
    const int64_t textArea = SumOf(hypothesis.rects, [&](const CSRect& rect) {
        auto words = objects->WordFragments().GetRectObjects(rect);
        // Vertical words are not among the picture components, yet they count as text here, so a
        // picture that has grown over them can be dropped.
        objects->VerticalWordFragments().GetRectObjects(rect, words);
        std::erase_if(words, [&](const CWordFragment* word) { return !isGoodTextFragment(*word); });
        return TotalAreaInside(words, rect);
    });
    // A picture of 10000 pixels survives 1000 pixels of good words and goes at 1001.
    return negligibleShareDivisor * textArea > TotalArea(hypothesis.rects);
}

CArray<CPtr<CPictureDocumentModelObject>> CPictureBuilder::copyFoundHypothesesToResult() const
{
    CArray<CPtr<CPictureDocumentModelObject>> pictures;
    for (const CHypothesis& hypothesis : hypotheses) {
        PollAnalysisCancellation();
        // Growth takes objects whole, so the rectangles can stick out of the region; this cuts
        // them back, also where the region is no rectangle.
        const auto pictureRegion = region->Intersected(ImageWrapper::CreateRegion(hypothesis.rects));
        if (pictureRegion->IsEmpty())
            continue;
        const auto& picture = pictures.emplace_back(CPictureDocumentModelObject::CreateObject(pictureRegion));
        picture->SetForTextPenalty(BestQuality);
        picture->Update();
    }
    return pictures;
}

} // namespace Paginax
