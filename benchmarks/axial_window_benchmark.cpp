// The axial-divergence profile of one peak over its window of points, as the constant-wavelength
// cycle evaluates it: +-8 widths about the peak at a step of 0.006 degree, all derivatives.
// BM_Axial_Point calls the one-point routine at every point of the window (the geometry comes
// from the cache after the first call); BM_Axial_Window gives the window to the window routine
// in one call (the points several at a time, each with the one-point routine's bits);
// BM_Axial_Window_Values asks the window for its values alone (what the R-factor pass needs).
// All report ns_per_point. The peaks:
//   0: 2theta0 = 20, FWHM 0.044, a1 = 0.02, a2 = 0.03 (the benchmark cycle's jobs below 30
//      degrees: about 5 widths of asymmetric range);
//   1: 2theta0 = 12, FWHM 0.05, a1 = 0.02, a2 = 0.03 (a wider range: more quadrature angles);
//   2: 2theta0 = 140, FWHM 0.02, a1 = 0.02, a2 = 0.03 (beyond 90 degrees, narrow peak);
//   3: 2theta0 = 60, FWHM 0.07, no asymmetry (the plain pseudo-Voigt of the peaks above the
//      asymmetry limit).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"

namespace {

using namespace LTMD_Profile_Functions;

struct Peak {
    float two_theta0, H, a1, a2;
    bool asymmetric;
};
constexpr std::array<Peak, 4> peaks = {{{20.0f, 0.044f, 0.02f, 0.03f, true},
                                        {12.0f, 0.05f, 0.02f, 0.03f, true},
                                        {140.0f, 0.02f, 0.02f, 0.03f, true},
                                        {60.0f, 0.07f, 0.02f, 0.03f, false}}};
constexpr float eta = 0.4f;
constexpr float step = 0.006f;

std::vector<float> window_of(const Peak& p) {
    std::vector<float> x;
    for (float t = p.two_theta0 - 8.0f * p.H; t <= p.two_theta0 + 8.0f * p.H; t += step) x.push_back(t);
    return x;
}

void report(benchmark::State& state, std::size_t points, int nodes) {
    state.counters["ns_per_point"] = benchmark::Counter(double(points) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["points"] = double(points);
    state.counters["nodes"] = double(nodes);
}

void BM_Axial_Point(benchmark::State& state) {
    const Peak& p = peaks[std::size_t(state.range(0))];
    const std::vector<float> x = window_of(p);
    Init_Profile_Constant_Tables();
    Clear_Axial_Geometries();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float xi : x) {
            float d0, dh, de, d1, d2, v;
            Axial_Divergence_Profile(eta, p.H, p.a1, p.a2, xi, p.two_theta0, d0, dh, de, d1, d2, v, p.asymmetric,
                                     false);
            sum += v + d0 + dh + de + d1 + d2;
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, x.size(), p.asymmetric ? Last_Axial_Geometry_Single().nodes : 0);
}
BENCHMARK(BM_Axial_Point)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Axial_Window(benchmark::State& state) {
    const Peak& p = peaks[std::size_t(state.range(0))];
    const std::vector<float> x = window_of(p);
    std::array<std::vector<float>, 6> out;
    for (auto& o : out) o.resize(x.size());
    Init_Profile_Constant_Tables();
    Clear_Axial_Geometries();
    for (auto _ : state) {
        Axial_Divergence_Profile_Window(eta, p.H, p.a1, p.a2, p.two_theta0, x.data(), int(x.size()),
                                        {out[1].data(), out[2].data(), out[3].data(), out[4].data(), out[5].data(),
                                         out[0].data()},
                                        p.asymmetric, false);
        benchmark::DoNotOptimize(out[0].data());
        benchmark::ClobberMemory();
    }
    report(state, x.size(), p.asymmetric ? Last_Axial_Geometry_Single().nodes : 0);
}
BENCHMARK(BM_Axial_Window)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Axial_Window_Values(benchmark::State& state) {
    const Peak& p = peaks[std::size_t(state.range(0))];
    const std::vector<float> x = window_of(p);
    std::vector<float> value(x.size());
    Init_Profile_Constant_Tables();
    Clear_Axial_Geometries();
    for (auto _ : state) {
        Axial_Divergence_Profile_Window_Values(eta, p.H, p.a1, p.a2, p.two_theta0, x.data(), int(x.size()),
                                               value.data(), p.asymmetric, false);
        benchmark::DoNotOptimize(value.data());
        benchmark::ClobberMemory();
    }
    report(state, x.size(), p.asymmetric ? Last_Axial_Geometry_Single().nodes : 0);
}
BENCHMARK(BM_Axial_Window_Values)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
