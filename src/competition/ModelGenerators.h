// What the layout generator must know of the particular models: how to make their generators, and when one of them
// has seen enough to stop or to pause the others.
#pragma once

#include "framework/OrDocumentModelGenerator.h"

namespace Paginax {

// The model is one of those that a layout generator lets compete.
// `isOnlyModel` says that the competition allows no other.
CPtr<CDocumentModelGenerator> CreateModelGenerator(TDocumentModels model, bool isOnlyModel);

// To be called when a generator has run; the instance may be null.
void ApplyCompetitionRules(COrDocumentModelGenerator& competition, const CDocumentModelGenerator& generator,
    const CDocumentModelInstance* instance);

} // namespace Paginax
