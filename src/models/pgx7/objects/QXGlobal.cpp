#include "models/pgx7/objects/QXGlobal.h"

namespace Pgx7 {

CQXGlobal CQXGlobal::Params;

void CQXGlobal::init(int resolution, const Paginax::IObjectsExtractionParams* params, bool textExtraction)
{
    Params = { Params.IsSet, params, resolution, textExtraction };
}

CQXGlobalParams::CQXGlobalParams(int resolution, const Paginax::IObjectsExtractionParams* params, bool textExtraction)
    : saved(CQXGlobal::Params)
{
    CQXGlobal::Params = { true, params, resolution, textExtraction };
}

bool IsHieroglific()
{
    const auto* params = CQXGlobal::Params.ExtractionParams;
    return params != nullptr && params->IsCjk();
}

} // namespace Pgx7
