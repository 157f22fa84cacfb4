// The table of special reflections of the phase profile reader: h, k, l and nvk of each
// special reflection of a phase in a pattern. Its five parameters sit in the profile slots.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Refinement_Model {

struct Special_Reflection_Table {
    int Capacity = 0;  // reflections per phase and pattern
    int Phases = 0;
    int Patterns = 0;
    // Reflection j of phase n in pattern k (1-based) at ((k-1) Phases + n-1) Capacity + j-1.
    std::vector<std::array<int, 4>> Entries;  // empty: not created yet

    bool Created() const { return !Entries.empty(); }
    std::array<int, 4>& operator()(int j, int n, int k) {
        return Entries[(std::size_t(k - 1) * std::size_t(Phases) + std::size_t(n - 1)) * std::size_t(Capacity) +
                       std::size_t(j - 1)];
    }
};

// Created by the first special-reflection block of the run and kept to its end.
inline Special_Reflection_Table Special_Reflections;

// Room for at least 200 reflections per phase and pattern (or `reflections` when more) for
// phases 1..nph and patterns 1..npatt. The first call creates the table; a later one that
// needs more reflections, phases or patterns enlarges it, keeping every entry under its
// (j, n, k). The bytes added (16 per reflection slot) go to the model's memory count.
void Reserve_Special_Reflections(int reflections, int nph, int npatt);

}  // namespace Refinement_Model
