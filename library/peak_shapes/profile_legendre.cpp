// Gauss-Legendre nodes and weights of the axial-divergence quadrature.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "library/peak_shapes/profile_functions.hpp"

namespace LTMD_Profile_Functions {

namespace {

// Positive nodes of the n-point rule on [-1, 1] (n even) in increasing order with their
// weights: Newton iteration on P_n from the asymptotic first guess, P_n and P_n' by the
// three-term recurrence (Numerical Recipes, section 4.5, gauleg).
//
// The nodes are independent of one another, so Node_Lanes of them iterate side by side: each
// lane takes exactly the operations, in the order, of a node iterated alone (a lane whose step
// has converged keeps its node and derivative and only idles), so the tables hold the same
// bits; side by side the long division chains of the recurrence overlap.
constexpr int Node_Lanes = 32;

void legendre_half_rule(int n, double* nodes, double* weights) {
    constexpr double pi = 3.141592653589793;
    const int half = n / 2;
    for (int first = 1; first <= half; first += Node_Lanes) {
        const int lanes = std::min(Node_Lanes, half - first + 1);
        double x[Node_Lanes], dp[Node_Lanes], p1[Node_Lanes], p2[Node_Lanes];
        bool active[Node_Lanes];
        int running = lanes;
        for (int l = 0; l < Node_Lanes; ++l) {
            // idle lanes past the rule's last node hold a harmless guess
            x[l] = l < lanes ? std::cos(pi * (first + l - 0.25) / (n + 0.5)) : 0.5;
            dp[l] = 0.0;
            active[l] = l < lanes;
        }
        for (int iteration = 0; iteration < 100 && running > 0; ++iteration) {
            for (int l = 0; l < Node_Lanes; ++l) {
                p1[l] = 1.0;
                p2[l] = 0.0;
            }
            for (int j = 1; j <= n; ++j) {
                const double a = 2.0 * j - 1.0, b = j - 1.0, c = j;
                for (int l = 0; l < Node_Lanes; ++l) {
                    const double p3 = p2[l];
                    p2[l] = p1[l];
                    p1[l] = (a * x[l] * p2[l] - b * p3) / c;
                }
            }
            for (int l = 0; l < Node_Lanes; ++l) {
                if (!active[l]) continue;
                dp[l] = n * (x[l] * p1[l] - p2[l]) / (x[l] * x[l] - 1.0);
                const double step = p1[l] / dp[l];
                x[l] -= step;
                if (std::abs(step) <= 1.0e-16) {
                    active[l] = false;
                    --running;
                }
            }
        }
        // node first + l is the (first + l)-th largest; store from the end so that the block
        // increases.
        for (int l = 0; l < lanes; ++l) {
            const int i = first + l;
            nodes[half - i] = x[l];
            weights[half - i] = 2.0 / ((1.0 - x[l] * x[l]) * dp[l] * dp[l]);
        }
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
