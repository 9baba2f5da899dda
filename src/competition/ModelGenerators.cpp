/*
 * Maps each page model to the generator that reads it, and decides which rival generators to stop,
 * pause or let go on. ApplyCompetitionRules asks a generator what it has found and turns the
 * answer into calls on the competition, with small predicates that choose the rivals concerned.
 * Nothing is remembered here: the findings stay in the generators and the pauses in the
 * competition, so the rules can be applied again after a later run and come out differently.
 */
#include "competition/ModelGenerators.h"

#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"
#include "models/compound/CompoundPageDocumentModelGenerator.h"
#include "models/contents/TableOfContentsDocumentModelGenerator.h"
#include "models/key_value/KeyValuePageGenerator.h"
#include "models/legacy_compound/CompoundPageDocumentModelGenerator.h"
#include "models/legal_paper/LegalPreprintedDocumentModelGenerator.h"
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenGenerator.h"
#include "models/margin_text/MarginTextDocumentModelGenerator.h"
#include "models/multi_column/MultyColumnDocumentModelGenerator.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"
#include "models/running_titles/RunningTitlesDocumentModelGenerator.h"
#include "models/shadow/ShadowDocumentModelGenerator.h"
#include "models/single_column/SingleColumnDocumentModelGenerator.h"
#include "models/text_only/TextOnlyDocumentModelGenerator.h"
#include "models/transformed/RtlDocumentModel.h"
#include "models/transformed/cjk/CjkDocumentModelGenerator.h"
#include "models/two_pages/TwoPagesDocumentModelGenerator.h"
#include "toolset/settings/ModuleRegistry.h"

namespace Paginax {
namespace {

// Whether the generator is so sure of its model that no other need run.
bool isSureOfItsModel(const CDocumentModelGenerator& generator)
{
    // Each class has its own question for this, so the casts are tried in turn and the first match
    // answers. A generator of a class not listed counts as unsure; a new one that should end the
    // whole competition needs a branch here.
    if (const auto* spread = DynamicCast<CTwoPagesDocumentModelGenerator>(&generator))
        return spread->IsSureTwoPagesGenerated();
    if (const auto* shadow = DynamicCast<CShadowDocumentModelGenerator>(&generator))
        return shadow->IsInstanceWithTextInsideGenerated();
    if (const auto* legal = DynamicCast<CLegalPreprintedDocumentModelGenerator>(&generator))
        return legal->HasIdealLineNumbering();
    if (const auto* titled = DynamicCast<CRunningTitlesDocumentModelGenerator>(&generator))
        return titled->CanStopCompetitors();
    if (const auto* numbered = DynamicCast<CTwoColumnsWithLineNumbersColumnBetweenGenerator>(&generator))
        return numbered->IsIdealInstanceFound();
    return false;
}

bool isComplexPictures(const CDocumentModelGenerator& generator)
{
    return generator.GetModel() == DM_ComplexPictures;
}

// The models by which a compound page reads its areas.
bool isSubcompoundModel(const CDocumentModelGenerator& generator)
{
    // There may be no model, so it is tested before it is read. A generator without one is not
    // matched, and the compound rules leave it alone.
    const auto model = generator.GetModel();
    return model && DM_IncutModels.Has(*model);
}

// The simple models wait until the compound one has looked for a split, and give way to a sure one.
void applyCompoundRules(COrDocumentModelGenerator& competition, const CCompoundPageDocumentModelGenerator& compound)
{
    // The estimation may differ from one call to the next, and the calls below then revise the
    // earlier ones. If it goes from not split to split, the simple models are first paused and
    // then released; if it goes on to surely split, they are stopped.
    switch (compound.ContextEstimation()) {
    case CCompoundPageDocumentModelGenerator::CE_NotSplit:
        competition.PauseCompetitorsOf(&compound, isComplexPictures);
        competition.PauseCompetitorsOf(&compound, isSubcompoundModel);
        break;
    case CCompoundPageDocumentModelGenerator::CE_Split:
        // Complex pictures are paused here just as without a split; only the simple models may go
        // on.
        competition.PauseCompetitorsOf(&compound, isComplexPictures);
        competition.CancelPauseFrom(&compound, isSubcompoundModel);
        break;
    case CCompoundPageDocumentModelGenerator::CE_SurelySplit:
        competition.StopCompetitorsOf(&compound, isComplexPictures);
        competition.StopCompetitorsOf(&compound, isSubcompoundModel);
        break;
    }
    // Holds whatever the estimation is, so complex pictures that were merely paused above are
    // stopped after all.
    if (compound.IsAprioryBetterThanComplexPicture())
        competition.StopCompetitorsOf(&compound, isComplexPictures);
}

void stopCompoundByModelInstance(COrDocumentModelGenerator& competition, const CDocumentModelGenerator& generator,
    const CDocumentModelInstance& instance)
{
    // The filter matches only compound generators, and of these only one that cannot beat the
    // given instance. Other competitors are left running, however good the instance is.
    competition.StopCompetitorsOf(&generator, [&](const CDocumentModelGenerator& competitor) {
        const auto* compound = DynamicCast<CCompoundPageDocumentModelGenerator>(&competitor);
        return compound != nullptr && !compound->CanGenerateBetterThan(&instance);
    });
}

} // namespace

CPtr<CDocumentModelGenerator> CreateModelGenerator(TDocumentModels model, bool isOnlyModel)
{
    // A value without a case ends in VEXO_UNREACHABLE, so a model needs its case here before a
    // layout generator may add it.
    switch (model) {
    case DM_Cjk:
        return MakeObject<CCjkDocumentModelGenerator>();
    case DM_Rtl:
        return MakeObject<CRtlDocumentModelGenerator>();
    case DM_TwoPages:
        return MakeObject<CTwoPagesDocumentModelGenerator>();
    case DM_Shadow:
        return MakeObject<CShadowDocumentModelGenerator>();
    case DM_RunningTitles:
        return MakeObject<CRunningTitlesDocumentModelGenerator>();
    case DM_CompoundPage:
        // Both classes stand for the same model, so GetModel is not enough to tell them apart.
        // ApplyCompetitionRules casts to each class and has separate rules for them.
        if (CModuleRegistry::ShouldUseOldCompound())
            return MakeObject<Legacy::CCompoundPageDocumentModelGenerator>();
        return MakeObject<CCompoundPageDocumentModelGenerator>();
    case DM_SingleColumn:
        return MakeObject<CSingleColumnDocumentModelGenerator>();
    case DM_MultyColumn:
        return MakeObject<CMultyColumnDocumentModelGenerator>();
    case DM_TableOfContents:
        return MakeObject<CTableOfContentsDocumentModelGenerator>();
    case DM_OnePicture:
        // The flag reaches this generator alone; for the other models it has no effect.
        return MakeObject<COnePictureDocumentModelGenerator>(isOnlyModel);
    case DM_ComplexPictures:
        return MakeObject<CComplexPicturesDocumentModelGenerator>();
    case DM_BusinessLetter:
        return MakeObject<CBusinessLetterDocumentModelGenerator>();
    case DM_LegalPreprinted:
        return MakeObject<CLegalPreprintedDocumentModelGenerator>();
    case DM_MarginText:
        return MakeObject<CMarginTextDocumentModelGenerator>();
    case DM_TwoColumnsWithLineNumbersColumnBetween:
        return MakeObject<CTwoColumnsWithLineNumbersColumnBetweenGenerator>();
    case DM_KeyValue:
        return MakeObject<CKeyValuePageGenerator>();
    case DM_TextOnly:
        return MakeObject<CTextOnlyDocumentModelGenerator>();
    case DM_Pgx7StyleBlocks:
        return MakeObject<Pgx7::CPgx7StyleBlocksDocumentModelGenerator>();
    default:
        VEXO_UNREACHABLE();
    }
}

void ApplyCompetitionRules(COrDocumentModelGenerator& competition, const CDocumentModelGenerator& generator,
    const CDocumentModelInstance* instance)
{
    // The rules do not exclude one another: each test is made in turn, even after a stop. Without
    // a filter the call concerns all competitors, not a chosen group.
    if (isSureOfItsModel(generator))
        competition.StopCompetitorsOf(&generator);
    // Here the old compound generator can only stop complex pictures; it neither pauses nor
    // releases the simple models.
    const auto* legacy = DynamicCast<Legacy::CCompoundPageDocumentModelGenerator>(&generator);
    if (legacy != nullptr && legacy->IsAprioryBetterThanComplexPicture())
        competition.StopCompetitorsOf(&generator, isComplexPictures);
    // Needs no instance, since these rules ask the generator itself. They apply even when the
    // instance is null.
    if (const auto* compound = DynamicCast<CCompoundPageDocumentModelGenerator>(&generator))
        applyCompoundRules(competition, *compound);
    // The instance may be null, as when a spread is asked about during initialization, so it is
    // tested before it is dereferenced. Only a result of the two column models is held against the
    // compound page.
    if (instance != nullptr && (generator.GetModel() == DM_SingleColumn || generator.GetModel() == DM_MultyColumn))
        stopCompoundByModelInstance(competition, generator, *instance);
}

} // namespace Paginax
