// The refinement model's fixed records of the job (refinement_job.hpp) and the atom spans
// of the phases in the shared atom table.
#pragma once

#include <cstddef>

#include "refinement/model/model_record_types.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// The atoms of phase p (1-based) are the table's atoms First+1 .. First+Count (1-based), after
// the atoms of phases 1 .. p-1; both bounded by the atom table.
struct Phase_Atom_Span {
    int First = 0;
    int Count = 0;
};
inline Phase_Atom_Span Phase_Atoms(const Refinement_Job& job, int phase) {
    int first = 0;
    for (int q = 1; q < phase && q <= Max_Phases; ++q) {
        const int nat = job.Phase[static_cast<std::size_t>(q - 1)].Nat;
        first += nat > 0 ? nat : 0;
    }
    if (first > Max_Atoms) first = Max_Atoms;
    int count = 0;
    if (phase >= 1 && phase <= Max_Phases) count = job.Phase[static_cast<std::size_t>(phase - 1)].Nat;
    if (count < 0) count = 0;
    if (count > Max_Atoms - first) count = Max_Atoms - first;
    return {first, count};
}
// The number of atoms of the phases before `phase`.
inline int Atom_Offset(const Refinement_Job& job, int phase) { return Phase_Atoms(job, phase).First; }

}  // namespace Refinement_Model
