/*
 * Turns the parameter variants of a column and of its clusters into hypotheses, each holding one
 * cluster hypothesis per cluster, in cluster order. The clusters are measured once; for each
 * column variant their variants are copied, corrected against it and multiplied into combinations.
 * Cluster hypotheses are passed around by pointer, so combinations that branch later share the
 * earlier ones. A separate pass merges those that came out equal elsewhere; it compares their
 * inputs alone, so it belongs before any of them is built.
 */
#include "elements/paragraphs/builder/Hypotheses.h"

#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::Paragraphs {
namespace {

// For one set of column parameters. A cluster that would take them beyond this keeps only its first variant.
constexpr int maxHypothesesCount = 32;
// A shorter cluster cannot show margins of its own.
constexpr int minMeasuredLines = 3;

void attachTextClusterHypothesisToEachHypotheses(CTextClusterHypothesis* clusterHypothesis, CHypotheses& hypotheses)
{
    for (CHypothesis& hypothesis : hypotheses)
        hypothesis.Clusters.emplace_back(clusterHypothesis);
}

void addTextClusterHypothesisAndAttachItToEachHypothesis(
    const CTextCluster& cluster, const CTextParams& params, CHypotheses& hypotheses)
{
    attachTextClusterHypothesisToEachHypotheses(MakeObject<CTextClusterHypothesis>(cluster, params), hypotheses);
}

// The order decides between equally good hypotheses: the first variant, then the others from the last.
void multiplyHypothesesByTextParamsVariants(
    const CTextCluster& cluster, const CArray<CTextParams>& variants, CHypotheses& hypotheses)
{
    VEXO_ASSUME(!variants.empty());
    CHypotheses others;
    // With one hypothesis h and variants a, b, c the result is h+a, h+c, h+b. The copies must be
    // taken before `hypotheses` itself gets the first variant, or they would hold two entries for
    // this cluster.
    for (const CTextParams& variant : variants | std::views::drop(1) | std::views::reverse) {
        CHypotheses copies = hypotheses;
        addTextClusterHypothesisAndAttachItToEachHypothesis(cluster, variant, copies);
        AppendArray(copies, others);
    }
    addTextClusterHypothesisAndAttachItToEachHypothesis(cluster, variants.front(), hypotheses);
    AppendArray(others, hypotheses);
}

// No variants for a cluster that takes the column's parameters.
CHypotheses createHypotheses(const CTextParams& columnParams, const CTextClusters& clusters,
    const CArray<CArray<CTextParams>>& clusterVariants, CLinesSpan lines, int resolution)
{
    CHypotheses hypotheses{ { columnParams, {} } };
    for (int i = 0; i < SizeOf(clusters); ++i) {
        // A copy, since the same measured variants are cut down and corrected afresh for every
        // column variant.
        CArray<CTextParams> variants = clusterVariants[i];
        if (variants.empty()) {
            addTextClusterHypothesisAndAttachItToEachHypothesis(clusters[i], columnParams, hypotheses);
            continue;
        }
        // With 12 hypotheses so far, 3 variants would make 36, so one is kept and the count stays
        // 12; exactly 32 is still allowed.
        if (SizeOf(variants) * SizeOf(hypotheses) > maxHypothesesCount)
            variants.resize(1);
        correctTextParams(columnParams, clusters[i].Of(lines), resolution, variants);
        multiplyHypothesesByTextParamsVariants(clusters[i], variants, hypotheses);
    }
    VEXO_ASSUME(SizeOf(hypotheses) <= maxHypothesesCount);
    return hypotheses;
}

bool areEqualTextClusterAndTextParams(const CTextClusterHypothesis& first, const CTextClusterHypothesis& second)
{
    return first.Cluster == second.Cluster && first.Params == second.Params;
}

// Swaps the cluster hypothesis for an equal one that is known already, or makes it known.
void replaceTextClusterHypothesis(CPtr<CTextClusterHypothesis>& own, CArray<CPtr<CTextClusterHypothesis>>& known)
{
    const auto equal =
        FirstThat(known, [&](const auto& other) { return areEqualTextClusterAndTextParams(*own, *other); });
    if (equal != nullptr)
        own = equal;
    else
        known.push_back(own);
}

} // namespace

CHypotheses createHypotheses(const CArray<CTextParams>& columnVariants, const CTextClusters& clusters, CLinesSpan lines,
    const CAlignments& prohibited, int resolution)
{
    // An empty list marks a cluster too short to measure; calculateTextParams itself gives at
    // least one variant.
    const auto clusterVariants = Mapped(clusters, [&](const CTextCluster& cluster) {
        const CLinesSpan own = cluster.Of(lines);
        return cluster.Count < minMeasuredLines
            ? CArray<CTextParams>()
            : calculateTextParams(own, calculateLineParams(own), prohibited, resolution);
    });
    CHypotheses hypotheses;
    for (const CTextParams& columnParams : columnVariants)
        AppendArray(createHypotheses(columnParams, clusters, clusterVariants, lines, resolution), hypotheses);
    return hypotheses;
}

void optimizeHypotheses(CHypotheses& hypotheses)
{
    VEXO_ASSUME(!hypotheses.empty());
    for (int cluster = 0; cluster < SizeOf(hypotheses.front().Clusters); ++cluster) {
        // Starts afresh for each position, as different positions hold different clusters.
        // Hypotheses are not removed here, even if two become wholly equal.
        CArray<CPtr<CTextClusterHypothesis>> known;
        for (CHypothesis& hypothesis : hypotheses)
            replaceTextClusterHypothesis(hypothesis.Clusters[cluster], known);
    }
}

} // namespace Paginax::Paragraphs
