#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "found/FoundTableBlock.h"
#include "models/key_value/KeyValuePageInstance.h"
#include "models/letter/BusinessLetterDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using CSingle = CSingleColumnDocumentModelInstance;

// The letter's points for a picture of its own, by what the other reading makes of it
constexpr int dropCapPoints = -10;
constexpr int linePoints = -20;
constexpr int tablePoints = -16;
constexpr int partlyLostPoints = 12;
constexpr int lostPoints = 24;
constexpr int maxPenaltyForPictures = 24;

// The other reading keeps them all
constexpr int keptPicturesBonus = 10;
constexpr rational bonusPerWrappingLine{ 2, 3 };
constexpr int maxIncutsBonus = 14;

// Of the column's width.
constexpr rational maxShortLine{ 4, 10 };
constexpr CQuality maxPoorLineQuality{ 682 };

CPtr<Image::IRegion> findPictureOrChartRegion(const CDocumentModelInstance& page)
{
    const auto region = ImageWrapper::UniteRegions(BlocksOf<CFoundPictureBlock>(page), &CFoundBlock::GetRegion);
    region->Unite(ImageWrapper::UniteRegions(BlocksOf<CFoundChartBlock>(page), &CFoundBlock::GetRegion));
    ImageWrapper::FillHorzSpaces(region);
    return region;
}

CArray<CSRect> findDropCaps(const CSingle* single)
{
    CArray<CSRect> dropCaps;
    if (single == nullptr)
        return dropCaps;
    for (const auto* paragraph : single->GetColumn()->GetParagraphs()) {
        if (paragraph->GetDropCap() != nullptr)
            dropCaps.push_back(paragraph->GetDropCap()->Rect());
    }
    return dropCaps;
}

// Both give the room within which a picture counts as a part of the thing.
CArray<CSRect> getGoodLines(const CSingle* single)
{
    CArray<CSRect> lines;
    if (single == nullptr)
        return lines;
    for (const auto* paragraph : single->GetColumn()->GetParagraphs()) {
        for (const auto& line : paragraph->GetLines()) {
            if (line->Width() > maxShortLine.TruncOf(single->GetColumn()->Width())
                && line->GetQuality() > maxPoorLineQuality)
                lines.push_back(line->Rect().Inflated(1, line->GetKernelHeight() / 2));
        }
    }
    return lines;
}

CArray<CSRect> getGoodTables(const CDocumentModelInstance& page)
{
    if (HoldsInstance<CKeyValuePageInstance>(page))
        return {};
    return Mapped(
        BlocksOf<CFoundTableBlock>(page), [](const auto* table) { return table->GetSurroundingRect().Inflated(1); });
}

int estimateNumberOfWrappingLines(const CTextColumnIncut& incut, const CSingle& single)
{
    const int pitch = single.GetLineHeight() + single.GetInterlineDistance();
    return single.GetLineHeight() == -1 || single.GetInterlineDistance() == -1 || pitch == 0
        ? 0
        : incut.Rect.Height() / pitch;
}

int findBonusForIncuts(const CSingle& single)
{
    return std::min(maxIncutsBonus, SumOf(single.GetIncutInstances(), [&](const auto& incut) {
        return bonusPerWrappingLine.TruncOf(estimateNumberOfWrappingLines(incut.Incut, single));
    }));
}

int findBonusForNoLostPictures(const CSingle* single)
{
    return keptPicturesBonus + (single != nullptr ? findBonusForIncuts(*single) : 0);
}

int penalizeForLostPictures(
    const CBusinessLetterDocumentModelInstance& letter, const CDocumentModelInstance& other, int resolution)
{
    if (letter.GetPictures().empty())
        return 0;
    const CSingle* single = FindInstance<CSingle>(other);
    const auto kept = findPictureOrChartRegion(other);
    const int margin = FromPunctsToPixels(1, resolution);
    auto lost = Mapped(letter.GetPictures(), [&](const auto& picture) {
        const CSRect core = picture->Rect().Inflated(-margin);
        return CSRect(core.left, core.top, std::max(core.left, core.right), std::max(core.top, core.bottom));
    });
    std::erase_if(lost, [&](const CSRect& core) { return kept->Contains(core); });
    if (lost.empty())
        return -findBonusForNoLostPictures(single);

    const auto dropCaps = findDropCaps(single);
    const auto lines = getGoodLines(single);
    const auto tables = getGoodTables(other);
    const int points = SumOf(lost, [&](const CSRect& core) {
        const auto holdsCore = [&](const CSRect& room) { return room.Contains(core); };
        if (std::ranges::any_of(dropCaps, [&](const CSRect& dropCap) { return core.Contains(dropCap); }))
            return dropCapPoints;
        if (std::ranges::any_of(lines, holdsCore))
            return linePoints;
        if (std::ranges::any_of(tables, holdsCore))
            return tablePoints;
        return kept->HasIntersection(core) ? partlyLostPoints : lostPoints;
    });
    return std::clamp(points, -maxPenaltyForPictures, maxPenaltyForPictures);
}

} // namespace

int CDocumentModelInstancesComparatorOfBusinessLetterWithIncut::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* letter = FindInstanceOnlyIn<CBusinessLetterDocumentModelInstance>(own, other);
    return letter != nullptr ? penalizeForLostPictures(*letter, other, objects.Resolution()) : 0;
}

} // namespace Paginax
