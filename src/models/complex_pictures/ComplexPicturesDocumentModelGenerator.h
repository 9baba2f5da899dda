// The model of pages that pictures dominate. It grows pictures from seeds, has the text between them analysed by the
// text models, and proposes both together. Runs once.
//
// The body is spread over files by topic, in the order of the private sections below.
#pragma once

#include "elements/free_text/UnconstrainedText.h"
#include "elements/separators/SeparatorsBox.h"
#include "framework/DocumentModelGenerator.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

// Only pointers to these types and references to them appear below, so their full definitions are
// not needed here.
class CPictureDocumentModelObject;
class CRxycBlock;
class CRxycCoverage;
struct ILineFragmentsBuilderingParams;
struct ILineFragmentsFilteringParams;

// DoInitialize decides whether the page is worth the work and DoGenerate does it. The private
// steps take few arguments and pass their results on through the fields, so a step may rely only
// on what doGenerate has run before it. Const steps may still fill the mutable fields.
class CComplexPicturesDocumentModelGenerator : public CDocumentModelGenerator {
public:
    using CWords = CArray<const CWordFragment*>;
    using CRegions = CArray<CPtr<Image::IRegion>>;

    // One picture of the model. Copies share the region.
    struct CPictureRegion {
        // The bounds of the region.
        CSRect rect;
        // Changed in place by Unite. Change it through the methods below, which keep rect equal to
        // its bounds; Meets and Contains reject by rect first and would go wrong with a stale one.
        CPtr<Image::IRegion> region;
        bool isRectangular = false;
        // Text lies on it: that text is visible, and the picture is not cut out of the text area.
        bool isBackground = false;
        CArray<CPtr<CUnconstrainedText>> texts;
        // The images of the source document that it has absorbed.
        CWords xImages;

        // Keeps the given object itself, not a copy of it. A later Unite changes that object, so a
        // caller that needs it unchanged must pass a copy.
        void SetRegion(Image::IRegion* newRegion);
        // Builds a new region, so copies of this structure that shared the former one are not
        // affected.
        void SetRects(std::span<const CRect> rects);
        // Copies of this structure see the grown region but keep their old rect, so grow a picture
        // through one structure only.
        void Unite(const CSRect& other);
        // The other region is only read and stays with its owner.
        void Unite(const Image::IRegion* other);
        void AddXImage(const CWordFragment* image);
        // Needs a region to be set. A rectangle that lies in a hole of the region or beside it
        // within the bounds does not meet it.
        bool Meets(const CSRect& other) const;
        // The whole rectangle must be covered: in an L-shaped region, one that reaches into the
        // empty corner is inside the bounds but not contained.
        bool Contains(const CSRect& other) const;
    };

    // A stretch of text between the pictures, and what the text models made of it.
    struct CChildInstance {
        CDocumentModelContext context;
        CPtr<CDocumentModelInstance> instance;
        // blocksOverPictures refers to these by index, so whoever removes or reorders blocks must
        // bring that set in line.
        CArray<CPtr<CFoundBlock>> blocks;
        // The indexes of the blocks that lie on a picture.
        CDynamicBitSet blocksOverPictures;
    };

    std::optional<TDocumentModels> GetModel() const override { return DM_ComplexPictures; }

protected:
    // May stop the generator before any seed is made. It also sets the fields that depend on the
    // page alone, such as minPictureSize.
    void DoInitialize() override;
    // Returns null when there are no seeds or when their simplification fails. The work data is
    // dropped in either case.
    CPtr<CDocumentModelInstance> DoGenerate() override;
    // Nothing is known about the pictures before they are grown, so no tighter bound is given.
    CQuality DoGetMaxPossibleQuality() const override { return BestQuality; }

private:
    using CUsedWords = CHashTable<const CWordFragment*>;
    using CUsedSeparators = CHashTable<const CBlackSeparator*>;
    using CGradientSeparatorList = CArray<const CGradientSeparator*>;
    using CRects = CArray<CRect>;

    // DM_ComplexPictures is not in this set, so analysing a stretch of text with these models does
    // not start this generator again.
    static constexpr CDocumentModels allowedTextModels{ DM_SingleColumn, DM_MultyColumn, DM_Pgx7StyleBlocks };

    // The page was photographed.
    bool pageObjectsFlag = false;
    // In pixels, compared with the shorter side of a fragment. It is -1 until DoInitialize sets
    // it, and with that value every fragment would pass as large.
    int minPictureSize = -1;
    // Emptied by deinitialize, so what the instance needs from the children must be handed over in
    // createInstance.
    CArray<CChildInstance> children;
    // Largest first.
    CRegions seeds;
    // Filled from the seeds. The order is not stated to be by area, unlike that of the seeds.
    CArray<CPictureRegion> pictureRegions;
    // Doubtful blocks of the children, which the nearest picture may take.
    CArray<CSRect> suspiciousRects;
    // Collected at the end of DoInitialize, before there are any seeds.
    CArray<CPtr<const CWordFragment>> foregroundPdfPictures;
    // The text outside the seeds.
    CPtr<CLineFragments> lines;
    // Released together with lines at the end of the run.
    CPtr<CLineFragments> invertedLines;
    // Largest first.
    CArray<CSeparatorsBox> separatorsBoxes;
    // The value -1 means not yet calculated. doGenerate sets it once, right after the lines are
    // built, so the steps before that must not use it.
    int lineHeight = -1;
    // Read right after simplifyPicturesRegions, so it has to be settled by then.
    bool isOnePictureMode = false;
    // Keyed by the address of the component, so an entry holds only while the page objects live.
    // deinitialize empties it.
    mutable CMap<const CRasterComponent*, CPtr<Image::IRegion>> componentRegions;
    // Kept apart from nonShadowFragments, so that a fragment found in neither set can be told from
    // one with a known answer.
    mutable CUsedWords shadowFragments;
    mutable CUsedWords nonShadowFragments;

    const IExtractedObjects& objects() const { return Context().ExtractedObjects(); }
    // Lets thresholds keep their size on paper: 12 points are 50 pixels at 300 dpi and 25 at 150
    // dpi.
    int toPixels(rational points) const;

    // The flow and the seeds
    bool hasLargePicturelikeObjects() const;
    // Does the work without cleaning up, so it may return early. DoGenerate calls deinitialize
    // after it.
    CPtr<CDocumentModelInstance> doGenerate();
    // Cuts the pictures that are no background out of a copy of the context's region, then turns
    // the blocks found in the rest into contexts, children and finally blocks.
    void analyzeTextBetweenPictures();
    void deinitialize();
    void createPictureSeeds();
    // Adds to the seeds that are already there, so it has to run after the assignment that creates
    // them.
    void createPictureSeedsFromSmallGradientComponents();
    // Leaves the seeds in no particular order, since split parts go to the end. Sorting has to
    // follow.
    void correctSeeds();
    void filterSeeds();
    bool looksLikeShadowPart(const Image::IRegion* region) const;
    bool isCloseToBound(const Image::IRegion* region) const;
    bool isNarrowRegionCloseToBound(const Image::IRegion* region) const;
    bool isNarrowImageRectCloseToBound(const CRect& rect) const;
    CArray<CSeparatorsBox> extractSeparatorBoxesAndSortByArea() const;
    // The whole page, which may be larger than the rectangle of the context.
    CSRect calcPageRect() const { return objects().PageRect(); }

    // Lines
    void buildLines();
    CPtr<CLineFragments> buildLines(const Image::IRegion* region, bool inverted, bool excludeChildBlocks,
        const ILineFragmentsFilteringParams* filtering, const ILineFragmentsBuilderingParams& building,
        bool isOnPicture) const;
    CWords getWordFragments(const Image::IRegion* region, bool inverted, bool excludeChildBlocks) const;
    bool intersectsWithChildBlocks(const CWordFragment& word) const;
    int calculateLineHeight() const;
    // Runs in both modes: after the rest of the context is analysed for one picture, otherwise
    // between specifyPictureRegions and unifyPictures.
    void findTextOnPictures();
    void findTextOnPictureRegion(CPictureRegion& picture, bool inverted) const;
    bool hasAdditionalTextInside(const CSRect& rect, const CPictureRegion& picture) const;
    bool hasAdditionalTextInside(
        const CSRect& rect, const CPictureRegion& picture, const CLineFragments& lineFragments) const;
    // First called while the seeds are filtered, with the bounds of the seed as rect. The lines
    // are not built then, so it must not count on them.
    bool looksLikeTextRegion(const CSRect& rect, const Image::IRegion* region) const;

    // Simplification
    bool simplifyPicturesRegions();
    void calcSimplifiedRegion(const Image::IRegion* seed, CPictureRegion& picture) const;
    void growPicture(CPictureRegion& picture) const;
    void correctExpandedRegionByContext(const Image::IRegion* seed, CPictureRegion& picture) const;
    bool isInsidePictureRegions(const Image::IRegion* region) const;
    bool isInsidePDFPictures(const Image::IRegion* region) const;
    bool shouldFilterByQuality(const CPictureRegion& picture) const;
    // Runs once the blocks of the children are known, and before text is sought on the pictures.
    void specifyPictureRegions();
    void finalSimplifyPictureRegions();
    CPtr<Image::IRegion> formFinalRegion(const CPictureRegion& picture) const;

    // Rectangular
    bool createRectangularPicture(const Image::IRegion* seed, CPictureRegion& picture) const;
    void expandRectangularPictureByInvertedZones(CPictureRegion& picture) const;
    void expandRectangularPictureByGradientComponents(CPictureRegion& picture) const;
    bool expandRectangularPictureByBackgroundXImages(CPictureRegion& picture) const;
    void expandRectangularPictureByForeroundXImages(CPictureRegion& picture) const;

    // Frames
    void continueByGradientSeparators(CRects& rects, const CWords& documentPictures) const;
    CGradientSeparatorList collectBoundingGradientSeparators(
        const CRects& rects, const CSRect& unionRect, bool isVertical) const;
    CRects addParallelSeparatorsRects(const CGradientSeparatorList& separators, const CRects& rects) const;
    CRects addCrossingSeparatorsRects(
        const CGradientSeparatorList& horizontal, const CGradientSeparatorList& vertical, const CRects& rects) const;
    std::optional<CRect> findClosedBand(const CGradientSeparator& first, const CGradientSeparator& second,
        const CGradientSeparatorList& separators, const CRects& rects, bool atStart) const;
    bool hasApprovingSeparator(int position, CInterval span, bool isPairVertical) const;
    bool areNear(CPoint first, CPoint second) const;

    // Straightening. True when it added rectangles.
    bool straightenBounds(const CPictureRegion& picture, bool avoidWords, CRects& rects) const;
    CRect findStraigteningRect(const CPictureRegion& picture, const CRects& candidates, bool avoidWords) const;

    // Expansion. Each is true when the picture grew, and skips the objects that it has used before.
    const CWordFragment* getCoveringBgImage(const CPictureRegion& picture) const;
    // The caller keeps the set of used objects from call to call. As each object serves once and
    // their number is finite, repeating the expansions until none succeeds comes to an end.
    bool expandByInvertedZones(CPictureRegion& picture, CHashTable<const CInvertedZone*>& used) const;
    bool expandBySeparators(CPictureRegion& picture, CUsedSeparators& used) const;
    bool expandBySeparators(
        CPictureRegion& picture, const CArray<const CBlackSeparator*>& separators, CUsedSeparators& used) const;
    bool expandByBadlyClassifiedFragments(CPictureRegion& picture, CUsedWords& used) const;
    bool looksLikeShadow(const CWordFragment& word, const CSRect& pageRect) const;
    bool expandByComponentsOnDetectionImage(CPictureRegion& picture, CHashTable<const CRasterComponent*>& used) const;
    bool shouldAddToPictureRegion(const CRasterComponent& component, const CPictureRegion& picture) const;
    const Image::IRegion* getRegion(const CRasterComponent& component) const;
    // The result belongs to the caller, while getRegion hands out a plain pointer that must not be
    // kept beyond the run.
    CPtr<Image::IRegion> createRegion(const CRasterComponent& component) const;

    // SourceDocument
    CArray<CPtr<const CWordFragment>> getForegroundPDFPictures() const;
    bool isForegroundXPicture(const CSRect& rect) const;
    bool expandPictureByForegroundXImages(CPictureRegion& picture, CUsedWords& used) const;
    bool expandPictureByBackgroundXImages(CPictureRegion& picture, CUsedWords& used) const;
    CSRect getRasterImagePartRect(const CWordFragment& image) const;
    bool addBackgroundPictureRegions(const Image::IRegion* seed, CPictureRegion& picture) const;
    bool addBackgroundPictureRegions(
        const CWordFragment& image, const Image::IRegion* seed, CPictureRegion& picture) const;
    bool createComplexPictureCandidate(
        const CWordFragment& image, const Image::IRegion* seed, CPictureRegion& picture) const;
    // Must run before analyzeTextBetweenPictures, which reads isBackground to decide what to cut
    // out of the text area.
    void makePicturesBackground();
    bool checkIsPictureBackground(const CPictureRegion& picture) const;
    bool hasOverlappingVisibleXWords(const Image::IRegion* region) const;
    bool hasOverlappingVisibleXWords(const CSRect& rect) const;
    bool isTooLotOfText(const CPictureRegion& picture, int64_t maxArea) const;

    // OnePicture
    void tryStartOnePictureMode();
    bool isTotalPictureSurelyInsideSeparatorBox() const;
    void createOnePicture(bool useWholeRegion);
    CSRect calcOnePictureRect(const CSRect& picturesRect) const;
    CArray<int> createProjection(const CSRect& rect, TAxis axis) const;

    // Unification
    void unifyPictureRegions();
    bool tryToAbsorb(CPictureRegion& picture, const CPictureRegion& other) const;
    bool shouldUnifyRegions(const CPictureRegion& first, const CPictureRegion& second, CSRect& unifiedRect) const;
    // The last step before createInstance, and skipped when there is only one picture to make.
    void unifyPictures();
    bool unifyPictures(int first, int second);
    std::optional<CPictureRegion> joinAligned(int first, int second) const;
    bool hasOverlapBlocks(const CChildInstance& child, const Image::IRegion* region, bool onBackground) const;

    // Contexts
    void filterCoverageBlocks(CRxycCoverage& coverage) const;
    bool shouldSplitBlock(const CRxycBlock& block) const;
    bool isGarbageBlock(const CRxycBlock& block) const;
    bool intersectsWithPictures(const CRxycBlock& block) const;
    bool intersectsWithPictures(const CWordFragment& word) const;
    // Expects a coverage that filterCoverageBlocks has already been through, and the text region
    // from which the pictures are cut.
    void createContexts(const CRxycCoverage& coverage, const Image::IRegion* textRegion);
    void expandContextsBySeparatorsBoxes(const Image::IRegion* textRegion, CRegions& regions) const;
    void correctContextRegions(const CRegions& regions) const;
    void subtractPictureRegionsFromRegion(Image::IRegion* region) const;
    void tryToCorrectHorzSpaces(Image::IRegion* region) const;
    void tryToCorrectHorzSpaces(Image::IRegion* region, const Image::IRegion* hole) const;
    bool isAlmostTextEmpty(const Image::IRegion* region) const;

    // Children
    void generateChildren(const CRxycPage* rxycPage);
    // Takes the place of analyzeTextBetweenPictures when isOnePictureMode is set.
    void generateOnRestContext();
    // Closes the analysis of the text between the pictures, so it needs the children to be
    // generated.
    void getBlocksFromChildren();
    void getBlocksFromInstance(CChildInstance& child);
    CQuality calcTextBlockQuality(const CFoundBlock& block, int textLineHeight) const;
    CQuality calcMeanTextQuality(const CFoundTextBlock& block, int textLineHeight) const;
    bool intersectsWithPictures(const CFoundBlock& block, int textLineHeight) const;
    bool isBlockTiny(const CFoundBlock& block, int textLineHeight) const;
    void addSuspiciousRectsToPictures();
    bool addRectToPicture(const CSRect& rect, CPictureRegion& picture) const;
    bool hasBadOverlaps(const CSRect& rect) const;

    // Instance
    CPtr<CDocumentModelInstance> createInstance() const;
    void setCorespondingXImage(const CWords& xImages, CPictureDocumentModelObject& picture) const;
    // The line height and the interline distance.
    std::pair<int, int> calculateTextParams() const;
};

} // namespace Paginax
