/*
 * Turns line fragments into blocks of free text by a fixed run of steps over one shared list. The
 * constructor makes a block for each fragment that is not empty and fills the context with the
 * maps that later steps query. Build copies the options into that context, so they must be set
 * before it, then filters, merges, cuts exact regions and, with extractAllText, filters and merges
 * once more. It clears the list at its end, so the builder serves one run.
 */
#include "elements/free_text/AdditionalTextBlockBuilder.h"

#include "elements/free_text/builder/ExactRegions.h"
#include "elements/free_text/builder/Filters.h"
#include "elements/free_text/builder/Merger.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {

using namespace FreeText;

namespace {

// The widest space within a line, in line heights. Among noise it is trusted less.
constexpr CFuzzyThreshold defaultMaxSpace{ rational(5), rational(7) };
constexpr CFuzzyThreshold noiseTextMaxSpace{ rational(3), rational(7) };

} // namespace

CAdditionalTextBlockBuilder::CAdditionalTextBlockBuilder(std::span<const CLineFragment* const> lineFragments,
    std::span<const CRectangularArea* const> anchors, const CRegions& excludeRegions, bool noiseTextMode,
    int resolution)
    : context(std::make_unique<CContext>())
    , excludeRegions(excludeRegions)
{
    context->resolution = resolution;
    context->noiseTextMode = noiseTextMode;
    context->maxSpaceThreshold = noiseTextMode ? noiseTextMaxSpace : defaultMaxSpace;
    for (const CRectangularArea* anchor : anchors) {
        PollAnalysisCancellation();
        context->anchors.AddObject(anchor);
    }
    for (const CLineFragment* fragment : lineFragments) {
        PollAnalysisCancellation();
        if (fragment->Rect().IsEmpty())
            continue;
        blocks.push_back(std::make_unique<CTextBlock>(fragment));
        context->lineFragments.AddObject(fragment);
    }
}

CAdditionalTextBlockBuilder::~CAdditionalTextBlockBuilder() = default;

void CAdditionalTextBlockBuilder::SetBlackSeparators(std::span<const CBlackSeparator* const> separators)
{
    context->blackSeparators = CBlackSeparatorsMap(separators);
}

void CAdditionalTextBlockBuilder::GetMaxSpaceThreshold(rational& lower, rational& upper) const
{
    lower = context->maxSpaceThreshold.Lower;
    upper = context->maxSpaceThreshold.Upper;
}

void CAdditionalTextBlockBuilder::SetMaxSpaceThreshold(rational lower, rational upper)
{
    VEXO_ASSUME(lower <= upper);
    context->maxSpaceThreshold = { lower, upper };
}

void CAdditionalTextBlockBuilder::Build(CPointerArray<CAdditionalTextBlock>& result)
{
    VEXO_ASSUME(!(extractAllText && skipExactRegions));
    context->applyGeometryPenalty = applyGeometryPenalty;
    context->extractAllText = extractAllText;
    context->hieroglyphicText = hieroglyphicText;
    // Measured before the first filter, which compares sizes with it when all text is extracted.
    context->goodTextLineHeight = calculateMainTextLineHeight();

    // Each step walks every block, and the blocks may be every word of a large page.
    PollAnalysisCancellation();
    preFilterBlocks(*context, blocks);
    PollAnalysisCancellation();
    CMerger merger(*context, blocks);
    merger.RunFirstPass();
    PollAnalysisCancellation();
    if (context->noiseTextMode) {
        // Sure text is asked for only after the merge, so a doubtful word can stay by having
        // joined a sure one. The collision test then no longer sees the blocks just dropped.
        filterBlocksBySureText(blocks);
        filterBlocksByCrudeIntersection(blocks);
    }
    PollAnalysisCancellation();
    if (!skipExactRegions)
        makeExactRegions(*context, excludeRegions, blocks);
    if (extractAllText) {
        PollAnalysisCancellation();
        fillHorzSpaces();
        // Uses the same quality limit by which makeExactRegions takes a block for doomed, so what
        // it spared the cutting for goes here.
        postFilterBlocks(*context, blocks);
        PollAnalysisCancellation();
        merger.RunEmergencyPass();
    }

    for (const auto& block : blocks)
        result.push_back(std::make_unique<CAdditionalTextBlock>(block->ResultBlock()));
    SortByTopLeft(result);
    blocks.clear();
}

int CAdditionalTextBlockBuilder::calculateMainTextLineHeight() const
{
    // Fragments from 512 up set the height. Only when there are none does the limit fall to 409,
    // and -1 remains if that finds nothing either.
    const int height = calcGoodTextLineHeight(goodTextQuality);
    return height != -1 ? height : calcGoodTextLineHeight(badTextQuality);
}

int CAdditionalTextBlockBuilder::calcGoodTextLineHeight(CQuality minQuality) const
{
    CArray<Histogram::CPackOfInts> heights;
    for (const auto& block : blocks) {
        for (const CLineFragment* fragment : block->Fragments()) {
            // With extractAllText each fragment has one vote, otherwise as many as it is wide. One
            // fragment 20 high and 300 wide beside three that are 40 high and 50 wide gives 20 by
            // width, 300 against 150, but 40 by count.
            if (fragment->GetTextQuality() >= minQuality)
                heights.push_back({ fragment->Height(), extractAllText ? 1 : fragment->Width() });
        }
    }
    return WeightedMedianOf(std::move(heights)).value_or(-1);
}

void CAdditionalTextBlockBuilder::fillHorzSpaces()
{
    for (const auto& block : blocks)
        block->FillHorzSpaces();
}

} // namespace Paginax
