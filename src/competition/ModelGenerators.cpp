#include "competition/ModelGenerators.h"

#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"
#include "models/legal_paper/LegalPreprintedDocumentModelGenerator.h"
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenGenerator.h"
#include "models/multi_column/MultyColumnDocumentModelGenerator.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"
#include "models/running_titles/RunningTitlesDocumentModelGenerator.h"
#include "models/single_column/SingleColumnDocumentModelGenerator.h"
#include "models/text_only/TextOnlyDocumentModelGenerator.h"
#include "models/transformed/RtlDocumentModel.h"
#include "models/transformed/cjk/CjkDocumentModelGenerator.h"
#include "models/two_pages/TwoPagesDocumentModelGenerator.h"

namespace Paginax {
namespace {

// Whether the generator is so sure of its model that no other need run.
bool isSureOfItsModel(const CDocumentModelGenerator& generator)
{
    if (const auto* spread = DynamicCast<CTwoPagesDocumentModelGenerator>(&generator))
        return spread->IsSureTwoPagesGenerated();
    if (const auto* legal = DynamicCast<CLegalPreprintedDocumentModelGenerator>(&generator))
        return legal->HasIdealLineNumbering();
    if (const auto* titled = DynamicCast<CRunningTitlesDocumentModelGenerator>(&generator))
        return titled->CanStopCompetitors();
    if (const auto* numbered = DynamicCast<CTwoColumnsWithLineNumbersColumnBetweenGenerator>(&generator))
        return numbered->IsIdealInstanceFound();
    return false;
}

} // namespace

CPtr<CDocumentModelGenerator> CreateModelGenerator(TDocumentModels model, bool isOnlyModel)
{
    switch (model) {
    case DM_Cjk:
        return MakeObject<CCjkDocumentModelGenerator>();
    case DM_Rtl:
        return MakeObject<CRtlDocumentModelGenerator>();
    case DM_TwoPages:
        return MakeObject<CTwoPagesDocumentModelGenerator>();
    case DM_RunningTitles:
        return MakeObject<CRunningTitlesDocumentModelGenerator>();
    case DM_SingleColumn:
        return MakeObject<CSingleColumnDocumentModelGenerator>();
    case DM_MultyColumn:
        return MakeObject<CMultyColumnDocumentModelGenerator>();
    case DM_OnePicture:
        return MakeObject<COnePictureDocumentModelGenerator>(isOnlyModel);
    case DM_ComplexPictures:
        return MakeObject<CComplexPicturesDocumentModelGenerator>();
    case DM_LegalPreprinted:
        return MakeObject<CLegalPreprintedDocumentModelGenerator>();
    case DM_TwoColumnsWithLineNumbersColumnBetween:
        return MakeObject<CTwoColumnsWithLineNumbersColumnBetweenGenerator>();
    case DM_TextOnly:
        return MakeObject<CTextOnlyDocumentModelGenerator>();
    case DM_Pgx7StyleBlocks:
        return MakeObject<Pgx7::CPgx7StyleBlocksDocumentModelGenerator>();
    default:
        return nullptr;
    }
}

void ApplyCompetitionRules(COrDocumentModelGenerator& competition, const CDocumentModelGenerator& generator,
    [[maybe_unused]] const CDocumentModelInstance* instance)
{
    if (isSureOfItsModel(generator))
        competition.StopCompetitorsOf(&generator);
}

} // namespace Paginax
