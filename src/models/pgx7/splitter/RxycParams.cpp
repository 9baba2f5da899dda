/*
 * Derives the base thresholds from the working resolution, with larger ones for vertical cuts in
 * text extraction mode.
 */
#include "models/pgx7/splitter/RxycParams.h"

#include "models/pgx7/objects/QXGlobal.h"

namespace Pgx7 {

CRXYCParams CRXYCParams::ForRun()
{
    const int inch = WorkingResolution();
    // At a resolution of 300, the minimum gap is 15 and the sure gap 75. The adapted lengths stay
    // 0 until Adapt() is called for a block, so they must not be read before that.
    CRXYCParams params{
        .Horizontal{ .MinGap{ inch / 20 },
            .SureGap = inch / 4,
            .MinPart{ inch / 5 },
            .LongCut{ inch / 2 },
            .ShortCutFactor = 4 },
        .Vertical{ .MinGap{ inch / 20 },
            .SureGap = inch / 4,
            .MinPart{ inch / 2 },
            .LongCut{ inch / 2 },
            .ShortCutFactor = 4 },
        .MinWidth{ inch / 2 },
        .MinHeight{ inch / 5 },
        .HeightRatio{ 3, 2 },
        .Association{ { 8, 10 } },
        .CorrectSkew = true,
        .ExtractWhiteSeparators = true,
    };
    // Text extraction would rather keep a line whole than tell columns apart.
    if (IsTextExtractionMode()) {
        params.Vertical.MinGap.Base = inch / 7;
        params.Vertical.SureGap = inch;
        params.Vertical.LongCut.Base = 3 * inch / 2;
    }
    return params;
}

} // namespace Pgx7
