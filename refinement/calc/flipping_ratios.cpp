// Flipping ratios R = I+/I- of polarised neutrons,
//   I+- = |FN|^2 + gamma |FM|^2 +- 2 P+- gamma (Re FN Re FM + Im FN Im FM),
// with the nuclear structure factor FN (computed, or given with the data) and the magnetic one
// FM = K sum_atoms fM Occ exp(-Biso s^2) sum_ops (fr + i fi) T_aniso exp(2 pi i (h'.x + h.t)),
// where (fr, fi) is the atom's form factor in its local frame for the rotated scattering vector.
// With an extinction model each of the terms |FN|^2 + gamma^2 |FM|^2, the interference term and
// gamma (1 - gamma) |FM|^2 carries the factors of the spin-state intensities.
#include "refinement/calc/flipping_ratios.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/orbital_form_factors.hpp"
#include "refinement/calc/polarised_extinction.hpp"
#include "refinement/calc/radial_integrals.hpp"
#include "refinement/calc/coded_rotation.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;
using cplx = std::complex<float>;

constexpr double Two_Pi = 6.283185307179586;
constexpr int First_Model_Entry = 19;
constexpr int Model_Entries = Atom_Parameter_Slots - First_Model_Entry + 1;  // 19 .. 64
constexpr int Slot_Ext1 = 13;
constexpr float Vanishing_Intensity = 1e-10f;  // (10^-12 cm)^2

// dFM/dp of every atom's model parameters, kept until dR/dFM is known; grown to the largest
// phase met and never released.
struct Work_Storage {
    std::vector<cplx> dfm;  // natoms x Model_Entries
};
thread_local Work_Storage Work;

bool orbital_keyword(const std::string& t) {
    return t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "OCTU" || t == "DISP" || t == "MULT";
}

LTMD::Mat3<int> operator_rotation(const Phase_Record& ph, int k) {
    return Coded_Rotation(ph.Operator_Rotation[std::size_t(k - 1)]);
}

Real3 times(const LTMD::Mat3<float>& m, const Real3& v) {
    Real3 out{};
    for (int i = 0; i < 3; ++i) out[std::size_t(i)] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

float sign_of(float multiplier) { return multiplier < 0.0f ? -1.0f : 1.0f; }

void add_derivative(Refinement_Job& job, int number, float value) {
    auto& d = job.Parameter_Arrays.DERIV;
    if (number < 1 || number > std::int64_t(d.size())) return;
    d[std::size_t(number - 1)] += value;
}

// FHASEN: the phase of FM in [0, 2 pi).
float magnetic_phase(cplx fm, int cen) {
    constexpr float Pi = 3.14159265f;
    if (cen != 1) return fm.real() < 0.0f ? Pi : 0.0f;
    const float m2 = std::norm(fm);
    float phi = 0.0f;
    if (m2 >= 1e-5f) phi = std::asin(std::clamp(fm.imag() / std::sqrt(m2), -1.0f, 1.0f));
    if (fm.real() < 0.0f) phi = Pi - phi;
    if (phi < 0.0f) phi += 2.0f * Pi;
    return phi;
}

}  // namespace

float Orbital_Model_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                      int offset, int cen, const std::array<float, 3>& h, float s2) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    auto& arrays = job.Reflection_Arrays;
    const std::int64_t row = reflection - 1, col = pattern - 1;
    const int natoms = std::clamp(nat, 0, std::max(Max_Atoms - offset, 0));
    nsym = std::clamp(nsym, 0, Max_Operators);
    const bool acentric = cen == 1;
    const bool derivatives = job.Job.N_Refined_Parameters > 0 && std::abs(job.Per_Pattern_Block[0].Job) < 2;
    const bool fn_given = job.Job.Inuc != 0;
    if (derivatives && Work.dfm.size() < std::size_t(natoms) * Model_Entries)
        Work.dfm.resize(std::size_t(natoms) * Model_Entries);

    // Scale factor selected by the reflection: rows 1 to 5, or 12 for identifier 6.
    const int id = std::abs(arrays.ICOD(row, col));
    int scale_slot = 0;
    if (id >= 1 && id <= 5) scale_slot = id;
    else if (id == 6) scale_slot = 12;
    else
        LTMD_Messages::Show_Error_Box("  Warning!!, Integer identifying scale factor larger than 6. A zero is assumed.");
    const float K = scale_slot ? pp.Profile_Value[std::size_t(scale_slot - 1)] : 0.0f;

    const Real3 u = LTMD_REFLECTIONS_UTILITIES::Cartesian_Unit_Vector_Of_Hkl(h, ph.Cell);
    cplx fn = 0.0f, fm = 0.0f;
    Atom_Derivatives dfr{}, dfi{};
    for (int i = 0; i < natoms; ++i) {
        const int atom = offset + i + 1;
        Atom_Record& a = job.Atom[std::size_t(atom - 1)];
        const auto v = a.Param;  // the models may rewrite their phases; the sums use this copy
        const float tiso = std::exp(-v[3] * s2);
        const bool orbital = orbital_keyword(a.Typ);
        const bool mpol = a.Typ == "MPOL";
        const int entry = a.Pattern_Species[std::size_t(pattern - 1)][0];
        cplx b = 0.0f;
        const int j = std::abs(entry);
        if (j >= 1 && j <= Max_Scattering_Entries)
            b = {pat.Scattering_Factor[std::size_t(j - 1)].Dfp, pat.Scattering_Factor[std::size_t(j - 1)].Dfpp};

        // Magnetic amplitude: fM times the per-operator (fr, fi); per model parameter the
        // derivative of the operator's amplitude (dfM/dp for "MPOL", whose fr is 1; the model's
        // derivative vectors for the orbital keywords, whose fM is 1).
        float f_m = 0.0f, fr = 0.0f, fi = 0.0f;
        std::array<float, Model_Entries> mpol_d{};
        bool model_derivatives = false;
        if (entry <= 0 && mpol) {
            std::array<float, 4> jl{}, dj{};
            Tabulated_Radial_Integrals(job, pattern, -a.Pattern_Species[std::size_t(pattern - 1)][1], s2, jl, dj);
            f_m = Magneton_Scattering_Length * (v[18] * jl[0] + v[19] * jl[1] + v[20] * jl[2] + v[21] * jl[3]);
            fr = 1.0f;
            // dfM/dp itself, not relative to fM: a moment that starts at zero keeps its derivative.
            model_derivatives = true;
            for (int p = 0; p < 4; ++p)
                if (a.Code[std::size_t(18 + p)] != 0.0f) mpol_d[std::size_t(p)] = Magneton_Scattering_Length * jl[std::size_t(p)];
        } else if (entry <= 0) {
            f_m = 1.0f;
            model_derivatives = orbital && entry < 0;
        }
        const LTMD::Mat3<float>* frame = nullptr;
        if (orbital && a.Spc >= 1 && a.Spc <= Max_Orbital_Frames)
            frame = &job.Job.Orbital_Frame[std::size_t(a.Spc - 1)].Local_Frame_Matrix;
        const Real3 lu = frame ? times(*frame, u) : u;
        const Real3 blu = times(ph.Cell.Orth_Cr_cel, lu);

        float ar = 0, ai = 0, sr = 0, si = 0;      // nuclear sums
        float mrc = 0, mic = 0, mrs = 0, mis = 0;  // magnetic sums
        cplx* dsum = derivatives ? Work.dfm.data() + std::size_t(i) * Model_Entries : nullptr;
        std::array<float, Model_Entries> drc{}, dic{}, drs{}, dis{};
        for (int k = 1; k <= nsym; ++k) {
            const LTMD::Mat3<int> r = operator_rotation(ph, k);
            const Real3& t = ph.Operator_Translation[std::size_t(k - 1)];
            Real3 hr{};
            for (int c = 0; c < 3; ++c)
                hr[std::size_t(c)] = h[0] * float(r[0][c]) + h[1] * float(r[1][c]) + h[2] * float(r[2][c]);
            const float turns = hr[0] * v[0] + hr[1] * v[1] + hr[2] * v[2] + h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
            const float phi = float(Two_Pi * double(turns));
            const float c = std::cos(phi), sn = std::sin(phi);
            const float ta = std::exp(-(v[12] * hr[0] * hr[0] + v[13] * hr[1] * hr[1] + v[14] * hr[2] * hr[2] +
                                        2.0f * v[15] * hr[0] * hr[1] + 2.0f * v[16] * hr[0] * hr[2] +
                                        2.0f * v[17] * hr[1] * hr[2]));
            float gr = 1.0f, gi = 0.0f;
            if (entry < 0 && !fn_given && Object_Routines.Object_Form_Factor) {
                Atom_Derivatives od{}, odi{};
                Object_Routines.Object_Form_Factor(job, pattern, phase, entry, atom, s2, hr, gr, gi, od, odi);
            }
            if (orbital && entry < 0) {
                // Direction of the scattering vector in the atom's local frame for this operator.
                Real3 rb{};
                for (int row3 = 0; row3 < 3; ++row3)
                    rb[std::size_t(row3)] = float(r[row3][0]) * blu[0] + float(r[row3][1]) * blu[1] + float(r[row3][2]) * blu[2];
                const Real3 d = times(ph.Cell.Cr_Orth_cel, rb);
                fr = 0.0f;
                fi = 0.0f;
                Orbital_Form_Factor_Options(job, pattern, atom, s2, d, fr, fi, derivatives ? &dfr : nullptr,
                                            derivatives ? &dfi : nullptr);
            }
            const float tc = ta * c, ts = ta * sn;
            ar += gr * tc;
            ai += gi * tc;
            mrc += fr * tc;
            mic += fi * tc;
            if (acentric) {
                sr += gr * ts;
                si += gi * ts;
                mrs += fr * ts;
                mis += fi * ts;
            }
            if (!dsum || !model_derivatives) continue;
            for (int p = 0; p < Model_Entries; ++p) {
                const float dr = mpol ? mpol_d[std::size_t(p)] : dfr[std::size_t(18 + p)];
                const float di = mpol ? 0.0f : dfi[std::size_t(18 + p)];
                drc[std::size_t(p)] += dr * tc;
                dic[std::size_t(p)] += di * tc;
                if (acentric) {
                    drs[std::size_t(p)] += dr * ts;
                    dis[std::size_t(p)] += di * ts;
                }
            }
        }
        const float w = v[4] * tiso;
        fn += b * w * cplx(ar - si, sr + ai);
        fm += f_m * w * cplx(mrc - mis, mrs + mic);
        if (dsum)
            for (int p = 0; p < Model_Entries; ++p)
                dsum[p] = model_derivatives ? (mpol ? 1.0f : f_m) * w * K *
                                                  cplx(drc[std::size_t(p)] - dis[std::size_t(p)],
                                                       drs[std::size_t(p)] + dic[std::size_t(p)])
                                            : cplx(0.0f);
    }
    if (fn_given) fn = {arrays.REFS(row, 4, col), arrays.REFS(row, 5, col)};
    fm *= K;

    // Stored parts.
    const float flag = float(cen);
    const float fm2 = std::norm(fm), fn2 = std::norm(fn);
    const std::int64_t bk_row =
        std::int64_t(job.Refinement_Limits.MaxPOINT) - job.Refinement_Limits.MaxREFLX + reflection - 1;
    if (bk_row >= 0 && bk_row < job.Pattern_Point_Arrays.BK.Rows) job.Pattern_Point_Arrays.BK(bk_row, col) = fm2;
    arrays.GGI(row, col) = fn.real() * flag;
    arrays.CCI(row, col) = fn.imag() * flag;
    arrays.ASFA(row, col) = fm.real() * flag;
    arrays.BSFA(row, col) = fm.imag() * flag;
    if (pat.Fou != 0) arrays.FHASEN(row, col) = magnetic_phase(fm, cen);

    // Intensities of the two spin states.
    const float gamma = arrays.GAM(row, col);
    const float pplus = job.Job.Polarp, pminus = job.Job.Polarm;
    const float x = fn.real() * fm.real() + fn.imag() * fm.imag();
    const bool extinction = ph.Ext_Model != 0;
    Polarised_Extinction e;
    if (extinction)
        e = Polarised_Extinction_Factors(job, pattern, reflection, phase, h, s2,
                                         {fn.real(), fn.imag(), fm.real(), fm.imag()});
    const float y1 = e.y_plus, y2 = e.y_minus, y3 = e.y_3;
    const float cp = 0.5f * (y1 * (1 + pplus) + y2 * (1 - pplus)), dp = 0.5f * (y1 * (1 + pplus) - y2 * (1 - pplus));
    const float cm = 0.5f * (y1 * (1 - pminus) + y2 * (1 + pminus)), dm = 0.5f * (y1 * (1 - pminus) - y2 * (1 + pminus));
    float i_plus = 0.0f, i_minus = 0.0f;
    const float m = fn2 + gamma * gamma * fm2, q = gamma * (1.0f - gamma) * fm2;
    if (extinction) {
        i_plus = m * cp + 2.0f * gamma * dp * x + y3 * q;
        i_minus = m * cm + 2.0f * gamma * dm * x + y3 * q;
    } else {
        i_plus = fn2 + gamma * fm2 + 2.0f * pplus * gamma * x;
        i_minus = fn2 + gamma * fm2 - 2.0f * pminus * gamma * x;
    }
    // No scattering (a forbidden reflection leaves only rounding in FN and FM): no ratio to form.
    if (std::fabs(i_minus) < Vanishing_Intensity) return 1.0f;
    const float R = i_plus / i_minus;
    if (!derivatives) return R;

    // dR/dRe FM and dR/dIm FM, through the extinction factors where there are some.
    float dr_re = 0.0f, dr_im = 0.0f;
    std::array<float, 3> dr_dy{};
    if (extinction) {
        const float ip_re = 2.0f * gamma * gamma * fm.real() * cp + 2.0f * gamma * dp * fn.real() + y3 * 2.0f * gamma * (1 - gamma) * fm.real();
        const float ip_im = 2.0f * gamma * gamma * fm.imag() * cp + 2.0f * gamma * dp * fn.imag() + y3 * 2.0f * gamma * (1 - gamma) * fm.imag();
        const float im_re = 2.0f * gamma * gamma * fm.real() * cm + 2.0f * gamma * dm * fn.real() + y3 * 2.0f * gamma * (1 - gamma) * fm.real();
        const float im_im = 2.0f * gamma * gamma * fm.imag() * cm + 2.0f * gamma * dm * fn.imag() + y3 * 2.0f * gamma * (1 - gamma) * fm.imag();
        const std::array<float, 3> ip_y = {0.5f * (1 + pplus) * (m + 2.0f * gamma * x), 0.5f * (1 - pplus) * (m - 2.0f * gamma * x), q};
        const std::array<float, 3> im_y = {0.5f * (1 - pminus) * (m + 2.0f * gamma * x), 0.5f * (1 + pminus) * (m - 2.0f * gamma * x), q};
        for (std::size_t k = 0; k < 3; ++k) dr_dy[k] = (ip_y[k] - R * im_y[k]) / i_minus;
        dr_re = (ip_re - R * im_re) / i_minus + dr_dy[0] * e.g[0] + dr_dy[1] * e.g[2] + dr_dy[2] * e.g[4];
        dr_im = (ip_im - R * im_im) / i_minus + dr_dy[0] * e.g[1] + dr_dy[1] * e.g[3] + dr_dy[2] * e.g[5];
    } else {
        const float ip_re = 2.0f * gamma * fm.real() + 2.0f * pplus * gamma * fn.real();
        const float ip_im = 2.0f * gamma * fm.imag() + 2.0f * pplus * gamma * fn.imag();
        const float im_re = 2.0f * gamma * fm.real() - 2.0f * pminus * gamma * fn.real();
        const float im_im = 2.0f * gamma * fm.imag() - 2.0f * pminus * gamma * fn.imag();
        dr_re = (ip_re - R * im_re) / i_minus;
        dr_im = (ip_im - R * im_im) / i_minus;
    }

    if (scale_slot && K > 1e-4f) {
        const std::size_t s = std::size_t(scale_slot - 1);
        add_derivative(job, pp.Profile_Param_Number[s],
                       sign_of(pp.Profile_Code[s]) * (fm.real() / K * dr_re + fm.imag() / K * dr_im));
    }
    if (extinction)
        for (std::size_t i = 0; i < 6; ++i) {
            const std::size_t s = std::size_t(Slot_Ext1 - 1) + i;
            add_derivative(
                job, pp.Profile_Param_Number[s],
                sign_of(pp.Profile_Code[s]) * (dr_dy[0] * e.e_plus[i] + dr_dy[1] * e.e_minus[i] + dr_dy[2] * e.e_3[i]));
        }
    for (int i = 0; i < natoms; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(offset + i)];
        if (a.N_t < 4) continue;
        const cplx* dsum = Work.dfm.data() + std::size_t(i) * Model_Entries;
        for (int p = 0; p < Model_Entries; ++p) {
            const std::size_t slot = std::size_t(First_Model_Entry - 1 + p);
            if (a.Param_Number[slot] == 0) continue;
            add_derivative(job, a.Param_Number[slot],
                           sign_of(a.Code[slot]) * (dr_re * dsum[p].real() + dr_im * dsum[p].imag()));
        }
    }
    return R;
}

}  // namespace Refinement_Calc
