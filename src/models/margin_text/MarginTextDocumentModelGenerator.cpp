/*
 * Reads a region as main text with a margin on the left, on the right or on both sides. The first
 * call to DoGenerate() only finds the margins and queues the hypotheses; each later call takes the
 * best one left and has a nested generator read the main text between its margins. The queue is
 * sorted once, with the best at the back, and both DoGenerate() and the quality bound rely on that
 * order.
 */
#include "models/margin_text/MarginTextDocumentModelGenerator.h"

#include "framework/Competition.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// These read the main text, whichever models the context allows.
constexpr CDocumentModels AllowedMainTextModels{ DM_CompoundPage, DM_SingleColumn, DM_MultyColumn, DM_ComplexPictures,
    DM_Pgx7StyleBlocks };
constexpr CQuality MinMainTextInstanceQuality{ 512 };

// The first instance whose estimate reaches the minimum, or null.
CPtr<CDocumentModelInstance> generateInstance(CDocumentModelGenerator& generator, CQuality minQuality)
{
    // An instance may turn out worse than the minimum asked for, so its estimate is tested again
    // and weak ones are skipped.
    while (const auto instance = generator.GenerateInstance(minQuality)) {
        if (instance->GetEstimatedQuality() >= minQuality)
            return instance;
    }
    VEXO_ASSUME(!generator.CanGenerate(minQuality));
    return nullptr;
}

} // namespace

CMarginTextDocumentModelGenerator::CHypothesis::CHypothesis(const CMargin& left, const CMargin& right)
    : leftMargin(left)
    , rightMargin(right)
    , quality(CMarginTextDocumentModelInstance::CalculateMaxPossibleQuality(
          left.column, left.quality, right.column, right.quality))
{
}

// Ascending by quality, then by the number of margins.
struct CMarginTextDocumentModelGenerator::CHypothesisSorter {
    static int countMargins(const CHypothesis& hypothesis)
    {
        return (hypothesis.leftMargin.column != nullptr) + (hypothesis.rightMargin.column != nullptr);
    }

    // On equal quality the pair of margins, with a count of 2, sorts behind the single ones and is
    // therefore tried first.
    bool Predicate(const CHypothesis& first, const CHypothesis& second) const
    {
        return std::pair(first.quality, countMargins(first)) < std::pair(second.quality, countMargins(second));
    }
};

CPtr<CDocumentModelInstance> CMarginTextDocumentModelGenerator::DoGenerate()
{
    // Returning null without Stop() keeps the generator alive, and from here on its quality bound
    // comes from real hypotheses.
    if (!std::exchange(isInitialized, true)) {
        initializeMargins();
        createHypotheses();
        return nullptr;
    }
    if (hypotheses.empty()) {
        Stop();
        return nullptr;
    }
    const CHypothesis best = std::move(hypotheses.back());
    hypotheses.pop_back();
    return generatePage(best);
}

CQuality CMarginTextDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    // Nothing is known yet, and a lower bound could keep the generator from being run at all.
    if (!isInitialized)
        return BestQuality;
    return hypotheses.empty() ? WorstQuality : hypotheses.back().quality;
}

void CMarginTextDocumentModelGenerator::createHypotheses()
{
    const bool hasLeft = leftMargin.column != nullptr;
    const bool hasRight = rightMargin.column != nullptr;
    // With middles at 500 and 450 no main text would be left between the margins. Each may still
    // be right alone, so the single hypotheses are added regardless.
    if (hasLeft && hasRight && leftMargin.Middle() < rightMargin.Middle())
        hypotheses.emplace_back(leftMargin, rightMargin);
    if (hasLeft)
        hypotheses.emplace_back(leftMargin, CMargin());
    if (hasRight)
        hypotheses.emplace_back(CMargin(), rightMargin);
    StableSort(hypotheses, CHypothesisSorter());
}

CPtr<CDocumentModelInstance> CMarginTextDocumentModelGenerator::generatePage(const CHypothesis& hypothesis) const
{
    const CMargin& left = hypothesis.leftMargin;
    const CMargin& right = hypothesis.rightMargin;
    CSRect mainRect = Context().GetRect();
    if (left.column != nullptr)
        mainRect.SetSide(SD_Left, left.Middle());
    if (right.column != nullptr)
        mainRect.SetSide(SD_Right, right.Middle());
    const auto mainRegion = Context().GetRegion()->Intersected(mainRect);
    VEXO_ASSUME(!mainRegion->IsEmpty());

    const auto mainText = generateMainTextInstance(mainRegion);
    // Only this hypothesis is lost; the next call goes on with the one behind it.
    if (mainText == nullptr)
        return nullptr;
    return MakeObject<CMarginTextDocumentModelInstance>(
        *this, left.column, left.quality, right.column, right.quality, mainText);
}

CPtr<CDocumentModelInstance> CMarginTextDocumentModelGenerator::generateMainTextInstance(
    const Image::IRegion* region) const
{
    // A copy, so that the narrower region and the list of models do not touch this generator's own
    // context. Both must be set before Initialize() receives it.
    CDocumentModelContext mainContext = Context();
    mainContext.SetRegion(region);
    mainContext.SetAllowedModels(AllowedMainTextModels);
    const auto generator = CreateLayoutGenerator(Context().GetRxycPage());
    generator->Initialize(mainContext);
    return generateInstance(*generator, MinMainTextInstanceQuality);
}

} // namespace Paginax
