// The Gauss-Legendre tables are filled by Newton iterations run on several nodes side by
// side. Each node must come out with exactly the bits of the textbook iteration of one node at
// a time (gauleg): a reordered operation or a lane that moves after its step has converged
// changes the last bits of the quadrature and so of every asymmetric profile.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "library/peak_shapes/profile_functions.hpp"

namespace {

using namespace LTMD_Profile_Functions;

struct Node_And_Weight {
    double node = 0.0, weight = 0.0;
};

// Node i (1 = largest) of the n-point rule, iterated alone.
Node_And_Weight One_Node(int n, int i) {
    constexpr double pi = 3.141592653589793;
    double x = std::cos(pi * (i - 0.25) / (n + 0.5));
    double dp = 0.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
        double p1 = 1.0, p2 = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double p3 = p2;
            p2 = p1;
            p1 = ((2.0 * j - 1.0) * x * p2 - (j - 1.0) * p3) / j;
        }
        dp = n * (x * p1 - p2) / (x * x - 1.0);
        const double step = p1 / dp;
        x -= step;
        if (std::abs(step) <= 1.0e-16) break;
    }
    return {x, 2.0 / ((1.0 - x * x) * dp * dp)};
}

TEST(LegendreRules, EveryNodeHasTheBitsOfItsOwnIteration) {
    Init_Profile_Constant_Tables();
    // The rules cover a partial last group of lanes (3, 5, 75 nodes ...) and full ones.
    for (int k = 0; k < Legendre_Rule_Count; ++k) {
        const int n = Legendre_Rule_Sizes[std::size_t(k)], o = Legendre_Rule_Offsets[std::size_t(k)];
        for (int i = 1; i <= n / 2; ++i) {
            const Node_And_Weight alone = One_Node(n, i);
            const std::size_t at = std::size_t(o + n / 2 - i);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(Legendre_Nodes_Double[at]), std::bit_cast<std::uint64_t>(alone.node))
                << "rule " << n << " node " << i;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(Legendre_Weights_Double[at]),
                      std::bit_cast<std::uint64_t>(alone.weight))
                << "rule " << n << " node " << i;
        }
    }
}

}  // namespace
