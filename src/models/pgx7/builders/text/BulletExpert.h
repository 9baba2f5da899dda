// A column of bullets looks like a dotted vertical separator. The expert finds those whose dots sit on the lines of a
// paragraph, and joins each dot to its line.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

class CRXYCBlock;

struct CBullSEParams {
    // How far the bullets may stand from their paragraph.
    int MaxBulletGap;
    // How far a bullet's offset from the middle of its line may differ from the mean offset.
    int MaxOffsetSpread;

    CBullSEParams();
};

class CBulletExpert {
public:
    explicit CBulletExpert(const CBullSEParams& params = {})
        : params(params)
    {
    }

    // Changes the block's own paragraphs, and deletes the separators that they take.
    void Extract(const CRXYCBlock* block, CImageObjectList& separators) const;

private:
    const CBullSEParams params;

    bool areBulletsOf(const CImageObject& paragraph, const CImageObject& separator) const;
    bool isSepsOnLines(const CImageObjectList& marks, const CImageObjectList& lines) const;
};

} // namespace Pgx7
