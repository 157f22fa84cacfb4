// The plotter's constant-wavelength peak fit: ten pseudo-Voigt doublets with axial-divergence
// asymmetry on 5000 points, every peak's position, intensity and width shift refined with the
// background, from starting values a little off, by the Marquardt fit and the fit's own model.
// One iteration is the whole fit until it converges (its screen lines captured, its report
// going to a scratch file).
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/fit/fit_part.hpp"

#include "library/least_squares/lsq.hpp"
#include "platform/runtime/units.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

constexpr int Peaks = 10, Points = 5000;
constexpr float X_Low = 20.0f, X_High = 70.0f;

struct Fixture {
    std::vector<float> x, y, w, yc;
    std::vector<float> start;  // the parameter list's starting values
};

void Set_Parameters(const std::vector<float>& values, bool refine_peaks) {
    auto& list = Fit_Part().Cw_Fit_Parameters;
    list.param_count = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        list.values[i] = values[i];
        list.sigmas[i] = 0.0f;
        const bool peak = i >= 11 && (i - 11) % 4 != 3;
        list.codes[i] = (i == 9 || i == 10 || (refine_peaks && peak)) ? 1 : 0;
    }
}

const Fixture& Make_Fixture() {
    static const Fixture f = [] {
        Fixture f;
        Fit_Part().Cw_Fit_State = Cw_Fit_State_Record{};
        Fit_Part().Cw_Fit_State.Background_Positions = {X_Low, X_High};
        Fit_Part().Cw_Fit_State.Wavelength_Ratio = 1.54439f / 1.54056f;
        Fit_Part().Cw_Fit_State.Asymmetry_On = true;
        // ratio, S_L, D_L, U, V, W, Z, Eta0, X, two background points, then the peaks.
        std::vector<float> truth = {0.5f, 0.02f, 0.01f, 0.004f, -0.002f, 0.003f, 0.0f, 0.4f, 0.0f, 120.0f, 80.0f};
        for (int k = 0; k < Peaks; ++k) {
            truth.push_back(X_Low + 3.0f + 4.6f * k);
            truth.push_back(2000.0f + 300.0f * k);
            truth.push_back(0.05f);
            truth.push_back(0.0f);
        }
        Set_Parameters(truth, false);
        std::mt19937 generator(12345u);
        std::normal_distribution<float> normal(0.0f, 1.0f);
        const float step = (X_High - X_Low) / (Points + 1);
        for (int i = 1; i <= Points; ++i) {
            const float x = X_Low + step * i;
            float model = 0.0f;
            Cw_Peak_Model(i, x, model, {}, nullptr);
            f.x.push_back(x);
            f.y.push_back(model + std::sqrt(model) * normal(generator));
            f.w.push_back(1.0f / model);
        }
        f.yc.assign(f.x.size(), 0.0f);
        f.start = truth;
        for (int k = 0; k < Peaks; ++k) {
            f.start[11 + 4 * k] += 0.01f;
            f.start[12 + 4 * k] *= 0.8f;
            f.start[13 + 4 * k] = 0.07f;
        }
        return f;
    }();
    return f;
}

void BM_Cw_Peak_Fit_10_Peaks_5000_Points(benchmark::State& state) {
    Fixture f = Make_Fixture();
    const std::string report = (std::filesystem::temp_directory_path() / "cw_peak_fit_benchmark.out").string();
    const int unit = runtime::Free_Unit();
    runtime::Open(unit, report, {runtime::Status::Replace, runtime::Access::Write});
    std::vector<std::string> lines(4000);
    for (auto _ : state) {
        Set_Parameters(f.start, true);
        auto& conditions = Fit_Part().Cw_Fit_Conditions;
        conditions = LTMD_Least_Squares::Fit_Conditions_Type{};
        conditions.max_cycles = 30;
        conditions.free_count = 2 + 3 * Peaks;
        float chi2 = 0.0f;
        LTMD_Least_Squares::Marquardt_LSQ_Fit(Cw_Peak_Model, {f.x, f.y, f.w, f.yc, Points}, conditions,
                                              Fit_Part().Cw_Fit_Parameters, unit, chi2, &lines);
        benchmark::DoNotOptimize(chi2);
        if (!conditions.converged) state.SkipWithError("the fit did not converge");
        state.counters["chi2"] = chi2;
    }
    runtime::Close(unit);
    std::filesystem::remove(report);
}
BENCHMARK(BM_Cw_Peak_Fit_10_Peaks_5000_Points)->Unit(benchmark::kMillisecond);

}  // namespace
