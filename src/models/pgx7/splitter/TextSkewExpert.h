// Straightens a block: neighbouring words vote for the slope of its lines, and a clear result turns its content.
#pragma once

#include "models/pgx7/objects/Histogram.h"

namespace Pgx7 {

class CRXYCBlock;

class CTextSkewExpert {
public:
    CTextSkewExpert();

    void CorrectSkew(CRXYCBlock* block);

private:
    // By slope, in thousandths.
    CHistogram votes;

    int calculateHorizontalSkew(const CRXYCBlock& block);
    int fillSkewHisto(const CRXYCBlock& block);
    int calculateSkew() const;
};

} // namespace Pgx7
