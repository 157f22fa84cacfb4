// Shared pieces of the magnetic structure-factor tests: a one-pattern, one-phase model with a
// cell, a <j0> record, operators and refined slots, and the independent side of the checks:
// Cartesian moment vectors, the interaction vector Q x (M x Q) / Q^2 and central differences.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace Magnetic_Test {

using namespace Refinement_Model;
using cplx = std::complex<double>;
using Vec = std::array<double, 3>;
using CVec = std::array<cplx, 3>;
using Matrix = std::array<std::array<int, 3>, 3>;

constexpr double Two_Pi = 6.283185307179586;
constexpr double P = 0.26954200863838196;
constexpr int Parameters = 60;

// <j0> of Fe3+ (A, a, B, b, C, c, D).
constexpr std::array<float, 7> Fe3_J0 = {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f};

inline double J0(const std::array<float, 7>& c, double s2) {
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

struct Operator {
    Matrix r;  // rows: components of R x
    Vec t;
};

const Matrix E = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix C2y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const Matrix C2z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

inline int Rotation_Code(const Matrix& r) {
    namespace sg = LTMD_Space_Group_Operations;
    LTMD::Mat3<int> m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = r[std::size_t(i)][std::size_t(j)];
    int index = 0;
    sg::Reference_Rotation_Index(m, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
    return index;
}

// The model: pattern 1, phase 1, its cell, a <j0> record 1, the operators.
inline void Set_Up_Model(const std::array<float, 6>& cell) {
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {10, 8, Parameters, 4};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Job.N_Refined_Parameters = Parameters;
    Job.Cry = 0;
    Phase_Record& ph = Phase[0];
    ph.Intensity_Multiplier = 1;
    ph.Structure_Factor_Multiplier = 1.0f;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, ph.Cell);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            ph.Orth_Cr_Matrix[std::size_t(i)][std::size_t(j)] = ph.Cell.Orth_Cr_cel[i][j];
            ph.Cr_Orth_Matrix[std::size_t(i)][std::size_t(j)] = ph.Cell.Cr_Orth_cel[i][j];
        }
    Per_Pattern_Block[0].Phase[0].Direct_Cell = cell;
    auto& e = Per_Pattern_Block[0].Scattering_Factor[0];
    for (std::size_t i = 0; i < 7; ++i) e.Coefficients[i] = Fe3_J0[i];
    Per_Pattern_Block[0].Species_Count = 1;
}

inline void Tear_Down_Model() {
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
    Reset_Model_Defaults(Process_Job);
}

inline void Set_Operators(const std::vector<Operator>& ops) {
    Phase_Record& ph = Phase[0];
    ph.Nsym = int(ops.size());
    for (std::size_t k = 0; k < ops.size(); ++k) {
        ph.Operator_Rotation[k] = Rotation_Code(ops[k].r);
        ph.Operator_Translation[k] = {float(ops[k].t[0]), float(ops[k].t[1]), float(ops[k].t[2])};
    }
}

// A magnetic atom at x with its <j0> record.
inline void Set_Atom(int j, const std::array<float, 3>& x, float biso, float occ) {
    Atom_Record& a = Atom[std::size_t(j - 1)];
    a.Param[0] = x[0];
    a.Param[1] = x[1];
    a.Param[2] = x[2];
    a.Param[3] = biso;
    a.Param[4] = occ;
    a.N_t = 1;
    a.Pattern_Species[0][1] = 1;
}

// One refined parameter per (atom, slot), numbered from 1, with its multiplier.
struct Coded_Slot {
    int atom, slot;  // 1-based
    float multiplier = 1.0f;
};
inline void Code_Slots(const std::vector<Coded_Slot>& slots) {
    for (std::size_t n = 0; n < slots.size(); ++n) {
        Atom_Record& a = Atom[std::size_t(slots[n].atom - 1)];
        a.Param_Number[std::size_t(slots[n].slot - 1)] = int(n + 1);
        a.Code[std::size_t(slots[n].slot - 1)] = slots[n].multiplier;
    }
    Phase[0].Phase_Without_Atom_Codes = slots.empty();
}

// s^2 = h^T G* h / 4 of the phase's cell.
inline float S2(const std::array<float, 3>& h) {
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += double(h[std::size_t(i)]) * Phase[0].Cell.GR[i][j] * double(h[std::size_t(j)]);
    return float(0.25 * q);
}

// A vector along the unit cell axes (components times the unit vectors a/|a|, ...) in Cartesian form.
inline CVec Axes_To_Cartesian(const CVec& f) {
    const auto& cell = Phase[0].Cell;
    CVec out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[std::size_t(i)] += double(cell.Cr_Orth_cel[i][j]) * f[std::size_t(j)] / double(cell.Lengths[j]);
    return out;
}

// A Cartesian vector as components along the unit cell axes.
inline CVec Cartesian_To_Axes(const CVec& m) {
    const auto& cell = Phase[0].Cell;
    CVec out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[std::size_t(i)] += double(cell.Lengths[i]) * double(cell.Orth_Cr_cel[i][j]) * m[std::size_t(j)];
    return out;
}

// The Cartesian scattering vector of indices h.
inline Vec Cartesian_Q(const std::array<float, 3>& h) {
    const auto& cell = Phase[0].Cell;
    Vec q{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q[std::size_t(i)] += double(cell.Orth_Cr_cel[j][i]) * h[std::size_t(j)];
    return q;
}

inline CVec Cross(const Vec& a, const CVec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline CVec Cross(const CVec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// |Q^ x (M x Q^)|^2 of a complex Cartesian moment vector.
inline double Perpendicular_Squared(const CVec& m, const Vec& q) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const Vec u = {q[0] / n, q[1] / n, q[2] / n};
    const CVec p = Cross(u, Cross(m, u));
    return std::norm(p[0]) + std::norm(p[1]) + std::norm(p[2]);
}

// Checks every coded slot's DERIV entry against central differences of F2 in the slot's value
// (times its multiplier). eval returns F2 after clearing DERIV.
inline void Check_Derivatives(const std::vector<Coded_Slot>& slots, const std::function<float()>& eval,
                              const std::string& label, double relative = 3.0e-3) {
    eval();
    const std::vector<float> analytic(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
    double scale = 0.0;
    std::vector<double> numeric(slots.size());
    for (std::size_t n = 0; n < slots.size(); ++n) {
        float& v = Atom[std::size_t(slots[n].atom - 1)].Param[std::size_t(slots[n].slot - 1)];
        const float keep = v;
        const float step = slots[n].slot <= 3 ? 2.0e-4f : 2.0e-3f * std::max(1.0f, std::fabs(keep));
        v = keep + step;
        const double up = eval();
        v = keep - step;
        const double down = eval();
        v = keep;
        numeric[n] = slots[n].multiplier * (up - down) / (2.0 * step);
        scale = std::max(scale, std::fabs(numeric[n]));
    }
    eval();
    for (std::size_t n = 0; n < slots.size(); ++n)
        EXPECT_NEAR(analytic[n], numeric[n], relative * scale + 1.0e-7)
            << label << ": atom " << slots[n].atom << " slot " << slots[n].slot;
}

}  // namespace Magnetic_Test
