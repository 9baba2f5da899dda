// Proposes pages with headers, footers and side titles, and has the body between them analysed by a competition of its
// own.
//
// The first run finds the titles and combines them into hypotheses; it never yields an instance. Every later run
// advances the body of the best hypothesis by one step, so that one that disappoints falls back behind the others.
#pragma once

#include "framework/DocumentModelGenerator.h"
#include "models/running_titles/RunningTitleHypothesis.h"

#include <memory>

class IRecognizerText;

namespace Paginax {

class CRunningTitleHypothesesFinder;
struct CLineExtractionResult;

class CRunningTitlesDocumentModelGenerator : public CDocumentModelGenerator {
public:
    // Defined in the generator's own header.
    struct CHypothesis;

    CRunningTitlesDocumentModelGenerator();
    ~CRunningTitlesDocumentModelGenerator() override;

    std::optional<TDocumentModels> GetModel() const override { return DM_RunningTitles; }
    // With ideal titles at hand it runs before all competitors.
    int GetSortingPriority() const override;
    // The last instance is so sure that no other model need run.
    bool CanStopCompetitors() const { return state == S_SureInstance; }

    // True for no titles too.
    static bool IsIdeal(const CRunningTitleHypotheses& titles);

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    enum TState { S_Initial, S_Unsure, S_IdealHypothesis, S_SureInstance };

    // A position of titles is the edge at which they stand.
    using TRunningTitlesPresence = TSide;
    using CPresence = CBitSet<AllSides.size()>;
    using CLine = CLineDocumentModelObject;
    using CLines = CArray<CPtr<const CLine>>;
    using CWords = CArray<CPtr<const CWordFragment>>;
    using CTitle = CRunningTitleDocumentModelObject;

    struct CLinesQuality {
        CQuality Lines = BestQuality;
        // Undefined unless a line was recognised.
        CQuality Recognition;
    };

    static constexpr CQuality minOneRunningTitleQuality{ 512 };

    bool isCjkScript = false;
    // From the least to the most preferred.
    CPointerArray<CHypothesis> hypotheses;
    bool areHypothesesGenerated = false;
    TState state = S_Initial;
    std::unique_ptr<CRunningTitleHypothesesFinder> horizontalFinder;

    const IExtractedObjects& objects() const { return Context().ExtractedObjects(); }
    int pixels(rational points) const { return FromPunctsToPixels(points, Context().Resolution()); }

    // The runs
    void generateHypotheses();
    void findNormalRunningTitles(CPageTitleHypotheses& titles);
    void findVerticalRunningTitles(CPageTitleHypotheses& titles) const;
    CHypothesis* getTopHypothesis() const;
    void moveTopHypothesis();
    void deleteTopHypothesis();
    bool initializeTopGenerator();
    void initializeBasicGenerator(CHypothesis& hypothesis) const;
    void updateGeneratorConfidence();
    CPtr<CDocumentModelInstance> generatePage();
    CPtr<CDocumentModelInstance> createInstance(
        const CHypothesis& hypothesis, const CDocumentModelInstance& body) const;
    bool canStopCompetitors(
        const CHypothesis& hypothesis, const CDocumentModelInstance& body, CQuality instanceQuality) const;

    // Hypotheses of the page
    void createHypotheses(const CPageTitleHypotheses& titles);
    void addHypothesis(const CPageTitleHypotheses& titles, CPresence presence, CArray<CPresence>& added);
    std::unique_ptr<CHypothesis> createHypothesis(const CPageTitleHypotheses& titles, CPresence& presence) const;
    static void resolverConflictsBetweenHorzAndVertRunningTitles(
        const CPageTitleHypotheses& titles, CPresence& presence);
    static void resolverConflictForPair(const CPageTitleHypotheses& titles, TRunningTitlesPresence vertical,
        TRunningTitlesPresence horizontal, CPresence& presence);
    void penalizeHypothesisForBadIsolation(CRunningTitleHypothesis& title, TSide edge) const;

    // From rectangles to model objects
    bool createRunningTitles(CRunningTitleHypotheses& titles, TSide edge) const;
    bool createRunningTitle(CRunningTitleHypothesis& title, const CSRect& area, CQuality& lostPenalty) const;
    bool isIdealRunningTitle(const CRunningTitleHypothesis& title, const CSRect& area) const;
    CLineExtractionResult extractLines(const CRunningTitleHypothesis& title) const;
    CLineExtractionResult extractVerticalLines(const Image::IRegion& region, bool isInverted) const;
    void expandRectByCloseGradientComponents(CSRect& rect) const;

    // The quality of a title's lines
    CLinesQuality penalyzeRunningTitleLines(const CLineExtractionResult& text, int maxLinesCount) const;
    CLinesQuality penalyzeRunningTitleLines(const CLines& lines) const;
    void penalyzeRunningTitleLine(const CLine& line, int sureHeight, bool recognize, CLinesQuality& quality) const;
    CQuality calculateGarbagePenalty(const CLineExtractionResult& text) const;
    bool shouldCheckByRecognition(const CLine& line) const;
    CPtr<const IRecognizerText> recognizeLine(const CLine& line) const;
    CQuality calculateRecognitionPenalty(const CLine& line) const;

    // Signs that a title is body text
    static bool isSuspiciousLines(const CTitle& title);
    bool isSuspiciousByGeometry(const CTitle& title, const CSRect& area) const;
    bool hasTextNearRunningTitle(const CTitle& title, const CSRect& area, int distance) const;
    bool hasSuspiciousSeparator(const CRunningTitleHypothesis& title, const CSRect& area) const;
    bool isSplittedFromPageBySeparator(const CRunningTitleHypothesis& title, int distance, TSide edge) const;
    bool seemsToBeNotRT(const CTitle& title, const CDocumentModelInstance& body) const;
    bool hasOverlappedInvertedZone(const CTitle& title, const CSRect& bodyRect) const;
    bool seemsToBeNotHorzRtByGeometry(
        const CTitle& title, const CDocumentModelInstance& body, const CSRect& bodyRect) const;
    bool mayAdjoinText(const CTitle& title, const CSRect& area) const;
    int calculateGoodVertDistanceForText(int lineHeight) const;

    // Scoring
    CQuality calcPenaltyForLostObjects(const Image::IRegion& bodyRegion, const CPageTitleHypotheses& titles) const;
    CQuality calcPenaltyForVertRunningTitles(
        const CPageTitleHypotheses& titles, TSide edge, Image::IRegion& bodyRegion, CPresence& presence) const;
    CQuality calcPenaltyForLostObjectsForVertRunningTitles(
        const CSRect& zone, const CSRect& titlesRect, int lineHeight) const;
    CQuality calcPenaltyForPossibleChartAxis(const CSRect& titlesRect, int lineHeight) const;
    int calcMeanLineHeightByWordFragments(const CSRect& rect) const;
    CQuality calculateCorrelationQuality(const CRunningTitleHypotheses& titles, const CRunningTitleHypotheses& opposite,
        const CDocumentModelInstance& body) const;
    CQuality calculateSeparatorsCorrelationQuality(const CSRect& titlesRect, const CSRect& bodyRect) const;
};

} // namespace Paginax
