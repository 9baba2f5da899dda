// If a region is set in a given number of columns, where do they lie, and what belongs to none of them?
//
// The page objects become obstacles, and the white space between them a graph whose edges cost the more, the more
// closely their two sides belong together. The column boundaries are the cheapest paths through that graph, led around
// the incuts. The graph is built by the first Find and serves all later ones, and, while the cache is set up, the
// finders of other callers on the same region of the same objects too.
#pragma once

#include <paginax/platform/image/Region.h>

#include <memory>

namespace Paginax {

class IExtractedObjects;
class IObjectsExtractionParams;
struct CWhiteSpace;

class CMultyColumnStructureFinder {
public:
    using TRegions = CArray<CPtr<const Image::IRegion>>;

    // Gutters are sought at the equal divisions of `horzInterval`. Within `vertInterval` the columns must be separable
    // and nothing else may stand above or below them. Each interval is empty or lies within the region's rectangle.
    // No boundary crosses an undivisible region. The objects and the parameters must outlive the finder.
    CMultyColumnStructureFinder(const IExtractedObjects* extractedObjects,
        const IObjectsExtractionParams* extractionParams, CPtr<const Image::IRegion> region, CSInterval horzInterval,
        CSInterval vertInterval, TRegions undivisibleRegions);
    ~CMultyColumnStructureFinder();

    // For two or more columns. On success fills the two empty arrays: one region a column, from left to right, and
    // those of the incuts and of whatever else lies outside the columns. On failure they stay empty.
    bool Find(int columnCount, TRegions& columnRegions, TRegions& otherRegions);

    // The white spaces built between these two are kept for finders that are given the same things.
    static void InitializeCache();
    static void CleanupCache();

private:
    const IExtractedObjects& extractedObjects;
    const IObjectsExtractionParams& extractionParams;
    const CPtr<const Image::IRegion> region;
    const CSInterval horzInterval;
    const CSInterval vertInterval;
    const TRegions undivisibleRegions;
    bool isInitialized = false;
    // Stays null when the region cannot hold columns, whatever their number.
    std::shared_ptr<const CWhiteSpace> whiteSpace;

    bool initializeIfNeeded();
    std::shared_ptr<const CWhiteSpace> initialize() const;
};

} // namespace Paginax
