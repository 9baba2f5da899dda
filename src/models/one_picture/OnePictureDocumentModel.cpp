/*
 * Proposes a whole region as one picture and scores that proposal. Initialization cuts the region
 * into blocks and gives up where they stand side by side like columns. The single generation step
 * then gathers the words of those blocks, extracts one picture from them and drops it if the words
 * or the picture score too low. The instance keeps the picture with a factor for the text outside
 * it, and multiplies the two when its quality is asked for. Generation reads the coverage that
 * initialization stores, so the order is fixed.
 */
#include "models/one_picture/OnePictureDocumentModel.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/grid/SplitPoint.h"
#include "elements/pictures/PictureQualityCalculator.h"
#include "elements/pictures/extractor/PicturesExtractor.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "elements/xycut/RxycTools.h"
#include "models/single_column/ColumnAnalysis.h"
#include "output/FoundLayoutCreator.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/IntervalTools.h"

#include <paginax/platform/base/Map.h>

namespace Paginax {
namespace {

constexpr CQuality minSplitQuality{ 768 };
// Stricter than the quality at which the coverage may split, so a weak split can part two blocks
// without counting as a gutter.
constexpr CQuality minGutterQuality{ 921 };
// In heights of the region.
constexpr int maxFacingLength = 4;
constexpr CQuality minWordsQuality{ 256 };
constexpr CQuality minPictureQuality{ 128 };
constexpr CQuality pictureBonus{ 204 };

// The rows of a gutter that have a block on its left, and those that have one on its right.
struct CGutterSides {
    CArray<CSInterval> Left;
    CArray<CSInterval> Right;
};

// Along how many rows in all blocks face each other across sure white gutters.
int calculateFacingLength(const CRxycCoverage& coverage)
{
    // Blocks that share a gutter point to the same split point, so its address brings the two
    // sides together.
    CMap<const CSplitPoint*, CGutterSides> gutters;
    for (const CRxycBlock* block : coverage.Blocks()) {
        for (const TSide side : { SD_Left, SD_Right }) {
            const CSplitPoint* split = block->GetSplitPoint(side);
            if (split == nullptr || split->GetQuality() < minGutterQuality || split->GetCause() != SC_WhiteGap)
                continue;
            // A split on the left side of a block has that block on its right, hence the crossed
            // sides below. Only the rows that gutter and block share are kept.
            const CSInterval rows = split->Rect().VertInterval() & block->Rect().VertInterval();
            if (!rows.IsEmpty())
                (side == SD_Left ? gutters[split].Right : gutters[split].Left).push_back(rows);
        }
    }
    int length = 0;
    for (const auto& [split, sides] : gutters) {
        // Merging the left side first keeps rows from being counted twice. Left blocks at 0 to 100
        // and 50 to 200 become 0 to 200, of which a right block at 150 to 300 covers 50.
        for (const CSInterval& rows : IntervalTools::Merged(sides.Left, 0))
            length += IntervalTools::CoveredLength(sides.Right, rows);
    }
    return length;
}

} // namespace

COnePictureDocumentModelInstance::COnePictureDocumentModelInstance(
    const CDocumentModelGenerator& generator, const CPictureDocumentModelObject* picture, CQuality penalty)
    : CDocumentModelInstance(generator)
    , picture(picture)
    , penalty(penalty)
{
}

CQuality COnePictureDocumentModelInstance::EstimateQuality() const
{
    // The bonus is joined to the picture's quality before the penalty applies, so lost text scales
    // down both.
    return penalty * (picture->GetQuality() | pictureBonus);
}

CPtr<CFoundLayout> COnePictureDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    creator.AddObject(picture, GetRegion());
    return creator.GetLayoutRW();
}

// The flag cannot be told from the context, from which the model itself has been struck.
bool COnePictureDocumentModelGenerator::IsIdentical(const CDocumentModelGenerator* other) const
{
    // The base test comes first, so the cast is reached only for a generator that already passed
    // it.
    return CDocumentModelGenerator::IsIdentical(other)
        && CheckCast<COnePictureDocumentModelGenerator>(other)->isOnlyModel == isOnlyModel;
}

void COnePictureDocumentModelGenerator::DoInitialize()
{
    // After a failure coverage may still be null, and generatePage reads it without a check, so
    // generation has to end here.
    if (!initialize())
        Stop();
}

CPtr<CDocumentModelInstance> COnePictureDocumentModelGenerator::DoGenerate()
{
    const auto instance = generatePage();
    // Reached for a null instance too, so a region gets a single attempt.
    Stop();
    return instance;
}

bool COnePictureDocumentModelGenerator::initialize()
{
    if (Context().Has(DMCA_DontExtractPictures))
        return false;
    coverage = Context().GetRxycPage()->CreateMaximalOverlapsCoverage(Context().GetRegion(), minSplitQuality);
    // The facing length adds up over the gutters, so it can exceed the height. In a region 1000
    // high the limit is 4000 rows: four gutters with blocks facing along the full height still
    // pass, five do not.
    return coverage->Count() > 0 && !FallsApartSideBySide(Context().GetRegion(), Context().Resolution())
        && calculateFacingLength(*coverage) <= maxFacingLength * Context().GetRect().Height();
}

CPtr<CDocumentModelInstance> COnePictureDocumentModelGenerator::generatePage() const
{
    const CWords words = fillWordFragments();
    // The words are judged before the extraction, which is skipped when they are missing or too
    // poor.
    if (words.empty() || calculateWordFragmentsQuality(words) < minWordsQuality)
        return nullptr;
    const auto picture = extractPicture(words);
    if (picture == nullptr || picture->GetQuality() < minPictureQuality)
        return nullptr;
    return MakeObject<COnePictureDocumentModelInstance>(*this, picture, calculateAdditionalPenalty(*picture));
}

COnePictureDocumentModelGenerator::CWords COnePictureDocumentModelGenerator::fillWordFragments() const
{
    CWords words;
    for (const CRxycBlock* block : coverage->Blocks()) {
        for (const CWordFragment* word : block->WordFragments()) {
            // Uncertain fragments and those outside the region take no part in either the word
            // quality or the extraction.
            if (RxycTools::IsSureWordFragment(*word)
                && IsObjectInsideRegion(word, Context().GetRegion(), Context().GetRect()))
                words.push_back(word);
        }
    }
    return words;
}

CQuality COnePictureDocumentModelGenerator::calculateWordFragmentsQuality(const CWords& words) const
{
    return CPictureQualityCalculator(
        &Context().ExtractedObjects(), &Context().ExtractionParams(), Context().GetRegion(), -1)
        .CalculateWordFragmentsQuality(Context().GetRect(), words);
}

CPtr<CPictureDocumentModelObject> COnePictureDocumentModelGenerator::extractPicture(const CWords& words) const
{
    CPicturesExtractor extractor(Context().GetRegion(), &Context().ExtractedObjects(), &Context().ExtractionParams(),
        {}, {}, {}, { words.begin(), words.end() }, Context().GetPageObjects()->HasSourceDocument());
    // Must be set before the picture is extracted on the next line.
    extractor.SetFetchTextFromPictures(!Context().Has(DMCA_DontExtractHiddenText));
    return extractor.ExtractSinglePicture(isOnlyModel);
}

CQuality COnePictureDocumentModelGenerator::calculateAdditionalPenalty(const CPictureDocumentModelObject& picture) const
{
    // The picture counts with its full rectangle here, the same area that the instance reports as
    // its objects region.
    return CTextColumnQualityCalculator(Context().GetPageObjects(), Context().Has(DMCA_CjkText))
        .CalculateLostTextQuality(Context().GetRegion(), Image::MakeRegion(picture.Rect()), -1);
}

} // namespace Paginax
