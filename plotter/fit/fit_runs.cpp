// What the constant-wavelength and the time-of-flight peak fits share: the points of the fit
// window with their weights, the calls of the Marquardt fit until it converges or the person
// stops it, and the drawing of the fit over the first profile.
#include "plotter/fit/peak_fitting.hpp"

#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace Plotter {

namespace lsq = LTMD_Least_Squares;

namespace {

bool In_Window(float x, float low, float high) { return x > low && x < high; }

// True when the pattern gives a positive variance to one point of the window at least: its
// variances are then the weights. A pattern without them (a profile file carries none) is
// weighted by counting statistics instead.
bool Variances_Given(const Diffraction_Pattern& data, std::size_t points, float low, float high) {
    const std::size_t given = std::min(points, data.Variance.size());
    for (std::size_t i = 0; i < given; ++i)
        if (In_Window(data.X[i], low, high) && data.Variance[i] > 0.0f && std::isfinite(data.Variance[i])) return true;
    return false;
}

// The person's answer to the convergence question: only an explicit Yes goes on. A console
// flavour keeps its answer as text; an unanswered question (end of input) is No.
bool Continue_Answered() {
    LTMD_Messages::Show_Question_Box("Convergence not reached!. Do you want continue?");
    if (!LTMD_Messages::Window_Flavour.Question && LTMD_Messages::Console_Flavour.Question) {
        const std::string& answer = LTMD_Messages::Message_Answer;
        return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y');
    }
    return LTMD_Messages::Last_Dialog_Exit_Button() == LTMD_Messages::Exit_Yes;
}

}  // namespace

bool Select_Fit_Window(const Diffraction_Pattern& data, float low, float high, Fit_Window& window) {
    const std::size_t points =
        std::size_t(std::clamp(data.Point_Count, 0, int(std::min(data.X.size(), data.Y.size()))));
    std::size_t n = 0;
    for (std::size_t i = 0; i < points; ++i)
        if (In_Window(data.X[i], low, high)) ++n;
    try {
        window.x.clear();
        window.y.clear();
        window.w.clear();
        window.x.reserve(n);
        window.y.reserve(n);
        window.w.reserve(n);
        window.yc.assign(n, 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    window.counting_weights = !Variances_Given(data, points, low, high);
    for (std::size_t i = 0; i < points; ++i) {
        if (!In_Window(data.X[i], low, high)) continue;
        window.x.push_back(data.X[i]);
        window.y.push_back(data.Y[i]);
        float weight = 0.0f;
        if (window.counting_weights) {
            // A count of zero has the variance of one count.
            weight = 1.0f / std::max(std::fabs(data.Y[i]), 1.0f);
        } else {
            // A point whose variance is not positive has no weight.
            const float variance = i < data.Variance.size() ? data.Variance[i] : 0.0f;
            weight = variance > 0.0f && std::isfinite(variance) ? 1.0f / variance : 0.0f;
        }
        window.w.push_back(weight);
    }
    return true;
}

Fit_Run_End Run_Fit_Calls(const lsq::Marquardt_Model_Routine& model, Fit_Window& window,
                          lsq::Fit_Conditions_Type& conditions, lsq::Fit_State_Type& state, int unit, float& chi2) {
    const int n = int(window.x.size());
    const lsq::Marquardt_Points points{window.x, window.y, window.w, window.yc, n};
    const int npar = std::clamp(state.param_count, 0, lsq::LSQ_Max_Free_Parameters);
    std::vector<float> before(std::size_t(npar), 0.0f);
    for (int call = 1;; ++call) {
        std::copy_n(state.values.begin(), npar, before.begin());
        LTMD_Error_Pairs::Clear_Error_Pair(lsq::LSQ_Error_Flag, lsq::LSQ_Error_Message);
        lsq::Marquardt_LSQ_Fit(model, points, conditions, state, unit, chi2);
        if (conditions.converged) return Fit_Run_End::Converged;
        // A singular matrix or a refused call: another call from the same values ends the same way.
        if (lsq::LSQ_Error_Flag) {
            std::string_view reason = LTMD_Text_Utilities::Trim_Blanks(lsq::LSQ_Error_Message);
            if (reason.rfind("=>", 0) == 0) reason = LTMD_Text_Utilities::Trim_Blanks(reason.substr(2));
            LTMD_Messages::Show_Error_Box("The fit stopped: " + std::string(reason) +
                                          "\rSee the report for the parameters concerned.");
            return Fit_Run_End::Failed;
        }
        // A call that moved no parameter leaves the next one where this one started: it would
        // repeat it exactly.
        if (std::equal(before.begin(), before.end(), state.values.begin())) {
            LTMD_Messages::Show_Info_Box(
                "The fit cannot go further from these values: no cycle lowered Chi2.\rSee the report.");
            return Fit_Run_End::No_Progress;
        }
        if (call >= Max_Fit_Calls) {
            LTMD_Messages::Show_Info_Box("The fit stopped after " + std::to_string(Max_Fit_Calls) +
                                         " calls without convergence.");
            return Fit_Run_End::Call_Limit;
        }
        if (!Continue_Answered()) return Fit_Run_End::Stopped;
    }
}

void Show_Fit_On_Profile(Profile_File_Record& file, Diffraction_Pattern& data, const Fit_Window& window, float low,
                         float high, const std::vector<float>& fitted_positions) {
    // The calculated curve of the fit: its values inside the window, the observed ones outside.
    const std::size_t count =
        std::size_t(std::clamp(data.Point_Count, 0, int(std::min(data.X.size(), data.Y.size()))));
    std::vector<float> curve(count, 0.0f);
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i)
        curve[i] = In_Window(data.X[i], low, high) && next < window.yc.size() ? window.yc[next++] : data.Y[i];

    float ymin = window.y.empty() ? 0.0f : window.y[0], ymax = ymin;
    for (std::size_t i = 0; i < window.y.size(); ++i) {
        ymin = std::min({ymin, window.y[i], window.yc[i]});
        ymax = std::max({ymax, window.y[i], window.yc[i]});
    }
    const float delta = ymax - ymin, m = 0.14f * delta;

    Plotter_State& s = Shared_State();
    const bool prf_loaded = s.Prf_Loaded;
    const int prf_active = s.ProfilePRFactive;
    const bool show_calc = s.Show_Ycalc, show_diff = s.Show_Ydiff, show_refl = s.Show_Reflections;
    const float band_top = s.Marker_Band_Top, band_height = s.Marker_Band_Height;
    const int row_count = s.Marker_Row_Count;
    const float row_upper = s.Marker_Row_Upper[0], row_lower = s.Marker_Row_Lower[0];

    s.Prf_Loaded = true;
    s.ProfilePRFactive = 1;
    s.Show_Ycalc = s.Show_Ydiff = s.Show_Reflections = true;
    s.Marker_Band_Top = ymin - m;
    s.Marker_Band_Height = m;
    s.Marker_Row_Count = 1;
    s.Marker_Row_Upper[0] = m - 10.0f * m / 28.0f;
    s.Marker_Row_Lower[0] = m - 17.0f * m / 28.0f;

    // The fitted peaks are drawn as the ticks of one phase; the profile's own reflections are
    // put back after the drawing.
    Profile_File_Record ticks;
    const int np = int(fitted_positions.size());
    ticks.Phase_Count = 1;
    ticks.Reflection_Count = np;
    ticks.Reflection_Position = fitted_positions;
    ticks.Reflection_Phase.assign(std::size_t(np), 1);
    ticks.Reflection_Codes.assign(std::size_t(np), 0);
    ticks.Reflection_Vector.assign(std::size_t(np), 0);
    ticks.Reflection_Label.assign(std::size_t(np), std::string());
    ticks.Vector_Counts.assign(1, 0);
    Swap_Reflection_Lists(file, ticks);
    // A profile read from a profile file has its own calculated curve (the refinement's): the
    // fit's curve stands in for it only while the fit is drawn. Any other profile keeps the fit.
    const bool own_curve = Is_Prf_Kind(file);
    std::vector<float> kept_curve;
    const bool kept_allocated = data.Y_Calc_Allocated;
    if (own_curve) kept_curve = std::move(data.Y_Calc);
    data.Y_Calc = std::move(curve);
    data.Y_Calc_Allocated = true;

    plot_graph2d(1, low, high, ymin - 0.3f * delta, ymax + 0.05f * delta);
    ++s.Plot_Redraw_Count;

    if (own_curve) {
        data.Y_Calc = std::move(kept_curve);
        data.Y_Calc_Allocated = kept_allocated;
    }
    Swap_Reflection_Lists(file, ticks);
    s.Prf_Loaded = prf_loaded;
    s.ProfilePRFactive = prf_active;
    s.Show_Ycalc = show_calc;
    s.Show_Ydiff = show_diff;
    s.Show_Reflections = show_refl;
    s.Marker_Band_Top = band_top;
    s.Marker_Band_Height = band_height;
    s.Marker_Row_Count = row_count;
    s.Marker_Row_Upper[0] = row_upper;
    s.Marker_Row_Lower[0] = row_lower;
}

}  // namespace Plotter
