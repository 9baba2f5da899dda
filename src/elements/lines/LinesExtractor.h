// Turns the word fragments of a region of one inversion into text lines: finds the lines' kernels in the image,
// gathers fragments around each, cuts those that span two lines, and sets drop caps apart.
//
//     CLinesExtractor extractor(region, pageObjects, {}, isInverted, isVerticalCjk, isRightToLeft);
//     extractor.ProhibitDropCaps(true);
//     CLineExtractionResult result;
//     extractor.Extract(result);
//
// An extractor keeps two marks in the scratch field of the page's fragments and clears them when it is constructed.
// So it serves one extraction, and no other may run on the same fragments between its construction and its end.
#pragma once

#include "elements/lines/LineExtractionResult.h"
#include "elements/lines/LinesExtractionOptions.h"

#include <paginax/platform/objects/TextGraphicsType.h>

namespace Folimar {
class IPageObjects;
}

namespace Paginax {

class CCjkNumeralLine;
class CDottedSeparator;
class CExtendedRleImage;
class CInvertedZone;
class IObjectsExtraction;
class IObjectsExtractionSession;
struct CLineKernel;

class CLinesExtractor : public CLinesExtractionOptions {
public:
    using TFragments = CArray<CPtr<const CWordFragment>>;
    using TDropCaps = CArray<CPtr<const CDropCapDocumentModelObject>>;
    // The working types, defined in the extractor's own header.
    struct CLine;
    struct CPunctuation;
    class CAssignments;

    // Takes the page's fragments of that inversion that stick out of the region by at most a pixel. The region must
    // not be empty. The barriers are rows that no line enters, sorted by start; they are copied. The last two flags are
    // the analysis context's attributes.
    CLinesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CArray<CSInterval>& barrierIntervals, bool isInverted, bool isVerticalCjk, bool isRightToLeft);
    // Takes exactly the given fragments.
    CLinesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CArray<CSInterval>& barrierIntervals, bool isInverted, bool isVerticalCjk, bool isRightToLeft,
        const TFragments& wordFragments);
    ~CLinesExtractor();

    // How many pixels a fragment may stick out of the region.
    static constexpr int GetMaxWordFragmentOutstanding() { return 1; }

    // The result must be empty. Every fragment ends in one line, in one drop cap or among the left-overs; one that was
    // cut across lines is replaced by its pieces. Lines may also hold new fragments made of the dots of a bullet
    // column.
    void Extract(CLineExtractionResult& result) const;
    // Reads the region as one line. Replaces the arrays' content by at most one drop cap and the left-overs; they stay
    // empty when the answer is null.
    CPtr<CLineDocumentModelObject> ExtractSingleLine(TDropCaps& dropCaps, TFragments& leftOver) const;

    // Of two neighbours of which one lies within the other's rows, removes the lower in height. The lines are sorted by
    // base line, which the first form checks.
    static void FilterLinesByContext(CArray<CPtr<CLineDocumentModelObject>>& lines);
    static void FilterLinesByContext(CArray<CPtr<const CLineDocumentModelObject>>& lines);

private:
    using TCandidates = CArray<const CWordFragment*>;
    using TLines = CPointerArray<CLine>;
    using TKernels = CArray<CLineKernel>;
    using TIntervals = CArray<CSInterval>;

    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const TIntervals barrierIntervals;
    const bool isInverted;
    const bool isVerticalCjk;
    const bool isRightToLeft;
    TFragments wordFragments;
    CWordFragmentsMap wordFragmentsMap;
    CPtr<IObjectsExtraction> objectsExtraction;
    CPtr<IObjectsExtractionSession> objectsExtractionSession;

    // The pipeline
    void init();
    void fillWordFragmentsByRegion();
    void fillWordFragments(const TFragments& fragments);
    TCandidates selectWordFragments(const CWordFragmentsMap& source, const Image::IRegion& part) const;
    void extractRawLines(TLines& lines, TDropCaps& dropCaps, TIntervals& failureIntervals, TFragments& leftOver) const;
    void reextractNearDropCaps(TLines& lines, CLineExtractionResult& result) const;
    void reextractRawLinesInInterval(CSInterval interval, const TDropCaps& dropCaps, TLines& lines,
        TIntervals& failureIntervals, TFragments& leftOver) const;
    CPtr<CLineDocumentModelObject> extractSingleLine(TDropCaps& dropCaps, TFragments& leftOver) const;
    Folimar::TTextGraphicsType script() const;

    // Kernels
    const CExtendedRleImage& getExtendedRleImage() const;
    TCandidates fillKernelWordFragments() const;
    TKernels extractKernels() const;
    std::optional<CLineKernel> extractSingleLineKernel() const;
    void correctKernels(TKernels& kernels) const;

    // Gathering
    std::unique_ptr<CLine> createLineByKernel(const CLineKernel& kernel) const;
    TLines createLinesByKernels(const TKernels& kernels) const;
    void addWordFragmentToLine(const CWordFragment* fragment, CLine& line) const;
    void buildLines(const TKernels& kernels, TLines& lines, TLines& emptyLines) const;
    void postBuildLines(TLines& lines) const;
    TCandidates fillNearbyLineWordFragments(const CLine& line) const;
    TCandidates nearbyAmong(const CWordFragmentsMap& map, const CLine& line) const;
    TCandidates findFreeNearbyFragments(const CLine& line) const;
    // The fragments free now, for passes over every line that take none before their end.
    CWordFragmentsMap mapFreeFragments() const;
    TCandidates findTextCandidates(const CLine& line) const;
    int calculateMinPossibleLineTop(const CLine& line) const;
    int calculateMaxPossibleLineBottom(const CLine& line) const;
    void buildWordFragmentsInfo(CLine& line) const;
    void postBuildWordFragmentsInfo(CLine& line) const;
    template<class Test>
    bool takeCandidates(CLine& line, TCandidates& candidates, Test belongs) const;
    void buildSureWordFragmentsInfo(CLine& line, TCandidates& candidates) const;
    void buildUnsureWordFragmentsInfo(CLine& line, TCandidates& candidates) const;
    bool needToMergeUnsureText(const CLine& line, const CWordFragment& fragment, bool qualityOnly) const;
    bool isGoodInLine(const CWordFragment& fragment, const CLine& line, bool qualityOnly) const;
    int findMatchingLine(const CWordFragment& fragment, const TLines& lines, bool qualityOnly) const;
    void buildIndexesInfo(CLine& line) const;
    void buildCurvedLines(TLines& lines) const;
    void buildCurvedLine(CLine& line) const;
    void mergeWordFragmentsToCurvedLine(CLine& line, TCandidates& candidates) const;
    bool needToMergeToCurvedLine(const CLine& line, const CWordFragment& fragment, bool isCjk) const;

    // Diacritics, punctuation and bullets
    bool isGoodSatelliteGeometry(const CWordFragment& fragment, const CLine& line) const;
    bool isDiacriticsFor(const CWordFragment& fragment, const CLine& line) const;
    bool isPunctuationFor(const CWordFragment& fragment, const CLine& line) const;
    void filterPunctuations(CArray<CPunctuation>& punctuations) const;
    CAssignments fillDiacriticsMap(const TLines& lines) const;
    CAssignments fillPunctuationsMap(const TLines& lines, const CWordFragmentsMap& freeFragments) const;
    void mergeWordFragmentsToLines(const CAssignments& assignments) const;
    void buildDiacriticsInfo(const TLines& lines) const;
    void buildPunctuationsInfo(const TLines& lines) const;
    void buildBulletsInfo(TLines& lines) const;
    void buildBulletsInfo(const CDottedSeparator& separator, const TLines& lines) const;

    // CJK numerals
    void addCjkNumeralsLines(TLines& lines) const;
    bool processCjkNumeralLine(const CCjkNumeralLine& numeralLine, TLines& lines) const;
    void addToCjkNumeralLine(const CCjkNumeralLine& numeralLine, bool addAll, CLine& line) const;

    // Fragments that span lines
    TFragments splitWordFragments(
        const TKernels& kernels, TLines& lines, TLines& emptyLines, const TFragments& leftOver) const;
    TFragments tryToSplitWordFragment(const CWordFragment& fragment, const TKernels& kernels) const;
    bool tryToPlacePieces(const TFragments& pieces, TLines& lines, TLines& emptyLines) const;

    // Quality and failures
    CPtr<CLineDocumentModelObject> createUpdatedCopy(const CLine& line) const;
    CQuality calculateLineQuality(const CLine& line) const;
    CPtr<CLineDocumentModelObject> createLine(const CLine& line) const;
    void createLines(const TLines& lines, CArray<CPtr<const CLineDocumentModelObject>>& result) const;
    CArray<const CInvertedZone*> findInvertedZones() const;
    void filterLines(const TFragments& leftOver, TLines& lines, TIntervals& failureIntervals) const;
    void initFailureIntervals(const TLines& lines, const TLines& emptyLines, TIntervals& failureIntervals) const;
    void mergeAndExpandFailureIntervals(const TLines& lines, TIntervals& failureIntervals) const;
    void correctLines(TLines& lines, TLines& emptyLines, TIntervals& failureIntervals) const;

    // Drop caps
    void findDropCaps(const TLines& lines, const TFragments& candidates, TDropCaps& dropCaps) const;
    void findDropCap(const TLines& lines, const TFragments& candidates, TDropCaps& dropCaps) const;
    void createDropCaps(const TLines& lines, const TFragments& candidates, TDropCaps& dropCaps) const;
    CQuality calculateDropCapQuality(const TCandidates& fragments, const TLines& lines) const;
    static void filterDropCaps(TDropCaps& dropCaps);
    static void filterDropCaps(const CArray<CPtr<const CLineDocumentModelObject>>& lines, TDropCaps& dropCaps);
    static bool isIntervalOverlapsWithDropCaps(CSInterval interval, const TDropCaps& dropCaps);
};

} // namespace Paginax
