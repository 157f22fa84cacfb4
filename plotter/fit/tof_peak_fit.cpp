// The time-of-flight peak fit: the model of back-to-back exponential peaks on a straight
// background, the run that refines it with the Marquardt fit, its report, the picture of the
// result and the write-back of the refined values into the peak-fit records.
#include "plotter/fit/peak_fitting.hpp"

#include "library/least_squares/lsq.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/fit/fit_part.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace Plotter {

namespace {

using LTMD_Least_Squares::LSQ_Max_Free_Parameters;

constexpr float Fwhm_Per_Sigma = 2.35482f;  // FWHM of a Gaussian over its standard deviation
// The distance Two_Ln2 / rate is where an exponential of that rate has fallen to a quarter, since
// exp(-2 ln 2) = 1/4.
constexpr float Two_Ln2 = 1.3862944f;
// A peak is left out of the sum at points more than this many combined widths from its position.
constexpr float Reach_Widths = 15.0f;
// An eta at or below this size counts as zero unless it is being refined.
constexpr float Shape_Threshold = 1.0e-5f;
constexpr float Sigma2_Threshold = 1.0e-4f;

// The clamp keeps loops over the parameters inside the fixed arrays whatever count is stored.
int Parameter_Count() { return std::clamp(Fit_Part().Tof_Fit_Parameters.param_count, 0, LSQ_Max_Free_Parameters); }

// Value, refine code of parameter i (1-based).
float Value(int i) { return Fit_Part().Tof_Fit_Parameters.values[std::size_t(i - 1)]; }
int Code(int i) { return Fit_Part().Tof_Fit_Parameters.codes[std::size_t(i - 1)]; }

// Number of peaks the parameter list holds for its background points.
int Peaks_In_List(int npar, int nbg) { return npar < nbg + 7 ? 0 : std::min((npar - nbg - 1) / 6, Max_Fit_Peaks); }

// Counts the rows marked for use. The length of the parameter list follows from this number, so it
// has to agree with the rows that the dialog's Accept packed.
int Used_Row_Count() {
    int np = 0;
    const int rows = std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks);
    for (int r = 0; r < rows; ++r)
        if (Tof_Row_Use(Shared_State().Fit_Peaks[std::size_t(r)]) > 0) ++np;
    return np;
}

// The tables of a pass, rebuilt at its first point.
void Rebuild_Tables(std::span<const float> free_values, bool with_derivatives) {
    Tof_Fit_State_Record& st = Fit_Part().Tof_Fit_State;
    const int npar = Parameter_Count();
    const int nbg = st.Background_Count;
    // This flag belongs to the profile library and is decided anew in each pass. A refined eta
    // switches the Lorentzian part on even from a start of 0. The loop below can still switch it
    // on for one peak's shift, and that then holds for all peaks.
    LTMD_Profile_Functions::Tof_Lorentzian_Active = std::fabs(Value(6)) > Shape_Threshold || Code(6) == 1;
    st.Model_Values.fill(0.0f);
    std::size_t next = 0;
    for (int i = 1; i <= npar; ++i) {
        // free_values holds the refined parameters alone, in list order: with codes 0, 1, 0, 1 its
        // first value goes to parameter 2 and its second to parameter 4. The others keep their
        // listed value.
        if (Code(i) != 0 && next < free_values.size())
            st.Model_Values[std::size_t(i - 1)] = free_values[next++];
        else
            st.Model_Values[std::size_t(i - 1)] = Value(i);
    }
    st.First_Peak_Index = nbg + 7;
    const auto P = [&](int i) { return st.Model_Values[std::size_t(i - 1)]; };
    const float dtt1 = Tof_Dtt1();
    const bool width_refined = Code(3) != 0 || Code(4) != 0 || Code(5) != 0;
    st.Width_Outside_Domain = false;
    for (int k = 1; k <= Peaks_In_List(npar, nbg); ++k) {
        const int f = st.First_Peak_Index + 6 * (k - 1);
        const auto K = std::size_t(k - 1);
        // The intensity is parameter f + 1, right after the position f.
        st.Intensity[K] = P(f + 1);
        if (std::fabs(P(f + 5)) > Shape_Threshold || Code(f + 5) == 1)
            LTMD_Profile_Functions::Tof_Lorentzian_Active = true;
        // The fit refuses a zero coefficient before it starts; the guard keeps the model sound
        // when it is called on its own.
        const float d = dtt1 != 0.0f ? P(f) / dtt1 : 0.0f;
        const float t = d * d;
        // With t = d^2 this is Sig-2 * d^4 + Sig-1 * d^2 + Sig-0; for d = 2 it gives 16 * Sig-2 +
        // 4 * Sig-1 + Sig-0. The peak's own shift is left out here and added in Tof_Peak_Model.
        st.Sigma2[K] = (P(3) * t + P(4)) * t + P(5);
        // The factors are the derivatives of sigma^2 by the three coefficients. At or below the
        // threshold they are zero, so such a peak gives those coefficients no slope. A trial step
        // needs no factors and only notes that it has left the domain.
        if (with_derivatives)
            st.Sigma2_Factors[K] = st.Sigma2[K] > Sigma2_Threshold ? std::array<float, 3>{t * t, t, 1.0f}
                                                                   : std::array<float, 3>{};
        else if (width_refined && !(st.Sigma2[K] > Sigma2_Threshold))
            st.Width_Outside_Domain = true;
    }
}

}  // namespace

float& Tof_Dtt1() { return Shared_State().Fit_Lambda1; }

// The use mark takes the first flag, which is why refine marks 1 to 3 sit at flag indices 1 to 3
// and need no offset.
int Tof_Row_Use(const Fit_Peak_Row& row) { return row.Refine_Flags[0]; }
void Set_Tof_Row_Use(Fit_Peak_Row& row, int use) { row.Refine_Flags[0] = use; }

int Tof_Row_Refine(const Fit_Peak_Row& row, int k) {
    if (k >= 1 && k <= 3) return row.Refine_Flags[std::size_t(k)];
    // These three marks are stored in float cells as 0 or 1, so anything nonzero reads as set. A k
    // outside 1 to 6 reads as 0, and the setter ignores it.
    if (k >= 4 && k <= 6) return row.Further_Values[std::size_t(k - 4)] != 0.0f ? 1 : 0;
    return 0;
}

void Set_Tof_Row_Refine(Fit_Peak_Row& row, int k, int flag) {
    if (k >= 1 && k <= 3) row.Refine_Flags[std::size_t(k)] = flag;
    if (k >= 4 && k <= 6) row.Further_Values[std::size_t(k - 4)] = flag != 0 ? 1.0f : 0.0f;
}

// Maps a shift number to the shape cell that holds it; for these fits the cells carry shifts, not
// what their member names say. Any k other than 1 to 3 reaches the eta shift.
float& Tof_Row_Shift(Fit_Peak_Row& row, int k) {
    switch (k) {
    case 1: return row.Left_Half_Width_X;
    case 2: return row.Half_Maximum;
    case 3: return row.Full_Width;
    default: return row.Shape_Value;
    }
}

// The cast only lets both versions share one switch: the value is copied out and the row is not
// written.
float Tof_Row_Shift(const Fit_Peak_Row& row, int k) { return Tof_Row_Shift(const_cast<Fit_Peak_Row&>(row), k); }

// Computes the curve, and on request its derivatives, at one point. A pass must begin with point
// 1: later points use the tables built there and do not look at free_values again, so new values
// handed over at point 2 would have no effect. A null derivatives pointer marks a trial pass.
void Tof_Peak_Model(int point, float x, float& y_calc, std::span<const float> free_values, float* derivatives) {
    Tof_Fit_State_Record& st = Fit_Part().Tof_Fit_State;
    if (point == 1) Rebuild_Tables(free_values, derivatives != nullptr);
    // The flag was set at point 1 and holds for the whole pass, so each point of a rejected step
    // gives NaN.
    if (!derivatives && st.Width_Outside_Domain) {
        y_calc = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    const int npar = Parameter_Count();
    const int nbg = std::max(2, st.Background_Count);
    const auto P = [&](int i) { return st.Model_Values[std::size_t(i - 1)]; };
    auto& D = st.Derivatives;
    // Cleared at every point, because the globals are summed up below and a peak out of reach must
    // leave zeros in its own entries.
    if (derivatives) std::fill_n(D.begin(), npar, 0.0f);

    // The background: the segment between the background points that holds x, else the line
    // through the first and the last.
    const std::vector<float>& B = st.Background_Positions;
    // Parameters 7 and 8 are the first two background intensities; they stay selected when no
    // segment holds x.
    int lower = 7, upper = 8;
    float fb = 0.0f;
    bool found = false;
    for (int j = 1; j + 1 <= nbg && std::size_t(j) < B.size(); ++j) {
        if (B[j - 1] <= x && x <= B[j]) {
            lower = 6 + j;
            upper = 7 + j;
            const float run = B[j] - B[j - 1];
            // The fraction of the way through the segment: for points at 1000 and 3000, x = 1500
            // gives 0.25, so the background is 0.75 of the lower intensity plus 0.25 of the upper.
            // Two points at the same X give 0 instead of a division by zero.
            fb = run != 0.0f ? (x - B[j - 1]) / run : 0.0f;
            found = true;
            break;
        }
    }
    if (!found && B.size() >= std::size_t(nbg)) {
        const float run = B[std::size_t(nbg - 1)] - B[0];
        fb = run != 0.0f ? (x - B[0]) / run : 0.0f;
    }
    const float bg = P(lower) + (P(upper) - P(lower)) * fb;

    float sum = 0.0f;
    std::array<float, 6> dp{};
    // For two background points and 20 parameters this is (20 - 2 - 1) / 6 = 2 in whole numbers.
    const int peaks = Peaks_In_List(npar, nbg);
    for (int k = 1; k <= peaks; ++k) {
        const int f = st.First_Peak_Index + 6 * (k - 1);
        const auto K = std::size_t(k - 1);
        const float dt = x - P(f);
        // Each peak adds its own shift to the global value, so one derivative of the shape serves
        // both the global and the shift.
        const float alpha = P(1) + P(f + 3);
        const float beta = P(2) + P(f + 4);
        const float eta = P(6) + P(f + 5);
        // The absolute value keeps the root real when a negative shift outweighs the tabulated
        // sigma^2.
        const float H = Fwhm_Per_Sigma * std::sqrt(std::fabs(st.Sigma2[K] + P(f + 2)));
        // A peak with a rise, decay or width that is not positive has no shape: it adds nothing
        // rather than a division by zero.
        if (!(alpha > 0.0f) || !(beta > 0.0f) || !(H > 0.0f)) continue;
        // The rise rate alpha sets the reach before the peak and the decay rate beta the reach
        // after it. With H = 10 and beta = 0.05 the later side extends to 15 * (10 + 27.7), about
        // 566.
        const float reach = Reach_Widths * (H + Two_Ln2 / (dt > 0.0f ? beta : alpha));
        if (std::fabs(dt) > reach) continue;
        float omega = 0.0f;
        // As used below, dp holds the derivatives by alpha (0), beta (1), dt (2), sigma^2 (3) and
        // eta (5). They are for unit intensity, hence the factor I.
        LTMD_Profile_Functions::Tof_BackToBack_Gauss(dt, alpha, beta, H, eta, omega, derivatives ? &dp : nullptr);
        const float I = st.Intensity[K];
        sum += I * omega;
        if (!derivatives) continue;
        // The globals are summed because every peak in reach contributes to them; the entries from
        // f - 1 on belong to this peak alone and are simply set.
        D[0] += I * dp[0];
        D[1] += I * dp[1];
        D[5] += I * dp[5];
        // Chain rule: the slope by sigma^2 times the slope of sigma^2 by each Sig coefficient,
        // from the table made at point 1.
        for (int c = 0; c < 3; ++c) D[std::size_t(2 + c)] += I * dp[3] * st.Sigma2_Factors[K][std::size_t(c)];
        // The sign turns because dt = x - position falls as the position grows.
        D[std::size_t(f - 1)] = -I * dp[2];
        // The curve is linear in the intensity, so its derivative is the bare shape.
        D[std::size_t(f)] = omega;
        D[std::size_t(f + 1)] = I * dp[3];
        D[std::size_t(f + 2)] = I * dp[0];
        D[std::size_t(f + 3)] = I * dp[1];
        D[std::size_t(f + 4)] = I * dp[5];
    }
    y_calc = bg + sum;
    if (!derivatives) return;
    // The background is (1 - fb) * lower + fb * upper, so these weights are its derivatives.
    D[std::size_t(lower - 1)] += 1.0f - fb;
    D[std::size_t(upper - 1)] += fb;
    // Packs the derivatives of the refined parameters in the order in which Rebuild_Tables
    // unpacked free_values; the two loops must select by the same codes.
    int j = 0;
    for (int i = 1; i <= npar; ++i)
        if (Code(i) != 0) derivatives[j++] = D[std::size_t(i - 1)];
}

// Clears all names first, so a shorter list shows none from a longer one before it. With two
// background points, the second peak's names start at parameter 15 with TOF___Pos_2.
void Name_Tof_Fit_Parameters(int nbg, int np) {
    auto& names = Fit_Part().Tof_Fit_Parameters.names;
    for (std::string& name : names) name.clear();
    static constexpr const char* Globals[Tof_Global_Count] = {"Global-alpha", "Global-beta",  "Global-Sig-2",
                                                             "Global-Sig-1", "Global-Sig-0", "Global-eta"};
    static constexpr const char* Peak_Names[Tof_Values_Per_Peak] = {"TOF___Pos_", "Intensity_", "Shf_Sigma_",
                                                                   "Shf_Alpha_", "Shf__Beta_", "Shf___Eta_"};
    for (int i = 0; i < Tof_Global_Count; ++i) names[std::size_t(i)] = Globals[i];
    // The limits here and in the peak loop keep the index inside the name table; names that would
    // fall beyond it are left out.
    nbg = std::clamp(nbg, 0, LSQ_Max_Free_Parameters - Tof_Global_Count);
    for (int j = 1; j <= nbg; ++j) names[std::size_t(Tof_Global_Count + j - 1)] = "background_" + std::to_string(j);
    np = std::clamp(np, 0, Max_Fit_Peaks);
    for (int c = 1; c <= np; ++c) {
        const int f = 7 + nbg + 6 * (c - 1);
        for (int v = 0; v < Tof_Values_Per_Peak && f + v <= LSQ_Max_Free_Parameters; ++v)
            names[std::size_t(f + v - 1)] = Peak_Names[v] + std::to_string(c);
    }
}

std::string Tof_Report_Name(std::string_view file_name) {
    const std::string_view name = LTMD_Text_Utilities::Trim_Right(file_name);
    // Only the last component can carry the extension: a dot in a folder name never counts.
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = name.rfind('.');
    std::string_view base = name;
    // "run.5/scan.dat" becomes "run.5/scan_pf.out". In "run.5/scan" the last dot lies before the
    // file's own name, and in ".dat" it is that name's first character, so both are kept whole and
    // get the ending added.
    if (dot != std::string_view::npos && dot > start) base = name.substr(0, dot);
    return std::string(base) + "_pf.out";
}

namespace {

// The report's header up to the count of refined parameters.
void Write_Report_Header(runtime::Whole_File& file, const Diffraction_Pattern& data, int np, int nbg, int free_count) {
    const int u = file.Unit();
    const auto Write = [&](int unit, std::string_view format, const auto&... items) {
        file.Check(runtime::Write(unit, format, items...));
    };
    const float low = Shared_State().Fit_Range_Low.X, high = Shared_State().Fit_Range_High.X;
    Write(u, "(A)", " ");
    Write(u, "(A)", "            ------------------------------------ ");
    Write(u, "(A)", "                  --- PROGRAM: Ellipsa-TOF ---");
    Write(u, "(A)", "                 (version 4.0 April - 2009) ");
    Write(u, "(A)", "            ------------------------------------ ");
    Write(u, "(A)", "");
    Write(u, "(2A)", " => TITLE: ", runtime::Fixed(data.Title, 180));
    Write(u, "(A)", "");
    Write(u, "(A)", " => TOF range, peaks and cycles read ");
    Write(u, "(A,F14.3)", " => TOF(init)       : ", low);
    Write(u, "(A,F14.3)", " => TOF(fin )       : ", high);
    Write(u, "(A,I5)", " => Number of peaks : ", np);
    Write(u, "(A,I5)", " => Number of background points : ", nbg);
    Write(u, "(A,I5)", " => Number of cycles: ", Fit_Part().Tof_Fit_Conditions.max_cycles);
    Write(u, "(A)", "");
    Write(u, "(A)", " => Global parameters          Flag");
    static constexpr const char* Labels[Tof_Global_Count] = {" => Global-Alpha", " => Global-Beta ", " => Sig-2       ",
                                                             " => Sig-1       ", " => Sig-0       ", " => Global-Eta  "};
    // The header is written before the fit runs, so the values printed here and below are the
    // starting ones.
    for (int i = 1; i <= Tof_Global_Count; ++i) Write(u, "(A,F14.6,I3)", Labels[i - 1], Value(i), Code(i));
    Write(u, "(A)", "");
    Write(u, "(A)", " => Background parameters");
    Write(u, "(A)", "      Scatt. Variable     Background  Flag");
    for (int j = 1; j <= nbg; ++j)
        Write(u, "(2F18.4,I4)", Fit_Part().Tof_Fit_State.Background_Positions[std::size_t(j - 1)], Value(6 + j), Code(6 + j));
    Write(u, "(A)", "");
    Write(u, "(A)",
          "    Position       Intensity    Shift-Sigma   Shift-alpha    Shift-beta    Shift-Eta       Flags");
    Write(u, "(A)", "");
    for (int k = 1; k <= np; ++k) {
        const int f = 7 + nbg + 6 * (k - 1);
        Write(u, "(F14.6,F14.2,4F14.6,5X,6I2)", Value(f), Value(f + 1), Value(f + 2), Value(f + 3), Value(f + 4),
              Value(f + 5), Code(f), Code(f + 1), Code(f + 2), Code(f + 3), Code(f + 4), Code(f + 5));
    }
    Write(u, "(A)", "");
    Write(u, "(A,I4)", " => Total number of refined parameters: ", free_count);
    Write(u, "(A)", "");
}

}  // namespace

// Takes values and codes from the parameter list that the dialog filled, and sets the list's
// length and the fit's conditions itself. The checks that can refuse the fit come before the
// report is opened, so they leave no file behind. After the fit the results are drawn, then
// written back to the peak-fit records.
void Fit_Peaks_Time_Of_Flight(Profile_File_Record& file, Diffraction_Pattern& data, int& error, int) {
    error = 0;
    const int np = Used_Row_Count();
    Tof_Fit_State_Record& st = Fit_Part().Tof_Fit_State;
    st.Background_Count = 2;
    const int nbg = st.Background_Count;
    const float low = Shared_State().Fit_Range_Low.X, high = Shared_State().Fit_Range_High.X;

    // d = TOF / dtt1 enters every peak's width: without the coefficient there is no model.
    if (Tof_Dtt1() == 0.0f) {
        LTMD_Messages::Show_Error_Box(
            "The d to TOF coefficient is 0: enter it or load it from a resolution file before fitting!");
        error = 1;
        return;
    }
    // Bounded by the shorter of the two arrays as well as the stored count, since the loop must
    // not run past either.
    const int points = std::clamp(data.Point_Count, 0, int(std::min(data.X.size(), data.Y.size())));
    int n = 0;
    for (int i = 0; i < points; ++i)
        if (low < data.X[std::size_t(i)] && data.X[std::size_t(i)] < high) ++n;
    if (n == 0) {
        LTMD_Messages::Show_Error_Box("No point of the pattern lies inside the fitting range!");
        error = 1;
        return;
    }

    // The conditions outlive a run, so a converged flag from the previous fit has to be cleared
    // before the next one.
    Fit_Part().Tof_Fit_Conditions.converged = false;
    Fit_Part().Tof_Fit_Conditions.correlation_limit = 50;
    Fit_Part().Tof_Fit_Conditions.scale_sigmas = true;
    Fit_Part().Tof_Fit_Chi2 = 0.0f;
    st.Background_Positions.assign(std::size_t(nbg), 0.0f);
    // The background points are the ends of the range, so every point strictly inside it falls
    // within the segment and is interpolated.
    st.Background_Positions[0] = low;
    st.Background_Positions[std::size_t(nbg - 1)] = high;

    std::string report = Tof_Report_Name(file.File_Name);
    const std::string_view folder = LTMD_Text_Utilities::Trim_Right(file.Directory);
    if (!folder.empty()) report = std::string(folder) + Shared_State().Path_Separator + report;
    runtime::Whole_File out;
    if (!out.Open(report)) {
        LTMD_Messages::Show_Error_Box("The report file " + report + " cannot be created!");
        error = 1;
        return;
    }
    const int u = out.Unit();

    // Two background points and three peaks give 2 + 18 + 6 = 26. The count must be stored before
    // the model runs, because the model takes its number of peaks from it.
    const int npar = std::min(nbg + 6 * np + 6, LSQ_Max_Free_Parameters);
    Fit_Part().Tof_Fit_Parameters.param_count = npar;
    int free_count = 0;
    for (int i = 1; i <= npar; ++i)
        if (Code(i) != 0) ++free_count;
    Fit_Part().Tof_Fit_Conditions.free_count = free_count;
    Write_Report_Header(out, data, np, nbg, free_count);

    Fit_Window window;
    if (!Select_Fit_Window(data, low, high, window)) {
        LTMD_Messages::Show_Error_Box("Error allocating Space for TOF Fitting Procedure!");
        error = 1;
        // The header already written is committed even though no fit follows.
        out.Commit();
        return;
    }
    // However the calls end, the values then in the parameter list are the ones shown and written
    // back.
    Run_Fit_Calls(Tof_Peak_Model, window, Fit_Part().Tof_Fit_Conditions, Fit_Part().Tof_Fit_Parameters, u,
                  Fit_Part().Tof_Fit_Chi2);
    // The report stands under its name only once complete; the fit's results are shown and
    // kept even when it cannot be written.
    if (!out.Commit())
        LTMD_Messages::Show_Error_Box("The report file " + report + " could not be written: " + out.Failure().message);

    Fit_Part().Tof_Fitted_Peak_Positions.clear();
    // Read after the fit, so the ticks mark the refined positions.
    for (int k = 1; k <= np; ++k) Fit_Part().Tof_Fitted_Peak_Positions.push_back(Value(7 + nbg + 6 * (k - 1)));
    Show_Fit_On_Profile(file, data, window, low, high, Fit_Part().Tof_Fitted_Peak_Positions);

    // Writing back lets the next opening of the dialog start from the refined values.
    for (int i = 1; i <= Tof_Global_Count; ++i) Shared_State().Fit_Global_Parameters[std::size_t(i - 1)] = Value(i);
    Shared_State().Fit_Range_Low.Y = Value(7);
    Shared_State().Fit_Range_High.Y = Value(8);
    int k = 0;
    const int rows = std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks);
    // r walks over all rows while k counts just the used ones. If rows 1 and 3 are used, row 3 is
    // peak 2 and takes parameters 15 to 20, the same packing as in the dialog's Accept; unused
    // rows keep their values.
    for (int r = 0; r < rows && k < np; ++r) {
        Fit_Peak_Row& row = Shared_State().Fit_Peaks[std::size_t(r)];
        if (Tof_Row_Use(row) <= 0) continue;
        const int f = 7 + nbg + 6 * k;
        row.Position = Value(f);
        row.Intensity = Value(f + 1);
        // Shift s is parameter f + 1 + s, so the four shifts follow the intensity at f + 2 to f +
        // 5.
        for (int s = 1; s <= 4; ++s) Tof_Row_Shift(row, s) = Value(f + 1 + s);
        ++k;
    }
}

}  // namespace Plotter
