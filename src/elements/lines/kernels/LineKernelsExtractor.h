// Finds the kernels of the text lines of a region from row profiles of its word fragments. A line is a peak in the
// number of strokes that a row crosses; peaks are merged across weak gaps, and those that are only ascenders or accents
// are dropped. The text layer of a source document gives kernels of its own.
#pragma once

#include "elements/lines/kernels/LineKernel.h"

#include <paginax/platform/objects/TextGraphicsType.h>
#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CExtendedRleImage;
class IObjectsExtractionParams;

class CLineKernelsExtractor {
public:
    // The working types, defined in the extractor's own header.
    class CLine;
    class CInterline;
    class CHypothesis;

    // Reads the image at once, within the region's bounding rectangle. Borrows the fragments.
    CLineKernelsExtractor(const CExtendedRleImage& image, const Image::IRegion* region,
        const CArray<const CWordFragment*>& wordFragments, const IObjectsExtractionParams* params);

    // In page rows, by base line.
    CArray<CLineKernel> Extract() const;
    // The kernel of a region that is known to hold one line.
    std::optional<CLineKernel> ExtractSingleLineKernel() const;

    // The smoothed number of strokes for each row from the region's top; empty without raster fragments.
    const CArray<int>& GetStrokesProfile() const { return strokesProfile; }
    // The half-width of that smoothing.
    int GetFrameFilterSize() const;

private:
    using TKernels = CArray<CLineKernel>;
    using TLines = CArray<CLine*>;

    const CArray<const CWordFragment*>& wordFragments;
    CSRect regionRect;
    int resolution = 0;
    Folimar::TTextGraphicsType script = Folimar::TGT_Latin;
    bool hasRasterFragments = false;
    bool hasXTextFragments = false;

    CArray<int> blackProfile;
    CArray<int> strokesCountProfile;
    CArray<int> strokesProfile;
    CArray<int> xTextProfile;

    // The ramps that grade an interline: its darkness in parts of the lines' maximum black; its height and the number
    // of its light rows in parts of the lines' heights.
    rational gapBlackLowRatio;
    rational gapBlackHighRatio;
    rational gapHeightLowRatio;
    rational gapHeightHighRatio;
    rational lightRowsLowRatio;
    rational lightRowsHighRatio;
    // Below this two lines are one.
    CQuality minInterlineQuality;
    // Below this a line may be a tail of its neighbour.
    CQuality maxTailInterlineQuality;

    static bool hasGoodLineKernels(Folimar::TTextGraphicsType type);
    void detectParams();
    void buildProfiles(const CExtendedRleImage& image);

    // Peaks
    void extractRasterLineKernels(TKernels& kernels, TKernels& unfilteredKernels) const;
    std::optional<CLineKernel> extractSingleRasterLineKernel() const;
    void createHypothesis(CHypothesis& hypothesis) const;
    bool isEndOfDip(int row) const;
    std::unique_ptr<CLine> makeSingleLine(int top, int bottom, int peakRow) const;
    int findUpperLine(int top, int peakRow) const;
    int findBaseLine(int peakRow, int bottom) const;
    CLineKernel createLineKernel(CInterval profileRows) const;
    TKernels createLineKernels(const CHypothesis& hypothesis) const;

    // Filters
    void filterHypothesis(CHypothesis& hypothesis) const;
    CQuality estimateInterlineQuality(const CInterline& interline) const;
    bool shouldMerge(const CInterline& interline) const;
    void filterLineTails(CHypothesis& hypothesis) const;
    bool isTail(const CLine& line) const;
    bool isTailFor(const CLine& line, const CLine& other, const CInterline& interline) const;
    void aggressiveTailFiltration(
        const CHypothesis& hypothesis, int typicalHeight, TLines& tails, bool secondPass) const;
    bool isPossibleTailFor(const CLine& line, const CLine& other, int gap) const;
    bool isPossibleUpperTailFor(const CLine& line, const CLine& other, int gap, const CArray<int>& interlines) const;
    bool checkDiacriticsByQuality(const CLine& line, const CLine& other) const;
    CQuality calcLineQuality(const CLine& line) const;
    static bool hasDuplicates(const TLines& lines);
    void filterSmallLines(CHypothesis& hypothesis) const;
    void filterLinesWithNoWordFragments(CHypothesis& hypothesis) const;
    // The fragments are those of the extractor, indexed.
    bool hasNoText(const CLine& line, const CWordFragmentsMap& fragments) const;

    // The text layer
    void buildXTextProfile();
    TKernels extractXLineKernels() const;
    std::optional<CLineKernel> extractSingleXLineKernel() const;
    TKernels combineLineKernels(TKernels rasterKernels, TKernels xTextKernels, const TKernels& unfilteredKernels) const;
};

} // namespace Paginax
