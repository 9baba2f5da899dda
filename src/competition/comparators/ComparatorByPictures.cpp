/*
 * Compares two readings by their pictures and adds two independent scores. `own` loses points for
 * each picture of the rival that it breaks up between a text column and an incut. It gains points
 * where a picture of the rival spreads beyond its drawn frame and covers blocks that `own` reads
 * as text. Frames are not part of either reading: they are rebuilt from the separators on the
 * page.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

constexpr int splitPicturePenalty = 12;
constexpr int overflowedTextPoints = 3;
constexpr int frameSearchMarginInPuncts = 5;
constexpr rational minFramedShare{ 2, 3 };

// A picture block with an empty rectangle counts as a part too, so the caller first makes sure
// that the incut meets the picture.
bool hasPicturePartInsideIncut(const CSRect& picture, const CDocumentModelInstance& incut)
{
    return std::ranges::any_of(BlocksOf<CFoundPictureBlock>(incut), [&](const CFoundPictureBlock* block) {
        const CSRect& part = block->GetSurroundingRect();
        return part.IsEmpty() || picture.Contains(part);
    });
}

bool isPictureSplittedByColumnAndIncuts(
    const CSRect& picture, const CTextColumnDocumentModelObject& column, const CIncutInstances& incuts)
{
    // The picture must fit within the column's width, and pieces of it must turn up on both sides:
    // one among the column's own objects and one in an incut that meets it.
    return column.ContainsHorizontally(picture)
        && std::ranges::any_of(ObjectsOf<CPictureDocumentModelObject>(column),
            [&](const auto* part) { return picture.Contains(part->GetStructure().Rect); })
        && std::ranges::any_of(incuts, [&](const auto& incut) {
               return incut.Incut.Rect.Intersects(picture) && hasPicturePartInsideIncut(picture, *incut.Instance);
           });
}

// Looks through no wrapper.
bool isPictureSplittedByIncuts(const CSRect& picture, const CDocumentModelInstance& page)
{
    if (const auto* multi = DynamicCast<CMultyColumnDocumentModelInstance>(&page))
        return std::ranges::any_of(multi->GetColumns(), [&](const auto& column) {
            // Every column is tried against the incuts of the whole page.
            return isPictureSplittedByColumnAndIncuts(picture, *column, multi->GetIncutInstances());
        });
    const auto* single = DynamicCast<CSingleColumnDocumentModelInstance>(&page);
    return single != nullptr
        && isPictureSplittedByColumnAndIncuts(picture, *single->GetColumn(), single->GetIncutInstances());
}

int penalizeForSplittedPictures(const CDocumentModelInstance& own, const CDocumentModelInstance& other)
{
    // Counts the rival's pictures, not the pieces: two broken pictures cost 24, into however many
    // parts they fall.
    return -splitPicturePenalty * CountIf(BlocksOf<CFoundPictureBlock>(other), [&](const CFoundPictureBlock* picture) {
        return isPictureSplittedByIncuts(picture->GetSurroundingRect(), own);
    });
}

CArray<CSeparatorsBox> buildSeparatorsBoxes(const Image::IRegion& area, const IExtractedObjects& objects)
{
    // The builder gets the region by address, so it must not outlive `area`; its work ends here
    // with `Build`.
    CSeparatorsBoxesBuilder builder(&area, objects.Resolution());
    builder.AddAllBlackSeparators(false, &objects);
    builder.AddAllGradientSeparators(false, &objects);
    return builder.Build();
}

// The one box that holds most of the picture, if there is just one.
std::optional<CSRect> findBestSeparatorsBoxForRegion(
    const Image::IRegion& picture, const CDocumentModelContext& context)
{
    // Widens the search so that a frame drawn just outside the picture is found; the intersection
    // with the page's region keeps it on the page.
    const int margin = FromPunctsToPixels(frameSearchMarginInPuncts, context.Resolution());
    auto boxes = buildSeparatorsBoxes(
        *context.GetRegion()->Intersected(picture.Rect().Inflated(margin)), context.ExtractedObjects());
    const auto frames = Filtered(boxes, [&](const CSeparatorsBox& box) {
        // Measured against the picture, not the box: for a picture of area 900, an overlap of 600
        // is enough, however large the box.
        return rational(picture.IntersectionArea(box.Rect()), picture.Area()) >= minFramedShare;
    });
    // Two boxes that qualify, such as one frame inside another, leave the frame undecided, and the
    // caller then gives no points.
    return frames.size() == 1 ? std::optional(frames.front().Rect()) : std::nullopt;
}

// Those that meet any of the seeds.
auto filterBlocksWithSeedIntersection(const auto& seeds, const auto& blocks)
{
    // A block that meets several seeds is still returned once.
    return Filtered(blocks, [&](const CFoundBlock* block) {
        return std::ranges::any_of(
            seeds, [&](const CFoundBlock* seed) { return seed->GetRegion()->HasIntersection(block->GetRegion()); });
    });
}

// The other's picture reaches out of its frame, onto what is text of our own.
int penalizeForOverbuildedPicture(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other, const CDocumentModelContext& context)
{
    const auto ownPictures = BlocksOf<CFoundPictureBlock>(own);
    auto texts = BlocksOf<CFoundTextBlock>(own);
    // Text that lies on our own pictures is dropped first, since a rival picture that covers it
    // does not contradict our reading.
    for (const CFoundTextBlock* onPicture : filterBlocksWithSeedIntersection(ownPictures, texts))
        std::erase(texts, onPicture);

    int count = 0;
    // Considers the rival's pictures that meet one of ours, so that a picture found by the rival
    // alone plays no part here.
    for (const auto* picture : filterBlocksWithSeedIntersection(ownPictures, BlocksOf<CFoundPictureBlock>(other))) {
        const auto covered = filterBlocksWithSeedIntersection(std::array{ picture }, texts);
        // Spares the building of boxes when no text is at stake.
        if (covered.empty())
            continue;
        // A text block counts when it is wholly clear of the frame; one that touches it is left
        // out. If a picture covers five blocks and two lie outside the frame, that makes 6 points.
        if (const auto frame = findBestSeparatorsBoxForRegion(*picture->GetRegion(), context))
            count += CountIf(covered, [&](const auto* text) { return !frame->Intersects(text->GetSurroundingRect()); });
    }
    return overflowedTextPoints * count;
}

} // namespace

int CDocumentModelInstancesComparatorByPictures::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    return penalizeForSplittedPictures(own, other) + penalizeForOverbuildedPicture(own, other, context);
}

} // namespace Paginax
