// The ways of reading a column: a choice of text parameters for the whole, and one for each of its clusters.
#pragma once

#include "elements/paragraphs/builder/TextClusters.h"

namespace Paginax {

// Shared by the hypotheses that read a cluster alike, so that it is built once.
struct CParagraphsBuilder::CTextClusterHypothesis : CFastObject {
    const CTextCluster Cluster;
    const CTextParams Params;
    // All empty until it is built. The lines are the cluster's, some replaced by copies without the words set free.
    CLines Lines;
    CWords WordFragments;
    CParagraphs Paragraphs;

    CTextClusterHypothesis(const CTextCluster& cluster, const CTextParams& params)
        : Cluster(cluster)
        , Params(params)
    {
    }
};

struct CParagraphsBuilder::CHypothesis {
    CTextParams Params;
    // In the order of the clusters.
    CArray<CPtr<CTextClusterHypothesis>> Clusters;
};

namespace Paragraphs {

using CTextClusterHypothesis = CParagraphsBuilder::CTextClusterHypothesis;
using CHypothesis = CParagraphsBuilder::CHypothesis;
using CHypotheses = CArray<CHypothesis>;

// For each of the column's variants in turn, the combinations of its clusters' own variants, up to a limit.
CHypotheses createHypotheses(const CArray<CTextParams>& columnVariants, const CTextClusters& clusters, CLinesSpan lines,
    const CAlignments& prohibited, int resolution);

// Makes the hypotheses share their equal cluster hypotheses.
void optimizeHypotheses(CHypotheses& hypotheses);

} // namespace Paragraphs
} // namespace Paginax
