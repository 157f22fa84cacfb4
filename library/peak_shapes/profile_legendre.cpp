// Gauss-Legendre nodes and weights of the axial-divergence quadrature.
#include <cmath>
#include <mutex>

#include "library/peak_shapes/profile_functions.hpp"

namespace LTMD_Profile_Functions {

namespace {

// Positive nodes of the n-point rule on [-1, 1] (n even) in increasing order with their
// weights: Newton iteration on P_n from the asymptotic first guess, P_n and P_n' by the
// three-term recurrence (Numerical Recipes, section 4.5, gauleg).
void legendre_half_rule(int n, double* nodes, double* weights) {
    constexpr double pi = 3.141592653589793;
    const int half = n / 2;
    for (int i = 1; i <= half; ++i) {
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
        // i = 1 is the largest node; store from the end so that the block increases.
        nodes[half - i] = x;
        weights[half - i] = 2.0 / ((1.0 - x * x) * dp * dp);
    }
}

struct Legendre_Rules {
    std::array<double, Legendre_Table_Size> nodes{}, weights{};
};

// The 14 rules, computed on first use (a thread-safe one-time initialisation).
const Legendre_Rules& computed_rules() {
    static const Legendre_Rules rules = [] {
        Legendre_Rules r;
        for (int k = 0; k < Legendre_Rule_Count; ++k) {
            const int offset = Legendre_Rule_Offsets[k];
            legendre_half_rule(Legendre_Rule_Sizes[k], &r.nodes[offset], &r.weights[offset]);
        }
        return r;
    }();
    return rules;
}

template <class T>
void set_if_different(T& to, T from) {
    if (to != from) to = from;
}

std::mutex Tables_Lock;

}  // namespace

void Init_Profile_Constant_Tables() {
    const Legendre_Rules& rules = computed_rules();
    const std::lock_guard<std::mutex> hold(Tables_Lock);
    for (int i = 0; i < Legendre_Table_Size; ++i) {
        set_if_different(Legendre_Nodes_Double[i], rules.nodes[i]);
        set_if_different(Legendre_Weights_Double[i], rules.weights[i]);
        set_if_different(Legendre_Nodes[i], float(rules.nodes[i]));
        set_if_different(Legendre_Weights[i], float(rules.weights[i]));
    }
    Profile_Tables_Ready.store(true, std::memory_order_release);
}

}  // namespace LTMD_Profile_Functions
