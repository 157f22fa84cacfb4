// Least-squares fits of a synthetic powder pattern: 5,000 points, 20 pseudo-Voigt peaks on a flat
// background (61 free parameters). The classical Marquardt fit, one of its cycles, the model
// pass with derivatives alone (the arithmetic every cycle must do), and the Levenberg-Marquardt
// driver on the same problem. benchmarks/lsq_marquardt_compare.py fits the same pattern with
// scipy.optimize.least_squares and prints both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "platform/runtime/units.hpp"

namespace {

using namespace LTMD_Least_Squares;

constexpr int Points = 5000;
constexpr int Peaks = 20;
constexpr int Params = 1 + 3 * Peaks;
constexpr float Eta = 0.5f;  // Lorentzian fraction of every peak

// Parameters (background, then height, centre and FWHM of each peak); the comparison script
// builds the same values.
std::vector<float> true_parameters() {
    std::vector<float> p = {50.0f};
    for (int k = 0; k < Peaks; ++k) {
        p.push_back(200.0f + 150.0f * float((7 * k) % 5));
        p.push_back(14.0f + 4.8f * float(k));
        p.push_back(0.25f + 0.01f * float(k));
    }
    return p;
}

std::vector<float> start_parameters() {
    std::vector<float> p = true_parameters();
    p[0] *= 0.95f;
    for (int k = 0; k < Peaks; ++k) {
        p[1 + 3 * k] *= 0.9f;
        p[2 + 3 * k] += 0.03f;
        p[3 + 3 * k] *= 1.1f;
    }
    return p;
}

// Pseudo-Voigt of height h: eta L + (1 - eta) G, u = (x - c)/H, G = exp(-4 ln2 u^2),
// L = 1/(1 + 4 u^2); the exponential and the Lorentzian are shared with the derivatives.
float pattern_value(float x, std::span<const float> p, float* d) {
    constexpr float k = 2.7725887f;  // 4 ln 2
    float y = p[0];
    if (d) d[0] = 1.0f;
    for (int j = 1; j < Params; j += 3) {
        const float h = p[j], c = p[j + 1], w = p[j + 2];
        const float u = (x - c) / w;
        const float g = std::exp(-k * u * u);
        const float l = 1.0f / (1.0f + 4.0f * u * u);
        const float shape = Eta * l + (1.0f - Eta) * g;
        y += h * shape;
        if (d) {
            // d shape / du, then du/dc = -1/w and du/dw = -u/w.
            const float ds = -(Eta * 8.0f * u * l * l + (1.0f - Eta) * 2.0f * k * u * g);
            d[j] = shape;
            d[j + 1] = -h * ds / w;
            d[j + 2] = -h * ds * u / w;
        }
    }
    return y;
}

struct Pattern {
    std::vector<float> x, y, w, yc;
};

// Counts with Gaussian noise of Poisson size, y = mean + sqrt(mean) z rounded, and weights
// 1/mean (the true variance); z by Box-Muller from splitmix64 draws (Steele, Lea & Flood 2014),
// reproducible bit for bit in Python.
std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

const Pattern& pattern() {
    static const Pattern p = [] {
        Pattern q;
        const std::vector<float> truth = true_parameters();
        std::uint64_t seed = 20261219ull;
        for (int i = 0; i < Points; ++i) {
            const float x = 10.0f + 0.02f * float(i);
            const float mean = pattern_value(x, truth, nullptr);
            const double u1 = 1.0 - double(splitmix64(seed) >> 11) * 0x1.0p-53;  // (0, 1]
            const double u2 = double(splitmix64(seed) >> 11) * 0x1.0p-53;
            const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.141592653589793 * u2);
            q.x.push_back(x);
            q.y.push_back(float(std::lround(double(mean) + std::sqrt(double(mean)) * z)));
            q.w.push_back(1.0f / mean);
        }
        q.yc.assign(q.x.size(), 0.0f);
        return q;
    }();
    return p;
}

const Marquardt_Model_Routine Model = [](int, float x, float& yc, std::span<const float> a, float* d) {
    yc = pattern_value(x, a, d);
};

Fit_State_Type start_state() {
    Fit_State_Type s;
    s.param_count = Params;
    const std::vector<float> start = start_parameters();
    for (int l = 0; l < Params; ++l) {
        s.values[l] = start[l];
        s.codes[l] = 1;
        s.names[l] = "P" + std::to_string(l + 1);
    }
    return s;
}

// The fit's listing goes to a file of the temporary directory.
struct Listing_Unit {
    int unit = 77;
    std::string path = (std::filesystem::temp_directory_path() / "lsq_marquardt_benchmark.lst").string();
    Listing_Unit() { runtime::Open(unit, path, {runtime::Status::Replace, runtime::Access::Write}); }
    ~Listing_Unit() {
        runtime::Close(unit);
        std::filesystem::remove(path);
    }
};

void BM_Marquardt_Fit_20_Peaks(benchmark::State& st) {
    Pattern p = pattern();
    Listing_Unit listing;
    std::vector<std::string> lines(40);
    Fit_State_Type state;
    float chi2 = 0.0f;
    double cycles = 0.0;
    bool converged = false;
    for (auto _ : st) {
        st.PauseTiming();
        state = start_state();
        Fit_Conditions_Type cond;
        cond.max_cycles = 30;
        st.ResumeTiming();
        Marquardt_LSQ_Fit(Model, {p.x, p.y, p.w, p.yc, Points}, cond, state, listing.unit, chi2, &lines);
        converged = cond.converged;
        cycles = double(std::count_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.rfind(" => Cycle No.:", 0) == 0; }));
    }
    double worst = 0.0;
    const std::vector<float> truth = true_parameters();
    for (int l = 0; l < Params; ++l) worst = std::max(worst, std::fabs(double(state.values[l] - truth[l])) / state.sigmas[l]);
    st.counters["chi2"] = chi2;
    st.counters["cycles"] = cycles;
    st.counters["converged"] = converged ? 1.0 : 0.0;
    st.counters["worst_dev_su"] = worst;
}
BENCHMARK(BM_Marquardt_Fit_20_Peaks)->Unit(benchmark::kMillisecond);

void BM_Marquardt_Cycle_20_Peaks(benchmark::State& st) {
    Pattern p = pattern();
    const std::vector<float> start = start_parameters();
    Fit_Conditions_Type cond;
    cond.free_count = Params;
    std::vector<float> a(Params), sa(Params);
    int trials = 0;
    for (auto _ : st) {
        std::copy(start.begin(), start.end(), a.begin());
        float lambda = 0.001f, chi2 = 0.0f;
        int ifail = 0;
        Marquardt_Cycle(Model, {p.x, p.y, p.w, p.yc, Points}, cond, a, sa, lambda, chi2, ifail, trials);
        benchmark::DoNotOptimize(chi2);
    }
    st.counters["trials"] = trials;
    st.counters["ns_per_point"] = benchmark::Counter(double(Points), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_Marquardt_Cycle_20_Peaks)->Unit(benchmark::kMillisecond);

// The model with its 61 derivatives at every point, nothing else: the floor of a gradient pass.
void BM_Pattern_Pass_With_Derivatives(benchmark::State& st) {
    const Pattern& p = pattern();
    const std::vector<float> start = start_parameters();
    std::vector<float> d(Params);
    for (auto _ : st) {
        float sum = 0.0f;
        for (int i = 0; i < Points; ++i) sum += pattern_value(p.x[i], start, d.data()) + d[i % Params];
        benchmark::DoNotOptimize(sum);
    }
    st.counters["ns_per_point"] = benchmark::Counter(double(Points), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_Pattern_Pass_With_Derivatives)->Unit(benchmark::kMicrosecond);

// The Levenberg-Marquardt driver (MINPACK lmder in single precision) on residuals
// sqrt(w) (yc - y) with the analytic Jacobian: the algorithm scipy's method "lm" runs.
void BM_LM_Der_20_Peaks(benchmark::State& st) {
    const Pattern& p = pattern();
    std::vector<float> sw(Points), d(Params);
    for (int i = 0; i < Points; ++i) sw[i] = std::sqrt(p.w[i]);
    LM_Model_Analytic model = [&](int m, int, std::span<const float> a, std::span<float> f, LSQ_Matrix& j, int& iflag) {
        for (int i = 0; i < m; ++i) {
            if (iflag == 1) f[i] = sw[i] * (pattern_value(p.x[i], a, nullptr) - p.y[i]);
            if (iflag == 2) {
                pattern_value(p.x[i], a, d.data());
                for (int k = 0; k < Params; ++k) j(i, k) = sw[i] * d[k];
            }
        }
    };
    Fit_State_Type state;
    float chi2 = 0.0f;
    bool converged = false;
    for (auto _ : st) {
        st.PauseTiming();
        state = start_state();
        Fit_Conditions_Type cond;
        cond.free_count = Params;
        cond.max_cycles = 100 * (Params + 1);
        cond.tolerance = 1.0e-5f;
        std::string text;
        st.ResumeTiming();
        LM_Der(model, Points, cond, state, chi2, text);
        converged = cond.converged;
    }
    st.counters["chi2"] = chi2;
    st.counters["converged"] = converged ? 1.0 : 0.0;
}
BENCHMARK(BM_LM_Der_20_Peaks)->Unit(benchmark::kMillisecond);

}  // namespace
