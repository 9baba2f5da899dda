// The thresholds of the older engine's XY-cut, in working pixels.
#pragma once

#include "models/pgx7/splitter/RxycBlock.h"

namespace Pgx7 {

// A physical lower bound, and the length that is in force for the block being split.
struct CAdaptedLength {
    int Base = 0;
    int Adapted = 0;

    void Adapt(int lengthByText) { Adapted = std::max(Base, lengthByText); }
};

struct CRXYCParamsInDirection {
    CAdaptedLength MinGap;
    // A wider gap is a cut without further tests.
    int SureGap = 0;
    // Of each part, across the cut.
    CAdaptedLength MinPart;
    // A cut no longer than this needs gaps that are wider by the factor.
    CAdaptedLength LongCut;
    rational ShortCutFactor;
};

struct CRXYCParams {
    // By the direction of the cut.
    CRXYCParamsInDirection Horizontal;
    CRXYCParamsInDirection Vertical;
    // Of a block that is to be cut vertically, and of one that is to be cut at all.
    CAdaptedLength MinWidth;
    CAdaptedLength MinHeight;
    // Lines that differ in height by more than this belong to different blocks.
    rational HeightRatio;
    CRXYCAssociationParams Association;
    bool CorrectSkew = false;
    bool ExtractWhiteSeparators = false;

    // The base values for the current run parameters.
    static CRXYCParams ForRun();
};

} // namespace Pgx7
