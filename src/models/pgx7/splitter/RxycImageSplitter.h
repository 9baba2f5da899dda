// Builds the older engine's XY-cut tree of an area: it parts inverted from normal content, then cuts the leaves again
// and again, splitting glued lines and straightening skewed text on the way.
#pragma once

#include "models/pgx7/objects/Histogram.h"
#include "models/pgx7/splitter/RxycParams.h"

#include <functional>

namespace Pgx7 {

struct CImageSourceObjects;

class CRXYCImageSplitter {
public:
    // Copies what meets the region into a root block. The area's gutters replace the content of `whiteSeparators`.
    // The objects and the parameters are borrowed; the latter are adapted in place for every block.
    CRXYCImageSplitter(const CImageSourceObjects* objects, CImageObjectList& whiteSeparators, CRXYCParams& params,
        const CSRect& rect, const Image::IRegion* region);

    // May be changed before the splitting.
    CRXYCBlock& Root() { return *root; }
    void Split();
    // Hands the tree over.
    std::unique_ptr<CRXYCBlock> GetBlockTree();

private:
    using TGapTest = std::function<bool(const CSplitHypothesis&)>;

    CRXYCParams& params;
    const CSRect rect;
    const CImageSourceObjects* const sourceObjects;
    bool hasInverted = false;
    std::unique_ptr<CRXYCBlock> root;
    // Of the block being split: how much of each row and column its line fragments, or all its objects, cover.
    CHistogram rowProfile{ 0, 0 };
    CHistogram textColumnProfile{ 0, 0 };
    CHistogram objectColumnProfile{ 0, 0 };

    void initiateBlockTree(const Image::IRegion* region, CImageObjectList& whiteSeparators);
    void copyWhiteSeparatosFromImageSource(const CSRect& area, CImageObjectList& list) const;
    void splitInverted();
    bool splitImage();
    bool split(CRXYCBlock& block);
    void calculateBlockProfile(const CRXYCBlock& block);
    void adjustBlock(CRXYCBlock& block) const;
    void adaptParamsForBlockSplit(const CRXYCBlock& block);
    bool splitBlock(CRXYCBlock& block);
    void splitMultiLine();
    void correctSkew();
    void extractWhiteSeparators(CRXYCBlock& leaf) const;
    static std::unique_ptr<CRXYCBlock> formBlockTree(const CRXYCBlock* block);

    // The search for a cut.
    const CHistogram& profileAcross(const CSplitHypothesis& cut) const;
    bool findBestSplitInBlock(CRXYCBlock& block) const;
    CSplitHypothesis findBestGap(const CRXYCBlock& block, const TGapTest& isAcceptable) const;
    CSplitHypothesis findBestSplitInDirection(
        const CRXYCBlock& block, RXYCBlockSplitDirection direction, const TGapTest& isAcceptable) const;
    bool checkHypo(const CSplitHypothesis& cut, const CRXYCBlock& block) const;
    bool hasTextOnBothSides(int x, const CRXYCBlock& block, int minLines) const;
    bool isNarrowGutter(const CSplitHypothesis& cut, const CRXYCBlock& block) const;
    CSplitHypothesis findSplitOnNeighbours(const CRXYCBlock& block) const;
    bool checkHorizontalHypoOnNeighbours(const CRXYCBlock& block, int y, const CImageObject*& cursor) const;
    // Looks only for a sparse strip at an edge of the area.
    bool findBestSplitInSingleColumnBlock(CRXYCBlock& block) const;
    CSplitHypothesis findBestSplitInSingleColumn(const CRXYCBlock& block, RXYCBlockSplitDirection direction) const;
    bool checkHypoInSingleColumn(const CSplitHypothesis& cut, const CRXYCBlock& block) const;
};

} // namespace Pgx7
