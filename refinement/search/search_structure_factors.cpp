// Search structure factors: the terms of every reflection and atom that do not depend on the
// configuration (form factors, magnetic form factors, extinction) are formed once per searched
// phase; an evaluation then sums over atoms and operators only, without derivatives: one
// reflection at a time through the library's vector kernel of the structure-factor sums (the
// one the refinement's nuclear routine uses), or a whole block of reflections of one
// configuration at once (the cost's path, further below).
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
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Search {

namespace {

namespace fk = LTMD_Fcalc::detail;

// The stored partial structure of a reflection and its sums a, b, app, bpp: with `stored` (Irf
// 3 or -4) the parts kept as amplitudes times the phase's amplitude factor join a and app;
// otherwise the reflection's own parts are kept.
void Apply_Stored_Parts(Refinement_Model::Refinement_Job& job, std::size_t row, std::size_t col, bool stored, float amplitude, float& a, float b, float& app,
                        float bpp) {
    auto& arrays = job.Reflection_Arrays;
    if (stored) {
        if (amplitude != 0.0f) {
            a += arrays.ASFA(row, col) / amplitude;
            app += arrays.BSFA(row, col) / amplitude;
        }
    } else {
        arrays.ASFA(row, col) = amplitude * (a - bpp);
        arrays.BSFA(row, col) = amplitude * (b + app);
    }
}

// F^2 from the four sums; `cross` adds the single-crystal term 2 (b app - bpp a).
float Sums_F2(float a, float b, float app, float bpp, bool cross) {
    float f2 = a * a + b * b + app * app + bpp * bpp;
    if (cross) f2 += 2.0f * (b * app - bpp * a);
    return f2;
}
using namespace Refinement_Model;

void Size_Work(Search_Evaluation_Work& Work) {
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
void Fill_Operator_Terms(Search_Evaluation_Work& Work, const Phase_Record& ph, int nsym,
                         const std::array<float, 3>& h) {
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

void Stage_Atoms(Refinement_Job& job, int pattern, int phase, int nat, int offset, const Real3* positions) {
    Search_Evaluation_Work& Work = job.Search_Structure_Factor_State.Work;
    Staged_Phase& Staged = job.Search_Structure_Factor_State.Staged;
    Size_Work(Work);
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    const std::size_t col = std::size_t(pattern - 1);
    fk::Atom_Arrays& at = Work.atoms;
    fk::Size_Atom_Arrays(n, at);
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(offset + j)];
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
float Staged_Structure_Factor(Refinement_Job& job, int first, int h, int nsym, int cen, const std::array<float, 3>& vector, float s2) {
    Search_Evaluation_Work& Work = job.Search_Structure_Factor_State.Work;
    Staged_Phase& Staged = job.Search_Structure_Factor_State.Staged;
    const int pattern = Staged.pattern, phase = Staged.phase, n = Staged.n;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    nsym = std::clamp(nsym, 0, Max_Operators);
    const std::size_t col = std::size_t(pattern - 1);
    Fill_Operator_Terms(Work, ph, nsym, vector);

    // The tabulated terms of this reflection: Nat consecutive rows of VAR. A reflection whose
    // rows lie outside the table (one that was not tabulated) gets the term 0.
    const auto& var = job.Pattern_Point_Arrays.VAR;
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
    // writes and reads them, so that both see the same partial structure; the stored imaginary
    // part joins the cosine term of the anomalous part there, and so here.
    auto& arrays = job.Reflection_Arrays;
    const float amplitude = ph.Structure_Factor_Multiplier;
    if (h >= 1 && h <= arrays.ASFA.Rows && std::int64_t(col) < arrays.ASFA.Columns) {
        Apply_Stored_Parts(job, std::size_t(h - 1), col, pp.Irf == 3 || pp.Irf == -4, amplitude, a, b, app, bpp);
    }
    return Sums_F2(a, b, app, bpp, std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2) * float(ph.Intensity_Multiplier);
}

bool Valid_Numbers(int pattern, int phase) {
    return pattern >= 1 && pattern <= Max_Patterns && phase >= 1 && phase <= Max_Phases;
}

// Positions of the phase's atoms displaced by its modes: factor x displacement x amplitude of
// every mode entry whose label is the atom's.
void Build_Mode_Positions(Refinement_Job& job, int phase, int nat, int offset) {
    std::array<Real3, Max_Atoms>& Mode_Position = job.Search_Structure_Factor_State.Mode_Position;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& amplitudes = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    const auto& table = job.Mode_Vector_Table;
    const int modes = table.Allocated() && phase <= table.Columns ? std::clamp(ph.N_vector_modes, 0, table.Rows) : 0;
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(offset + j)];
        Real3 r = {a.Param[0], a.Param[1], a.Param[2]};
        const std::string_view label = LTMD_Text_Utilities::Trim_Right(a.Atom);
        for (int m = 1; m <= modes; ++m) {
            const Mode_Vector_Record& v = job.Mode_Vector_Table.At(m, phase);
            if (v.Nm < 1 || v.Nm > Max_Mode_Amplitudes) continue;
            if (LTMD_Text_Utilities::Trim_Right(v.Atm) != label) continue;
            const float amplitude = amplitudes.Profile_Value[std::size_t(Standard_Profile_Slots + v.Nm - 1)];
            const Real3 d = {v.Vx, v.Vy, v.Vz};
            for (std::size_t c = 0; c < 3; ++c) r[c] += v.Coeff * d[c] * amplitude;
        }
        Mode_Position[std::size_t(offset + j)] = r;
    }
    job.Mode_Position_Table_Built[std::size_t(phase - 1)] = true;
}


// ---------------------------------------------------------------------------------------
// The evaluation of a whole block of reflections for one configuration. Everything that does
// not depend on the configuration is kept per reflection from the tabulation on (the rotated
// indices of every operator, the tabulated terms by atom), and the Debye-Waller-weighted terms
// f Occ exp(-Biso s^2) of an atom are formed again only when its Biso, Occ or f'' changed;
// the sums then run over the reflections, which fill the vector lanes, with the phases in turns
// and the polynomial sine of the structure-factor kernel (library/crystal/fcalc_vector.cpp).

// sin(2 pi t) for t in [-1/4, 1/4] (the kernel's fit, within 2e-7 in single precision).
inline float Sin_Turns(float t) {
    const float t2 = t * t;
    float p = 3.971136093e+01f;
    p = p * t2 - 7.657505798e+01f;
    p = p * t2 + 8.160223389e+01f;
    p = p * t2 - 4.134167862e+01f;
    p = p * t2 + 6.283185482e+00f;
    return p * t;
}
// p - nearest integer of p, for |p| below 2^22 (phases in turns stay far below it).
inline float Reduced_Turns(float p) {
    constexpr float Magic = 12582912.0f;  // 1.5 x 2^23
    return p - ((p + Magic) - Magic);
}

inline constexpr std::size_t Max_Kept_Factors = std::size_t(1) << 22;

// The block's fixed parts, made at the tabulation of reflections first down to last.
void Build_Block_Table(Refinement_Job& job, int pattern, int phase, int offset, int first, int last, int nat) {
    Search_Evaluation_Work& Work = job.Search_Structure_Factor_State.Work;
    Block_Table& Block = job.Search_Structure_Factor_State.Block;
    Block.valid = false;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int nsym = std::clamp(ph.Nsym, 0, Max_Operators);
    const int nref = first - last + 1;
    if (nref < 1 || nat < 1 || last < 1) return;
    auto& arrays = job.Reflection_Arrays;
    const std::int64_t col = pattern - 1;
    if (first > arrays.IREFS.Rows || first > arrays.REFS.Rows || col >= arrays.REFS.Columns) return;
    const std::size_t per_op = std::size_t(nsym) * std::size_t(nref);
    for (auto& v : Block.terms) v.assign(per_op, 0.0f);
    Block.s2.assign(std::size_t(nref), 0.0f);
    const std::size_t per_atom = std::size_t(nat) * std::size_t(nref);
    Block.f.assign(per_atom, 0.0f);
    Block.fw.assign(per_atom, 0.0f);
    Block.fppw.assign(per_atom, 0.0f);
    Block.occ.assign(std::size_t(nat), 0.0f);
    Block.biso.assign(std::size_t(nat), 0.0f);
    Block.fpp.assign(std::size_t(nat), 0.0f);
    Block.weighted.assign(std::size_t(nat), 0);
    const std::size_t factors = per_atom * std::size_t(nsym);
    Block.factor.assign(factors <= Max_Kept_Factors ? factors : 0, 0.0f);
    Block.factor_beta.assign(std::size_t(nat), {});
    Block.factored.assign(std::size_t(nat), 0);
    for (auto* v : {&Block.c, &Block.sn, &Block.t, &Block.a, &Block.b, &Block.app, &Block.bpp})
        v->assign(std::size_t(nref), 0.0f);
    const auto& var = job.Pattern_Point_Arrays.VAR;
    for (int r = 0; r < nref; ++r) {
        const int h = first - r;
        const std::array<int, 3> hkl = Unpack_Indices(arrays.IREFS(h - 1, col));
        std::array<float, 3> H = {float(hkl[0]), float(hkl[1]), float(hkl[2])};
        const int k = arrays.IHKL(h - 1, col);
        if (k >= 1 && k <= std::min(ph.Nvk, Max_Operators))
            for (std::size_t c = 0; c < 3; ++c) H[c] += ph.Propagation_Vectors[std::size_t(k - 1)][c];
        const float s = arrays.REFS(h - 1, 3, col);
        Block.s2[std::size_t(r)] = s * s;
        Fill_Operator_Terms(Work, ph, nsym, H);
        for (int q = 0; q < nsym; ++q)
            for (std::size_t m = 0; m < 10; ++m)
                Block.terms[m][std::size_t(q) * std::size_t(nref) + std::size_t(r)] =
                    Work.terms[std::size_t(q) * fk::Operator_Stride + m];
        for (int j = 0; j < nat; ++j)
            Block.f[std::size_t(j) * std::size_t(nref) + std::size_t(r)] = var(std::int64_t(r) * nat + j, 0);
    }
    Block.pattern = pattern;
    Block.phase = phase;
    Block.offset = offset;
    Block.first = first;
    Block.last = last;
    Block.nat = nat;
    Block.nsym = nsym;
    Block.nref = nref;
    Block.valid = true;
}

// Sums of one atom over its operators for the reflections r0 .. r0 + n - 1 of the block, added
// into a, b, app, bpp.
void Block_Atom_Sums(Block_Table& Block, int j, const Real3& x, const std::array<float, 6>& beta, bool aniso,
                     bool acentric, int r0, int n) {
    const std::size_t nref = std::size_t(Block.nref);
    float* c = Block.c.data();
    float* sn = Block.sn.data();
    const float* t = Block.t.data();
    std::fill_n(c, n, 0.0f);
    if (acentric) std::fill_n(sn, n, 0.0f);
    for (int q = 0; q < Block.nsym; ++q) {
        const std::size_t o = std::size_t(q) * nref + std::size_t(r0);
        const float* h1 = Block.terms[0].data() + o;
        const float* h2 = Block.terms[1].data() + o;
        const float* h3 = Block.terms[2].data() + o;
        const float* ht = Block.terms[3].data() + o;
        if (aniso) {
            // The kept factors of the atom, formed again over the whole block when its betas
            // changed; without room for them, formed here for these reflections.
            const bool kept = !Block.factor.empty();
            if (kept) {
                float* factor =
                    Block.factor.data() + (std::size_t(j) * std::size_t(Block.nsym) + std::size_t(q)) * nref;
                if (!Block.factored[std::size_t(j)] || Block.factor_beta[std::size_t(j)] != beta)
                    for (std::size_t r = 0; r < nref; ++r) {
                        float arg = 0.0f;
                        for (std::size_t m = 0; m < 6; ++m)
                            arg += beta[m] * Block.terms[4 + m][std::size_t(q) * nref + r];
                        factor[r] = std::exp(-arg);
                    }
                t = factor + r0;
            } else {
                float* work = Block.t.data();
                for (int r = 0; r < n; ++r) {
                    float arg = 0.0f;
                    for (std::size_t m = 0; m < 6; ++m) arg += beta[m] * Block.terms[4 + m][o + std::size_t(r)];
                    work[r] = std::exp(-arg);
                }
                t = work;
            }
        }
        if (acentric) {
            for (int r = 0; r < n; ++r) {
                const float p = Reduced_Turns(h1[r] * x[0] + h2[r] * x[1] + h3[r] * x[2] + ht[r]);
                const float a = std::fabs(p);
                const float cs = Sin_Turns(0.25f - a);
                const float u = a > 0.25f ? 0.5f - a : a;
                const float ss = std::copysign(Sin_Turns(u), p);
                const float w = aniso ? t[r] : 1.0f;
                c[r] += w * cs;
                sn[r] += w * ss;
            }
        } else {
            for (int r = 0; r < n; ++r) {
                const float p = Reduced_Turns(h1[r] * x[0] + h2[r] * x[1] + h3[r] * x[2] + ht[r]);
                const float cs = Sin_Turns(0.25f - std::fabs(p));
                c[r] += aniso ? t[r] * cs : cs;
            }
        }
    }
    if (aniso && !Block.factor.empty()) {
        Block.factor_beta[std::size_t(j)] = beta;
        Block.factored[std::size_t(j)] = 1;
    }
    const float* fw = Block.fw.data() + std::size_t(j) * nref + std::size_t(r0);
    const float* fppw = Block.fppw.data() + std::size_t(j) * nref + std::size_t(r0);
    float* a = Block.a.data();
    float* app = Block.app.data();
    for (int r = 0; r < n; ++r) {
        a[r] += fw[r] * c[r];
        app[r] += fppw[r] * c[r];
    }
    if (!acentric) return;
    float* b = Block.b.data();
    float* bpp = Block.bpp.data();
    for (int r = 0; r < n; ++r) {
        b[r] += fw[r] * sn[r];
        bpp[r] += fppw[r] * sn[r];
    }
}

// f Occ exp(-Biso s^2) and f'' Occ exp(-Biso s^2) of atom j over the whole block.
void Weight_Atom(Block_Table& Block, int j, float occ, float biso, float fpp) {
    const std::size_t nref = std::size_t(Block.nref);
    const float* f = Block.f.data() + std::size_t(j) * nref;
    float* fw = Block.fw.data() + std::size_t(j) * nref;
    float* fppw = Block.fppw.data() + std::size_t(j) * nref;
    for (std::size_t r = 0; r < nref; ++r) {
        const float w = occ * std::exp(-biso * Block.s2[r]);
        fw[r] = f[r] * w;
        fppw[r] = fpp * w;
    }
    Block.occ[std::size_t(j)] = occ;
    Block.biso[std::size_t(j)] = biso;
    Block.fpp[std::size_t(j)] = fpp;
    Block.weighted[std::size_t(j)] = 1;
}
}  // namespace

std::array<std::array<float, 3>, 3> Search_Reciprocal_Metric(const Phase_Pattern_Record& pp) {
    const auto A = [&](int k) { return pp.Profile_Value[std::size_t(k - 1)]; };
    return {{{A(6), A(11) / 2, A(10) / 2}, {A(11) / 2, A(7), A(9) / 2}, {A(10) / 2, A(9) / 2, A(8)}}};
}

void Tabulate_Atom_Reflection_Terms(Refinement_Job& job, int pattern, int phase, int offset, int first, int last,
                                    const std::array<std::array<float, 3>, 3>& metric) {
    Search_Evaluation_Work& Work = job.Search_Structure_Factor_State.Work;
    Block_Table& Block = job.Search_Structure_Factor_State.Block;
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - offset);
    const std::int64_t rows = std::int64_t(nat) * std::max<std::int64_t>(std::int64_t(first) - last + 1, 0);
    auto& var = job.Pattern_Point_Arrays.VAR;
    if (rows > job.Refinement_Limits.MaxPOINT || rows > var.Rows) {
        Write_Screen_Message_Values("W A R N I N G: Number of atoms x Reflections too big!: NATM x NREF =",
                                    int(std::min<std::int64_t>(rows, 2147483647)), 0.0f, 1);
        Stop_With_Warning(" To overcome this problem increase MaxPOINT above NATM x NREF in refinora.dim");
    }
    // The evaluations' work storage is made here, before the search, once.
    Size_Work(Work);
    Block.valid = false;
    if (first < last || nat == 0) return;
    auto& arrays = job.Reflection_Arrays;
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
        Refinement_Setup::Single_Crystal_Extinction(job, pattern, f, phase, H, s2, lambda);
        const std::int64_t base = (std::int64_t(first) - f) * nat;
        for (int j = 0; j < nat; ++j) {
            const Atom_Record& a = job.Atom[std::size_t(offset + j)];
            const int species = a.Pattern_Species[std::size_t(col)][0];
            const int magnetic = a.Pattern_Species[std::size_t(col)][1];
            // An atom without a scattering record counts with f = 1, as in the refinement.
            const float term = Refinement_Calc::Record_Form_Factor(job, pattern, pat, pp.Jtyp, species, s2).f;
            var(base + j, 0) = term;
            if (magnetic != 0 && magnetic_column)
                var(base + j, 1) = Refinement_Calc::Magnetic_Frame::Magnetic_Record_Form_Factor(job, pattern, magnetic, s2);
        }
    }
    if (top == first) Build_Block_Table(job, pattern, phase, offset, first, std::max(last, 1), nat);
}

void Stage_Search_Atoms(Refinement_Job& job, int pattern, int phase, int nat, int offset, bool modes) {
    std::array<Real3, Max_Atoms>& Mode_Position = job.Search_Structure_Factor_State.Mode_Position;
    if (!Valid_Numbers(pattern, phase)) return;
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    if (modes && !job.Mode_Position_Table_Built[std::size_t(phase - 1)]) Build_Mode_Positions(job, phase, n, offset);
    Stage_Atoms(job, pattern, phase, nat, offset, modes ? Mode_Position.data() + offset : nullptr);
}

float Staged_Search_Structure_Factors(Refinement_Job& job, int first, int h, int nsym, int cen, const std::array<float, 3>& vector,
                                      float s2) {
    Staged_Phase& Staged = job.Search_Structure_Factor_State.Staged;
    if (!Valid_Numbers(Staged.pattern, Staged.phase)) return 0.0f;
    return Staged_Structure_Factor(job, first, h, nsym, cen, vector, s2);
}

bool Search_Structure_Factor_Block(Refinement_Job& job, int pattern, int phase, int offset, int first, int last, bool modes,
                                   bool grouped) {
    Block_Table& Block = job.Search_Structure_Factor_State.Block;
    std::array<Real3, Max_Atoms>& Mode_Position = job.Search_Structure_Factor_State.Mode_Position;
    if (!Block.valid || pattern != Block.pattern || phase != Block.phase || offset != Block.offset) return false;
    if (first < last || first > Block.first || last < Block.last) return false;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - std::clamp(offset, 0, Max_Atoms));
    if (std::clamp(ph.Nsym, 0, Max_Operators) != Block.nsym || nat != Block.nat) return false;
    if (modes && !job.Mode_Position_Table_Built[std::size_t(phase - 1)]) Build_Mode_Positions(job, phase, nat, offset);
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    const std::size_t col = std::size_t(pattern - 1);
    const int r0 = Block.first - first, n = first - last + 1;
    const bool acentric = ph.Cen == 1;
    for (auto* v : {&Block.a, &Block.b, &Block.app, &Block.bpp}) std::fill_n(v->data(), n, 0.0f);
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& at = job.Atom[std::size_t(offset + j)];
        const auto& p = at.Param;
        const float fpp = Anomalous_Imaginary(pat, at.Pattern_Species[col][0]);
        const std::size_t u = std::size_t(j);
        if (!Block.weighted[u] || Block.occ[u] != p[4] || Block.biso[u] != p[3] || Block.fpp[u] != fpp)
            Weight_Atom(Block, j, p[4], p[3], fpp);
        const Real3 x = modes ? Mode_Position[std::size_t(offset + j)] : Real3{p[0], p[1], p[2]};
        // A grouped atom's P13-P18 hold values of its group, not a displacement tensor.
        const bool in_group = grouped && job.Rigid_Body_Model.Label_Number[std::size_t(offset + j)] != 0;
        const std::array<float, 6> beta =
            in_group ? std::array<float, 6>{}
                     : std::array<float, 6>{p[12], p[13], p[14], 2.0f * p[15], 2.0f * p[16], 2.0f * p[17]};
        const bool aniso = std::any_of(beta.begin(), beta.end(), [](float v) { return v != 0.0f; });
        Block_Atom_Sums(Block, j, x, beta, aniso, acentric, r0, n);
    }
    auto& arrays = job.Reflection_Arrays;
    const float amplitude = ph.Structure_Factor_Multiplier;
    const float intensity = float(ph.Intensity_Multiplier);
    const bool stored = pp.Irf == 3 || pp.Irf == -4;
    const bool single_crystal = std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2;
    for (int r = 0; r < n; ++r) {
        const std::size_t row = std::size_t(first - r - 1);
        float a = Block.a[std::size_t(r)], b = Block.b[std::size_t(r)];
        float app = Block.app[std::size_t(r)];
        const float bpp = Block.bpp[std::size_t(r)];
        Apply_Stored_Parts(job, row, col, stored, amplitude, a, b, app, bpp);
        arrays.FF(row, col) = Sums_F2(a, b, app, bpp, single_crystal) * intensity;
    }
    return true;
}

float Search_Nuclear_Structure_Factors(Refinement_Job& job, int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                       int cen, const std::array<float, 3>& vector, float s2) {
    if (!Valid_Numbers(pattern, phase)) return 0.0f;
    Stage_Search_Atoms(job, pattern, phase, nat, offset, false);
    return Staged_Structure_Factor(job, first, h, nsym, cen, vector, s2);
}

float Search_Structure_Factor_Sums(Refinement_Job& job, int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                   int cen, const std::array<float, 3>& vector, float s2) {
    if (!Valid_Numbers(pattern, phase)) return 0.0f;
    Stage_Search_Atoms(job, pattern, phase, nat, offset, true);
    return Staged_Structure_Factor(job, first, h, nsym, cen, vector, s2);
}

}  // namespace Refinement_Search
