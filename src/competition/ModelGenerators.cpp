#include "competition/ModelGenerators.h"

namespace Paginax {
namespace {

// Whether the generator is so sure of its model that no other need run.
bool isSureOfItsModel([[maybe_unused]] const CDocumentModelGenerator& generator)
{
    return false;
}

} // namespace

CPtr<CDocumentModelGenerator> CreateModelGenerator(TDocumentModels model, [[maybe_unused]] bool isOnlyModel)
{
    switch (model) {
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
