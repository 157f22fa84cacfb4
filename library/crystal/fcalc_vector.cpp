// Vector kernels of the structure-factor sums, compiled once per x86-64 instruction set
// (baseline, SSSE3, SSE4, AVX2, AVX-512) and chosen at run time.
//
// Phases are kept in turns: p = h'.x + h.t, reduced to r = p - round(p) in [-1/2, 1/2], so
// that cos(2 pi r) = sin(2 pi (1/4 - |r|)) and sin(2 pi r) = +-sin(2 pi t) with t = |r| or
// 1/2 - |r| in [0, 1/4]; one odd polynomial on [-1/4, 1/4] serves both. Its coefficients are
// a relative-error least-squares fit at Chebyshev nodes (fit error 5e-9; in single precision
// the result is within 2e-7 of sin(2 pi t)).
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each enabled instruction set, so it has to name
// this very file. The code down to HWY_AFTER_NAMESPACE is compiled on each pass, and the part
// under HWY_ONCE a single time.
#define HWY_TARGET_INCLUDE "library/crystal/fcalc_vector.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include <algorithm>
#include <cstdint>

#include "hwy/cache_control.h"
#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"
#include "library/crystal/fcalc_vector.hpp"

// From here to HWY_AFTER_NAMESPACE functions are compiled with the instruction set of the current
// pass. Each pass puts them in its own HWY_NAMESPACE, so the copies do not clash at link time.
HWY_BEFORE_NAMESPACE();
namespace LTMD_Fcalc {
namespace detail {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<float>;
using V = hn::Vec<D>;

// sin(2 pi t) for t in [-1/4, 1/4].
HWY_INLINE V Sin_Turns(D d, V t) {
    // Horner's scheme in t squared, highest power first, with the last factor t making the result
    // odd and exactly 0 at t = 0. At t = 1/4 the bracket comes to about 4.0 and the product to
    // 1.0, as sin(pi/2) should be.
    const V t2 = hn::Mul(t, t);
    V p = hn::Set(d, 3.971136093e+01f);
    p = hn::MulAdd(p, t2, hn::Set(d, -7.657505798e+01f));
    p = hn::MulAdd(p, t2, hn::Set(d, 8.160223389e+01f));
    p = hn::MulAdd(p, t2, hn::Set(d, -4.134167862e+01f));
    p = hn::MulAdd(p, t2, hn::Set(d, 6.283185482e+00f));
    return hn::Mul(p, t);
}

// cos(2 pi p) of a phase in turns.
HWY_INLINE V Cos_Turns(D d, V p) {
    // The distance to the nearest whole turn lies in [0, 1/2], so 1/4 minus it stays in the range
    // of the polynomial. For p = 2.4 it is 0.4, and Sin_Turns(-0.15) gives -0.809, the cosine of
    // 144 degrees.
    const V a = hn::Abs(hn::Sub(p, hn::Round(p)));
    return Sin_Turns(d, hn::Sub(hn::Set(d, 0.25f), a));
}

// cos(2 pi p) and sin(2 pi p) of a phase in turns.
HWY_INLINE void Sin_Cos_Turns(D d, V p, V& s, V& c) {
    const V r = hn::Sub(p, hn::Round(p));
    const V a = hn::Abs(r);
    const V quarter = hn::Set(d, 0.25f);
    c = Sin_Turns(d, hn::Sub(quarter, a));
    // Folds the second quarter turn back onto the first, as sin(2 pi a) = sin(2 pi (1/2 - a)). The
    // folded argument is not negative, so the sign is taken from r: r = -0.4 folds to 0.1, whose
    // sine 0.588 becomes -0.588.
    const V t = hn::IfThenElse(hn::Gt(a, quarter), hn::Sub(hn::Set(d, 0.5f), a), a);
    s = hn::CopySign(Sin_Turns(d, t), r);
}

// Coordinates and displacement parameters of one block of atoms.
struct Block {
    V x, y, z;
    // Ordered like entries 4 to 9 of an operator term: the three squares, then the products 12, 13
    // and 23.
    V beta[6];
    // Marks the lanes whose atoms take the anisotropic factor, since one block can mix both kinds.
    hn::Mask<D> aniso;
};

// Reads a whole vector from atom j on, past the last atom if need be; the zeroed padding from
// Size_Atom_Arrays makes room for that. A block without anisotropic atoms skips the beta arrays
// and gets zeros and an empty mask.
HWY_INLINE Block Load_Block(D d, const Atom_View& at, int j, bool aniso) {
    Block b;
    b.x = hn::LoadU(d, at.x + j);
    b.y = hn::LoadU(d, at.y + j);
    b.z = hn::LoadU(d, at.z + j);
    if (aniso) {
        for (int m = 0; m < 6; ++m) b.beta[m] = hn::LoadU(d, at.beta[static_cast<std::size_t>(m)] + j);
        b.aniso = hn::Gt(hn::LoadU(d, at.aniso + j), hn::Zero(d));
    } else {
        for (int m = 0; m < 6; ++m) b.beta[m] = hn::Zero(d);
        b.aniso = hn::FirstN(d, 0);
    }
    return b;
}

// T cos and T sin of operator q for the block (T = 1 unless Aniso).
template <bool Centric, bool Aniso>
HWY_INLINE void Operator_Term(D d, const Block& b, const float* term, V& c, V& s) {
    // The phase is h1 x + h2 y + h3 z + ht in turns. For h' = (1, 0, 2), ht = 0.5 and x = (0.25,
    // 0.1, 0.1) it is 0.95, which reduces to -0.05 turns and a cosine of 0.951.
    const V p = hn::MulAdd(hn::Set(d, term[0]), b.x,
                           hn::MulAdd(hn::Set(d, term[1]), b.y, hn::MulAdd(hn::Set(d, term[2]), b.z, hn::Set(d, term[3]))));
    // With the centre at the origin the sines of each operator and its mate cancel, so the cheaper
    // cosine alone is enough.
    if constexpr (Centric) {
        c = Cos_Turns(d, p);
        s = hn::Zero(d);
    } else {
        Sin_Cos_Turns(d, p, s, c);
    }
    if constexpr (Aniso) {
        // The mixed products enter once, so a factor of 2 on the cross terms has to be in beta[3]
        // to beta[5] already.
        V arg = hn::Mul(b.beta[0], hn::Set(d, term[4]));
        for (int m = 1; m < 6; ++m) arg = hn::MulAdd(b.beta[m], hn::Set(d, term[4 + m]), arg);
        // Isotropic lanes of a mixed block get a factor of exactly 1; their displacement is
        // applied per atom through the weights, not per operator.
        const V t = hn::IfThenElse(b.aniso, hn::Exp(d, hn::Neg(arg)), hn::Set(d, 1.0f));
        c = hn::Mul(c, t);
        if constexpr (!Centric) s = hn::Mul(s, t);
    }
}

// Sums over the operators for one block of atoms. The choices are template parameters so that the
// operator loop carries no branches; a centric group leaves ss at zero.
template <bool Centric, bool Aniso>
HWY_INLINE void Block_Sums(D d, const Block& b, const float* terms, int n_op, V& sc, V& ss) {
    sc = hn::Zero(d);
    ss = hn::Zero(d);
    for (int q = 0; q < n_op; ++q) {
        V c, s;
        Operator_Term<Centric, Aniso>(d, b, terms + q * Operator_Stride, c, s);
        sc = hn::Add(sc, c);
        if constexpr (!Centric) ss = hn::Add(ss, s);
    }
}

// Atoms handled per stage: their sums wait in an aligned buffer on the stack.
constexpr int Stage_Atoms = 2048;

// Copies the staged sums into a table column: whole aligned vectors with streaming stores (the
// tables are far larger than the caches and this calculation does not read them again), the
// entries before and after them one by one. Where the stores fall does not change the sums.
HWY_INLINE void Copy_Out(D d, const float* stage, float* out, int count) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    // Counts how many floats out lies past a vector boundary. With 8 lanes, 3 floats past and a
    // count of 20, 5 entries go singly, one vector takes the next 8 and the last 7 go singly
    // again.
    const auto misaligned = static_cast<int>((reinterpret_cast<std::uintptr_t>(out) / sizeof(float)) %
                                             static_cast<std::uintptr_t>(lanes));
    // An address that is not a multiple of the float size never reaches a vector boundary by whole
    // entries, so the entire column is then copied one by one.
    const bool whole_floats = reinterpret_cast<std::uintptr_t>(out) % sizeof(float) == 0;
    int k = whole_floats ? std::min(count, misaligned == 0 ? 0 : lanes - misaligned) : count;
    for (int m = 0; m < k; ++m) out[m] = stage[m];
    // Stream needs an aligned destination, which the single entries before this loop provide. The
    // source is shifted by k and may be unaligned, hence LoadU.
    for (; k + lanes <= count; k += lanes) hn::Stream(hn::LoadU(d, stage + k), d, out + k);
    for (; k < count; ++k) out[k] = stage[k];
}

// Writes the operator sums of one reflection for each atom to aj, and to bj unless the group is
// centric. With th given it also returns A and B weighted by th times amp and fpp; amp must then
// be present, while a null fpp means no imaginary part. With th null both returned sums are zero.
Row_Sums Operator_Sums_Row_Impl(const Atom_View& at, const float* terms, int n_op, bool centric, float* aj,
                                float* bj, const float* th, const float* amp, const float* fpp) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    V sum_a = hn::Zero(d), sum_b = hn::Zero(d);
    // The last vector of a stage may run past the staged count. It still fits, because 2048 is a
    // multiple of the 4, 8 or 16 lanes in use, which also keeps the Store calls below aligned.
    HWY_ALIGN float stage_aj[Stage_Atoms], stage_bj[Stage_Atoms];
    HWY_ALIGN float tail_th[Atom_Padding] = {}, tail_amp[Atom_Padding] = {}, tail_fpp[Atom_Padding] = {};
    for (int first = 0; first < at.n; first += Stage_Atoms) {
        const int staged = std::min(Stage_Atoms, at.n - first);
        for (int j = first; j < first + staged; j += lanes) {
            // There is one flag for each Atom_Padding atoms, so blocks of isotropic atoms avoid
            // the exponential even in a list that has anisotropic ones.
            const bool aniso = at.any_aniso && at.block_aniso[static_cast<std::size_t>(j / Atom_Padding)];
            const Block b = Load_Block(d, at, j, aniso);
            V sc, ss;
            if (centric) {
                if (aniso) Block_Sums<true, true>(d, b, terms, n_op, sc, ss);
                else Block_Sums<true, false>(d, b, terms, n_op, sc, ss);
            } else {
                if (aniso) Block_Sums<false, true>(d, b, terms, n_op, sc, ss);
                else Block_Sums<false, false>(d, b, terms, n_op, sc, ss);
            }
            hn::Store(sc, d, stage_aj + (j - first));
            hn::Store(ss, d, stage_bj + (j - first));
            if (th == nullptr) continue;
            // th, amp and fpp need to hold only n entries, unlike the padded atom arrays, so the
            // short last vector is gathered in buffers.
            const int rest = at.n - j;
            V w_real, w_imag;
            if (rest >= lanes) {
                const V t = hn::LoadU(d, th + j);
                w_real = hn::Mul(t, hn::LoadU(d, amp + j));
                w_imag = fpp ? hn::Mul(t, hn::LoadU(d, fpp + j)) : hn::Zero(d);
            } else {
                // Lanes past the last atom keep the zeros of the initialisation. They need zero
                // weight: a padding atom sits at x = 0, where the cosine of the translation phase
                // is generally not zero and would otherwise be added to A and B.
                for (int k = 0; k < rest; ++k) {
                    tail_th[k] = th[j + k];
                    tail_amp[k] = amp[j + k];
                    tail_fpp[k] = fpp ? fpp[j + k] : 0.0f;
                }
                const V t = hn::Load(d, tail_th);
                w_real = hn::Mul(t, hn::Load(d, tail_amp));
                w_imag = hn::Mul(t, hn::Load(d, tail_fpp));
            }
            // A += w_real sc - w_imag ss, B += w_real ss + w_imag sc
            sum_a = hn::NegMulAdd(w_imag, ss, hn::MulAdd(w_real, sc, sum_a));
            sum_b = hn::MulAdd(w_imag, sc, hn::MulAdd(w_real, ss, sum_b));
        }
        // Only the staged atoms are copied, so values from padding lanes do not reach the table.
        Copy_Out(d, stage_aj, aj + first, staged);
        if (!centric) Copy_Out(d, stage_bj, bj + first, staged);
    }
    // Streaming stores are weakly ordered; the flush makes them visible before anything written
    // afterwards, such as a signal to another thread that the row is done.
    hwy::FlushStream();
    // Lanes are added together only here, so the order of summation, and with it the last bits,
    // can depend on the vector width.
    return {hn::GetLane(hn::SumOfLanes(d, sum_a)), hn::GetLane(hn::SumOfLanes(d, sum_b))};
}

// Gathers the sums that the derivatives are later built from, leaving out signs and constant
// factors: da[0..2] sum sine times h and db[0..2] cosine times h, while da[3..8] and db[3..8] sum
// cosine and sine times the index products. Derivative_Values_Rows supplies the rest. For a
// centric group db stays zero.
template <bool Centric, bool Aniso, bool Derivatives, bool Tensor>
HWY_INLINE void Derivative_Block(D d, const Block& b, const float* terms, int n_op, Derivative_Sums& out, int j,
                                 const Atom_Amplitudes& amp, V (&parts)[4]) {
    V sc = hn::Zero(d), ss = hn::Zero(d);
    V da[9], db[9];
    for (int m = 0; m < 9; ++m) da[m] = db[m] = hn::Zero(d);
    for (int q = 0; q < n_op; ++q) {
        const float* term = terms + q * Operator_Stride;
        V c, s;
        // The position derivatives need the sine also for a centre at the origin.
        Operator_Term<Centric && !Derivatives, Aniso>(d, b, term, c, s);
        sc = hn::Add(sc, c);
        if constexpr (!Centric) ss = hn::Add(ss, s);
        if constexpr (Derivatives) {
            for (int m = 0; m < 3; ++m) {
                const V h = hn::Set(d, term[m]);
                da[m] = hn::MulAdd(s, h, da[m]);
                if constexpr (!Centric) db[m] = hn::MulAdd(c, h, db[m]);
            }
        }
        if constexpr (Tensor) {
            for (int m = 0; m < 6; ++m) {
                const V p = hn::Set(d, term[4 + m]);
                da[3 + m] = hn::MulAdd(c, p, da[3 + m]);
                if constexpr (!Centric) db[3 + m] = hn::MulAdd(s, p, db[3 + m]);
            }
        }
    }
    hn::StoreU(sc, d, out.sc.data() + j);
    hn::StoreU(ss, d, out.ss.data() + j);
    // Position sums fill the first 3 arrays and tensor sums the other 6. Arrays beyond that count
    // are not touched and may hold older values.
    const int stored = !Derivatives ? 0 : (Tensor ? 9 : 3);
    for (int m = 0; m < stored; ++m) {
        hn::StoreU(da[m], d, out.da[static_cast<std::size_t>(m)].data() + j);
        hn::StoreU(db[m], d, out.db[static_cast<std::size_t>(m)].data() + j);
    }
    // Whole vectors are loaded and stored here without a tail buffer. The amplitude and output
    // arrays therefore need room up to a full vector, and the weights or amplitudes past the last
    // atom must be zero to keep padding out of the sums.
    const V w = hn::LoadU(d, amp.w + j);
    const V f = hn::Mul(hn::LoadU(d, amp.af + j), w);
    const V g = hn::Mul(hn::LoadU(d, amp.fpp + j), w);
    // The parts of af and fpp are kept apart: a1 and b1 come from af, a2 and b2 from fpp. The
    // amplitude is then A = a1 - b2 and B = b1 + a2, while the powder case uses the four
    // separately.
    parts[0] = hn::MulAdd(f, sc, parts[0]);
    parts[1] = hn::MulAdd(f, ss, parts[1]);
    parts[2] = hn::MulAdd(g, sc, parts[2]);
    parts[3] = hn::MulAdd(g, ss, parts[3]);
}

template <bool Centric, bool Derivatives, bool Tensor>
HWY_INLINE Amplitude_Sums Derivative_Rows(D d, const Atom_View& at, const float* terms, int n_op, Derivative_Sums& out,
                                          const Atom_Amplitudes& amp) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    V parts[4] = {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
    for (int j = 0; j < at.n; j += lanes) {
        const bool aniso = at.any_aniso && at.block_aniso[static_cast<std::size_t>(j / Atom_Padding)];
        const Block b = Load_Block(d, at, j, aniso);
        if (aniso) Derivative_Block<Centric, true, Derivatives, Tensor>(d, b, terms, n_op, out, j, amp, parts);
        else Derivative_Block<Centric, false, Derivatives, Tensor>(d, b, terms, n_op, out, j, amp, parts);
    }
    Amplitude_Sums s;
    s.a1 = hn::GetLane(hn::SumOfLanes(d, parts[0]));
    s.b1 = hn::GetLane(hn::SumOfLanes(d, parts[1]));
    s.a2 = hn::GetLane(hn::SumOfLanes(d, parts[2]));
    s.b2 = hn::GetLane(hn::SumOfLanes(d, parts[3]));
    return s;
}

// Turns the run-time flags into one of six compiled variants. Without derivatives the tensor flag
// has no effect.
Amplitude_Sums Derivative_Sums_Row_Impl(const Atom_View& at, const float* terms, int n_op, bool centric,
                                        bool derivatives, bool tensor, const Atom_Amplitudes& amp,
                                        Derivative_Sums& out) {
    const D d;
    if (!derivatives) {
        return centric ? Derivative_Rows<true, false, false>(d, at, terms, n_op, out, amp)
                       : Derivative_Rows<false, false, false>(d, at, terms, n_op, out, amp);
    }
    if (centric) {
        return tensor ? Derivative_Rows<true, true, true>(d, at, terms, n_op, out, amp)
                      : Derivative_Rows<true, true, false>(d, at, terms, n_op, out, amp);
    }
    return tensor ? Derivative_Rows<false, true, true>(d, at, terms, n_op, out, amp)
                  : Derivative_Rows<false, true, false>(d, at, terms, n_op, out, amp);
}

// Second step, after Derivative_Sums_Row has run with derivatives on: it needs the sums of each
// atom and the totals over all atoms. value[0..2] take the derivatives of the squared amplitude by
// position, value[3] by Biso, value[4] by Occ and, with Tensor, value[5..10] by the betas. Whole
// vectors are stored, so these arrays need padded room too.
template <bool Powder, bool Tensor>
HWY_INLINE void Derivative_Values_Rows(D d, int n, const Derivative_Inputs& in, const std::array<float*, 11>& value) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    const Derivative_Sums& sums = *in.sums;
    // A and B of the single reflection. The powder form uses a1² + b1² + a2² + b2² instead, the
    // mean over h and -h, in which the products of af and fpp parts cancel.
    const V a = hn::Set(d, in.parts.a1 - in.parts.b2), b = hn::Set(d, in.parts.a2 + in.parts.b1);
    const V a1 = hn::Set(d, in.parts.a1), b1 = hn::Set(d, in.parts.b1);
    const V a2 = hn::Set(d, in.parts.a2), b2 = hn::Set(d, in.parts.b2);
    // A factor of 2 from the square and 2 pi from the phase in turns.
    const V four_pi = hn::Set(d, 2.0f * static_cast<float>(6.283185307179586));
    // Again 2 from the square, and -s2 from differentiating exp(-Biso s2).
    const V minus_two_s2 = hn::Set(d, -2.0f * in.s2);
    for (int j = 0; j < n; j += lanes) {
        const V sc = hn::LoadU(d, sums.sc.data() + j), ss = hn::LoadU(d, sums.ss.data() + j);
        const V w = hn::LoadU(d, in.amplitudes.w + j);
        const V af = hn::LoadU(d, in.amplitudes.af + j), fpp = hn::LoadU(d, in.amplitudes.fpp + j);
        const V f = hn::Mul(af, w), g = hn::Mul(fpp, w);
        // The bracket of the Biso and Occ derivatives for amplitudes ff and gg.
        auto bracket = [&](V ff, V gg) {
            if constexpr (Powder)
                return hn::MulAdd(ff, hn::MulAdd(a1, sc, hn::Mul(b1, ss)), hn::Mul(gg, hn::MulAdd(a2, sc, hn::Mul(b2, ss))));
            else
                return hn::MulAdd(a, hn::MulSub(ff, sc, hn::Mul(gg, ss)), hn::Mul(b, hn::MulAdd(gg, sc, hn::Mul(ff, ss))));
        };
        // Moving an atom changes sc by -2 pi da and ss by 2 pi db. Hence dA goes as -(f da + g db)
        // and dB as f db - g da, and the value is A dA + B dB with the common factor 4 pi applied
        // at the store.
        for (int m = 0; m < 3; ++m) {
            const V da = hn::LoadU(d, sums.da[static_cast<std::size_t>(m)].data() + j);
            const V db = hn::LoadU(d, sums.db[static_cast<std::size_t>(m)].data() + j);
            V v;
            if constexpr (Powder)
                v = hn::MulAdd(f, hn::MulSub(b1, db, hn::Mul(a1, da)), hn::Mul(g, hn::MulSub(b2, db, hn::Mul(a2, da))));
            else
                v = hn::Sub(hn::Neg(hn::Mul(a, hn::MulAdd(f, da, hn::Mul(g, db)))), hn::Mul(b, hn::MulSub(g, da, hn::Mul(f, db))));
            hn::StoreU(hn::Mul(four_pi, v), d, value[static_cast<std::size_t>(m)] + j);
        }
        hn::StoreU(hn::Mul(minus_two_s2, bracket(f, g)), d, value[3] + j);
        const V occ = hn::LoadU(d, in.occ + j);
        const hn::Mask<D> nonzero = hn::Ne(occ, hn::Zero(d));
        // w / Occ without dividing by a zero occupancy: the isotropic factor itself.
        const V safe = hn::IfThenElse(nonzero, occ, hn::Set(d, 1.0f));
        const V wpo = hn::IfThenElse(nonzero, hn::Div(w, safe),
                                     hn::Exp(d, hn::Mul(hn::LoadU(d, in.biso + j), hn::Set(d, -in.s2))));
        const V br = bracket(hn::Mul(af, wpo), hn::Mul(fpp, wpo));
        // Doubling the bracket gives the 2 of the squared amplitude; the occupancy enters linearly
        // and brings no factor of its own.
        hn::StoreU(hn::Add(br, br), d, value[4] + j);
        if constexpr (Tensor) {
            for (int m = 0; m < 6; ++m) {
                const V da = hn::LoadU(d, sums.da[static_cast<std::size_t>(3 + m)].data() + j);
                const V db = hn::LoadU(d, sums.db[static_cast<std::size_t>(3 + m)].data() + j);
                V v;
                if constexpr (Powder)
                    v = hn::MulAdd(f, hn::MulAdd(a1, da, hn::Mul(b1, db)), hn::Mul(g, hn::MulAdd(a2, da, hn::Mul(b2, db))));
                else
                    v = hn::MulAdd(a, hn::MulSub(f, da, hn::Mul(g, db)), hn::Mul(b, hn::MulAdd(g, da, hn::Mul(f, db))));
                // The 2 comes from the square and the minus sign from the exponent; the mixed
                // products count twice, which makes -4.
                const float wm = m < 3 ? -2.0f : -4.0f;
                hn::StoreU(hn::Mul(hn::Set(d, wm), v), d, value[static_cast<std::size_t>(5 + m)] + j);
            }
        }
    }
}

void Derivative_Values_Row_Impl(int n, const Derivative_Inputs& in, const std::array<float*, 11>& value) {
    const D d;
    if (in.powder) {
        if (in.tensor) Derivative_Values_Rows<true, true>(d, n, in, value);
        else Derivative_Values_Rows<true, false>(d, n, in, value);
    } else {
        if (in.tensor) Derivative_Values_Rows<false, true>(d, n, in, value);
        else Derivative_Values_Rows<false, false>(d, n, in, value);
    }
}

// Writes occ times exp(-biso s2): occ 0.5, biso 2 and s2 0.25 give 0.5 exp(-0.5) = 0.303. Inputs
// are read in whole vectors and need room past n.
void Temperature_Row_Impl(const float* occ, const float* biso, int n, float s2, float* out) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const V minus_s2 = hn::Set(d, -s2);
    HWY_ALIGN float tail[Atom_Padding];
    for (int j = 0; j < n; j += lanes) {
        const V e = hn::Exp(d, hn::Mul(hn::LoadU(d, biso + j), minus_s2));
        const V w = hn::Mul(hn::LoadU(d, occ + j), e);
        if (n - j >= lanes) {
            hn::StoreU(w, d, out + j);
        } else {
            // The last partial vector goes through a buffer, so nothing beyond out[n - 1] is
            // overwritten.
            hn::Store(w, d, tail);
            for (int k = 0; k < n - j; ++k) out[j + k] = tail[k];
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace detail
}  // namespace LTMD_Fcalc
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "library/crystal/fcalc.hpp"

namespace LTMD_Fcalc {
namespace detail {

// Each export makes a table with the copies of one function for the compiled instruction sets,
// from which HWY_DYNAMIC_DISPATCH picks according to the processor.
HWY_EXPORT(Operator_Sums_Row_Impl);
HWY_EXPORT(Derivative_Sums_Row_Impl);
HWY_EXPORT(Derivative_Values_Row_Impl);
HWY_EXPORT(Temperature_Row_Impl);

bool Vector_Targets_Active() { return Fcalc_Vector_Targets; }

Row_Sums Operator_Sums_Row(const Atom_View& atoms, const float* terms, int n_op, bool centric_at_origin, float* aj,
                           float* bj, const float* th, const float* amp, const float* fpp) {
    // With the switch off the call goes to the baseline copy fixed at compile time, whatever the
    // processor offers. The other entry points below follow the same pattern.
    if (!Fcalc_Vector_Targets)
        return HWY_STATIC_DISPATCH(Operator_Sums_Row_Impl)(atoms, terms, n_op, centric_at_origin, aj, bj, th, amp, fpp);
    return HWY_DYNAMIC_DISPATCH(Operator_Sums_Row_Impl)(atoms, terms, n_op, centric_at_origin, aj, bj, th, amp, fpp);
}

Amplitude_Sums Derivative_Sums_Row(const Atom_View& atoms, const float* terms, int n_op, bool centric_at_origin,
                                   bool derivatives, bool tensor, const Atom_Amplitudes& amplitudes,
                                   Derivative_Sums& out) {
    if (!Fcalc_Vector_Targets)
        return HWY_STATIC_DISPATCH(Derivative_Sums_Row_Impl)(atoms, terms, n_op, centric_at_origin, derivatives, tensor,
                                                             amplitudes, out);
    return HWY_DYNAMIC_DISPATCH(Derivative_Sums_Row_Impl)(atoms, terms, n_op, centric_at_origin, derivatives, tensor,
                                                          amplitudes, out);
}

void Derivative_Values_Row(int n, const Derivative_Inputs& in, const std::array<float*, 11>& value) {
    if (!Fcalc_Vector_Targets) return HWY_STATIC_DISPATCH(Derivative_Values_Row_Impl)(n, in, value);
    HWY_DYNAMIC_DISPATCH(Derivative_Values_Row_Impl)(n, in, value);
}

void Temperature_Row(const float* occ, const float* biso, int n, float s2, float* out) {
    if (!Fcalc_Vector_Targets) return HWY_STATIC_DISPATCH(Temperature_Row_Impl)(occ, biso, n, s2, out);
    HWY_DYNAMIC_DISPATCH(Temperature_Row_Impl)(occ, biso, n, s2, out);
}

// Lays out one operator term as Operator_Term and Derivative_Block read it: indices, translation
// phase, then squares and mixed products. Indices (1, 2, 3) give 1, 4, 9, 2, 3, 6 in entries 4 to
// 9.
void Set_Operator_Terms(float h1, float h2, float h3, float ht, float* out) {
    out[0] = h1;
    out[1] = h2;
    out[2] = h3;
    out[3] = ht;
    out[4] = h1 * h1;
    out[5] = h2 * h2;
    out[6] = h3 * h3;
    out[7] = h1 * h2;
    out[8] = h1 * h3;
    out[9] = h2 * h3;
}

// The view only borrows pointers, so resizing the arrays invalidates it. The flag position is
// rounded down, so flags line up with their atoms only when begin is a multiple of Atom_Padding.
Atom_View View_Of(const Atom_Arrays& atoms, int begin, int n) {
    Atom_View v;
    const auto b = static_cast<std::size_t>(begin);
    v.n = n;
    v.x = atoms.x.data() + b;
    v.y = atoms.y.data() + b;
    v.z = atoms.z.data() + b;
    for (std::size_t m = 0; m < 6; ++m) v.beta[m] = atoms.beta[m].data() + b;
    v.aniso = atoms.aniso.data() + b;
    v.block_aniso = atoms.block_aniso.data() + b / Atom_Padding;
    v.any_aniso = atoms.any_aniso;
    return v;
}

// Run this before atoms are stored, as it also clears the anisotropy flags. Entries below n keep
// their old values until they are set.
void Size_Atom_Arrays(int n, Atom_Arrays& out) {
    const int padded = padded_count(n);
    const int stored = padded + Atom_Padding;  // room for a block that starts past a multiple
    out.n = n;
    out.padded = padded;
    // Arrays grow but do not shrink, so a reused object allocates only for a larger list than
    // before.
    auto fit = [stored](std::vector<float>& v) {
        if (static_cast<int>(v.size()) < stored) v.resize(static_cast<std::size_t>(stored));
    };
    fit(out.x);
    fit(out.y);
    fit(out.z);
    fit(out.aniso);
    for (auto& b : out.beta) fit(b);
    const std::size_t blocks = static_cast<std::size_t>(stored / Atom_Padding);
    if (out.block_aniso.size() < blocks) out.block_aniso.resize(blocks);
    std::fill(out.block_aniso.begin(), out.block_aniso.begin() + static_cast<std::ptrdiff_t>(blocks), 0);
    out.any_aniso = false;
    // A reused array can still hold atoms of a longer list past n; zeroing them gives the kernels
    // defined padding to read.
    for (int k = n; k < stored; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        out.x[uk] = out.y[uk] = out.z[uk] = out.aniso[uk] = 0.0f;
        for (auto& b : out.beta) b[uk] = 0.0f;
    }
}

// An empty index takes the first n atoms; otherwise n is ignored and the index decides both count
// and order, so {4, 7} puts atom 4 in slot 0 and atom 7 in slot 1. An empty selection therefore
// cannot be asked for through index.
void Load_Atom_Arrays(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, int n, std::span<const int> index,
                      Atom_Arrays& out) {
    const int count = index.empty() ? n : static_cast<int>(index.size());
    Size_Atom_Arrays(count, out);
    for (int k = 0; k < count; ++k)
        Set_Atom(atoms.Atom[static_cast<std::size_t>(index.empty() ? k : index[static_cast<std::size_t>(k)])], k, out);
}

}  // namespace detail
}  // namespace LTMD_Fcalc
#endif  // HWY_ONCE
