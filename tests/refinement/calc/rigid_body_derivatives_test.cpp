// Group-parameter derivatives of a rigid-body phase against central differences: the test
// places the atoms of a small phase from its group parameters itself (double precision),
// forms |F|^2 = A^2 + B^2 over two operators, hands the routine the per-atom sums the
// structure-factor routine would leave, and compares every derivative the routine adds with
// central differences of |F|^2 in the group parameters. The spherical offset derivatives are
// checked against central differences of the offset formula.
#include "refinement/calc/rigid_body_derivatives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Calc;
using Refinement_Model::Atom;
using Refinement_Model::Real3;
using Refinement_Model::Real33;
using D3 = std::array<double, 3>;
using D33 = std::array<D3, 3>;

constexpr double Pi = std::numbers::pi;

D33 Mul(const D33& a, const D33& b) {
    D33 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
D3 Apply(const D33& a, const D3& v) {
    D3 r{};
    for (int i = 0; i < 3; ++i) r[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
    return r;
}
D3 Add(const D3& a, const D3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
D3 Sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
D3 Scale(double s, const D3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double Dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 Cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
D3 Unit(const D3& a) { return Scale(1.0 / std::sqrt(Dot(a, a)), a); }
D33 Rz(double a) { return {{{std::cos(a), -std::sin(a), 0.0}, {std::sin(a), std::cos(a), 0.0}, {0.0, 0.0, 1.0}}}; }
D33 Ry(double a) { return {{{std::cos(a), 0.0, std::sin(a)}, {0.0, 1.0, 0.0}, {-std::sin(a), 0.0, std::cos(a)}}}; }
D3 Spherical(double r, double t, double p) {
    return {r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)};
}

// ---------------------------------------------------------------------------------------
// The phase: a free atom; group 1 (option 1, spherical); group 2 (TLS, Cartesian); group 3
// (TLS, spherical), the second TLS group; group 4, a satellite of group 2 hung on its atom 6
// (cylindrical) that follows group 3; group 5, a Z-matrix molecule of six atoms; group 6, a
// satellite of group 1 hung on its atom 3 with its z axis along atom 3 minus the free atom.
constexpr int Nat = 19;
struct Group_Layout {
    int option, first, count, kind, main, ref_atom, ref_atom2;
};
constexpr std::array<Group_Layout, 6> Layout{{
    {1, 2, 3, 0, 0, 0, 0},
    {5, 5, 3, 1, 0, 0, 0},
    {5, 8, 2, 0, 0, 0, 0},
    {2, 10, 2, 2, 2, 6, 0},
    {4, 12, 6, 3, 0, 0, 0},
    {2, 18, 2, 0, 1, 3, 1},
}};
int Group_Of(int atom) {
    for (int g = 0; g < int(Layout.size()); ++g)
        if (atom >= Layout[g].first && atom < Layout[g].first + Layout[g].count) return g + 1;
    return 0;
}

// Cartesian to fractional, upper triangular and not symmetric, so that a transposed product
// shows.
const D33 N_Matrix{{{0.14, 0.012, -0.021}, {0.0, 0.12, 0.015}, {0.0, 0.0, 0.105}}};
// Its inverse, fractional to Cartesian, by back substitution of the triangle.
D33 Inverse_Upper(const D33& n) {
    D33 a{};
    for (int j = 0; j < 3; ++j) {
        for (int i = j; i >= 0; --i) {
            double sum = i == j ? 1.0 : 0.0;
            for (int k = i + 1; k <= j; ++k) sum -= n[i][k] * a[k][j];
            a[i][j] = sum / n[i][i];
        }
    }
    return a;
}
const D33 A_Matrix = Inverse_Upper(N_Matrix);

// Two operators: x, y, z and -x, y + 1/2, -z + 1/2.
struct Operator {
    std::array<std::array<int, 3>, 3> R;
    D3 t;
};
const std::array<Operator, 2> Operators{{
    {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.0, 0.0, 0.0}},
    {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0.0, 0.5, 0.5}},
}};

// The u_j = w_j f_j of the atoms (occupancy, isotropic factor and form factor).
double U_Of(int atom) { return 1.0 + 0.37 * atom; }

float& P(int atom, int p) { return Atom[std::size_t(atom - 1)].Param[std::size_t(p - 1)]; }
float& Slot(int s) { return Refinement_Model::Per_Pattern_Block[0].Phase[0].Profile_Value[std::size_t(s - 1)]; }
int TLS_Start(int g) { return g == 2 ? 97 : 118; }  // the slot before the group's 21

// U = T + A L A^T + A S + S^T A^T, with S22 := -(S11 + S33) as the set-up makes it.
D33 TLS_U(int g, const D3& r) {
    const int b = TLS_Start(g);
    const auto v = [&](int k) { return double(Slot(b + k)); };
    const D33 T{{{v(1), v(4), v(5)}, {v(4), v(2), v(6)}, {v(5), v(6), v(3)}}};
    const D33 L{{{v(7), v(10), v(11)}, {v(10), v(8), v(12)}, {v(11), v(12), v(9)}}};
    const double s22 = -(v(13) + v(15));
    const D33 S{{{v(13), v(16), v(17)}, {v(19), s22, v(18)}, {v(20), v(21), v(15)}}};
    const D33 A{{{0.0, r[2], -r[1]}, {-r[2], 0.0, r[0]}, {r[1], -r[0], 0.0}}};
    D33 At{}, St{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            At[i][j] = A[j][i];
            St[i][j] = S[j][i];
        }
    const D33 ALA = Mul(Mul(A, L), At), AS = Mul(A, S), SA = Mul(St, At);
    D33 U{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) U[i][j] = T[i][j] + ALA[i][j] + AS[i][j] + SA[i][j];
    return U;
}

// Where the group parameters put the atoms.
struct Placement {
    std::array<D3, Nat + 1> frac{};    // fractional position
    std::array<D3, Nat + 1> offset{};  // Cartesian offset from the group origin
    std::array<D3, Nat + 1> v{};       // internal vector in the group frame (R v = offset)
    std::array<D3, Nat + 1> tls_r{};   // TLS vector
    std::array<int, Nat + 1> tls{};    // TLS group of the atom, 0 for none
    std::array<D3, 7> angles{};        // Theta, Phi, Chi of each group
    D3 centre{};                       // centre of mass of Centre_Group
    double mass = 0.0;
};

// The TLS group that measures its TLS vectors from its centre of mass (IPG 1), and the
// atoms' scattering types with their masses.
constexpr int Centre_Group = 2;
const std::array<const char*, Nat + 1> Types{"", "O", "C", "C", "N", "C", "N", "O", "S", "S", "FE", "CL",
                                             "C", "C", "N", "O", "C", "H", "P", "F"};
double Mass_Of(int atom) {
    const std::string t = Types[std::size_t(atom)];
    return t == "C" ? 12.01 : t == "N" ? 14.01 : t == "O" ? 16.0 : t == "FE" ? 55.85 : t == "CL" ? 35.45 : 1.0;
}

// Z-matrix placement in the molecule frame, as the molecule conversion makes it.
void Zmatrix(const Group_Layout& l, std::array<D3, Nat + 1>& x) {
    for (int k = 1; k <= l.count; ++k) {
        const int i = l.first + k - 1;
        const double d = P(i, 9), t = P(i, 10), p = P(i, 11);
        if (k == 1) x[i] = {0.0, 0.0, 0.0};
        else if (k == 2) x[i] = {d, 0.0, 0.0};
        else if (k == 3) {
            if (std::lround(P(i, 6)) == 1) x[i] = {d * std::cos(t), d * std::sin(t), 0.0};
            else x[i] = {double(P(l.first + 1, 9)) - d * std::cos(t), d * std::sin(t), 0.0};
        } else {
            const long n1 = std::lround(P(i, 6)), n2 = std::lround(P(i, 7)), n3 = std::lround(P(i, 8));
            if (n1 == 0 || n2 == 0 || n3 == 0) {
                x[i] = {d, t * 180.0 / Pi, p * 180.0 / Pi};
                continue;
            }
            const D3 r1 = x[l.first + n1 - 1], r2 = x[l.first + n2 - 1], r3 = x[l.first + n3 - 1];
            const D3 u = Unit(Sub(r2, r1)), w = Unit(Cross(Sub(r2, r1), Sub(r3, r2))), m = Cross(w, u);
            x[i] = Add(r1, Add(Scale(d * std::cos(t), u),
                               Add(Scale(d * std::sin(t) * std::cos(p), m), Scale(d * std::sin(t) * std::sin(p), w))));
        }
    }
}

// Held Z-matrix atom: when not 0, only this atom of the molecule follows its parameters, the
// others keep the positions of Held_X (the derivative of an atom's own placement).
int Held_Atom = 0;
std::array<D3, Nat + 1> Held_X{};

Placement Place() {
    Placement pl;
    pl.frac[1] = {P(1, 1), P(1, 2), P(1, 3)};
    std::array<D33, Layout.size() + 1> rot{}, rot_tp{};
    for (int g = 1; g <= int(Layout.size()); ++g) {
        const Group_Layout& l = Layout[std::size_t(g - 1)];
        const int f = l.first;
        double theta = P(f, 7), phi = P(f, 8);
        const double chi = P(f, 15);
        if (l.main != 0 && l.ref_atom2 != 0) {
            // z axis along the Cartesian vector from the second reference atom to the first
            const D3 d = Apply(A_Matrix, Sub(pl.frac[l.ref_atom], pl.frac[l.ref_atom2]));
            theta = std::acos(d[2] / std::sqrt(Dot(d, d)));
            phi = std::atan2(d[1], d[0]);
        } else if (l.main != 0) {  // a satellite takes the angles of its main group
            theta = P(Layout[std::size_t(l.main - 1)].first, 7);
            phi = P(Layout[std::size_t(l.main - 1)].first, 8);
        }
        pl.angles[g] = {theta, phi, chi};
        rot_tp[g] = Mul(Rz(phi), Ry(theta));
        rot[g] = Mul(rot_tp[g], Rz(chi));
        const D3 origin = l.main != 0 ? pl.frac[l.ref_atom] : D3{P(f, 12), P(f, 13), P(f, 14)};
        std::array<D3, Nat + 1> x{};
        if (l.option == 4) {
            Zmatrix(l, x);
            if (Held_Atom != 0)
                for (int i = f; i < f + l.count; ++i)
                    if (i != Held_Atom) x[i] = Held_X[i];
        }
        for (int i = f; i < f + l.count; ++i) {
            const double a = P(i, 9), b = P(i, 10), c = P(i, 11);
            D3 v{};
            if (l.option == 4) v = x[i];
            else if (l.kind == 0) v = Spherical(a, b, c);
            else if (l.kind == 1) v = {a, b, c};
            else v = {a * std::cos(b), a * std::sin(b), c};
            pl.v[i] = v;
            pl.offset[i] = Apply(rot[g], v);
            pl.frac[i] = Add(origin, Apply(N_Matrix, pl.offset[i]));
            if (l.option == 5) {
                pl.tls[i] = g;
                pl.tls_r[i] = pl.offset[i];
            } else if (l.main != 0 && Layout[std::size_t(l.main - 1)].option == 5) {
                pl.tls[i] = l.main;
                pl.tls_r[i] = Add(pl.offset[i], pl.offset[l.ref_atom]);
            }
        }
    }
    // The centre of mass of group 2 (which asks for it), its satellite's atoms counted with
    // their offsets from the main origin; its TLS vectors are measured from it.
    double mass = 0.0;
    D3 centre{};
    for (int i = 1; i <= Nat; ++i) {
        const int g = Group_Of(i);
        if (g == 0) continue;  // a free atom
        if (g != Centre_Group && Layout[std::size_t(g - 1)].main != Centre_Group) continue;
        mass += Mass_Of(i);
        const D3 from_main = g == Centre_Group ? pl.offset[i]
                                               : Add(pl.offset[i], pl.offset[Layout[std::size_t(g - 1)].ref_atom]);
        centre = Add(centre, Scale(Mass_Of(i), from_main));
    }
    pl.centre = Scale(1.0 / mass, centre);
    pl.mass = mass;
    for (int i = 1; i <= Nat; ++i)
        if (pl.tls[i] == Centre_Group) pl.tls_r[i] = Sub(pl.tls_r[i], pl.centre);
    return pl;
}

struct Reflection {
    D3 h;
    bool acentric;
};

// A and B of the phase, and (when asked for) the sums the structure-factor routine leaves;
// the sums of the TLS exponent's gradient on the TLS vector only when this is set.
bool with_position_gradient = true;
void Structure_Factor(const Reflection& refl, double& A, double& B, bool fill) {
    const Placement pl = Place();
    A = B = 0.0;
    Rigid_Body_Gradient_Inputs& in = Rigid_Body_Gradients;
    for (int i = 1; i <= Nat; ++i) {
        const double u = U_Of(i);
        double c = 0.0, s = 0.0;
        std::array<double, 3> xs{}, xc{};
        std::array<double, 21> dtc{}, dts{};
        std::array<double, 3> drc{}, drs{};
        for (const Operator& op : Operators) {
            D3 hr{};
            for (int k = 0; k < 3; ++k)
                for (int m = 0; m < 3; ++m) hr[k] += refl.h[m] * op.R[m][k];
            const double angle = 2.0 * Pi * (Dot(hr, pl.frac[i]) + Dot(refl.h, op.t));
            // s = N^T h': the Cartesian reciprocal vector of the rotated indices.
            D3 sv{};
            for (int k = 0; k < 3; ++k) sv[k] = N_Matrix[0][k] * hr[0] + N_Matrix[1][k] * hr[1] + N_Matrix[2][k] * hr[2];
            double T = 1.0;
            std::array<double, 21> d{};
            D3 dr{};
            if (pl.tls[i] != 0) {
                const auto exponent = [&](const D3& r) {
                    return -2.0 * Pi * Pi * Dot(sv, Apply(TLS_U(pl.tls[i], r), sv));
                };
                T = std::exp(exponent(pl.tls_r[i]));
                // dE/dr by central differences (E is quadratic in r: exact up to rounding).
                for (int c = 0; c < 3; ++c) {
                    D3 rp = pl.tls_r[i], rm = pl.tls_r[i];
                    rp[c] += 1e-3;
                    rm[c] -= 1e-3;
                    dr[c] = (exponent(rp) - exponent(rm)) / 2e-3;
                }
                // U is linear in the 21 parameters: dE/dp_k = -2 pi^2 s^T U(e_k) s.
                const int b = TLS_Start(pl.tls[i]);
                std::array<float, 21> saved{};
                for (int k = 1; k <= 21; ++k) {
                    saved[std::size_t(k - 1)] = Slot(b + k);
                    Slot(b + k) = 0.0f;
                }
                for (int k = 1; k <= 21; ++k) {
                    Slot(b + k) = 1.0f;
                    d[std::size_t(k - 1)] = -2.0 * Pi * Pi * Dot(sv, Apply(TLS_U(pl.tls[i], pl.tls_r[i]), sv));
                    Slot(b + k) = 0.0f;
                }
                for (int k = 1; k <= 21; ++k) Slot(b + k) = saved[std::size_t(k - 1)];
            }
            c += T * std::cos(angle);
            if (refl.acentric) s += T * std::sin(angle);
            for (int k = 0; k < 3; ++k) {
                xs[k] += T * std::sin(angle) * hr[k];
                if (refl.acentric) xc[k] += T * std::cos(angle) * hr[k];
            }
            for (int c = 0; c < 3; ++c) {
                drc[c] += dr[c] * T * std::cos(angle);
                if (refl.acentric) drs[c] += dr[c] * T * std::sin(angle);
            }
            for (int k = 0; k < 21; ++k) {
                dtc[k] += d[k] * T * std::cos(angle);
                if (refl.acentric) dts[k] += d[k] * T * std::sin(angle);
            }
        }
        A += u * c;
        B += u * s;
        if (!fill) continue;
        in.u[std::size_t(i)] = float(u);
        for (std::size_t k = 0; k < 3; ++k) {
            in.Xs[std::size_t(i)][k] = float(xs[k]);
            in.Xc[std::size_t(i)][k] = float(xc[k]);
            in.DRc[std::size_t(i)][k] = with_position_gradient ? float(drc[k]) : 0.0f;
            in.DRs[std::size_t(i)][k] = with_position_gradient ? float(drs[k]) : 0.0f;
        }
        for (std::size_t k = 0; k < 21; ++k) {
            in.DTc[std::size_t(i)][k] = float(dtc[k]);
            in.DTs[std::size_t(i)][k] = float(dts[k]);
        }
    }
    if (fill) {
        in.A = float(A);
        in.B = float(B);
    }
}

double Intensity(const Reflection& refl) {
    double A = 0.0, B = 0.0;
    Structure_Factor(refl, A, B, false);
    return A * A + B * B;
}

// A parameter with a code: an atom parameter (slot = 0) or a phase slot (atom = 0).
struct Coded {
    int atom, p, slot;
    float multiplier;
    bool own_placement;  // a Z-matrix coordinate: its own placement, later atoms held
    std::string name;
};

class Rigid_Body_Derivatives : public ::testing::Test {
protected:
    std::vector<Coded> coded;
    float m2 = 1.7f;

    void SetUp() override {
        Refinement_Model::Job = {};
        for (auto& a : Atom) a = {};
        auto& slots = Refinement_Model::Per_Pattern_Block[0].Phase[0];
        slots = {};
        Rigid_Body_Model = {};
        Refinement_Model::Parameter_Arrays.DERIV.assign(400, 0.0f);
        Held_Atom = 0;
        with_position_gradient = true;

        // Group parameters and internal coordinates (radians, Angstrom).
        P(1, 1) = 0.11f, P(1, 2) = 0.23f, P(1, 3) = 0.37f;
        const auto first = [](int i, float x0, float y0, float z0, float th, float ph, float ch) {
            P(i, 12) = x0, P(i, 13) = y0, P(i, 14) = z0, P(i, 7) = th, P(i, 8) = ph, P(i, 15) = ch;
        };
        const auto internal = [](int i, float a, float b, float c) { P(i, 9) = a, P(i, 10) = b, P(i, 11) = c; };
        first(2, 0.21f, 0.33f, 0.12f, 0.7f, -0.4f, 1.1f);
        internal(2, 0.0f, 0.0f, 0.0f);
        internal(3, 1.52f, 1.2f, 0.4f);
        internal(4, 1.41f, 0.5f, -2.2f);
        first(5, 0.61f, 0.17f, 0.43f, 1.9f, 2.6f, -0.7f);
        internal(5, 0.3f, -0.2f, 0.1f);
        internal(6, 1.1f, 0.9f, -0.6f);
        internal(7, -0.8f, 1.3f, 0.5f);
        first(8, 0.35f, 0.71f, 0.83f, 0.2f, 0.9f, 0.3f);
        internal(8, 0.4f, 2.1f, 1.0f);
        internal(9, 1.3f, 0.8f, 2.9f);
        P(10, 15) = 0.6f;  // the satellite's own Chi; its Theta and Phi come from group 2
        internal(10, 1.2f, 0.7f, 0.4f);
        internal(11, 0.9f, -1.9f, -0.6f);
        first(12, 0.45f, 0.55f, 0.65f, 2.3f, -1.3f, 0.45f);
        P(18, 15) = -0.8f;
        internal(18, 0.5f, 0.6f, 0.7f);
        internal(19, 1.6f, 2.2f, -1.4f);
        const auto zmat = [&](int i, float d, float t, float p, int n1, int n2, int n3) {
            internal(i, d, t, p);
            P(i, 6) = float(n1), P(i, 7) = float(n2), P(i, 8) = float(n3);
        };
        zmat(13, 1.4f, 0.0f, 0.0f, 1, 0, 0);
        zmat(14, 1.5f, 1.92f, 0.0f, 1, 0, 0);
        zmat(15, 1.3f, 2.0f, 1.05f, 2, 1, 3);
        zmat(16, 1.1f, 1.88f, -1.22f, 4, 2, 1);
        zmat(17, 0.3f, 0.02f, -0.01f, 0, 0, 0);  // keeps its numbers as coordinates
        // TLS: group 2 in slots 98-118, group 3 in 119-139.
        const std::array<float, 21> t2{0.021f, 0.017f, 0.025f, 0.003f, -0.002f, 0.004f, 0.0031f, 0.0024f, 0.0019f,
                                       0.0005f, -0.0004f, 0.0003f, 0.0011f, 0.0f, -0.0007f, 0.0009f, -0.0006f,
                                       0.0004f, -0.0008f, 0.0005f, 0.0007f};
        for (int k = 1; k <= 21; ++k) {
            Slot(97 + k) = t2[std::size_t(k - 1)];
            Slot(118 + k) = 0.8f * t2[std::size_t(21 - k)];
        }
        for (int i = 1; i <= Nat; ++i) Atom[std::size_t(i - 1)].Typ = Types[std::size_t(i)];
        for (int i = 1; i <= Nat; ++i) Atom[std::size_t(i - 1)].Mag = i == 1 ? 0 : Layout[std::size_t(Group_Of(i) - 1)].kind;
    }

    void Code_Everything() {
        int n = 0;
        // Multipliers of different sizes and one negative in seven: each derivative carries its
        // parameter's whole multiplier (the quantity moves by multiplier x shift).
        const auto multiplier = [&n] { return n % 7 == 3 ? -1.0f : (n % 5 == 1 ? 2.5f : 1.0f); };
        const auto add = [&](int atom, int p, const std::string& name, bool own = false) {
            ++n;
            const auto a = std::size_t(atom - 1), k = std::size_t(p - 1);
            Atom[a].Param_Number[k] = n;
            Atom[a].Code[k] = multiplier();
            coded.push_back({atom, p, 0, Atom[a].Code[k], own, name});
        };
        const auto add_free = [&](int p) {
            ++n;
            Atom[0].Param_Number[std::size_t(p - 1)] = n;
            Atom[0].Code[std::size_t(p - 1)] = multiplier();
            coded.push_back({1, p, 0, Atom[0].Code[std::size_t(p - 1)], false, "free atom P" + std::to_string(p)});
        };
        const auto add_slot = [&](int slot) {
            ++n;
            auto& s = Refinement_Model::Per_Pattern_Block[0].Phase[0];
            const auto k = std::size_t(slot - 1);
            s.Profile_Param_Number[k] = n;
            s.Profile_Code[k] = multiplier();
            coded.push_back({0, 0, slot, s.Profile_Code[k], false, "slot " + std::to_string(slot)});
        };
        for (int p : {1, 2, 3}) add_free(p);
        for (int g = 1; g <= int(Layout.size()); ++g) {
            const Group_Layout& l = Layout[std::size_t(g - 1)];
            if (l.main == 0) {
                for (int p : {12, 13, 14, 7, 8})
                    add(l.first, p, "group " + std::to_string(g) + " P" + std::to_string(p));
            }
            add(l.first, 15, "group " + std::to_string(g) + " Chi");
            for (int i = l.first; i < l.first + l.count; ++i)
                for (int p : {9, 10, 11})
                    add(i, p, "atom " + std::to_string(i) + " P" + std::to_string(p), l.option == 4);
        }
        for (int s = 98; s <= 139; ++s) add_slot(s);
    }

    // Fills the rigid-body model as the set-up leaves it, from the test's placement.
    void Set_Up_Model() {
        const Placement pl = Place();
        Rigid_Body_Model_Record& m = Rigid_Body_Model;
        m.Phase_Group_Base = 0;
        m.Group_Counter = int(Layout.size());
        m.TLS_Parameter_Start = 97;
        for (int g = 1; g <= int(Layout.size()); ++g) {
            const Group_Layout& l = Layout[std::size_t(g - 1)];
            Rigid_Body_Group& grp = m.Group[std::size_t(g - 1)];
            const int f = l.first;
            grp.Group_Option = l.option;
            grp.Theta = float(pl.angles[g][0]);
            grp.Phi = float(pl.angles[g][1]);
            grp.Chi = float(pl.angles[g][2]);
            grp.Reference_Group = l.main;
            grp.Reference_Atom = {l.ref_atom, l.ref_atom2};
            grp.TLS_Group_Flag = l.option == 5 ? 1 : 0;
            if (g == Centre_Group) {
                grp.IPG = 1;
                grp.Group_Mass = float(pl.mass);
                for (std::size_t c = 0; c < 3; ++c) grp.Mass_Centre_Offset[c] = float(pl.centre[c]);
            }
            Set_Group_Rotations(grp);
            for (int i = f; i < f + l.count; ++i) {
                const auto k = std::size_t(i - 1);
                m.Label_Number[k] = i - f + 1;
                const D3& v = pl.v[i];
                const double r = std::sqrt(Dot(v, v));
                m.Internal_R[k] = float(r);
                m.Internal_Theta[k] = r > 0.0 ? float(std::acos(std::clamp(v[2] / r, -1.0, 1.0))) : 0.0f;
                m.Internal_Phi[k] = float(std::atan2(v[1], v[0]));
                for (std::size_t c = 0; c < 3; ++c) m.Cartesian_Offset[k][c] = float(pl.offset[i][c]);
            }
        }
        Real33& N = Refinement_Model::Phase[0].Orth_Cr_Matrix;
        Real33& A = Refinement_Model::Phase[0].Cr_Orth_Matrix;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                N[i][j] = float(N_Matrix[i][j]);
                A[i][j] = float(A_Matrix[i][j]);
            }
        for (int i = 1; i <= Nat; ++i)
            for (int k = 0; k < 3; ++k) P(i, 1 + k) = float(pl.frac[i][std::size_t(k)]);
    }

    float& Value(const Coded& c) { return c.atom != 0 ? P(c.atom, c.p) : Slot(c.slot); }

    double Central_Difference(const Coded& c, const Reflection& refl) {
        const double h = 1e-4;
        float& x = Value(c);
        const float x0 = x;
        if (c.own_placement) {
            Held_Atom = c.atom;
            Held_X = {};
            Zmatrix(Layout[4], Held_X);
        }
        x = float(x0 + h);
        const double hp = double(x) - x0;
        const double ip = Intensity(refl);
        x = float(x0 - h);
        const double hm = x0 - double(x);
        const double im = Intensity(refl);
        x = x0;
        Held_Atom = 0;
        return (ip - im) / (hp + hm);
    }

    // Runs the routine for one reflection and compares every coded derivative; `skip`
    // leaves out what the routine is not asked to give in that case.
    void Check(const Reflection& refl, bool (*skip)(const Coded&)) {
        Set_Up_Model();
        double A = 0.0, B = 0.0;
        Structure_Factor(refl, A, B, true);
        Rigid_Body_Gradients.Intensity_Factor = m2;
        auto& deriv = Refinement_Model::Parameter_Arrays.DERIV;
        std::fill(deriv.begin(), deriv.end(), 0.0f);
        Rigid_Body_Group_Derivatives(Refinement_Model::Process_Job, 1, 1, Nat, 0);
        std::vector<double> expected(coded.size());
        double scale = 0.0;
        for (std::size_t n = 0; n < coded.size(); ++n) {
            const double w = coded[n].multiplier;
            double cd = Central_Difference(coded[n], refl);
            if (coded[n].atom == 1) {
                // The free atom's own scattering is the structure-factor routine's part; only
                // its pull on the satellite's orientation is the group step's.
                const Rigid_Body_Gradient_Inputs& in = Rigid_Body_Gradients;
                const auto k = std::size_t(coded[n].p - 1);
                cd -= -4.0 * Pi * in.u[1] * (double(in.A) * in.Xs[1][k] - double(in.B) * in.Xc[1][k]);
            }
            expected[n] = m2 * w * cd;
            scale = std::max(scale, std::fabs(expected[n]));
        }
        ASSERT_GT(scale, 0.0);
        for (std::size_t n = 0; n < coded.size(); ++n) {
            if (skip && skip(coded[n])) continue;
            EXPECT_NEAR(deriv[n], expected[n], 2e-4 * scale + 2e-3 * std::fabs(expected[n]))
                << coded[n].name << " h = (" << refl.h[0] << ", " << refl.h[1] << ", " << refl.h[2] << ")";
        }
    }
};

const std::array<Reflection, 3> Reflections{{
    {{2.0, -1.0, 3.0}, true},
    {{1.0, 3.0, -2.0}, true},
    {{3.0, 1.0, 1.0}, false},  // only cosine sums (Cen 2)
}};

// Every group parameter of every group, the 42 TLS parameters included, in the block of each
// atom's own TLS group (the satellite after the second TLS group uses the first block).
TEST_F(Rigid_Body_Derivatives, every_group_parameter_matches_central_differences) {
    Code_Everything();
    for (const Reflection& r : Reflections) Check(r, nullptr);
    // S22 follows S11 and S33: its slots get nothing.
    EXPECT_EQ(Refinement_Model::Parameter_Arrays.DERIV[std::size_t(coded.size() - 42 + 13)], 0.0f);
    EXPECT_EQ(Refinement_Model::Parameter_Arrays.DERIV[std::size_t(coded.size() - 21 + 13)], 0.0f);
}

// Without the sums of the exponent's gradient on the TLS vector, the derivatives are still
// exact when the groups have no librations and screws (U then does not depend on r).
TEST_F(Rigid_Body_Derivatives, translations_only_need_no_position_sums) {
    for (int s = 104; s <= 118; ++s) Slot(s) = 0.0f;
    for (int s = 125; s <= 139; ++s) Slot(s) = 0.0f;
    with_position_gradient = false;
    Code_Everything();
    for (const Reflection& r : Reflections) Check(r, nullptr);
}

TEST_F(Rigid_Body_Derivatives, tls_exponent_position_gradient_matches_central_differences) {
    Set_Up_Model();
    Real33 N{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) N[i][j] = float(N_Matrix[i][j]);
    std::array<float, 6> L{};
    std::array<float, 9> S{};
    for (std::size_t k = 0; k < 6; ++k) L[k] = Slot(104 + int(k));
    for (std::size_t k = 0; k < 9; ++k) S[k] = Slot(110 + int(k));
    S[1] = -(S[0] + S[2]);  // as the set-up leaves the group's S22
    for (const D3& r : {D3{0.0, 0.0, 0.0}, D3{1.2, -0.7, 2.1}, D3{-3.0, 0.4, -1.5}}) {
        for (const Reflection& refl : Reflections) {
            Real3 d{};
            const std::array<float, 3> h{float(refl.h[0]), float(refl.h[1]), float(refl.h[2])};
            TLS_Exponent_Position_Gradient(h, N, {float(r[0]), float(r[1]), float(r[2])}, L, S, d);
            D3 sv{};
            for (int k = 0; k < 3; ++k)
                sv[k] = N_Matrix[0][k] * refl.h[0] + N_Matrix[1][k] * refl.h[1] + N_Matrix[2][k] * refl.h[2];
            const auto exponent = [&](const D3& x) { return -2.0 * Pi * Pi * Dot(sv, Apply(TLS_U(2, x), sv)); };
            for (int c = 0; c < 3; ++c) {
                D3 rp = r, rm = r;
                rp[c] += 1e-4;
                rm[c] -= 1e-4;
                const double cd = (exponent(rp) - exponent(rm)) / 2e-4;
                EXPECT_NEAR(d[std::size_t(c)], cd, 1e-5 + 1e-4 * std::fabs(cd)) << "component " << c + 1;
            }
        }
    }
}

TEST_F(Rigid_Body_Derivatives, phase_without_groups_and_parameters_without_codes_receive_nothing) {
    Set_Up_Model();
    double A = 0.0, B = 0.0;
    Structure_Factor(Reflections[0], A, B, true);
    Rigid_Body_Gradients.Intensity_Factor = 1.0f;
    auto& deriv = Refinement_Model::Parameter_Arrays.DERIV;
    // No codes at all: nothing is added.
    Rigid_Body_Group_Derivatives(Refinement_Model::Process_Job, 1, 1, Nat, 0);
    EXPECT_TRUE(std::all_of(deriv.begin(), deriv.end(), [](float d) { return d == 0.0f; }));
    // A phase whose atoms are all free (no groups of its own) is left alone.
    Code_Everything();
    Rigid_Body_Model.Phase_Group_Base = Rigid_Body_Model.Group_Counter;
    Rigid_Body_Group_Derivatives(Refinement_Model::Process_Job, 1, 1, Nat, 0);
    EXPECT_TRUE(std::all_of(deriv.begin(), deriv.end(), [](float d) { return d == 0.0f; }));
}

// ---------------------------------------------------------------------------------------
// Spherical offset derivatives.

D3 Offset(const std::array<double, 6>& q) {
    return Scale(q[3], Apply(Mul(Rz(q[1]), Ry(q[0])), Spherical(1.0, q[4], q[5] + q[2])));
}

TEST(Spherical_Offset_Derivatives, rows_match_central_differences_of_the_offset) {
    const std::array<std::array<double, 6>, 6> cases{{
        {0.7, -0.4, 1.1, 1.52, 1.2, 0.4},
        {2.9, 2.2, -3.0, 0.8, 2.5, -1.7},
        {0.0, 0.0, 0.0, 1.0, 0.0, 0.0},        // identity orientation, atom on the polar axis
        {1e-4, 0.3, 0.2, 1.3, 3.14155, 2.0},   // theta near pi
        {3.14155, -1.0, 0.5, 2.1, 1e-4, -0.2}, // group axis turned to the south pole
        {1.5708, 1.5708, -1.5708, 0.5, 1.5708, 3.1},
    }};
    for (const auto& q : cases) {
        std::array<float, 18> d{};
        Spherical_Offset_Derivatives(float(q[0]), float(q[1]), float(q[2]), float(q[3]), float(q[4]), float(q[5]), d);
        for (int k = 0; k < 6; ++k) {
            std::array<double, 6> qp = q, qm = q;
            const double h = 1e-6;
            qp[std::size_t(k)] += h;
            qm[std::size_t(k)] -= h;
            const D3 op = Offset(qp), om = Offset(qm);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(d[std::size_t(c * 6 + k)], (op[c] - om[c]) / (2.0 * h), 2e-5 * (1.0 + q[3]))
                    << "row " << k + 1 << " column " << c + 1 << " theta " << q[4];
        }
        // Chi and phi enter only as their sum; Phi turns about z.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(d[std::size_t(c * 6 + 2)], d[std::size_t(c * 6 + 5)]);
        EXPECT_EQ(d[12 + 1], 0.0f);
    }
}

}  // namespace
