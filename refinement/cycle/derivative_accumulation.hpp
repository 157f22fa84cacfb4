// Profile derivative accumulation: the derivative of one reflection's contribution to a point
// with respect to every refined parameter, DERSTO(s, j) x Iw x C_j, added to DERIV. DERSTO
// holds the derivative of the reflection quantity parameter j acts on (times |F|^2 and the
// corrections); C_j converts that quantity's change into the change of the profile value.
//
// The chain factors are the derivatives of the logarithm of the reflection's contribution
// Omega(P, H, eta, S_L, D_L) x A, where A = 1 - S is the asymmetry factor of the Gaussian odd
// terms (A held at its floor 1.0e-4 has no derivative). What DERSTO holds for each role:
//   widths            |F|^2 x d(HG^2)/dp (the squared width), HL: |F|^2 x dHL/dp
//   positions         |F|^2 x dP/dp in degrees; the cell coefficients and the components of
//                     a propagation vector twice that, so their factor is half the position's
//   mixing and shape  |F|^2 x d(eta or m)/dp (X and Xr: |F|^2 2theta), except X of profile 7
//                     (|F|^2 while HL moves by X tan theta)
//   asymmetry         -|F|^2 / tan theta (Asy1, Asy2), -|F|^2 / tan 2theta (Asy3, Asy4)
#pragma once

#include <array>
#include <cmath>

#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The width a reflection routine puts in place of a negative squared Gaussian width or a
// negative Lorentzian width. A width held at it no longer follows its parameters: their chain
// factors are 0 (dividing by it would give factors of 1e10 that swamp the normal matrix).
inline constexpr float Replaced_Width = 1.0e-10f;
inline bool Width_Follows_Parameters(float width) { return width > Replaced_Width; }

// Profile 7 (pseudo-Voigt of separate Gaussian and Lorentzian widths HALFG(k), HALFL(k) with
// axial divergence): n pattern, k reflection, s overlap slot (1-based), b0 the first profile
// slot of the reflection's own parameter block (0: none); Iw the reflection's weight at the
// point, Omega the profile value, Fa and Fb the asymmetry odd terms, A the asymmetry factor;
// size_flag: the nine Lorentzian size parameters take the factor 1. `state` is the profile
// state the point routine passed to Profile_Function_Value for this reflection (Delta, H,
// Asymmetry and the five derivatives of the value). Nothing is added when Omega A <= 1.0e-10.
// `asym`, when given, holds the asymmetry terms the point routine formed for this reflection
// at z = Delta / H (Reflection_Asymmetry), which are then not formed again.
struct Asymmetry_Terms;
void Accumulate_Derivatives_Profile7(Refinement_Model::Refinement_Job& job, int n, int k, int s, int b0, float Iw,
                                     float Omega, float Fa, float Fb, float A, bool size_flag,
                                     const Profile_Work_State& state, const Asymmetry_Terms* asym = nullptr);

// Profile 12 (pseudo-Voigt of one width H with axial divergence): as above, for the phase ph
// of the reflection; S the asymmetry sum (A = 1 - S unless floored). deta_dH is the change of
// the mixing parameter with the width (xi when eta = Shape1 + X 2theta + xi H), 0 when the
// caller's eta does not depend on H. k is the reflection (0: not known, the row is read from
// DERSTO; see Add_Reflection_Derivatives).
void Accumulate_Derivatives_Profile12(Refinement_Model::Refinement_Job& job, int n, int ph, int s, int b0, float Iw,
                                      float Omega, float Fa, float Fb, float S, float A,
                                      const Profile_Work_State& state, float deta_dH = 0.0f, int k = 0);

// ---------------------------------------------------------------------------------------
// What the point routines share.

// The roles a refined parameter can have in a reflection's profile, in the order in which a
// parameter number that occurs in two roles takes the later one.
enum class Profile_Role : unsigned char {
    Width,          // U, V, W (slots 3 to 5)
    Strain,         // the fifteen strain parameters (18 to 32)
    X,              // 15
    Width_Second,   // second-wavelength U, V, W (43 to 45)
    Width_Right,    // profile 11: Ur, Vr, Wr (46 to 48)
    Eta_Right,      // profile 11: Etar0 (49)
    Eta_Right_X,    // profile 11: Xr (50)
    GauSiz,         // 34
    Y,              // 16
    Size,           // LorSiz and the eight further size parameters (51 to 59)
    Shape1,         // 17
    Cell,           // metric A to F (6 to 11) and the phase's propagation-vector components
    Xi,             // Lorentzian strain coefficient (33)
    Position,       // pattern Zero, SyCos, SySin, Lambda; Zero_ph, SyCos_ph, SySin_ph (95 to
                    // 97); Shift1 to Shift3 (38 to 40); the shift block (64 to 84) when the
                    // phase's shift model is on
    Own_Gauss,      // the reflection's own block b0 .. b0 + 4: HG^2 term, HL term, position,
    Own_Lorentz,    // tan^2 theta term of HG^2, 1/cos theta term of HL
    Own_Position,
    Own_Tan2,
    Own_Size,
    S_L,            // 41 (profile 11: the first further width term)
    D_L,            // 42 (profile 11: the second further width term)
    Asy_Fa,         // Asy1 (14), Asy3 (36)
    Asy_Fb,         // Asy2 (35), Asy4 (37)
    Count
};
using Role_Factors = std::array<float, std::size_t(Profile_Role::Count)>;
inline float& Factor(Role_Factors& f, Profile_Role r) { return f[std::size_t(r)]; }

// Every factor 1.
Role_Factors Unit_Role_Factors();

// DERIV(j) += DERSTO(s, j) x Iw x C(role of j) for j = 1 .. NPAR, C = 1 for a parameter of no
// role (scale, atoms, structure, corrections). n pattern, ph phase, s overlap slot, b0 first
// slot of the own block (0 none), all 1-based.
void Add_Reflection_Derivatives(Refinement_Model::Refinement_Job& job, int n, int ph, int s, int b0, float Iw,
                                const Role_Factors& c);

// The same for reflection k (1-based) from the row that Store_Reflection_Row left for it in
// slot s: only the parameters with a non-zero entry are visited, each with the role found
// once for the reflection, and DERIV receives the same products as above. Without a stored
// row of that reflection (k, n, ph, b0, NPAR and the allocation of DERSTO as stored) it reads DERSTO
// as above.
void Add_Reflection_Derivatives(Refinement_Model::Refinement_Job& job, int n, int k, int ph, int s, int b0, float Iw,
                                const Role_Factors& c);

// The row Store_Reflection_Row left for reflection k of phase ph in slot s (own block b0)
// while DERSTO still holds it for NPAR parameters, else null; and such a row's terms added to
// DERIV as the routine above adds them.
const Reflection_Row_Tag* Stored_Reflection_Row(Refinement_Model::Refinement_Job& job, int n, int k,
                                                                 int ph, int s, int b0);
void Add_Stored_Reflection_Row(Refinement_Model::Refinement_Job& job, const Reflection_Row_Tag& tag,
                               int s, float Iw, const Role_Factors& c);

// Keeps the non-zero entries of DERSTO(s, 1..NPAR) with the role of each parameter in the
// profile of reflection k of phase ph in pattern n (own block b0, 0 none), for every point
// under the reflection. The reflection routine calls it once per reflection and cycle, right
// after it writes the row; whoever writes DERSTO(s, .) without calling it afterwards must call
// Clear_Reflection_Rows. The rows are the job's (Reflection_Rows_Work), so that the points
// that read them may be computed on other threads than the one that stored them. The store
// grows with DERSTO's dimensions only (once per job). `row`, when given, holds
// DERSTO(s, 1..NPAR) contiguously (the routine's DERIV), read instead of the strided store.
void Store_Reflection_Row(Refinement_Model::Refinement_Job& job, int n, int k, int ph, int s, int b0,
                          const float* row = nullptr);
// The same for `npar` parameters, in a store Size_Reflection_Row_Store has sized for them
// (outside a block): rows of different slots may so be kept on several threads at once, while
// the calling thread prepares further reflections.
void Store_Reflection_Row_Of(Refinement_Model::Refinement_Job& job, int npar, int n, int k, int ph, int s, int b0,
                             const float* row);
// The store's room for NPAR parameters in every slot.
void Size_Reflection_Row_Store(Refinement_Model::Refinement_Job& job);
void Clear_Reflection_Rows(Refinement_Model::Refinement_Job& job);

// The Gaussian asymmetry of a reflection at z = Delta / H_k: Fa = 2 z exp(-z^2),
// Fb = Fa (4 z^2 - 3), S = (Asy1 Fa + Asy2 Fb) / tan theta + (Asy3 Fa + Asy4 Fb) / tan 2theta,
// A = 1 - S (1.0e-4 when not positive) and dS/dz. Without asymmetry A = 1 and the rest 0.
struct Asymmetry_Terms {
    bool Applies = false;  // the reflection lies within AsyLim
    bool Varies = false;   // A is not floored: it has derivatives
    float Fa = 0.0f;
    float Fb = 0.0f;
    float S = 0.0f;
    float A = 1.0f;
    float dS_dz = 0.0f;
};
Asymmetry_Terms Reflection_Asymmetry(const Refinement_Model::Phase_Pattern_Record& r, bool applies, float z,
                                     float tan_theta, float tan_2theta);

// What the asymmetry takes from the reflection alone (Asy1 to Asy4, 1 / tan theta and
// 1 / tan 2theta, 0 for a tangent of 0), and the same terms as Reflection_Asymmetry's from them
// at z, for the many points of one reflection.
struct Asymmetry_Constants {
    bool Applies = false;
    float Asy1 = 0.0f, Asy2 = 0.0f, Asy3 = 0.0f, Asy4 = 0.0f;
    float C1 = 0.0f, C2 = 0.0f;
};
Asymmetry_Constants Reflection_Asymmetry_Constants(const Refinement_Model::Phase_Pattern_Record& r, bool applies,
                                                   float tan_theta, float tan_2theta);
inline Asymmetry_Terms Reflection_Asymmetry(const Asymmetry_Constants& k, float z) {
    Asymmetry_Terms t;
    if (!k.Applies) return t;
    t.Applies = true;
    // exp(-z^2) serves both the odd terms and their slopes: -(z z) and (-z) z are the same float
    const float z2 = z * z;
    const float e = std::exp(-z2);
    t.Fa = 2.0f * z * e;
    t.Fb = t.Fa * (4.0f * z * z - 3.0f);
    t.S = (k.Asy1 * t.Fa + k.Asy2 * t.Fb) * k.C1 + (k.Asy3 * t.Fa + k.Asy4 * t.Fb) * k.C2;
    t.A = 1.0f - t.S;
    if (t.A <= 0.0f) {
        t.A = 1.0e-4f;
        return t;
    }
    t.Varies = true;
    // dFa/dz = 2 exp(-z^2) (1 - 2 z^2); dFb/dz = dFa/dz (4 z^2 - 3) + 8 z Fa
    const float dfa = 2.0f * e * (1.0f - 2.0f * z2);
    const float dfb = dfa * (4.0f * z2 - 3.0f) + 8.0f * z * t.Fa;
    t.dS_dz = (k.Asy1 * dfa + k.Asy2 * dfb) * k.C1 + (k.Asy3 * dfa + k.Asy4 * dfb) * k.C2;
    return t;
}

// The number of refined parameters the point routines work with: NPAR, bounded by the
// derivative arrays (in a block pass, the count the pass started with).
int Point_Parameter_Count(Refinement_Model::Refinement_Job& job);

// Below this, Omega A counts as no contribution (profiles 7 and 12): no derivatives are added.
inline constexpr float Least_Profile_Contribution = 1.0e-10f;

// What profile 7's chain factors take from its reflection alone: the Gaussian and Lorentzian
// widths HG, HL and the width H of the profile, tan theta t, the strain width D (HSS) and xi
// of the slot, the changes of H and of the mixing with HG and HL, the size switch (the nine
// Lorentzian size parameters take the factor 1) and whether the asymmetry applies.
struct Profile7_Reflection_Terms {
    float HG = 0.0f, HL = 0.0f, H = 0.0f, t = 0.0f, D = 0.0f, xi = 0.0f;
    float dh_dhg = 0.0f, dh_dhl = 0.0f, de_dhg = 0.0f, de_dhl = 0.0f;
    bool size_flag = false;
    bool asymmetric = false;
};

// Profile 7's chain factors at one point: Omega the profile value and d_* its derivatives
// (as Profile_Function_Value leaves them), asym_dP and asym_dH the asymmetry's share of
// d ln / dP and d ln / dH, Fa, Fb, A and S the asymmetry terms. Every role Accumulate_
// Derivatives_Profile7 does not set keeps the factor 1.
inline void Profile7_Factors(const Profile7_Reflection_Terms& r, float Omega, float d_Position, float d_H,
                             float d_Eta, float d_S_L, float d_D_L, float asym_dP, float asym_dH, float Fa,
                             float Fb, float A, float S, Role_Factors& c) {
    const float g_H = d_H / Omega + asym_dH;
    const float g_eta = d_Eta / Omega;
    // a_G: d ln / dHG over HG, so that a_G / 2 is d ln / d(HG^2); a_L: d ln / dHL.
    const float a_G = Width_Follows_Parameters(r.HG) ? (g_H * r.dh_dhg + g_eta * r.de_dhg) / r.HG : 0.0f;
    const float a_L = r.HL == Replaced_Width ? 0.0f : g_H * r.dh_dhl + g_eta * r.de_dhl;
    const float a_P = d_Position / Omega + asym_dP;
    const float xi = r.xi, D = r.D, t = r.t;
    c.fill(1.0f);
    Factor(c, Profile_Role::Width) = 0.5f * a_G;
    Factor(c, Profile_Role::Width_Second) = 0.5f * a_G;
    Factor(c, Profile_Role::GauSiz) = 0.5f * a_G;
    // HG^2 holds D^2 (1 - xi)^2 tan^2 theta and HL xi D tan theta; DERSTO holds d(D^2) tan theta / 2
    Factor(c, Profile_Role::Strain) = (D > 0.0f ? xi * a_L / D : 0.0f) + (1.0f - xi) * (1.0f - xi) * a_G * t;
    Factor(c, Profile_Role::X) = a_L * t;
    Factor(c, Profile_Role::Y) = a_L;
    Factor(c, Profile_Role::Size) = r.size_flag ? 1.0f : a_L;
    Factor(c, Profile_Role::Xi) = (xi - 1.0f) * a_G * D * t + a_L;
    Factor(c, Profile_Role::Position) = a_P;
    Factor(c, Profile_Role::Cell) = 0.5f * a_P;
    Factor(c, Profile_Role::Own_Gauss) = 0.5f * a_G;
    Factor(c, Profile_Role::Own_Lorentz) = a_L;
    Factor(c, Profile_Role::Own_Position) = a_P;
    Factor(c, Profile_Role::Own_Tan2) = 0.5f * a_G;
    Factor(c, Profile_Role::Own_Size) = a_L;
    Factor(c, Profile_Role::S_L) = r.asymmetric ? d_S_L / Omega : 0.0f;
    Factor(c, Profile_Role::D_L) = r.asymmetric ? d_D_L / Omega : 0.0f;
    // Asy1..Asy4: d ln A / dAsy over what DERSTO holds (-1/tan), 0 when A is floored
    const bool varies = r.asymmetric && (1.0f - S) > 0.0f && A > 0.0f;
    Factor(c, Profile_Role::Asy_Fa) = varies ? Fa / A : 0.0f;
    Factor(c, Profile_Role::Asy_Fb) = varies ? Fb / A : 0.0f;
}

}  // namespace Refinement_Cycle
