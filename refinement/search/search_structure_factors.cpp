// Search structure factors: the terms of every reflection and atom that do not depend on the
// configuration (form factors, magnetic form factors, extinction) are formed once per searched
// phase; an evaluation then sums over atoms and operators only, through the library's vector
// kernel of the structure-factor sums (the one the refinement's nuclear routine uses), without
// derivatives.
//
// Convention: for each atom f = tabulated term, f'' = f'' of its species, w = Occ exp(-Biso s^2),
// C = sum_ops T cos(2 pi (h'.x + H.t)), S the same with sin (not summed for a centric phase);
// A = sum f w C, B = sum f w S, A'' = sum f'' w C, B'' = sum f'' w S. F = (A - B'') + i (B + A'');
// the powder (Friedel-averaged) F^2 is A^2 + B^2 + A''^2 + B''^2, the single-crystal one |F|^2.
#include "refinement/search/search_structure_factors.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/crystal/fcalc_vector.hpp"
#include "library/maths/text_trim.hpp"
#include "refinement/calc/magnetic_frame_internal.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Search {

namespace {

namespace fk = LTMD_Fcalc::detail;
using namespace Refinement_Model;

// Work storage of the evaluations, sized once for the largest atom table, so that no
// evaluation allocates.
struct Work_Storage {
    bool sized = false;
    fk::Atom_Arrays atoms;
    std::vector<float> occ, biso, af, fpp, w;
    fk::Derivative_Sums sums;
    std::array<float, std::size_t(Max_Operators) * fk::Operator_Stride> terms{};
};
Work_Storage Work;

// The displaced positions of mode phases, by global atom number (0-based).
std::array<Real3, Max_Atoms> Mode_Position{};

void Size_Work() {
    if (Work.sized) return;
    const std::size_t room = std::size_t(fk::padded_count(Max_Atoms) + fk::Atom_Padding);
    for (auto* v : {&Work.occ, &Work.biso, &Work.af, &Work.fpp, &Work.w, &Work.sums.sc, &Work.sums.ss})
        v->assign(room, 0.0f);
    fk::Size_Atom_Arrays(Max_Atoms, Work.atoms);
    Work.sized = true;
}

// The reflection's h, k, l from its packed indices (third, second and first byte of |IREFS|,
// each offset by 128).
std::array<int, 3> Unpack_Indices(int packed) {
    const int v = std::abs(packed);
    return {(v / 65536) % 256 - 128, (v / 256) % 256 - 128, v % 256 - 128};
}

// h' = H R and H.t of the phase's first nsym operators, with the products of h'.
void Fill_Operator_Terms(const Phase_Record& ph, int nsym, const std::array<float, 3>& h) {
    for (int k = 1; k <= nsym; ++k) {
        const LTMD::Mat3<int> r = Refinement_Calc::Magnetic_Frame::Coded_Rotation(ph.Operator_Rotation[std::size_t(k - 1)]);
        const Real3& t = ph.Operator_Translation[std::size_t(k - 1)];
        float hr[3];
        for (int j = 0; j < 3; ++j) hr[j] = h[0] * float(r[0][j]) + h[1] * float(r[1][j]) + h[2] * float(r[2][j]);
        const float ht = h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
        fk::Set_Operator_Terms(hr[0], hr[1], hr[2], ht, Work.terms.data() + std::size_t(k - 1) * fk::Operator_Stride);
    }
}

// f'' of scattering record j (its absolute value indexes the record) of the pattern.
float Anomalous_Imaginary(const Pattern_Record& pat, int j) {
    j = std::abs(j);
    if (j < 1 || j > Max_Scattering_Entries) return 0.0f;
    return pat.Scattering_Factor[std::size_t(j - 1)].Dfpp;
}

// The atoms of the phase as the kernel reads them, gathered once per evaluation: their
// positions (own or displaced), displacement parameters, occupancies and f''. Only the
// tabulated term (af) and the weights (w) change from reflection to reflection.
struct Staged_Phase {
    int pattern = 0, phase = 0, nat = 0, offset = 0, n = 0, padded = 0;
};
Staged_Phase Staged;

void Stage_Atoms(int pattern, int phase, int nat, int offset, const Real3* positions) {
    Size_Work();
    const Pattern_Record& pat = Per_Pattern_Block[std::size_t(pattern - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    const std::size_t col = std::size_t(pattern - 1);
    fk::Atom_Arrays& at = Work.atoms;
    fk::Size_Atom_Arrays(n, at);
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = Atom[std::size_t(offset + j)];
        const auto& p = a.Param;
        const std::size_t u = std::size_t(j);
        const Real3 r = positions ? positions[u] : Real3{p[0], p[1], p[2]};
        at.x[u] = r[0];
        at.y[u] = r[1];
        at.z[u] = r[2];
        bool aniso = false;
        for (std::size_t m = 0; m < 6; ++m) {
            at.beta[m][u] = (m < 3 ? 1.0f : 2.0f) * p[12 + m];
            aniso = aniso || p[12 + m] != 0.0f;
        }
        at.aniso[u] = aniso ? 1.0f : 0.0f;
        if (aniso) {
            at.any_aniso = true;
            at.block_aniso[u / fk::Atom_Padding] = 1;
        }
        Work.occ[u] = p[4];
        Work.biso[u] = p[3];
        Work.fpp[u] = Anomalous_Imaginary(pat, a.Pattern_Species[col][0]);
    }
    const int padded = fk::padded_count(n);
    for (int j = n; j < padded + fk::Atom_Padding; ++j) {
        const std::size_t u = std::size_t(j);
        Work.occ[u] = Work.biso[u] = Work.af[u] = Work.fpp[u] = 0.0f;
    }
    Staged = {pattern, phase, nat, offset, n, padded};
}

// The sums of reflection h over the staged atoms, the stored parts and F^2.
float Staged_Structure_Factor(int first, int h, int nsym, int cen, const std::array<float, 3>& vector, float s2) {
    const int pattern = Staged.pattern, phase = Staged.phase, n = Staged.n;
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& pp = Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    nsym = std::clamp(nsym, 0, Max_Operators);
    const std::size_t col = std::size_t(pattern - 1);
    Fill_Operator_Terms(ph, nsym, vector);

    // The tabulated terms of this reflection: Nat consecutive rows of VAR. A reflection whose
    // rows lie outside the table (one that was not tabulated) gets the term 0.
    const auto& var = Pattern_Point_Arrays.VAR;
    const std::int64_t base = (std::int64_t(first) - h) * std::int64_t(Staged.nat);
    if (var.Columns >= 1 && first >= h && base + n <= var.Rows)
        std::copy_n(var.data() + base, n, Work.af.data());
    else
        std::fill_n(Work.af.data(), n, 0.0f);

    float a = 0.0f, b = 0.0f, app = 0.0f, bpp = 0.0f;
    if (n > 0) {
        fk::Temperature_Row(Work.occ.data(), Work.biso.data(), Staged.padded, s2, Work.w.data());
        const fk::Atom_Amplitudes amplitudes{Work.af.data(), Work.fpp.data(), Work.w.data()};
        const fk::Amplitude_Sums sums = fk::Derivative_Sums_Row(fk::View_Of(Work.atoms), Work.terms.data(), nsym,
                                                                cen != 1, false, false, amplitudes, Work.sums);
        a = sums.a1;
        b = sums.b1;
        app = sums.a2;
        bpp = sums.b2;
    }

    // The stored parts are amplitudes times the phase's amplitude factor, as the refinement
    // writes and reads them, so that both see the same partial structure.
    auto& arrays = Reflection_Arrays;
    const float amplitude = ph.Structure_Factor_Multiplier;
    if (h >= 1 && h <= arrays.ASFA.Rows && std::int64_t(col) < arrays.ASFA.Columns) {
        const std::size_t row = std::size_t(h - 1);
        if (pp.Irf == 3 || pp.Irf == -4) {
            if (amplitude != 0.0f) {
                a += arrays.ASFA(row, col) / amplitude;
                b += arrays.BSFA(row, col) / amplitude;
            }
        } else {
            arrays.ASFA(row, col) = amplitude * (a - bpp);
            arrays.BSFA(row, col) = amplitude * (b + app);
        }
    }
    float f2 = a * a + b * b + app * app + bpp * bpp;
    if (std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2) f2 += 2.0f * (b * app - bpp * a);
    return f2 * float(ph.Intensity_Multiplier);
}

bool Valid_Numbers(int pattern, int phase) {
    return pattern >= 1 && pattern <= Max_Patterns && phase >= 1 && phase <= Max_Phases;
}

// Positions of the phase's atoms displaced by its modes: factor x displacement x amplitude of
// every mode entry whose label is the atom's.
void Build_Mode_Positions(int phase, int nat, int offset) {
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& amplitudes = Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    const auto& table = Mode_Vector_Table;
    const int modes = table.Allocated() && phase <= table.Columns ? std::clamp(ph.N_vector_modes, 0, table.Rows) : 0;
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = Atom[std::size_t(offset + j)];
        Real3 r = {a.Param[0], a.Param[1], a.Param[2]};
        const std::string_view label = LTMD_Text_Utilities::Trim_Right(a.Atom);
        for (int m = 1; m <= modes; ++m) {
            const Mode_Vector_Record& v = Mode_Vector_Table.At(m, phase);
            if (v.Nm < 1 || v.Nm > Max_Mode_Amplitudes) continue;
            if (LTMD_Text_Utilities::Trim_Right(v.Atm) != label) continue;
            const float amplitude = amplitudes.Profile_Value[std::size_t(Standard_Profile_Slots + v.Nm - 1)];
            const Real3 d = {v.Vx, v.Vy, v.Vz};
            for (std::size_t c = 0; c < 3; ++c) r[c] += v.Coeff * d[c] * amplitude;
        }
        Mode_Position[std::size_t(offset + j)] = r;
    }
    Mode_Position_Table_Built[std::size_t(phase - 1)] = true;
}

}  // namespace

void Tabulate_Atom_Reflection_Terms(int pattern, int phase, int offset, int first, int last,
                                    const std::array<std::array<float, 3>, 3>& metric) {
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    Pattern_Record& pat = Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - offset);
    const std::int64_t rows = std::int64_t(nat) * std::max<std::int64_t>(std::int64_t(first) - last + 1, 0);
    auto& var = Pattern_Point_Arrays.VAR;
    if (rows > Refinement_Limits.MaxPOINT || rows > var.Rows) {
        Write_Screen_Message_Values("W A R N I N G: Number of atoms x Reflections too big!: NATM x NREF =",
                                    int(std::min<std::int64_t>(rows, 2147483647)), 0.0f, 1);
        Show_Stop_Warning(" To overcome this problem increase MaxPOINT above NATM x NREF in refinora.dim", 1);
        std::abort();  // not reached: a stop does not return
    }
    // The evaluations' work storage is made here, before the search, once.
    Size_Work();
    if (first < last || nat == 0) return;
    auto& arrays = Reflection_Arrays;
    const std::int64_t col = pattern - 1;
    if (col >= arrays.IREFS.Columns) return;
    const int top = int(std::min<std::int64_t>(first, arrays.IREFS.Rows));
    const bool magnetic_column = var.Columns >= 2;
    for (int f = top; f >= std::max(last, 1); --f) {
        const std::array<int, 3> hkl = Unpack_Indices(arrays.IREFS(f - 1, col));
        std::array<float, 3> H = {float(hkl[0]), float(hkl[1]), float(hkl[2])};
        const int k = arrays.IHKL(f - 1, col);
        if (k >= 1 && k <= std::min(ph.Nvk, Max_Operators))
            for (std::size_t c = 0; c < 3; ++c) H[c] += ph.Propagation_Vectors[std::size_t(k - 1)][c];
        float s2 = 0.0f;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) s2 += H[i] * metric[i][j] * H[j];
        s2 *= 0.25f;
        const float lambda = pp.Jtyp == -1 ? arrays.REFS(f - 1, 4, col) : pp.Lambda;
        Refinement_Setup::Single_Crystal_Extinction(pattern, f, phase, H, s2, lambda);
        const std::int64_t base = (std::int64_t(first) - f) * nat;
        for (int j = 0; j < nat; ++j) {
            const Atom_Record& a = Atom[std::size_t(offset + j)];
            const int species = a.Pattern_Species[std::size_t(col)][0];
            const int magnetic = a.Pattern_Species[std::size_t(col)][1];
            const float term =
                species < 1 ? 0.0f : Refinement_Calc::Record_Form_Factor(pattern, pat, pp.Jtyp, species, s2).f;
            var(base + j, 0) = term;
            if (magnetic != 0 && magnetic_column)
                var(base + j, 1) = Refinement_Calc::Magnetic_Frame::Magnetic_Record_Form_Factor(pattern, magnetic, s2);
        }
    }
}

void Stage_Search_Atoms(int pattern, int phase, int nat, int offset, bool modes) {
    if (!Valid_Numbers(pattern, phase)) return;
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    if (modes && !Mode_Position_Table_Built[std::size_t(phase - 1)]) Build_Mode_Positions(phase, n, offset);
    Stage_Atoms(pattern, phase, nat, offset, modes ? Mode_Position.data() + offset : nullptr);
}

float Staged_Search_Structure_Factors(int first, int h, int nsym, int cen, const std::array<float, 3>& vector,
                                      float s2) {
    if (!Valid_Numbers(Staged.pattern, Staged.phase)) return 0.0f;
    return Staged_Structure_Factor(first, h, nsym, cen, vector, s2);
}

float Search_Nuclear_Structure_Factors(int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                       int cen, const std::array<float, 3>& vector, float s2) {
    if (!Valid_Numbers(pattern, phase)) return 0.0f;
    Stage_Search_Atoms(pattern, phase, nat, offset, false);
    return Staged_Structure_Factor(first, h, nsym, cen, vector, s2);
}

float Search_Structure_Factor_Sums(int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                   int cen, const std::array<float, 3>& vector, float s2) {
    if (!Valid_Numbers(pattern, phase)) return 0.0f;
    Stage_Search_Atoms(pattern, phase, nat, offset, true);
    return Staged_Structure_Factor(first, h, nsym, cen, vector, s2);
}

}  // namespace Refinement_Search
