// Decides which part of a region lies outside the shadow: the dark border that a book spread leaves at a side of the
// page, the facing page's text that shows there, and noise along the edges.
//
//     CShadowExpert expert(region, objects, params, isPhotographed, lineHeight, skewAngle);
//     expert.DetectShadow(ST_Noise);
//     const CSRect page = expert.GetShadowDescription().GetNonShadowRect(ST_Noise);
#pragma once

#include "models/shadow/description/ShadowDescription.h"
#include "models/shadow/kernel/ShadowTextKernel.h"
#include "models/shadow/kernel/TextKernelLines.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CSeparatorsBox;
struct CCloseSeparators;
struct CNoiseProfiles;
struct CSureShadowCandidates;

class CShadowExpert {
public:
    // A line height of -1 stands for 10 points. The skew angle is in degrees.
    CShadowExpert(const Image::IRegion* region, const IExtractedObjects* objects,
        const IObjectsExtractionParams* params, bool isPhotographed, int lineHeight, rational skewAngle);
    CShadowExpert(const CShadowExpert&) = delete;
    CShadowExpert& operator=(const CShadowExpert&) = delete;

    // The Sure shadow is detected first in any case, and may be asked for again; the other two only once each.
    void DetectShadow(TShadowType type);

    const CShadowDescription& GetShadowDescription() const { return ShadowDescription; }
    // The main body of text; the zero rectangle before the first detection and on a page without one.
    CSRect GetTextKernelRect() const { return TextKernel.Rect; }

private:
    using CWords = CArray<const CWordFragment*>;

    // The sides of the unshaded rectangle that were cut at a separator, and so stay where they are.
    struct CBoolRect {
        bool Left = false;
        bool Top = false;
        bool Right = false;
        bool Bottom = false;

        bool& operator[](TSide side) { return *std::array{ &Left, &Top, &Right, &Bottom }[side]; }
        bool operator[](TSide side) const { return std::array{ Left, Top, Right, Bottom }[side]; }
    };

    // What a word needs to count as text.
    struct CTextLimits {
        CQuality MinQuality;
        int MinSize;

        bool AreMetBy(const CWordFragment& word) const
        {
            return word.TextQuality() >= MinQuality && word.Rect().MaxDimension() >= MinSize;
        }
    };

    // A separator that may be the border between the page and the shadow. The rectangle is empty when there is none.
    struct CSeparatorCut {
        CSRect Rect;
        bool IsGradient = false;
    };
    // By side.
    using CSeparatorCuts = std::array<CSeparatorCut, AllSides.size()>;

    enum TSureShadowExtractionType { SSET_Default, SSET_NoText };

    const CPtr<const Image::IRegion> Region;
    const CSRect RegionRect;
    const CPtr<const IExtractedObjects> ExtractedObjects;
    const CPtr<const IObjectsExtractionParams> ExtractionParams;
    // The page was photographed.
    const bool PageObjectsFlag;
    const int LineHeight;
    const rational SkewAngle;
    CShadowDescription ShadowDescription;
    // The result of the detection under way.
    CSRect UnshadedRect;
    CShadowTextKernel TextKernel;
    CAnotherPageTextKernel AnotherPageTextKernel;
    CSRect SeparatorBoxesRect;
    CArray<const CWhiteSeparator*> WhiteSeparators;
    CTextKernelLines Lines;
    TShadowType ShadowType = ST_Sure;

    int toPixels(int points) const;
    CQuality getMinTextQuality(TShadowType type) const;
    int getMinTextSize(TShadowType type) const;
    CTextLimits getTextLimits(TShadowType type) const;
    bool isShadow(const CRectangularArea* object) const;
    bool isNonShadow(const CRectangularArea* object) const;
    void addMark(const CRectangularArea* object, TObjectShadowType mark);
    CWords findPageWords(const CSRect& rect) const;
    int getIsolationDistance() const;
    int calculateWhiteFrameWidth(const CSRect& rect) const;
    bool isIsolatedPicture(const CRectangularArea* area) const;
    bool isIsolatedArea(const CRectangularArea* area) const;

    // The Sure shadow
    void detectSureShadow();
    CSRect estimateSkewUnshadedRect() const;
    CTextKernelSource getTextKernelSource() const;
    void extractTextKernel();
    void extractAnotherPageTextKernel();
    void markKernelObjects(const CShadowTextKernel& kernel, TObjectShadowType mark);
    void extractSeparatorBoxesRect();
    void extractBlackAndDottedSeparatorBoxesRect(const CSRect& rect);
    CArray<CSeparatorsBox> extractGradientSeparatorBoxesRect(const CSRect& rect) const;

    // The objects of the Sure shadow
    void markSureShadowObjects();
    CWords cutPicturesIntoPieces();
    void makeSureShadowIfNecessary(const CWordFragment* object);
    void makeShadowSure(const CWords& objects);
    void updateUnshadedRect(const CWords& objects);
    void markSureShadowObjectsByUpdatedUnshadedRect();
    void markSureShadowObjectsByPosition(TSide side, const CWords& objects, const CWordFragmentsMap& index);
    void doMarkSureShadowObjectsByPosition(
        TSide side, TSureShadowExtractionType pass, const CWords& objects, const CWordFragmentsMap& index);
    CSureShadowCandidates doMarkFirstPortionOfSureShadowObjectsByPosition(
        TSide side, TSureShadowExtractionType pass, const CWords& objects);
    bool touchesShadow(const CWordFragment& candidate, TSide side, const CWordFragmentsMap& index) const;
    void markSureShadowSmallObjects(TSide side, const CWords& objects, const CWords& smallObjects);
    CWords selectShadowAt(TSide side, const CWords& objects) const;
    void clearShadowPositions(TSide side, const CWords& objects);
    bool shouldRebuildSureShadow(TSide side, const CWords& objects, const CTextLimits& limits) const;
    bool shouldRebuildSureNoTextShadow(TSide side, const CWords& objects, const CTextLimits& limits) const;

    // The ByTextKernel shadow
    void detectByTextKernelShadow();
    void expandTextKernelRectByCloseObjects();
    bool mayJoinTextKernel(const CRectangularArea& object) const;
    CArray<const CRectangularArea*> findCloseSeparators() const;
    void processSeparatorNearTextKernel(const CBlackSeparator* separator, CCloseSeparators& close) const;
    void processSeparatorNearTextKernel(const CDottedSeparator* separator, CCloseSeparators& close) const;
    void processSeparatorNearTextKernel(const CGradientSeparator* separator, CCloseSeparators& close) const;
    CArray<const CGradientSeparator*> getGradientSeparatorsCloseToTextKernel() const;
    bool shouldAddObjectToTextKernel(const CWordFragment& word, const CArray<const CWhiteSeparator*>& whites) const;
    bool hasGoodCorrespondingLine(const CWordFragment& word) const;
    bool isPlainTextLike(const CWordFragment& word, bool withLine) const;
    bool isDropcapLike(const CWordFragment& word, const CSRect& rect) const;

    // Marks after the Noise and the ByTextKernel detection
    void reclassifyObjectsByRect();
    bool isInsideUnshadedRect(const CRectangularArea& object) const;
    void reclassifyWordFragment(const CWordFragment* word, TObjectShadowType inside, TObjectShadowType outside);
    void reclassifySeparator(const CPageSeparator* separator, TObjectShadowType inside, TObjectShadowType outside);

    // Growth over the margins
    void expandUnshadedRectByWhite(const CBoolRect& fixedSides);
    CArray<CSRect> collectObstacles(const CSRect& searchRect, int minSize) const;
    void expandUnshadedRectVertically(const CArray<int>& profile, bool top, bool bottom);
    void expandUnshadedRectHorizontally(const CArray<int>& profile, bool left, bool right);
    void expandUnshadedRectBySeparators();
    void expandUnshadedRectByParallelSeparators(CArray<const CRectangularArea*> separators, bool isVertical);
    void expandUnshadedRectBySeparator(const CRectangularArea* separator);

    // The Noise shadow
    void detectNoiseShadow();
    void removeNoiseFromUnshadedRect(CBoolRect& fixedSides);
    bool narrowUnshadedRect(TAxis axis, const CSeparatorCuts& cuts, CBoolRect& fixedSides);
    CSInterval calculateHorizontalDenoisedInterval(const CSeparatorCuts& cuts, CBoolRect& fixedSides) const;
    CSInterval calculateVerticalDenoisedInterval(const CSeparatorCuts& cuts, CBoolRect& fixedSides) const;
    CSInterval getKernelInterval(TAxis axis) const;
    CSInterval getSeparatorInterval(TSide side, const CSeparatorCuts& cuts, const CNoiseProfiles& profiles) const;
    void expandUnshadedRectByPicturelikeObjects();
    bool isLargePictureByGeometry(const CRectangularArea* area) const;
    CArray<const CRasterComponent*> findLargeBlackPictures(const CSRect& rect) const;
    void findLargePicturesOverlappedWithRect(const CSRect& rect, CArray<const CRasterComponent*>& pictures) const;

    // Its profiles
    CNoiseProfiles fillObjectsHorzProfiles(const CSRect& rect, bool byKernelRows) const;
    CNoiseProfiles fillObjectsVertProfiles(const CSRect& rect) const;
    bool isTextInProfile(const CWordFragment* word, TAxis axis, const CArray<const CBlackSeparator*>& borders) const;
    bool isTextInProfile(const CDottedSeparator* separator) const;
    void updateTextKernelIntervalHorz(CNoiseProfiles& profiles) const;

    // Its separators
    void findVertSeparatorCutPoints(CSeparatorCuts& cuts) const;
    void findHorzSeparatorCutPoints(CSeparatorCuts& cuts) const;
    CSRect findWhiteSeparatorCut(TSide side) const;
    CSRect findVertGradientSeparator(TSide side) const;
    CSRect findHorzGradientSeparator(TSide side) const;
    CArray<CSRect> findSpanningGradientSeparators(TSide side) const;
    std::pair<int, int> calculateWeightsVertically(const CSRect& rect) const;
    bool hasIntersectionWithGoodText(const CSRect& rect, const CTextLimits& limits) const;
    bool isShadowWhiteSeparator(
        const CWhiteSeparator* separator, const CTextLimits& limits, const CTextLimits& limitsBesideShadow) const;

    // Its cuts above and below, in profile coordinates
    CSInterval findDenoisedVertInterval(
        const CNoiseProfiles& profiles, CSInterval topCut, CSInterval bottomCut, bool& top, bool& bottom) const;
    std::optional<int> cutTop(const CNoiseProfiles& profiles, CSInterval separator, bool& top) const;
    std::optional<int> cutBottom(const CNoiseProfiles& profiles, CSInterval separator, bool& bottom) const;
    int getTopCutPoint(const CNoiseProfiles& profiles, int limit) const;
    int getBottomCutPoint(const CNoiseProfiles& profiles, int limit) const;
    bool isSureNoiseInterval(CSInterval kernel, CSInterval candidate) const;
};

} // namespace Paginax
