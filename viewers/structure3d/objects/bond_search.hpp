// The search of the bonds between two sets of atoms: for every pair of atoms, the segments
// from a cell position of the first to a cell position of the second (moved by a lattice
// translation of -1, 0 or 1 on each axis) whose Cartesian length lies in the distance window.
#pragma once

#include <optional>
#include <vector>

#include "viewers/structure3d/objects/atoms.hpp"

namespace Scenexa {

// The bonds of one pair of atoms.
struct Bond_Segment {
    Vec3f start{};  // fractional, a cell position of the first atom
    Vec3f end{};    // fractional, a cell position of the second atom plus a lattice translation
};
struct Bond_Segment_Set {
    Colour4 first_colour{};   // the half at the first atom
    Colour4 second_colour{};  // the half at the second atom
    std::vector<Bond_Segment> segments;  // a pair without bonds holds one all-zero segment
};

// Fills sets (emptied first) with one set per pair of atoms of the two arrays (both non-empty);
// the halves take the given colour or else their atom's colour.
void Find_Bond_Segments(const std::vector<Atom_Record>& first_atoms, const std::vector<Atom_Record>& second_atoms,
                        float min_distance, float max_distance, std::vector<Bond_Segment_Set>& sets,
                        bool by_symbol, std::optional<Colour4> colour = std::nullopt);

}  // namespace Scenexa
