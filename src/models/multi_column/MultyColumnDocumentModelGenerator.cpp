/*
 * Proposes multi-column instances one call at a time, each call going on from where the last one
 * stopped. DoInitialize builds the shared state and stops on a region that is too narrow or empty.
 * DoGenerate then takes the coverage road through the column counts, tries the division graph at
 * most once, and takes the forced road through the counts again. The position is kept in
 * columnCount and the flags, and the state's proposals go to each road.
 */
#include "models/multi_column/MultyColumnDocumentModelGenerator.h"

#include "models/multi_column/Evidence.h"
#include "models/multi_column/coverage/CoverageRoad.h"
#include "models/multi_column/division/DivisionRoad.h"
#include "models/multi_column/forced/ForcedRoad.h"

namespace Paginax {

using namespace MultyColumn;

namespace {

// Narrower text is not worth preparing. In line heights.
constexpr int minWidthToInitialize = 16;
// Room for two columns and a gutter.
constexpr int minWidthInLineHeights = 4;
constexpr int minWidthInGaps = 5;
// Such an instance from the coverage spares the costly division graph.
constexpr CQuality goodEnoughQuality{ 716 };

} // namespace

// Page must stay declared before Bounds, which is constructed from it.
struct CMultyColumnDocumentModelGenerator::CState {
    CPage Page;
    CProposals Proposals;
    CIntercolumnBounds Bounds{ Page };

    explicit CState(const CDocumentModelGenerator& generator)
        : Page(generator.Context(), generator.GetId())
    {
    }
};

// Defined here because the unique_ptr can destroy CState only where that type is complete.
CMultyColumnDocumentModelGenerator::CMultyColumnDocumentModelGenerator() = default;
CMultyColumnDocumentModelGenerator::~CMultyColumnDocumentModelGenerator() = default;

bool CMultyColumnDocumentModelGenerator::IsIdentical(const CDocumentModelGenerator* other) const
{
    // The region stays null until DoInitialize gets past the width check, and a generator without
    // one is identical to nothing.
    const auto* twin = DynamicCast<CMultyColumnDocumentModelGenerator>(other);
    return twin != nullptr && IsIdenticalByContextMainParams(twin) && region != nullptr && twin->region != nullptr
        && region->IsEqualTo(twin->region);
}

void CMultyColumnDocumentModelGenerator::DoInitialize()
{
    state = std::make_unique<CState>(*this);
    CPage& page = state->Page;
    if (page.MainRect.Width() < minWidthToInitialize * page.LineHeight)
        return Stop();
    region = Context().GetRegion()->Intersected(page.MainRect);
    if (region->IsEmpty())
        return Stop();

    page.FindSureIncuts();
    page.InitParallelSeparators();
    columnCount = MinColumnCount;
}

CPtr<CDocumentModelInstance> CMultyColumnDocumentModelGenerator::DoGenerate()
{
    const CPage& page = state->Page;
    // True on the first call only: by its end the count has moved past 2 or the coverage road is
    // finished, so the evidence is tested once.
    const bool isFirstStep = !isCoverageRoadFinished && columnCount == MinColumnCount;
    if (page.MainRect.Width() < std::max(minWidthInLineHeights * page.LineHeight, minWidthInGaps * page.GapWidth)
        || (isFirstStep && !canBeMultyColumnModel(page, page.MainRect))) {
        Stop();
        return nullptr;
    }

    if (!isCoverageRoadFinished) {
        if (const auto instance = generateOnRxyc()) {
            isGoodEnoughFound |= instance->GetEstimatedQuality() >= goodEnoughQuality;
            return instance;
        }
        isCoverageRoadFinished = true;
        columnCount = MinColumnCount;
    }
    if (!isDivisionGraphTried && !isGoodEnoughFound) {
        isDivisionGraphTried = true;
        if (const auto instance = generateByDivisionGraph(page, state->Proposals))
            return instance;
    }
    return generateForce();
}

CQuality CMultyColumnDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    // The count also passes 8 at the end of the coverage road and is then rewound, so it means
    // exhaustion only together with the flag.
    return isCoverageRoadFinished && columnCount > MaxColumnCount ? WorstQuality : BestQuality;
}

CPtr<CDocumentModelInstance> CMultyColumnDocumentModelGenerator::generateOnRxyc()
{
    while (columnCount <= MaxColumnCount) {
        // The count moves on before the result is known: an instance with 3 columns leaves 4 for
        // the next call.
        if (const auto instance = generateColumnsOnRxyc(state->Page, columnCount++, state->Proposals))
            return instance;
    }
    return nullptr;
}

CPtr<CDocumentModelInstance> CMultyColumnDocumentModelGenerator::generateForce()
{
    while (columnCount <= MaxColumnCount) {
        if (const auto instance = forceGenerateColumns(state->Page, columnCount++, state->Proposals, state->Bounds))
            return instance;
    }
    return nullptr;
}

} // namespace Paginax
