// What the two structure searches share: the mapping of a search parameter onto the model
// quantities that carry it (atom quantities, phase-pattern parameters, magnetic-domain
// populations) and the operations that move, collect and set search parameters. The search
// control values live in Job (Nre, Nconfg = NCyclM, Nsolu, Num_Ref, T_ini ...), the parameter
// list in Parameter_Arrays: ILI and DVX, VX, JPOUT by search parameter l (index l - 1), the
// boxes VLIM1/VLIM2, NAMPAR and NUMPAR by parameter number c (index c - 1).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {


// An atom reference packs the atom number (1..830, over all phases) and the kind (1..64).
inline constexpr int Atom_Reference_Base = 65;
constexpr int Atom_Reference(int atom, int kind) { return Atom_Reference_Base * atom + kind; }
constexpr int Referenced_Atom(int reference) { return reference / Atom_Reference_Base; }
constexpr int Referenced_Kind(int reference) { return reference % Atom_Reference_Base; }

inline auto& Search_References = Refinement_Model::Process_Job.Search_References;

// A configuration: the values of the search parameters in list order, and its cost.
struct Search_Configuration {
    std::vector<float> Values;
    float Cost = 0.0f;
};

// Clears the lists and fills them for the nre search parameters ILI(1..nre) from the nat atoms
// after `offset` atoms, the phase's positions in the pattern and its domain populations. More
// than Max_Search_Parameters parameters, or more partners than a list has places, stops the
// program with a warning: a search that could not move every partner would search a model
// other than the one the constraints describe.
void Build_Search_References(Refinement_Model::Refinement_Job& job, int pattern, int phase, int nat, int offset, int nre, Search_Reference_Lists& lists);

// Adds `step` to search parameter l and its partners; `place` is the running place counter
// (the caller starts it at Nre before parameter 1). A domain move that would leave the
// dependent population outside [0, 1] is halved: step is written back and `reduced` set.
// A dependent population already outside [0, 1] (halving could never bring it in) drops the
// move: step 0, reduced set, nothing moved; so the halving ends for any population, and the
// undo of a dropped move is again no move. A non-finite step or multiplier moves nothing
// either (step 0, reduced set).
void Apply_Search_Parameter_Shift(Refinement_Model::Refinement_Job& job, int pattern, int phase, int l, int& place, Search_Reference_Lists& lists,
                                  float& step, bool& reduced);

// DVX(b) := value of the first quantity of the phase carrying parameter number b.
void Collect_Parameter_Values(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat);

// Sets parameter number b of the phase to v; constrained partners follow by their multipliers.
// DERIV(b) keeps the old value of the first carrier, SHF(b) its shift.
void Set_Parameter_By_Number(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat, int b, float v);

// ---------------------------------------------------------------------------------------
// The quantities of one phase that may carry a parameter number, in the order every search
// operation visits them: the phase's atoms (64 kinds each, in increasing kind), its 1800
// positions in the pattern, then its domain populations (component 1, then 2, of domain 1, 2,
// ...). Value is the model quantity itself; Number 0 carries no parameter.
struct Search_Carrier {
    float& Value;
    float Multiplier;
    int Number;
};

// The parameter number a domain population holds as a real, truncated (0 when not a number
// an int can hold).
inline int Domain_Parameter_Number(float x) {
    if (!(std::fabs(x) < 2.0e9f)) return 0;
    return static_cast<int>(x);
}

// The domain set of a phase (1-based), nullptr when it has none.
inline Refinement_Model::Magnetic_Domain_Set_Record* Phase_Domain_Set(Refinement_Model::Refinement_Job& job, int phase) {
    using namespace Refinement_Model;
    if (phase < 1 || phase > Max_Phases) return nullptr;
    const int slot = job.Phase[std::size_t(phase - 1)].Domain_Slot;
    return (slot >= 1 && slot <= Max_Domain_Sets) ? &job.Job.Magnetic_Domain_Set[std::size_t(slot - 1)] : nullptr;
}
inline int Domain_Count(const Refinement_Model::Magnetic_Domain_Set_Record& set) {
    return set.N_Domains < 0 ? 0 : (set.N_Domains > Refinement_Model::Max_Domains ? Refinement_Model::Max_Domains
                                                                                    : set.N_Domains);
}

// Calls f(Search_Carrier&) for every carrier of the phase, the domain populations only when
// `with_domains`. Atoms beyond the table, or a pattern or phase outside its slots, are not
// visited.
template <class F>
void For_Each_Search_Carrier(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat, bool with_domains, F&& f) {
    using namespace Refinement_Model;
    if (phase < 1 || phase > Max_Phases) return;
    const int first = offset < 0 ? 0 : (offset > Max_Atoms ? Max_Atoms : offset);
    const int count = nat < 0 ? 0 : (nat > Max_Atoms - first ? Max_Atoms - first : nat);
    for (int i = 0; i < count; ++i) {
        Atom_Record& a = job.Atom[std::size_t(first + i)];
        for (std::size_t k = 0; k < std::size_t(Atom_Parameter_Slots); ++k) {
            Search_Carrier c{a.Param[k], a.Code[k], a.Param_Number[k]};
            f(c);
        }
    }
    if (pattern >= 1 && pattern <= Max_Patterns) {
        Phase_Pattern_Record& r = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
        for (std::size_t s = 0; s < std::size_t(Profile_Slots); ++s) {
            Search_Carrier c{r.Profile_Value[s], r.Profile_Code[s], r.Profile_Param_Number[s]};
            f(c);
        }
    }
    if (!with_domains) return;
    Magnetic_Domain_Set_Record* set = Phase_Domain_Set(job, phase);
    if (!set) return;
    const int n = Domain_Count(*set);
    for (int d = 0; d < n; ++d) {
        Magnetic_Domain_Record& m = set->Domain[std::size_t(d)];
        for (std::size_t j = 0; j < 2; ++j) {
            Search_Carrier c{m.Population[j], m.Population_Code[j], Domain_Parameter_Number(m.Population_Param_Number[j])};
            f(c);
        }
    }
}

// Parameter numbers the work arrays IANA, SHF, DERIV, DVX, NUMPAR, VLIM1 and VLIM2 all hold
// (MaxPARAM once the model's arrays are allocated).
int Search_Parameter_Limit(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Search
