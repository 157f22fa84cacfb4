// A small searched phase for the tests of the search structure factors and cost: ten atoms in
// P 21/c or another monoclinic group (monoclinic cell 7.1 x 9.3 x 8.6 angstrom, beta 104 degrees) with X-ray records, two of
// them anisotropic, one with anomalous terms, and the integrated-intensity block of its first
// reflections by increasing s^2 in rows 1..N of pattern 1 (row N the lowest angle, the top of
// the block).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace search_fixture {

using namespace Refinement_Model;

struct Reflection {
    std::array<int, 3> hkl;
    std::array<float, 3> H;
    float s2;
};

// Reciprocal metric of the cell (full symmetric tensor) and its coefficients A..F.
struct Metric {
    std::array<std::array<float, 3>, 3> g{};
    std::array<float, 6> coefficients{};
};

inline Metric Monoclinic_Metric() {
    const double a = 7.1, b = 9.3, c = 8.6, beta = 104.0 * 3.14159265358979 / 180.0;
    const double as = 1.0 / (a * std::sin(beta)), bs = 1.0 / b, cs = 1.0 / (c * std::sin(beta));
    const double cos_beta_star = -std::cos(beta);
    Metric m;
    m.g[0][0] = float(as * as);
    m.g[1][1] = float(bs * bs);
    m.g[2][2] = float(cs * cs);
    m.g[0][2] = m.g[2][0] = float(as * cs * cos_beta_star);
    m.coefficients = {m.g[0][0], m.g[1][1], m.g[2][2], 0.0f, 2.0f * m.g[0][2], 0.0f};
    return m;
}

inline float S2_Of(const Metric& m, const std::array<float, 3>& H) {
    float s = 0.0f;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) s += H[i] * m.g[i][j] * H[j];
    return 0.25f * s;
}

inline int Pack(const std::array<int, 3>& hkl) {
    return (hkl[0] + 128) * 65536 + (hkl[1] + 128) * 256 + (hkl[2] + 128);
}

inline constexpr int Atoms = 10;

// The model with `reflections` reflections (MaxREFLX rows exactly) and room for the table.
inline std::vector<Reflection> Set_Up_Phase(int reflections, int max_point = 8000, const char* symbol = "P 21/c") {
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {max_point, reflections, 40, 10};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Job.N_Refined_Parameters = 0;
    Job.Cry = 3;
    Phase_Record& ph = Phase[0];
    ph.Jbt = 0;
    ph.Isy = 0;
    ph.Space_Group_Symbol = symbol;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, ph.Phase_Space_Group);
    ph.Nsym = ph.Phase_Space_Group.Num_Ops;
    RCF_Reader::Read_Magnetic_Symmetry_Block(Process_Job, 1, symbol);
    ph.Nat = Atoms;
    Pattern_Record& pat = Per_Pattern_Block[0];
    const std::array<std::array<float, 9>, 4> coeff = {
        {{2.31f, 20.84f, 1.02f, 10.21f, 1.589f, 0.569f, 0.865f, 51.65f, 0.216f},      // C
         {12.21f, 0.0057f, 3.132f, 9.893f, 2.013f, 28.99f, 1.166f, 0.583f, -11.53f},  // N
         {3.049f, 13.28f, 2.287f, 5.701f, 1.546f, 0.324f, 0.867f, 32.91f, 0.251f},    // O
         {6.905f, 1.468f, 5.203f, 22.21f, 1.438f, 0.254f, 1.586f, 56.17f, 0.867f}}};  // S
    const std::array<float, 4> fp = {0.017f, 0.029f, 0.047f, 0.319f}, fpp = {0.009f, 0.018f, 0.032f, 0.557f};
    for (std::size_t j = 0; j < 4; ++j) {
        Scattering_Factor_Entry& e = pat.Scattering_Factor[j];
        e.Coefficients = coeff[j];
        e.Dfp = fp[j];
        e.Dfpp = fpp[j];
        e.Atomic_Number = float(std::array<int, 4>{6, 7, 8, 16}[j]);
    }
    pat.Species_Count = 4;
    std::uint32_t seed = 77u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int j = 0; j < Atoms; ++j) {
        Atom_Record& a = Atom[std::size_t(j)];
        a.Atom = "A" + std::to_string(j + 1);
        for (std::size_t m = 0; m < 3; ++m) a.Param[m] = next();
        a.Param[3] = 0.5f + 2.0f * next();
        a.Param[4] = 0.5f + 0.5f * next();
        a.Pattern_Species[0][0] = j == 0 ? 4 : 1 + j % 3;
        if (j == 2 || j == 7) {
            a.N_t = 2;
            const std::array<float, 6> beta = {0.006f, 0.004f, 0.005f, 0.0007f, -0.0011f, 0.0004f};
            for (std::size_t m = 0; m < 6; ++m) a.Param[12 + m] = beta[m];
        }
    }
    Phase_Pattern_Record& pp = pat.Phase[0];
    pp.Irf = 4;
    pp.iPow = 1;
    pp.Jtyp = 0;
    pp.Lambda = 0.7107f;
    pp.Profile_Value[0] = 1.0f;  // scale
    const Metric m = Monoclinic_Metric();
    for (std::size_t i = 0; i < 6; ++i) pp.Profile_Value[5 + i] = m.coefficients[i];

    std::vector<Reflection> list;
    for (int h = -6; h <= 6; ++h)
        for (int k = 0; k <= 6; ++k)
            for (int l = -6; l <= 6; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const std::array<float, 3> H = {float(h), float(k), float(l)};
                list.push_back({{h, k, l}, H, S2_Of(m, H)});
            }
    std::stable_sort(list.begin(), list.end(), [](const Reflection& x, const Reflection& y) { return x.s2 < y.s2; });
    list.resize(std::size_t(reflections));
    // Reflection i of the list (0-based) sits at row N - i: the lowest angle is the top row.
    auto& r = Reflection_Arrays;
    for (int i = 0; i < reflections; ++i) {
        const int row = reflections - i - 1;
        const Reflection& x = list[std::size_t(i)];
        r.IREFS(row, 0) = Pack(x.hkl);
        r.IHKL(row, 0) = 0;
        r.ICOD(row, 0) = 1;
        r.REFS(row, 3, 0) = std::sqrt(x.s2);
        r.CORR(row, 0) = 1.0f;
    }
    pp.NrefInt = reflections;
    return list;
}

// The list entry of row `row` (1-based) of an N-reflection block.
inline const Reflection& Of_Row(const std::vector<Reflection>& list, int row) {
    return list[std::size_t(int(list.size()) - row)];
}

// A mode phase: amplitude 1 moves atoms A1 and A3 (twice), amplitude 2 moves A3 and A5, a mode
// of a label the phase does not have moves nothing.
struct Mode {
    int nm;
    const char* atom;
    float coeff;
    Real3 v;
};
inline const std::vector<Mode> Modes = {{1, "A1", 0.5f, {0.1f, 0.0f, 0.02f}}, {2, "A3", 1.0f, {0.0f, 0.05f, -0.03f}},
                                        {1, "A3", -0.7f, {0.02f, 0.02f, 0.0f}}, {1, "A3", 0.3f, {0.0f, 0.0f, 0.04f}},
                                        {2, "XX", 1.0f, {0.5f, 0.5f, 0.5f}},    {2, "A5", 0.8f, {0.03f, 0.0f, 0.01f}}};

// Makes phase 1 a mode phase with these amplitudes; the set-up flags of both routines cleared.
inline void Set_Modes(const std::array<float, 2>& amplitude) {
    Phase_Record& ph = Phase[0];
    ph.Jbt = 6;
    ph.N_vector_modes = int(Modes.size());
    ph.N_Amplitudes = 2;
    Mode_Vector_Table.Rows = int(Modes.size());
    Mode_Vector_Table.Columns = 1;
    Mode_Vector_Table.Entry.assign(Modes.size(), Mode_Vector_Record{});
    for (std::size_t m = 0; m < Modes.size(); ++m) {
        Mode_Vector_Record& r = Mode_Vector_Table.At(int(m) + 1, 1);
        r.Nm = Modes[m].nm;
        r.Atm = Modes[m].atom;
        r.Coeff = Modes[m].coeff;
        r.Vx = Modes[m].v[0];
        r.Vy = Modes[m].v[1];
        r.Vz = Modes[m].v[2];
    }
    for (std::size_t l = 0; l < 2; ++l)
        Per_Pattern_Block[0].Phase[0].Profile_Value[std::size_t(Standard_Profile_Slots) + l] = amplitude[l];
    Job.Mode_Setup_Done[0] = false;
    Refinement_Search::Mode_Position_Table_Built[0] = false;
}

inline void Tear_Down() {
    Mode_Vector_Table = {};
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
    Reset_Model_Defaults(Process_Job);
}

}  // namespace search_fixture
