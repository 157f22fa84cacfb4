// The normal-equation sums of a block of points, compiled once per x86-64 instruction set
// and chosen at run time. Every term is one multiplication and one addition, never fused
// (the file is compiled without contraction), and the vectors run across the parameters of
// a column, not along the points: each sum takes its terms in point order, the same
// operations as one point after the other, on any machine.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "refinement/cycle/block_normal_sums.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include <cstddef>

#include "hwy/highway.h"
#include "refinement/cycle/block_normal_sums.hpp"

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

// Four points at a time: each column is read and written once for the four, which add
// their terms to every entry in point order. A point whose row(v) is zero adds 0 x row(u)
// there, which leaves the entry as it is (a sum started at +0 never becomes -0), so the
// sums are those of the points one after the other.
void Block_Normal_Sums_Impl(const float* rows, int points, int count, const float* weight, const float* residual,
                            float* matrix, float* vector) {
    const hn::ScalableTag<float> d;
    const std::size_t lanes = hn::Lanes(d);
    const std::size_t stride = std::size_t(count);
    int p = 0;
    for (; p + 4 <= points; p += 4) {
        const float* r0 = rows + std::size_t(p) * stride;
        const float *r1 = r0 + stride, *r2 = r1 + stride, *r3 = r2 + stride;
        for (int v = 0; v < count; ++v) {
            if (r0[v] == 0.0f && r1[v] == 0.0f && r2[v] == 0.0f && r3[v] == 0.0f) continue;
            const float g0 = weight[p] * r0[v], g1 = weight[p + 1] * r1[v];
            const float g2 = weight[p + 2] * r2[v], g3 = weight[p + 3] * r3[v];
            if (r0[v] != 0.0f) vector[v] += residual[p] * g0;
            if (r1[v] != 0.0f) vector[v] += residual[p + 1] * g1;
            if (r2[v] != 0.0f) vector[v] += residual[p + 2] * g2;
            if (r3[v] != 0.0f) vector[v] += residual[p + 3] * g3;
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

}  // namespace HWY_NAMESPACE
}  // namespace Refinement_Cycle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Refinement_Cycle {

HWY_EXPORT(Block_Normal_Sums_Impl);

void Block_Normal_Sums(const float* rows, int points, int count, const float* weight, const float* residual,
                       float* matrix, float* vector) {
    HWY_DYNAMIC_DISPATCH(Block_Normal_Sums_Impl)(rows, points, count, weight, residual, matrix, vector);
}

}  // namespace Refinement_Cycle
#endif
