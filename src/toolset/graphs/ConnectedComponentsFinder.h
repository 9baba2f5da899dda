// Splits a symmetric graph, in which every edge has a twin that leads back, into its connected components.
// Components come in the order of their first nodes; within one, nodes come breadth first from that node.
#pragma once

#include "toolset/graphs/SimpleGraph.h"

#include <vector>

namespace Paginax {

class CSymmetricGraphBaseConnectedComponentsFinder {
public:
    explicit CSymmetricGraphBaseConnectedComponentsFinder(const CSimpleGraphBase& graph);

    std::vector<std::vector<const CSimpleGraphNodeBase*>> Find() const;

private:
    const CSimpleGraphBase& graph;
};

template<class Node, class Edge>
class CSymmetricGraphConnectedComponentsFinder {
public:
    explicit CSymmetricGraphConnectedComponentsFinder(const CSimpleGraph<Node, Edge>& graph)
        : finder(graph)
    {
    }

    std::vector<std::vector<const Node*>> Find() const
    {
        std::vector<std::vector<const Node*>> components;
        for (const auto& nodes : finder.Find()) {
            auto& component = components.emplace_back();
            component.reserve(nodes.size());
            for (const CSimpleGraphNodeBase* node : nodes)
                component.push_back(static_cast<const Node*>(node));
        }
        return components;
    }

private:
    CSymmetricGraphBaseConnectedComponentsFinder finder;
};

} // namespace Paginax
