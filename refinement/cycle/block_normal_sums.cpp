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

void Block_Normal_Sums_Impl(const float* rows, int points, int count, const float* weight, const float* residual,
                            float* matrix, float* vector) {
    const hn::ScalableTag<float> d;
    const std::size_t lanes = hn::Lanes(d);
    for (int p = 0; p < points; ++p) {
        const float* row = rows + std::size_t(p) * std::size_t(count);
        const float f = weight[p], r = residual[p];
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
