// A small refinement model for the parameter-name tests: everything the names read is
// cleared, then each test sets the phases, atoms and codes it needs.
#pragma once

#include <string>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace names_test {

using namespace Refinement_Model;

inline void Clear_Name_Model() {
    Job.Nph = 1;
    Job.NPATT = 1;
    Job.Cry = 0;
    Job.Codes_Decoded = false;
    Job.Magnetic_Domain_Set = {};
    for (Pattern_Record& p : Per_Pattern_Block) {
        p.Uni = 0;
        p.Npr = 7;
        p.Nba = 0;
        p.Nba_Sign = 1;
        p.Pattern_Code.fill(0.0f);
        p.Pattern_Param_Number.fill(0);
        for (Phase_Pattern_Record& r : p.Phase) {
            r.Profile_Code.fill(0.0f);
            r.Profile_Param_Number.fill(0);
            r.Irf = 0;
            r.Npr = 0;
            r.Nsp_Ref = 0;
        }
    }
    for (Phase_Record& ph : Phase) {
        ph.Nat = ph.Jbt = ph.Isy = ph.Hel = ph.Furth = ph.Nvk = ph.N_Domains = ph.ModS = 0;
        ph.Last_Further_Slot = 97;
        ph.Domain_Slot = 0;
        ph.Minus_K_Distinct = 'N';
        ph.Further_Parameter_Name.fill(std::string());
        ph.Propagation_Vector_Codes = {};
        ph.Propagation_Vector_Param_Numbers = {};
    }
    for (Atom_Record& a : Atom) {
        a.Atom.clear();
        a.Code.fill(0.0f);
        a.Param_Number.fill(0);
        a.N_t = 0;
    }
}

// Gives phase n (1-based) its atom labels, placed after the atoms of the phases before it.
inline void Set_Phase_Atoms(int n, const std::vector<std::string>& labels) {
    Phase[n - 1].Nat = static_cast<int>(labels.size());
    int first = 0;
    for (int p = 0; p < n - 1; ++p) first += Phase[p].Nat;
    for (std::size_t i = 0; i < labels.size(); ++i) Atom[first + i].Atom = labels[i];
}

}  // namespace names_test
