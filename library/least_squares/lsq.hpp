// Least squares: fit records, the module's shared storage, the Levenberg-Marquardt solver with
// its drivers and reports, and the classical Marquardt fits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace LTMD_Least_Squares {

// Capacity of the module: parameters of a state record, free parameters of a fit and order of
// the shared matrices. Anything larger is refused, never written past.
inline constexpr int LSQ_Max_Free_Parameters = 3000;
inline constexpr std::size_t LSQ_Name_Length = 40;
inline constexpr std::size_t LSQ_Message_Length = 150;

// ---------------------------------------------------------------------------------------------
// Records

// Conditions and outcome of one fit (initial values are those of a fresh record).
struct Fit_Conditions_Type {
    bool constrained = false;        // Marquardt fit: restore parameters shifted beyond max_change_percent
    bool converged = false;          // outcome
    int correlation_limit = 50;      // reports: correlations above this (percent) are listed
    int max_cycles = 0;              // Marquardt: cycles; LM drivers: largest number of evaluations
    int free_count = 0;              // LM drivers and reports: input; Marquardt fit: output
    int weight_mode = 0;             // 1: weights become 1/yc at every gradient pass
    int print_interval = 0;          // LM drivers: print interval of the core
    float tolerance = 0.0f;          // LM drivers: ftol = xtol
    float max_change_percent = 0.0f; // box constraint of the Marquardt fit
    bool scale_sigmas = false;       // Marquardt fit: final sigmas times sqrt(max(1, Chi2)), said in the report
};

// The model's parameters. Entries 0..param_count-1 are used: parameter l (1-based, as listings
// number it) is element l-1. codes(l) != 0 marks a free parameter; with codes_are_numbers (read
// only by LM_Der and LM_Der_Numeric) codes(l) = k ties parameter l to free parameter k.
struct Fit_State_Type {
    int param_count = 0;
    bool codes_are_numbers = false;
    std::array<float, LSQ_Max_Free_Parameters> multipliers{};
    std::array<float, LSQ_Max_Free_Parameters> values{};
    std::array<float, LSQ_Max_Free_Parameters> sigmas{};
    std::array<std::int16_t, LSQ_Max_Free_Parameters> codes{};
    std::array<std::string, LSQ_Max_Free_Parameters> names;  // at most 40 characters each
};

// Observations of the record fit. Entries 0..Num_Obs-1 of the four arrays are used.
struct LSQ_Data_Record {
    int Num_Obs = 0;
    std::vector<float> X_Obs;
    std::vector<float> Y_Obs;
    std::vector<float> Weight;
    std::vector<float> Y_Calc;
};

// Conditions of the record fit.
struct LSQ_Conditions_Record {
    bool Limit_Divergence = false;
    bool Converged = false;
    int Num_Cycles = 0;
    int Num_Free = 0;
    int Weight_Mode = 0;
    float Divergence_Percent = 0.0f;
};

// Parameters of the record fit; the model routine reads Value and writes Derivative.
struct LSQ_Parameter_Record {
    int Num_Params = 0;
    std::array<float, LSQ_Max_Free_Parameters> Value{};
    std::array<float, LSQ_Max_Free_Parameters> Sigma{};
    std::array<float, LSQ_Max_Free_Parameters> Derivative{};
    std::array<std::int16_t, LSQ_Max_Free_Parameters> Code{};
    std::array<std::string, LSQ_Max_Free_Parameters> Name;  // at most 40 characters each
};

// A real matrix stored by columns: element (i, j), 0-based, is data[i + j * rows].
struct LSQ_Matrix {
    int rows = 0;
    int cols = 0;
    std::vector<float> data;

    LSQ_Matrix() = default;
    LSQ_Matrix(int r, int c) : rows(r), cols(c), data(std::size_t(r) * std::size_t(c), 0.0f) {}
    float& operator()(int i, int j) { return data[std::size_t(i) + std::size_t(j) * std::size_t(rows)]; }
    float operator()(int i, int j) const { return data[std::size_t(i) + std::size_t(j) * std::size_t(rows)]; }
};

// ---------------------------------------------------------------------------------------------
// Module storage, one instance each per thread, for the whole run.
//
// The two matrices are square, of the order of the largest fit so far (never above 3000); the
// leading n x n block belongs to the last fit of n free parameters, the rest keeps what an
// earlier, larger fit left. No routine of the module clears the error pair; a caller does so
// with LTMD_Error_Pairs::Clear_Error_Pair(LSQ_Error_Flag, LSQ_Error_Message). Each thread has
// its own pair, matrices and work arrays, so that fits on two threads at once do not mix.
inline thread_local bool LSQ_Error_Flag = false;
inline thread_local std::string LSQ_Error_Message;
inline thread_local std::array<std::string, LSQ_Max_Free_Parameters> LSQ_Free_Names;  // by free parameter
inline thread_local LSQ_Matrix LSQ_Curvature_Matrix;                                  // J^T W J
inline thread_local LSQ_Matrix LSQ_Correlation_Matrix;  // inverse of the normalised curvature, then correlations
inline thread_local std::array<float, LSQ_Max_Free_Parameters> LSQ_New_Values{};      // by model parameter
inline thread_local std::array<float, LSQ_Max_Free_Parameters> LSQ_Shifts{};          // by model parameter
// The record fit names the same storage by its own names.
inline thread_local bool& LSQ_Error = LSQ_Error_Flag;
inline thread_local LSQ_Matrix& LSQ_Scaled_Inverse = LSQ_Correlation_Matrix;
inline thread_local LSQ_Parameter_Record LSQ_Work_Record;  // trial copy of the record fit's parameters

// Makes both shared matrices at least n x n, keeping their leading blocks. False (and nothing
// changed) when n is outside 0..3000.
bool Reserve_LSQ_Matrices(int n);

// ---------------------------------------------------------------------------------------------
// Levenberg-Marquardt core, single precision, following MINPACK (lmder, lmdif, lmder1, lmdif1,
// lmpar, qrsolv, qrfac, fdjac2). ipvt holds 1-based column numbers.

inline constexpr float LSQ_Epsmch = 1.1920929e-7f;  // 2^-23
inline constexpr float LSQ_Dwarf = 1.1754944e-38f;  // 2^-126

// Model routines. iflag 1: residuals into fvec; 2: Jacobian into fjac (analytic form) or
// residuals at a perturbed x into fvec (numeric form); 0: print call. A negative iflag stops.
using LM_Model_Analytic =
    std::function<void(int m, int n, std::span<const float> x, std::span<float> fvec, LSQ_Matrix& fjac, int& iflag)>;
using LM_Model_Numeric = std::function<void(int m, int n, std::span<const float> x, std::span<float> fvec, int& iflag)>;

// Stopping tests and step control of a full fit: relative tolerances on the sum of squares
// (ftol), on the step (xtol) and on the cosine between residuals and Jacobian columns (gtol);
// at most maxfev evaluations; epsfcn the relative error of the residuals, from which the
// difference quotients take their step (numeric fit only); mode 1, internal scaling; factor
// the initial step bound; a print call every nprint iterations (none when 0).
struct LM_Fit_Controls {
    float ftol = 0.0f, xtol = 0.0f, gtol = 0.0f;
    int maxfev = 0;
    float epsfcn = 0.0f;
    int mode = 1;
    float factor = 100.0f;
    int nprint = 0;
};
// What a full fit reports: info, the evaluations of the residuals (nfev) and of the Jacobian
// (njev, analytic fit only).
struct LM_Fit_Counts {
    int info = 0, nfev = 0, njev = 0;
};

// Full fits. fjac is made m x n. Arrays shorter than n (x, ipvt) or m (fvec) are improper input
// (info 0), as are mode other than 1 (scales supplied by the caller are not available).
void LM_Fit_Analytic(const LM_Model_Analytic& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                     LSQ_Matrix& fjac, const LM_Fit_Controls& controls, LM_Fit_Counts& counts, std::span<int> ipvt);
void LM_Fit_Numeric(const LM_Model_Numeric& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                    const LM_Fit_Controls& controls, LM_Fit_Counts& counts, LSQ_Matrix& fjac, std::span<int> ipvt);
void LM_Fit_Analytic_Simple(const LM_Model_Analytic& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                            LSQ_Matrix& fjac, float tol, int nprint, int& info, std::span<int> ipvt);
void LM_Fit_Numeric_Simple(const LM_Model_Numeric& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                           float tol, int nprint, int& info, std::span<int> ipvt);

// Levenberg-Marquardt parameter for the step bound delta (lmpar); r is the factor of
// QR_Factor_Pivoted in its leading n x n block.
void LM_Parameter(int n, LSQ_Matrix& r, std::span<const int> ipvt, std::span<const float> diag,
                  std::span<const float> qtb, float delta, float& par, std::span<float> x, std::span<float> sdiag);
// Solves the damped system through Givens rotations (qrsolv); the step inside LM_Parameter.
void QR_Solve_Diagonal(int n, LSQ_Matrix& r, std::span<const int> ipvt, std::span<const float> diag,
                       std::span<const float> qtb, std::span<float> x, std::span<float> sdiag);
// Householder QR with column pivoting (qrfac) of the m x n matrix a.
void QR_Factor_Pivoted(int m, int n, LSQ_Matrix& a, bool pivot, std::span<int> ipvt, std::span<float> rdiag,
                       std::span<float> acnorm);
// Forward-difference Jacobian (fdjac2); fjac is made m x n.
void Forward_Difference_Jacobian(const LM_Model_Numeric& fcn, int m, int n, std::span<float> x,
                                 std::span<const float> fvec, LSQ_Matrix& fjac, int& iflag, float epsfcn);

// Sum over i < n of (y - yc)^2 w, divided by nfree (by 1 when nfree < 1); 0 when n <= 0.
float Reduced_Chi2(int nfree, int n, std::span<const float> y, std::span<const float> w, std::span<const float> yc);

// The divergence guard of a Marquardt cycle: a free parameter j (free order) whose value a(j)
// moved from its state value by more than max_change_percent is put back, its sd zeroed and
// its free name marked "-*"; ifail = -1 when any was restored, else 0.
void Restore_Diverging_Parameters(std::span<float> a, std::span<float> sd, int& ifail,
                                  const Fit_Conditions_Type& conditions, const Fit_State_Type& state);

// ---------------------------------------------------------------------------------------------
// Levenberg-Marquardt drivers: m observations, n = conditions.free_count. The info text gets
// the outcome; optional residuals receive the m final residuals. A core that refuses its input
// (info 0, e.g. max_cycles 0 in LM_Der) stops the driver with an "Improper input" text. A
// free parameter with a zero derivative at every point (the data cannot fix it) keeps its
// value and gets no sigma: 0 (LM_Der, LM_Der_Values) or 99999.9 (LM_Der_Numeric); the error
// pair says " => Parameter #  k (name) is not determined by the data ...", and the analytic
// drivers end unconverged with "Final Singular Matrix!, problem with parameter #  k". The
// other sigmas are those of the fit without it.
void LM_Der(const LM_Model_Analytic& model, int m, Fit_Conditions_Type& conditions, Fit_State_Type& state,
            float& chi2, std::string& info_text, std::vector<float>* residuals = nullptr);
void LM_Der_Values(const LM_Model_Analytic& model, int m, Fit_Conditions_Type& conditions, std::span<float> x,
                   std::span<float> sx, float& chi2, std::string& info_text, std::vector<float>* residuals = nullptr);
void LM_Der_Numeric(const LM_Model_Numeric& model, int m, Fit_Conditions_Type& conditions, Fit_State_Type& state,
                    float& chi2, std::string& info_text, std::vector<float>* residuals = nullptr,
                    std::optional<int> listing_unit = std::nullopt);

// ---------------------------------------------------------------------------------------------
// Reports of a fit of n = conditions.free_count parameters. Both turn the leading block of
// LSQ_Correlation_Matrix into correlations in percent. names are written in name_length columns.
void Write_LSQ_Result_Report(float chi2, int unit, const Fit_Conditions_Type& conditions,
                             std::span<const float> values, std::span<const float> sigmas,
                             std::span<const std::string> names, int name_length);
void Write_LSQ_State_Report(float chi2, int unit, const Fit_Conditions_Type& conditions, const Fit_State_Type& state);

// ---------------------------------------------------------------------------------------------
// Classical Marquardt fit on a state record.

// Model of the Marquardt fit: observation number i (1-based, passes run i = 1..nobs in order),
// its abscissa, the model value out, the free parameters in free order and, when not null, the
// n derivatives to fill.
using Marquardt_Model_Routine =
    std::function<void(int i, float x, float& yc, std::span<const float> a, float* derivatives)>;

// The points of a Marquardt fit, i = 0..nobs-1: observed x and y, the weights w (the fit may
// set them from the weighting mode) and the calculated values yc (out). The arrays belong to
// the caller.
struct Marquardt_Points {
    std::span<const float> x, y;
    std::span<float> w, yc;
    int nobs = 0;
};

// Fits the free parameters of state to the points. lines, when given, receive the screen lines
// instead of standard output (blanked first; its size is its capacity: a line beyond it is not
// stored and sets the error pair).
void Marquardt_LSQ_Fit(const Marquardt_Model_Routine& model, const Marquardt_Points& points,
                       Fit_Conditions_Type& conditions, Fit_State_Type& state, int unit, float& chi2,
                       std::vector<std::string>* lines = nullptr);

// One Marquardt cycle on the n = conditions.free_count values a (free order). ifail 0 success,
// 1 no better step, 2 singular (error pair set).
void Marquardt_Cycle(const Marquardt_Model_Routine& model, const Marquardt_Points& points,
                     const Fit_Conditions_Type& conditions, std::span<float> a, std::span<float> sa, float& lambda,
                     float& chi2, int& ifail, int& ntrials);

// Closing report of a Marquardt fit; with fit_file present (whatever its value) the points are
// also written to "LM_fit.xy" in the current directory (a failure to write it sets the pair).
void Write_Marquardt_Fit_Results(float chi2, float lambda, const Marquardt_Points& points, int unit,
                                 const Fit_Conditions_Type& conditions, const Fit_State_Type& state,
                                 std::optional<bool> fit_file = std::nullopt);

// ---------------------------------------------------------------------------------------------
// Marquardt fit on three records.

// Model of the record fit: observation number i (1-based), X_Obs(i), the model value out, the
// parameter record (Value read, Derivative written when derivatives are wanted).
using LSQ_Record_Model_Routine =
    std::function<void(int i, float x, float& yc, LSQ_Parameter_Record& params, std::optional<bool> derivatives)>;

void Marquardt_LSQ_Fit_Record(const LSQ_Record_Model_Routine& model, LSQ_Data_Record& data,
                              LSQ_Conditions_Record& conditions, LSQ_Parameter_Record& params, int unit, float& chi2,
                              std::vector<std::string>* lines = nullptr);
// One cycle of the record fit. Sigma of the free parameters is set after a successful trial and
// by the closing pass with lambda below 1e-20 (no step, undamped inverse).
void Marquardt_Cycle_Record(const LSQ_Record_Model_Routine& model, LSQ_Data_Record& data,
                            const LSQ_Conditions_Record& conditions, LSQ_Parameter_Record& params, float& lambda,
                            float& chi2, int& ifail, int& ntrials);
void Write_Marquardt_Cycle_Listing(int cycle, int unit, float chi2, const LSQ_Parameter_Record& params);

// Closing report of the record fit, in the layout of Write_Marquardt_Fit_Results with the
// default correlation limit of 50; "LM_fit.xy" only with fit_file present.
void Write_LSQ_Final_List(float lambda, const LSQ_Data_Record& data, float chi2, const LSQ_Parameter_Record& params,
                          int unit, std::optional<bool> fit_file = std::nullopt);

}  // namespace LTMD_Least_Squares
