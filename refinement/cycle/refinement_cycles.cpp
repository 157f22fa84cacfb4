#include "refinement/cycle/refinement_cycles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/cell_deviations.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/held_parameters.hpp"
#include "refinement/cycle/normal_equations.hpp"
#include "refinement/cycle/parameter_bounds.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/cycle/reflection_work.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/lorentz_factor.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "refinement/setup/reflection_profile.hpp"
#include "refinement/setup/reflection_sort.hpp"

namespace Refinement_Cycle {

namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Converged_Flag = Refinement_Setup::Final_Pass_Marker;  // 123
constexpr int Viewer_Unit_Base = 130;

// The routines of the integrated-intensity data and the 3D viewer files live in parts of the
// program that this build does not hold.
[[noreturn]] void Not_Available(const char* name) {
    Stop_With_Warning(std::string(" ") + name + ": not available in this build");
}
void No_Laue_Intensities(Refinement_Job&, int, int) { Not_Available("Laue_Intensities"); }
void No_Laue_Intensities_Domains(Refinement_Job&, int, int) { Not_Available("Laue_Intensities_Domains"); }
void No_Single_Crystal_Intensities(Refinement_Job&, int, int) { Not_Available("Single_Crystal_Intensities"); }
void No_Single_Crystal_Intensities_Domains(Refinement_Job&, int, int) { Not_Available("Single_Crystal_Intensities_Domains"); }
void No_Single_Crystal_Simulation(Refinement_Job&, int) { Not_Available("Simulate_Single_Crystal_Intensities"); }
void No_Flipping_Ratio_Simulation(Refinement_Job&, int) { Not_Available("Simulate_Flipping_Ratios"); }
void No_Laue_Agreement(Refinement_Job&, int, int, int, int) { Not_Available("Write_Laue_Agreement_Factors"); }
void No_Intensity_Agreement(Refinement_Job&, int, int, int, int) { Not_Available("Write_Intensity_Agreement_Factors"); }
void No_Structure_Viewer_File(Refinement_Job&, int, int, int, int) { Not_Available("Write_Structure_Viewer_File"); }
// The stop-request file is the window build's: the console build reads none, whatever Ls2 says.
void No_Stop_Request(Refinement_Job&, int&) {}

Pattern_Record& pattern(Refinement_Job& job, int p) { return job.Per_Pattern_Block[std::size_t(p - 1)]; }
int patterns(Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }

float& rjac(Refinement_Job& job, int a, int b) {  // 1-based
    auto& m = job.Parameter_Arrays.RJAC;
    return m[std::size_t(a - 1) + std::size_t(m.Rows) * std::size_t(b - 1)];
}
float& vx(Refinement_Job& job, int a) { return job.Parameter_Arrays.VX[std::size_t(a - 1)]; }
std::string name(Refinement_Job& job, int a) {
    const auto& names = job.Parameter_Arrays.NAMPAR;
    return a >= 1 && std::size_t(a) <= names.size() ? std::string(Trim_Right(names[std::size_t(a - 1)])) : std::string();
}

int points_of(Refinement_Job& job, int n) {
    const std::int64_t rows = std::min(job.Pattern_Point_Arrays.KR.Rows, job.Pattern_Point_Arrays.TXV.Rows);
    return int(std::clamp<std::int64_t>(pattern(job, n).NPTS, 0, rows));
}

// A 14-character Chi2 field with three decimals; values too large for it in exponent form.
std::string chi2_field(float v) {
    return std::fabs(v) < 1.0e9f ? runtime::Format("(F14.3)", v) : runtime::Format("(ES14.3)", v);
}

// A 9-character field with two decimals for a diagonal element of the normal matrix; a value
// too wide for it (the matrix of counts reaches 1e12) in the exponent form of the same width.
std::string diagonal_field(float v) {
    const std::string fixed = runtime::Format("(F9.2)", v);
    return fixed.find('*') == std::string::npos ? fixed : runtime::Format("(ES9.2)", v);
}

// --- the routine pair of a profile pattern ---------------------------------------------------
struct Routine_Pair {
    void (*reflection)(Refinement_Model::Refinement_Job&, int, int, int&, int&) = nullptr;
    void (*point)(Refinement_Model::Refinement_Job&, int, int, float) = nullptr;
};

Routine_Pair pair_of(const Pattern_Record& p) {
    const Cycle_Routine_Table& t = Cycle_Routines;
    switch (p.Uni) {
    case 1: return {t.Reflection_TOF, t.Point_TOF};
    case 2: return {t.Reflection_Energy, t.Point_Energy};
    case 0:
        if (p.Calculation_Mode == 1 || p.Calculation_Mode == 5) return {t.Reflection_Routine, t.Point_Routine};
        if (p.Calculation_Mode >= 10) return {t.Reflection_PV, t.Point_PV};
        return {t.Reflection_CW, t.Point_CW};
    default: return {};
    }
}

// --- A. header of the run's screen lines -------------------------------------------------------
std::vector<std::string> header_lines(Refinement_Job& job) {
    std::vector<std::string> lines;
    lines.push_back(" Control file *.rcf: " + std::string(Trim_Right(job.Job.Control_File_Code)));
    for (int p = 1; p <= patterns(job); ++p) {
        if (pattern(job, p).Pattern_Flag == 0) continue;
        lines.push_back(runtime::Format("(A,I3,A,A)", " Pattern: ", p, "  ",
                                        std::string(Trim_Right(pattern(job, p).Data_File_Name))));
    }
    return lines;
}

// --- C. profile pass --------------------------------------------------------------------------
// The point routines that form their rows through Point_Derivative_Row and hand their terms
// to the block they are bound to run their points in blocks on the pass's threads; each with
// the sums it makes on one thread, but for the constant-wavelength one, whose blocks add
// their shares.
struct Block_Routine {
    void (*point)(Refinement_Job&, int, int, float);
    Point_Sums sums;
};
constexpr Block_Routine Block_Routines[] = {
    {Calc_Point_Profile_CW, Point_Sums::Block_Shares},
    {Calc_Point_Profile_TOF, Point_Sums::Point_Order_Column_Weighted},
    {Calc_Point_Profile_Energy, Point_Sums::Point_Order_Column_Weighted},
    {Profile_Point_Pseudo_Voigt, Point_Sums::Point_Order_Row_Weighted},
    {Profile_Point_Routine, Point_Sums::Point_Order_Row_Weighted},
};
const Block_Routine* block_routine(void (*point)(Refinement_Job&, int, int, float)) {
    for (const Block_Routine& b : Block_Routines)
        if (b.point == point) return &b;
    return nullptr;
}

// The stored intensity factor of every reflection of pattern p computed again where the
// reflection now lies: its Lorentz-polarisation-absorption factor at the d-spacing and position
// the last cycle's preparation left (REFS columns 4 and 2), times the moment and layer factors
// the reflection list gave it and its multiplicity. So the intensities follow the cell, the wavelength and the
// shifts as the cycles move them, and a run from the control file it writes back starts where
// it ended, not at the factors of the starting cell. The preparation of a cycle leaves the
// factor as it stands, so that the derivatives of the cycle are those of its calculation.
void refresh_intensity_factors(Refinement_Job& job, int p) {
    const Pattern_Record& pr = pattern(job, p);
    if (pr.Uni < 0 || pr.Uni > 2) return;
    auto& ref = job.Reflection_Arrays;
    if (!ref.REFS.Allocated || p > ref.REFS.Columns || p > ref.IREFS.Columns) return;
    int nref = 0;
    for (int ph = 1; ph <= std::clamp(job.Job.Nph, 0, Max_Phases); ++ph)
        nref += std::max(pr.Phase[std::size_t(ph - 1)].Reflection_Count, 0);
    nref = int(std::min<std::int64_t>({nref, ref.REFS.Rows, ref.IREFS.Rows}));
    const std::int64_t col = p - 1;
    for (int k = 1; k <= nref; ++k) {
        const std::int64_t row = k - 1;
        const Reflection_Code_Fields code = Split_Reflection_Code(ref.IREFS(row, col));
        if (code.Phase < 1 || code.Phase > std::min(job.Job.Nph, Max_Phases)) continue;
        const Phase_Record& phase = job.Phase[std::size_t(code.Phase - 1)];
        const int irf = pr.Phase[std::size_t(code.Phase - 1)].Irf;
        float moment = 1.0f;
        if (irf == 0 || irf == -1) moment = Refinement_Setup::Generated_Moment_Factor(phase);
        else if (std::abs(irf) > 3) continue;  // no list of this pattern's own
        std::array<float, 3> v = {float(code.H), float(code.K), float(code.L)};
        const int vk = ref.IHKL(row, col);
        if (vk >= 1 && vk <= std::min(phase.Nvk, Max_Operators))
            for (std::size_t i = 0; i < 3; ++i) v[i] += phase.Propagation_Vectors[std::size_t(vk - 1)][i];
        float factor = 0.0f;
        if (!Refinement_Setup::Reflection_Intensity_Factor(job, code.Phase, p, code.Wavelength == 2 ? 2 : 1,
                                                           ref.REFS(row, 3, col), ref.REFS(row, 1, col), factor))
            continue;
        ref.REFS(row, 2, col) =
            factor * moment * Refinement_Setup::Layer_Intensity_Factor(phase, v) * float(ref.MLT(row, col));
    }
}

// The routine that places a reflection of the pattern's kind where the model puts it (d-spacing,
// position and widths) without the cycle's sums, rows or derivatives; none for the other kinds.
using Place_Routine = void (*)(Refinement_Job&, int, int);
Place_Routine placing_routine(void (*reflection)(Refinement_Model::Refinement_Job&, int, int, int&, int&)) {
    if (reflection == &Calc_Reflection_CW) return &Place_Reflection_CW;
    if (reflection == &Calc_Reflection_TOF) return &Place_Reflection_TOF;
    if (reflection == &Calc_Reflection_Energy) return &Place_Reflection_Energy;
    return nullptr;
}

// The number of reflections of pattern p, as the reflection arrays hold them.
int reflections_of(Refinement_Job& job, int p) {
    const auto& ref = job.Reflection_Arrays;
    if (p > ref.REFS.Columns || p > ref.IREFS.Columns) return 0;
    int nref = 0;
    for (int ph = 1; ph <= std::clamp(job.Job.Nph, 0, Max_Phases); ++ph)
        nref += std::max(pattern(job, p).Phase[std::size_t(ph - 1)].Reflection_Count, 0);
    return int(std::min<std::int64_t>({nref, ref.REFS.Rows, ref.IREFS.Rows}));
}

// The reflections of pattern p past the last one a point of the pattern reaches, which the pass
// did not prepare, placed where the cycle's model puts them (d-spacing and position), so that
// the outputs that list them (the profile file's tick marks) do not keep the starting cell's.
void place_unreached_reflections(Refinement_Job& job, int p,
                                 void (*reflection)(Refinement_Model::Refinement_Job&, int, int, int&, int&)) {
    const Place_Routine place = placing_routine(reflection);
    if (place == nullptr) return;
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    if (maxreflx <= 0) return;
    const auto kr = job.Pattern_Point_Arrays.KR.Column(p - 1);
    const int npts = std::min(points_of(job, p), int(kr.size()));
    int reached = 0;
    for (int i = 0; i < npts; ++i) {
        const int k = kr[std::size_t(i)];
        if (k == maxreflx || k % maxreflx == 0) continue;
        reached = std::max(reached, (k / maxreflx) % maxreflx);
    }
    const int nref = reflections_of(job, p);
    for (int k = reached + 1; k <= nref; ++k) place(job, k, p);
}

// Every reflection of pattern p placed where the model now puts it, so that the windows of the
// points can be ordered at the parameters the cycles reached, not at those of the last
// preparation.
void place_all_reflections(Refinement_Job& job, int p) {
    const Place_Routine place = placing_routine(pair_of(pattern(job, p)).reflection);
    if (place == nullptr) return;
    const int nref = reflections_of(job, p);
    for (int k = 1; k <= nref; ++k) place(job, k, p);
}

// The profile pass of cycle c: the calculated profile of every profile pattern and its terms in
// the normal equations. The final evaluation (after convergence, the reflections placed at the
// parameters reached) orders the windows again whatever Ias says, and leaves the normal
// equations alone: its caller forms no derivatives.
void profile_pass(Refinement_Job& job, int c, bool final_evaluation = false) {
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    auto profile_pattern = [&job](int p) { return pattern(job, p).Pattern_Flag != 0 && !pattern(job, p).Int; };

    if (c > 1 || final_evaluation)
        for (int p = 1; p <= patterns(job); ++p)
            if (profile_pattern(p)) refresh_intensity_factors(job, p);

    for (int p = 1; p <= patterns(job); ++p) {
        if (!profile_pattern(p) || !(job.Job.Ias == 1 || c == 1 || final_evaluation)) continue;
        Pattern_Record& pr = pattern(job, p);
        // the listing has the reflections and the points of the cycles; the final order lists none
        const int ioc = pr.Ioc, ppl = pr.Ppl;
        if (final_evaluation) {
            pr.Ioc = 0;
            if (pr.Ppl == 1) pr.Ppl = 0;
        }
        Cycle_Routines.Order_Reflections(job, p, pr.NPTS);
        pr.Ioc = ioc;
        pr.Ppl = ppl;
    }
    for (int p = 1; p <= patterns(job); ++p) {
        if (!profile_pattern(p)) continue;
        pattern(job, p).Cycle_Points = 0;
        pattern(job, p).Cycle_Bragg_Points = 0;
        if (pattern(job, p).Background_Recomputed) Cycle_Routines.Compute_Background(job, p);
    }
    if (!final_evaluation) Write_Screen_Message(" Calculation of Yi for all points + Normal Matrix & Vector...");

    for (int p = 1; p <= patterns(job); ++p) {
        if (!profile_pattern(p)) continue;
        Pattern_Record& pr = pattern(job, p);
        if (!final_evaluation) Write_Screen_Message_Values(" Calculation for pattern:", p, 0.0f, 1);
        int neg_g = 0, neg_l = 0;
        const Routine_Pair routines = pair_of(pr);
        const Block_Routine* blocks = block_routine(routines.point);
        if (blocks != nullptr && routines.reflection && maxreflx > 0) {
            Run_Point_Blocks(job, p, Point_Thread_Count(), neg_g, neg_l, routines.reflection, routines.point,
                             blocks->sums);
        } else if (routines.reflection && routines.point && maxreflx > 0) {
            const auto kr = job.Pattern_Point_Arrays.KR.Column(p - 1);
            const auto txv = job.Pattern_Point_Arrays.TXV.Column(p - 1);
            const int npts = points_of(job, p);
            int next = 1;
            for (int i = 1; i <= npts; ++i) {
                const float x = txv[std::size_t(i - 1)];
                const int k = kr[std::size_t(i - 1)];
                if (k == maxreflx) continue;  // excluded point
                const int first = k % maxreflx;
                const int last = (k / maxreflx) % maxreflx;
                // The point routines read the window of the point from the pattern's record.
                pr.Point_Window_First = first;
                pr.Point_Window_Last = last;
                ++pr.Cycle_Points;
                if (first != 0 && last != 0) {
                    ++pr.Cycle_Bragg_Points;
                    for (int j = next; j <= last; ++j) routines.reflection(job, j, p, neg_g, neg_l);
                    next = std::max(next, last + 1);
                    routines.point(job, i, p, x);
                } else if (pr.Background_Recomputed) {
                    routines.point(job, i, p, x);
                }
            }
        }
        place_unreached_reflections(job, p, routines.reflection);
        if (neg_g != 0) {
            Write_Screen_Message_Values(" W A R N I N G: negative GAUSSIAN FWHM somewhere in pattern:", p, 0.0f, 1);
            Write_Screen_Message(" The program continue ... but check FWHM parameters next run!");
        }
        if (neg_l != 0) {
            Write_Screen_Message_Values(" W A R N I N G: negative LORENTZIAN FWHM somewhere in pattern:", p, 0.0f, 1);
            Write_Screen_Message(" The program continue ... but check FWHM parameters next run!");
        }
        job.Cycle_Loop_State.Negative_Width = neg_g != 0 || neg_l != 0;
    }
}

// --- D. integrated-intensity pass -------------------------------------------------------------
void intensity_pass(Refinement_Job& job, int npar) {
    const Cycle_Routine_Table& t = Cycle_Routines;
    for (int p = 1; p <= patterns(job); ++p) {
        if (pattern(job, p).Pattern_Flag == 0) continue;
        if (job.Job.Cry == 4) {
            const int kind = job.Job.Nph >= 1 ? pattern(job, p).Phase[0].Itypdata : 0;
            if (kind == 2) {
                Write_Screen_Message(" Simulation of flipping ratios");
                t.Simulate_Flipping_Ratios(job, p);
            } else {
                Write_Screen_Message(" Simulation of single crystal intensities");
                t.Simulate_Single_Crystal(job, p);
            }
            continue;
        }
        if (job.Job.Single_Pattern_Layout)
            Write_Screen_Message(" Calculation of Integrated intensities/Flipping ratios + Normal Matrix & vector...");
        if (pattern(job, p).Uni == 10)
            (job.Job.Domains_Present ? t.Laue_Intensities_Domains : t.Laue_Intensities)(job, p, npar);
        else
            (job.Job.Domains_Present ? t.Single_Crystal_Intensities_Domains : t.Single_Crystal_Intensities)(job, p, npar);
    }
}

// --- E1-E3. the global Chi2 -------------------------------------------------------------------
// The intensity Chi2 of the phases of pattern p; with run_agreement the agreement factors
// are formed first (every cycle), without it the stored values are summed (after convergence).
// Each phase's agreement stores that phase's own Chi2 only.
float intensity_chi2(Refinement_Job& job, int p, int c, bool run_agreement) {
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    if (run_agreement)
        for (int ph = 1; ph <= nph; ++ph)
            if (pattern(job, p).Phase[std::size_t(ph - 1)].Contribution != 0)
                (pattern(job, p).Uni == 10 ? Cycle_Routines.Laue_Agreement : Cycle_Routines.Intensity_Agreement)(job, p, ph, 2,
                                                                                                                 c);
    return Intensity_Chi2(job, p, pattern(job, p).W_PAT);
}

float global_chi2(Refinement_Job& job, int c, int npar, int flag, bool run_agreement) {
    float chi2 = 0.0f;
    job.Job.Weighted_Residual_Sum = 0.0f;
    if (job.Job.Cry != 0) {
        for (int p = 1; p <= patterns(job); ++p)
            if (pattern(job, p).Pattern_Flag != 0 && (pattern(job, p).Int || job.Job.Single_Pattern_Layout))
                chi2 += intensity_chi2(job, p, c, run_agreement);
        return chi2;
    }
    const int npatt = std::max(job.Job.NPATT, 1);
    for (int p = 1; p <= patterns(job); ++p) {
        Pattern_Record& pr = pattern(job, p);
        if (pr.Pattern_Flag == 0) continue;
        if (pr.Int) {
            chi2 += intensity_chi2(job, p, c, run_agreement);
            continue;
        }
        Cycle_Routines.Agreement_Sums(job, p, c, flag);
        const float residual = job.Pattern_Agreement[std::size_t(p - 1)].All.Residual;
        job.Job.Weighted_Residual_Sum += pr.W_PAT * residual;
        float term = 0.0f;
        if (Pattern_Chi2_Term(pr.W_PAT, residual, pr.Cycle_Bragg_Points, npar, npatt, term))
            chi2 += term;
        else
            Write_Screen_Message_Values(" W A R N I N G: not enough points with Bragg contributions for the Chi2 of pattern:",
                                        p, 0.0f, 1);
    }
    return chi2;
}

// --- F. listings of the normal equations -----------------------------------------------------
std::string row_format(int npar) { return runtime::Format("('(',I3,'G10.3,G14.3)')", npar); }

void write_matrix_rows(Refinement_Job& job, int npar, const std::string& format) {
    std::vector<float> row(std::size_t(npar) + 1);
    for (int a = 1; a <= npar; ++a) {
        for (int b = 1; b <= npar; ++b) row[std::size_t(b - 1)] = rjac(job, a, b);
        row[std::size_t(npar)] = vx(job, a);
        runtime::Write(Listing_Unit, format, row);
    }
}

void write_matrix_before_restraints(Refinement_Job& job, int c, int npar) {
    const char* head = " => LSQ matrix and vector before applying restraints and inversion at cycle:";
    runtime::Write(Listing_Unit, "(/,A,I5,/)", head, c);
    runtime::Write(runtime::Output_Unit, "(/,A,I5,/)", head, c);
    write_matrix_rows(job, npar, row_format(npar));
}

void write_matrix_before_inversion(Refinement_Job& job, int c, int npar) {
    runtime::Write(Listing_Unit, "(/,A,I5,/)", " => LSQ matrix and vector before inversion at cycle:", c);
    write_matrix_rows(job, npar, row_format(npar));
}

void write_diagonal(Refinement_Job& job, int c, int npar) {
    runtime::Write(Listing_Unit, "(/,A,I5,/)", " => Diagonal of LSQ matrix before inversion at cycle:", c);
    for (int a = 1; a <= npar; a += 8) {
        std::string line;
        for (int b = a; b <= std::min(npar, a + 7); ++b) line += runtime::Format("(I3,':')", b) + diagonal_field(rjac(job, b, b));
        runtime::Write_Line(Listing_Unit, line);
    }
    runtime::Write_Line(Listing_Unit, "");
}

// --- E11. a near-singular matrix: listing and screen ------------------------------------------
void both(const std::string& line) {
    runtime::Write_Line(Listing_Unit, line);
    Write_Screen_Message(line);
}

void list_names(Refinement_Job& job, const std::string& lead, const std::vector<int>& numbers) {
    for (const std::string& line : Parameter_Name_Lines(job, lead, numbers)) both(line);
}

void report_conditioning(Refinement_Job& job, int c, const Normal_Matrix_Diagnosis& d) {
    both("");
    both(runtime::Format("(A,I4)", " => W A R N I N G: near-singular normal matrix at cycle:", c));
    if (!d.Undetermined.empty())
        list_names(job, "    -> no standard deviation can be computed (printed as NaN) for:", d.Undetermined);
    if (!d.Weak.empty())
        list_names(job,
                   runtime::Format("(A,ES8.1,A)", "    -> relative pivot below",
                                   Normal_Matrix_Diagnosis::Pivot_Tolerance, " (standard deviation unreliable) for:"),
                   d.Weak);
    if (d.Pairs_Above_Limit > 0)
        both("    -> " + std::to_string(d.Pairs_Above_Limit) + " pair(s) of parameters with |correlation| above " +
             runtime::Format("(F4.2)", Normal_Matrix_Diagnosis::Correlation_Limit) +
             (std::size_t(d.Pairs_Above_Limit) > d.Pairs.size() ? ", the most correlated:" : ":"));
    else
        both("    -> the most correlated pairs of parameters:");
    for (const Correlated_Pair& p : d.Pairs)
        both(runtime::Format("(A,F8.4,A)", "       correlation", p.Correlation, ": ") + name(job, p.First) + " & " +
             name(job, p.Second));
    both("    -> the data do not determine these parameters together: fix or constrain some of them");
    both("");
}

// The parameters held in this cycle, named on the listing and the screen.
void report_held(Refinement_Job& job, int c, const std::vector<Held_Parameter>& held) {
    both("");
    for (const std::string& line : Held_Parameter_Lines(job, c, held)) both(line);
    for (const std::string& line : Bound_Hold_Lines(job, c, held)) both(line);
    for (const std::string& line : Carried_Away_Lines(job, c, held)) both(line);
    both("");
}

// Shifts shortened on the way to their parameters' bounds, named on the listing and the screen.
void report_step_limit(Refinement_Job& job, int c, const std::vector<int>& limited) {
    list_names(job,
               runtime::Format("(A,I4,A)", " => Shift shortened at cycle", c,
                               " (a term falls at most to half its value, and not below its bound):"),
               limited);
}

// Rises of saturating terms shortened, named on the listing and the screen.
void report_rise_limit(Refinement_Job& job, int c, const std::vector<int>& raised) {
    list_names(job,
               runtime::Format("(A,I4,A)", " => Shift shortened at cycle", c,
                               " (a term whose effect saturates rises at most to twice its value):"),
               raised);
}

// --- G. per-phase 3D viewer files -------------------------------------------------------------
void write_viewer_files(Refinement_Job& job) {
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    const std::string code(Trim_Right(job.Job.Control_File_Code));
    int offset = 0;  // atoms of the phases before ph
    for (int ph = 1; ph <= nph; ++ph) {
        const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
        const Phase_Kind kind = Phase_Kind_Of(phase);
        int mode = 0;
        bool written = false;
        if (Magnetic_Only(kind)) {
            mode = -1;
            const std::string tag = "magph" + std::to_string(ph) + (ph < 10 ? " " : "");
            for (int k = 1; k < ph; ++k) {
                // The name line is blank-padded: a tag at its end is followed by a blank.
                const std::string line = job.Phase[std::size_t(k - 1)].Phase_Name + " ";
                if (line.find(tag) == std::string::npos) continue;
                Cycle_Routines.Structure_Viewer_File(job, ph, offset, Viewer_Unit_Base + k, k);
                written = true;
                break;
            }
        } else if (kind == Phase_Kind::Nuclear_And_Magnetic) {
            mode = -10;
        }
        if (!written) {
            runtime::Open_Options o;
            o.status = runtime::Status::Replace;
            o.access = runtime::Access::Write;
            const int unit = Viewer_Unit_Base + ph;
            if (runtime::Is_Connected(unit)) runtime::Close(unit);
            const std::string name = code + std::to_string(ph) + ".scn";
            if (const runtime::Io_Result opened = runtime::Open(unit, name, o); opened.ok()) {
                Cycle_Routines.Structure_Viewer_File(job, ph, offset, unit, mode);
            } else {
                // a scene that cannot be written is a failed write of the run, said with its cause
                const std::string problem = runtime::Output_File_Problem(name);
                const std::string why = problem.empty() ? opened.message : problem;
                Write_Screen_Message(" => Error opening file: " + name + " (" + why + ")");
                runtime::Record_Failed_Write("cannot write " + runtime::Quoted_Input(name) + ": " + why);
            }
        }
        offset += phase.Nat;
    }
    for (int ph = 1; ph <= nph; ++ph)
        if (runtime::Is_Connected(Viewer_Unit_Base + ph)) runtime::Close(Viewer_Unit_Base + ph);
}

// --- H. the end of the loop -------------------------------------------------------------------
void normal_end(Refinement_Job& job, int& end_flag) {
    Pattern_Record& p1 = pattern(job, 1);
    if (std::abs(p1.Ls2) == 4 && std::abs(p1.Job) > 1 && job.Job.Cry != 4) {
        auto y = job.Pattern_Point_Arrays.Y.Column(0);
        const auto yc = job.Pattern_Point_Arrays.YC.Column(0);
        const auto bk = job.Pattern_Point_Arrays.BK.Column(0);
        const std::size_t n = std::min({std::size_t(std::max(p1.NPTS, 0)), y.size(), yc.size(), bk.size()});
        for (std::size_t i = 0; i < n; ++i) y[i] = yc[i] + bk[i];
        Cycle_Routines.Live_Plot(job, 1);
    }
    if (job.Cycle_Loop_State.Negative_Width) {
        Write_Screen_Message(" Negative GAUSSIAN and/or LORENTZIAN FWHM detected ...");
        Write_Screen_Message(" Check the FWHM in the list of reflections given in the OUT file ...");
        Write_Screen_Message(" Restart, eventually, with new values of half-width parameters ...");
    }
    Write_Screen_Message(" Normal end, final calculations and writing...");
    // The results stand at the bounds that the last cycle still pushed against (the data want
    // values the model cannot take), or with terms the cycles carried away: the run's status
    // says so (1) with these lines.
    for (const std::string& line : Bound_End_Lines(job)) both(line);
    // The results stand, but some parameters were not determined by the data of the last
    // cycle: the run's end names them, not only that cycle's warning.
    const std::vector<int> undetermined = Undetermined_Numbers(job.Cycle_Loop_State.Held);
    if (!undetermined.empty()) {
        list_names(job, " => The data do not determine:", undetermined);
        both("    -> shifts along what they leave undetermined were not applied: fix them or tie them by one code");
    }
    end_flag = 0;
}

// The relaxation factors as the control file gives them, for the advice to lower them.
std::string relaxation_factors(const Refinement_Job& job) {
    return runtime::Format("(4F5.2)", job.Job.R_at, job.Job.R_an, job.Job.R_pr, job.Job.R_gl);
}

std::string relaxation_advice_line(const Refinement_Job& job) {
    return "  -> Lower the relaxation factors R_at R_an R_pr R_gl (now" + relaxation_factors(job) +
           "), e.g. to 0.5, and run again";
}

void relaxation_advice(const Refinement_Job& job) {
    const std::string line = relaxation_advice_line(job);
    runtime::Write_Line(Listing_Unit, line);
    Write_Screen_Message(line);
}

void divergence_end(Refinement_Job& job, int c, float chi2, int& end_flag) {
    runtime::Write(Listing_Unit, "(A,I3)", " ==> Strong DIVERGENCE!!, at cycle no.:", c);
    runtime::Write_Line(Listing_Unit, "  -> Please, fix some parameters in order to determine the origin of divergence");
    runtime::Write_Line(Listing_Unit, "  -> Check wrong box constraints, 0-initial values, etc");
    runtime::Write_Line(Listing_Unit, " => Chi2_Previous: " + chi2_field(job.Cycle_Loop_State.Reference_Chi2));
    runtime::Write_Line(Listing_Unit, " => Chi2__Current: " + chi2_field(chi2));
    Write_Screen_Message_Values("==> Strong DIVERGENCE!!, at cycle no.:", c, 0.0f, 1);
    Write_Screen_Message("==> Please, fix some parameters in order to determine the origin of divergence");
    Write_Screen_Message("==> Check wrong box constraints, 0-initial values, etc");
    relaxation_advice(job);
    Show_Stop_Warning(" Unrecoverable divergence!! ", 0);
    Write_Screen_Message(" WARNING: Abnormal end, final calculations and writing...");
    job.Cycle_Loop_State.End_Cause = "strong divergence at cycle " + std::to_string(c);
    end_flag = 1;
}

// A pattern's agreement sums with the points' terms formed on the profile pass's threads.
void run_point_ranges(int count, int chunk, const std::function<void(int, int)>& work) {
    For_Each_Range(Point_Thread_Count(), count, chunk, work);
}
void threaded_agreement_sums(Refinement_Job& job, int n, int c, int flag) {
    Refinement_Setup::Pattern_Agreement_Sums(job, n, c, flag, run_point_ranges);
}

// A Chi2 above the smallest of the earlier cycles by more than this factor: the shifts make the
// fit worse, the cycles diverge.
constexpr float Chi2_Growth = 1.01f;

// Chi2 of cycle c above `factor` times the least Chi2 of the earlier cycles.
bool chi2_above_least(const Cycle_Loop_Record& state, int c, float chi2, float factor) {
    return c > 1 && state.Least_Chi2_Cycle >= 1 && chi2 > factor * state.Least_Chi2;
}

bool chi2_grew(const Cycle_Loop_Record& state, int c, float chi2) {
    return chi2_above_least(state, c, chi2, Chi2_Growth);
}

// A run that comes to rest with a Chi2 above the least of its cycles by more than this factor
// has run away from the fit it had; ordinary runs end within a few per cent of their least.
constexpr float Settled_Chi2_Growth = 1.5f;

// A line of a divergence end on the screen, in the listing and in the summary (which gets no
// results after an abnormal end).
void divergence_line(const std::string& line) {
    runtime::Write_Line(Listing_Unit, line);
    if (runtime::Is_Connected(Summary_Unit)) runtime::Write_Line(Summary_Unit, line);
    Write_Screen_Message(line);
}

// A diagonal term that is not positive after Chi2 grew: the model has run away and the term is
// its symptom, not a parameter without effect. Said as a divergence, with the relaxation
// factors to lower. With settled, the cycles came to rest (converged, or ran out) far above the
// least Chi2 of the run: a shift overshot into another, worse minimum, which a limits line or
// a start nearer the value also avoid.
void growth_end(Refinement_Job& job, int c, float chi2, int& end_flag, bool settled = false) {
    Cycle_Loop_Record& state = job.Cycle_Loop_State;
    divergence_line(" ==> DIVERGENCE!!, Chi2 grew from" + chi2_field(state.Least_Chi2) + " at cycle " +
                    std::to_string(state.Least_Chi2_Cycle) + " to" + chi2_field(chi2) + " at cycle " +
                    std::to_string(c));
    if (settled)
        divergence_line("  -> The cycles settled far above the least Chi2 of the run: a shift overshot, the result is "
                        "not the fit");
    divergence_line(relaxation_advice_line(job));
    if (settled)
        divergence_line("  -> or give the parameters freed a limits line (Nre), or start them nearer their expected "
                        "values");
    Show_Stop_Warning(" Divergence: Chi2 grew over the cycles!! ", 0);
    state.End_Cause = "divergence, Chi2 grew from" + chi2_field(state.Least_Chi2) + " to" + chi2_field(chi2) +
                      " by cycle " + std::to_string(c);
    end_flag = 1;
}

// The cycle left values that cannot be computed: parameters whose derivatives vanished after
// an earlier cycle gave them some (the profile or the structure factors of these values are
// not finite, and the calculation drops them), or shifts and variances that are not finite.
// The run ends with status 1 and writes no control file, CIF or results of these values.
void non_finite_end(Refinement_Job& job, int c, const std::vector<int>& vanished, const std::vector<int>& not_finite,
                    int& end_flag) {
    const auto lines = [&](const std::string& lead, const std::vector<int>& numbers) {
        for (const std::string& line : Parameter_Name_Lines(job, lead, numbers)) divergence_line(line);
    };
    divergence_line(" ==> The model cannot be computed at cycle " + std::to_string(c) +
                    ": the values reached are not finite or have no effect any more");
    if (!vanished.empty())
        lines("  -> no derivative left (the calculation is not finite there):", vanished);
    if (!not_finite.empty()) lines("  -> shift or standard deviation not finite for:", not_finite);
    divergence_line("  -> no control file, CIF or results are written with these values: start the parameters "
                    "nearer their values (the scale first), fix some, or lower the relaxation factors");
    Show_Stop_Warning(" The model cannot be computed: values not finite!! ", 0);
    job.Cycle_Loop_State.End_Cause = "values not finite at cycle " + std::to_string(c);
    end_flag = 1;
}

void singular_end(Refinement_Job& job, int c, int a, float chi2, int& end_flag) {
    if (chi2_grew(job.Cycle_Loop_State, c, chi2)) {
        growth_end(job, c, chi2, end_flag);
        return;
    }
    runtime::Write(Listing_Unit, "(A,I5,A,A)", " ==> Singular matrix!!, problem with parameter no.:", a, " ->",
                   name(job, a));
    Write_Screen_Message_Values(" ==> Singular matrix!!, problem with " + name(job, a) + " no.:", a, 0.0f, 1);
    Show_Stop_Warning(" Singular Matrix!! ", 0);
    job.Cycle_Loop_State.End_Cause = "singular matrix, problem with " + name(job, a);
    end_flag = 1;
}

}  // namespace

Cycle_Routine_Table Default_Cycle_Routines() {
    Cycle_Routine_Table t{};
    t.Order_Reflections = Order_Reflections_By_Point;
    t.Compute_Background = Compute_Cycle_Background;
    t.Reflection_CW = Calc_Reflection_CW;
    t.Point_CW = Calc_Point_Profile_CW;
    t.Reflection_Routine = Reflection_Profile_Terms_Routine;
    t.Point_Routine = Profile_Point_Routine;
    t.Reflection_PV = Reflection_Profile_Terms_CW;
    t.Point_PV = Profile_Point_Pseudo_Voigt;
    t.Reflection_TOF = Calc_Reflection_TOF;
    t.Point_TOF = Calc_Point_Profile_TOF;
    t.Reflection_Energy = Calc_Reflection_Energy;
    t.Point_Energy = Calc_Point_Profile_Energy;
    t.Laue_Intensities = No_Laue_Intensities;
    t.Laue_Intensities_Domains = No_Laue_Intensities_Domains;
    t.Single_Crystal_Intensities = No_Single_Crystal_Intensities;
    t.Single_Crystal_Intensities_Domains = No_Single_Crystal_Intensities_Domains;
    t.Simulate_Single_Crystal = No_Single_Crystal_Simulation;
    t.Simulate_Flipping_Ratios = No_Flipping_Ratio_Simulation;
    t.Laue_Agreement = No_Laue_Agreement;
    t.Intensity_Agreement = No_Intensity_Agreement;
    t.Agreement_Sums = threaded_agreement_sums;
    t.Distance_Angle_Restraints = Apply_Geometric_Restraints;
    t.Linear_Restraints = Apply_Linear_Restraints;
    t.Solve = Solve_Normal_Equations;
    t.Cycle_Results = Write_Cycle_Results;
    t.Live_Plot = Update_Live_Plot;
    t.Stop_Request = No_Stop_Request;
    t.Structure_Viewer_File = No_Structure_Viewer_File;
    return t;
}

void Update_Live_Plot(Refinement_Job&, int) {}

float Damped_Shift(float s, float& q) {
    const bool same_sign = (s < 0.0f) == (q < 0.0f);
    if (q == 0.0f || same_sign || std::fabs(s) < 0.75f * std::fabs(q)) {
        q = s;
        return s;
    }
    return 0.5f * s;
}

bool Pattern_Chi2_Term(float weight, float residual, int bragg_points, int npar, int npatt, float& term) {
    const int divisor = bragg_points - npar / std::max(npatt, 1);
    if (divisor <= 0) {
        term = 0.0f;
        return false;
    }
    term = weight * residual / float(divisor);
    return true;
}

float Intensity_Chi2(const Refinement_Job& job, int p, float weight) {
    float chi2 = 0.0f;
    const Pattern_Record& pr = job.Per_Pattern_Block[std::size_t(p - 1)];
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int ph = 1; ph <= nph; ++ph) {
        const Phase_Pattern_Record& pp = pr.Phase[std::size_t(ph - 1)];
        if (pp.Contribution != 0 && std::abs(pp.Irf) == 4) chi2 += weight * pp.Chi2_Int;
    }
    return chi2;
}

namespace {

// What the loop does after a cycle's convergence test.
enum class Cycle_Next { Go_On, Converged, Stop };

// The cycle's banner, the normal equations zeroed, and the profile and intensity passes.
void run_cycle_passes(Refinement_Job& job, int c, int npar, const std::vector<std::string>& header) {
    job.Job.Phase_Setup_Done.fill(false);
    job.Job.Mode_Setup_Done.fill(false);
    job.Job.Current_Cycle = c;
    Write_Screen_Message("   ");
    Write_Screen_Message_Values(" ===================>>> CYCLE:", c, 0.0f, 1);
    Write_Screen_Message("   ");
    for (const std::string& line : header) Write_Screen_Message(line);

    for (int b = 1; b <= npar; ++b) {
        vx(job, b) = 0.0f;
        for (int a = 1; a <= npar; ++a) rjac(job, a, b) = 0.0f;
    }
    if (job.Job.Cry == 0) profile_pass(job, c);
    if (job.Job.Intensity_Data_Present) intensity_pass(job, npar);
}

// True (the run ended) where the cycle's Chi2 is not a number or far above the first cycle's.
bool chi2_ends_run(Refinement_Job& job, int c, float chi2, Cycle_Loop_Record& state, int& end_flag) {
    if (!std::isfinite(chi2)) {
        // A Chi2 that is not a number would pass every comparison below and carry its
        // shifts into the model: it ends the run as a divergence does.
        divergence_end(job, c, chi2, end_flag);
        return true;
    }
    if (c == 1) {
        if (job.Job.Reference_Chi2 < 0.0001f) job.Job.Reference_Chi2 = chi2;
        state.Reference_Chi2 = chi2;
    } else if (chi2 > 5000.0f * state.Reference_Chi2) {
        divergence_end(job, c, chi2, end_flag);
        return true;
    }
    return false;
}

// The restraints, the matrix listings and the solution with its damped shifts; false (the
// run ended) where a diagonal term is not positive.
bool solve_cycle(Refinement_Job& job, int c, int npar, float chi2, Cycle_Loop_Record& state, int& end_flag) {
    if (job.Job.Restraints_Present) Cycle_Routines.Distance_Angle_Restraints(job, chi2);
    if (job.Job.Mat == 3) write_matrix_before_restraints(job, c, npar);
    if (job.Job.NLI > 0) Cycle_Routines.Linear_Restraints(job, chi2);
    if (job.Job.Mat == 2) write_diagonal(job, c, npar);
    if (job.Job.Mat == 3) write_matrix_before_inversion(job, c, npar);

    for (int j = 1; j <= npar; ++j)
        for (int k = j + 1; k <= npar; ++k) rjac(job, k, j) = rjac(job, j, k);
    bool none_determined = npar > 0;
    for (int a = 1; a <= npar; ++a) {
        // A zero diagonal (no derivative) is held in the solution, unless Chi2 has been
        // growing: then the cycles diverge and the run ends saying so. A negative diagonal or
        // one that is not a number ends the run.
        const float d = rjac(job, a, a);
        if (!(d >= 0.0f) || (d < 1.0e-30f && chi2_grew(job.Cycle_Loop_State, c, chi2))) {
            singular_end(job, c, a, chi2, end_flag);
            return false;
        }
        none_determined = none_determined && d < 1.0e-30f;
    }
    // No parameter with a derivative at all (weights that vanish, data that hold nothing):
    // nothing is left to refine beside the held ones, and the matrix is singular.
    if (none_determined) {
        singular_end(job, c, 1, chi2, end_flag);
        return false;
    }
    // Parameters an earlier cycle gave a derivative and this one none. Where a phase's scale
    // is among them, the phase's whole calculated pattern has dropped out: its profile or its
    // structure factors are not finite at the values reached (a decay term below zero, a cell
    // far off), and the calculation leaves them out. The run cannot go on from there. Other
    // terms that lose their effect are held as before (a term with bounds is carried away).
    std::vector<int> vanished;
    bool scale_vanished = false;
    const std::vector<Bounded_Parameter> bounded = Bounded_Parameters(job, npar);
    for (int a = 1; a <= npar; ++a) {
        const bool had = std::size_t(a - 1) < state.Had_Derivative.size() && state.Had_Derivative[std::size_t(a - 1)] != 0;
        if (!had || rjac(job, a, a) >= No_Derivative_Diagonal) continue;
        vanished.push_back(a);
        for (int n = 1; n <= std::clamp(job.Job.NPATT, 0, Max_Patterns); ++n)
            for (int ph = 1; ph <= std::clamp(job.Job.Nph, 0, Max_Phases); ++ph) {
                const Phase_Pattern_Record& pp = pattern(job, n).Phase[std::size_t(ph - 1)];
                if (pp.Contribution != 0 && Decoded(job, pp.Profile_Code[0], pp.Profile_Param_Number[0]).number == a)
                    scale_vanished = true;
            }
    }
    if (!scale_vanished) vanished.clear();
    state.Held.clear();
    state.Pushing_At_Bounds.clear();
    state.Carried_Away.clear();
    const float scale = std::max(1.0f, chi2);
    std::vector<Wanted_Value> wanted;
    if (npar > 0) {
        const std::vector<char> earlier = state.Had_Derivative;
        Note_Derivatives(job, npar, state.Had_Derivative);
        Solve_Within_Bounds(job, Cycle_Routines.Solve, npar, double(scale), job.Job.Condition_Value, state.Conditioning,
                            state.Held, bounded);
        state.Carried_Away = Mark_Carried_Away(bounded, state.Held, earlier);
        wanted = Wanted_Values(job, bounded, state.Held, double(scale));
        for (int b = 1; b <= npar; ++b)
            for (int a = 1; a <= npar; ++a) rjac(job, a, b) *= scale;
        state.Conditioning.Variance_Scale = double(scale);
        // A held parameter has no shift and a NaN variance by design; any other must have both.
        std::vector<int> not_finite;
        const std::vector<int> undetermined = Undetermined_Numbers(state.Held);
        const auto among = [](const std::vector<int>& list, int a) {
            return std::find(list.begin(), list.end(), a) != list.end();
        };
        for (int a = 1; a <= npar; ++a) {
            const bool without_variance = among(undetermined, a) || among(state.Conditioning.Undetermined, a) ||
                                          std::any_of(state.Held.begin(), state.Held.end(),
                                                      [a](const Held_Parameter& h) { return h.Number == a; });
            if (!std::isfinite(vx(job, a)) || (!without_variance && !std::isfinite(rjac(job, a, a))))
                not_finite.push_back(a);
        }
        if (!vanished.empty() || !not_finite.empty()) {
            non_finite_end(job, c, vanished, not_finite, end_flag);
            return false;
        }
        if (!state.Held.empty()) report_held(job, c, state.Held);
        if (state.Conditioning.Near_Singular) report_conditioning(job, c, state.Conditioning);
    }
    for (int a = 1; a <= npar; ++a)
        vx(job, a) = Damped_Shift(vx(job, a), state.Previous_Shifts[std::size_t(a - 1)]);
    std::vector<int> limited, raised;
    Limit_Step_At_Bounds(job, bounded, state.Held, limited);
    if (!limited.empty()) report_step_limit(job, c, limited);
    Limit_Rise_Of_Saturating_Terms(job, bounded, state.Held, raised);
    if (!raised.empty()) report_rise_limit(job, c, raised);
    state.Pushing_At_Bounds = Pushing_Beyond_Deviation(bounded, state.Held, limited, wanted, double(scale));
    for (const int n : Rising_Beyond_Deviation(bounded, raised, wanted)) state.Carried_Away.push_back(n);
    std::sort(state.Carried_Away.begin(), state.Carried_Away.end());
    return true;
}

// The live plot, the stop request or the viewer files the first pattern asks for.
void show_cycle_plots(Refinement_Job& job) {
    const int ls2 = pattern(job, 1).Ls2;
    if (ls2 == 4 || ls2 == -4) {
        Cycle_Routines.Live_Plot(job, job.Job.Current_Cycle);
        if (ls2 == -4) Cycle_Routines.Stop_Request(job, job.Job.Current_Cycle);
    } else if (ls2 == 5) {
        write_viewer_files(job);
    }
}

// True where a shift exceeds eps esd: the cycles have not converged, which the screen says
// with the largest of them.
bool shifts_beyond_eps_sigma(Refinement_Job& job, int npar) {
    float m = 0.0f, r_max = 0.0f;
    int a_max = 0;
    for (int a = 1; a <= npar; ++a) {
        const float r = vx(job, a) / std::max(std::sqrt(std::fabs(rjac(job, a, a))) * job.Job.Eps, 1.0e-7f);
        if (std::fabs(r) > m) {
            m = std::fabs(r);
            r_max = r;
            a_max = a;
        }
    }
    if (!(m > 1.0f)) return false;
    Write_Screen_Message(" Conv. not yet reached -> [Max] Shift(" + name(job, a_max) + ")/(eps*Sigma)=" +
                         runtime::Format("(F8.2)", r_max) + " abs> 1");
    return true;
}

// Converged where every shift is within eps esd; Stop where Chi2 rose and the job asks to stop
// on divergence. Without the shift test (profile matching with a fixed scale, whose extracted
// intensities are no parameters of the least squares) Chi2 must stand still, and the shifts
// must still be within eps esd: in a slow descent (a small relaxation factor, the Lorentzian X
// and Y trading widths) Chi2 may change by less than 0.001 in a cycle whose shifts are many
// eps esd, far above the minimum (1.44 against 1.09 of a P 21/c pattern whose cell started
// 0.15 % off, R_pr 0.2).
Cycle_Next test_convergence(Refinement_Job& job, int c, int npar, float chi2, Cycle_Loop_Record& state) {
    if (job.Job.Stop_On_Divergence) {
        if (job.Job.Dum == 2) {
            if (state.Previous_Chi2 - chi2 > 0.0f) {
                state.Previous_Chi2 = chi2;
            } else {
                Write_Screen_Message_Values(" STOP at cycle", c, 0.0f, 1);
                Write_Screen_Message(" because of divergence");
                Show_Stop_Warning(" STOP because of divergence", 1);
                return Cycle_Next::Stop;
            }
        }
        // the loop ends normally after cycle NCY
        return shifts_beyond_eps_sigma(job, npar) ? Cycle_Next::Go_On : Cycle_Next::Converged;
    }
    const bool chi2_moved = std::fabs(state.Previous_Chi2 - chi2) > 0.001f;
    state.Previous_Chi2 = chi2;
    if (chi2_moved || shifts_beyond_eps_sigma(job, npar)) return Cycle_Next::Go_On;
    return Cycle_Next::Converged;
}

// The reflections placed at the parameters reached and, where their windows can be ordered
// there (a model the cycles took where no reflection reaches the data, or peaks overlap beyond
// what a point holds, keeps the last cycle's calculation), sorted by position as a run from
// those values would list them (the cycles sort the list of a one-phase job only once; the
// ordering of the final pass sorts that of several phases itself).
bool prepare_final_order(Refinement_Job& job) {
    bool acceptable = true;
    const bool by_point = Cycle_Routines.Order_Reflections == &Order_Reflections_By_Point;
    for (int p = 1; p <= patterns(job); ++p) {
        if (pattern(job, p).Pattern_Flag == 0 || pattern(job, p).Int) continue;
        place_all_reflections(job, p);
        if (by_point) acceptable = acceptable && Reflection_Windows_Acceptable(job, p, pattern(job, p).NPTS);
    }
    if (!acceptable) return false;
    if (by_point && job.Job.Nph >= 2) return true;
    for (int p = 1; p <= patterns(job); ++p)
        if (pattern(job, p).Pattern_Flag != 0 && !pattern(job, p).Int)
            Refinement_Setup::Sort_Reflections_By_Position(job, p, job.Refinement_Limits.MaxREFLX,
                                                           Refinement_Setup::All_Phases_Sort_Code);
    return true;
}

// With the reflections ordered in the first cycle only (Ias 0), the windows of the points stay
// where the starting parameters put the peaks, and the last cycle's profile, its Chi2 and its
// count of points with Bragg contributions are those of the starting windows: a run from the
// control file written back would start elsewhere (PbSO4: 1.0795 over 5169 points for a rerun's
// 1.0803 over 5165). Once converged, the profile is computed once more at the parameters reached,
// the windows ordered there, without derivatives, so that the final Chi2, the analysis and the
// profile outputs are those of the values written. The inverse keeps its factor max(1, Chi2) of
// the final Chi2.
void final_profile_evaluation(Refinement_Job& job, int c, int npar, Cycle_Loop_Record& state) {
    if (!prepare_final_order(job)) {
        job.Job.Current_Chi2 = global_chi2(job, c, npar, Converged_Flag, false);
        return;
    }
    const float before = std::max(1.0f, job.Job.Current_Chi2);
    // the inverse and the cleared shifts as the listing takes them, whatever a point routine adds
    std::vector<float> inverse(std::size_t(npar) * std::size_t(npar));
    std::vector<float> kept_shifts(static_cast<std::size_t>(npar));
    for (int b = 1; b <= npar; ++b) {
        kept_shifts[std::size_t(b - 1)] = vx(job, b);
        for (int a = 1; a <= npar; ++a) inverse[std::size_t(a - 1) + std::size_t(npar) * std::size_t(b - 1)] = rjac(job, a, b);
    }
    const int refined = job.Job.N_Refined_Parameters;
    job.Job.N_Refined_Parameters = 0;  // no derivatives, no terms of the normal equations
    // set-ups and caches kept per cycle (structure factors, rigid bodies) are formed again
    const int cycle = job.Job.Current_Cycle;
    job.Job.Current_Cycle = c + 1;
    job.Job.Phase_Setup_Done.fill(false);
    job.Job.Mode_Setup_Done.fill(false);
    profile_pass(job, c + 1, true);
    job.Job.Current_Cycle = cycle;
    job.Job.N_Refined_Parameters = refined;
    const float chi2 = global_chi2(job, c, npar, Converged_Flag, false);
    const float factor = std::isfinite(chi2) ? std::max(1.0f, chi2) / before : 1.0f;
    for (int b = 1; b <= npar; ++b) {
        vx(job, b) = kept_shifts[std::size_t(b - 1)];
        for (int a = 1; a <= npar; ++a)
            rjac(job, a, b) = inverse[std::size_t(a - 1) + std::size_t(npar) * std::size_t(b - 1)] * factor;
    }
    if (!std::isfinite(chi2)) return;
    job.Job.Current_Chi2 = chi2;
    state.Conditioning.Variance_Scale = double(std::max(1.0f, chi2));
}

// The shifts cleared and the converged cycle's results.
void finish_converged(Refinement_Job& job, int c, int npar, Cycle_Loop_Record& state) {
    for (int a = 1; a <= npar; ++a) vx(job, a) = 0.0f;
    job.Job.Current_Cycle = job.Job.NCY;
    state.Call_Flag = Converged_Flag;
    if (job.Job.Cry == 0) {
        if (job.Job.Ias != 1) final_profile_evaluation(job, c, npar, state);
        else job.Job.Current_Chi2 = global_chi2(job, c, npar, Converged_Flag, false);
    }
    Cycle_Routines.Cycle_Results(job, c, Converged_Flag);
}

}  // namespace

void Run_Refinement_Cycles(Refinement_Job& job, int& end_flag, int npar) {
    end_flag = 0;
    Cycle_Loop_Record& state = job.Cycle_Loop_State;
    state = Cycle_Loop_Record{};
    const auto capacity = job.Parameter_Arrays.RJAC.Rows;
    if (npar < 0) npar = 0;
    if (npar > capacity || std::size_t(npar) > job.Parameter_Arrays.VX.size()) {
        Show_Stop_Warning(runtime::Format("(A,I6,A,I6)", " => Refined parameters:", npar, " exceed MaxPARAM:",
                                          int(capacity)),
                          1);
        return;
    }

    // A. Before the first cycle.
    const std::vector<std::string> header = header_lines(job);
    Set_Background_Flags(job);
    Tie_Hexagonal_Metric(job);
    state.Previous_Shifts.assign(std::size_t(npar), 0.0f);
    if (job.Job.NCY < 1) {
        normal_end(job, end_flag);
        return;
    }

    for (int c = 1; c <= job.Job.NCY; ++c) {
        // B. One cycle.
        state.Last_Cycle = c;
        run_cycle_passes(job, c, npar, header);
        if (std::abs(pattern(job, 1).Job) > 1 && pattern(job, 1).Job != 4) break;  // calculation only
        if (npar > 0) Write_Screen_Message(" Solving L.S. equations...");

        // E. Chi2, divergence, restraints and solution.
        const float chi2 = global_chi2(job, c, npar, state.Call_Flag, true);
        job.Job.Current_Chi2 = chi2;
        if (chi2_ends_run(job, c, chi2, state, end_flag)) return;
        if (!solve_cycle(job, c, npar, chi2, state, end_flag)) return;
        if (chi2 < state.Least_Chi2) {
            state.Least_Chi2 = chi2;
            state.Least_Chi2_Cycle = c;
        }

        Write_Screen_Message_Values(" Writing results for cycle", c, 0.0f, 1);
        Cycle_Routines.Cycle_Results(job, c, state.Call_Flag);
        show_cycle_plots(job);
        if (job.Job.Current_Cycle > job.Job.NCY) {
            Write_Screen_Message_Values(" Termination forced by user at cycle", c, 0.0f, 1);
            Write_Screen_Message(" The program proceeds with final calculations");
            break;
        }

        const Cycle_Next next = test_convergence(job, c, npar, chi2, state);
        if (next == Cycle_Next::Stop) return;
        // Converged, or the last cycle, far above the least Chi2 of the run: not a result.
        if ((next == Cycle_Next::Converged || c == job.Job.NCY) && chi2_above_least(state, c, chi2, Settled_Chi2_Growth)) {
            growth_end(job, c, chi2, end_flag, true);
            return;
        }
        if (next == Cycle_Next::Converged) {
            finish_converged(job, c, npar, state);
            break;
        }
    }
    normal_end(job, end_flag);
}

}  // namespace Refinement_Cycle
