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

// dFM/dp of every atom's model parameters, kept until dR/dFM is known; the job's (its
// Work_Slot), grown to the largest phase met and never released.
struct Work_Storage {
    std::vector<cplx> dfm;  // natoms x Model_Entries
};
Work_Storage& Work_Of(Refinement_Job& job) { return job.Structure_Factor_Work.Flipping_Ratios.Get<Work_Storage>(); }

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

// Scale factor selected by the reflection's identifier: rows 1 to 5, or 12 for identifier 6;
// 0 (no scale) with a warning for any other.
int Reflection_Scale_Slot(int id) {
    if (id >= 1 && id <= 5) return id;
    if (id == 6) return 12;
    LTMD_Messages::Show_Error_Box("  Warning!!, Integer identifying scale factor larger than 6. A zero is assumed.");
    return 0;
}

using Atom_Params = decltype(Atom_Record::Param);

// What the atom sums of one reflection read, with the form factors' derivative scratch that
// carries from one operator and atom to the next.
struct Orbital_Reflection {
    Refinement_Job& job;
    const Phase_Record& ph;
    const Pattern_Record& pat;
    int pattern = 0, phase = 0, nsym = 0;
    const std::array<float, 3>& h;
    float s2 = 0.0f;
    bool acentric = false, derivatives = false, fn_given = false;
    float K = 0.0f;
    Atom_Derivatives dfr{}, dfi{};
};

// One atom's model as the operator sums read it.
struct Orbital_Atom {
    int atom = 0;  // 1-based
    const Atom_Params& v;
    int entry = 0;
    bool orbital = false, mpol = false;
};

// Magnetic amplitude: fM times the per-operator (fr, fi); per model parameter the derivative of
// the operator's amplitude (dfM/dp for "MPOL", whose fr is 1; the model's derivative vectors for
// the orbital keywords, whose fM is 1).
struct Magnetic_Amplitude {
    float f_m = 0.0f, fr = 0.0f, fi = 0.0f;
    std::array<float, Model_Entries> mpol_d{};
    bool model_derivatives = false;
};

Magnetic_Amplitude Atom_Magnetic_Amplitude(Orbital_Reflection& r, const Atom_Record& a, const Orbital_Atom& o) {
    Magnetic_Amplitude m;
    const auto& v = o.v;
    if (o.entry <= 0 && o.mpol) {
        std::array<float, 4> jl{}, dj{};
        Tabulated_Radial_Integrals(r.job, r.pattern, -a.Pattern_Species[std::size_t(r.pattern - 1)][1], r.s2, jl, dj);
        m.f_m = Magneton_Scattering_Length * (v[18] * jl[0] + v[19] * jl[1] + v[20] * jl[2] + v[21] * jl[3]);
        m.fr = 1.0f;
        // dfM/dp itself, not relative to fM: a moment that starts at zero keeps its derivative.
        m.model_derivatives = true;
        for (int p = 0; p < 4; ++p)
            if (a.Code[std::size_t(18 + p)] != 0.0f) m.mpol_d[std::size_t(p)] = Magneton_Scattering_Length * jl[std::size_t(p)];
    } else if (o.entry <= 0) {
        m.f_m = 1.0f;
        m.model_derivatives = o.orbital && o.entry < 0;
    }
    return m;
}

// Nuclear and magnetic cosine and sine sums of one atom over the operators, with the model
// parameters' derivative sums.
struct Orbital_Operator_Sums {
    float ar = 0, ai = 0, sr = 0, si = 0;      // nuclear sums
    float mrc = 0, mic = 0, mrs = 0, mis = 0;  // magnetic sums
    std::array<float, Model_Entries> drc{}, dic{}, drs{}, dis{};
};

void Sum_Atom_Over_Operators(Orbital_Reflection& r, const Orbital_Atom& o, Magnetic_Amplitude& m,
                             const LTMD::Mat3<float>* frame, bool with_derivatives, Orbital_Operator_Sums& s) {
    const Phase_Record& ph = r.ph;
    const std::array<float, 3>& h = r.h;
    const auto& v = o.v;
    for (int k = 1; k <= r.nsym; ++k) {
        const LTMD::Mat3<int> rot = operator_rotation(ph, k);
        const Real3& t = ph.Operator_Translation[std::size_t(k - 1)];
        Real3 hr{};
        for (int c = 0; c < 3; ++c)
            hr[std::size_t(c)] = h[0] * float(rot[0][c]) + h[1] * float(rot[1][c]) + h[2] * float(rot[2][c]);
        const float turns = hr[0] * v[0] + hr[1] * v[1] + hr[2] * v[2] + h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
        const float phi = float(Two_Pi * double(turns));
        const float c = std::cos(phi), sn = std::sin(phi);
        const float ta = std::exp(-(v[12] * hr[0] * hr[0] + v[13] * hr[1] * hr[1] + v[14] * hr[2] * hr[2] +
                                    2.0f * v[15] * hr[0] * hr[1] + 2.0f * v[16] * hr[0] * hr[2] +
                                    2.0f * v[17] * hr[1] * hr[2]));
        float gr = 1.0f, gi = 0.0f;
        if (o.entry < 0 && !r.fn_given && Object_Routines.Object_Form_Factor) {
            Atom_Derivatives od{}, odi{};
            Object_Routines.Object_Form_Factor(r.job, r.pattern, r.phase, o.entry, o.atom, r.s2, hr, gr, gi, od, odi);
        }
        if (o.orbital && o.entry < 0) {
            // Direction of the scattering vector in the atom's local frame for this operator. The
            // atom at R x + t carries the reference density turned by R, whose form factor at Q is
            // the reference one at R^-1 Q: the Cartesian vector of h R, the indices its phase uses.
            const Real3 q = LTMD_REFLECTIONS_UTILITIES::Cartesian_Unit_Vector_Of_Hkl(hr, ph.Cell);
            const Real3 d = frame ? times(*frame, q) : q;
            m.fr = 0.0f;
            m.fi = 0.0f;
            Orbital_Form_Factor_Options(r.job, r.pattern, o.atom, r.s2, d, m.fr, m.fi, r.derivatives ? &r.dfr : nullptr,
                                        r.derivatives ? &r.dfi : nullptr);
        }
        const float tc = ta * c, ts = ta * sn;
        s.ar += gr * tc;
        s.ai += gi * tc;
        s.mrc += m.fr * tc;
        s.mic += m.fi * tc;
        if (r.acentric) {
            s.sr += gr * ts;
            s.si += gi * ts;
            s.mrs += m.fr * ts;
            s.mis += m.fi * ts;
        }
        if (!with_derivatives) continue;
        for (int p = 0; p < Model_Entries; ++p) {
            const float dr = o.mpol ? m.mpol_d[std::size_t(p)] : r.dfr[std::size_t(18 + p)];
            const float di = o.mpol ? 0.0f : r.dfi[std::size_t(18 + p)];
            s.drc[std::size_t(p)] += dr * tc;
            s.dic[std::size_t(p)] += di * tc;
            if (r.acentric) {
                s.drs[std::size_t(p)] += dr * ts;
                s.dis[std::size_t(p)] += di * ts;
            }
        }
    }
}

// Adds atom i's (0-based within the phase) terms to FN and FM and, with derivatives, keeps its
// dFM/dp in the work storage.
void Add_Atom_Orbital_Sums(Orbital_Reflection& r, int i, int offset, cplx& fn, cplx& fm) {
    Work_Storage& Work = Work_Of(r.job);
    const int atom = offset + i + 1;
    Atom_Record& a = r.job.Atom[std::size_t(atom - 1)];
    const auto v = a.Param;  // the models may rewrite their phases; the sums use this copy
    const float tiso = std::exp(-v[3] * r.s2);
    const int entry = a.Pattern_Species[std::size_t(r.pattern - 1)][0];
    const Orbital_Atom o{atom, v, entry, orbital_keyword(a.Typ), a.Typ == "MPOL"};
    cplx b = 0.0f;
    const int j = std::abs(entry);
    if (j >= 1 && j <= Max_Scattering_Entries)
        b = {r.pat.Scattering_Factor[std::size_t(j - 1)].Dfp, r.pat.Scattering_Factor[std::size_t(j - 1)].Dfpp};

    Magnetic_Amplitude m = Atom_Magnetic_Amplitude(r, a, o);
    const LTMD::Mat3<float>* frame = nullptr;
    if (o.orbital && a.Spc >= 1 && a.Spc <= Max_Orbital_Frames)
        frame = &r.job.Job.Orbital_Frame[std::size_t(a.Spc - 1)].Local_Frame_Matrix;

    cplx* dsum = r.derivatives ? Work.dfm.data() + std::size_t(i) * Model_Entries : nullptr;
    Orbital_Operator_Sums s;
    Sum_Atom_Over_Operators(r, o, m, frame, dsum && m.model_derivatives, s);
    const float w = v[4] * tiso;
    fn += b * w * cplx(s.ar - s.si, s.sr + s.ai);
    fm += m.f_m * w * cplx(s.mrc - s.mis, s.mrs + s.mic);
    if (dsum)
        for (int p = 0; p < Model_Entries; ++p)
            dsum[p] = m.model_derivatives ? (o.mpol ? 1.0f : m.f_m) * w * r.K *
                                                cplx(s.drc[std::size_t(p)] - s.dis[std::size_t(p)],
                                                     s.drs[std::size_t(p)] + s.dic[std::size_t(p)])
                                          : cplx(0.0f);
}

// Stores |FM|^2, FN, FM and, for Fourier output, the phase of FM for the reflection.
void Store_Flipping_Structure_Factor_Parts(Refinement_Job& job, int pattern, int reflection, int cen, cplx fn,
                                           cplx fm) {
    auto& arrays = job.Reflection_Arrays;
    const std::int64_t row = reflection - 1, col = pattern - 1;
    const float flag = float(cen);
    const float fm2 = std::norm(fm);
    const std::int64_t bk_row =
        std::int64_t(job.Refinement_Limits.MaxPOINT) - job.Refinement_Limits.MaxREFLX + reflection - 1;
    if (bk_row >= 0 && bk_row < job.Pattern_Point_Arrays.BK.Rows) job.Pattern_Point_Arrays.BK(bk_row, col) = fm2;
    arrays.GGI(row, col) = fn.real() * flag;
    arrays.CCI(row, col) = fn.imag() * flag;
    arrays.ASFA(row, col) = fm.real() * flag;
    arrays.BSFA(row, col) = fm.imag() * flag;
    if (job.Per_Pattern_Block[std::size_t(pattern - 1)].Fou != 0) arrays.FHASEN(row, col) = magnetic_phase(fm, cen);
}

// Intensities of the two spin states, with the terms their derivatives reuse.
struct Spin_State_Intensities {
    Polarised_Extinction e;
    bool extinction = false;
    float gamma = 0, pplus = 0, pminus = 0, x = 0;
    float cp = 0, dp = 0, cm = 0, dm = 0, m = 0, q = 0;
    float i_plus = 0, i_minus = 0;
};

Spin_State_Intensities Intensities_Of_Spin_States(Refinement_Job& job, int pattern, int reflection, int phase,
                                                  const std::array<float, 3>& h, float s2, cplx fn, cplx fm) {
    Spin_State_Intensities s;
    const float fm2 = std::norm(fm), fn2 = std::norm(fn);
    const float gamma = job.Reflection_Arrays.GAM(reflection - 1, pattern - 1);
    const float pplus = job.Job.Polarp, pminus = job.Job.Polarm;
    const float x = fn.real() * fm.real() + fn.imag() * fm.imag();
    s.gamma = gamma;
    s.pplus = pplus;
    s.pminus = pminus;
    s.x = x;
    s.extinction = job.Phase[std::size_t(phase - 1)].Ext_Model != 0;
    if (s.extinction)
        s.e = Polarised_Extinction_Factors(job, pattern, reflection, phase, h, s2,
                                           {fn.real(), fn.imag(), fm.real(), fm.imag()});
    const float y1 = s.e.y_plus, y2 = s.e.y_minus, y3 = s.e.y_3;
    s.cp = 0.5f * (y1 * (1 + pplus) + y2 * (1 - pplus));
    s.dp = 0.5f * (y1 * (1 + pplus) - y2 * (1 - pplus));
    s.cm = 0.5f * (y1 * (1 - pminus) + y2 * (1 + pminus));
    s.dm = 0.5f * (y1 * (1 - pminus) - y2 * (1 + pminus));
    s.m = fn2 + gamma * gamma * fm2;
    s.q = gamma * (1.0f - gamma) * fm2;
    if (s.extinction) {
        s.i_plus = s.m * s.cp + 2.0f * gamma * s.dp * x + y3 * s.q;
        s.i_minus = s.m * s.cm + 2.0f * gamma * s.dm * x + y3 * s.q;
    } else {
        s.i_plus = fn2 + gamma * fm2 + 2.0f * pplus * gamma * x;
        s.i_minus = fn2 + gamma * fm2 - 2.0f * pminus * gamma * x;
    }
    return s;
}

// dR/dRe FM and dR/dIm FM, through the extinction factors where there are some, with dR/dy of
// the three extinction factors.
struct Ratio_Slopes {
    float dr_re = 0.0f, dr_im = 0.0f;
    std::array<float, 3> dr_dy{};
};

Ratio_Slopes Ratio_Slopes_By_Magnetic_Amplitude(const Spin_State_Intensities& s, cplx fn, cplx fm, float R) {
    Ratio_Slopes out;
    const float gamma = s.gamma, pplus = s.pplus, pminus = s.pminus, x = s.x;
    const float cp = s.cp, dp = s.dp, cm = s.cm, dm = s.dm, m = s.m, q = s.q, y3 = s.e.y_3, i_minus = s.i_minus;
    if (s.extinction) {
        const float ip_re = 2.0f * gamma * gamma * fm.real() * cp + 2.0f * gamma * dp * fn.real() + y3 * 2.0f * gamma * (1 - gamma) * fm.real();
        const float ip_im = 2.0f * gamma * gamma * fm.imag() * cp + 2.0f * gamma * dp * fn.imag() + y3 * 2.0f * gamma * (1 - gamma) * fm.imag();
        const float im_re = 2.0f * gamma * gamma * fm.real() * cm + 2.0f * gamma * dm * fn.real() + y3 * 2.0f * gamma * (1 - gamma) * fm.real();
        const float im_im = 2.0f * gamma * gamma * fm.imag() * cm + 2.0f * gamma * dm * fn.imag() + y3 * 2.0f * gamma * (1 - gamma) * fm.imag();
        const std::array<float, 3> ip_y = {0.5f * (1 + pplus) * (m + 2.0f * gamma * x), 0.5f * (1 - pplus) * (m - 2.0f * gamma * x), q};
        const std::array<float, 3> im_y = {0.5f * (1 - pminus) * (m + 2.0f * gamma * x), 0.5f * (1 + pminus) * (m - 2.0f * gamma * x), q};
        for (std::size_t k = 0; k < 3; ++k) out.dr_dy[k] = (ip_y[k] - R * im_y[k]) / i_minus;
        const auto& e = s.e;
        out.dr_re = (ip_re - R * im_re) / i_minus + out.dr_dy[0] * e.g[0] + out.dr_dy[1] * e.g[2] + out.dr_dy[2] * e.g[4];
        out.dr_im = (ip_im - R * im_im) / i_minus + out.dr_dy[0] * e.g[1] + out.dr_dy[1] * e.g[3] + out.dr_dy[2] * e.g[5];
    } else {
        const float ip_re = 2.0f * gamma * fm.real() + 2.0f * pplus * gamma * fn.real();
        const float ip_im = 2.0f * gamma * fm.imag() + 2.0f * pplus * gamma * fn.imag();
        const float im_re = 2.0f * gamma * fm.real() - 2.0f * pminus * gamma * fn.real();
        const float im_im = 2.0f * gamma * fm.imag() - 2.0f * pminus * gamma * fn.imag();
        out.dr_re = (ip_re - R * im_re) / i_minus;
        out.dr_im = (ip_im - R * im_im) / i_minus;
    }
    return out;
}

// Adds dR/dp of the scale factor, the extinction parameters and the atoms' model parameters.
void Add_Flipping_Ratio_Derivatives(Refinement_Job& job, const Phase_Pattern_Record& pp, int scale_slot, float K,
                                    cplx fm, const Spin_State_Intensities& s, const Ratio_Slopes& d, int natoms,
                                    int offset) {
    Work_Storage& Work = Work_Of(job);
    const auto& dr_dy = d.dr_dy;
    if (scale_slot && K > 1e-4f) {
        const std::size_t slot = std::size_t(scale_slot - 1);
        add_derivative(job, pp.Profile_Param_Number[slot],
                       sign_of(pp.Profile_Code[slot]) * (fm.real() / K * d.dr_re + fm.imag() / K * d.dr_im));
    }
    if (s.extinction)
        for (std::size_t i = 0; i < 6; ++i) {
            const std::size_t slot = std::size_t(Slot_Ext1 - 1) + i;
            add_derivative(job, pp.Profile_Param_Number[slot],
                           sign_of(pp.Profile_Code[slot]) *
                               (dr_dy[0] * s.e.e_plus[i] + dr_dy[1] * s.e.e_minus[i] + dr_dy[2] * s.e.e_3[i]));
        }
    for (int i = 0; i < natoms; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(offset + i)];
        if (a.N_t < 4) continue;
        const cplx* dsum = Work.dfm.data() + std::size_t(i) * Model_Entries;
        for (int p = 0; p < Model_Entries; ++p) {
            const std::size_t slot = std::size_t(First_Model_Entry - 1 + p);
            if (a.Param_Number[slot] == 0) continue;
            add_derivative(job, a.Param_Number[slot],
                           sign_of(a.Code[slot]) * (d.dr_re * dsum[p].real() + d.dr_im * dsum[p].imag()));
        }
    }
}

}  // namespace

float Orbital_Model_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                      int offset, int cen, const std::array<float, 3>& h, float s2) {
    Work_Storage& Work = Work_Of(job);
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    auto& arrays = job.Reflection_Arrays;
    const std::int64_t row = reflection - 1, col = pattern - 1;
    const int natoms = std::clamp(nat, 0, std::max(Max_Atoms - offset, 0));
    nsym = std::clamp(nsym, 0, Max_Operators);
    const bool derivatives = job.Job.N_Refined_Parameters > 0 && std::abs(job.Per_Pattern_Block[0].Job) < 2;
    const bool fn_given = job.Job.Inuc != 0;
    if (derivatives && Work.dfm.size() < std::size_t(natoms) * Model_Entries)
        Work.dfm.resize(std::size_t(natoms) * Model_Entries);

    const int scale_slot = Reflection_Scale_Slot(std::abs(arrays.ICOD(row, col)));
    const float K = scale_slot ? pp.Profile_Value[std::size_t(scale_slot - 1)] : 0.0f;

    Orbital_Reflection r{job, ph, pat, pattern, phase, nsym, h, s2, cen == 1, derivatives, fn_given, K};
    cplx fn = 0.0f, fm = 0.0f;
    for (int i = 0; i < natoms; ++i) Add_Atom_Orbital_Sums(r, i, offset, fn, fm);
    if (fn_given) fn = {arrays.REFS(row, 4, col), arrays.REFS(row, 5, col)};
    fm *= K;

    Store_Flipping_Structure_Factor_Parts(job, pattern, reflection, cen, fn, fm);
    const Spin_State_Intensities s = Intensities_Of_Spin_States(job, pattern, reflection, phase, h, s2, fn, fm);
    // No scattering (a forbidden reflection leaves only rounding in FN and FM): no ratio to form.
    if (std::fabs(s.i_minus) < Vanishing_Intensity) return 1.0f;
    const float R = s.i_plus / s.i_minus;
    if (!derivatives) return R;
    const Ratio_Slopes d = Ratio_Slopes_By_Magnetic_Amplitude(s, fn, fm, R);
    Add_Flipping_Ratio_Derivatives(job, pp, scale_slot, K, fm, s, d, natoms, offset);
    return R;
}

}  // namespace Refinement_Calc
