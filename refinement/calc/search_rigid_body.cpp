// The searches' set-up of rigid-body phases and their structure factors without derivatives.
// The atoms are placed by the placement pass of the refinement's set-up.
//
// F = sum_atoms Occ exp(-B s^2) (f + i f'') sum_operators T exp(2 pi i (h'.x + h.t)), h' = hR,
// with T = exp(-h'^T beta h') for a free atom and T = 1 for a grouped atom. With the operator
// sums C and S of each atom, A = sum f w C, B = sum f w S, A'' = sum f'' w C, B'' = sum f'' w S
// and F(h) = (A - B'') + i (B + A''); the powder value is the Friedel average
// (|F(h)|^2 + |F(-h)|^2) / 2 = A^2 + B^2 + A''^2 + B''^2.
#include "refinement/calc/search_rigid_body.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "library/crystal/fcalc_vector.hpp"
#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/calc/molecule_groups.hpp"
#include "refinement/calc/rigid_body_setup.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"

namespace Refinement_Calc {

using Refinement_Model::Real3;
using Refinement_Model::Real33;

namespace {

namespace fk = LTMD_Fcalc::detail;
using Refinement_Model::Atom_Record;
using Refinement_Model::Max_Atoms;
using Refinement_Model::Max_Phases;

template <class T>
void Grow(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

// Positions, displacement and record numbers of the phase's atoms n (0-based global numbers
// offset .. offset + n - 1) into the kernel's arrays, padded with weightless atoms.
void Load_Atoms(Refinement_Model::Refinement_Job& job, int pattern, int n, int offset) {
    Search_Rigid_Body_Work_Storage& Work = job.Structure_Factor_State.Search_Rigid_Body_Work;
    using namespace Refinement_Model;
    const std::size_t col = std::size_t(pattern - 1);
    const int padded = fk::padded_count(n);
    const std::size_t room = std::size_t(padded + fk::Atom_Padding);
    fk::Atom_Arrays& at = Work.atoms;
    for (auto* v : {&at.x, &at.y, &at.z, &at.aniso, &Work.occ, &Work.biso, &Work.af, &Work.fpp, &Work.w,
                    &Work.sums.sc, &Work.sums.ss})
        Grow(*v, room);
    for (auto& v : at.beta) Grow(v, room);
    Grow(Work.species, room);
    Grow(at.block_aniso, room / fk::Atom_Padding);
    std::fill(at.block_aniso.begin(), at.block_aniso.begin() + std::ptrdiff_t(room / fk::Atom_Padding), 0);
    at.any_aniso = false;
    for (int j = 0; j < n; ++j) {
        const std::size_t u = std::size_t(j);
        const int global = offset + j;
        const Atom_Record& a = job.Atom[std::size_t(global)];
        at.x[u] = a.Param[0];
        at.y[u] = a.Param[1];
        at.z[u] = a.Param[2];
        // Grouped atoms carry no displacement tensor here: their P13-P18 hold other values.
        const bool free = job.Rigid_Body_Model.Label_Number[std::size_t(global)] == 0;
        bool aniso = false;
        for (std::size_t m = 0; m < 6; ++m) {
            const float beta = free ? a.Param[12 + m] : 0.0f;
            at.beta[m][u] = (m < 3 ? 1.0f : 2.0f) * beta;
            aniso = aniso || beta != 0.0f;
        }
        at.aniso[u] = aniso ? 1.0f : 0.0f;
        if (aniso) {
            at.any_aniso = true;
            at.block_aniso[u / fk::Atom_Padding] = 1;
        }
        Work.occ[u] = a.Param[4];
        Work.biso[u] = a.Param[3];
        const int species = a.Pattern_Species[col][0];
        Work.species[u] = species > 0 && species <= Max_Scattering_Entries ? species : 0;
    }
    // Padding atoms past the phase's atoms: at the origin with no weight. Entries past those
    // loaded last are still zero (the arrays grow with zeros).
    for (int j = n; j < Work.loaded; ++j) {
        const std::size_t u = std::size_t(j);
        at.x[u] = at.y[u] = at.z[u] = at.aniso[u] = 0.0f;
        for (auto& b : at.beta) b[u] = 0.0f;
        Work.occ[u] = Work.biso[u] = Work.af[u] = Work.fpp[u] = 0.0f;
        Work.species[u] = 0;
    }
    Work.loaded = n;
    at.n = n;
    at.padded = padded;
}

}  // namespace

void Set_Rigid_Body_Positions_For_Search(Refinement_Model::Refinement_Job& job, int phase, int nat, int offset) {
    if (phase < 1 || phase > Max_Phases) return;
    job.Rigid_Body_Model.Rigid_Body_Setup_Done[std::size_t(phase - 1)] = 1;
    Place_Rigid_Body_Phase_Atoms(job, phase, nat, offset);
}

float Search_Rigid_Body_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                          int nsym, int nat, int offset, int cen, const std::array<float, 3>& h,
                                          float s2) {
    Search_Rigid_Body_Work_Storage& Work = job.Structure_Factor_State.Search_Rigid_Body_Work;
    using namespace Refinement_Model;
    if (phase < 1 || phase > Max_Phases || pattern < 1 || pattern > Max_Patterns) return 0.0f;
    Clear_Rigid_Body_Setups_On_New_Cycle(job);
    const bool setup_ran = job.Rigid_Body_Model.Rigid_Body_Setup_Done[std::size_t(phase - 1)] != 1;
    if (setup_ran) {
        Set_Rigid_Body_Positions_For_Search(job, phase, nat, offset);
        if (job.Rigid_Body_Model.Molecule_Groups_In_Phase[std::size_t(phase - 1)] != 0)
            Set_Molecule_Group_Positions(job, phase);
    }

    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    nsym = std::clamp(nsym, 0, Max_Operators);
    const bool acentric = cen == 1;
    const std::size_t col = std::size_t(pattern - 1);

    // h' = hR and h.t of every operator.
    Grow(Work.terms, std::size_t(std::max(nsym, 1)) * fk::Operator_Stride);
    for (int k = 1; k <= nsym; ++k) {
        const Rotated_Indices o = Operator_Indices(ph, k, h);
        fk::Set_Operator_Terms(o.hr[0], o.hr[1], o.hr[2], o.ht,
                               Work.terms.data() + std::size_t(k - 1) * fk::Operator_Stride);
    }

    // The atoms, read once per configuration (cycle number) and whenever a set-up ran.
    const Search_Rigid_Body_Atom_Key key{job.Job.Current_Cycle, pattern, phase, n, offset};
    if (setup_ran || !(key == Work.key)) Load_Atoms(job, pattern, n, offset);
    Work.key = key;
    const fk::Atom_Arrays& at = Work.atoms;
    const int padded = at.padded;

    // Form factors of the pattern's records (no record, index 0 or negative: f = 1, f'' = 0).
    Record_Form_Factor_Cache form_factor(job, pattern, pat, pp.Jtyp, s2);
    for (int j = 0; j < n; ++j) {
        const std::size_t u = std::size_t(j);
        const Record_Form_Factor_Value f = form_factor(Work.species[u]);
        Work.af[u] = f.f;
        Work.fpp[u] = f.fpp;
    }

    float a = 0.0f, b = 0.0f, a2 = 0.0f, b2 = 0.0f;  // A, B, A'', B''
    if (n > 0) {
        fk::Temperature_Row(Work.occ.data(), Work.biso.data(), padded, s2, Work.w.data());
        const fk::Atom_Amplitudes amplitudes{Work.af.data(), Work.fpp.data(), Work.w.data()};
        const fk::Amplitude_Sums sums = fk::Derivative_Sums_Row(fk::View_Of(at), Work.terms.data(), nsym, !acentric,
                                                                false, false, amplitudes, Work.sums);
        a = sums.a1;
        b = sums.b1;
        a2 = sums.a2;
        b2 = sums.b2;
    }

    auto& arrays = job.Reflection_Arrays;
    const float amplitude = ph.Structure_Factor_Multiplier;
    const bool stored = reflection >= 1 && reflection <= arrays.ASFA.Rows && pattern <= arrays.ASFA.Columns &&
                        reflection <= arrays.BSFA.Rows && pattern <= arrays.BSFA.Columns;
    const std::size_t row = std::size_t(reflection - 1);
    if (pp.Irf == 3 || pp.Irf == -4) {
        // The stored part of the structure factor is added, its imaginary part to A'' as the
        // refinement's structure factors add it, so that a search and the refinement that
        // follows see the same F^2; ASFA and BSFA keep it.
        if (stored && amplitude != 0.0f) {
            a += arrays.ASFA(row, col) / amplitude;
            a2 += arrays.BSFA(row, col) / amplitude;
        }
    } else if (stored) {
        arrays.ASFA(row, col) = amplitude * (a - b2);
        arrays.BSFA(row, col) = amplitude * (b + a2);
    }

    float f2 = a * a + b * b + a2 * a2 + b2 * b2;
    // Single-crystal data: |F(h)|^2 itself.
    if (std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2) f2 += 2.0f * (a2 * b - b2 * a);
    return float(ph.Intensity_Multiplier) * f2;
}

}  // namespace Refinement_Calc
