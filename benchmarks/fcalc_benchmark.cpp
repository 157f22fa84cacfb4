// Structure-factor benchmarks: the library's list calculation and derivative path on three
// cases, against an ideal kernel (atoms innermost in arrays, phase in turns, polynomial sine
// and cosine, no tables or bookkeeping) for the same instruction set; and the original
// P m -3 m case. `fcalc_benchmark --dump` writes the cases (cell, Hall symbol, atoms, form-factor
// coefficients, reflections and the library's |F|) as JSON for benchmarks/fcalc_compare.py.
//
// Cases: F d -3 m (origin 2), a = 10, 100 atoms to sin(theta)/lambda 1.0; P 1 21/c 1, 1000 atoms,
// 15 x 20 x 25 angstrom, beta 105, to 0.6; P 1, 200 atoms, to 0.5. X-rays, no anomalous terms.
// Derivatives: of |F|^2 with respect to x, y, z, Biso and Occ of every atom.
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target.h includes this file again for each instruction set it compiles, so the
// path must remain that of this file as seen from the include directories. The part between
// HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE is compiled once per target, while the input types
// have their own guard and the benchmarks sit under HWY_ONCE, so both are defined a single time.
#define HWY_TARGET_INCLUDE "benchmarks/fcalc_benchmark.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#ifndef FCALC_BENCHMARK_DATA
#define FCALC_BENCHMARK_DATA
// Atoms and reflections of one case in the form the ideal kernel reads.
struct Ideal_Input {
    int n_at = 0;
    // n_at rounded up to a multiple of 16. The kernels step through the atoms by whole vectors up
    // to this count, so it must be a multiple of the lane count.
    int padded = 0;
    std::vector<float> x, y, z, occ, biso;  // padded with zero-weight atoms
    std::vector<int> species;               // per atom
    std::vector<std::array<float, 9>> coefficients;  // per species a1..a4, b1..b4, c
    int n_op = 0;
    bool centric = false;  // centre at the origin: cosines only, factor 2
    float factor = 1.0f;   // 2 for the centre, times the lattice points
    // Four floats per operator, with all operators of one reflection together: with 24 operators,
    // reflection 10 starts at element 960.
    std::vector<float> terms;  // per reflection and operator: h'1, h'2, h'3, h.t
    // The square of sin(theta)/lambda, as the form factors and temperature factors need it.
    std::vector<float> s2;     // per reflection
};
// Per atom the derivatives of sum |F|^2 over the reflections: x, y, z, Biso, Occ.
struct Ideal_Gradients {
    // The arrays must have the padded length before the kernel runs, because it stores whole
    // vectors into them and does not resize them.
    std::array<std::vector<float>, 5> g;
};
#endif

HWY_BEFORE_NAMESPACE();
namespace ideal {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<float>;
using V = hn::Vec<D>;

// sin(2 pi t) as an odd polynomial, evaluated in t^2 from the highest coefficient down and
// multiplied by t at the end. It is meant for arguments within a quarter turn either side of 0. At
// t = 0.25 the bracket comes to 4.0000 and the result to 1.
HWY_INLINE V Sin_Turns(D d, V t) {
    const V t2 = hn::Mul(t, t);
    V p = hn::Set(d, 3.971136093e+01f);
    p = hn::MulAdd(p, t2, hn::Set(d, -7.657505798e+01f));
    p = hn::MulAdd(p, t2, hn::Set(d, 8.160223389e+01f));
    p = hn::MulAdd(p, t2, hn::Set(d, -4.134167862e+01f));
    p = hn::MulAdd(p, t2, hn::Set(d, 6.283185482e+00f));
    return hn::Mul(p, t);
}

// Takes a phase in turns, so whole turns drop out by rounding and r lies within -0.5 .. 0.5. The
// cosine is the sine of a quarter turn minus |r|, and for the sine an |r| above 0.25 is folded to
// 0.5 - |r|, so both stay in the range of Sin_Turns. For p = 1.4, r is 0.4, the cosine is
// Sin_Turns(-0.15) = -0.809 and the sine Sin_Turns(0.1) = 0.588.
HWY_INLINE void Sin_Cos(D d, V p, V& s, V& c, bool cos_only) {
    const V r = hn::Sub(p, hn::Round(p));
    const V a = hn::Abs(r);
    const V quarter = hn::Set(d, 0.25f);
    c = Sin_Turns(d, hn::Sub(quarter, a));
    // With cos_only, s is left unset, and the caller must not read it.
    if (cos_only) return;
    const V t = hn::IfThenElse(hn::Gt(a, quarter), hn::Sub(hn::Set(d, 0.5f), a), a);
    // The folding worked on |r|, so the sign of the sine is taken back from r.
    s = hn::CopySign(Sin_Turns(d, t), r);
}

// Weight f(s) Occ exp(-B s^2) (times the multiplicity factor) of a block of atoms.
HWY_INLINE V Weight(D d, const Ideal_Input& in, const float* f_atom, int j, float s2) {
    // Unaligned loads, as a std::vector does not promise the alignment of a full vector. The
    // multiplicity factor is already contained in f_atom through Form_Factors.
    const V e = hn::Exp(d, hn::Mul(hn::LoadU(d, in.biso.data() + j), hn::Set(d, -s2)));
    return hn::Mul(hn::Mul(hn::LoadU(d, in.occ.data() + j), e), hn::LoadU(d, f_atom + j));
}

// The exponentials are evaluated once per species and then copied out to the atoms, which keeps
// them out of the atom loop. Only the first n_at entries are written; the padding keeps the zeros
// the caller put there.
void Form_Factors(const Ideal_Input& in, float s2, std::vector<float>& f_atom) {
    // Room for 16 species, which the coefficient list must not exceed; the cases here use five.
    float f_species[16];
    for (std::size_t p = 0; p < in.coefficients.size(); ++p) {
        const auto& c = in.coefficients[p];
        float f = c[8];
        // Coefficient m pairs with exponent 4 + m, and the sum starts from the constant c in
        // element 8.
        for (int m = 0; m < 4; ++m) f += c[m] * std::exp(-c[4 + m] * s2);
        f_species[p] = f * in.factor;
    }
    for (int j = 0; j < in.n_at; ++j) f_atom[static_cast<std::size_t>(j)] = f_species[in.species[static_cast<std::size_t>(j)]];
}

// For each reflection, A and B are summed over blocks of atoms, one atom per lane. Within a block
// the operators are summed first and the weight is applied once to the result, which is possible
// because an isotropic temperature factor is the same for all operators. The outputs need one
// element per reflection.
void Ideal_Fcalc(const Ideal_Input& in, float* fa, float* fb, std::vector<float>& f_atom) {
    const D d;
    // The lane count depends on the target the code is compiled for, so it is asked for here and
    // not written as a constant.
    const int lanes = static_cast<int>(hn::Lanes(d));
    const int n_ref = static_cast<int>(in.s2.size());
    for (int i = 0; i < n_ref; ++i) {
        const float s2 = in.s2[static_cast<std::size_t>(i)];
        Form_Factors(in, s2, f_atom);
        const float* t = in.terms.data() + static_cast<std::size_t>(i) * in.n_op * 4;
        V sum_a = hn::Zero(d), sum_b = hn::Zero(d);
        for (int j = 0; j < in.padded; j += lanes) {
            const V x = hn::LoadU(d, in.x.data() + j), y = hn::LoadU(d, in.y.data() + j),
                    z = hn::LoadU(d, in.z.data() + j);
            // For a centric group ss is never added to, so the B part comes out as 0.
            V sc = hn::Zero(d), ss = hn::Zero(d);
            for (int q = 0; q < in.n_op; ++q) {
                const float* o = t + 4 * q;
                // The phase h'.x + h.t in turns; the factor 2 pi is contained in the coefficients
                // of Sin_Turns.
                const V p = hn::MulAdd(hn::Set(d, o[0]), x,
                                       hn::MulAdd(hn::Set(d, o[1]), y, hn::MulAdd(hn::Set(d, o[2]), z, hn::Set(d, o[3]))));
                V s, c;
                Sin_Cos(d, p, s, c, in.centric);
                sc = hn::Add(sc, c);
                if (!in.centric) ss = hn::Add(ss, s);
            }
            const V w = Weight(d, in, f_atom.data(), j, s2);
            sum_a = hn::MulAdd(w, sc, sum_a);
            sum_b = hn::MulAdd(w, ss, sum_b);
        }
        // The lanes hold partial sums over different atoms, so they are added together only after
        // the last block.
        fa[i] = hn::GetLane(hn::SumOfLanes(d, sum_a));
        fb[i] = hn::GetLane(hn::SumOfLanes(d, sum_b));
    }
}

// Two passes over the atoms per reflection. The gradient of |F|^2 needs the final A and B, which
// are known only after all atoms are summed, so the first pass stores the sums of each atom in
// per_atom and the second combines them with A and B. The trigonometric work is thus done once.
// f_atom and the eight per_atom arrays are work space of padded length supplied by the caller.
void Ideal_Gradient(const Ideal_Input& in, Ideal_Gradients& out, std::vector<float>& f_atom,
                    std::array<std::vector<float>, 8>& per_atom) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const int n_ref = static_cast<int>(in.s2.size());
    // Cleared at the start, as the second pass adds the reflections up; repeated calls therefore
    // give the same result.
    for (auto& g : out.g) std::fill(g.begin(), g.end(), 0.0f);
    for (int i = 0; i < n_ref; ++i) {
        const float s2 = in.s2[static_cast<std::size_t>(i)];
        Form_Factors(in, s2, f_atom);
        const float* t = in.terms.data() + static_cast<std::size_t>(i) * in.n_op * 4;
        V sum_a = hn::Zero(d), sum_b = hn::Zero(d);
        for (int j = 0; j < in.padded; j += lanes) {
            const V x = hn::LoadU(d, in.x.data() + j), y = hn::LoadU(d, in.y.data() + j),
                    z = hn::LoadU(d, in.z.data() + j);
            V sc = hn::Zero(d), ss = hn::Zero(d);
            V da[3] = {hn::Zero(d), hn::Zero(d), hn::Zero(d)}, db[3] = {hn::Zero(d), hn::Zero(d), hn::Zero(d)};
            for (int q = 0; q < in.n_op; ++q) {
                const float* o = t + 4 * q;
                const V p = hn::MulAdd(hn::Set(d, o[0]), x,
                                       hn::MulAdd(hn::Set(d, o[1]), y, hn::MulAdd(hn::Set(d, o[2]), z, hn::Set(d, o[3]))));
                V s, c;
                // The sine is needed for a centric group too, because the derivative of the cosine
                // with respect to a coordinate is a sine.
                Sin_Cos(d, p, s, c, false);
                sc = hn::Add(sc, c);
                if (!in.centric) ss = hn::Add(ss, s);
                for (int m = 0; m < 3; ++m) {
                    da[m] = hn::MulAdd(s, hn::Set(d, o[m]), da[m]);
                    // A centric group has no B part, so db stays zero and drops out of the
                    // gradient below.
                    if (!in.centric) db[m] = hn::MulAdd(c, hn::Set(d, o[m]), db[m]);
                }
            }
            const V w = Weight(d, in, f_atom.data(), j, s2);
            sum_a = hn::MulAdd(w, sc, sum_a);
            sum_b = hn::MulAdd(w, ss, sum_b);
            // Layout of per_atom, all values weighted: 0 holds the cosine sum, 1 the sine sum, 2
            // to 4 the sines times h' and 5 to 7 the cosines times h'.
            hn::StoreU(hn::Mul(w, sc), d, per_atom[0].data() + j);
            hn::StoreU(hn::Mul(w, ss), d, per_atom[1].data() + j);
            for (int m = 0; m < 3; ++m) {
                hn::StoreU(hn::Mul(w, da[m]), d, per_atom[static_cast<std::size_t>(2 + m)].data() + j);
                hn::StoreU(hn::Mul(w, db[m]), d, per_atom[static_cast<std::size_t>(5 + m)].data() + j);
            }
        }
        // d|F|^2 = 2 (A dA + B dB): dA/dx = -2 pi w sum S h', dB/dx = 2 pi w sum C h';
        // dA/dB = -s^2 w sum C, dA/dOcc = w sum C / Occ.
        const V a = hn::Set(d, hn::GetLane(hn::SumOfLanes(d, sum_a)));
        // The total is spread over all lanes again, so that the second pass can multiply it with a
        // block of atoms.
        const V b = hn::Set(d, hn::GetLane(hn::SumOfLanes(d, sum_b)));
        const V four_pi = hn::Set(d, 12.566370614f);
        for (int j = 0; j < in.padded; j += lanes) {
            const V wc = hn::LoadU(d, per_atom[0].data() + j), ws = hn::LoadU(d, per_atom[1].data() + j);
            for (int m = 0; m < 3; ++m) {
                const V da = hn::LoadU(d, per_atom[static_cast<std::size_t>(2 + m)].data() + j);
                const V db = hn::LoadU(d, per_atom[static_cast<std::size_t>(5 + m)].data() + j);
                // The factor 2 of d|F|^2 and the 2 pi of the phase give 4 pi, and the minus sign
                // of dA/dx turns the sum into B db - A da.
                const V g = hn::Mul(four_pi, hn::MulSub(b, db, hn::Mul(a, da)));
                float* out_m = out.g[static_cast<std::size_t>(m)].data() + j;
                hn::StoreU(hn::Add(hn::LoadU(d, out_m), g), d, out_m);
            }
            // A times the cosine sum plus B times the sine sum of the atom. Biso and Occ share it:
            // the first takes it times -2 s^2, the second times 2 / Occ.
            const V bracket = hn::MulAdd(a, wc, hn::Mul(b, ws));
            float* gb = out.g[3].data() + j;
            hn::StoreU(hn::MulAdd(hn::Set(d, -2.0f * s2), bracket, hn::LoadU(d, gb)), d, gb);
            float* go = out.g[4].data() + j;
            const V occ = hn::LoadU(d, in.occ.data() + j);
            // Padding atoms have Occ 0, and dividing by it would give 0/0. With the divisor 1
            // their entry stays 0, and so does that of a real atom with zero occupancy.
            const V safe = hn::IfThenElse(hn::Gt(occ, hn::Zero(d)), occ, hn::Set(d, 1.0f));
            hn::StoreU(hn::Add(hn::LoadU(d, go), hn::Div(hn::Add(bracket, bracket), safe)), d, go);
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace ideal
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"
#include "library/tables/element_scattering_data.hpp"

namespace ideal {
// Builds the table of the compiled versions from which the dynamic dispatch chooses. It has to
// stand in the namespace that encloses HWY_NAMESPACE, and outside the part compiled per target.
HWY_EXPORT(Ideal_Fcalc);
HWY_EXPORT(Ideal_Gradient);

// With vector set, the best version the running processor supports is chosen at run time;
// otherwise the call goes to the baseline version, fixed at compile time. Comparing the two shows
// the gain from wider vectors.
void Fcalc(bool vector, const Ideal_Input& in, float* fa, float* fb, std::vector<float>& f_atom) {
    if (vector) HWY_DYNAMIC_DISPATCH(Ideal_Fcalc)(in, fa, fb, f_atom);
    else HWY_STATIC_DISPATCH(Ideal_Fcalc)(in, fa, fb, f_atom);
}

void Gradient(bool vector, const Ideal_Input& in, Ideal_Gradients& out, std::vector<float>& f_atom,
              std::array<std::vector<float>, 8>& per_atom) {
    if (vector) HWY_DYNAMIC_DISPATCH(Ideal_Gradient)(in, out, f_atom, per_atom);
    else HWY_STATIC_DISPATCH(Ideal_Gradient)(in, out, f_atom, per_atom);
}
}  // namespace ideal

namespace {

namespace F = LTMD_Fcalc;

struct Setup {
    std::string name;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
};

struct Case_Definition {
    const char* name;
    const char* group;
    // Lengths in angstrom and angles in degrees.
    LTMD::Vec3<float> lengths, angles;
    int n_atoms;
    // Upper limit of sin(theta)/lambda for the reflections generated.
    float smax;
};

// The position in this table is the case number in the benchmark arguments and in dump_cases, both
// of which count on three entries.
const Case_Definition Cases[] = {
    {"Fd-3m", "F d -3 m:2", {10.0f, 10.0f, 10.0f}, {90.0f, 90.0f, 90.0f}, 100, 1.0f},
    {"P21/c", "P 1 21/c 1", {15.0f, 20.0f, 25.0f}, {90.0f, 105.0f, 90.0f}, 1000, 0.6f},
    {"P1", "P 1", {10.0f, 11.0f, 12.0f}, {85.0f, 95.0f, 100.0f}, 200, 0.5f},
};

// The group and the cell are set first, as the reflections are generated from them. The atoms come
// from a generator with a fixed seed, so every run, and the JSON dump as well, sees the same
// structure.
Setup make_case(const Case_Definition& c) {
    Setup s;
    s.name = c.name;
    LTMD_Space_Group_Operations::Set_SpaceGroup(c.group, s.group);
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(c.lengths, c.angles, s.cell);
    LTMD_REFLECTIONS_UTILITIES::Generate_Unique_SF_Reflections_Sorted(s.cell, s.group, false, 0.0f, c.smax, 's',
                                                                      1000000, s.list);
    const char* species[] = {"C", "N", "O", "S", "Fe"};
    LTMD_Atom_Lists::Allocate_Atom_List(c.n_atoms, s.atoms);
    unsigned seed = 12345u;
    auto next = [&seed]() {
        // Unsigned arithmetic wraps round on overflow, which the generator relies on.
        seed = seed * 1103515245u + 12345u;
        // Uses 16 bits from the middle of the state and leaves out the lowest eight, which repeat
        // after short periods in such a generator. The result runs from 0 up to but not including
        // 1.
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    for (int j = 0; j < c.n_atoms; ++j) {
        auto& a = s.atoms.Atom[static_cast<std::size_t>(j)];
        a.Label = std::string(species[j % 5]) + std::to_string(j + 1);
        a.Chem_Symbol = a.Scatt_Symbol = species[j % 5];
        // The braces fix the order of evaluation, so the three draws go to x, y and z in turn on
        // any compiler.
        a.X = {next(), next(), next()};
        a.Occ = 1.0f;
        a.Biso = 0.5f + next();
        // The parameter codes count from 1, five to an atom in the order x, y, z, Biso, Occ: the
        // second atom has 6 to 10. They are unique, and the derivative vector of
        // BM_Library_Derivatives has room for exactly this many.
        a.X_Code = {5 * j + 1, 5 * j + 2, 5 * j + 3};
        a.X_Mul = {1.0f, 1.0f, 1.0f};
        a.Biso_Code = 5 * j + 4;
        a.Biso_Mul = 1.0f;
        a.Occ_Code = 5 * j + 5;
        a.Occ_Mul = 1.0f;
    }
    return s;
}

// All three cases are built at the first call and kept until the program ends, so the reference
// stays valid. Benchmarks that change the atoms or the list work on a copy.
const Setup& case_setup(int k) {
    static std::vector<Setup> all = [] {
        std::vector<Setup> v;
        for (const auto& c : Cases) v.push_back(make_case(c));
        return v;
    }();
    return all[static_cast<std::size_t>(k)];
}

// Converts a library case into the flat arrays of the kernel: padded atom columns, one coefficient
// set per species and the transformed indices per reflection and operator. This is done before the
// timed loop, so the kernel timings contain none of it.
Ideal_Input ideal_input(const Setup& s) {
    Ideal_Input in;
    const int n = s.atoms.N_Atoms;
    in.n_at = n;
    // 100 atoms are padded to 112, 1000 to 1008 and 200 to 208.
    in.padded = (n + 15) / 16 * 16;
    // Zero occupancy gives the padding atoms zero weight, so they add nothing to the sums.
    for (auto* v : {&in.x, &in.y, &in.z, &in.occ, &in.biso}) v->assign(static_cast<std::size_t>(in.padded), 0.0f);
    // Filled here because the coefficients are looked up in XRAY_FORM below, and the library's
    // set-up releases that table.
    LTMD_Element_Scattering_Data::Fill_Xray_Scattering_Table();
    std::vector<std::string> names;
    for (int j = 0; j < n; ++j) {
        const auto& a = s.atoms.Atom[static_cast<std::size_t>(j)];
        const auto uj = static_cast<std::size_t>(j);
        in.x[uj] = a.X[0];
        in.y[uj] = a.X[1];
        in.z[uj] = a.X[2];
        in.occ[uj] = a.Occ;
        in.biso[uj] = a.Biso;
        std::size_t p = 0;
        while (p < names.size() && names[p] != a.Scatt_Symbol) ++p;
        // p is the index of the new species in both names and coefficients. The two lists must
        // grow together, so a new symbol has to match exactly one table row. The table is searched
        // with the symbol in lower case.
        if (p == names.size()) {
            names.push_back(a.Scatt_Symbol);
            std::string key;
            for (char ch : a.Scatt_Symbol) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
            for (const auto& r : LTMD_Element_Scattering_Data::XRAY_FORM)
                if (r.Symbol == key)
                    in.coefficients.push_back({r.A[0], r.A[1], r.A[2], r.A[3], r.B[0], r.B[1], r.B[2], r.B[3], r.C});
        }
        in.species.push_back(static_cast<int>(p));
    }
    const auto& g = s.group;
    const int reduced = g.Num_Ops;
    // Code 0 is treated as a centre away from the origin: the phases then do not reduce to
    // cosines, so the inverted operators are listed explicitly and the number doubles. With code 2
    // the reduced operators are enough, and the centre enters as the factor 2.
    in.n_op = g.Centric_Code == 0 ? 2 * reduced : reduced;
    in.centric = g.Centric_Code == 2;
    // A centre at the origin together with a lattice of four points gives 2 x 4 = 8.
    in.factor = (in.centric ? 2.0f : 1.0f) * static_cast<float>(std::max(1, g.Num_Lattice_Points));
    for (int i = 0; i < s.list.NRef; ++i) {
        const auto& r = s.list.Ref[static_cast<std::size_t>(i)];
        in.s2.push_back(r.Stl * r.Stl);
        for (int q = 0; q < in.n_op; ++q) {
            // The second half of the range goes through the same reduced operators again, now
            // followed by the inversion.
            const auto& op = g.SYMOP[static_cast<std::size_t>(q % reduced)];
            const float sign = q >= reduced ? -1.0f : 1.0f;
            float hr[3], ht = 0.0f;
            for (int m = 0; m < 3; ++m) {
                hr[m] = 0.0f;
                // The index row vector times the rotation matrix, so the sum runs over the rows l.
                // Transforming the indices once spares the kernel from transforming the atoms for
                // each operator.
                for (int l = 0; l < 3; ++l) hr[m] += static_cast<float>(r.Hkl[l] * op.Rotation[l][m]);
                // Inversion through the centre c turns Rx + t into -Rx + 2c - t, hence the changed
                // sign of the indices and this translation. With c = 0.25 and t = 0.5 it becomes
                // 0.
                const float t = q >= reduced ? 2.0f * g.Centre[m] - op.Translation[m] : op.Translation[m];
                ht += static_cast<float>(r.Hkl[m]) * t;
            }
            in.terms.insert(in.terms.end(), {sign * hr[0], sign * hr[1], sign * hr[2], ht});
        }
    }
    return in;
}

// Toggles Biso of every atom, so that each calculation refreshes every temperature factor as
// a refinement cycle does.
void perturb(LTMD_Atom_Lists::Site_Atom_List_Type& atoms, int iteration) {
    // Even iterations subtract 0.001 and odd ones add it back, so Biso does not drift however long
    // the benchmark runs.
    const float step = (iteration & 1) ? 1e-3f : -1e-3f;
    for (auto& a : atoms.Atom) a.Biso += step;
}

// Arguments: case, threads (0 all), vector targets (1) or baseline (0).
void BM_Library_List(benchmark::State& state) {
    // A copy, because perturb changes the atoms and the calculation writes into the list, while
    // case_setup hands the same case to other benchmarks.
    Setup s = case_setup(static_cast<int>(state.range(0)));
    F::Fcalc_Threads = static_cast<int>(state.range(1));
    F::Fcalc_Vector_Targets = state.range(2) != 0;
    // The tables are set up once outside the timed loop; BM_Fcalc_With_Table_Setup measures the
    // set-up as well.
    F::Allocate_Fcalc_Work_Tables(s.list, s.atoms, s.group);
    int iteration = 0;
    for (auto _ : state) {
        // Inside the timed part, but only one addition per atom.
        perturb(s.atoms, iteration++);
        F::Fcalc_Reflection_List(s.atoms, s.group, s.list);
        benchmark::DoNotOptimize(s.list.Ref.data());
    }
    state.counters["reflections"] = s.list.NRef;
    // What the list calculation hands its threads: reflections x atoms x operators, compared by
    // the library with its threading threshold (below it the list runs on the calling thread).
    state.counters["parallel_work"] =
        double(s.list.NRef) * double(s.atoms.N_Atoms) * double(std::max(s.group.Num_Ops, 1));
    state.SetLabel(s.name);
    // The thread count and the target choice are globals of the library, so they are put back for
    // the benchmarks that run afterwards.
    F::Fcalc_Threads = 0;
    F::Fcalc_Vector_Targets = true;
}

// Every reflection through the single-reflection path of the list tables, with derivatives of
// |F|^2 with respect to x, y, z, Biso and Occ of every atom.
void BM_Library_Derivatives(benchmark::State& state) {
    Setup s = case_setup(static_cast<int>(state.range(0)));
    F::Fcalc_Vector_Targets = state.range(1) != 0;
    F::Init_Fcalc_Work_Tables(s.list, s.atoms, s.group);
    // Five values per atom, 5000 for the case of 1000 atoms.
    std::vector<float> derivatives(static_cast<std::size_t>(5 * s.atoms.N_Atoms));
    for (auto _ : state) {
        // Cleared before each pass over the list, so that a pass does not start from the
        // derivatives of the one before.
        std::fill(derivatives.begin(), derivatives.end(), 0.0f);
        // The library numbers the reflections from 1, the Ref array from 0.
        for (int i = 1; i <= s.list.NRef; ++i) {
            const float stl = s.list.Ref[static_cast<std::size_t>(i - 1)].Stl;
            float sf2 = 0.0f;
            F::Fcalc_Listed_Reflection("S", "X", i, stl * stl, s.atoms, s.group, sf2, &derivatives);
        }
        benchmark::DoNotOptimize(derivatives.data());
    }
    state.SetLabel(s.name);
    F::Fcalc_Vector_Targets = true;
}

void BM_Ideal_Kernel(benchmark::State& state) {
    const Ideal_Input in = ideal_input(case_setup(static_cast<int>(state.range(0))));
    const bool vector = state.range(1) != 0;
    // f_atom has the padded length and starts at zero, since Form_Factors fills in the real atoms
    // only and the kernel reads whole vectors.
    std::vector<float> fa(in.s2.size()), fb(in.s2.size()), f_atom(static_cast<std::size_t>(in.padded), 0.0f);
    for (auto _ : state) {
        ideal::Fcalc(vector, in, fa.data(), fb.data(), f_atom);
        benchmark::DoNotOptimize(fa.data());
    }
    state.SetLabel(case_setup(static_cast<int>(state.range(0))).name);
}

void BM_Ideal_Derivatives(benchmark::State& state) {
    const Ideal_Input in = ideal_input(case_setup(static_cast<int>(state.range(0))));
    const bool vector = state.range(1) != 0;
    Ideal_Gradients out;
    // All outputs and work arrays get their padded length here, so the timed loop contains no
    // allocation for them.
    for (auto& g : out.g) g.assign(static_cast<std::size_t>(in.padded), 0.0f);
    std::array<std::vector<float>, 8> per_atom;
    for (auto& v : per_atom) v.assign(static_cast<std::size_t>(in.padded), 0.0f);
    std::vector<float> f_atom(static_cast<std::size_t>(in.padded), 0.0f);
    for (auto _ : state) {
        ideal::Gradient(vector, in, out, f_atom, per_atom);
        benchmark::DoNotOptimize(out.g[0].data());
    }
    state.SetLabel(case_setup(static_cast<int>(state.range(0))).name);
}

// The first product runs the three cases with 1, 8 and all threads on the vector targets, the
// second adds the baseline on one thread, twelve runs in all. Real time is used because the CPU
// time of the main thread would leave out the work done in other threads.
BENCHMARK(BM_Library_List)
    ->ArgsProduct({{0, 1, 2}, {1, 8, 0}, {1}})
    ->ArgsProduct({{0, 1, 2}, {1}, {0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Library_Derivatives)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ideal_Kernel)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ideal_Derivatives)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

// Structure factors of 100 atoms in P m -3 m (48 operators: 24 reduced ones and the centre at
// the origin) for every unique reflection up to sin(theta)/lambda 0.6, X-rays, a = 12 angstrom.
Setup make_cubic_setup() {
    // Only the element symbols are replaced after make_case. The labels keep its species names,
    // and the coordinates are the same draws as for the other cases.
    Case_Definition c{"Pm-3m", "P m -3 m", {12.0f, 12.0f, 12.0f}, {90.0f, 90.0f, 90.0f}, 100, 0.6f};
    Setup s = make_case(c);
    const char* species[] = {"Fe", "O", "C", "Si", "Na"};
    for (int j = 0; j < 100; ++j) {
        auto& a = s.atoms.Atom[static_cast<std::size_t>(j)];
        a.Chem_Symbol = a.Scatt_Symbol = species[j % 5];
    }
    return s;
}

// Unlike BM_Library_List, this leaves the atoms unchanged between passes, so it does not force new
// temperature factors.
void BM_Fcalc_Reflection_List(benchmark::State& state) {
    Setup s = make_cubic_setup();
    LTMD_Fcalc::Allocate_Fcalc_Work_Tables(s.list, s.atoms, s.group);
    for (auto _ : state) {
        LTMD_Fcalc::Fcalc_Reflection_List(s.atoms, s.group, s.list);
        benchmark::DoNotOptimize(s.list.Ref.data());
    }
    state.counters["reflections"] = s.list.NRef;
    state.counters["operators"] = s.group.Multiplicity;
}
BENCHMARK(BM_Fcalc_Reflection_List)->Unit(benchmark::kMillisecond);

// The same with the fixed tables rebuilt every time (scattering set-up included).
void BM_Fcalc_With_Table_Setup(benchmark::State& state) {
    Setup s = make_cubic_setup();
    for (auto _ : state) {
        // Inside the loop on purpose; the difference from BM_Fcalc_Reflection_List is the cost of
        // the set-up.
        LTMD_Fcalc::Allocate_Fcalc_Work_Tables(s.list, s.atoms, s.group);
        LTMD_Fcalc::Fcalc_Reflection_List(s.atoms, s.group, s.list);
        benchmark::DoNotOptimize(s.list.Ref.data());
    }
}
BENCHMARK(BM_Fcalc_With_Table_Setup)->Unit(benchmark::kMillisecond);

// The cases as JSON: what the peers need to compute the same structure factors.
void dump_cases() {
    LTMD_Element_Scattering_Data::Fill_Xray_Scattering_Table();
    std::printf("{\"cases\": [\n");
    for (int k = 0; k < 3; ++k) {
        Setup s = case_setup(k);
        // The structure factors are calculated before anything of the case is printed, since
        // F_Calc is written out at its end.
        F::Allocate_Fcalc_Work_Tables(s.list, s.atoms, s.group);
        F::Fcalc_Reflection_List(s.atoms, s.group, s.list);
        std::printf("{\"name\": \"%s\", \"hall\": \"%s\", \"cell\": [%g, %g, %g, %g, %g, %g],\n", s.name.c_str(),
                    s.group.Hall_Symbol.c_str(), s.cell.Lengths[0], s.cell.Lengths[1], s.cell.Lengths[2],
                    s.cell.Angles[0], s.cell.Angles[1], s.cell.Angles[2]);
        LTMD_Element_Scattering_Data::Fill_Xray_Scattering_Table();  // the set-up released it
        std::printf("\"form_factors\": {");
        const char* species[] = {"C", "N", "O", "S", "Fe"};
        for (int p = 0; p < 5; ++p) {
            std::string key;
            for (const char* ch = species[p]; *ch; ++ch) key.push_back(static_cast<char>(std::tolower(*ch)));
            for (const auto& r : LTMD_Element_Scattering_Data::XRAY_FORM)
                if (r.Symbol == key)
                    std::printf("%s\"%s\": [%.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f]", p ? ", " : "",
                                species[p], r.A[0], r.A[1], r.A[2], r.A[3], r.B[0], r.B[1], r.B[2], r.B[3], r.C);
        }
        std::printf("},\n\"atoms\": [");
        for (int j = 0; j < s.atoms.N_Atoms; ++j) {
            const auto& a = s.atoms.Atom[static_cast<std::size_t>(j)];
            // The order is label, element, x, y, z, Biso, Occ. The entries carry no names, so a
            // reader of the dump depends on it.
            std::printf("%s[\"%s\", \"%s\", %.7f, %.7f, %.7f, %.7f, %.7f]", j ? ", " : "", a.Label.c_str(),
                        a.Chem_Symbol.c_str(), a.X[0], a.X[1], a.X[2], a.Biso, a.Occ);
        }
        std::printf("],\n\"hkl\": [");
        for (int i = 0; i < s.list.NRef; ++i) {
            const auto& r = s.list.Ref[static_cast<std::size_t>(i)];
            std::printf("%s[%d, %d, %d]", i ? ", " : "", r.Hkl[0], r.Hkl[1], r.Hkl[2]);
        }
        std::printf("],\n\"fc\": [");
        // Runs through the list in the same order as the hkl loop, so value i belongs to index
        // triple i.
        for (int i = 0; i < s.list.NRef; ++i) std::printf("%s%.7g", i ? ", " : "", s.list.Ref[static_cast<std::size_t>(i)].F_Calc);
        // A comma follows all but the last of the three cases, so this bound must change together
        // with that of the loop.
        std::printf("]}%s\n", k < 2 ? "," : "");
    }
    std::printf("]}\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before the benchmark library sees the arguments, as it would report --dump as
    // unrecognised. The option counts only as the first argument.
    if (argc > 1 && std::strcmp(argv[1], "--dump") == 0) {
        dump_cases();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
#endif  // HWY_ONCE
