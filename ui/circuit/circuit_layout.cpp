#include "ui/circuit/circuit_layout.h"

#include <algorithm>

namespace circuit_layout {

std::vector<int> treeParents(const sheet::Circuit& circuit)
{
    const std::size_t n = circuit.rows.size();
    std::vector<int> parent(n, kNone);
    if (!circuit.tree)
        return parent;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = circuit.rows[i].parent;
        if (p && *p < n && *p != i)
            parent[i] = int(*p);
    }
    // Each row's chain of parents is walked once: 1 marks the rows of the walk under
    // way, 2 those done. Meeting a row of the walk under way closes a loop, which is
    // cut at the row the walk reached last.
    std::vector<char> state(n, 0);
    std::vector<int> walk;
    for (std::size_t start = 0; start < n; ++start) {
        int r = int(start);
        while (r != kNone && state[std::size_t(r)] == 0) {
            state[std::size_t(r)] = 1;
            walk.push_back(r);
            r = parent[std::size_t(r)];
        }
        if (r != kNone && state[std::size_t(r)] == 1)
            parent[std::size_t(walk.back())] = kNone;
        for (int w : walk)
            state[std::size_t(w)] = 2;
        walk.clear();
    }
    return parent;
}

std::vector<std::vector<int>> treeChildren(const std::vector<int>& parents)
{
    std::vector<std::vector<int>> children(parents.size() + 1);
    for (std::size_t i = 0; i < parents.size(); ++i)
        children[parents[i] == kNone ? parents.size() : std::size_t(parents[i])].push_back(int(i));
    return children;
}

std::vector<int> drawnShape(const sheet::Circuit& circuit)
{
    const std::size_t n = circuit.rows.size();
    std::vector<int> shape(n, kNotDrawn);
    const auto inFigures = [&](std::size_t r) {
        return circuit.rows[r].leftOut == sheet::LeftOutReason::None;
    };
    if (!circuit.tree) {
        // One loop: the rows in the figures, one after the other.
        int previous = kNone;
        for (std::size_t i = 0; i < n; ++i) {
            if (inFigures(i)) {
                shape[i] = previous;
                previous = int(i);
            }
        }
        return shape;
    }
    const std::vector<int> parents = treeParents(circuit);
    for (std::size_t i = 0; i < n; ++i) {
        if (!inFigures(i))
            continue;
        const int p = parents[i];
        shape[i] = p != kNone && inFigures(std::size_t(p)) ? p : kNone;
    }
    return shape;
}

Layout layOut(const std::vector<int>& shape)
{
    const std::size_t n = shape.size();
    Layout layout;
    layout.parent.assign(n, kNone);
    layout.depth.assign(n, 0);
    layout.lane.assign(n, 0);
    layout.leaf.assign(n, false);

    // The sections downstream of each (index n: of the source), in sheet order.
    std::vector<int> offset(n + 2, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (shape[i] == kNotDrawn)
            continue;
        layout.parent[i] = shape[i];
        ++offset[(shape[i] == kNone ? n : std::size_t(shape[i])) + 1];
    }
    for (std::size_t i = 1; i < offset.size(); ++i)
        offset[i] += offset[i - 1];
    std::vector<int>& children = layout.children;
    children.resize(std::size_t(offset[n + 1]));
    {
        std::vector<int> fill(offset.begin(), offset.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            if (shape[i] != kNotDrawn)
                children[std::size_t(fill[shape[i] == kNone ? n : std::size_t(shape[i])]++)] = int(i);
        }
    }
    const auto first = [&](std::size_t node) { return offset[node]; };
    const auto end = [&](std::size_t node) { return offset[node + 1]; };

    // Depth first, the first downstream section before the others: a lane's sections
    // come one after the other, and each lane's sections before the next lane's.
    std::vector<int> stack;
    for (int c = end(n) - 1; c >= first(n); --c)
        stack.push_back(children[std::size_t(c)]);
    int lastLane = 0;
    layout.laneRows.reserve(std::size_t(offset[n + 1]));
    while (!stack.empty()) {
        const int row = stack.back();
        stack.pop_back();
        const std::size_t r = std::size_t(row);
        const int p = layout.parent[r];
        const std::size_t from = p == kNone ? n : std::size_t(p);
        const bool continues = children[std::size_t(first(from))] == row;
        const int parentLane = p == kNone ? 0 : layout.lane[std::size_t(p)];
        layout.lane[r] = continues ? parentLane : ++lastLane;
        layout.depth[r] = p == kNone ? 1 : layout.depth[std::size_t(p)] + 1;
        layout.columns = std::max(layout.columns, layout.depth[r]);
        if (!continues || layout.laneRows.empty()) {
            layout.laneOffset.push_back(int(layout.laneRows.size()));
            layout.laneColumn.push_back(layout.depth[r]);
        }
        layout.laneRows.push_back(row);
        layout.leaf[r] = first(r) == end(r);
        for (int c = end(r) - 1; c >= first(r); --c)
            stack.push_back(children[std::size_t(c)]);
    }
    layout.lanes = lastLane + 1;
    layout.laneOffset.push_back(int(layout.laneRows.size()));
    if (layout.laneColumn.empty()) {
        // Nothing drawn: the source alone, on lane 0.
        layout.laneOffset = {0, 0};
        layout.laneColumn = {1};
    }

    // The buses, in the same order: by lane within each column.
    layout.buses.resize(std::size_t(layout.columns) + 1);
    const auto addBus = [&](std::size_t node, int column, int lane, int row) {
        if (end(node) - first(node) < 2)
            return;
        const int last = children[std::size_t(end(node) - 1)];
        layout.buses[std::size_t(column)].push_back(
            {row, lane, layout.lane[std::size_t(last)], first(node), end(node)});
    };
    addBus(n, 0, 0, kNone);
    for (int row : layout.laneRows) {
        const std::size_t r = std::size_t(row);
        addBus(r, layout.depth[r], layout.lane[r], row);
    }
    for (auto& column : layout.buses)
        std::sort(
            column.begin(), column.end(), [](const Bus& a, const Bus& b) { return a.fromLane < b.fromLane; });
    layout.childOffset = std::move(offset);
    return layout;
}

} // namespace circuit_layout
