// Closing reports of the least-squares fits: correlations, final parameter list, Chi2 and the
// fit file of observed and calculated points.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "library/least_squares/lsq_internal.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace LTMD_Least_Squares {

namespace detail {

void Set_LSQ_Error(std::string_view text) {
    LTMD_Error_Pairs::Set_Error_Pair(LSQ_Error_Flag, LSQ_Error_Message, text, LSQ_Message_Length);
}

void To_Screen(std::string_view text) { runtime::Write_Line(runtime::Output_Unit, LTMD_Text_Utilities::Trim_Right(text)); }

// The caller's list is not extended: a line past its end is dropped, and the first such line
// reports the list as full. Stored text is cut to 180 characters and then trimmed on the right.
void Screen_Lines::put(std::size_t index, std::string_view text) {
    if (!lines_) return;
    if (index < lines_->size()) {
        (*lines_)[index].assign(LTMD_Text_Utilities::Trim_Right(text.substr(0, 180)));
        return;
    }
    // An error that is already set keeps its message, since the failure of a fit matters more than
    // a full list.
    if (!refused_ && !LSQ_Error_Flag)
        Set_LSQ_Error(runtime::Format("(A,I6,A)", " => Text lines full: the array holds ", int(lines_->size()),
                                      " lines, further lines were not stored"));
    refused_ = true;
}

// Turns the scaled inverse left by the fit into correlations in percent, in place and in both
// triangles. from_lower picks the triangle that is read as the source. Variances 4 and 9 with
// covariance 3 give 100 * 3 / (2 * 3) = 50.
void Correlations_In_Percent(int n, bool from_lower) {
    LSQ_Matrix& m = LSQ_Correlation_Matrix;
    const LSQ_Matrix& c = LSQ_Curvature_Matrix;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            // Dividing by the roots of the curvature diagonal undoes the unit-diagonal scaling and
            // gives covariances. The source element is read before either of the pair is
            // overwritten.
            const float v = (from_lower ? m(j, i) : m(i, j)) / std::sqrt(c(i, i) * c(j, j));
            m(i, j) = v;
            m(j, i) = v;
        }
    // Working in place depends on the ascending order: row i needs the variances m(j, j) of the
    // later rows, which are still unscaled at that point, while its own is saved in s because the
    // step j = i turns it into 100.
    for (int i = 0; i < n; ++i) {
        const float s = std::sqrt(m(i, i));  // before row i changes
        for (int j = i; j < n; ++j) {
            const float v = 100.0f * m(i, j) / (s * std::sqrt(m(j, j)));
            m(i, j) = v;
            m(j, i) = v;
        }
    }
}

}  // namespace detail

namespace {

using detail::Final_Row;

// The correlation pairs above the limit and their summary. Names are written in width
// columns, the first right-adjusted when right_first.
void write_correlations(int unit, int n, int limit, std::span<const std::string> names, int width, bool right_first) {
    const LSQ_Matrix& m = LSQ_Correlation_Matrix;
    int count = 0;
    // Starting at j = i + 1 visits a pair once and skips the diagonal. With n of 0 or 1 nothing is
    // visited and the closing line says there are none.
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j) {
            // A value equal to the limit is not listed, and the negated test also skips a NaN.
            if (!(m(i, j) > float(limit))) continue;
            std::string first = names[i];
            // The cut must precede the padding: with a longer name, width - size would wrap round
            // to a huge count of blanks.
            if (int(first.size()) > width) first.resize(std::size_t(width));
            if (right_first) first.insert(0, std::size_t(width) - first.size(), ' ');
            // Rounding in the matrix can lift a value slightly above 100, hence the cap.
            runtime::Write(unit, "(A,I4,A,I2,4A)", "    Correlation:", int(std::lround(std::min(m(i, j), 100.0f))),
                           " > ", limit, "% for parameters:   ", runtime::Fixed(first, width), " & ",
                           runtime::Fixed(names[j], width));
            ++count;
        }
    if (count > 0)
        runtime::Write(unit, "(/,A,I3,A,I2,A)", " => There are ", count, " values of Correlation > ", limit, "%");
    else
        runtime::Write(unit, "(/,A,I2,A)", " => There is no correlations greater than ", limit, "% ");
}

void write_list_title(int unit, std::string_view header) {
    runtime::Write(unit, "(/,/,A,/,A,/)", "      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS",
                   "      --------------------------------------------------------");
    runtime::Write(unit, "(/,A,/)", header);
}

// The column titles are spaced for the row format of write_state_rows, so the two have to change
// together.
constexpr std::string_view State_Header =
    "    #   Parameter name                       No.(Model)         Final-Value   Standard Deviation";

void write_state_rows(int unit, const std::vector<Final_Row>& rows) {
    // Four blanks and the name share a field of 44 columns, which keeps the numbers aligned
    // whatever the length of the name.
    for (const Final_Row& r : rows)
        runtime::Write(unit, "(I5,A,I6,2F20.5)", r.number, runtime::Fixed("    " + r.name, 44), r.model_index, r.value,
                       r.sigma);
}

void write_chi2(int unit, float chi2) { runtime::Write(unit, "(/,A,G13.5)", " => Final value of Chi2: ", chi2); }

// The leading block the reports read must exist and hold the fit's n parameters.
bool block_available(int n, std::size_t available) {
    // n must fit three things: both matrices, the fixed parameter limit and the shortest list the
    // caller will index. The callers stop on false, before a matrix is read.
    if (n <= std::min(LSQ_Curvature_Matrix.rows, LSQ_Correlation_Matrix.rows) && n <= LSQ_Max_Free_Parameters &&
        std::size_t(std::max(n, 0)) <= available)
        return true;
    detail::Set_LSQ_Error(runtime::Format("(A,I6,A)", " => Report refused: ", n,
                                          " free parameters exceed the matrices or the lists of the last fit"));
    return false;
}

// Collects the free parameters with two numbers: a running one among the free, and the place in
// the model counted from 1. Codes {0, 5, 7} give the pairs (1, 2) and (2, 3).
std::vector<Final_Row> state_rows(const Fit_State_Type& state) {
    std::vector<Final_Row> rows;
    const int np = std::clamp(state.param_count, 0, LSQ_Max_Free_Parameters);
    for (int l = 0; l < np; ++l)
        if (state.codes[l] != 0)
            rows.push_back({int(rows.size()) + 1, state.names[l], l + 1, state.values[l], state.sigmas[l]});
    return rows;
}

}  // namespace

// Here values, sigmas and names are indexed by free parameter, in matrix order, and not by model
// parameter as in the state report. The shortest of the three must hold free_count entries, or the
// report is refused with nothing written.
void Write_LSQ_Result_Report(float chi2, int unit, const Fit_Conditions_Type& conditions,
                             std::span<const float> values, std::span<const float> sigmas,
                             std::span<const std::string> names, int name_length) {
    const int n = std::max(conditions.free_count, 0);
    if (!block_available(n, std::min({values.size(), sigmas.size(), names.size()}))) return;
    const int width = std::max(name_length, 0);
    runtime::Write(unit, "(/,A,/)", " => Correlation Matrix: ");
    detail::Correlations_In_Percent(n, false);
    write_correlations(unit, n, conditions.correlation_limit, names, width, false);
    write_list_title(unit, "    Parameter name     No.(LSQ)         Final-Value   Standard Deviation");
    for (int i = 0; i < n; ++i)
        runtime::Write(unit, "(2A,I6,2F20.5)", "    ", runtime::Fixed(names[i], width), i + 1, values[i], sigmas[i]);
    write_chi2(unit, chi2);
}

// The names of the correlations come from LSQ_Free_Names and those of the list from the state, so
// this belongs after the fit that filled the shared names and matrices for the same state.
void Write_LSQ_State_Report(float chi2, int unit, const Fit_Conditions_Type& conditions, const Fit_State_Type& state) {
    const int n = std::max(conditions.free_count, 0);
    if (!block_available(n, LSQ_Free_Names.size())) return;
    runtime::Write(unit, "(/,A,/)", " => Correlation Matrix: ");
    detail::Correlations_In_Percent(n, false);
    write_correlations(unit, n, conditions.correlation_limit, LSQ_Free_Names, int(LSQ_Name_Length), false);
    write_list_title(unit, State_Header);
    write_state_rows(unit, state_rows(state));
    write_chi2(unit, chi2);
}

namespace detail {

// Writes the agreement factors and lambda first, so they appear even when the matrix block is
// refused; such a refusal ends the report before the lists and the fit file.
void Write_Marquardt_Report(const Marquardt_Report& report) {
    const float chi2 = report.chi2, lambda = report.lambda;
    const std::span<const float> x = report.x, y = report.y, yc = report.yc, w = report.w;
    const int unit = report.unit, n = report.n, limit = report.limit;
    const std::vector<Final_Row>& rows = report.rows;
    const bool fit_file = report.fit_file;
    int nobs = report.nobs;
    // Cuts the count to the shortest of the four arrays, so the loops below stay inside all of
    // them; a negative count becomes 0.
    nobs = int(std::min<std::size_t>({std::size_t(std::max(nobs, 0)), x.size(), y.size(), yc.size(), w.size()}));
    // The sums run in double so that many small float terms do not lose their digits. Observations
    // 10 and 30 with calculated 9 and 32 give sa = 3 and sy = 40, an Rfact of 7.5.
    double sy = 0.0, sa = 0.0, sw = 0.0;
    for (int i = 0; i < nobs; ++i) {
        const double d = double(y[i]) - double(yc[i]);
        sy += y[i];
        sa += std::fabs(d);
        sw += double(w[i]) * d * d;
    }
    // The two roots divide by the plain sum of the observations, which equals the sum of w * y * y
    // when w is 1 / y.
    runtime::Write(unit, "(/,(3(A,F8.3)))", "  Rfact= ", 100.0 * sa / sy, "   Rwfact= ", 100.0 * std::sqrt(sw / sy),
                   "   Rex= ", 100.0 * std::sqrt(double(nobs - n) / sy));
    runtime::Write(unit, "(/,A,F16.3)", "  Final value of Marquardt F-Lambda = ", lambda);
    runtime::Write(unit, "(/,A,/)", " => Correlation Matrix: ");
    if (!block_available(n, LSQ_Free_Names.size())) return;
    Correlations_In_Percent(n, true);
    write_correlations(unit, n, limit, LSQ_Free_Names, int(LSQ_Name_Length), true);
    write_list_title(unit, State_Header);
    write_state_rows(unit, rows);
    write_chi2(unit, chi2);
    if (!fit_file) return;

    runtime::Whole_File file;
    bool ok = file.Open("LM_fit.xy");
    if (ok) {
        file.Check(runtime::Write(file.Unit(), "(A)", "!        X             Y-obs          Y-calc           Sigma"));
        // The last column is the deviation that belongs to the weight: 0.25 gives 2.
        for (int i = 0; i < nobs; ++i)
            file.Check(runtime::Write(file.Unit(), "(4F16.4)", x[i], y[i], yc[i], std::sqrt(1.0f / w[i])));
        // The result of Commit replaces that of Open, so a file that opened can still end in the
        // error below.
        ok = file.Commit();
    }
    if (!ok) Set_LSQ_Error(" => The fit file LM_fit.xy could not be written: " + file.Failure().message);
}

}  // namespace detail

// Adapts the state form to the common report. The fit file is asked for by passing fit_file at
// all: has_value() does not look at the bool inside.
void Write_Marquardt_Fit_Results(float chi2, float lambda, const Marquardt_Points& points, int unit,
                                 const Fit_Conditions_Type& conditions, const Fit_State_Type& state,
                                 std::optional<bool> fit_file) {
    const std::vector<detail::Final_Row> rows = state_rows(state);
    detail::Write_Marquardt_Report({chi2, lambda, points.nobs, points.x, points.y, points.yc, points.w, unit, std::max(conditions.free_count, 0),
                                    conditions.correlation_limit, rows, fit_file.has_value()});
}

// Adapts the record form to the same report. The number of free parameters is counted from the
// codes here, not taken from the conditions of the fit, and so has to match the matrices that fit
// left behind.
void Write_LSQ_Final_List(float lambda, const LSQ_Data_Record& data, float chi2, const LSQ_Parameter_Record& params,
                          int unit, std::optional<bool> fit_file) {
    std::vector<Final_Row> rows;
    const int np = std::clamp(params.Num_Params, 0, LSQ_Max_Free_Parameters);
    for (int l = 0; l < np; ++l)
        if (params.Code[l] != 0) rows.push_back({int(rows.size()) + 1, params.Name[l], l + 1, params.Value[l], params.Sigma[l]});
    // No conditions are passed in, so the correlation limit is the default one of the state form.
    const Fit_Conditions_Type defaults;
    detail::Write_Marquardt_Report({chi2, lambda, data.Num_Obs, data.X_Obs, data.Y_Obs, data.Y_Calc, data.Weight, unit,
                                    int(rows.size()), defaults.correlation_limit, rows, fit_file.has_value()});
}

}  // namespace LTMD_Least_Squares
