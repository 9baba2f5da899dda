// The combinations of titles that are worth trying, and the order in which they are tried.
#include "models/running_titles/RunningTitlesDocumentModelGenerator.Hypothesis.h"

#include "models/running_titles/RunningTitlesDocumentModelInstance.h"
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/profiles/GapWidths.h"

namespace Paginax {
namespace {

using CGenerator = CRunningTitlesDocumentModelGenerator;
using CHypothesis = CGenerator::CHypothesis;

constexpr CQuality penaltyForNotGeneratedYet{ 682 };
// A side title that is no more elongated gives way to a header or a footer that it crosses.
constexpr int maxYieldingElongation = 4;
// A title needs a point of white around it; this much ink ends the measuring.
constexpr int goodGapInPuncts = 1;
constexpr int gapStopAmountInPuncts = 4;
// How much a missing gap costs: the ramps start so many search distances below zero.
constexpr int worstBodyGap = -2;
constexpr rational worstEndGap{ -3, 2 };

// Whether the titles of the second array, or its ideal ones, are all in the first.
bool isSubsetOf(const CRunningTitleHypotheses& first, const CRunningTitleHypotheses& second, bool onlyIdeal)
{
    return std::ranges::all_of(second, [&](const auto& title) {
        return (onlyIdeal && !title->isIdeal)
            || std::ranges::any_of(first, [&](const auto& other) { return other->Rect() == title->Rect(); });
    });
}

} // namespace

int CHypothesis::CalculateTopBottomRunningTitlesHeight() const
{
    return calculateRunningTitlesRect(titles[SD_Top]).Height() + calculateRunningTitlesRect(titles[SD_Bottom]).Height();
}

CQuality CHypothesis::GetMaxPossibleQuality() const
{
    return qualityWithBody(generator == nullptr ? BestQuality : generator->GetMaxPossibleQuality());
}

CQuality CHypothesis::GetQualityForSorting() const
{
    if (generator == nullptr)
        return qualityWithBody(penaltyForNotGeneratedYet);
    const CQuality promised = std::min(generator->GetMaxPossibleQuality(), penaltyForNotGeneratedYet);
    return qualityWithBody(std::max(promised, generator->GetReadyHypothesisQuality()));
}

bool CHypothesis::CanGenerate() const
{
    return generator == nullptr || !generator->IsInitialized() || generator->CanGenerate(WorstQuality);
}

CQuality CHypothesis::qualityWithBody(CQuality bodyQuality) const
{
    return CRunningTitlesDocumentModelInstance::CalculateQuality(
        quality, bodyQuality, CalculateTopBottomRunningTitlesHeight(), region->Rect().Height());
}

CSRect calculateRunningTitlesRect(const CRunningTitleHypotheses& titles)
{
    return UnionOfRects(titles, [](const auto& title) { return title->runningTitle->Rect(); });
}

CQuality calculateRunningTitlesQuality(const CRunningTitleHypotheses& titles)
{
    return QualityOfAll(titles, &CRunningTitleHypothesis::quality);
}

bool isFirstIncludesSecond(const CHypothesis& first, const CHypothesis& second)
{
    return std::ranges::all_of(
        AllSides, [&](TSide edge) { return isSubsetOf(first.titles[edge], second.titles[edge], false); });
}

bool hasSecondHypAllIdealsFromFirst(const CHypothesis& first, const CHypothesis& second)
{
    return std::ranges::all_of(
        AllSides, [&](TSide edge) { return isSubsetOf(second.titles[edge], first.titles[edge], true); });
}

// An ideal hypothesis loses only to a better one that holds all its titles.
bool isFirstBetterThanSecond(const CHypothesis& first, const CHypothesis& second)
{
    const CQuality firstQuality = first.GetQualityForSorting();
    const CQuality secondQuality = second.GetQualityForSorting();
    if (first.IsIdealRunningTitles() == second.IsIdealRunningTitles())
        return firstQuality > secondQuality || (firstQuality == secondQuality && isFirstIncludesSecond(first, second));
    if (second.IsIdealRunningTitles())
        return firstQuality > secondQuality && isFirstIncludesSecond(first, second);
    return !(secondQuality > firstQuality && isFirstIncludesSecond(second, first));
}

// All the titles; then without the doubtful headers, footers, or both.
void CGenerator::createHypotheses(const CPageTitleHypotheses& titles)
{
    CPresence all;
    CPresence doubtful;
    for (const TSide edge : AllSides) {
        all.Set(edge, !titles[edge].empty());
        doubtful.Set(edge, !IsIdeal(titles[edge]));
    }

    CArray<CPresence> added;
    for (const CPresence& omitted :
        { CPresence{}, CPresence{ SD_Bottom }, CPresence{ SD_Top }, CPresence{ SD_Top, SD_Bottom } }) {
        if (doubtful.Contains(omitted))
            addHypothesis(titles, all - omitted, added);
    }
}

void CGenerator::addHypothesis(const CPageTitleHypotheses& titles, CPresence presence, CArray<CPresence>& added)
{
    if (presence.IsEmpty())
        return;
    auto hypothesis = createHypothesis(titles, presence);
    if (hypothesis == nullptr || HasItem(added, presence))
        return;
    if (hypothesis->IsIdealRunningTitles())
        state = S_IdealHypothesis;
    hypotheses.push_back(std::move(hypothesis));
    added.push_back(presence);
}

// Titles that are in conflict or too poor leave the presence set. Null when no title or no body is left.
std::unique_ptr<CHypothesis> CGenerator::createHypothesis(const CPageTitleHypotheses& titles, CPresence& presence) const
{
    const auto present = [&](TSide edge) { return presence.Has(edge) ? titles[edge] : CRunningTitleHypotheses(); };

    resolverConflictsBetweenHorzAndVertRunningTitles(titles, presence);
    VEXO_ASSUME(horizontalFinder != nullptr);
    const auto bodyRegion = horizontalFinder->FormContextRegion(present(SD_Top), present(SD_Bottom));

    CQuality quality = calcPenaltyForLostObjects(*bodyRegion, titles);
    for (const TSide edge : { SD_Top, SD_Bottom })
        quality *= calculateRunningTitlesQuality(present(edge));
    for (const TSide edge : { SD_Left, SD_Right }) {
        const CQuality penalty = calcPenaltyForVertRunningTitles(titles, edge, *bodyRegion, presence);
        if (presence.Has(edge))
            quality *= penalty * calculateRunningTitlesQuality(titles[edge]);
    }
    if (bodyRegion->IsEmpty() || presence.IsEmpty())
        return nullptr;

    auto hypothesis = std::make_unique<CHypothesis>();
    hypothesis->region = bodyRegion;
    hypothesis->quality = quality;
    for (const TSide edge : AllSides)
        hypothesis->titles[edge] = present(edge);
    return hypothesis;
}

void CGenerator::resolverConflictsBetweenHorzAndVertRunningTitles(
    const CPageTitleHypotheses& titles, CPresence& presence)
{
    for (const TSide vertical : { SD_Left, SD_Right }) {
        for (const TSide horizontal : { SD_Top, SD_Bottom })
            resolverConflictForPair(titles, vertical, horizontal, presence);
    }
}

void CGenerator::resolverConflictForPair(const CPageTitleHypotheses& titles, TRunningTitlesPresence vertical,
    TRunningTitlesPresence horizontal, CPresence& presence)
{
    if (!presence.Has(vertical) || !presence.Has(horizontal))
        return;
    const CSRect verticalRect = calculateRunningTitlesRect(titles[vertical]);
    if (verticalRect.SharesPixels(calculateRunningTitlesRect(titles[horizontal])))
        presence.Reset(verticalRect.Height() <= maxYieldingElongation * verticalRect.Width() ? vertical : horizontal);
}

// A title should have white, or a rule, toward the body, and white at both its ends.
void CGenerator::penalizeHypothesisForBadIsolation(CRunningTitleHypothesis& title, TSide edge) const
{
    if (title.isInverted)
        return;
    const int goodGap = pixels(goodGapInPuncts);
    const int searchDistance = goodGap + 1;
    const auto gapAt = [&](TSide side) {
        return GetWhiteGapWidth(title.Rect(), pixels(gapStopAmountInPuncts) + 1, objects(), searchDistance, side);
    };

    if (!isSplittedFromPageBySeparator(title, searchDistance + 1, edge))
        title.quality *= RisingRamp(gapAt(OppositeSide(edge)), worstBodyGap * searchDistance, goodGap);

    const TAxis along = CrossAxis(AxisOf(edge));
    const int endGap = std::min(gapAt(StartSide(along)), gapAt(EndSide(along)));
    title.quality *= RisingRamp(endGap, worstEndGap.TruncOf(searchDistance), goodGap);
}

} // namespace Paginax
