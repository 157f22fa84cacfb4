// Magnetic structure factors from Fourier coefficients.
//
// Per contributing atom (set s = Mag) the operator sums C = sum_j c_j M_j and S = sum_j s_j M_j
// (c_j + i s_j = T_j exp(i psi_j)) give the atom's part of F:
//   Fre += pre (f_k v C R + w S I),  Fim += pre (f_k S R - w v C I),   w = eps f_k sigma,
// which for an acentric phase (v = 1) is pre f_k sum_j T_j exp(i psi_j) M_j (R - i eps sigma I).
// A centric phase (v = 2) keeps only the doubled cosine sums: Fim = 0 and I has no effect.
//
// Moment frame: Jbt -1 and -10 give the moments in spherical form (modulus, phi, theta in
// degrees, Cartesian frame of the cell's Orth_Cr_cel), every other kind - also the modulated
// -15, whose atom lines carry components along the axes - gives them as components along the
// unit cell axes. The set-up and the derivatives use the same frame.
//
// Derivatives are those of the F2 this routine returns: for a centric phase neither the
// position nor the MagPh derivative carries an I term, since I does not enter F there.
#include "refinement/calc/magnetic_structure_factors.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdlib>

#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/coded_rotation.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/scattering_data.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;

constexpr float Degrees = 0.017453292f;
constexpr float Two_Pi = 6.2831855f;
constexpr double Magnetic_Constant = 0.26954200863838196;
constexpr double Half_Magnetic_Constant = 0.13477100431919098;

using Vec = std::array<float, 3>;
using Mat = std::array<float, 9>;  // row-major: element (i, k) at 3 i + k

Vec mat_vec(const Mat& m, const Vec& v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// Moment vectors of an atom, formed once per phase per cycle.
struct Atom_Moments {
    Vec r{}, i{};
    // spherical moments: derivatives with respect to modulus, phi, theta of R and of I
    std::array<Vec, 3> dr{}, di{};
};

// Sums of one contributing atom of the current reflection.
struct Atom_Terms {
    int atom = 0;            // global number, 0-based
    float pre = 0.0f;        // prefactor with the occupancy
    float pre_unit = 0.0f;   // prefactor with the occupancy taken as 1
    Mat c{}, s{}, s_raw{};   // cosine sums, sine sums (0 when centric), sine sums always
    std::array<Mat, 3> cm{}, sm{};  // the same weighted by the rotated index m
    Vec fre{}, fim{};        // the atom's part of F
};

// Work storage, sized once for the largest tables the model allows: the job's (its Work_Slot).
struct Work_Storage {
    std::vector<Atom_Moments> moments = std::vector<Atom_Moments>(std::size_t(Max_Atoms));
    std::vector<Atom_Terms> terms = std::vector<Atom_Terms>(std::size_t(Max_Atoms));
    // per operator: rotated indices and h'.t
    std::vector<float> hx = std::vector<float>(std::size_t(Max_Operators)),
                       hy = std::vector<float>(std::size_t(Max_Operators)),
                       hz = std::vector<float>(std::size_t(Max_Operators)),
                       tau = std::vector<float>(std::size_t(Max_Operators));
    // magnetic matrices per set and element, operators consecutive: [set][element][operator]
    std::vector<float> mm = std::vector<float>(std::size_t(Max_Magnetic_Matrices) * 9 * std::size_t(Max_Operators));
    std::vector<float> cj = std::vector<float>(std::size_t(Max_Operators)),
                       sj = std::vector<float>(std::size_t(Max_Operators));
};
Work_Storage& Work_Of(Refinement_Job& job) { return job.Structure_Factor_Work.Magnetic.Get<Work_Storage>(); }

float* matrix_row(Work_Storage& Work, int set, int element) {
    return Work.mm.data() + (std::size_t(set) * 9 + std::size_t(element)) * std::size_t(Max_Operators);
}

// The options in the flat form the routine works with: D stored column by column,
// D(i, j) = d[3 (j - 1) + (i - 1)].
struct Flat_Options {
    bool opposite_chirality = false;
    bool has_domain = false;
    std::array<int, 9> d{1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool has_translation = false;
    Real3 t{};
    char option = 'N';
    bool has_kindex = false;
    int kindex = 0;
};

Flat_Options flat_options(const Magnetic_Options& options) {
    Flat_Options o;
    o.opposite_chirality = options.opposite_chirality;
    o.has_domain = options.domain != nullptr;
    if (o.has_domain)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) o.d[std::size_t(3 * j + i)] = (*options.domain)[std::size_t(i)][std::size_t(j)];
    o.has_translation = options.translation != nullptr;
    if (o.has_translation) o.t = *options.translation;
    o.option = options.option;
    o.has_kindex = options.kindex.has_value();
    o.kindex = options.kindex.value_or(0);
    return o;
}

// D(i, j) of the column-by-column domain matrix.
int domain(const Flat_Options& o, int i, int j) { return o.d[std::size_t(3 * j + i)]; }

bool minus_k_equivalent(const Phase_Record& ph, int k) {
    if (k < 1 || k > Max_Operators) return false;
    return ph.K_Is_Minus_K_Vector[std::size_t(k - 1)] == 1;
}

bool spherical_frame(int jbt) {
    return Negative_Form_Of(jbt, Phase_Kind::Magnetic) || Negative_Form_Of(jbt, Phase_Kind::Nuclear_And_Magnetic);
}

// The cell of the phase for the pattern: its refined lengths and angles, or the phase's own
// cell when the pattern has none yet.
void pattern_cell(const Phase_Record& ph, const Phase_Pattern_Record& pp, Vec& lengths, Vec& angles) {
    if (pp.Direct_Cell[0] > 0.0f && pp.Direct_Cell[1] > 0.0f && pp.Direct_Cell[2] > 0.0f) {
        lengths = {pp.Direct_Cell[0], pp.Direct_Cell[1], pp.Direct_Cell[2]};
        angles = {pp.Direct_Cell[3], pp.Direct_Cell[4], pp.Direct_Cell[5]};
        return;
    }
    lengths = {ph.Cell.Lengths[0], ph.Cell.Lengths[1], ph.Cell.Lengths[2]};
    angles = {ph.Cell.Angles[0], ph.Cell.Angles[1], ph.Cell.Angles[2]};
}

// Cartesian vector u carried to components along the unit cell axes: a_i (O u)_i.
Vec to_axes(const Phase_Record& ph, const Vec& lengths, const Vec& u) {
    const auto& o = ph.Cell.Orth_Cr_cel;
    Vec out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = lengths[i] * (o[i][0] * u[0] + o[i][1] * u[1] + o[i][2] * u[2]);
    return out;
}

// Spherical moment (modulus, phi, theta) and its derivatives with respect to the three.
void spherical_moment(const Phase_Record& ph, const Vec& lengths, float rho, float phi_deg, float theta_deg, Vec& m,
                      std::array<Vec, 3>& dm) {
    const float phi = phi_deg * Degrees, theta = theta_deg * Degrees;
    const float st = std::sin(theta), ct = std::cos(theta), sp = std::sin(phi), cp = std::cos(phi);
    const Vec unit{st * cp, st * sp, ct};
    dm[0] = to_axes(ph, lengths, unit);
    m = {rho * dm[0][0], rho * dm[0][1], rho * dm[0][2]};
    dm[1] = to_axes(ph, lengths, {-Degrees * rho * st * sp, Degrees * rho * st * cp, 0.0f});
    dm[2] = to_axes(ph, lengths, {Degrees * rho * ct * cp, Degrees * rho * ct * sp, -Degrees * rho * st});
}

// Step 2: moment vectors of every atom of the phase, kept until the phase's flag is cleared.
void phase_setup(Refinement_Job& job, const Phase_Record& ph, const Vec& lengths, int nat, int offset) {
    Work_Storage& Work = Work_Of(job);
    const bool spherical = spherical_frame(ph.Jbt);
    for (int j = 0; j < nat; ++j) {
        Atom_Record& a = job.Atom[std::size_t(offset + j)];
        auto& v = a.Param;
        if (a.Param_Number[11] != 0) v[11] -= std::trunc(v[11]);
        Atom_Moments& m = Work.moments[std::size_t(offset + j)];
        if (!spherical) {
            m.r = {v[5], v[6], v[7]};
            m.i = {v[8], v[9], v[10]};
            m.dr = {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}};
            m.di = m.dr;
            continue;
        }
        spherical_moment(ph, lengths, v[5], v[6], v[7], m.r, m.dr);
        spherical_moment(ph, lengths, v[8], v[9], v[10], m.i, m.di);
    }
}

// Step 4: whether an atom takes part in reflections of propagation vector k.
bool atom_contributes(const Phase_Record& ph, const Atom_Record& a, int k) {
    if (a.N_t == 0 || a.N_t == 2) return false;
    if (a.Mag < 1 || a.Mag > std::min(ph.MagMat, Max_Magnetic_Matrices)) return false;
    if (a.Vek == 0) return true;
    if (a.Vek > 0) return k == a.Vek;
    const int v = -a.Vek;
    const int k2 = ph.Minus_K_Distinct == 'Y' ? v + ph.Nvk / 2 : v + 1;
    return k == v || k == k2;
}

// Step 6: the magnetic form factor from the atom's record for the pattern.
float record_form_factor(Refinement_Job& job, int pattern, const Pattern_Record& pat, int record, float s2, float x_user) {
    if (record < 1 || record > Max_Scattering_Entries) return 0.0f;
    const Scattering_Factor_Entry& e = pat.Scattering_Factor[std::size_t(record - 1)];
    if (pat.Nsc < 0 && record <= -pat.Nsc) {
        float v = 0.0f;
        Refinement_Setup::Interpolate_User_Table(job, pattern, x_user, record, v);
        return v;
    }
    const auto& c = e.Coefficients;
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

// Adds value times the slot's full multiplier to DERIV of the slot's parameter.
void add_derivative(const Atom_Record& a, int slot, float value, float* deriv, int size) {
    const int n = a.Param_Number[std::size_t(slot)];
    if (n < 1 || n > size) return;
    deriv[n - 1] += a.Code[std::size_t(slot)] * value;
}

float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

enum class Form_Source { Records, Search_Table };

// Working values of one reflection: the call's inputs, the records it reads, the options and
// signs formed by the first step and the sums the atoms' step adds up.
struct Reflection_State {
    Reflection_State(Refinement_Job& job, int pattern_, int position_, int reflection_, int phase_, int nat_, float s2_,
                     Form_Source source_)
            : pattern(pattern_),
              position(position_),
              reflection(reflection_),
              phase(phase_),
              nat(nat_),
              s2(s2_),
              source(source_),
              ph(job.Phase[std::size_t(phase_ - 1)]),
              pat(job.Per_Pattern_Block[std::size_t(pattern_ - 1)]),
              pp(pat.Phase[std::size_t(phase_ - 1)]),
              row(std::size_t(reflection_ - 1)),
              col(std::size_t(pattern_ - 1)),
              work(Work_Of(job)) {}
    int pattern, position, reflection, phase, nat;
    float s2;
    Form_Source source;
    Phase_Record& ph;
    const Pattern_Record& pat;
    const Phase_Pattern_Record& pp;
    std::size_t row, col;
    Work_Storage& work;
    int offset = 0, n = 0, nsym = 0;
    Phase_Kind kind{};
    bool derivatives = false;
    float intensity = 0.0f;
    // options and signs
    bool twin = false;
    Vec h{};
    float eps = 1.0f;
    int v = 1;
    int k = 0;
    float fk = 1.0f, sigma = 1.0f;
    // At a k equivalent to -k only the real part of a Fourier coefficient is a moment (the
    // one the listing and the CIF report): the imaginary part takes no part in F.
    bool real_moments = false;
    Vec lengths{}, angles{};
    float ca = 0.0f, cb = 0.0f, cg = 0.0f;
    float x_user = 0.0f;
    // the atoms' parts of F
    int count = 0;
    Vec fre{}, fim{};
};

// The sign-carrying weight of the sine terms: eps fk sigma.
float sine_weight(const Reflection_State& st) { return st.eps * st.fk * st.sigma; }

// Keeps F (times the phase's multiplier) for the reflection when the table has room for it.
void store_mhv(Refinement_Job& job, const Reflection_State& st, const Vec& re, const Vec& im) {
    auto& arrays = job.Reflection_Arrays;
    const bool mhv_room = std::int64_t(st.row) < arrays.Mhv.Columns && arrays.Mhv.Rows >= 3;
    if (!mhv_room) return;
    for (int c = 0; c < 3; ++c)
        arrays.Mhv(c, std::int64_t(st.row)) =
            st.ph.Structure_Factor_Multiplier * std::complex<float>(re[std::size_t(c)], im[std::size_t(c)]);
}

// Clamps the atom and operator ranges to the tables and reads what the phase asks for.
void clamp_ranges(Refinement_Job& job, Reflection_State& st, int nsym, int offset) {
    st.offset = std::clamp(offset, 0, Max_Atoms);
    st.n = std::clamp(st.nat, 0, Max_Atoms - st.offset);
    st.nsym = std::clamp(nsym, 0, Max_Operators);
    st.kind = Phase_Kind_Of(st.ph);
    st.derivatives = st.source == Form_Source::Records && job.Job.N_Refined_Parameters > 0 &&
                     std::abs(job.Job.Cry) < 2 && !st.ph.Phase_Without_Atom_Codes;
    st.intensity = float(st.ph.Intensity_Multiplier);
}

// Step 1: options and signs.
void options_and_signs(Refinement_Job& job, Reflection_State& st, const Vec& hin, const Flat_Options& o, int cen) {
    const Phase_Record& ph = st.ph;
    st.twin = o.has_domain && (o.option == 'T' || o.option == 't');
    st.h = hin;
    if (st.twin)
        for (int i = 0; i < 3; ++i)
            st.h[std::size_t(i)] = float(domain(o, 0, i)) * hin[0] + float(domain(o, 1, i)) * hin[1] +
                                   float(domain(o, 2, i)) * hin[2];
    st.eps = o.opposite_chirality ? -1.0f : 1.0f;
    st.v = cen == 2 ? 2 : 1;
    if (Magnetic_Part(st.kind) && ph.Time_Reversal[std::size_t(st.nsym)] == -1) st.v = 1;
    st.k = o.has_kindex ? o.kindex : job.Reflection_Arrays.IHKL(std::int64_t(st.row), std::int64_t(st.col));
    st.fk = (ph.Nvk == 0 || (ph.Hel != 1 && minus_k_equivalent(ph, st.k))) ? 1.0f : 0.5f;
    st.sigma = 1.0f;
    if (ph.Nvk / 2 >= st.k || minus_k_equivalent(ph, st.k)) st.sigma = -1.0f;
    st.real_moments = ph.Nvk != 0 && ph.Hel != 1 && minus_k_equivalent(ph, st.k);
    pattern_cell(ph, st.pp, st.lengths, st.angles);
    st.ca = std::cos(st.angles[0] * Degrees);
    st.cb = std::cos(st.angles[1] * Degrees);
    st.cg = std::cos(st.angles[2] * Degrees);
    st.x_user = st.pat.Nsc < 0 ? 2000.0f * std::sqrt(std::max(st.s2, 0.0f)) : 0.0f;
}

// Step 2: the phase's moment vectors, once until the phase's flag is cleared.
void set_up_phase_once(Refinement_Job& job, const Reflection_State& st) {
    if (st.phase >= 1 && st.phase <= Max_Phases && !job.Job.Phase_Setup_Done[std::size_t(st.phase - 1)]) {
        phase_setup(job, st.ph, st.lengths, st.n, st.offset);
        job.Job.Phase_Setup_Done[std::size_t(st.phase - 1)] = true;
    }
}

// Step 3: operator terms and magnetic matrices.
void operator_terms(const Reflection_State& st, const Flat_Options& o) {
    Work_Storage& Work = st.work;
    const Phase_Record& ph = st.ph;
    const Vec& h = st.h;
    const int sets = std::clamp(ph.MagMat, 0, Max_Magnetic_Matrices);
    for (int j = 0; j < st.nsym; ++j) {
        const std::size_t u = std::size_t(j);
        if (j == 0) {
            Work.hx[u] = h[0];
            Work.hy[u] = h[1];
            Work.hz[u] = h[2];
            Work.tau[u] = 0.0f;
        } else {
            const LTMD::Mat3<int> r = Coded_Rotation(ph.Operator_Rotation[u]);
            const Real3& t = ph.Operator_Translation[u];
            Work.hx[u] = h[0] * float(r[0][0]) + h[1] * float(r[1][0]) + h[2] * float(r[2][0]);
            Work.hy[u] = h[0] * float(r[0][1]) + h[1] * float(r[1][1]) + h[2] * float(r[2][1]);
            Work.hz[u] = h[0] * float(r[0][2]) + h[1] * float(r[1][2]) + h[2] * float(r[2][2]);
            Work.tau[u] = h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
        }
        for (int s = 0; s < sets; ++s) {
            LTMD::Mat3<int> m = Coded_Rotation(ph.Moment_Matrix[std::size_t(s)][u]);
            if (o.has_domain && !st.twin) {
                LTMD::Mat3<int> md{};
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        for (int c = 0; c < 3; ++c) md[a][b] += m[a][c] * domain(o, c, b);
                m = md;
            }
            for (int e = 0; e < 9; ++e) matrix_row(Work, s, e)[u] = float(m[std::size_t(e / 3)][std::size_t(e % 3)]);
        }
    }
}

// The atom's position, carried by the domain matrix and translation when both are given.
Vec atom_position(const Atom_Record& a, const Flat_Options& o) {
    const auto& p = a.Param;
    Vec r{p[0], p[1], p[2]};
    if (o.has_translation && o.has_domain) {
        Vec rd{};
        for (int i = 0; i < 3; ++i)
            rd[std::size_t(i)] = float(domain(o, i, 0)) * r[0] + float(domain(o, i, 1)) * r[1] +
                                 float(domain(o, i, 2)) * r[2] + o.t[std::size_t(i)];
        r = rd;
    }
    return r;
}

// Per operator: T_j cos psi_j and T_j sin psi_j of the atom.
void operator_phases(const Reflection_State& st, const Atom_Record& a, const Vec& r) {
    Work_Storage& Work = st.work;
    const auto& p = a.Param;
    const int set = a.Mag - 1;
    const float ph_mag = p[11];
    const float b11 = p[12], b22 = p[13], b33 = p[14], b12 = p[15], b13 = p[16], b23 = p[17];
    const float* phase_factor = st.ph.Moment_Phase[std::size_t(set)].data();
    for (int q = 0; q < st.nsym; ++q) {
        const std::size_t u = std::size_t(q);
        const float h1 = Work.hx[u], h2 = Work.hy[u], h3 = Work.hz[u];
        const float t = std::exp(-(b11 * h1 * h1 + b22 * h2 * h2 + b33 * h3 * h3 + 2.0f * b12 * h1 * h2 +
                                   2.0f * b13 * h1 * h3 + 2.0f * b23 * h2 * h3));
        const float psi =
            Two_Pi * (h1 * r[0] + h2 * r[1] + h3 * r[2] + Work.tau[u] + st.sigma * (phase_factor[u] + ph_mag));
        Work.cj[u] = t * std::cos(psi);
        Work.sj[u] = t * std::sin(psi);
    }
}

// The magnetic form factor of atom j (in the phase): from its record or from the search table.
float atom_form_factor(Refinement_Job& job, const Reflection_State& st, const Atom_Record& a, int j) {
    float f = 0.0f;
    const int record = a.Pattern_Species[st.col][1];
    if (st.source == Form_Source::Records) {
        f = record_form_factor(job, st.pattern, st.pat, record, st.s2, st.x_user);
    } else {
        const std::int64_t entry = std::int64_t(st.position - st.reflection) * st.nat + j;
        const auto& var = job.Pattern_Point_Arrays.VAR;
        if (entry >= 0 && entry < var.Rows && var.Columns >= 2) f = var(entry, 1);
    }
    return f;
}

// The prefactors of the atom, with its occupancy and with the occupancy taken as 1.
void atom_prefactors(const Reflection_State& st, const Atom_Record& a, float f, Atom_Terms& at) {
    const auto& p = a.Param;
    const double q = Magnetic_Part(st.kind) && st.v == 2 ? Half_Magnetic_Constant : Magnetic_Constant;
    const float e_b = std::exp(-p[3] * st.s2);
    at.pre_unit = float(q * double(f) * double(e_b));
    at.pre = float(q * double(p[4]) * double(f) * double(e_b));
}

// Cosine and sine sums over the operators of each element of the atom's magnetic matrices,
// and with the derivatives the same weighted by the rotated indices.
void operator_sums(const Reflection_State& st, int set, Atom_Terms& at) {
    Work_Storage& Work = st.work;
    const int v = st.v;
    for (int e = 0; e < 9; ++e) {
        const float* mrow = matrix_row(Work, set, e);
        float c = 0.0f, sn = 0.0f, c1 = 0.0f, c2 = 0.0f, c3 = 0.0f, s1 = 0.0f, s2m = 0.0f, s3 = 0.0f;
        for (int q2 = 0; q2 < st.nsym; ++q2) {
            const std::size_t u = std::size_t(q2);
            const float cm = Work.cj[u] * mrow[u], sm = Work.sj[u] * mrow[u];
            c += cm;
            sn += sm;
            if (st.derivatives) {
                c1 += Work.hx[u] * cm;
                c2 += Work.hy[u] * cm;
                c3 += Work.hz[u] * cm;
                s1 += Work.hx[u] * sm;
                s2m += Work.hy[u] * sm;
                s3 += Work.hz[u] * sm;
            }
        }
        const std::size_t ue = std::size_t(e);
        at.c[ue] = c;
        at.s_raw[ue] = sn;
        at.s[ue] = v == 1 ? sn : 0.0f;
        at.cm[0][ue] = c1;
        at.cm[1][ue] = c2;
        at.cm[2][ue] = c3;
        at.sm[0][ue] = s1;
        at.sm[1][ue] = s2m;
        at.sm[2][ue] = s3;
    }
}

// The imaginary part of the atom's coefficient that enters F.
Vec imaginary_moment(const Reflection_State& st, const Atom_Moments& mo) { return st.real_moments ? Vec{} : mo.i; }

// The atom's part of F from its sums and moments, added to the reflection's F.
void add_atom_part(Reflection_State& st, Atom_Terms& at, const Atom_Moments& mo) {
    const float fk = st.fk;
    const int v = st.v;
    const float w = sine_weight(st);
    const Vec mi = imaginary_moment(st, mo);
    const Vec cr = mat_vec(at.c, mo.r), sr = mat_vec(at.s, mo.r), ci = mat_vec(at.c, mi), si = mat_vec(at.s, mi);
    for (std::size_t i = 0; i < 3; ++i) {
        at.fre[i] = at.pre * (fk * float(v) * cr[i] + w * si[i]);
        at.fim[i] = v == 1 ? at.pre * (fk * sr[i] - w * ci[i]) : 0.0f;
        st.fre[i] += at.fre[i];
        st.fim[i] += at.fim[i];
    }
}

// Steps 4 to 8: the atoms' parts of F.
void atom_parts(Refinement_Job& job, Reflection_State& st, const Flat_Options& o) {
    Work_Storage& Work = st.work;
    for (int j = 0; j < st.n; ++j) {
        const int global = st.offset + j;
        const Atom_Record& a = job.Atom[std::size_t(global)];
        if (!atom_contributes(st.ph, a, st.k)) continue;
        const Vec r = atom_position(a, o);
        const int set = a.Mag - 1;
        operator_phases(st, a, r);
        const float f = atom_form_factor(job, st, a, j);
        Atom_Terms& at = Work.terms[std::size_t(st.count++)];
        at.atom = global;
        atom_prefactors(st, a, f, at);
        operator_sums(st, set, at);
        add_atom_part(st, at, Work.moments[std::size_t(global)]);
    }
}

// Step 9 values: the squared perpendicular part with the metric of unit axis vectors.
struct Perpendicular_Terms {
    Vec ht{};            // h over the cell lengths
    float inv4s2 = 0.0f;
    Vec gre{}, gim{};    // metric times F
    float qre = 0.0f, qim = 0.0f;
};

Vec scaled_indices(const Reflection_State& st) {
    const Vec& h = st.h;
    const Vec& lengths = st.lengths;
    return {lengths[0] > 0.0f ? h[0] / lengths[0] : 0.0f, lengths[1] > 0.0f ? h[1] / lengths[1] : 0.0f,
            lengths[2] > 0.0f ? h[2] / lengths[2] : 0.0f};
}

Vec metric(const Reflection_State& st, const Vec& x) {
    const float ca = st.ca, cb = st.cb, cg = st.cg;
    return {x[0] + cg * x[1] + cb * x[2], cg * x[0] + x[1] + ca * x[2], cb * x[0] + ca * x[1] + x[2]};
}

float squared_perpendicular(const Reflection_State& st, Perpendicular_Terms& pt) {
    pt.inv4s2 = 0.25f / st.s2;
    pt.gre = metric(st, st.fre);
    pt.gim = metric(st, st.fim);
    pt.qre = dot(pt.ht, st.fre);
    pt.qim = dot(pt.ht, st.fim);
    return st.intensity * (dot(st.fre, pt.gre) + dot(st.fim, pt.gim) - (pt.qre * pt.qre + pt.qim * pt.qim) * pt.inv4s2);
}

// Adds the derivative of F2 for one parameter slot of an atom, from those of Re F and Im F.
struct Derivative_Sink {
    const Atom_Record& a;
    float intensity;
    Vec pre_re, pre_im;  // dF2/dRe F and dF2/dIm F, without the intensity multiplier
    float* deriv;
    int size;
    void add(int slot, const Vec& g_re, const Vec& g_im) const {
        if (a.Param_Number[std::size_t(slot)] == 0) return;
        add_derivative(a, slot, intensity * (dot(pre_re, g_re) + dot(pre_im, g_im)), deriv, size);
    }
};

// Positions: with a domain translation, r = D r0 + t, and the derivatives along r0
// are D^T times those along r.
void position_derivatives(const Reflection_State& st, const Flat_Options& o, const Atom_Terms& at,
                          const Atom_Moments& mo, const Derivative_Sink& sink) {
    const Atom_Record& a = sink.a;
    bool positions = false;
    for (int m = 0; m < 3; ++m) positions = positions || a.Param_Number[std::size_t(m)] != 0;
    if (!positions) return;
    const float fk = st.fk, w = sine_weight(st), vf = float(st.v);
    const Vec mi = imaginary_moment(st, mo);
    std::array<Vec, 3> g_re{}, g_im{};
    for (int m = 0; m < 3; ++m) {
        const std::size_t um = std::size_t(m);
        const Vec smr = mat_vec(at.sm[um], mo.r), cmr = mat_vec(at.cm[um], mo.r);
        const Vec cmi = mat_vec(at.cm[um], mi), smi = mat_vec(at.sm[um], mi);
        for (std::size_t i = 0; i < 3; ++i) {
            if (st.v == 1) {
                g_re[um][i] = -Two_Pi * at.pre * (fk * smr[i] - w * cmi[i]);
                g_im[um][i] = Two_Pi * at.pre * (fk * cmr[i] + w * smi[i]);
            } else {
                g_re[um][i] = -Two_Pi * vf * at.pre * fk * smr[i];
            }
        }
    }
    for (int m = 0; m < 3; ++m) {
        if (!(o.has_translation && o.has_domain)) {
            sink.add(m, g_re[std::size_t(m)], g_im[std::size_t(m)]);
            continue;
        }
        Vec dre{}, dim{};
        for (int i = 0; i < 3; ++i) {
            const float dm = float(domain(o, i, m));
            for (std::size_t c = 0; c < 3; ++c) {
                dre[c] += dm * g_re[std::size_t(i)][c];
                dim[c] += dm * g_im[std::size_t(i)][c];
            }
        }
        sink.add(m, dre, dim);
    }
}

// Biso and Occ.
void biso_occupancy_derivatives(const Reflection_State& st, const Atom_Terms& at, const Atom_Moments& mo,
                                const Derivative_Sink& sink) {
    const Atom_Record& a = sink.a;
    const float fk = st.fk, w = sine_weight(st), vf = float(st.v);
    Vec g_re{}, g_im{};
    for (std::size_t i = 0; i < 3; ++i) {
        g_re[i] = -st.s2 * at.fre[i];
        g_im[i] = -st.s2 * at.fim[i];
    }
    sink.add(3, g_re, g_im);
    const float ratio = at.pre != 0.0f ? at.pre_unit / at.pre : 0.0f;
    if (a.Param_Number[4] == 0) return;
    // The part with the occupancy taken as 1, formed afresh when Occ is 0.
    if (at.pre != 0.0f) {
        for (std::size_t i = 0; i < 3; ++i) {
            g_re[i] = ratio * at.fre[i];
            g_im[i] = ratio * at.fim[i];
        }
    } else {
        const Vec mi = imaginary_moment(st, mo);
        const Vec cr = mat_vec(at.c, mo.r), sr = mat_vec(at.s, mo.r), ci = mat_vec(at.c, mi), si = mat_vec(at.s, mi);
        for (std::size_t i = 0; i < 3; ++i) {
            g_re[i] = at.pre_unit * (fk * vf * cr[i] + w * si[i]);
            g_im[i] = st.v == 1 ? at.pre_unit * (fk * sr[i] - w * ci[i]) : 0.0f;
        }
    }
    sink.add(4, g_re, g_im);
}

// Moment components: slots 6-8 (R) and 9-11 (I), along the axes or spherical.
void moment_derivatives(const Reflection_State& st, const Atom_Terms& at, const Atom_Moments& mo,
                        const Derivative_Sink& sink) {
    const Atom_Record& a = sink.a;
    const bool spherical = spherical_frame(st.ph.Jbt);
    const float fk = st.fk, w = sine_weight(st), vf = float(st.v);
    for (int d = 0; d < 3; ++d) {
        const std::size_t ud = std::size_t(d);
        const Vec dr = spherical ? mo.dr[ud] : Vec{d == 0 ? 1.0f : 0.0f, d == 1 ? 1.0f : 0.0f, d == 2 ? 1.0f : 0.0f};
        const Vec di = spherical ? mo.di[ud] : dr;
        if (a.Param_Number[std::size_t(5 + d)] != 0) {
            const Vec c = mat_vec(at.c, dr), s = mat_vec(at.s, dr);
            Vec g_re{}, g_im{};
            for (std::size_t i = 0; i < 3; ++i) {
                g_re[i] = at.pre * fk * vf * c[i];
                g_im[i] = at.pre * fk * s[i];
            }
            sink.add(5 + d, g_re, g_im);
        }
        if (a.Param_Number[std::size_t(8 + d)] != 0 && !st.real_moments) {
            const Vec c = mat_vec(at.c, di), s = mat_vec(at.s, di);
            Vec g_re{}, g_im{};
            for (std::size_t i = 0; i < 3; ++i) {
                g_re[i] = at.pre * w * s[i];
                g_im[i] = -at.pre * w * vf * c[i];
            }
            sink.add(8 + d, g_re, g_im);
        }
    }
}

// MagPh: the phase angle carries 2 pi sigma MagPh.
void magnetic_phase_derivative(const Reflection_State& st, const Atom_Terms& at, const Atom_Moments& mo,
                               const Derivative_Sink& sink) {
    if (sink.a.Param_Number[11] == 0) return;
    const float sigma = st.sigma, fk = st.fk, vf = float(st.v);
    Vec g_re{}, g_im{};
    if (st.v == 1) {
        for (std::size_t i = 0; i < 3; ++i) {
            g_re[i] = -Two_Pi * sigma * at.fim[i];
            g_im[i] = Two_Pi * sigma * at.fre[i];
        }
    } else {
        const Vec sr = mat_vec(at.s_raw, mo.r);
        for (std::size_t i = 0; i < 3; ++i) g_re[i] = -Two_Pi * sigma * vf * at.pre * fk * sr[i];
    }
    sink.add(11, g_re, g_im);
}

// Step 11: derivatives of F2 for every contributing atom.
void derivatives_of_f2(Refinement_Job& job, const Reflection_State& st, const Flat_Options& o,
                       const Perpendicular_Terms& pt) {
    Work_Storage& Work = st.work;
    float* deriv = job.Parameter_Arrays.DERIV.data();
    const int size = int(job.Parameter_Arrays.DERIV.size());
    Vec pre_re{}, pre_im{};
    for (std::size_t i = 0; i < 3; ++i) {
        pre_re[i] = 2.0f * (pt.gre[i] - pt.qre * pt.ht[i] * pt.inv4s2);
        pre_im[i] = st.v == 1 ? 2.0f * (pt.gim[i] - pt.qim * pt.ht[i] * pt.inv4s2) : 0.0f;
    }
    for (int t = 0; t < st.count; ++t) {
        const Atom_Terms& at = Work.terms[std::size_t(t)];
        const Atom_Moments& mo = Work.moments[std::size_t(at.atom)];
        const Derivative_Sink sink{job.Atom[std::size_t(at.atom)], st.intensity, pre_re, pre_im, deriv, size};
        position_derivatives(st, o, at, mo, sink);
        biso_occupancy_derivatives(st, at, mo, sink);
        moment_derivatives(st, at, mo, sink);
        magnetic_phase_derivative(st, at, mo, sink);
    }
}

float structure_factor(Refinement_Job& job, int pattern, int position, int reflection, int phase, int nsym, int nat,
                       int offset, int cen, const std::array<float, 3>& hin, float s2, const Flat_Options& o,
                       Form_Source source) {
    Reflection_State st(job, pattern, position, reflection, phase, nat, s2, source);
    clamp_ranges(job, st, nsym, offset);
    options_and_signs(job, st, hin, o, cen);
    set_up_phase_once(job, st);
    operator_terms(st, o);
    atom_parts(job, st, o);

    Perpendicular_Terms pt;
    pt.ht = scaled_indices(st);
    // The origin reflection has no scattering direction: no perpendicular part.
    if (!(s2 > 0.0f) || st.count == 0) {
        store_mhv(job, st, st.count == 0 ? Vec{} : st.fre, st.count == 0 ? Vec{} : st.fim);
        return 0.0f;
    }
    const float f2 = squared_perpendicular(st, pt);

    // Step 10.
    store_mhv(job, st, st.fre, st.fim);

    if (!st.derivatives) return f2;
    derivatives_of_f2(job, st, o, pt);
    return f2;
}

}  // namespace

float Magnetic_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                 int offset, int cen, const std::array<float, 3>& h, float s2,
                                 const Magnetic_Options& options) {
    return structure_factor(job, pattern, 0, reflection, phase, nsym, nat, offset, cen, h, s2, flat_options(options),
                            Form_Source::Records);
}

float Search_Magnetic_Structure_Factors(Refinement_Job& job, int pattern, int position, int reflection, int phase,
                                        int nsym, int nat, int offset, int cen, const std::array<float, 3>& h, float s2,
                                        const Magnetic_Options& options) {
    Flat_Options o = flat_options(options);
    o.has_kindex = false;
    return structure_factor(job, pattern, position, reflection, phase, nsym, nat, offset, cen, h, s2, o,
                            Form_Source::Search_Table);
}

}  // namespace Refinement_Calc
