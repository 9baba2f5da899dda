// What speaks against the form: further columns, poor tables, and text that is in no header and no table.
#include "models/key_value/KeyValuePageGenerator.h"
#include "elements/separators/SeparatorVariant.h"
#include "elements/tables/structure/quality/TableQualityCalculator.h"
#include "models/transformed/cjk/CjkDocumentModelInstance.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// Vertical separators outside the well may add up to so many heights of the page. A solid rule counts double.
constexpr int maxSeparatorsLength = 2;
constexpr int blackSeparatorFactor = 2;
// A solid rule this share of a line height, and a pixel, beside the well belongs to it.
constexpr rational wellToleranceShare{ 1, 8 };

// The well itself vouches for a table that has kept both columns.
constexpr CQuality minTwoColumnsTableQuality{ 256 };
constexpr CQuality oneColumnPenalty{ 768 };

// The size of a lost word from which it costs, and at which it costs most. In line heights.
constexpr rational harmlessLostSize{ 1, 4 };
constexpr int maxLostSize = 2;
constexpr CQuality maxLostObjectPenalty{ 512 };
// The share of its thickness with which a doubtful word counts.
constexpr rational doubtfulWordShare{ 1, 4 };

template<class Areas>
bool isInsideRegions(const CRectangularArea& object, const Areas& areas)
{
    return std::ranges::any_of(areas, [&](const auto& area) { return object.IsInsideRect(RectOf(area)); });
}

} // namespace

CQuality CKeyValuePageGenerator::getPenaltyForVSeparators() const
{
    VEXO_ASSUME(lineHeight >= 1);
    const CSRect search = rect.Inflated(-lineHeight, 0);
    const CSeparatorKinds allKinds{ .black = true, .dotted = true, .gradient = true, .white = true };

    int length = 0;
    for (const CSeparatorVariant& separator : FillVertSeparatorVariants(&objects(), search, allKinds)) {
        const bool isBlack = separator.IsBlackSeparator();
        const int wellTolerance = isBlack ? wellToleranceShare.TruncOf(lineHeight) + 1 : 0;
        if (separator.GetAnySeparator()->OverlapsHorizontally(split, wellTolerance)
            || !search.HorzInterval().Contains(separator.Rect().HorzInterval()))
            continue;
        const int factor = isBlack ? blackSeparatorFactor : 1;
        length += separator.GetQuality().ConvertToInt(0, factor * VerticalOverlap(separator.Rect(), rect));
    }
    const int limit = maxSeparatorsLength * rect.Height();
    return length >= limit ? WorstQuality : FallingRamp(length, 0, limit + 1);
}

void CKeyValuePageGenerator::calculateTableQuality(CTableStructure& table) const
{
    const Folimar::IPageObjects& page = *Context().GetPageObjects();
    const bool isVerticalCjk = page.RotationType() == CCjkDocumentModelInstance::GetVertPageObjectsRotationType()
        && Context().ExtractionParams().IsCjk();
    const bool hasBothColumns = table.GetColumnsCount() > 1;

    const CTableQualityCalculator calculator(table, false, false, isVerticalCjk);
    const CQuality structure =
        calculator.CalculateStructureQuality() * (hasBothColumns ? BestQuality : oneColumnPenalty);
    const auto [texts, pictures] = calculator.CalculateTextsAndPicturesQuality(
        {}, *lineFragments, objects(), page.HasSourceDocument(), page.IsPhotographed());
    const auto [freeSeparators, intersections] = calculator.CalculateLayoutSeparatorsQuality(objects(), *lineFragments);

    const CQuality quality = structure * texts * pictures * (freeSeparators * intersections);
    table.SetQuality(hasBothColumns ? quality.Softened(minTwoColumnsTableQuality) : quality);
}

CQuality CKeyValuePageGenerator::calcTablesQuality(const CTables& tables)
{
    return CQuality::CombineGeometricQualities(QualityPiecesOf(tables, &CTableStructure::GetQuality, HeightOf));
}

// The tables always weigh more than the headers.
CQuality CKeyValuePageGenerator::combineHeadersAndTablesQuality(CQuality headersQuality, CQuality tablesQuality) const
{
    const int headersHeight = TotalLength(headers, AX_Vertical);
    const int totalHeight = headersHeight + TotalLength(tableRegions, AX_Vertical);
    if (totalHeight == 0)
        return WorstQuality;
    return CQuality::CombineGeometricQualities(headersQuality, headersHeight, tablesQuality, totalHeight);
}

CQuality CKeyValuePageGenerator::calcPenaltyForLostObjects(const CRects& coveredRegions) const
{
    return QualityOfAll(objects().WordFragments().GetRectObjects(Context().GetRect()), [&](const CWordFragment* word) {
        const bool isLost = IsObjectInsideRegion(word->Rect(), Context().GetRegion())
            && !isInsideRegions(*word, headers) && !isInsideRegions(*word, coveredRegions)
            && !isInsideRegions(*word, invertedHeaders);
        return isLost ? calcPenaltyForLostObject(*word) : BestQuality;
    });
}

// A sure word counts with its length, a doubtful one with a quarter of its thickness.
CQuality CKeyValuePageGenerator::calcPenaltyForLostObject(const CWordFragment& word) const
{
    const int size = word.TextQuality().ConvertToInt(
        doubtfulWordShare.TruncOf(word.Rect().MinDimension()) + 1, word.Rect().MaxDimension() + 1);
    return FallingRamp(size, harmlessLostSize.TruncOf(lineHeight), maxLostSize * lineHeight + 1)
        .Softened(maxLostObjectPenalty);
}

} // namespace Paginax
