/*
 * Rates a column together with its analysed incuts and turns them into one layout. The qualities
 * of the pieces are combined with their areas, reduced for incuts of unsuitable size, raised for a
 * clear alignment, and finally multiplied by the generator's penalty. Each incut must hold an
 * instance, because the methods use it without a check.
 */
#include "models/single_column/SingleColumnDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/fuzzy/FuzzyInterval.h"

namespace Paginax {
namespace {

constexpr CQuality maxQualityWithoutBonus{ 256 };
constexpr CQuality justifiedBonus{ 256 };
constexpr CQuality oneSidedBonus{ 128 };
constexpr CQuality centeredBonus{ 85 };

// In line heights. It starts far below zero, so that even the smallest incut costs little.
constexpr CFuzzyThreshold minIncutSize{ -16, 4 };
// In sizes of the column.
constexpr rational maxHarmlessIncutSize{ 4, 5 };
constexpr int hopelessIncutSize = 2;

} // namespace

CSingleColumnDocumentModelInstance::CSingleColumnDocumentModelInstance(const CDocumentModelGenerator& generator,
    const CTextColumnDocumentModelObject* column, CIncutInstances incutInstances, CQuality penalty)
    : CDocumentModelInstance(generator)
    , column(column)
    , incutInstances(std::move(incutInstances))
    , penalty(penalty)
{
    VEXO_ASSUME(column != nullptr);
}

// The bonus goes only to a quality above 256, so alignment does not rescue a poor reading. The
// penalty comes last and thus reduces the bonus as well.
CQuality CSingleColumnDocumentModelInstance::EstimateQuality() const
{
    CQuality quality = calculateQuality() * calculateIncutsPenalty();
    if (quality > maxQualityWithoutBonus)
        quality |= calculateSingleColumnBonus();
    return penalty * quality;
}

CPtr<CFoundLayout> CSingleColumnDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    creator.AddObject(column, column->GetExtractionRegion());
    for (const auto& incut : incutInstances)
        creator.AddLayout(incut.Instance->GetLayout(), false);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CSingleColumnDocumentModelInstance::CalculateObjectsRegion() const
{
    const auto result = Image::MakeRegion(column->Rect());
    for (const auto& incut : incutInstances)
        result->Unite(incut.Instance->GetObjectsRegion());
    return result;
}

CQuality CSingleColumnDocumentModelInstance::calculateQuality() const
{
    CArray<CQualityPerPiece> pieces{ { column->GetQuality(), column->Area() } };
    for (const auto& incut : incutInstances)
        pieces.emplace_back(incut.Instance->GetEstimatedQuality(), incut.Instance->GetRegion()->Area());
    return CQuality::CombineQualities(pieces);
}

CQuality CSingleColumnDocumentModelInstance::calculateIncutsPenalty() const
{
    CQuality result = BestQuality;
    // Without a line height there is no measure for the smallest incut, and the test against the
    // column's size is skipped with it.
    if (GetLineHeight() == -1)
        return result;
    for (const auto& incut : incutInstances) {
        for (const TAxis axis : AllAxes) {
            const int size = incut.Instance->GetObjectsRegion()->Rect().Length(axis);
            const int columnSize = column->Rect().Length(axis);
            result *= minIncutSize.Times(GetLineHeight()).Above(size);
            result *= FallingRamp(size, maxHarmlessIncutSize.TruncOf(columnSize), hopelessIncutSize * columnSize);
        }
    }
    return result;
}

// The more definite the alignment, the larger the bonus: justified text gets 256, text aligned on
// one side 128, centred text 85. An undefined alignment earns nothing.
CQuality CSingleColumnDocumentModelInstance::calculateSingleColumnBonus() const
{
    switch (column->GetAlignment()) {
    case A_Undefined:
        return WorstQuality;
    case A_Left:
    case A_Right:
        return oneSidedBonus;
    case A_LeftAndRight:
        return justifiedBonus;
    case A_Center:
        return centeredBonus;
    case A_Count:
        break;
    }
    VEXO_UNREACHABLE();
}

} // namespace Paginax
