/*
 * Lists what a run is about to vary and, on the way, prepares the arrays it varies.
 * Write_Search_Report drives the work: the limits first, then the settings of the chosen search,
 * then the names and starting values. Two steps change the job and do not just print it: limits of
 * cell parameters are replaced by limits of reciprocal-metric terms, and VALX receives direct-cell
 * values. Both work in place on the job's Parameter_Arrays, so each listing has to stand on the
 * right side of its conversion.
 */
#include "refinement/setup/search_report.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

// Cell slots are 6 to 11, counted from 1, and slot s belongs to Direct_Cell[s - 6]: slot 9 is
// Direct_Cell[3], alpha.
constexpr int First_Cell_Slot = 6;

void line(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }

template <class... A>
void write(std::string_view format, const A&... items) {
    runtime::Write(Listing_Unit, format, items...);
}

// The clamped counts keep the loops over patterns and phases within the maxima, whatever the job
// holds.
int patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
int phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }

// Takes numbers from 1 and checks no range; callers stay within patterns() and phases(). The
// reference is to the job's own record, so writes through it last.
Phase_Pattern_Record& pair(Refinement_Job& job, int n, int p) { return job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(p - 1)]; }

// Parameter number of cell slot s (6 to 11) of a pair.
int cell_parameter(const Phase_Pattern_Record& r, int s) { return r.Profile_Param_Number[std::size_t(s - 1)]; }

// Whether parameter k has a place in the arrays sized by MaxPARAM.
bool parameter_held(const Refinement_Job& job, int k) {
    const auto& a = job.Parameter_Arrays;
    // The test k >= 1 comes first because a negative number cast to size_t would become huge.
    return k >= 1 && std::size_t(k) <= a.VLIM1.size() && std::size_t(k) <= a.VLIM2.size();
}

int limited_count(const Refinement_Job& job) {
    // An entry number indexes both ILI and DVX, so the shorter array sets the bound. JPOUT is not
    // covered here and is checked where it is read.
    return std::clamp(job.Job.Nre, 0, int(std::min(job.Parameter_Arrays.ILI.size(), job.Parameter_Arrays.DVX.size())));
}

bool is_limited(const Refinement_Job& job, int k) {
    // 0 marks a slot that is not refined; without this test a 0 among the ILI entries would make
    // every such slot look limited.
    if (k == 0) return false;
    for (int i = 0; i < limited_count(job); ++i)
        if (job.Parameter_Arrays.ILI[std::size_t(i)] == k) return true;
    return false;
}

// The reciprocal-metric term a cell slot stands for.
float metric_term(const LTMD_Unit_Cell::Cell_Type& cell, int s) {
    // The six terms are the coefficients of h^2, k^2, l^2, kl, hl and hk in the quadratic form for
    // 1/d^2. The mixed products occur twice in the symmetric metric, hence the factor 2.
    const auto& g = cell.GR;
    switch (s) {
        case 6: return g[0][0];
        case 7: return g[1][1];
        case 8: return g[2][2];
        case 9: return 2.0f * g[1][2];  // D, the k l term: alpha's slot
        case 10: return 2.0f * g[0][2];
        default: return 2.0f * g[0][1];  // F, the h k term: gamma's slot
    }
}

bool build_cell(const std::array<float, 6>& v, LTMD_Unit_Cell::Cell_Type& cell) {
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, cell, "A");
    // The outcome is a flag shared by the whole library, so it is read right after the call,
    // before another cell can change it.
    return !LTMD_Unit_Cell::Cell_Error_Flag;
}

// The limits as read: angles the run holds in radians are listed in the degrees they were given in.
void write_limits(Refinement_Job& job) {
    line(" => The following parameter limits have been read:");
    for (int i = 0; i < limited_count(job); ++i) {
        const int k = job.Parameter_Arrays.ILI[std::size_t(i)];
        const auto as_read = [&](float v) { return Limited_Value_As_Given(job, i + 1, v); };
        // A parameter number without a place in the limit arrays is still listed, with 0 for both
        // limits.
        const float low = parameter_held(job, k) ? as_read(job.Parameter_Arrays.VLIM1[std::size_t(k - 1)]) : 0.0f;
        const float high = parameter_held(job, k) ? as_read(job.Parameter_Arrays.VLIM2[std::size_t(k - 1)]) : 0.0f;
        const int bound = std::size_t(i) < job.Parameter_Arrays.JPOUT.size() ? job.Parameter_Arrays.JPOUT[std::size_t(i)] : 0;
        write("(a,i4,a,2f10.4,a,f10.4,i5)", "  -> Parameter no.: ", k, " Limits: ", low, high,
              " Step for SA & BoundaryCond: ", as_read(job.Parameter_Arrays.DVX[std::size_t(i)]), bound);
    }
    bool found = false;
    // Has to follow the listing above: it overwrites VLIM1 and VLIM2, and the limits as read could
    // no longer be printed from them.
    Convert_Cell_Limits_To_Metric(job, found);
    if (!found) return;
    for (int n = 1; n <= patterns(job); ++n) {
        if (job.Per_Pattern_Block[std::size_t(n - 1)].Pattern_Flag == 0) continue;
        for (int p = 1; p <= phases(job); ++p)
            for (int i = 0; i < limited_count(job); ++i) {
                const int k = job.Parameter_Arrays.ILI[std::size_t(i)];
                // A parameter that serves several slots or phases gets one line for each of them.
                for (int s = First_Cell_Slot; s < First_Cell_Slot + 6; ++s)
                    if (k != 0 && cell_parameter(pair(job, n, p), s) == k && parameter_held(job, k))
                        write("(a,i4,a,2f12.5)", "  -> Modified internal limit for cell parameter no.: ", k,
                              " Limits: ", job.Parameter_Arrays.VLIM1[std::size_t(k - 1)],
                              job.Parameter_Arrays.VLIM2[std::size_t(k - 1)]);
            }
    }
}

void write_monte_carlo(const Refinement_Job& job) {
    line("");
    write("(a,i7,a,i4,a)", "  => A number of ", job.Job.Nconfg, " random configurations will be tested on ", job.Job.Num_Ref,
          " observations");
    write("(a,i3,a)", "     The best ", job.Job.Nsolu, " solutions will be printed");
    if (job.Job.Nscalef != 0) line("     The scale factor will be calculated automatically");
}

void write_annealing(const Refinement_Job& job) {
    line("");
    line("  => SIMULATED ANNELING PARAMETERS    ");
    line("");
    write("(a,f9.5)", "  => The Initial temperature for SA is    :", job.Job.T_ini);
    write("(a,f9.3)", "  => The annealing parameter        is    :", job.Job.Anneal);
    write("(a,f9.5)", "  => The minimun accepted conf.(%)  is    :", job.Job.Accept);
    write("(a,i9)", "  => The maximum number of temperatures is:", job.Job.NumTemps);
    line(job.Job.InitConf != 0 ? "  => The initial configuration is read from RCF file"
                           : "  => The initial configuration is selected at random");
    write("(a,i7,a,i4,a)", "  => A number of ", job.Job.Nconfg, " cycles/temperature will be performed on ", job.Job.Num_Ref,
          " observations");
    write("(a,i7,a)", "  => A number of ", job.Job.NumThCyc, " thermalization cycles will be performed before taking averages");
    write("(a,i3,a)", "     The best ", job.Job.Nsolu, " solutions will be printed");
    if (job.Job.ISwap != 0) line("  => Swaping of coordinates are allowed in this SAn run");
    if (job.Job.Var_Real_Imag != 0) {
        // The count is bounded before the copy so that the range taken from Real_Imag_Switch stays
        // within the maximum; a negative count gives an empty list.
        const int m = std::clamp(job.Job.Var_Real_Imag, 0, Max_Real_Imag_Switches);
        std::vector<int> numbers(job.Job.Real_Imag_Switch.begin(), job.Job.Real_Imag_Switch.begin() + m);
        write("(a,12i4)", " => Coefficients allowed to switch Real/Imaginary:", numbers);
    }
    line(job.Job.Nscalef != 0 ? "     The scale factor will be calculated automatically"
                          : "     The scale factor is fixed (or in the parameter set)");
    line(job.Job.NAlgor != 0 ? "     The steps in parameter space are fixed by user"
                         : "     The Corana Algorithm is selected (variable steps)");
}

// A search names its parameters without the phase: "Scale_ph1_pat1" becomes "Scale", its
// first eight characters right-justified.
std::string search_name(const std::string& name) {
    // A name without "_ph1" comes back untouched, not even justified. Otherwise blanks at the end
    // of the first eight characters move to the front and the rest follows directly: a head of
    // "Ab", six blanks and "Cd" becomes six blanks and "AbCd".
    const std::size_t at = name.find("_ph1");
    if (at == std::string::npos) return name;
    std::string head = name.substr(0, at);
    std::string first = head.substr(0, std::min<std::size_t>(head.size(), 8));
    const std::size_t end = first.find_last_not_of(' ');
    first = end == std::string::npos ? std::string() : first.substr(0, end + 1);
    std::string result = std::string(8 - first.size(), ' ') + first;
    if (head.size() > 8) result += head.substr(8);
    return result;
}

// The refined cell slots start at their direct-cell values; on hexagonal axes (Laue classes
// 8 to 12) only a and c are refined as such.
void set_cell_start_values(Refinement_Job& job) {
    auto& valx = job.Parameter_Arrays.VALX;
    for (int n = 1; n <= patterns(job); ++n)
        for (int p = 1; p <= phases(job); ++p) {
            const int laue = job.Phase[std::size_t(p - 1)].Laue;
            const Phase_Pattern_Record& r = pair(job, n, p);
            for (int s = First_Cell_Slot; s < First_Cell_Slot + 6; ++s) {
                if ((laue >= 8 && laue < 13) && s != 6 && s != 8) continue;
                const int k = cell_parameter(r, s);
                // VALX is indexed by the parameter number itself, unlike VLIM1 and VLIM2, which
                // use the number less 1. When several pairs share a parameter, the last pair
                // visited sets its value.
                if (k != 0 && k > 0 && std::size_t(k) < valx.size()) valx[std::size_t(k)] = r.Direct_Cell[std::size_t(s - 6)];
            }
        }
}

void write_parameter_table(Refinement_Job& job, int n_refined) {
    Build_Parameter_Name_Table(job, n_refined);
    auto& names = job.Parameter_Arrays.NAMPAR;
    const int named = std::min<int>(n_refined, int(names.size()));
    if (job.Job.Cry != 0)
        for (int i = 0; i < named; ++i) names[std::size_t(i)] = search_name(names[std::size_t(i)]);
    const std::string dashes(62, '-');
    line("");
    line("     " + dashes);
    line("      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:");
    line("     " + dashes);
    line("");
    // Must come before the loop below, which prints the starting values out of VALX.
    set_cell_start_values(job);
    const auto& valx = job.Parameter_Arrays.VALX;
    for (int i = 1; i <= n_refined; ++i) {
        const std::string name = i <= named ? names[std::size_t(i - 1)] : std::string();
        const std::string field = Right_Adjusted_Name(name);
        const float value = std::size_t(i) < valx.size() ? Parameter_Value_As_Given(job, i, valx[std::size_t(i)]) : 0.0f;
        write("(5x,a,i4,a,a,e18.8)", " ->  Parameter number ", i, "   -> Symbolic Name: ", field, value);
    }
}

}  // namespace

// Works in two passes: the direct limits of all limited parameters are copied, then each active
// pair is converted from that copy. Call it once per set of limits, as a second call would take
// the metric limits for direct ones.
void Convert_Cell_Limits_To_Metric(Refinement_Job& job, bool& found) {
    found = false;
    // The limits as read, by parameter number, before any pair replaces them.
    std::vector<std::pair<int, std::array<float, 2>>> read;
    for (int i = 0; i < limited_count(job); ++i) {
        const int k = job.Parameter_Arrays.ILI[std::size_t(i)];
        if (parameter_held(job, k))
            read.push_back({k, {job.Parameter_Arrays.VLIM1[std::size_t(k - 1)], job.Parameter_Arrays.VLIM2[std::size_t(k - 1)]}});
    }
    // Without the copy, a second pair sharing a parameter would read metric values as lengths or
    // angles. The zero result is not reached below, since only numbers that are both held and
    // limited are asked for.
    auto limits_of = [&](int k) {
        for (const auto& e : read)
            if (e.first == k) return e.second;
        return std::array<float, 2>{};
    };
    for (int n = 1; n <= patterns(job); ++n) {
        if (job.Per_Pattern_Block[std::size_t(n - 1)].Pattern_Flag == 0) continue;
        for (int p = 1; p <= phases(job); ++p) {
            Phase_Pattern_Record& r = pair(job, n, p);
            // Both ends start at the pair's own cell, so a slot without limits has equal lower and
            // upper values.
            std::array<float, 6> lower = r.Direct_Cell, upper = r.Direct_Cell;
            std::array<bool, 6> limited{};
            bool any = false;
            for (int j = 0; j < 6; ++j) {
                const int k = cell_parameter(r, First_Cell_Slot + j);
                if (!parameter_held(job, k) || !is_limited(job, k)) continue;
                const auto l = limits_of(k);
                lower[std::size_t(j)] = l[0];
                upper[std::size_t(j)] = l[1];
                limited[std::size_t(j)] = any = true;
            }
            if (!any) continue;
            // Reports that a limited cell slot exists, not that its conversion succeeded; it stays
            // true when no cell can be built.
            found = true;
            // The metric terms do not follow the direct limits one way only: 2G*13 grows with
            // beta and G*11 of a monoclinic cell has its least value at beta = 90. Every
            // corner of the box of limits (one value per limited parameter, tied slots alike,
            // and a right angle where an angle's range passes it) is built, and each term
            // takes the least and the largest value it has over them.
            std::vector<int> numbers;
            // Each parameter number is kept once, so tied slots move together: a and b on number 5
            // with c on number 6 give two numbers and 4 corners, not 8.
            for (int j = 0; j < 6; ++j) {
                const int k = cell_parameter(r, First_Cell_Slot + j);
                if (limited[std::size_t(j)] && std::find(numbers.begin(), numbers.end(), k) == numbers.end())
                    numbers.push_back(k);
            }
            std::vector<std::vector<float>> choices;
            for (int k : numbers) {
                std::vector<float> values{limits_of(k)[0], limits_of(k)[1]};
                // Limits of 85 and 95 on an angle give the values 85, 95 and 90; limits of 92 and
                // 100 give just those two. The comparison is strict, so a limit of exactly 90 is
                // not repeated, and min and max accept limits in either order. The break adds 90
                // once when several angles share the number.
                for (int j = 3; j < 6; ++j)
                    if (limited[std::size_t(j)] && cell_parameter(r, First_Cell_Slot + j) == k &&
                        std::min(values[0], values[1]) < 90.0f && 90.0f < std::max(values[0], values[1])) {
                        values.push_back(90.0f);
                        break;
                    }
                choices.push_back(values);
            }
            std::array<float, 6> least{}, largest{};
            // One counter per number, pointing into its choices. The corners are the product of
            // the choice counts, at most 2^3 * 3^3 = 216 with six separate parameters and all
            // three angles passing 90.
            std::vector<std::size_t> pick(numbers.size(), 0);
            bool built = true, first = true;
            for (bool more = true; more && built;) {
                std::array<float, 6> corner = r.Direct_Cell;
                for (int j = 0; j < 6; ++j) {
                    if (!limited[std::size_t(j)]) continue;
                    const auto at = std::size_t(std::find(numbers.begin(), numbers.end(),
                                                          cell_parameter(r, First_Cell_Slot + j)) - numbers.begin());
                    corner[std::size_t(j)] = choices[at][pick[at]];
                }
                LTMD_Unit_Cell::Cell_Type cell;
                built = build_cell(corner, cell);
                for (int j = 0; j < 6 && built; ++j) {
                    const float t = metric_term(cell, First_Cell_Slot + j);
                    // The first corner seeds both extremes; compared with the initial zeros, a
                    // positive term would keep 0 as its least value.
                    least[std::size_t(j)] = first ? t : std::min(least[std::size_t(j)], t);
                    largest[std::size_t(j)] = first ? t : std::max(largest[std::size_t(j)], t);
                }
                first = false;
                more = false;
                // Counts like an odometer with the first counter fastest: two numbers of two
                // choices run (0,0), (1,0), (0,1), (1,1). A counter that overflows returns to 0
                // and carries on to the next; when all of them overflow, more stays false and the
                // loop ends.
                for (std::size_t i = 0; i < pick.size() && !more; ++i) {
                    if (++pick[i] < choices[i].size()) more = true;
                    else pick[i] = 0;
                }
            }
            // One corner that makes no cell gives up the whole pair, before anything of it is
            // stored.
            if (!built) {
                Write_Screen_Message(" => The cell limits of phase " + std::to_string(p) + " in pattern " +
                                     std::to_string(n) + " make no cell: they are kept as read");
                continue;
            }
            for (int j = 0; j < 6; ++j) {
                // Stored as lower and upper in turn, beta (j = 4) at places 8 and 9. This comes
                // before the test below, so slots without limits are recorded as well.
                r.Direct_Cell_Limits[std::size_t(2 * j)] = lower[std::size_t(j)];
                r.Direct_Cell_Limits[std::size_t(2 * j + 1)] = upper[std::size_t(j)];
                if (!limited[std::size_t(j)]) continue;
                const auto k = std::size_t(cell_parameter(r, First_Cell_Slot + j) - 1);
                // Least and largest are taken over the corners because the order can turn round:
                // in a right-angled cell G*11 goes as 1/a^2, so the upper limit of a gives the
                // lower limit of the term.
                job.Parameter_Arrays.VLIM1[k] = least[std::size_t(j)];
                job.Parameter_Arrays.VLIM2[k] = largest[std::size_t(j)];
            }
        }
    }
}

bool Write_Search_Report(Refinement_Job& job) {
    // The cell limits are converted inside this call, so it is needed for its effect on the job as
    // well as for the listing.
    if (job.Job.Nre != 0) write_limits(job);
    if (job.Job.Cry == 2) write_monte_carlo(job);
    if (job.Job.Cry == 3) write_annealing(job);
    const int n_refined = job.Job.N_Refined_Parameters;
    if (n_refined >= 1) write_parameter_table(job, n_refined);
    line("  ");
    Write_Screen_Message(" => End of preliminary calculations !");
    // One pattern with |Job| of 2 or more is enough for true, whatever the others hold; with no
    // patterns the result is false.
    for (int n = 1; n <= patterns(job); ++n)
        if (std::abs(job.Per_Pattern_Block[std::size_t(n - 1)].Job) >= 2) return true;
    return false;
}

}  // namespace Refinement_Setup
