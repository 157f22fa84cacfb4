// Records of the structure searches that a job holds (refinement_job.hpp): the reference lists
// of the search parameters and the sizes of the configuration store.
#pragma once

#include <array>

namespace Refinement_Search {

inline constexpr int Max_Atom_References = 2490;
inline constexpr int Max_Other_References = 830;
// A search run moves at most as many parameters as the phase-pattern and domain lists have
// first places.
inline constexpr int Max_Search_Parameters = Max_Other_References;

// One list per family; place l (1-based) holds the first reference of search parameter l,
// places Nre+1, Nre+2, ... the constrained partners in the order of the parameters. Count(l)
// is +n for n atom references, -n for phase-pattern or domain references, 0 for none.
// An atom reference is 65 * atom + kind; a phase-pattern reference a position f (1..1800); a
// domain reference r <= n is component 1 of domain r, r > n component 2 of domain r - n.
struct Search_Reference_Lists {
    int Nre = 0;
    std::array<int, Max_Atom_References + 1> Atom{};           // [0] unused
    std::array<int, Max_Other_References + 1> Phase_Pattern{};  // [0] unused
    std::array<int, Max_Other_References + 1> Domain{};         // [0] unused
    std::array<int, Max_Other_References + 1> Count{};          // [0] unused
};

inline constexpr int Max_Solutions = 10;

}  // namespace Refinement_Search
