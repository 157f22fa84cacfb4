// Group-parameter derivatives of a rigid-body phase: the intensity gradients of the grouped
// atoms, taken through the chain rule of the group model, on the group origins, orientation
// angles, internal coordinates and TLS parameters.
//
// An atom of a main group sits at x = X0 + N R v(q): X0 the fractional origin, N the phase's
// Orth_Cr matrix (x = N r), R = Rz(Phi) Ry(Theta) Rz(Chi), v its internal vector in the group
// frame and q its internal coordinates. With g = dI/dx the atom's fractional gradient its
// Cartesian gradient is G = N^T g, and
//   dI/dX0 = sum g,   dI/d(angle) = (dR/d(angle) v) . G,   dI/dq_i = (R dv/dq_i) . G,
// dv/dq by the atom's own coordinate kind (a Z-matrix atom: its own placement from its
// reference atoms). A TLS atom's displacement depends on its TLS vector, its offset from the
// group's TLS centre, so the gradient on that vector joins G.
// A satellite group is hung on its reference atom a of the main group: its atoms sit at
// X0(main) + N (o_a + o), o = Rz(Phi) Ry(Theta) Rz(Chi_sat) v with Theta, Phi those of the
// main group (the set-up copies them) or those of the direction between two reference atoms.
// Its atoms move with the main origin, with the main group's angles (through o_a and through
// the copied Theta, Phi) and with the internal coordinates of atom a; their gradients are
// therefore carried onto atom a as well.
#include "refinement/calc/rigid_body_derivatives.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <string>

#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/tls_displacements.hpp"
#include "refinement/model/model_arrays.hpp"

namespace Refinement_Calc {

namespace {

using Refinement_Model::Atom_Record;
using Refinement_Model::Real3;
using Refinement_Model::Real33;

constexpr int Rows = Rigid_Body_Gradient_Inputs::Rows;
constexpr float Two_Pi = 2.0f * std::numbers::pi_v<float>;
constexpr float Degrees_Per_Radian = 180.0f / std::numbers::pi_v<float>;

// Working data of one call, kept by the job (its Work_Slot) so that nothing is allocated per
// reflection.
struct Derivative_Work {
    std::array<Real3, Max_Rigid_Body_Groups + 1> Origin{};  // fractional origin gradient by group
    std::array<Real3, Rows> G{};                           // Cartesian gradient of each atom
    // Gradient that satellites hang on a reference atom: the atom's own G plus this moves its
    // internal-coordinate and orientation derivatives.
    std::array<Real3, Rows> Carried{};
    std::array<int, Max_Rigid_Body_Groups + 1> TLS_Block{};   // slot before the group's 21 TLS slots
    std::array<int, Max_Rigid_Body_Groups + 1> First_Atom{};  // atom number of the group's first atom
    std::array<int, Rows> Group_Of_Atom{};                    // group of each grouped atom, 0 for free
    // Summed gradient on the TLS vectors of the atoms of each TLS group: what moves with the
    // group's centre of mass.
    std::array<Real3, Max_Rigid_Body_Groups + 1> TLS_Centre{};
};
Derivative_Work& Work_Of(Refinement_Model::Refinement_Job& job) {
    return job.Structure_Factor_Work.Rigid_Body_Derivatives.Get<Derivative_Work>();
}

Real3 Apply(const Real33& m, const Real3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}
float Dot(const Real3& a, const Real3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Real3 Minus(const Real3& a, const Real3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Real3 Cross(const Real3& a, const Real3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Real3 Column(const Real33& m, int c) {
    const auto k = std::size_t(c);
    return {m[0][k], m[1][k], m[2][k]};
}
Real3 Offset_Of(Refinement_Model::Refinement_Job& job, int atom) {
    const auto& o = job.Rigid_Body_Model.Cartesian_Offset[std::size_t(atom - 1)];
    return {o[0], o[1], o[2]};
}

bool Group_In_Range(int g) { return g >= 1 && g <= Max_Rigid_Body_Groups; }
const Rigid_Body_Group& Group(Refinement_Model::Refinement_Job& job, int g) {
    return job.Rigid_Body_Model.Group[std::size_t(g - 1)];
}
int Option(Refinement_Model::Refinement_Job& job, int g) { return std::abs(Group(job, g).Group_Option); }
// The main group of a satellite, 0 for a main group; a reference that is not an earlier
// group of the phase counts as none.
int Main_Of(Refinement_Model::Refinement_Job& job, int g) {
    const int r = Group(job, g).Reference_Group;
    return Group_In_Range(r) && r > job.Rigid_Body_Model.Phase_Group_Base && r < g ? r : 0;
}

// The atomic mass of an atom's scattering type (its first two characters), as the set-up
// counts it in a centre of mass; 0 when the table has none.
float Atom_Mass(Refinement_Model::Refinement_Job& job, int atom) {
    const std::string& typ = job.Atom[std::size_t(atom - 1)].Typ;
    std::string symbol = typ.substr(0, std::min<std::size_t>(typ.size(), 2));  // short: no heap
    float mass = 0.0f;
    bool not_found = false;
    Atomic_Mass_Of_Symbol(symbol, mass, not_found);
    return not_found ? 0.0f : mass;
}

// Adds m^2 w value at the code of a parameter, w its multiplier: a quantity moves by w times
// its parameter's shift, as the nuclear derivatives and the shifts take it, so the chain rule
// needs the whole multiplier, not its sign alone.
struct Derivative_Sink {
    float* deriv = nullptr;
    int size = 0;
    float factor = 0.0f;
    void Add(int number, float multiplier, float value) const {
        if (number < 1 || number > size) return;
        deriv[number - 1] += factor * multiplier * value;
    }
    void Add_Atom(Refinement_Model::Refinement_Job& job, int atom, int parameter, float value) const {
        const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
        const auto p = std::size_t(parameter - 1);
        Add(a.Param_Number[p], a.Code[p], value);
    }
};

// Rows of R dv/dq for an atom of a group placed from internal coordinates: J(i, c) =
// dv_c/dq_i by the coordinate kind, rotated by the group's Rotation_Matrix.
void Internal_Rows(Refinement_Model::Refinement_Job& job, const Rigid_Body_Group& group, int kind, int atom,
                   std::array<Real3, 3>& rows) {
    const auto i = std::size_t(atom - 1);
    const Atom_Record& a = job.Atom[i];
    Real33 J{};
    if (kind == 1) {
        J = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    } else if (kind == 2) {
        const float rho = a.Param[8], psi = a.Param[9];
        const float c = std::cos(psi), s = std::sin(psi);
        J = {{{c, s, 0.0f}, {-rho * s, rho * c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    } else {
        // Spherical (r, theta, phi): also the coordinates a set-up keeps for the other kinds.
        const float r = job.Rigid_Body_Model.Internal_R[i], t = job.Rigid_Body_Model.Internal_Theta[i],
                    p = job.Rigid_Body_Model.Internal_Phi[i];
        const float st = std::sin(t), ct = std::cos(t), sp = std::sin(p), cp = std::cos(p);
        J = {{{st * cp, st * sp, ct}, {r * ct * cp, r * ct * sp, -r * st}, {-r * st * sp, r * st * cp, 0.0f}}};
    }
    for (std::size_t m = 0; m < 3; ++m) rows[m] = Apply(group.Rotation_Matrix, J[m]);
}

// Rows of d(offset)/d(dist, bond angle, torsion) of the k-th atom (1-based) of a Z-matrix
// group whose first atom is `first`: the derivative of the atom's own placement with its
// reference atoms held, in the crystal's Cartesian frame. The placement follows the
// molecule conversion: atom 1 at the origin, atom 2 on x, atom 3 in the xy plane, atom 4 on
// from its three references; an atom whose connectivity holds a 0 keeps its numbers (dist
// and the two angles in degrees) as coordinates. References that are not earlier atoms of
// the group, or that span no plane, give no derivative.
void Zmatrix_Rows(Refinement_Model::Refinement_Job& job, const Rigid_Body_Group& group, int first, int k,
                  std::array<Real3, 3>& rows) {
    rows = {};
    const int atom = first + k - 1;
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const Real33& R = group.Rotation_Matrix;
    const float d = a.Param[8], theta = a.Param[9], phi = a.Param[10];
    const float ct = std::cos(theta), st = std::sin(theta);
    if (k <= 1) return;
    if (k == 2) {
        rows[0] = Column(R, 0);
        return;
    }
    if (k == 3) {
        const bool on_first = std::lround(a.Param[5]) == 1;
        const Real3 dd = on_first ? Real3{ct, st, 0.0f} : Real3{-ct, st, 0.0f};
        const Real3 dt = on_first ? Real3{-d * st, d * ct, 0.0f} : Real3{d * st, d * ct, 0.0f};
        rows[0] = Apply(R, dd);
        rows[1] = Apply(R, dt);
        return;
    }
    const long n1 = std::lround(a.Param[5]), n2 = std::lround(a.Param[6]), n3 = std::lround(a.Param[7]);
    if (n1 == 0 || n2 == 0 || n3 == 0) {
        rows[0] = Column(R, 0);
        for (std::size_t c = 0; c < 3; ++c) {
            rows[1][c] = Degrees_Per_Radian * R[c][1];
            rows[2][c] = Degrees_Per_Radian * R[c][2];
        }
        return;
    }
    const auto earlier = [k](long n) { return n >= 1 && n < k; };
    if (!earlier(n1) || !earlier(n2) || !earlier(n3)) return;
    const Real3 r1 = Offset_Of(job, first + int(n1) - 1), r2 = Offset_Of(job, first + int(n2) - 1),
                r3 = Offset_Of(job, first + int(n3) - 1);
    const Real3 b1 = Minus(r2, r1), b2 = Minus(r3, r2);
    const Real3 wn = Cross(b1, b2);
    const float lb = std::sqrt(Dot(b1, b1)), lw = std::sqrt(Dot(wn, wn));
    if (!(lb > 1e-6f) || !(lw > 1e-6f * lb * std::sqrt(Dot(b2, b2)))) return;
    Real3 u{}, w{};
    for (std::size_t c = 0; c < 3; ++c) {
        u[c] = b1[c] / lb;
        w[c] = wn[c] / lw;
    }
    const Real3 m = Cross(w, u);
    // Placement r1 + d (cos t u + sin t (cos p m + sin p w)), t in [0, pi], p in [-pi, pi].
    const float cp = std::cos(phi), sp = std::sin(phi);
    for (std::size_t c = 0; c < 3; ++c) {
        const float e = cp * m[c] + sp * w[c];
        rows[0][c] = ct * u[c] + st * e;
        rows[1][c] = d * (-st * u[c] + ct * e);
        rows[2][c] = d * st * (-sp * m[c] + cp * w[c]);
    }
}

// Gradients of the polar angle theta and azimuth phi of a vector d, the direction along which
// a satellite with two reference atoms points its z axis. Both are 0 on the polar axis,
// where the azimuth has no value.
void Direction_Angle_Gradients(const Real3& d, Real3& dtheta, Real3& dphi) {
    dtheta = {};
    dphi = {};
    const float rho2 = d[0] * d[0] + d[1] * d[1];
    const float r2 = rho2 + d[2] * d[2];
    const float rho = std::sqrt(rho2);
    if (!(rho > 1e-6f * std::sqrt(r2))) return;
    dtheta = {d[0] * d[2] / (r2 * rho), d[1] * d[2] / (r2 * rho), -rho / r2};
    dphi = {-d[1] / rho2, d[0] / rho2, 0.0f};
}

// What a satellite atom i of group g hangs on the atoms its group is placed from. Its offset
// moves with reference atom 1 (its origin), so its Cartesian gradient (on_reference: the part
// that follows the reference atom) is carried onto that atom. With a second reference atom the satellite's Theta and Phi are the angles of
// d = A (x1 - x2), the Cartesian vector between the two reference atoms: the gradient on
// d is carried onto atom 1 and, with the opposite sign, onto atom 2; a free reference atom
// takes it on its own x, y, z, a grouped one also on its group origin. Reference atoms
// outside the phase or not before the satellite's atom count for nothing.
void Carry_Satellite_Gradient(Refinement_Model::Refinement_Job& job, int g, int i, const Real3& on_reference,
                              int offset, int nat, const Real33& A, const Derivative_Sink& sink) {
    Derivative_Work& Work = Work_Of(job);
    const Rigid_Body_Group& group = Group(job, g);
    const Real3& G = Work.G[std::size_t(i)];
    const auto usable = [&](int ref) { return ref > offset && ref <= offset + nat && ref < i; };
    const int ref1 = group.Reference_Atom[0], ref2 = group.Reference_Atom[1];
    if (!usable(ref1)) return;
    Real3& carried = Work.Carried[std::size_t(ref1)];
    for (std::size_t c = 0; c < 3; ++c) carried[c] += on_reference[c];
    if (ref2 == 0 || !usable(ref2)) return;

    const auto ii = std::size_t(i - 1);
    const Real3 v = Internal_Vector(job.Rigid_Body_Model.Internal_R[ii], job.Rigid_Body_Model.Internal_Theta[ii],
                                    job.Rigid_Body_Model.Internal_Phi[ii]);
    const float g_theta = Dot(Apply(group.dRotation_dTheta, v), G);
    const float g_phi = Dot(Apply(group.dRotation_dPhi, v), G);
    const auto cartesian = [&](int atom) {
        const auto& x = job.Atom[std::size_t(atom - 1)].Param;
        return Apply(A, Real3{x[0], x[1], x[2]});
    };
    Real3 dtheta{}, dphi{};
    Direction_Angle_Gradients(Minus(cartesian(ref1), cartesian(ref2)), dtheta, dphi);
    Real3 e{};
    for (std::size_t c = 0; c < 3; ++c) e[c] = g_theta * dtheta[c] + g_phi * dphi[c];
    // A Cartesian gradient e on an atom is the fractional gradient A^T e.
    Real3 frac{};
    for (std::size_t k = 0; k < 3; ++k) frac[k] = A[0][k] * e[0] + A[1][k] * e[1] + A[2][k] * e[2];
    for (const int ref : {ref1, ref2}) {
        const float sign = ref == ref1 ? 1.0f : -1.0f;
        const int owner = Work.Group_Of_Atom[std::size_t(ref)];
        if (owner == 0) {
            for (int k = 0; k < 3; ++k) sink.Add_Atom(job, ref, 1 + k, sign * frac[std::size_t(k)]);
            continue;
        }
        Real3& c_ref = Work.Carried[std::size_t(ref)];
        const int main = Main_Of(job, owner);
        Real3& origin = Work.Origin[std::size_t(main != 0 ? main : owner)];
        for (std::size_t c = 0; c < 3; ++c) {
            c_ref[c] += sign * e[c];
            origin[c] += sign * frac[c];
        }
    }
}

}  // namespace

void Spherical_Offset_Derivatives(float Theta, float Phi, float Chi, float r, float theta, float phi,
                                  std::array<float, 18>& d) {
    const float sT = std::sin(Theta), cT = std::cos(Theta), sP = std::sin(Phi), cP = std::cos(Phi);
    const float sa = std::sin(phi + Chi), ca = std::cos(phi + Chi), st = std::sin(theta), ct = std::cos(theta);
    const float X = ct * sT + st * ca * cT, Y = st * sa;
    const auto set = [&d](int k, float x, float y, float z) {
        d[std::size_t(k)] = x;
        d[std::size_t(6 + k)] = y;
        d[std::size_t(12 + k)] = z;
    };
    const float u = ct * cT - ca * st * sT;
    set(0, r * cP * u, r * sP * u, -r * (ca * st * cT + ct * sT));
    set(1, -r * (sP * X + cP * Y), r * (cP * X - sP * Y), 0.0f);
    const float chi_x = -r * st * (sa * cP * cT + ca * sP), chi_y = r * st * (ca * cP - sa * sP * cT),
                chi_z = r * sa * st * sT;
    set(2, chi_x, chi_y, chi_z);
    set(3, cP * X - sP * Y, sP * X + cP * Y, u);
    const float v = ct * ca * cT - st * sT;
    set(4, r * (cP * v - sP * ct * sa), r * (sP * v + cP * ct * sa), -r * (ca * ct * sT + st * cT));
    set(5, chi_x, chi_y, chi_z);
}

void TLS_Exponent_Position_Gradient(const std::array<float, 3>& h, const Real33& N, const Real3& r,
                                    const std::array<float, 6>& L, const std::array<float, 9>& S, Real3& d) {
    Real3 s{};
    for (std::size_t k = 0; k < 3; ++k) s[k] = N[0][k] * h[0] + N[1][k] * h[1] + N[2][k] * h[2];
    const Real3 a = Cross(r, s);
    const Real33 l{{{L[0], L[3], L[4]}, {L[3], L[1], L[5]}, {L[4], L[5], L[2]}}};
    const Real33 m{{{S[0], S[3], S[4]}, {S[6], S[1], S[5]}, {S[7], S[8], S[2]}}};
    const Real3 la = Apply(l, a), ss = Apply(m, s);
    const Real3 w{la[0] + ss[0], la[1] + ss[1], la[2] + ss[2]};
    const Real3 c = Cross(s, w);
    const float f = -4.0f * 9.869604f;
    d = {f * c[0], f * c[1], f * c[2]};
}

namespace {

// The phase's grouped atoms as the passes read them.
struct Group_Pass {
    Refinement_Model::Refinement_Job& job;
    const Rigid_Body_Gradient_Inputs& in;
    const Derivative_Sink& sink;
    const Real33& N;  // Orth_Cr
    const Real33& A;  // Cr_Orth
    int base = 0, last = 0, nat = 0, offset = 0;
};

// TLS group of group g: its own, or its main group's, or 0.
int TLS_Group_Of(Refinement_Model::Refinement_Job& job, int g, int main) {
    return Group(job, g).TLS_Group_Flag == 1 ? g : (main != 0 && Group(job, main).TLS_Group_Flag == 1 ? main : 0);
}

// Pass 1: fractional and Cartesian gradients of the atoms and their origin sums.
void Atom_Gradients_And_Origin_Sums(const Group_Pass& p) {
    Derivative_Work& Work = Work_Of(p.job);
    const Rigid_Body_Model_Record& model = p.job.Rigid_Body_Model;
    const Rigid_Body_Gradient_Inputs& in = p.in;
    const Real33& N = p.N;
    int g = p.base;
    for (int j = 1; j <= p.nat; ++j) {
        const int i = p.offset + j;
        const auto ii = std::size_t(i);
        const int label = model.Label_Number[ii - 1];
        Work.Group_Of_Atom[ii] = 0;
        Work.Carried[ii] = {};
        if (label == 0) continue;
        if (label == 1) ++g;
        if (g <= p.base || g > p.last) continue;
        if (label == 1) Work.First_Atom[std::size_t(g)] = i;
        Work.Group_Of_Atom[ii] = g;
        Real3 frac{};
        for (std::size_t k = 0; k < 3; ++k)
            frac[k] = -2.0f * Two_Pi * in.u[ii] * (in.A * in.Xs[ii][k] - in.B * in.Xc[ii][k]);
        const int main = Main_Of(p.job, g);
        Real3& origin = Work.Origin[std::size_t(main != 0 ? main : g)];
        for (std::size_t k = 0; k < 3; ++k) origin[k] += frac[k];
        // G = N^T g: the fractional position moves by N times a Cartesian shift.
        for (std::size_t c = 0; c < 3; ++c) Work.G[ii][c] = N[0][c] * frac[0] + N[1][c] * frac[1] + N[2][c] * frac[2];
        // A TLS atom's displacement follows its offset (not the origin): the gradient on its
        // TLS vector joins its Cartesian gradient.
        const int tls = TLS_Group_Of(p.job, g, main);
        if (tls != 0) {
            Real3& centre = Work.TLS_Centre[std::size_t(tls)];
            for (std::size_t c = 0; c < 3; ++c) {
                const float d = 2.0f * in.u[ii] * (in.A * in.DRc[ii][c] + in.B * in.DRs[ii][c]);
                Work.G[ii][c] += d;
                centre[c] += d;
            }
        }
    }
}

// A TLS group that asked for its centre of mass measures the TLS vectors from it: every atom
// counted in that centre moves it by its mass share. Then the satellites hang their gradients
// on their reference atoms.
void Centre_Of_Mass_And_Satellite_Gradients(const Group_Pass& p) {
    Derivative_Work& Work = Work_Of(p.job);
    const Rigid_Body_Model_Record& model = p.job.Rigid_Body_Model;
    int g = p.base;
    for (int j = 1; j <= p.nat; ++j) {
        const int i = p.offset + j;
        const auto ii = std::size_t(i);
        const int label = model.Label_Number[ii - 1];
        if (label == 0) continue;
        if (label == 1) ++g;
        if (g <= p.base || g > p.last) continue;
        const int main = Main_Of(p.job, g);
        const int counted = main != 0 ? main : g;
        const Rigid_Body_Group& owner = Group(p.job, counted);
        // The TLS vectors are measured from the centre (r = p - c), so moving an atom moves every
        // TLS vector of the group back by its mass share. A satellite atom counts in the centre at
        // its offset from the main origin, so that share moves with the reference atom it hangs
        // on and is carried with the rest.
        if (owner.TLS_Group_Flag == 1 && owner.IPG == 1 && owner.Group_Mass > 0.0f) {
            const float share = Atom_Mass(p.job, i) / owner.Group_Mass;
            const Real3& centre = Work.TLS_Centre[std::size_t(counted)];
            for (std::size_t c = 0; c < 3; ++c) Work.G[ii][c] -= share * centre[c];
        }
        const Real3 carried = Work.G[ii];
        if (main != 0) Carry_Satellite_Gradient(p.job, g, i, carried, p.offset, p.nat, p.A, p.sink);
    }
}

// Orientation and internal-coordinate derivatives of atom i of group g (first: the group's
// first atom).
void Add_Orientation_And_Internal_Derivatives(const Group_Pass& p, int g, int main, int first, int i) {
    Derivative_Work& Work = Work_Of(p.job);
    Refinement_Model::Refinement_Job& job = p.job;
    const Rigid_Body_Model_Record& model = job.Rigid_Body_Model;
    const Derivative_Sink& sink = p.sink;
    const auto ii = std::size_t(i);
    const Rigid_Body_Group& group = Group(job, g);
    const Real3& G = Work.G[ii];
    const Atom_Record& atom = job.Atom[ii - 1];
    const Real3 v = Internal_Vector(model.Internal_R[ii - 1], model.Internal_Theta[ii - 1], model.Internal_Phi[ii - 1]);
    std::array<Real3, 3> rows{};
    if (Option(job, g) == Molecule_Group)
        Zmatrix_Rows(job, group, first, i - first + 1, rows);
    else if (Option(job, g) == Three_Point_Group)
        Internal_Rows(job, group, 0, i, rows);  // P9..P11 now spherical
    else
        Internal_Rows(job, group, atom.Mag, i, rows);

    if (main == 0) {
        // Main-group atom: its own gradient and what its satellites hang on it.
        Real3 total = G;
        for (std::size_t c = 0; c < 3; ++c) total[c] += Work.Carried[ii][c];
        sink.Add_Atom(job, first, 7, Dot(Apply(group.dRotation_dTheta, v), total));
        sink.Add_Atom(job, first, 8, Dot(Apply(group.dRotation_dPhi, v), total));
        sink.Add_Atom(job, first, 15, Dot(Apply(group.dRotation_dChi, v), total));
        for (int m = 0; m < 3; ++m) sink.Add_Atom(job, i, 9 + m, Dot(rows[std::size_t(m)], total));
    } else {
        // Satellite atom: the main group's Theta and Phi turn its offset too (the set-up copies
        // them when the satellite has no second reference atom); its own Chi turns it about its
        // z axis.
        const int owner = Work.First_Atom[std::size_t(main)];
        if (group.Reference_Atom[1] == 0 && owner > 0) {
            sink.Add_Atom(job, owner, 7, Dot(Apply(group.dRotation_dTheta, v), G));
            sink.Add_Atom(job, owner, 8, Dot(Apply(group.dRotation_dPhi, v), G));
        }
        sink.Add_Atom(job, first, 15, Dot(Apply(group.dRotation_dChi, v), G));
        for (int m = 0; m < 3; ++m) sink.Add_Atom(job, i, 9 + m, Dot(rows[std::size_t(m)], G));
    }
}

// Derivatives of atom i on the TLS parameters of its TLS group tls.
void Add_TLS_Parameter_Derivatives(const Group_Pass& p, const Refinement_Model::Phase_Pattern_Record& slots, int tls,
                                   int i) {
    Derivative_Work& Work = Work_Of(p.job);
    const Rigid_Body_Gradient_Inputs& in = p.in;
    const auto ii = std::size_t(i);
    const int b = Work.TLS_Block[std::size_t(tls)];
    for (int k = 1; b >= TLS_First_Slot && k <= TLS_Parameter_Count; ++k) {
        const int s = b + k;
        if (s < 1 || s > Refinement_Model::Profile_Slots) break;
        const auto sk = std::size_t(s - 1);
        const float value =
            2.0f * in.u[ii] * (in.A * in.DTc[ii][std::size_t(k - 1)] + in.B * in.DTs[ii][std::size_t(k - 1)]);
        p.sink.Add(slots.Profile_Param_Number[sk], slots.Profile_Code[sk], value);
    }
}

// Pass 2: the group parameters.
void Group_Parameter_Derivatives(const Group_Pass& p, const Refinement_Model::Phase_Pattern_Record& slots) {
    Derivative_Work& Work = Work_Of(p.job);
    Refinement_Model::Refinement_Job& job = p.job;
    const Rigid_Body_Model_Record& model = job.Rigid_Body_Model;
    int g = p.base;
    int first = 0;  // first atom of group g
    int slot = model.TLS_Parameter_Start;
    for (int j = 1; j <= p.nat; ++j) {
        const int i = p.offset + j;
        const auto ii = std::size_t(i);
        const int label = model.Label_Number[ii - 1];
        if (label == 0) continue;
        if (label == 1) {
            ++g;
            first = i;
            if (g > p.base && g <= p.last && Group(job, g).TLS_Group_Flag == 1) {
                Work.TLS_Block[std::size_t(g)] = slot;
                slot += TLS_Parameter_Count;
            }
        }
        if (g <= p.base || g > p.last || first == 0) continue;
        const int main = Main_Of(job, g);
        if (label == 1 && main == 0) {
            const Real3& o = Work.Origin[std::size_t(g)];
            for (int k = 0; k < 3; ++k) p.sink.Add_Atom(job, i, 12 + k, o[std::size_t(k)]);
        }
        Add_Orientation_And_Internal_Derivatives(p, g, main, first, i);
        const int tls = TLS_Group_Of(job, g, main);
        if (tls != 0) Add_TLS_Parameter_Derivatives(p, slots, tls, i);
    }
}

}  // namespace

void Rigid_Body_Group_Derivatives(Refinement_Model::Refinement_Job& job, int pattern, int phase, int nat, int offset) {
    Derivative_Work& Work = Work_Of(job);
    Rigid_Body_Model_Record& model = job.Rigid_Body_Model;
    const Rigid_Body_Gradient_Inputs& in = job.Rigid_Body_Gradients;
    if (pattern < 1 || pattern > Refinement_Model::Max_Patterns || phase < 1 || phase > Refinement_Model::Max_Phases)
        return;
    const int base = model.Phase_Group_Base, last = model.Group_Counter;
    if (last <= base || base < 0 || last > Max_Rigid_Body_Groups) return;
    if (offset < 0 || nat < 0 || offset + nat > Refinement_Model::Max_Atoms) return;

    auto& deriv_array = job.Parameter_Arrays.DERIV;
    const Derivative_Sink sink{deriv_array.data(), int(deriv_array.size()), in.Intensity_Factor};
    const Real33& N = job.Phase[std::size_t(phase - 1)].Orth_Cr_Matrix;
    const Real33& A = job.Phase[std::size_t(phase - 1)].Cr_Orth_Matrix;
    const auto& slots = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];

    for (int g = base + 1; g <= last; ++g) {
        Work.Origin[std::size_t(g)] = {};
        Work.First_Atom[std::size_t(g)] = 0;
        Work.TLS_Block[std::size_t(g)] = 0;
        Work.TLS_Centre[std::size_t(g)] = {};
    }
    const Group_Pass p{job, in, sink, N, A, base, last, nat, offset};
    Atom_Gradients_And_Origin_Sums(p);
    Centre_Of_Mass_And_Satellite_Gradients(p);
    Group_Parameter_Derivatives(p, slots);
}

}  // namespace Refinement_Calc
