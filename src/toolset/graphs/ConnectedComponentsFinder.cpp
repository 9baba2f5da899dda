#include "toolset/graphs/ConnectedComponentsFinder.h"

#include <unordered_set>

namespace Paginax {

CSymmetricGraphBaseConnectedComponentsFinder::CSymmetricGraphBaseConnectedComponentsFinder(
    const CSimpleGraphBase& graph)
    : graph(graph)
{
}

std::vector<std::vector<const CSimpleGraphNodeBase*>> CSymmetricGraphBaseConnectedComponentsFinder::Find() const
{
    std::vector<std::vector<const CSimpleGraphNodeBase*>> components;
    std::unordered_set<const CSimpleGraphNodeBase*> met(graph.NodeList().size());
    for (const auto& first : graph.NodeList()) {
        if (!met.insert(first.get()).second)
            continue;
        // The component's unvisited tail is the queue of the search.
        auto& component = components.emplace_back(1, first.get());
        for (std::size_t visited = 0; visited < component.size(); ++visited) {
            for (const auto& edge : component[visited]->OutcomingEdgeList()) {
                if (met.insert(edge->Target()).second)
                    component.push_back(edge->Target());
            }
        }
    }
    return components;
}

} // namespace Paginax
