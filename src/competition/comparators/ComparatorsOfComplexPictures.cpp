// Complex pictures against one picture, and against tables.
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "found/FoundTableBlock.h"
#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using CComplex = CComplexPicturesDocumentModelInstance;

constexpr int blockPoints = 5;
constexpr int framedPicturePoints = 6;
constexpr int irregularPicturePenalty = 2;
// For the whole of the one picture.
constexpr int uncoveredPenalty = 20;
constexpr int framedWholePenalty = 13;

constexpr int lostTablePenalty = 32;
// In squares on the line height. A smaller table costs less.
constexpr int fullTableArea = 128;

int complexPictureVsOnePictureBonus(const CComplex& complex, const CPictureDocumentModelObject& whole)
{
    const CSRect& rect = whole.Rect();
    int64_t uncovered = rect.Area();
    int bonus = whole.HasBoundBox() ? -framedWholePenalty : 0;
    for (const auto& picture : complex.GetPictures()) {
        const Image::IRegion& region = *picture->GetStructure().Region;
        uncovered -= region.IntersectionArea(rect);
        if (!region.IsEmpty() && !rect.Contains(region.Rect()))
            continue;
        if (!region.IsRectangular())
            bonus -= irregularPicturePenalty;
        else if (picture->HasBoundBox())
            bonus += framedPicturePoints;
    }
    for (const auto& block : complex.GetBlocks()) {
        uncovered -= block->GetRegion()->IntersectionArea(rect);
        bonus += blockPoints;
    }
    return uncovered > 0 ? bonus - 1 - MulDivHalfUp(uncoveredPenalty, uncovered, rect.Area()) : bonus;
}

int calculateLostTablePenalty(const CComplex& complex, const CSRect& table, int lineHeight)
{
    const auto coversTable = [&](const auto& picture) {
        return picture->GetStructure().Region->HasIntersection(table.Inflated(-lineHeight));
    };
    if (!complex.GetRegion()->HasIntersection(table) || std::ranges::any_of(complex.GetPictures(), coversTable))
        return 0;
    int64_t lostArea = complex.GetRegion()->IntersectionArea(table);
    for (const auto& block : complex.GetBlocks()) {
        if (block->GetFoundBlockType() == FBT_Table)
            lostArea -= IntersectionArea(table, block->GetSurroundingRect());
    }
    const int64_t fullArea = std::max(fullTableArea * Square(lineHeight), table.Area());
    return std::max(1, MulDivHalfAway(lostTablePenalty, lostArea, fullArea));
}

int penalizeForLostTablesInComplexPicture(const CComplex& complex, const CDocumentModelInstance& other)
{
    return -SumOf(BlocksOf<CFoundTableBlock>(other), [&](const CFoundTableBlock* table) {
        return calculateLostTablePenalty(complex, table->GetSurroundingRect(), other.GetLineHeight());
    });
}

} // namespace

int CDocumentModelInstancesComparatorByPictureModels::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* complex = FindInstance<CComplex>(own);
    const auto* whole = FindInstance<COnePictureDocumentModelInstance>(other);
    return complex != nullptr && whole != nullptr ? complexPictureVsOnePictureBonus(*complex, *whole->GetPicture()) : 0;
}

int CDocumentModelInstancesComparatorComplexPicturesVsTables::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    if (const auto* complex = FindInstance<CComplex>(own))
        return penalizeForLostTablesInComplexPicture(*complex, other);
    return SumOf(PartsOf(own), [&](const CDocumentModelInstance* part) { return pointsOf(*part, other); });
}

} // namespace Paginax
