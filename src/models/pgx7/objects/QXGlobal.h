// The run parameters of the older engine: one process-wide record that every stage reads, set for one generation.
#pragma once

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Pgx7 {

struct CQXGlobal {
    static CQXGlobal Params;

    // A guard is in force.
    bool IsSet = false;
    // Borrowed; may be null.
    const Paginax::IObjectsExtractionParams* ExtractionParams = nullptr;
    // Of the reduced image, in dots per inch.
    int Resolution = 0;
    bool IsTextExtraction = false;

    // Stores the values for good; generations use the guard instead.
    static void init(int resolution, const Paginax::IObjectsExtractionParams* params, bool textExtraction);
};

// Sets the run parameters until the end of the scope. Guards nest.
class CQXGlobalParams {
public:
    CQXGlobalParams(int resolution, const Paginax::IObjectsExtractionParams* params, bool textExtraction);
    CQXGlobalParams(const CQXGlobalParams&) = delete;
    CQXGlobalParams& operator=(const CQXGlobalParams&) = delete;
    ~CQXGlobalParams() { CQXGlobal::Params = saved; }

private:
    const CQXGlobal saved;
};

// An inch in working pixels.
inline int WorkingResolution()
{
    return CQXGlobal::Params.Resolution;
}

inline bool IsTextExtractionMode()
{
    return CQXGlobal::Params.IsTextExtraction;
}

// False without extraction parameters.
bool IsHieroglific();

} // namespace Pgx7
