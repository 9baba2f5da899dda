/*
 * Divides a region into picture and non-picture sections by recursive cuts in alternating
 * directions, then takes back cuts that went through text. Split first builds the finest division
 * from the intervals that the seeds creator finds, and then tests the borders of each picture
 * section, joining it with a neighbour where the strip between them splits text. Sections start as
 * one rectangle with its outer one; merging appends the rectangles of the other section and
 * rebuilds the region from all of them. Merges and replacements shift the indices in the section
 * list, so the loops over it start again after each change.
 */
#include "models/complex_pictures/seeds/ComplexPictureSectionCreator.h"

#include "elements/xycut/RxycCoverage.h"
#include "models/complex_pictures/seeds/ComplexPicturesSeedsCreator.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CSection = CComplexPictureSectionCreator::CComplexPictureSectionEx;

// In pixels, both ways.
constexpr int minPieceSize = 3;
// A glue strip lies astride the border of its piece. In pixels.
constexpr int glueInsideDepth = 2;
constexpr int glueOutsideDepth = 1;

// The outers of two neighbours overlap in the strip that parts them, while pieces with a third one
// between them have outers that do not meet.
struct CPiece {
    CSRect inner;
    CSRect outer;
};

CArray<CPiece> piecesOf(const CSection& section)
{
    VEXO_ASSUME(!section.InnerRects.empty() && section.InnerRects.size() == section.OuterRects.size());
    CArray<CPiece> pieces;
    for (int i = 0; i < SizeOf(section.InnerRects); ++i)
        pieces.push_back({ section.InnerRects[i], section.OuterRects[i] });
    return pieces;
}

// Holds for a section that nothing has been merged into.
CPiece onlyPieceOf(const CSection& section)
{
    VEXO_ASSUME(section.InnerRects.size() == 1);
    return piecesOf(section).front();
}

// The strip between two neighbouring pieces; empty for others.
CSRect calcOverlappedRect(const CPiece& first, const CPiece& second)
{
    VEXO_ASSUME(!first.inner.IsEmpty() && first.outer.Contains(first.inner));
    VEXO_ASSUME(!second.inner.IsEmpty() && second.outer.Contains(second.inner));
    VEXO_ASSUME(!first.inner.Intersects(second.inner));
    if (!first.outer.Intersects(second.outer))
        return {};
    // As the inners do not intersect, they share an interval on one axis at most, so the order of
    // the axes does not matter. Pieces that touch only diagonally share none and get the empty
    // result.
    for (const TAxis axis : AllAxes) {
        const CSInterval shared = first.inner.Interval(axis) & second.inner.Interval(axis);
        const TAxis across = CrossAxis(axis);
        if (!shared.IsEmpty()) {
            // With the same columns and inners on rows 0 to 10 and 14 to 30, the strip takes rows
            // 10 to 14.
            return CSRect::FromAxis(axis, shared,
                { std::min(first.inner.End(across), second.inner.End(across)),
                    std::max(first.inner.Start(across), second.inner.Start(across)) });
        }
    }
    return {};
}

bool overlapsSections(const CSection& first, const CSection& second)
{
    const auto others = piecesOf(second);
    return std::ranges::any_of(piecesOf(first), [&](const CPiece& piece) {
        return std::ranges::any_of(
            others, [&](const CPiece& other) { return !calcOverlappedRect(piece, other).IsEmpty(); });
    });
}

// The other lies on that side, a pixel away at least.
bool isRectInRelationWithRect(const CSRect& rect, const CSRect& other, TSide direction)
{
    return GapBeyond(rect, direction, other) > 0;
}

// A token picture on the side of the piece that faces the strip, which the piece lies in the direction from.
CSRect createGlueStrip(const CSRect& piece, const CSRect& strip, TSide direction)
{
    const TSide facing = OppositeSide(direction);
    // For a piece that starts at column 100 and faces left, this covers columns 99 to 102: two
    // pixels inside and one in the strip.
    const CSRect glue = piece.InnerStrip(facing, glueInsideDepth).Extended(facing, glueOutsideDepth);
    return AxisOf(direction) == AX_Horizontal ? glue.WithInterval(AX_Vertical, strip.VertInterval())
                                              : glue.WithSide(SD_Left, strip.left);
}

// Each side of the strip that lies in the room moves out to the room's.
CSRect extendedInto(const CSRect& strip, const CSRect& room)
{
    CSRect result = strip;
    for (const TSide side : AllSides) {
        // A strip of zero depth stands for the side itself. Moving the side to the room's end
        // takes the strip into the crossing with other strips, so that two strips on opposite
        // sides of a crossing become neighbours in the next round.
        if (room.Contains(strip.InnerStrip(side, 0)))
            result.SetSide(side, room.Side(side));
    }
    return result;
}

// The strips between the pieces, as pieces themselves: between those lie the crossings of the strips.
CArray<CPiece> findStripsBetween(const CArray<CPiece>& pieces, bool mustBeApart)
{
    CArray<CPiece> strips;
    for (auto first = pieces.begin(); first != pieces.end(); ++first) {
        for (auto second = first + 1; second != pieces.end(); ++second) {
            // Four pieces in a grid give the same crossing twice, once from the upright pair of
            // strips and once from the level pair. Such duplicates must be skipped here, since
            // calcOverlappedRect requires inners that do not intersect. Sections' own pieces never
            // overlap, which mustBeApart asserts.
            if (first->inner.Intersects(second->outer) && first->outer.Intersects(second->inner)) {
                VEXO_ASSUME(!mustBeApart);
                continue;
            }
            const CSRect strip = calcOverlappedRect(*first, *second);
            if (!strip.IsEmpty())
                strips.push_back({ strip, extendedInto(strip, first->outer & second->outer) });
        }
    }
    return strips;
}

void replaceSection(CPointerArray<CSection>& sections, int index, CPointerArray<CSection> pieces)
{
    // The new sections take the place of the old one, which is destroyed, so references to it end
    // here. Sections before the index keep their positions.
    sections.insert(sections.erase(sections.begin() + index), std::make_move_iterator(pieces.begin()),
        std::make_move_iterator(pieces.end()));
}

} // namespace

CComplexPictureSectionCreator::CComplexPictureSectionEx::CComplexPictureSectionEx(const Image::IRegion* region,
    const CSRect& inner, const CSRect& outer, bool isVerticalSplit, bool isFinal, bool isPicture)
    : IsPicture(isPicture)
    , Region(region->Copy())
    , InnerRects{ inner }
    , OuterRects{ outer }
    , IsVerticalSplit(isVerticalSplit)
    , IsFinal(isFinal)
{
}

CComplexPictureSectionCreator::CComplexPictureSectionCreator(const Image::IRegion* region,
    const IExtractedObjects* extractedObjects, const CRxycCoverage* coverage,
    const CArray<const CRasterComponent*>& components, const CArray<CSRect>& obstacleRects)
    : region(CPtr<const Image::IRegion>(region)->Copy())
    , extractedObjects(extractedObjects)
    , coverage(coverage)
    , pictureRects(RectsOf(components))
    , obstacleRects(obstacleRects)
{
    VEXO_ASSUME(extractedObjects != nullptr && coverage != nullptr);
    // The whole region is marked as a picture because only picture sections may be split.
    sections.push_back(std::make_unique<CSection>(region, region->Rect(), region->Rect(), false, false, true));
}

void CComplexPictureSectionCreator::Split()
{
    VEXO_ASSUME(sections.size() == 1);
    // The pieces are collected apart while the list still holds the single whole section, which
    // tryToSplitSection checks for.
    if (CSections pieces = maximallySplitSection(*sections.front(), true); !pieces.empty()) {
        sections = std::move(pieces);
        correctSectionsByTextSplit();
    }
    // This comes after the text correction, as a merge can extend a section to a side of the area.
    // It also applies when nothing was split.
    for (const auto& section : sections)
        section->IsPicture = section->IsPicture && isGoodRegionForSplitting(section->Region);
}

void CComplexPictureSectionCreator::CancelComplexPicture(int index)
{
    VEXO_ASSUME(GetSection(index)->IsPicture);
    sections[index]->IsPicture = false;
}

void CComplexPictureSectionCreator::MergeNonPictureSections()
{
    // Each merge removes one section, so the repetition ends. The search restarts from the
    // beginning because the merged section may now adjoin sections that neither part did before.
    const auto mergeFirstPair = [&] {
        for (int i = 0; i < SectionCount(); ++i) {
            for (int j = i + 1; j < SectionCount() && !sections[i]->IsPicture; ++j) {
                if (!sections[j]->IsPicture && overlapsSections(*sections[i], *sections[j])) {
                    absorbSection(i, j);
                    return true;
                }
            }
        }
        return false;
    };
    while (mergeFirstPair()) { }
}

// Bands if possible, else slices; then every picture among them in the other direction, and so on. None when the
// section does not split.
CComplexPictureSectionCreator::CSections CComplexPictureSectionCreator::maximallySplitSection(
    const CSection& section, bool maySplitText) const
{
    CSections pieces = tryToSplitSection(section, false, maySplitText);
    if (pieces.empty())
        pieces = tryToSplitSection(section, true, maySplitText);

    for (bool hasSplit = true; std::exchange(hasSplit, false);) {
        // Going backwards keeps the lower indices valid when a piece is replaced by several. The
        // new parts land at i and above, so they are visited in the next pass, which hasSplit
        // brings about.
        for (int i = SizeOf(pieces) - 1; i >= 0; --i) {
            CSection& piece = *pieces[i];
            if (!piece.IsPicture || piece.IsFinal)
                continue;
            // A piece is tried only across its last cut, since that cut already used the intervals
            // found in its own direction.
            CSections parts = tryToSplitSection(piece, !piece.IsVerticalSplit, maySplitText);
            if (parts.empty()) {
                piece.IsFinal = true;
            } else {
                replaceSection(pieces, i, std::move(parts));
                hasSplit = true;
            }
        }
    }
    return pieces;
}

// Two pieces or more, or none.
CComplexPictureSectionCreator::CSections CComplexPictureSectionCreator::tryToSplitSection(
    const CSection& section, bool isVertical, bool maySplitText) const
{
    VEXO_ASSUME(section.IsPicture && !section.IsFinal);
    const CSRect bounds = section.Region->Rect();
    const CPiece whole = onlyPieceOf(section);
    VEXO_ASSUME(bounds.IsEmpty() || (whole.inner.Contains(bounds) && whole.outer.Contains(whole.inner)));

    const auto ownRects =
        Filtered(pictureRects, [&](const CSRect& rect) { return section.Region->HasIntersection(rect); });
    // Pieces count as pictures only when a picture rectangle meets them, so with text splitting
    // allowed this can happen only to the initial section. In absorbText the glue strip may miss
    // the section's own pixels.
    if (ownRects.empty()) {
        VEXO_ASSUME(!maySplitText || sections.size() == 1);
        return {};
    }
    const CComplexPicturesSeedsCreator seedsCreator(extractedObjects, section.Region);
    auto intervals = isVertical
        ? seedsCreator.FindVertDivisionIntervals(ownRects, obstacleRects, maySplitText, *coverage)
        : seedsCreator.FindHorzDivisionIntervals(ownRects, obstacleRects, maySplitText, *coverage);
    const CSInterval extent = bounds.Interval(isVertical ? AX_Horizontal : AX_Vertical);
    // A gap at the very edge of the region has nothing on one side and would part no two pieces.
    std::erase_if(intervals, [&](CSInterval gap) { return gap.start == extent.start || gap.end == extent.end; });

    CSections pieces;
    // For n intervals n + 1 pieces are needed. When one fails, the interval before it is dropped,
    // or the first one for piece 0, so that it joins a neighbour, and all pieces are made anew.
    // With three intervals and a failure at piece 2, interval 1 goes and the pieces 1 and 2 become
    // one. If the last interval goes, the result is empty.
    while (!intervals.empty() && pieces.size() <= intervals.size()) {
        const int index = SizeOf(pieces);
        if (auto piece = createPiece(section, isVertical, intervals, index, ownRects)) {
            pieces.push_back(std::move(piece));
        } else {
            intervals.erase(intervals.begin() + std::max(index - 1, 0));
            pieces.clear();
        }
    }
    return pieces;
}

// What lies before the interval of that index, or after the last. Null when it is too thin or holds nothing.
std::unique_ptr<CSection> CComplexPictureSectionCreator::createPiece(const CSection& section, bool isVertical,
    const CArray<CSInterval>& intervals, int index, const CArray<CSRect>& ownPictureRects) const
{
    const TAxis axis = isVertical ? AX_Horizontal : AX_Vertical;
    auto [inner, outer] = onlyPieceOf(section);
    // The inner stops at the near edges of the gaps and the outer runs to their far edges: between
    // gaps 40 to 44 and 90 to 96 the inner is 44 to 90 and the outer 40 to 96. Across the axis
    // both keep the section's extent.
    if (index > 0) {
        inner.SetSide(StartSide(axis), intervals[index - 1].end);
        outer.SetSide(StartSide(axis), intervals[index - 1].start);
    }
    if (index < SizeOf(intervals)) {
        inner.SetSide(EndSide(axis), intervals[index].start);
        outer.SetSide(EndSide(axis), intervals[index].end);
    }
    VEXO_ASSUME(inner.Length(axis) >= 0 && outer.Contains(inner));

    const auto pieceRegion = section.Region->Intersected(inner);
    const auto meetsPiece = [&](const auto& item) { return pieceRegion->HasIntersection(RectOf(item)); };
    if (inner.MinDimension() < minPieceSize || std::ranges::none_of(coverage->Blocks(), meetsPiece))
        return nullptr;
    return std::make_unique<CSection>(
        pieceRegion, inner, outer, isVertical, false, std::ranges::any_of(ownPictureRects, meetsPiece));
}

// A picture section reaches a side of the area.
bool CComplexPictureSectionCreator::isGoodRegionForSplitting(const Image::IRegion* sectionRegion) const
{
    // With an area from 0 to 100 both ways, a section that lies within 1 to 99 on all sides is
    // refused, and one that starts at 0 is kept.
    return !region->Rect().Inflated(-1).Contains(sectionRegion->Rect());
}

// Undoes the strips beside pictures that run between the lines of a text block.
void CComplexPictureSectionCreator::correctSectionsByTextSplit()
{
    VEXO_ASSUME(sections.size() > 1);
    const CComplexPicturesSeedsCreator seedsCreator(extractedObjects, region);
    CTestingResults results;
    for (int i = 0; i < SectionCount();) {
        const bool needsTest = sections[i]->IsPicture && !sections[i]->IsTested;
        // After a change the scan restarts at 0. The results are keyed by rectangle, which
        // survives merging, so sides that have passed are not tested again.
        i = needsTest && testSection(i, results, seedsCreator) ? 0 : i + 1;
    }
}

// True when the sections have changed.
bool CComplexPictureSectionCreator::testSection(
    int index, CTestingResults& results, const CComplexPicturesSeedsCreator& seedsCreator)
{
    CSection& section = *sections[index];
    for (int rectIndex = 0; rectIndex < SizeOf(section.InnerRects); ++rectIndex) {
        const CSRect rect = section.InnerRects[rectIndex];
        for (const TSide side : AllSides) {
            // A side is marked only when no neighbour on it led to a merge. After a merge it stays
            // open, as another neighbour may lie on the same side, and the loops are left at once
            // because the rectangle lists have changed.
            if (!results[rect][side] && tryToCorrectSectionByTextSplit(index, rectIndex, side, results, seedsCreator))
                return true;
            results[rect][side] = true;
        }
    }
    section.IsTested = true;
    return false;
}

bool CComplexPictureSectionCreator::tryToCorrectSectionByTextSplit(int index, int rectIndex, TSide direction,
    CTestingResults& results, const CComplexPicturesSeedsCreator& seedsCreator)
{
    VEXO_ASSUME(sections[index]->IsPicture && !sections[index]->IsTested);
    const CPiece piece = piecesOf(*sections[index]).at(rectIndex);
    for (int otherIndex = 0; otherIndex < SectionCount(); ++otherIndex) {
        const CSection& other = *sections[otherIndex];
        // A tested picture has had all its own sides checked.
        if (otherIndex == index || (other.IsPicture && other.IsTested))
            continue;
        for (const CPiece& neighbour : piecesOf(other)) {
            if (!isRectInRelationWithRect(piece.inner, neighbour.inner, direction))
                continue;
            const CSRect strip = calcOverlappedRect(piece, neighbour);
            if (strip.IsEmpty() || !seedsCreator.CanSplitText(strip, AxisOf(direction) == AX_Horizontal, *coverage))
                continue;
            // Another picture is taken whole, a section without pictures only as far as its text
            // requires. Either call may destroy the other section, so it must not be used
            // afterwards.
            if (other.IsPicture)
                absorbSection(index, otherIndex);
            else
                absorbText(index, rectIndex, otherIndex, createGlueStrip(neighbour.inner, strip, direction), results);
            return true;
        }
    }
    return false;
}

// Takes as little of a section without pictures as will keep its text whole: the piece that a split around the glue
// strip leaves with it.
void CComplexPictureSectionCreator::absorbText(
    int index, int rectIndex, int otherIndex, const CSRect& glueStrip, CTestingResults& results)
{
    CSection& other = *sections[otherIndex];
    const CSRect otherRect = onlyPieceOf(other).inner;
    VEXO_ASSUME(glueStrip.SharesPixels(otherRect));
    // The strip acts as a picture, so the split isolates the part of the section around it. It
    // stays in the list and counts in later splits too.
    pictureRects.push_back(glueStrip);
    // Without this mark tryToSplitSection would reject the section.
    other.IsPicture = true;

    CSections pieces = region->HasIntersection(glueStrip) ? maximallySplitSection(other, false) : CSections();
    // With no cut that spares the text, the whole section goes over.
    if (pieces.empty())
        return absorbSection(index, otherIndex);

    const CSections glued = ExtractIf(pieces, &CSection::IsPicture);
    VEXO_ASSUME(glued.size() == 1);
    const CPiece piece = onlyPieceOf(*glued.front());
    VEXO_ASSUME(!calcOverlappedRect(piecesOf(*sections[index]).at(rectIndex), piece).IsEmpty());
    VEXO_ASSUME(otherRect.Contains(piece.inner) && piece.inner != otherRect);
    // The new cuts were made with text in mind.
    for (const TSide side : AllSides)
        results[piece.inner][side] = Inset(otherRect, side, piece.inner) > 0;
    // Merging comes first, because the replacement shifts index when otherIndex is lower.
    mergeSectionWith(*sections[index], *glued.front());
    replaceSection(sections, otherIndex, std::move(pieces));
}

void CComplexPictureSectionCreator::absorbSection(int index, int otherIndex)
{
    mergeSectionWith(*sections[index], *sections[otherIndex]);
    sections.erase(sections.begin() + otherIndex);
}

void CComplexPictureSectionCreator::mergeSectionWith(CSection& section, const CSection& other) const
{
    // The region must be computed before the lists are joined; otherwise the other's pieces would
    // be counted twice and overlap themselves. The flags of the receiving section stay as they
    // are.
    section.Region = calcSumRegion(section, other);
    AppendArray(other.InnerRects, section.InnerRects);
    AppendArray(other.OuterRects, section.OuterRects);
}

// Both sections with the strips between their pieces.
CPtr<Image::IRegion> CComplexPictureSectionCreator::calcSumRegion(const CSection& first, const CSection& second) const
{
    CArray<CPiece> collected = piecesOf(first);
    AppendArray(piecesOf(second), collected);
    CArray<CPiece> strips = findStripsBetween(collected, true);
    // Only sections with at least one strip between them may be merged.
    VEXO_ASSUME(!strips.empty());
    // Each round looks between the strips of the round before. For a two by two grid the first
    // round yields four strips, the second the crossing in the middle, and the third nothing, so
    // the merged area has no hole.
    for (; !strips.empty(); strips = findStripsBetween(strips, false))
        AppendArray(strips, collected);
    // The rectangles may reach beyond an area that is not rectangular, hence the cut back to its
    // region.
    return ImageWrapper::CreateRegion(collected, &CPiece::inner)->Intersected(region);
}

} // namespace Paginax
