#pragma once

#include "sheet/circuit.h"

#include <cstddef>
#include <vector>

// The shape of a sheet's circuit as the 环路 view shows it: which row hangs under
// which, and where each section of the drawing goes. Everything here is computed in
// a few passes over the rows with lists of its own, never by recursion, so that a
// sheet of any depth lays out in linear time.
namespace circuit_layout {

constexpr int kNone = -1;

// The row each row is shown under in the tree of sections: its upstream row, or
// kNone for a row at the top (one that starts at the source, and a row left out
// because its upstream section cannot be followed). Never a loop, whatever the
// circuit holds: where following the parents would come back round, the row that
// closes it goes to the top. A sheet that is no tree has every row at the top.
std::vector<int> treeParents(const sheet::Circuit& circuit);

// The rows under each row (and, at index rows, those at the top), in sheet order,
// from treeParents: children[r] for a row, children[parents.size()] for the top.
std::vector<std::vector<int>> treeChildren(const std::vector<int>& parents);

// One vertical line of the drawing: at the end of a section (or at the source), from
// its lane down to the lane of its last branch.
struct Bus {
    int row = kNone; // the section whose end it leaves from; kNone for the source
    int fromLane = 0;
    int toLane = 0;
    // Its branches: Layout::children[childBegin .. childEnd).
    int childBegin = 0;
    int childEnd = 0;
};

// The drawing's schematic: the heat source at the left on lane 0; every section a
// horizontal line one column long, starting where its upstream section ends; a
// section's first downstream section carries on in its lane, each further one drops
// to a lane of its own below. Only the sections in the circuit figures are drawn
// (for a sheet that is no tree, those rows one after the other in sheet order).
struct Layout {
    std::vector<int> parent; // per row: the drawn upstream section, kNone at the source or not drawn
    std::vector<int> depth;  // per row: its column, 1 for a section starting at the source; 0: not drawn
    std::vector<int> lane;   // per row, for a drawn one
    int columns = 0;         // the deepest column
    int lanes = 1;
    // The sections along each lane in column order: laneRows[laneOffset[l] .. laneOffset[l + 1]),
    // the first of them in column laneColumn[l].
    std::vector<int> laneOffset;
    std::vector<int> laneRows;
    std::vector<int> laneColumn;
    // The buses leaving from the end of each column (0: the source), ordered by lane;
    // buses of one column never overlap.
    std::vector<std::vector<Bus>> buses;
    std::vector<bool> leaf; // per row: a drawn section with nothing drawn downstream
    // The drawn sections downstream of each, in sheet order: children[childOffset[r] ..
    // childOffset[r + 1]); at index rows, those that start at the source.
    std::vector<int> childOffset;
    std::vector<int> children;

    std::size_t drawn() const { return laneRows.size(); }
};

// What decides the layout: per row its drawn upstream section, kNone at the source,
// or kNotDrawn. Equal shapes lay out the same.
constexpr int kNotDrawn = -2;
std::vector<int> drawnShape(const sheet::Circuit& circuit);

Layout layOut(const std::vector<int>& shape);

} // namespace circuit_layout
