// The normal-equation sums of a block of points, and the adds of the reflections' terms to a
// tile of the block's rows, compiled once per x86-64 instruction set and chosen at run time. Every term is one multiplication and one addition, never fused
// (the file is compiled without contraction), and the vectors run across the parameters of
// a column, not along the points: each sum takes its terms in point order, the same
// operations as one point after the other, on any machine.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "refinement/cycle/block_normal_sums.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include <cstddef>
#include <cstdint>

#include "hwy/highway.h"
#include "refinement/cycle/block_normal_sums.hpp"
#include "refinement/cycle/block_rows.hpp"

HWY_BEFORE_NAMESPACE();
namespace Refinement_Cycle {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// One point's terms: column v gets (f row(v)) row(u), u <= v, unless row(v) is zero.
void Add_Point(const float* row, int count, float f, float r, float* matrix, float* vector) {
    const hn::ScalableTag<float> d;
    const std::size_t lanes = hn::Lanes(d);
    for (int v = 0; v < count; ++v) {
        if (row[v] == 0.0f) continue;
        const float g = f * row[v];
        vector[v] += r * g;
        float* column = matrix + std::size_t(count) * std::size_t(v);
        const auto gv = hn::Set(d, g);
        const std::size_t end = std::size_t(v) + 1;
        std::size_t u = 0;
        for (; u + lanes <= end; u += lanes)
            hn::StoreU(hn::Add(hn::LoadU(d, column + u), hn::Mul(gv, hn::LoadU(d, row + u))), d, column + u);
        for (; u < end; ++u) column[u] += g * row[u];
    }
}

// The vector's terms of four points, r_p (f_p row_p(v)) added to entry v in point order unless
// row_p(v) is zero: whole vectors across the entries, each term kept or not by a blend rather
// than a branch (whether a derivative is zero follows no pattern a branch predictor learns),
// the last entries one by one.
void Add_Vector_Terms(const float* const r[4], const float* weight, const float* residual, int count,
                      float* vector) {
    const hn::ScalableTag<float> d;
    const std::size_t lanes = hn::Lanes(d), n = std::size_t(count);
    std::size_t v = 0;
    for (; v + lanes <= n; v += lanes) {
        auto s = hn::LoadU(d, vector + v);
        for (int k = 0; k < 4; ++k) {
            const auto row = hn::LoadU(d, r[k] + v);
            const auto term = hn::Mul(hn::Set(d, residual[k]), hn::Mul(hn::Set(d, weight[k]), row));
            s = hn::IfThenElse(hn::Ne(row, hn::Zero(d)), hn::Add(s, term), s);
        }
        hn::StoreU(s, d, vector + v);
    }
    for (; v < n; ++v) {
        float s = vector[v];
        for (int k = 0; k < 4; ++k)
            if (r[k][v] != 0.0f) s += residual[k] * (weight[k] * r[k][v]);
        vector[v] = s;
    }
}

// Four points at a time: each column is read and written once for the four, which add
// their terms to every entry in point order. A point whose row(v) is zero adds 0 x row(u)
// there, which leaves the entry as it is (a sum started at +0 never becomes -0), so the
// sums are those of the points one after the other.
void Block_Normal_Sums_Impl(const float* rows, int points, int count, const float* weight, const float* residual,
                            float* matrix, float* vector) {
    const hn::ScalableTag<float> d;
    const std::size_t lanes = hn::Lanes(d);
    const std::size_t stride = std::size_t(count), rows_size = std::size_t(points) * stride;
    int p = 0;
    for (; p + 4 <= points; p += 4) {
        const float* r0 = rows + std::size_t(p) * stride;
        const float *r1 = r0 + stride, *r2 = r1 + stride, *r3 = r2 + stride;
        const float* const r[4] = {r0, r1, r2, r3};
        Add_Vector_Terms(r, weight + p, residual + p, count, vector);
        for (int v = 0; v < count; ++v) {
            if (r0[v] == 0.0f && r1[v] == 0.0f && r2[v] == 0.0f && r3[v] == 0.0f) continue;
            const float g0 = weight[p] * r0[v], g1 = weight[p + 1] * r1[v];
            const float g2 = weight[p + 2] * r2[v], g3 = weight[p + 3] * r3[v];
            float* column = matrix + stride * std::size_t(v);
            const auto G0 = hn::Set(d, g0), G1 = hn::Set(d, g1), G2 = hn::Set(d, g2), G3 = hn::Set(d, g3);
            const std::size_t end = std::size_t(v) + 1;
            std::size_t u = 0;
            for (; u + lanes <= end; u += lanes) {
                auto c = hn::LoadU(d, column + u);
                c = hn::Add(c, hn::Mul(G0, hn::LoadU(d, r0 + u)));
                c = hn::Add(c, hn::Mul(G1, hn::LoadU(d, r1 + u)));
                c = hn::Add(c, hn::Mul(G2, hn::LoadU(d, r2 + u)));
                c = hn::Add(c, hn::Mul(G3, hn::LoadU(d, r3 + u)));
                hn::StoreU(c, d, column + u);
            }
            if (u == end) continue;
            // the column's last entries: one whole vector where it lies within the matrix and
            // the rows, its lanes past the column's end stored back as they were read
            if (std::size_t(column - matrix) + u + lanes <= stride * stride &&
                std::size_t(r3 - rows) + u + lanes <= rows_size) {
                const auto old = hn::LoadU(d, column + u);
                auto c = hn::Add(old, hn::Mul(G0, hn::LoadU(d, r0 + u)));
                c = hn::Add(c, hn::Mul(G1, hn::LoadU(d, r1 + u)));
                c = hn::Add(c, hn::Mul(G2, hn::LoadU(d, r2 + u)));
                c = hn::Add(c, hn::Mul(G3, hn::LoadU(d, r3 + u)));
                hn::StoreU(hn::IfThenElse(hn::FirstN(d, end - u), c, old), d, column + u);
                continue;
            }
            for (; u < end; ++u) {
                float c = column[u];
                c += g0 * r0[u];
                c += g1 * r1[u];
                c += g2 * r2[u];
                c += g3 * r3[u];
                column[u] = c;
            }
        }
    }
    for (; p < points; ++p) Add_Point(rows + std::size_t(p) * stride, count, weight[p], residual[p], matrix, vector);
}

#if HWY_TARGET != HWY_SCALAR
// The transpose of the eight vectors load(0..7) of eight lanes: store(l, w) takes w, whose lane
// q is lane l of load(q). Pairs of floats, then pairs of pairs within each 128-bit half, then
// the halves.
template <class D, class Load, class Store>
HWY_INLINE void Transpose_8x8(D d, const Load& load, const Store& store) {
    const hn::Repartition<double, D> dd;
    hn::Vec<D> t[8], u[8];
    for (std::size_t c = 0; c < 8; c += 2) {
        const auto a = load(c), b = load(c + 1);
        t[c] = hn::InterleaveLower(d, a, b);
        t[c + 1] = hn::InterleaveUpper(d, a, b);
    }
    for (std::size_t g = 0; g < 8; g += 4)
        for (std::size_t h = 0; h < 2; ++h) {
            const auto a = hn::BitCast(dd, t[g + h]), b = hn::BitCast(dd, t[g + h + 2]);
            u[g + 2 * h] = hn::BitCast(d, hn::InterleaveLower(dd, a, b));
            u[g + 2 * h + 1] = hn::BitCast(d, hn::InterleaveUpper(dd, a, b));
        }
    for (std::size_t j = 0; j < 4; ++j) {
        store(j, hn::ConcatLowerLower(d, u[4 + j], u[j]));
        store(j + 4, hn::ConcatUpperUpper(d, u[4 + j], u[j]));
    }
}
#endif

// The kept terms of a tile's columns (Tile_Column_Stride floats each, column after column)
// parameter by parameter: out(j x Tile_Points + c) = terms(c x Tile_Column_Stride + j) for the
// weight and the twelve factors. Only moved, the values keep their bits.
void Factor_Major_Terms(const float* HWY_RESTRICT terms, float* HWY_RESTRICT out) {
#if HWY_TARGET != HWY_SCALAR
    const hn::CappedTag<float, Tile_Points> d;
    if constexpr (hn::MaxLanes(d) == Tile_Points && Tile_Points == 8 && Tile_Column_Stride == 16) {
        // floats 0..7 and then 8..15 of the columns
        for (std::size_t half = 0; half < 2; ++half) {
            const std::size_t rows = half == 0 ? 8 : 13 - 8;
            Transpose_8x8(
                d, [&](std::size_t c) { return hn::Load(d, terms + half * 8 + c * Tile_Column_Stride); },
                [&](std::size_t j, auto w) {
                    if (j < rows) hn::Store(w, d, out + (half * 8 + j) * Tile_Points);
                });
        }
        return;
    }
#endif
    for (std::size_t c = 0; c < std::size_t(Tile_Points); ++c)
        for (std::size_t j = 0; j < 13; ++j) out[j * Tile_Points + c] = terms[c * Tile_Column_Stride + j];
}

// The tile's rows into the block's: column c with place(c) >= 0 into rows + place(c) x npar,
// and active(j) set where one of those columns' entry j is not zero (a NaN is not zero).
void Tile_Rows_Out_Impl(const float* HWY_RESTRICT tile, int npar, const int* place, float* HWY_RESTRICT rows,
                        unsigned char* HWY_RESTRICT active) {
    std::size_t j0 = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::CappedTag<float, Tile_Points> d;
    if constexpr (hn::MaxLanes(d) == Tile_Points && Tile_Points == 8) {
        const hn::RebindToSigned<decltype(d)> di;
        const auto recorded = hn::RebindMask(d, hn::Gt(hn::LoadU(di, place), hn::Set(di, -1)));
        for (; j0 + 8 <= std::size_t(npar); j0 += 8)
            Transpose_8x8(
                d,
                [&](std::size_t q) {
                    const auto v = hn::LoadU(d, tile + (j0 + q) * Tile_Points);
                    if (!hn::AllFalse(d, hn::And(recorded, hn::Not(hn::Eq(v, hn::Zero(d)))))) active[j0 + q] = 1;
                    return v;
                },
                [&](std::size_t c, auto w) {
                    if (place[c] >= 0) hn::StoreU(w, d, rows + std::size_t(place[c]) * std::size_t(npar) + j0);
                });
    }
#endif
    for (std::size_t c = 0; c < std::size_t(Tile_Points); ++c) {
        if (place[c] < 0) continue;
        float* row = rows + std::size_t(place[c]) * std::size_t(npar);
        for (std::size_t j = j0; j < std::size_t(npar); ++j) {
            const float v = tile[j * Tile_Points + c];
            row[j] = v;
            if (v != 0.0f) active[j] = 1;
        }
    }
}

// One reflection's terms into the tile's rows: for every column that took it, entry j of the
// parameters of no role receives plain(j) x Iw, and entry index(e) of those with a role
// value(e) x Iw x factor(role(e)), the operations of the point routine's own adds. The
// vectors run across the tile's columns: each entry of each column still receives one term.
// `Masked`: only the columns taken change; otherwise every column of the tile takes it.
template <bool Masked>
void Add_Tile_Terms(float* tile, const float* terms, const std::uint32_t* taken, const int* index,
                    const float* value, const unsigned char* role, int with_role, const float* plain,
                    const int* run_first, const int* run_length, int runs) {
    const hn::CappedTag<float, Tile_Points> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const std::size_t lanes = hn::Lanes(d);
    const auto one = hn::Set(d, 1.0f);
    for (std::size_t o = 0; o < std::size_t(Tile_Points); o += lanes) {
        auto take = hn::FirstN(d, lanes);
        if constexpr (Masked) {
            take = hn::RebindMask(d, hn::Ne(hn::LoadU(du, taken + o), hn::Zero(du)));
            if (hn::AllFalse(d, take)) continue;
        }
        const auto add = [&](float* t, decltype(one) term) {
            const auto old = hn::LoadU(d, t);
            if constexpr (Masked)
                hn::StoreU(hn::IfThenElse(take, hn::Add(old, term), old), d, t);
            else
                hn::StoreU(hn::Add(old, term), d, t);
        };
        const auto w = hn::LoadU(d, terms + o);
        const float* p = plain;
        for (int r = 0; r < runs; ++r) {
            float* t = tile + std::size_t(run_first[r]) * Tile_Points + o;
            for (int j = 0; j < run_length[r]; ++j, t += Tile_Points) add(t, hn::Mul(hn::Set(d, *p++), w));
        }
        for (int e = 0; e < with_role; ++e) {
            const std::size_t m = Profile7_Factor_Of_Role[role[e]];
            const auto f = m < 12 ? hn::LoadU(d, terms + (1 + m) * Tile_Points + o) : one;
            add(tile + std::size_t(index[e]) * Tile_Points + o, hn::Mul(hn::Mul(hn::Set(d, value[e]), w), f));
        }
    }
}

void Add_Tile_Reflection_Impl(float* tile, const float* terms, const std::uint32_t* taken, const int* index,
                              const float* value, const unsigned char* role, int with_role, const float* plain,
                              const int* run_first, const int* run_length, int runs) {
    alignas(64) float by_factor[(1 + 12) * Tile_Points];
    Factor_Major_Terms(terms, by_factor);
    terms = by_factor;
    if (taken != nullptr)
        Add_Tile_Terms<true>(tile, terms, taken, index, value, role, with_role, plain, run_first, run_length, runs);
    else
        Add_Tile_Terms<false>(tile, terms, taken, index, value, role, with_role, plain, run_first, run_length, runs);
}

}  // namespace HWY_NAMESPACE
}  // namespace Refinement_Cycle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Refinement_Cycle {

HWY_EXPORT(Block_Normal_Sums_Impl);
HWY_EXPORT(Add_Tile_Reflection_Impl);
HWY_EXPORT(Tile_Rows_Out_Impl);

void Block_Normal_Sums(const float* rows, int points, int count, const float* weight, const float* residual,
                       float* matrix, float* vector) {
    HWY_DYNAMIC_DISPATCH(Block_Normal_Sums_Impl)(rows, points, count, weight, residual, matrix, vector);
}

void Add_Tile_Reflection(float* tile, const float* terms, const std::uint32_t* taken, const int* index,
                         const float* value, const unsigned char* role, int with_role, const float* plain,
                         const int* run_first, const int* run_length, int runs) {
    HWY_DYNAMIC_DISPATCH(Add_Tile_Reflection_Impl)(tile, terms, taken, index, value, role, with_role, plain,
                                                   run_first, run_length, runs);
}

void Tile_Rows_Out(const float* tile, int npar, const int* place, float* rows, unsigned char* active) {
    HWY_DYNAMIC_DISPATCH(Tile_Rows_Out_Impl)(tile, npar, place, rows, active);
}

}  // namespace Refinement_Cycle
#endif
