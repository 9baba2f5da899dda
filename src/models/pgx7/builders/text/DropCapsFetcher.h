// A drop cap is taller than the lines beside it and would spoil them. The fetcher holds such letters while lines and
// paragraphs are built, and then gives each to the paragraph that it begins.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

class CRXYCBlock;

struct CDropCapInfo {
    std::unique_ptr<CImageObject> Object;
    CRXYCBlock* Block = nullptr;
};

class CDropCapsFetcher {
public:
    explicit CDropCapsFetcher(CRXYCBlock* block);

    // Searches the block's own objects, or else those of all the leaves of its tree.
    void CutDropCaps(bool thisBlockOnly);
    // A letter that begins no paragraph returns to its block.
    void PasteDropCaps();

private:
    CRXYCBlock* const root;
    CArray<CDropCapInfo> dropCaps;

    void cutFromBlock(CRXYCBlock& block);
};

} // namespace Pgx7
