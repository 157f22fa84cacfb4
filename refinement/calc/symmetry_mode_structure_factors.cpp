// Symmetry-mode structure factors. Apart from the positions and their derivatives the routine is
// the nuclear one, which it runs on the phase's atoms with the displaced positions in place of
// the reference ones: for each atom position component without a code of its own, the nuclear
// routine's derivative with respect to that component is collected in a scratch entry after a
// copy of DERIV and then passed on to the amplitudes by the chain rule
// dF2/dA_l = sum_c dF2/dr_c D(atom, l, c), D = coefficient x polarisation component.
// The atom records are restored before the routine returns.
#include "refinement/calc/symmetry_mode_structure_factors.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;

// Saved slots 1..3 of the phase's atoms while the displaced positions stand in them.
struct Saved_Position {
    Real3 value{};
    std::array<float, 3> code{};
    std::array<int, 3> number{};
};

// The job's work (its Work_Slot): the saved slots, and DERIV with the scratch entries of the
// position derivatives after it.
struct Work_Storage {
    std::vector<Saved_Position> saved;
    std::vector<float> scratch;
};

std::size_t amplitude_slot(int l) { return std::size_t(Standard_Profile_Slots + l - 1); }

bool valid_amplitude(int l) { return l >= 1 && l <= Max_Mode_Amplitudes && int(amplitude_slot(l)) < Profile_Slots; }

void set_up(Refinement_Job& job, int phase, int nat, int offset) {
    Mode_Phase_State& st = job.Structure_Factor_State.State[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& amplitudes = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    st.position.assign(std::size_t(nat), Real3{});
    st.terms.clear();
    st.first.assign(std::size_t(nat) + 1, 0);
    const auto& table = job.Mode_Vector_Table;
    const bool have_table = table.Allocated() && phase <= table.Columns;
    const int modes = have_table ? std::clamp(ph.N_vector_modes, 0, table.Rows) : 0;
    std::vector<std::string> labels(static_cast<std::size_t>(modes));
    for (int m = 1; m <= modes; ++m)
        labels[std::size_t(m - 1)] = LTMD_Text_Utilities::Fixed_Length(job.Mode_Vector_Table.At(m, phase).Atm, 6);
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(offset + j)];
        Real3 r = {a.Param[0], a.Param[1], a.Param[2]};
        const std::string label = LTMD_Text_Utilities::Fixed_Length(a.Atom, 6);
        st.first[std::size_t(j)] = int(st.terms.size());
        for (int m = 1; m <= modes; ++m) {
            if (labels[std::size_t(m - 1)] != label) continue;
            const Mode_Vector_Record& v = job.Mode_Vector_Table.At(m, phase);
            if (!valid_amplitude(v.Nm)) continue;
            const std::size_t s = amplitude_slot(v.Nm);
            const Real3 pol = {v.Vx, v.Vy, v.Vz};
            for (std::size_t c = 0; c < 3; ++c) r[c] += amplitudes.Profile_Value[s] * v.Coeff * pol[c];
            if (amplitudes.Profile_Param_Number[s] == 0) continue;
            // Two modes of the same amplitude on one atom add their table entries.
            auto it = std::find_if(st.terms.begin() + st.first[std::size_t(j)], st.terms.end(),
                                   [&](const Amplitude_Term& t) { return t.amplitude == v.Nm; });
            if (it == st.terms.end()) {
                st.terms.push_back({v.Nm, {}});
                it = st.terms.end() - 1;
            }
            for (std::size_t c = 0; c < 3; ++c) it->d[c] += v.Coeff * pol[c];
        }
        st.position[std::size_t(j)] = r;
    }
    st.first[std::size_t(nat)] = int(st.terms.size());
    job.Job.Mode_Setup_Done[std::size_t(phase - 1)] = true;
}

}  // namespace

float Symmetry_Mode_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                      int offset, int cen, const std::array<float, 3>& h, float s2) {
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Mode_Phase_State& st = job.Structure_Factor_State.State[std::size_t(phase - 1)];
    if (!job.Job.Mode_Setup_Done[std::size_t(phase - 1)] || int(st.position.size()) != n) set_up(job, phase, n, offset);

    const bool derivatives =
        job.Job.N_Refined_Parameters > 0 && std::abs(job.Job.Cry) < 2 && !ph.Phase_Without_Atom_Codes;
    auto& deriv = job.Parameter_Arrays.DERIV;
    const int size = int(deriv.size());

    Work_Storage& work = job.Structure_Factor_Work.Symmetry_Mode.Get<Work_Storage>();
    std::vector<Saved_Position>& Saved = work.saved;
    std::vector<float>& Scratch = work.scratch;
    // The displaced positions take the place of the reference ones; position components without
    // a code of their own get a scratch parameter number past DERIV's refined entries.
    if (Saved.size() < std::size_t(n)) Saved.resize(std::size_t(n));
    for (int j = 0; j < n; ++j) {
        Atom_Record& a = job.Atom[std::size_t(offset + j)];
        Saved_Position& s = Saved[std::size_t(j)];
        for (std::size_t c = 0; c < 3; ++c) {
            s.value[c] = a.Param[c];
            s.code[c] = a.Code[c];
            s.number[c] = a.Param_Number[c];
            a.Param[c] = st.position[std::size_t(j)][c];
            if (derivatives && a.Param_Number[c] == 0) {
                a.Param_Number[c] = size + 3 * j + int(c) + 1;
                a.Code[c] = 1.0f;
            }
        }
    }
    // The nuclear routine adds to a copy of DERIV with the scratch entries after it: DERIV's own
    // storage stays where it is (callers hold its address across the call). The copy keeps its
    // capacity, so that later calls allocate nothing.
    std::vector<float>& own = deriv;
    if (derivatives) {
        Scratch.resize(std::size_t(size + 3 * n));
        std::copy(own.begin(), own.end(), Scratch.begin());
        std::fill(Scratch.begin() + size, Scratch.end(), 0.0f);
    }
    float f2 = 0.0f;
    {
        // DERIV and the atom records are put back however the nuclear routine is left (a stop,
        // which unwinds through here, included).
        struct Restore {
            Refinement_Job& job;
            std::vector<float>& own;
            Work_Storage& work;
            bool swapped;
            int n, offset, size;
            ~Restore() {
                if (swapped) {
                    own.swap(work.scratch);
                    std::copy(work.scratch.begin(), work.scratch.begin() + size, own.begin());
                }
                for (int j = 0; j < n; ++j) {
                    Atom_Record& a = job.Atom[std::size_t(offset + j)];
                    const Saved_Position& s = work.saved[std::size_t(j)];
                    for (std::size_t c = 0; c < 3; ++c) {
                        a.Param[c] = s.value[c];
                        a.Code[c] = s.code[c];
                        a.Param_Number[c] = s.number[c];
                    }
                }
            }
        } restore{job, own, work, derivatives, n, offset, size};
        if (derivatives) own.swap(Scratch);
        f2 = Nuclear_Structure_Factors(job, pattern, reflection, phase, nsym, n, offset, cen, h, s2);
    }
    if (!derivatives) return f2;

    const Phase_Pattern_Record& amplitudes = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    for (int j = 0; j < n; ++j) {
        const Saved_Position& s = Saved[std::size_t(j)];
        for (int t = st.first[std::size_t(j)]; t < st.first[std::size_t(j) + 1]; ++t) {
            const Amplitude_Term& term = st.terms[std::size_t(t)];
            const std::size_t slot = amplitude_slot(term.amplitude);
            const int number = amplitudes.Profile_Param_Number[slot];
            if (number < 1 || number > size) continue;
            float d = 0.0f;
            for (std::size_t c = 0; c < 3; ++c)
                if (s.number[c] == 0) d += term.d[c] * Scratch[std::size_t(size + 3 * j) + c];
            deriv[std::size_t(number - 1)] += amplitudes.Profile_Code[slot] * d;
        }
    }
    return f2;
}

}  // namespace Refinement_Calc
