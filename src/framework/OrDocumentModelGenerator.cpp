/*
 * Runs competing generators one step at a time and ranks what they find. DoGenerate calls
 * generateNext, which works out the quality to reach, sorts the competitors, runs the first active
 * one and files its instance; once nobody is active, getTopInstance hands out instances from the
 * back of the list. The list is kept in ascending order of sorting quality, on which filing and
 * handing out both rely. Stopping and pausing only mark competitors, and findActive acts on the
 * marks.
 */
#include "framework/OrDocumentModelGenerator.h"

namespace Paginax {

// Puts an instance just below the one that is preferred to it.
constexpr CQuality outrankedPenalty{ 1016 };

void COrDocumentModelGenerator::AddGenerator(CDocumentModelGenerator* generator)
{
    competitors.push_back({ .Generator = generator, .OrderNumber = SizeOf(competitors) + 1, .IsStopped = hasStopper });
}

CArray<CPtr<CDocumentModelGenerator>> COrDocumentModelGenerator::GetGenerators() const
{
    CArray<CPtr<CDocumentModelGenerator>> generators;
    for (const CCompetitor& competitor : competitors)
        generators.push_back(competitor.Generator);
    return generators;
}

CQuality COrDocumentModelGenerator::GetReadyHypothesisQuality() const
{
    CQuality best = WorstQuality;
    for (const auto& instance : instances)
        best = std::max(best, instance->GetSortingQuality());
    return best;
}

void COrDocumentModelGenerator::StopCompetitorsOf(const CDocumentModelGenerator* stopper, const CActionRule& rule)
{
    forCompetitorsOf(stopper, rule, [](CCompetitor& competitor) { competitor.IsStopped = true; });
    // The rule is not kept, so competitors added later start out stopped whatever it would say of
    // them.
    hasStopper = true;
}

void COrDocumentModelGenerator::PauseCompetitorsOf(const CDocumentModelGenerator* pauser, const CActionRule& rule)
{
    forCompetitorsOf(pauser, rule, [&](CCompetitor& competitor) {
        if (std::ranges::count(competitor.Pausers, pauser) == 0)
            competitor.Pausers.push_back(pauser);
    });
}

void COrDocumentModelGenerator::CancelPauseFrom(const CDocumentModelGenerator* pauser, const CActionRule& rule)
{
    forCompetitorsOf(pauser, rule, [&](CCompetitor& competitor) { std::erase(competitor.Pausers, pauser); });
}

void COrDocumentModelGenerator::DoInitialize()
{
    for (const auto& generator : GetGenerators())
        generator->Initialize(Context());
    isFinished = false;
}

CPtr<CDocumentModelInstance> COrDocumentModelGenerator::DoGenerate()
{
    if (!isFinished)
        generateNext();
    // Null here means that the competition goes on; its end is marked by Stop in getTopInstance.
    return isFinished ? getTopInstance() : nullptr;
}

CQuality COrDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    CQuality bound = GetReadyHypothesisQuality();
    for (const CCompetitor& competitor : competitors)
        bound = std::max(bound, competitor.Generator->GetMaxPossibleQuality());
    return bound;
}

void COrDocumentModelGenerator::AddInstance(CPtr<CDocumentModelInstance> instance)
{
    // With qualities 10, 20 and 20, a new 20 gets position 3, the most preferred place.
    const auto position = std::ranges::upper_bound(
        instances, instance->GetSortingQuality(), {}, &CDocumentModelInstance::GetSortingQuality);
    InsertInstanceAt(std::move(instance), static_cast<int>(position - instances.begin()));
}

void COrDocumentModelGenerator::InsertInstanceAt(CPtr<CDocumentModelInstance> instance, int position)
{
    VEXO_ASSUME(0 <= position && position <= SizeOf(instances));
    instances.insert(instances.begin() + position, std::move(instance));
    // Goes from the back, so that each instance is compared with a neighbour whose quality is
    // already settled. The last one is not lowered; the new one is, if it was put below a weaker
    // one.
    for (int i = SizeOf(instances) - 2; i >= 0; --i) {
        const CQuality preferred = instances[i + 1]->GetSortingQuality();
        if (instances[i]->GetSortingQuality() > preferred)
            instances[i]->AddSortingPenalty(preferred * outrankedPenalty);
    }
}

CQuality COrDocumentModelGenerator::CalculateMinNextInstanceQuality() const
{
    CQuality minimum = WorstQuality;
    // The lower of the two counts, so an instance pushed down by penalties does not hold the bar
    // up with its cut-off. Cut-off 70 with sorting 80 gives 70, cut-off 75 with sorting 60 gives
    // 60, and the bar is 70.
    for (const auto& instance : instances)
        minimum = std::max(minimum, std::min(instance->GetCutoffQuality(), instance->GetSortingQuality()));
    return minimum;
}

bool COrDocumentModelGenerator::OnAprioryCompareGenerators(
    const CDocumentModelGenerator*, const CDocumentModelGenerator*) const
{
    return true;
}

void COrDocumentModelGenerator::OnGeneratorRan(const CDocumentModelGenerator*, const CDocumentModelInstance*) { }

void COrDocumentModelGenerator::forCompetitorsOf(
    const CDocumentModelGenerator* actor, const CActionRule& rule, const std::function<void(CCompetitor&)>& action)
{
    VEXO_ASSUME(actor != nullptr);
    for (CCompetitor& competitor : competitors) {
        if (competitor.Generator != actor && (!rule || rule(*competitor.Generator)))
            action(competitor);
    }
}

bool COrDocumentModelGenerator::isInTheRunning(const CDocumentModelGenerator* generator, CQuality minQuality) const
{
    const bool wasStopped = std::ranges::any_of(competitors,
        [&](const CCompetitor& competitor) { return competitor.Generator == generator && competitor.IsStopped; });
    return !wasStopped && generator->CanGenerate(minQuality);
}

// The first competitor that is in the running and not held back by another that is; null when there is none.
CDocumentModelGenerator* COrDocumentModelGenerator::findActive(CQuality minQuality) const
{
    const auto isRunning = [&](const CDocumentModelGenerator* generator) {
        return isInTheRunning(generator, minQuality);
    };
    for (const CCompetitor& competitor : competitors) {
        // A pause lapses by itself once its pauser is stopped or cannot reach the quality. Two
        // that pause each other while both are running are both passed over.
        if (isRunning(competitor.Generator) && std::ranges::none_of(competitor.Pausers, isRunning))
            return competitor.Generator;
    }
    return nullptr;
}

void COrDocumentModelGenerator::sortGenerators()
{
    // Read once, so that the sort compares fixed values. Priorities 5, 9 and 5, in order of
    // adding, come out as second, first, third.
    for (CCompetitor& competitor : competitors)
        competitor.Priority = competitor.Generator->GetSortingPriority();
    std::ranges::stable_sort(competitors, {},
        [](const CCompetitor& competitor) { return std::pair(-competitor.Priority, competitor.OrderNumber); });

    // A single pass: a generator that is swapped back becomes the first of the next pair and may
    // sink further, but none rises by more than one place.
    for (int i = 1; i < SizeOf(competitors); ++i) {
        CCompetitor& first = competitors[i - 1];
        CCompetitor& second = competitors[i];
        if (first.Priority == second.Priority && !OnAprioryCompareGenerators(first.Generator, second.Generator))
            std::swap(first, second);
    }
}

void COrDocumentModelGenerator::generateNext()
{
    VEXO_ASSUME(!isFinished);
    CQuality minQuality = CalculateMinNextInstanceQuality();
    // Only whether anybody can run matters yet; who it is depends on the order, so the search is
    // repeated after the sort.
    if (findActive(minQuality) != nullptr) {
        sortGenerators();
        const CPtr<CDocumentModelGenerator> generator = findActive(minQuality);
        const auto instance = generator->Generate(minQuality);
        OnGeneratorRan(generator, instance);
        if (instance != nullptr) {
            AddInstance(instance);
            // The new instance may raise the bar, and the rivals must be judged against it for the
            // end to be noticed in this same step.
            minQuality = CalculateMinNextInstanceQuality();
        }
    }
    isFinished = findActive(minQuality) == nullptr;
}

CPtr<CDocumentModelInstance> COrDocumentModelGenerator::getTopInstance()
{
    VEXO_ASSUME(isFinished);
    // The last instance goes out without a stop; the call after it finds the list empty and stops.
    if (instances.empty()) {
        Stop();
        return nullptr;
    }
    const auto top = instances.back();
    instances.pop_back();
    return top;
}

} // namespace Paginax
