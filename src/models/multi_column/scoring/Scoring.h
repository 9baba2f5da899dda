// Where every road ends: a hypothesis is scored and becomes an instance.
#pragma once

#include "models/multi_column/Hypothesis.h"

namespace Paginax::MultyColumn {

// The factor is the road's own judgement. Null when the score is the worst.
CPtr<CDocumentModelInstance> formHypothesis(const CPage& page, const CHypothesis& hypothesis, CQuality factor);

} // namespace Paginax::MultyColumn
