/*
 * Tries several ways to divide a column's lines into paragraphs and keeps the one of best quality.
 * Build derives text parameters and line clusters, makes hypotheses from them, has their clusters
 * built and scores the joined text of each hypothesis. The lines of the result are read while
 * clusters are built and replaced only afterwards, so that order must stay.
 */
#include "elements/paragraphs/ParagraphsBuilder.h"

#include "elements/lines/LineExtractionResult.h"
#include "elements/paragraphs/builder/Builder.h"
#include "elements/paragraphs/builder/ParagraphsQuality.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

using namespace Paragraphs;

// What one hypothesis makes of the column.
struct CParagraphsBuilder::CColumnText {
    CLines Lines;
    CWords WordFragments;
    CParagraphs Paragraphs;
};

CParagraphsBuilder::CParagraphsBuilder(const IExtractedObjects* objects, const IObjectsExtractionParams* params,
    CLineExtractionResult& result, bool widePositions)
    : objects(objects)
    , params(params)
    , result(result)
    , widePositions(widePositions)
{
}

CParagraphsBuilder::~CParagraphsBuilder() = default;

void CParagraphsBuilder::Build(CParagraphs& paragraphs, CDropCaps& removedDropCaps) const
{
    const int resolution = objects->Resolution();
    const CLineParams lineParams = calculateLineParams(result.Lines);
    const CArray<CTextParams> variants =
        calculateTextParams(result.Lines, lineParams, prohibitedAlignments, resolution);
    const CTextClusters clusters = findTextClusters(*objects, *params, lineParams, result, removedDropCaps);
    CHypotheses hypotheses = createHypotheses(variants, clusters, result.Lines, prohibitedAlignments, resolution);
    optimizeHypotheses(hypotheses);

    CColumnText best = buildParagraphs(hypotheses);
    result.Lines = std::move(best.Lines);
    // Appended, since the result may already have left-overs of its own.
    AppendArray(best.WordFragments, result.WordFragments);
    paragraphs = std::move(best.Paragraphs);
    // Needs the final paragraphs: a drop cap held only in a hypothesis that lost counts as unheld.
    filterDropCaps(paragraphs, removedDropCaps);
    // The drop cap corrector walks the paragraphs with a cursor and relies on this order.
    SortByTop(paragraphs);
}

// Hypotheses point to their clusters and may share them, so paragraphs already present mean that
// the work is done; a second build would append the lines again.
void CParagraphsBuilder::buildParagraphs(CTextClusterHypothesis& hypothesis) const
{
    if (!hypothesis.Paragraphs.empty())
        return;
    AppendArray(hypothesis.Cluster.Of(result.Lines), hypothesis.Lines);
    const CBuilder::CSettings settings{ prohibitedAlignments, areHeadersProhibited, objects->Resolution(), params,
        widePositions };
    CBuilder(settings, result.DropCaps, hypothesis).Build();
}

// The text of the first of the best hypotheses; nothing when all are worst.
CParagraphsBuilder::CColumnText CParagraphsBuilder::buildParagraphs(const CHypotheses& hypotheses) const
{
    CColumnText best;
    CQuality bestQuality = WorstQuality;
    for (const CHypothesis& hypothesis : hypotheses) {
        for (CTextClusterHypothesis* cluster : hypothesis.Clusters)
            buildParagraphs(*cluster);
        CColumnText text = fillHypothesisResult(hypothesis);
        const CQuality quality = estimateParagraphsQuality(hypothesis.Params, text.Paragraphs);
        // Only a strictly better text replaces the best: with qualities 700, 700 and 650 the first
        // is kept.
        if (quality > bestQuality) {
            best = std::move(text);
            bestQuality = quality;
        }
    }
    // Only the winner is treated, and after scoring, so the paragraphs removed here still counted
    // in its quality.
    removeBadParagraphs(best.Lines, best.WordFragments, best.Paragraphs);
    return best;
}

CParagraphsBuilder::CColumnText CParagraphsBuilder::fillHypothesisResult(const CHypothesis& hypothesis) const
{
    CColumnText text;
    for (const CTextClusterHypothesis* cluster : hypothesis.Clusters) {
        AppendArray(cluster->Lines, text.Lines);
        AppendArray(cluster->WordFragments, text.WordFragments);
        AppendArray(cluster->Paragraphs, text.Paragraphs);
    }
    // Works on the joined text, so paragraphs of different clusters are seen together.
    correctParagraphs(hypothesis.Params, objects->Resolution(), text.Paragraphs);
    return text;
}

void CParagraphsBuilder::filterDropCaps(const CParagraphs& paragraphs, CDropCaps& removedDropCaps) const
{
    const auto held = Mapped(paragraphs, &CParagraph::GetDropCap);
    const CDropCaps unheld = ExtractIf(result.DropCaps, [&](const auto& dropCap) { return !HasItem(held, dropCap); });
    AppendArray(unheld | std::views::reverse, removedDropCaps);
}

} // namespace Paginax
