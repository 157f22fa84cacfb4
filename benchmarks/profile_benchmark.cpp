// Peak shapes on 10^6 points, all derivatives: the pseudo-Voigt, the back-to-back exponential
// x pseudo-Voigt of time of flight (Lorentzian part on), the Ikeda-Carpenter x pseudo-Voigt and
// the axial-divergence profile, in single and double precision; and one reflection's
// pseudo-Voigt window and a time-of-flight back-to-back window point by point and through the
// vector kernels. The counter per_point is
// the time of one point with its derivatives. benchmarks/profile_compare.py times scipy and
// numpy on the same points.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "benchmarks/instruction_set_rows.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "tests/refinement/cycle/pseudo_voigt_point_terms.hpp"

namespace {

using namespace LTMD_Profile_Functions;

constexpr int points = 1000000;

// n points evenly spread over [lo, hi].
template <class T> std::vector<T> grid(double lo, double hi) {
    std::vector<T> x(points);
    for (int i = 0; i < points; ++i) x[i] = T(lo + (hi - lo) * i / (points - 1));
    return x;
}

void per_point(benchmark::State& state) {
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times one profile over the grid x: point(x[i]) returns the profile plus some of its
// derivatives, summed so that none of the work is optimised away.
template <class T, class Point> void time_points(benchmark::State& state, const std::vector<T>& x, Point point) {
    for (auto _ : state) {
        T sum = 0;
        for (int i = 0; i < points; ++i) sum += point(x[i]);
        benchmark::DoNotOptimize(sum);
    }
    per_point(state);
}

// Pseudo-Voigt, FWHM 0.1 degree, eta 0.4, over +-2 degrees around 30 degrees.
template <class T> void BM_Pseudo_Voigt_Derivatives(benchmark::State& state) {
    const auto x = grid<T>(28.0, 32.0);
    time_points(state, x, [](T xi) {
        T dx, dh, de, v;
        Pseudo_Voigt_Profile_Derivs(xi, T(30), T(0.4), T(0.1), dx, dh, de, v);
        return v + dx + dh + de;
    });
}
BENCHMARK(BM_Pseudo_Voigt_Derivatives<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pseudo_Voigt_Derivatives<double>)->Unit(benchmark::kMillisecond);

// Back-to-back exponentials (alpha 0.5, beta 0.05 per microsecond) x pseudo-Voigt (FWHM 20,
// eta 0.4), delta over -300 .. 300 microseconds.
template <class T> void BM_Tof_BackToBack_PseudoVoigt_Derivatives(benchmark::State& state) {
    const auto x = grid<T>(-300.0, 300.0);
    Tof_Lorentzian_Active = true;
    time_points(state, x, [](T xi) {
        std::array<T, 6> d;
        T p;
        Tof_BackToBack_Gauss(xi, T(0.5), T(0.05), T(20), T(0.4), p, &d);
        return p + d[0] + d[2] + d[4] + d[5];
    });
    Tof_Lorentzian_Active = false;
}
BENCHMARK(BM_Tof_BackToBack_PseudoVoigt_Derivatives<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tof_BackToBack_PseudoVoigt_Derivatives<double>)->Unit(benchmark::kMillisecond);

// The same without the Lorentzian part (the Gaussian convolution alone).
template <class T> void BM_Tof_BackToBack_Gauss_Derivatives(benchmark::State& state) {
    const auto x = grid<T>(-300.0, 300.0);
    Tof_Lorentzian_Active = false;
    time_points(state, x, [](T xi) {
        std::array<T, 6> d;
        T p;
        Tof_BackToBack_Gauss(xi, T(0.5), T(0.05), T(20), T(0.4), p, &d);
        return p + d[0] + d[2] + d[4];
    });
}
BENCHMARK(BM_Tof_BackToBack_Gauss_Derivatives<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tof_BackToBack_Gauss_Derivatives<double>)->Unit(benchmark::kMillisecond);

// Ikeda-Carpenter pulse x pseudo-Voigt, Lorentzian part on (four exponential integrals a point).
template <class T> void BM_Tof_Ikeda_Carpenter_Derivatives(benchmark::State& state) {
    const auto x = grid<T>(-300.0, 300.0);
    Tof_Lorentzian_Active = true;
    time_points(state, x, [](T xi) {
        std::array<T, 7> d;
        T p;
        Tof_BackToBack_PseudoVoigt({xi, T(1.2), T(0.5), T(0.05), T(20), T(0.4), T(30), T(1.1)}, p, &d);
        return p + d[0] + d[2] + d[4] + d[6];
    });
    Tof_Lorentzian_Active = false;
}
BENCHMARK(BM_Tof_Ikeda_Carpenter_Derivatives<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tof_Ikeda_Carpenter_Derivatives<double>)->Unit(benchmark::kMillisecond);

// Axial divergence over +-1 degree about a peak at two_theta0 with FWHM H and Lorentzian
// fraction 0.4; one peak, so the geometry is built once. rule_points is the number of
// quadrature angles.
template <class T> void Time_Axial_Divergence(benchmark::State& state, T two_theta0, T H, T a1, T a2) {
    const auto x = grid<T>(double(two_theta0) - 1.0, double(two_theta0) + 1.0);
    Init_Profile_Constant_Tables();
    time_points(state, x, [&](T xi) {
        T d0, dh, de, d1, d2, v;
        Axial_Divergence_Profile(T(0.4), H, a1, a2, xi, two_theta0, d0, dh, de, d1, d2, v, true, false);
        return v + d0 + dh + de + d1 + d2;
    });
    state.counters["rule_points"] = double(sizeof(T) == 4 ? Last_Axial_Geometry_Single().nodes : Last_Axial_Geometry_Double().nodes);
}

// 2theta0 = 20 degrees, FWHM 0.08, a1 = 0.01, a2 = 0.015.
template <class T> void BM_Axial_Divergence_Derivatives(benchmark::State& state) {
    Time_Axial_Divergence<T>(state, T(20), T(0.08), T(0.01), T(0.015));
}
BENCHMARK(BM_Axial_Divergence_Derivatives<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Axial_Divergence_Derivatives<double>)->Unit(benchmark::kMillisecond);

// Beyond 90 degrees with a narrow peak: 2theta0 = 140, FWHM 0.02, a1 = 0.02, a2 = 0.03; the
// asymmetric range (above the peak) holds several widths.
template <class T> void BM_Axial_Divergence_High_Angle(benchmark::State& state) {
    Time_Axial_Divergence<T>(state, T(140), T(0.02), T(0.02), T(0.03));
}
BENCHMARK(BM_Axial_Divergence_High_Angle<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Axial_Divergence_High_Angle<double>)->Unit(benchmark::kMillisecond);

// One reflection's pseudo-Voigt over its window of points with what the constant-wavelength
// point routine takes from it (value, asymmetry factor, chain factors of position, width and
// mixing, odd terms over A): point by point through the point routine's functions, and as
// arrays through the vector kernel. FWHM 0.1, eta 0.4, xi 0.1 at 2theta 20 degrees; the window
// spans +-8 widths at range(0) points; range(1) 1 adds the asymmetry. per_point is one point.
Refinement_Cycle::Pseudo_Voigt_Window_Inputs window_inputs(bool asymmetric, float& tan_theta, float& tan_2theta) {
    Refinement_Cycle::Pseudo_Voigt_Window_Inputs in;
    in.H = 0.1f;
    in.Eta = 0.4f;
    in.Xi = 0.1f;
    in.Asymmetric = asymmetric;
    in.Asy1 = 0.05f;
    in.Asy2 = -0.01f;
    in.Asy3 = 0.02f;
    in.Asy4 = 0.003f;
    tan_theta = std::tan(10.0f * 0.017453292f);
    tan_2theta = std::tan(20.0f * 0.017453292f);
    in.Inv_Tan_Theta = 1.0f / tan_theta;
    in.Inv_Tan_2Theta = 1.0f / tan_2theta;
    return in;
}

struct Window_Arrays {
    std::vector<float> delta;
    std::array<std::vector<float>, 7> out;
    explicit Window_Arrays(int n) {
        for (int i = 0; i < n; ++i) delta.push_back(0.1f * (-8.0f + 16.0f * float(i) / float(n - 1)));
        for (auto& o : out) o.assign(std::size_t(n), 0.0f);
    }
    Refinement_Cycle::Pseudo_Voigt_Window_Outputs outputs() {
        return {out[0].data(), out[1].data(), out[2].data(), out[3].data(), out[4].data(), out[5].data(), out[6].data()};
    }
};

void window_per_point(benchmark::State& state, int n) {
    state.counters["per_point"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Pseudo_Voigt_Window_Point_By_Point(benchmark::State& state) {
    const int n = int(state.range(0));
    float t1 = 0, t2 = 0;
    const auto in = window_inputs(state.range(1) != 0, t1, t2);
    const auto pp = Pseudo_Voigt_Reference::Asymmetry_Record(in);
    Window_Arrays w(n);
    Refinement_Cycle::Profile_Work_State st;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const auto t = Pseudo_Voigt_Reference::Scalar_Point(w.delta[std::size_t(i)], in, pp, t1, t2, st);
            const float v[7] = {t.Omega, t.A, t.G_Position, t.G_Width, t.E_Eta, t.Fa_A, t.Fb_A};
            for (std::size_t q = 0; q < 7; ++q) w.out[q][std::size_t(i)] = v[q];
        }
        benchmark::DoNotOptimize(w.out[0].data());
        benchmark::ClobberMemory();
    }
    window_per_point(state, n);
}
BENCHMARK(BM_Pseudo_Voigt_Window_Point_By_Point)->ArgsProduct({{41, 161, 1001}, {0, 1}});

void BM_Pseudo_Voigt_Window_Kernel(benchmark::State& state) {
    const int n = int(state.range(0));
    float t1 = 0, t2 = 0;
    const auto in = window_inputs(state.range(1) != 0, t1, t2);
    Window_Arrays w(n);
    const auto out = w.outputs();
    for (auto _ : state) {
        Refinement_Cycle::Pseudo_Voigt_Window(w.delta.data(), n, in, out);
        benchmark::DoNotOptimize(w.out[0].data());
        benchmark::ClobberMemory();
    }
    window_per_point(state, n);
}
BENCHMARK(BM_Pseudo_Voigt_Window_Kernel)->ArgsProduct({{41, 161, 1001}, {0, 1}});

// The kernel held to each instruction set the processor has (the 161-point window), to show
// what a machine without the widest vectors gets.
const bool window_targets_registered = benchmark_support::Register_Per_Instruction_Set(
    "BM_Pseudo_Voigt_Window_Kernel", BM_Pseudo_Voigt_Window_Kernel,
    [](benchmark::internal::Benchmark* row) { row->ArgsProduct({{161}, {0, 1}}); });

// One time-of-flight reflection's back-to-back exponential x Gaussian window (H = 20, alpha 0.5,
// beta 0.05, from 3 widths before the peak to 6 after it), point by point through the one-point
// routine and through the window kernel: the value and the alpha, beta, Delta and H
// derivatives (eta's is 0).
struct Tof_Window_Arrays {
    std::vector<float> delta;
    std::array<std::vector<float>, 6> out;
    explicit Tof_Window_Arrays(const std::vector<float>& d) : delta(d) {
        for (auto& o : out) o.assign(delta.size(), 0.0f);
    }
    explicit Tof_Window_Arrays(int n) {
        for (int i = 0; i < n; ++i) delta.push_back(20.0f * (-3.0f + 9.0f * float(i) / float(n - 1)));
        for (auto& o : out) o.assign(std::size_t(n), 0.0f);
    }
    Tof_Window_Outputs outputs() {
        return {out[0].data(), out[1].data(), out[2].data(), out[3].data(), out[4].data(), out[5].data()};
    }
};

void BM_Tof_BackToBack_Window_Point_By_Point(benchmark::State& state) {
    const int n = int(state.range(0));
    Tof_Window_Arrays w(n);
    Tof_Lorentzian_Active = false;
    for (auto _ : state) {
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
            std::array<float, 6> g;
            Tof_BackToBack_Gauss(w.delta[i], 0.5f, 0.05f, 20.0f, 0.0f, w.out[0][i], &g);
            w.out[1][i] = g[0], w.out[2][i] = g[1], w.out[3][i] = g[2], w.out[4][i] = g[4], w.out[5][i] = g[5];
        }
        benchmark::DoNotOptimize(w.out[0].data());
        benchmark::ClobberMemory();
    }
    window_per_point(state, n);
}
BENCHMARK(BM_Tof_BackToBack_Window_Point_By_Point)->Arg(41)->Arg(161)->Arg(1001);

void BM_Tof_BackToBack_Window_Kernel(benchmark::State& state) {
    const int n = int(state.range(0));
    Tof_Window_Arrays w(n);
    const auto out = w.outputs();
    for (auto _ : state) {
        Tof_BackToBack_Gauss_Window(w.delta.data(), n, 0.5f, 0.05f, 20.0f, 0.0f, false, out);
        benchmark::DoNotOptimize(w.out[0].data());
        benchmark::ClobberMemory();
    }
    window_per_point(state, n);
}
BENCHMARK(BM_Tof_BackToBack_Window_Kernel)->Arg(41)->Arg(161)->Arg(1001);

const bool tof_window_targets_registered = benchmark_support::Register_Per_Instruction_Set(
    "BM_Tof_BackToBack_Window_Kernel", BM_Tof_BackToBack_Window_Kernel,
    [](benchmark::internal::Benchmark* row) { row->Arg(161); });

// The window kernel over the 10^6 points of BM_Tof_BackToBack_Gauss_Derivatives (one window,
// H = 20, eta unused): the row profile_compare.py sets beside numpy/scipy's Gaussian part.
void BM_Tof_BackToBack_Gauss_Window_Kernel(benchmark::State& state) {
    Tof_Window_Arrays w(grid<float>(-300.0, 300.0));
    const auto out = w.outputs();
    for (auto _ : state) {
        Tof_BackToBack_Gauss_Window(w.delta.data(), points, 0.5f, 0.05f, 20.0f, 0.4f, false, out);
        benchmark::DoNotOptimize(w.out[0].data());
        benchmark::ClobberMemory();
    }
    per_point(state);
}
BENCHMARK(BM_Tof_BackToBack_Gauss_Window_Kernel)->Unit(benchmark::kMillisecond);

}  // namespace
