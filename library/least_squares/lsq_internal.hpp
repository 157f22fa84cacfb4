// Pieces shared by the least-squares fits and reports of the module (not for callers).
#pragma once

#include <cmath>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "library/maths/arrays.hpp"

namespace LTMD_Least_Squares::detail {

// Sets the module's error pair (cut at 150 characters).
void Set_LSQ_Error(std::string_view text);

// Turns the leading n x n block of LSQ_Correlation_Matrix (inverse of the normalised
// curvature) into correlations in percent, in place, both triangles. The covariance step reads
// the upper triangle, or the lower one with from_lower.
void Correlations_In_Percent(int n, bool from_lower);

// One row of a final parameter list.
struct Final_Row {
    int number;        // running number over the refined parameters
    std::string name;  // model name of the parameter
    int model_index;   // its 1-based number in the model
    float value;
    float sigma;
};

// The closing report of a Marquardt fit (agreement factors, final lambda, correlations above
// limit, the final list, the final Chi2) and, with fit_file, the points into "LM_fit.xy".
struct Marquardt_Report {
    float chi2;
    float lambda;
    int nobs;
    std::span<const float> x, y, yc, w;
    int unit;
    int n;      // free parameters
    int limit;  // correlations above it are listed (percent)
    const std::vector<Final_Row>& rows;
    bool fit_file;
};
void Write_Marquardt_Report(const Marquardt_Report& report);

// Text lines of a fit that go to the caller's array instead of standard output. A line beyond
// the array's size is not stored and sets the error pair (once).
class Screen_Lines {
public:
    explicit Screen_Lines(std::vector<std::string>* lines) : lines_(lines) {
        if (lines_)
            for (std::string& l : *lines_) l.clear();
    }
    bool Present() const { return lines_ != nullptr; }
    // Into the next line, advancing the count.
    void Next(std::string_view text) { put(used_, text), ++used_; }
    // Into the line after the last used one, without advancing the count.
    void After(std::string_view text) { put(used_, text); }

private:
    void put(std::size_t index, std::string_view text);
    std::vector<std::string>* lines_;
    std::size_t used_ = 0;
    bool refused_ = false;
};

// The per-cycle parameter table of a Marquardt fit: for each free parameter j (free order),
// model index free_index[j] (0-based), old value, shift, new value, sigma and their ratio.
void Write_Cycle_Table(int unit, int cycle, float chi2, std::span<const int> free_index,
                       std::span<const float> old_values, std::span<const float> sigmas);

// The listing lines of a fit that did not converge: advice and the curvature diagonal.
void Write_Not_Converged_Advice(int unit, int n);

// One damped trial of a Marquardt cycle: the curvature scaled to a unit diagonal, the diagonal
// set to 1 + lambda, inverted into `inverse` through `scaled` (both n x n). A singular matrix
// sets the error naming the parameter (the first inverse diagonal element below 1e-20, else the
// smallest one) and returns false.
bool Invert_Damped_Curvature(const LSQ_Matrix& curvature, int n, float lambda, LTMD::Matrix<float>& scaled,
                             LSQ_Matrix& inverse);

// The two listing lines that follow a cycle in which the divergence guard restored parameters.
void Write_Restored_Note(int unit, float max_change_percent);

// After the gradient pass, which sums the upper triangle of the curvature: a diagonal element
// below 1e-30 sets the error naming its parameter and returns false; otherwise the upper
// triangle is mirrored into the lower one.
bool Check_And_Mirror_Curvature(LSQ_Matrix& curvature, int n);

// The heading of a Marquardt fit listing, up to the number of observations.
void Write_Fit_Heading(int unit, int max_cycles, int nobs);

// The screen line of a cycle that failed (ifail 1: too many trials, 2: singular matrix); it is
// shown on standard output only for ifail 2 when no line list is given.
void Show_Cycle_Failure(Screen_Lines& screen, int ifail);

// The screen line of a finished cycle.
std::string Cycle_Line(int cycle, float chi2, float lambda, int ntrials);

// The reduced Chi2 divisor nobs - n, guarded to 1 when there are no more observations than
// free parameters.
inline float Chi2_Divisor(int nobs, int n) { return float(nobs - n > 0 ? nobs - n : 1); }

// The change of Chi2 from one cycle to the next in percent of the new value, the convergence
// measure of the Marquardt fits. An unchanged Chi2 is no change, also when it is 0 (a model
// that fits its points exactly), where the quotient would have no value and the fit could
// never converge.
inline float Chi2_Change_Percent(float chi2, float previous) {
    return chi2 == previous ? 0.0f : 100.0f * std::fabs(chi2 - previous) / chi2;
}

// A fit of fewer observations than free parameters determines none of them, whatever Chi2 it
// reaches: false, with the error pair set to the refusal, when nobs < n.
bool Enough_Observations(int nobs, int n);

// A fit whose Chi2 is not a finite number (an observation, a weight or a calculated value is
// not) has reached nothing: the text it ends with, also set as the error pair.
inline constexpr std::string_view Chi2_Not_Finite_Text =
    " => Marquardt convergence not reached! Chi2 is not a finite number (an observation, a weight or a calculated "
    "value is not finite)";

// Writes a line to standard output without its trailing blanks.
void To_Screen(std::string_view text);

}  // namespace LTMD_Least_Squares::detail
