// Simulated annealing over the search parameters of a phase: a geometric temperature
// schedule, Metropolis acceptance of single-parameter moves and Corana's step adaptation
// (Corana, Marchesi, Martini & Ridella, ACM Trans. Math. Softw. 13 (1987) 262).
#include "refinement/search/simulated_annealing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/magnetic_files.hpp"
#include "refinement/search/annealing_files.hpp"
#include "refinement/search/configuration_store.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "refinement/search/solution_writer.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

// The global Annealing_Routines starts out as this table, and the search reaches its cost, model
// and solution store only through it, so replacing an entry redirects the calls made afterwards.
// The table is value-initialised: a member added to the struct but not set here stays a null
// pointer and fails when it is called.
Annealing_Routine_Table Default_Annealing_Routines() {
    Annealing_Routine_Table t{};
    t.Cost = Annealing_Cost_Function;
    t.Tabulate = Tabulate_Atom_Reflection_Terms;
    t.Build_References = Build_Search_References;
    t.Apply_Shift = Apply_Search_Parameter_Shift;
    t.Collect_Values = Collect_Parameter_Values;
    t.Set_Parameter = Set_Parameter_By_Number;
    t.Store = Store_Configuration;
    t.Load_Best = Set_Configuration_Parameters;
    t.Write_Solutions = Write_Solution_Phase_Block;
    t.Magnetic_Coefficients = Refinement_Output::List_Magnetic_Fourier_Coefficients;
    return t;
}

float Annealing_Trial_Value(float x, float step, float u, float low, float high, int jpout) {
    // A draw u from 0 to 1 becomes a displacement from -step to +step. With x = 0.9, step = 0.4
    // and u = 0.75 the trial is 0.9 + 0.5 * 0.4 = 1.1; in the box 0 to 1 it is clamped to 1.0 when
    // jpout is 0 and wrapped to 0.1 otherwise.
    float trial = x + (2.0f * u - 1.0f) * step;
    // std::clamp requires its lower bound not to exceed the upper one, so the limits are put in
    // order in case they are given reversed.
    if (jpout == 0) return std::clamp(trial, std::min(low, high), std::max(low, high));
    // The box width is added or subtracted once, which brings the trial back inside only while x
    // lies in the box and the step is no wider than the box. Adapted_Step keeps to that bound
    // through its width argument.
    const float w = high - low;
    if (low > trial) trial += w;
    if (trial > high) trial -= w;
    return trial;
}

float Acceptance_Probability(float delta, float temperature) {
    // Improvements and equal costs leave before the division, so the temperature matters only to
    // worse moves. For delta = 0.5 at temperature 0.25, a is 2 and the probability exp(-2), about
    // 0.135.
    if (delta <= 0.0f) return 1.0f;
    // A schedule that has cooled to 0 (Anneal 0) accepts no worse move.
    if (!(temperature > 0.0f)) return 0.0f;
    const float a = delta / temperature;
    return a > Largest_Exponent ? 0.0f : std::exp(-a);
}

float Adapted_Step(float step, float c, float ratio, float width) {
    // The factor grows linearly outside the band 0.4 to 0.6, and inside it the step is unchanged.
    // With c = 2 a ratio of 0.8 gives 1 + 2 * 0.2 / 0.4 = 2 and doubles the step, 0.2 halves it,
    // and the extremes 1 and 0 multiply or divide it by 3.
    if (ratio > 0.6f) step *= 1.0f + c * (ratio - 0.6f) / 0.4f;
    if (ratio < 0.4f) step /= 1.0f + c * (0.4f - ratio) / 0.4f;
    return std::min(step, width);
}

Temperature_Summary Summarise_Temperature(const Temperature_Statistics& s, int navtot, float current_cost,
                                          float last_abs_delta, float temperature) {
    Temperature_Summary r;
    // Both percentages are relative to the parameter moves of the averaging cycles. Accepted
    // switches count in the numerator of both but do not enlarge navtot.
    if (navtot > 0) {
        r.Accepted_Percent = 100.0f * float(s.Accepted) / float(navtot);
        r.Switch_Percent = 100.0f * float(s.Accepted_Switches) / float(navtot);
    }
    // Without an accepted move there is nothing to average and n would be 0, so the caller's
    // current cost and last change stand in. This is why last_abs_delta is carried along outside
    // the statistics.
    if (s.Accepted == 0) {
        r.Mean_Cost = current_cost;
        r.Mean_Abs_Delta = last_abs_delta;
        r.Cp = 0.0f;
        return r;
    }
    const float n = float(s.Accepted);
    r.Mean_Cost = s.Sum_Cost / n;
    r.Mean_Abs_Delta = s.Sum_Abs_Delta / n;
    // The variance is the mean square minus the squared mean. Accepted changes of +1 and -1 at
    // temperature 2 give a mean of 0, a mean square of 1 and Cp = 1 / 4 = 0.25; at temperature 0
    // Cp is reported as 0 instead of dividing by zero.
    const float mean = s.Sum_Delta / n;
    const float t2 = temperature * temperature;
    r.Cp = t2 > 0.0f ? (s.Sum_Delta2 / n - mean * mean) / t2 : 0.0f;
    return r;
}

namespace {

constexpr std::string_view Banner = " **** SIMULATED ANNEALING SEARCH FOR STARTING CONFIGURATION ****";
// A cost larger than real ones, put in the solution slots when a phase starts so that an unfilled
// slot does not look like a good solution.
constexpr float No_Cost_Yet = 9.9999e34f;

void Reports(std::string_view line) {
    runtime::Write_Line(Listing_Unit, line);
    runtime::Write_Line(Summary_Unit, line);
}
void All_Three(std::string_view line) {
    Write_Screen_Message(line);
    Reports(line);
}

float Uniform() { return LTMD_Random_Generators::Uniform_Random_Draw(); }

// Two numberings meet here. l is the position in the list of search parameters, from 1 to nre, and
// ILI turns it into a parameter number. The limits and names are found by parameter number, while
// VX, JPOUT and the vectors of Annealing_Work are found by l; both start at 1, hence the -1 on
// each index.
int Search_Parameter(const Refinement_Job& job, int l) { return job.Parameter_Arrays.ILI[std::size_t(l - 1)]; }
float Low(const Refinement_Job& job, int l) { return job.Parameter_Arrays.VLIM1[std::size_t(Search_Parameter(job, l) - 1)]; }
float High(const Refinement_Job& job, int l) { return job.Parameter_Arrays.VLIM2[std::size_t(Search_Parameter(job, l) - 1)]; }
bool Flagged(const Refinement_Job& job, int l) { return job.Parameter_Arrays.VX[std::size_t(l - 1)] > 0.01f; }


// The parameter blocks of the reports: eight parameters a block, each line after 2X; the rows
// are the names (1X,A8), the parameter numbers (I9) and then one F9.4 row per vector given.
void Write_Parameter_Blocks(const Refinement_Job& job, int nre, std::span<const std::span<const float>> rows, bool screen) {
    // With nre = 10 the blocks cover parameters 1 to 8 and 9 to 10. Every row passed in must hold
    // at least nre values, as it is indexed by search position without a check.
    for (int first = 1; first <= nre; first += 8) {
        const int last = std::min(nre, first + 7);
        std::string names = "  ", numbers = "  ";
        for (int l = first; l <= last; ++l) {
            const int p = Search_Parameter(job, l);
            const std::string& name = job.Parameter_Arrays.NAMPAR[std::size_t(p - 1)];
            // A blank plus eight characters makes nine columns, the width of I9 and F9.4, so
            // names, numbers and values line up.
            names += " " + LTMD_Text_Utilities::Fixed_Length(name, 8);
            numbers += runtime::Format("(I9)", p);
        }
        screen ? All_Three(names) : Reports(names);
        screen ? All_Three(numbers) : Reports(numbers);
        // Angles held in radians are shown in degrees, as the control file gives them.
        std::array<float, 8> shown{};
        for (std::span<const float> row : rows) {
            for (int l = first; l <= last; ++l)
                shown[std::size_t(l - first)] = Limited_Value_As_Given(job, l, row[std::size_t(l - 1)]);
            const std::string values =
                "  " + runtime::Format("(8F9.4)", std::span<const float>(shown.data(), std::size_t(last - first + 1)));
            screen ? All_Three(values) : Reports(values);
        }
    }
}

// A schedule the statistics can be formed for: averaging cycles and search parameters.
void Check_Schedule(const Refinement_Job& job, int nre) {
    // The mean values divide by Nconfg - NumThCyc, so that difference must be positive: 50 cycles
    // with 10 thermalisation cycles leave 40 for averaging. With no temperatures the division is
    // never reached and the test does not apply.
    if (job.Job.NumTemps > 0 && job.Job.Nconfg <= job.Job.NumThCyc)
        Show_Stop_Warning(" => Simulated annealing needs averaging cycles: NCyclM (" + std::to_string(job.Job.Nconfg) +
                              ") must exceed NumThCyc (" + std::to_string(job.Job.NumThCyc) + ")",
                          1);
    if (nre < 1)
        Show_Stop_Warning(" => Simulated annealing needs at least one search parameter (Nre = " +
                              std::to_string(nre) + ")",
                          1);
    // These arrays are indexed by search position, so the shortest of them bounds nre. The test
    // has to come before the loop below, which reads ILI up to nre.
    const int held = int(std::min({job.Parameter_Arrays.ILI.size(), job.Parameter_Arrays.DVX.size(),
                                   job.Parameter_Arrays.VX.size(), job.Parameter_Arrays.JPOUT.size()}));
    if (nre > held || nre > Max_Other_References)
        Show_Stop_Warning(" => Too many search parameters for simulated annealing: Nre = " + std::to_string(nre), 1);
    // These arrays are indexed by parameter number, so the shortest bounds each number in ILI.
    // Low, High and the report blocks rely on this check and do not repeat it.
    const int params = int(std::min({job.Parameter_Arrays.VLIM1.size(), job.Parameter_Arrays.VLIM2.size(),
                                     job.Parameter_Arrays.NAMPAR.size(), job.Parameter_Arrays.NUMPAR.size()}));
    for (int l = 1; l <= nre; ++l) {
        const int p = Search_Parameter(job, l);
        if (p < 1 || p > params)
            Show_Stop_Warning(" => Search parameter " + std::to_string(l) + " has the parameter number " +
                                  std::to_string(p) + ", outside 1 to MaxPARAM",
                              1);
    }
}

// Everything one searched phase works with; the vectors are sized once per call.
struct Annealing_Work {
    std::vector<float> x, step, c, mean, sigma, sum, sum2;
    std::vector<int> accepted;
    void Size(int nre) {
        for (auto* v : {&x, &step, &c, &mean, &sigma, &sum, &sum2}) v->assign(std::size_t(nre), 0.0f);
        accepted.assign(std::size_t(nre), 0);
    }
};

// The reflections run downwards from top: bottom ends the part used for the trial costs, first_all
// the whole block of the phase. current is the cost of the last accepted configuration and best
// the lowest seen in the phase. switches_off, once set, stays set for the rest of the search call,
// later phases included.
struct Search_State {
    int pattern = 1;
    int phase = 1;
    int offset = 0;
    int nat = 0;
    int nre = 0;
    int top = 0, bottom = 0, first_all = 0;
    float observed = 0.0f;
    float current = 0.0f, best = 0.0f;
    int trials = 0;
    std::string label;
    bool switches_off = false;
};

float Evaluate(Refinement_Job& job, Search_State& s, int first, int last, float observed) {
    // The counter advances before the cost is called, so each evaluation carries a new cycle
    // number. The rigid-body groups are set up again on that account, and a call with an unchanged
    // number could work with the groups of an earlier trial.
    ++job.Job.Current_Cycle;
    float cost = 0.0f;
    Annealing_Routines.Cost(job, s.pattern, s.phase, s.offset, first, last, observed, cost, std::nullopt);
    return cost;
}

// The random start of a phase with magnetic domains: the flagged parameters and the
// dependent population are drawn and normalised to a sum of 1.
void Draw_Domain_Start(Refinement_Job& job, int phase, int nre, Annealing_Work& w) {
    Magnetic_Domain_Set_Record* set = Phase_Domain_Set(job, phase);
    if (!set) return;
    std::vector<int> flagged;
    for (int l = 1; l <= nre; ++l)
        if (Flagged(job, l)) flagged.push_back(l);
    // Without a flagged parameter there is no box to draw the dependent population in: the
    // populations stay as read.
    if (flagged.empty()) return;
    std::vector<float> v;
    for (int l : flagged) v.push_back(Low(job, l) + Uniform() * (High(job, l) - Low(job, l)));
    const int last = flagged.back();
    // The dependent population has no limits of its own and borrows the box of the last flagged
    // parameter.
    v.push_back(Low(job, last) + Uniform() * (High(job, last) - Low(job, last)));
    float total = 0.0f;
    for (float x : v) total += x;
    if (total > 0.0f)
        for (float& x : v) x /= total;
    const int n = Domain_Count(*set);
    for (std::size_t j = 0; j < flagged.size(); ++j) {
        const int l = flagged[j];
        w.x[std::size_t(l - 1)] = v[j];
        for (int d = 0; d < n; ++d)
            for (std::size_t k = 0; k < 2; ++k)
                if (int(set->Domain[std::size_t(d)].Population_Param_Number[k]) == Search_Parameter(job, l))
                    set->Domain[std::size_t(d)].Population[k] = v[j];
    }
    // The dependent population belongs to the last domain: its second entry when the set has
    // chirality, otherwise its first.
    if (n > 0) set->Domain[std::size_t(n - 1)].Population[set->Chirality ? 1 : 0] = v.back();
}

// The moves change the populations one at a time, so their sum drifts from 1 during a temperature
// and is restored between temperatures. Both entries of each domain enter the sum. A total that is
// zero, negative or not a number leaves the populations as they are.
void Normalise_Domains(Refinement_Job& job, int phase) {
    Magnetic_Domain_Set_Record* set = Phase_Domain_Set(job, phase);
    if (!set) return;
    const int n = Domain_Count(*set);
    float total = 0.0f;
    for (int d = 0; d < n; ++d) total += set->Domain[std::size_t(d)].Population[0] + set->Domain[std::size_t(d)].Population[1];
    if (!(total > 0.0f)) return;
    for (int d = 0; d < n; ++d)
        for (float& p : set->Domain[std::size_t(d)].Population) p /= total;
}

// One Metropolis decision on a cost change (the draw only for a worse move).
bool Accepts(float delta, float temperature) {
    if (delta <= 0.0f) return true;
    // A worse move uses up a random number even when its probability is 0, while an improvement
    // uses none. Changing that would shift every later draw and give another run from the same
    // seed.
    const float p = Acceptance_Probability(delta, temperature);
    return Uniform() < p;
}

// The model in the job must still hold the accepted trial when this is called, because Store
// receives the job and not the trial values. Only a strictly lower cost is stored, so an equal one
// does not replace the best configuration.
void Accept_State(Refinement_Job& job, Search_State& s, float c_new) {
    s.current = c_new;
    if (c_new < s.best) {
        s.best = c_new;
        Annealing_Routines.Store(job, s.pattern, 1, s.trials, s.phase, s.offset, s.nat, c_new, 0);
    }
}

void Count_Accepted(Temperature_Statistics& t, float delta, float c_new) {
    ++t.Accepted;
    t.Sum_Delta += delta;
    t.Sum_Abs_Delta += std::fabs(delta);
    t.Sum_Delta2 += delta * delta;
    t.Sum_Cost += c_new;
}

// The temperature line to the screen and the reports.
std::string Temperature_Line(int nt, float t, float accepted, float mean_step, const std::string& label, float mean) {
    return runtime::Format("(A,I4,A,F8.4,A,F8.4,A,F8.4,A,F8.4)", " => NT:", nt, " Temp:", t, " (%Acc):", accepted,
                           "  <Step>:", mean_step, "  " + label + ":", mean);
}

// Counts a trial and evaluates its cost: the new cost and its change from the current one.
struct Trial_Cost {
    float c_new = 0.0f, delta = 0.0f;
};

// The change is taken against s.current, so this must run before Accept_State replaces that cost.
// The absolute change is recorded for rejected trials too, since the summary falls back on it when
// a temperature accepts nothing.
Trial_Cost Evaluate_Trial(Refinement_Job& job, Search_State& s, float& last_abs_delta) {
    ++s.trials;
    Trial_Cost c;
    c.c_new = Evaluate(job, s, s.top, s.bottom, s.observed);
    c.delta = c.c_new - s.current;
    last_abs_delta = std::fabs(c.delta);
    return c;
}

// One Metropolis move per search parameter at temperature t; a rejected move is shifted back.
// In the averaging cycles the accepted moves are counted.
void Anneal_Parameter_Moves(Refinement_Job& job, Search_State& s, Search_Reference_Lists& lists, Annealing_Work& w,
                            float t, bool averaging, Temperature_Statistics& stats, float& last_abs_delta) {
    const int nre = s.nre;
    int place = nre;
    for (int l = 1; l <= nre; ++l) {
        const auto il = std::size_t(l - 1);
        float trial = Annealing_Trial_Value(w.x[il], w.step[il], Uniform(), Low(job, l), High(job, l),
                                            job.Parameter_Arrays.JPOUT[il]);
        float shift = trial - w.x[il];
        // Apply_Shift receives place by reference and may move it on through the reference lists.
        // The value before the move is kept so that a rejected shift can be undone from the same
        // place.
        const int place_before = place;
        bool reduced = false;
        Annealing_Routines.Apply_Shift(job, s.pattern, s.phase, l, place, lists, shift, reduced);
        // Apply_Shift may shorten the shift and then sets reduced. The trial value is recomputed
        // from the shift really applied, so that w.x agrees with the model after an acceptance.
        if (reduced) trial = w.x[il] + shift;
        const auto [c_new, delta] = Evaluate_Trial(job, s, last_abs_delta);
        if (!Accepts(delta, t)) {
            // place goes back first, then the negated shift is applied over the same references.
            // shift already includes any reduction, so exactly the applied amount is taken back,
            // and w.x was not yet changed.
            place = place_before;
            float back = -shift;
            bool unused = false;
            Annealing_Routines.Apply_Shift(job, s.pattern, s.phase, l, place, lists, back, unused);
            continue;
        }
        Accept_State(job, s, c_new);
        w.x[il] = trial;
        if (averaging) {
            ++w.accepted[il];
            Count_Accepted(stats, delta, c_new);
        }
    }
}

// One Metropolis move per real/imaginary switch of a basis-function coefficient: the kind is
// drawn anew and kept back on a rejection.
void Anneal_Real_Imag_Switches(Refinement_Job& job, Search_State& s, int nswitch, float t, bool averaging,
                               Temperature_Statistics& stats, float& last_abs_delta) {
    Phase_Record& ph = job.Phase[std::size_t(s.phase - 1)];
    for (int j = 1; j <= nswitch; ++j) {
        const int coefficient = job.Job.Real_Imag_Switch[std::size_t(j - 1)];
        // A number that names no coefficient is passed over without a draw, a trial or an
        // evaluation.
        if (coefficient < 1 || coefficient > Max_Basis_Functions) continue;
        // The selector refers into the phase record, so the new kind takes effect in the model at
        // once and the cost sees it. The draw may return the kind already held, which still counts
        // as a trial and costs an evaluation.
        int& selector = ph.Coefficient_Kind[std::size_t(coefficient - 1)];
        const int kept = selector;
        selector = Uniform() < 0.5f ? 0 : 1;
        const auto [c_new, delta] = Evaluate_Trial(job, s, last_abs_delta);
        if (!Accepts(delta, t)) {
            selector = kept;
            continue;
        }
        Accept_State(job, s, c_new);
        if (averaging) {
            Count_Accepted(stats, delta, c_new);
            ++stats.Accepted_Switches;
        }
    }
}

// Report of temperature nt: the screen and report lines, the mean values, sigmas and steps
// (kept as the parameters' values and sigmas), the temperature file and the live plot.
void Report_Temperature(Refinement_Job& job, Search_State& s, const Annealing_Work& w, int nt, float t,
                        const Temperature_Summary& summary, float mean_step) {
    const int nre = s.nre;
    const std::string line = Temperature_Line(nt, t, summary.Accepted_Percent, mean_step, s.label, summary.Mean_Cost);
    Write_Screen_Message(line);
    Reports("");
    Reports(line);
    Reports(runtime::Format("(A,F10.4,A,E14.5,A,I10)", "   Abs|R-F|:", summary.Mean_Abs_Delta, "     Cp:", summary.Cp,
                            "     Num-RF-Evaluations: ", s.trials));
    Reports(" => Average value of parameters, sigmas and steps:");
    const std::array<std::span<const float>, 3> rows = {w.mean, w.sigma, w.step};
    Write_Parameter_Blocks(job, nre, rows, false);
    for (int l = 1; l <= nre; ++l) {
        // VALX and SVALX are indexed by the parameter number itself, unlike the limits and names,
        // which use the number minus 1. The size tests skip numbers those arrays do not reach.
        const auto p = std::size_t(Search_Parameter(job, l));
        if (p < job.Parameter_Arrays.VALX.size()) job.Parameter_Arrays.VALX[p] = w.mean[std::size_t(l - 1)];
        if (p < job.Parameter_Arrays.SVALX.size()) job.Parameter_Arrays.SVALX[p] = w.sigma[std::size_t(l - 1)];
    }
    Write_Annealing_Temperature_Line(job, nt, t, summary.Mean_Cost, summary.Accepted_Percent, mean_step, summary.Cp,
                                     w.mean);
    if (job.Per_Pattern_Block[std::size_t(s.pattern - 1)].Ls2 == 4) {
        // Counted like every evaluation: the rigid-body groups are set up again for the
        // current configuration, not left at the last rejected trial.
        ++job.Job.Current_Cycle;
        // This evaluation serves only the plot: its cost is discarded, and neither s.current nor
        // the trial count changes.
        float unused = 0.0f;
        Annealing_Routines.Cost(job, s.pattern, s.phase, s.offset, s.top, s.bottom, s.observed, unused, "plot");
        Refinement_Cycle::Cycle_Routines.Live_Plot(job, nt);
    }
}

void Anneal_Phase(Refinement_Job& job, Search_State& s, Search_Reference_Lists& lists, Annealing_Work& w) {
    const int nre = s.nre;
    const int ncycl = job.Job.Nconfg;
    // Check_Schedule makes this at least 1 whenever there is a temperature to run; the means,
    // sigmas and acceptance ratios below divide by it.
    const int nav = ncycl - job.Job.NumThCyc;
    const int navtot = nre * nav;
    const int nswitch = std::clamp(job.Job.Var_Real_Imag, 0, Max_Real_Imag_Switches);
    float t = job.Job.T_ini;
    float last_abs_delta = 0.0f;
    for (int nt = 1; nt <= job.Job.NumTemps; ++nt) {
        // The first temperature is T_ini itself, each further one Anneal times the last.
        if (nt > 1) t *= job.Job.Anneal;
        std::fill(w.sum.begin(), w.sum.end(), 0.0f);
        std::fill(w.sum2.begin(), w.sum2.end(), 0.0f);
        Temperature_Statistics stats;
        for (int cycle = 1; cycle <= ncycl; ++cycle) {
            const bool averaging = cycle > job.Job.NumThCyc;
            Anneal_Parameter_Moves(job, s, lists, w, t, averaging, stats, last_abs_delta);
            Write_Annealing_Cycle_Output(job, s.pattern, s.phase, s.offset, nt, t, s.current, w.x);
            if (averaging)
                for (std::size_t l = 0; l < std::size_t(nre); ++l) {
                    // Every averaging cycle contributes the value standing at its end, whether or
                    // not its move was accepted. A rejected move thus counts the old value again,
                    // as Metropolis averages require.
                    w.sum[l] += w.x[l];
                    w.sum2[l] += w.x[l] * w.x[l];
                }
            if (nswitch > 0 && !s.switches_off) {
                // the temperature's last cycle may be the phase's: its snapshot before the
                // switches move the model on
                if (cycle == ncycl) Write_Pending_Annealing_Snapshot(job, s.phase, s.offset, false);
                Anneal_Real_Imag_Switches(job, s, nswitch, t, averaging, stats, last_abs_delta);
            }
        }

        const Temperature_Summary summary = Summarise_Temperature(stats, navtot, s.current, last_abs_delta, t);
        // Switches stop once fewer than 5 percent succeed, measured against navtot: with 10
        // parameters and 40 averaging cycles, fewer than 20 accepted switches in a temperature end
        // them.
        if (summary.Switch_Percent < 5.0f) s.switches_off = true;
        float mean_step = 0.0f;
        for (std::size_t l = 0; l < std::size_t(nre); ++l) {
            w.mean[l] = w.sum[l] / float(nav);
            // Rounding can make the difference slightly negative for a parameter that hardly
            // moved; the absolute value keeps the square root defined.
            w.sigma[l] = std::sqrt(std::fabs(w.sum2[l] / float(nav) - w.mean[l] * w.mean[l]));
            mean_step += w.step[l];
        }
        mean_step /= float(nre);
        // The phase's last temperature: the snapshot of its last cycle, before the report
        // evaluates the configuration again.
        const bool adapted = job.Job.NAlgor == 0 || job.Job.NAlgor == 1;
        // This repeats the stopping tests made after the report, because the snapshot has to be
        // written before the report evaluates the model again. A change to either break below must
        // be made here as well. Accept serves as the limit for both the acceptance percentage and
        // the mean step.
        const bool last = nt == job.Job.NumTemps || summary.Accepted_Percent <= job.Job.Accept ||
                          (adapted && mean_step < job.Job.Accept);
        if (last) Write_Pending_Annealing_Snapshot(job, s.phase, s.offset, true);
        Report_Temperature(job, s, w, nt, t, summary, mean_step);

        if (summary.Accepted_Percent <= job.Job.Accept) break;
        if (adapted) {
            if (mean_step < job.Job.Accept) break;
            for (int l = 1; l <= nre; ++l) {
                const auto il = std::size_t(l - 1);
                // Here the ratio belongs to one parameter and leaves out the switches. 32
                // acceptances in 40 averaging cycles give 0.8, which doubles the step for c = 2,
                // up to the box width. The steps just reported are the ones used at this
                // temperature; the new ones apply from the next.
                const float ratio = float(w.accepted[il]) / float(nav);
                w.step[il] = Adapted_Step(w.step[il], w.c[il], ratio, High(job, l) - Low(job, l));
            }
        }
        Normalise_Domains(job, s.phase);
        std::fill(w.accepted.begin(), w.accepted.end(), 0);
    }
}

void Report_Best_Configurations(const Refinement_Job& job, const Search_State& s) {
    Write_Screen_Message("");
    Write_Screen_Message_Values("BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:", s.phase, 0.0f, 1);
    Reports("");
    Reports(runtime::Format("(5X,A,I3)", "BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:", s.phase));
    Reports("");
    All_Three(runtime::Format("(A,I6,A)", " -> Configuration parameters (", job.Job.Num_Ref, " reflections):"));
    Reports("");
    const int kept = std::clamp(job.Job.Nsolu, 0, Max_Solutions);
    const std::string label(LTMD_Text_Utilities::Trim_Right(s.label));
    std::vector<float> values(std::size_t(s.nre), 0.0f);
    for (int k = 1; k <= kept; ++k) {
        Write_Screen_Message("   ");
        Reports("");
        All_Three(runtime::Format("(A,I2,1X,A,A,F8.3,A)", " Sol#:", k, label, ": ", job.Solution_Costs[std::size_t(k)],
                                  " :: "));
        for (int l = 1; l <= s.nre; ++l) {
            const int p = Search_Parameter(job, l);
            // SOLUC is indexed from 0 by parameter number and solution, whereas Solution_Costs
            // uses the rank k directly. An entry outside the table is shown as 0.
            const bool held = p >= 1 && p <= job.Parameter_Arrays.SOLUC.Rows && k <= job.Parameter_Arrays.SOLUC.Columns;
            values[std::size_t(l - 1)] = held ? job.Parameter_Arrays.SOLUC(p - 1, k - 1) : 0.0f;
        }
        const std::array<std::span<const float>, 1> rows = {values};
        Write_Parameter_Blocks(job, s.nre, rows, true);
    }
}

// The observed and calculated profile of the best configuration, after a profile search.
void List_Best_Profile(const Refinement_Job& job) {
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, std::string(92, '-'));
    runtime::Write_Line(Listing_Unit,
                        "--- OBSERVED AND CALCULATED PROFILE FOR THE BEST CONFIGURATION USING SIMULATED ANNEALING ---");
    runtime::Write_Line(Listing_Unit, std::string(92, '-'));
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, "");
    const auto& points = job.Profile_Intensity_Data.Points;
    // The count is limited to the points held, and a negative Npoi lists nothing. The background
    // is added to both the observed and the calculated intensity.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(job.Profile_Intensity_Data.Npoi, 0)), points.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Profile_Intensity_Point& q = points[i];
        runtime::Write(Listing_Unit, "(4F14.5)", q.Abscissa, q.yobs + q.backg, q.ycal + q.backg, q.backg);
    }
}

// The reflections of the phase: positions first_all..top of the pattern's arrays.
void Reflection_Block(const Refinement_Job& job, Search_State& s) {
    const Pattern_Record& pr = job.Per_Pattern_Block[std::size_t(s.pattern - 1)];
    int maxreflx = int(std::min<std::int64_t>(job.Refinement_Limits.MaxREFLX, job.Reflection_Arrays.FOBS.Rows));
    if (s.pattern > job.Reflection_Arrays.FOBS.Columns || s.pattern > job.Reflection_Arrays.SIGM.Columns) maxreflx = 0;
    int S = 0;
    for (int k = 1; k <= s.phase; ++k) S += std::max(pr.Phase[std::size_t(k - 1)].NrefInt, 0);
    const int nref = std::max(pr.Phase[std::size_t(s.phase - 1)].NrefInt, 0);
    s.top = maxreflx - S + nref;
    s.first_all = std::max(maxreflx - S + 1, 1);
    // A phase without reflections, or a pattern with no column in the arrays, gets an empty range
    // with top one below first_all, so the loops over it do not run.
    if (s.top < s.first_all) s.top = s.first_all - 1;
}

void Search_Phase(Refinement_Job& job, Search_State& s, Search_Reference_Lists& lists, Annealing_Work& w,
                  const std::vector<float>& control_steps) {
    const int p = s.phase;
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(s.pattern - 1)].Phase[std::size_t(p - 1)];
    const int nre = s.nre;

    Write_Annealing_Phase_Header(job, s.pattern, p);
    Reflection_Block(job, s);
    s.offset = 0;
    // The atoms of all phases lie one after another, so the phase's first atom follows those of
    // the phases before it.
    for (int k = 1; k < p; ++k) s.offset += std::max(job.Phase[std::size_t(k - 1)].Nat, 0);
    s.nat = std::clamp(ph.Nat, 0, std::max(Max_Atoms - s.offset, 0));

    // The whole block is tabulated, not just the part used for the trials, because the final
    // evaluation of the phase runs down to first_all.
    Annealing_Routines.Tabulate(job, s.pattern, p, s.offset, s.top, s.first_all, Search_Reciprocal_Metric(pp));

    const int nref = s.top - s.first_all + 1;
    // Zero or too large a number means all reflections of the phase. For top = 800 and Num_Ref =
    // 100 the search uses 701 to 800. The limited number stays in the job, where the report reads
    // it and the next searched phase starts from it.
    if (job.Job.Num_Ref == 0 || job.Job.Num_Ref > nref) job.Job.Num_Ref = nref;
    s.bottom = std::max(s.top - job.Job.Num_Ref + 1, s.first_all);
    job.Job.Current_Cycle = 0;

    s.observed = 0.0f;
    for (int r = s.bottom; r <= s.top; ++r) {
        const float fobs = job.Reflection_Arrays.FOBS(r - 1, s.pattern - 1);
        // Only reflections at or above Rmub sigmas and with a positive observed value enter the
        // sum handed to the cost as its observed total.
        if (fobs >= pp.Rmub * job.Reflection_Arrays.SIGM(r - 1, s.pattern - 1) && fobs > 0.0f) s.observed += fobs;
    }
    const int kept = std::clamp(job.Job.Nsolu, 0, Max_Solutions);
    for (int k = 1; k <= kept; ++k) job.Solution_Costs[std::size_t(k)] = No_Cost_Yet;

    for (int l = 1; l <= nre; ++l) {
        const auto il = std::size_t(l - 1);
        // With NAlgor 0 an unflagged parameter starts with a step as wide as its box and lets the
        // adaptation narrow it; the others start from the control file's step.
        w.step[il] = (job.Job.NAlgor == 0 && !Flagged(job, l)) ? High(job, l) - Low(job, l) : control_steps[il];
        w.c[il] = 2.0f;
        w.accepted[il] = 0;
    }

    if (job.Job.InitConf == 1) {
        Annealing_Routines.Collect_Values(job, s.pattern, p, s.offset, s.nat);
        for (int l = 1; l <= nre; ++l)
            w.x[std::size_t(l - 1)] = job.Parameter_Arrays.DVX[std::size_t(Search_Parameter(job, l) - 1)];
    } else {
        const bool domains = Phase_Domain_Set(job, p) != nullptr;
        // The domain populations are drawn first because the loop below does not draw flagged
        // parameters of a phase with domains; it only passes their w.x values on to the model.
        Draw_Domain_Start(job, p, nre, w);
        for (int l = 1; l <= nre; ++l) {
            // A flagged parameter of a phase without domains has no other source of a start
            // value: it is drawn in its box like the others.
            if (!Flagged(job, l) || !domains) w.x[std::size_t(l - 1)] = Low(job, l) + Uniform() * (High(job, l) - Low(job, l));
            Annealing_Routines.Set_Parameter(job, s.pattern, p, s.offset, s.nat, Search_Parameter(job, l),
                                             w.x[std::size_t(l - 1)]);
        }
    }

    Annealing_Routines.Build_References(job, s.pattern, p, s.nat, s.offset, nre, lists);
    const float cost0 = Evaluate(job, s, s.top, s.bottom, s.observed);
    s.current = s.best = cost0;
    s.trials = 0;
    // The start is stored as the first best configuration, so Load_Best has something to restore
    // even when no trial improves on it.
    Annealing_Routines.Store(job, s.pattern, 1, 1, p, s.offset, s.nat, cost0, 0);

    Write_Screen_Message("");
    Write_Screen_Message(Banner);
    Write_Screen_Message("");
    Reports("");
    Reports(Banner);
    Reports("");
    All_Three(runtime::Format("(A,F8.2)", " => Initial configuration cost: ", cost0));
    All_Three(" => Initial configuration state vector: ");
    const std::array<std::span<const float>, 1> rows = {w.x};
    Write_Parameter_Blocks(job, nre, rows, true);

    Anneal_Phase(job, s, lists, w);

    // The annealing ends at the last accepted configuration, which need not be the best. The best
    // one is put back before R_Bragg is evaluated over the whole block with SumF2 as the observed
    // sum, and the magnetic coefficients are listed from it too.
    Annealing_Routines.Load_Best(job, s.pattern, p, s.offset, s.nat);
    pp.R_Bragg = Evaluate(job, s, s.top, s.first_all, pp.SumF2);
    Report_Best_Configurations(job, s);
    if (Negative_Form(ph.Jbt)) Annealing_Routines.Magnetic_Coefficients(job, s.pattern, p, s.offset);
}


}  // namespace

void Simulated_Annealing_Search(Refinement_Job& job, int pattern, int nre) {
    if (pattern < 1 || pattern > Max_Patterns) return;
    // The check precedes the seeding and the opening of the files, so a refused schedule leaves no
    // files behind, and the copy of nre steps below relies on DVX being long enough.
    Check_Schedule(job, nre);
    Seed_Search_Random_Numbers(job);
    const Pattern_Record& pr = job.Per_Pattern_Block[std::size_t(pattern - 1)];

    Search_State s;
    s.pattern = pattern;
    s.nre = nre;
    s.label = (pr.Ipr == -1 || pr.Ipr == -2) ? "<Rp-Factor(y)> " : "<R-factor(F2)> ";
    Open_Annealing_Files(job, pattern);
    s.switches_off = false;

    // The steps read from the control file: every searched phase starts from them.
    std::vector<float> control_steps(job.Parameter_Arrays.DVX.begin(), job.Parameter_Arrays.DVX.begin() + nre);
    Annealing_Work w;
    w.Size(nre);
    Search_Reference_Lists& lists = job.Annealing_Reference_Lists;
    bool searched = false;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int p = 1; p <= nph; ++p) {
        const Phase_Pattern_Record& pp = pr.Phase[std::size_t(p - 1)];
        if (pp.Itypdata == 2) s.label = "<R-factor(Flip)>";
        // Tested last, so the chi-squared label takes precedence over the others.
        if (job.Job.Accept_Negative) s.label = "<Chi-squared>  ";
        if (std::abs(pp.Irf) != 4) continue;
        s.phase = p;
        Search_Phase(job, s, lists, w, control_steps);
        searched = true;
    }
    // The steps reached in the last searched phase replace those in DVX. Without a searched phase
    // w.step holds only zeros, which would wipe out the steps read from the control file.
    if (searched)
        std::copy(w.step.begin(), w.step.end(), job.Parameter_Arrays.DVX.begin());
    Close_Annealing_Files(job, pattern);
    Annealing_Routines.Write_Solutions(job, pattern);
    if (pr.Ipr == -1 || pr.Ipr == -2) List_Best_Profile(job);
}

}  // namespace Refinement_Search
