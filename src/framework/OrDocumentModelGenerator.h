// Lets generators compete for one region, best first.
//
// Each step runs the most promising competitor once. When none can beat the instances already found, the competition
// is over: that step yields the winner, and every later one the next best.
#pragma once

#include "framework/DocumentModelGenerator.h"

namespace Paginax {

class COrDocumentModelGenerator : public CDocumentModelGenerator {
public:
    // Chooses the competitors that an action applies to. An empty rule chooses all.
    using CActionRule = std::function<bool(const CDocumentModelGenerator&)>;

    COrDocumentModelGenerator() = default;

    // It is initialised on this generator's context unless it already is; it is stopped at once if some generator has
    // stopped its competitors before.
    void AddGenerator(CDocumentModelGenerator* generator);
    // In the order of the last sort.
    CArray<CPtr<CDocumentModelGenerator>> GetGenerators() const;
    // From the least to the most preferred.
    const CDocumentModelInstances& GetInstances() const { return instances; }
    // The highest sorting quality among the instances found; worst when there are none.
    CQuality GetReadyHypothesisQuality() const;

    // Takes competitors out for good.
    void StopCompetitorsOf(const CDocumentModelGenerator* stopper, const CActionRule& rule = {});
    // Holds competitors back for as long as the pauser is in the running.
    void PauseCompetitorsOf(const CDocumentModelGenerator* pauser, const CActionRule& rule = {});
    void CancelPauseFrom(const CDocumentModelGenerator* pauser, const CActionRule& rule = {});

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

    // Files an instance; by default by its sorting quality, above those it ties with.
    virtual void AddInstance(CPtr<CDocumentModelInstance> instance);
    // Inserts, then penalises the less preferred instances until their sorting qualities agree with the order.
    void InsertInstanceAt(CPtr<CDocumentModelInstance> instance, int position);
    // What a competitor's bound must reach for it to be run.
    virtual CQuality CalculateMinNextInstanceQuality() const;
    // Asked of neighbours of equal priority; false exchanges them.
    virtual bool OnAprioryCompareGenerators(
        const CDocumentModelGenerator* first, const CDocumentModelGenerator* second) const;
    // Called after every step, before the instance is filed. The instance may be null.
    virtual void OnGeneratorRan(const CDocumentModelGenerator* generator, const CDocumentModelInstance* instance);

private:
    struct CCompetitor {
        CPtr<CDocumentModelGenerator> Generator;
        int OrderNumber = 0;
        int Priority = 0;
        bool IsStopped = false;
        CArray<const CDocumentModelGenerator*> Pausers;
    };

    CArray<CCompetitor> competitors;
    CDocumentModelInstances instances;
    bool hasStopper = false;
    bool isFinished = false;

    void forCompetitorsOf(
        const CDocumentModelGenerator* actor, const CActionRule& rule, const std::function<void(CCompetitor&)>& action);
    bool isInTheRunning(const CDocumentModelGenerator* generator, CQuality minQuality) const;
    CDocumentModelGenerator* findActive(CQuality minQuality) const;
    void sortGenerators();
    void generateNext();
    CPtr<CDocumentModelInstance> getTopInstance();
};

} // namespace Paginax
