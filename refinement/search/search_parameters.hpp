// What the two structure searches share: the mapping of a search parameter onto the model
// quantities that carry it (atom quantities, phase-pattern parameters, magnetic-domain
// populations) and the operations that move, collect and set search parameters. The search
// control values and the parameter list (ILI, VLIM1/2, DVX, VX, JPOUT) live in the model.
#pragma once

#include <array>

namespace Refinement_Search {

inline constexpr int Max_Atom_References = 2490;
inline constexpr int Max_Other_References = 830;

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
inline Search_Reference_Lists Search_References;

void Build_Search_References(int pattern, int phase, int nat, int offset, int nre, Search_Reference_Lists& lists);

// Adds `step` to search parameter l and its partners; `place` is the running place counter
// (the caller starts it at Nre before parameter 1). A domain move that would leave the
// dependent population outside [0, 1] is halved: step is written back and `reduced` set.
void Apply_Search_Parameter_Shift(int pattern, int phase, int l, int& place, Search_Reference_Lists& lists,
                                  float& step, bool& reduced);

// DVX(b) := value of the first quantity of the phase carrying parameter number b.
void Collect_Parameter_Values(int pattern, int phase, int offset, int nat);

// Sets parameter number b of the phase to v; constrained partners follow by their multipliers.
void Set_Parameter_By_Number(int pattern, int phase, int offset, int nat, int b, float v);

}  // namespace Refinement_Search
