// Write_Cycle_Results: the opening of the cycle's results, the shifts of every phase's atom
// quantities with their listing, then the profile, pattern and closing steps.
#include "refinement/cycle/cycle_results.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/cycle_closing.hpp"
#include "refinement/cycle/held_parameters.hpp"
#include "refinement/cycle/cycle_results_internal.hpp"
#include "refinement/cycle/phase_listing.hpp"
#include "refinement/cycle/parameter_bounds.hpp"
#include "refinement/cycle/profile_results.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/cycle/shift_limits.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
// The phase kinds of the model (Phase_Kind names the listing's kind here).
using Kind = Refinement_Model::Phase_Kind;

namespace {

// Value of `code` that marks a converged cycle. It makes the cycle final even when c has not
// reached NCY.
constexpr int Convergence_Code = 123;

// The standard deviation of parameter n before its multiplier (NaN when it cannot be computed).
float Parameter_Sigma(Refinement_Job& job, int n) {
    return Refined_Parameter_Sigma(job, n, &job.Cycle_Loop_State.Conditioning);
}

void Write_Form_Factor_Warning() {
    Write_Screen_Message(" Warning! A form-factor parameter is undergoing a crazy variation!");
    Write_Screen_Message(" Program is fixing such parameter to its previous value! ");
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, " ----> Warning! Some form-factor parameter is undergoing a crazy variation!");
    runtime::Write_Line(Listing_Unit, "       Program is fixing such parameter to its previous value (s.d. unreliable)");
}

// Resets the per-cycle state and decides Final and Listing, so it has to run before any phase is
// treated: the shift, listing and closing steps all read what it sets.
void Start_Cycle(Refinement_Job& job, int c, int code) {
    Cycle_Results_Work& work = job.Cycle_Results_State;
    work.Fit_Method_Label.fill("L.S.");
    const auto max_param = std::size_t(std::max(job.Refinement_Limits.MaxPARAM, 0));
    // One flag per possible parameter, all cleared, so that each parameter can be recorded anew in
    // this cycle. A negative MaxPARAM gives an empty array.
    work.Stored_This_Cycle.assign(max_param, 0);
    work.Out_Of_Limits = 0;
    work.Structural = false;
    // Without this reset Shift_Atom_Quantity would find last cycle's marks still set and return
    // before moving any value.
    for (auto& atom : job.Shifted_This_Cycle) atom.reset();
    if (job.Job.Nre != 0) {
        auto& iana = job.Parameter_Arrays.IANA;
        // Only the entries of refined parameters are cleared, and never more than the array holds.
        const std::size_t n = std::min(iana.size(), std::size_t(std::max(job.Job.N_Refined_Parameters, 0)));
        std::fill(iana.begin(), iana.begin() + std::ptrdiff_t(n), 0);
    }
    for (int p = 1; p <= Model_View_Pattern_Count(job); ++p) {
        const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
        if (r.Pattern_Flag != 0 && r.Iwg == 1) work.Fit_Method_Label[std::size_t(p - 1)] = "M.L.";
    }
    work.Final = c == job.Job.NCY || code == Convergence_Code;
    // Final implies Listing, so the last cycle is written in full whatever Sho says; Sho = 0 lists
    // every cycle.
    work.Listing = work.Final || job.Job.Sho == 0;

    if (work.Listing) {
        runtime::Write_Line(Listing_Unit, " " + std::string(120, '+'));
        runtime::Write_Line(Listing_Unit, "");
        runtime::Write(Listing_Unit, "(A,I4)", " => CYCLE No.: ", c);
    }
    if (code == Convergence_Code) {
        Write_Screen_Message("");
        Write_Screen_Message_Values(" Convergence reached at this CYCLE !!!!: CYCLE No.", c, 0.0f, 1);
        runtime::Write_Line(Listing_Unit, " =>  Convergence reached at this CYCLE !!!!");
        runtime::Write_Line(Listing_Unit, " =>  Parameter shifts set to zero");
    }
    if (work.Final) {
        runtime::Write_Line(Summary_Unit, "");
        runtime::Write_Line(Summary_Unit, " ==> RESULTS OF REFINEMENT:");
        runtime::Write_Line(Summary_Unit, "");
        runtime::Write_Line(Summary_Unit, "");
        runtime::Write(Summary_Unit, "(A,I4)", " => No. of fitted parameters: ", job.Job.N_Refined_Parameters);
        runtime::Write_Line(Summary_Unit, "");
        // what the screen and the listing say of the deviations printed as NaN below
        auto lines = Summary_Deviation_Lines(job, c, job.Cycle_Loop_State.Conditioning, job.Cycle_Loop_State.Held);
        for (const std::string& line : Bound_End_Lines(job)) lines.push_back(line);
        for (const std::string& line : lines) runtime::Write_Line(Summary_Unit, line);
        if (!lines.empty()) runtime::Write_Line(Summary_Unit, "");
    }
    // The statistics are formed here, before this call applies any shift to the model.
    if (job.Job.Cry == 0 && Cycle_Results_Calls.Global_Statistics) {
        for (int p = 1; p <= Model_View_Pattern_Count(job); ++p) {
            const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
            if (r.Pattern_Flag != 0 && !r.Int) Cycle_Results_Calls.Global_Statistics(job, p);
        }
    }
}

// The atom quantities of one phase, block by block; each atom is listed after its shifts.
void Treat_Phase(Refinement_Job& job, int phase, int atom_offset) {
    // Cycle_Shifts and Cycle_Sigmas are work arrays indexed by quantity alone and reused for every
    // atom. Each block must therefore shift one atom and list it before going on to the next, or
    // the listing would show another atom's numbers.
    Cycle_Results_Work& work = job.Cycle_Results_State;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Listing_Kind kind = Phase_Kind(job, phase);
    work.Structural = kind.Structural;
    // The phase's atoms are a run in the shared atom table: with offset 10 and 4 atoms they are
    // atoms 11 to 14. The clamp keeps the run inside the table.
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - atom_offset);
    const int first = atom_offset + 1;
    const int last = atom_offset + nat;
    const int level = ph.Atom_Line_Level;
    const Kind phase_kind = Phase_Kind_Of(ph);

    List_Phase_Headings(job, phase, kind);

    // Phases without the full atom set stop at quantity 5 here; their remaining magnetic
    // quantities are left to Magnetic_Results further down.
    const int quantities = kind.Full_Atom ? 8 : 5;
    for (int atom = first; atom <= last; ++atom) {
        for (int k = 1; k <= quantities; ++k) Shift_Atom_Quantity(job, atom, k, job.Job.R_at, false);
        List_Atom_Line(job, phase, atom, kind);
    }

    if (kind.Waves) {
        List_Wave_Headings(job);
        for (int atom = first; atom <= last; ++atom) {
            const int waves = std::clamp(job.Atom[std::size_t(atom - 1)].Nki, 0, Max_Displacement_Waves);
            if (waves == 0) {
                // An atom without waves is still listed, so the first wave's slots are zeroed to
                // keep the previous atom's values out of its line.
                for (int k = 19; k <= 25; ++k) work.Cycle_Shifts[std::size_t(k - 1)] = work.Cycle_Sigmas[std::size_t(k - 1)] = 0.0f;
            }
            // Each wave takes seven consecutive quantities from 19 on: wave t = 0 uses 19 to 25, t
            // = 1 uses 26 to 32.
            for (int t = 0; t < waves; ++t)
                for (int k = 19 + 7 * t; k <= 25 + 7 * t; ++k) Shift_Atom_Quantity(job, atom, k, job.Job.R_at, false);
            List_Atom_Waves(job, atom, kind);
        }
    }

    if (kind.Structural && (level == 1 || level == 3 || level == 4 || kind.Magnetic_Betas)) {
        List_Displacement_Headings(job, phase);
        // Rigid-body phases use quantities 9 to 15 in this block, all others 13 to 18. These
        // shifts are relaxed by R_an, where the blocks above use R_at.
        const int from = phase_kind == Kind::Rigid_Body ? 9 : 13;
        const int to = phase_kind == Kind::Rigid_Body ? 15 : 18;
        for (int atom = first; atom <= last; ++atom) {
            for (int k = from; k <= to; ++k) Shift_Atom_Quantity(job, atom, k, job.Job.R_an, false);
            List_Atom_Displacements(job, phase, atom, kind);
        }
    }

    if (kind.Structural && (level == 3 || level == 4)) {
        List_Form_Factor_Headings(job);
        for (int atom = first; atom <= last; ++atom) {
            if (Positive_Form_Of(ph.Jbt, Phase_Kind::Rigid_Body) && job.Atom[std::size_t(atom - 1)].N_t < 4) continue;
            // This range overlaps quantities that the blocks above may have shifted already. The
            // marks in Shifted_This_Cycle stop a second move; only the shift and deviation for the
            // listing are formed again. The form-factor clamp acts just on quantities moved here
            // for the first time.
            for (int k = 13; k <= Atom_Parameter_Slots; ++k) Shift_Atom_Quantity(job, atom, k, job.Job.R_an, true);
            List_Atom_Form_Factors(job, atom);
        }
    }

    List_Restraint_Summaries(job, phase);

    if (!kind.Full_Atom && Cycle_Results_Calls.Magnetic_Results)
        Cycle_Results_Calls.Magnetic_Results(job, nat, phase, atom_offset, work.Out_Of_Limits, kind.Negative_Jbt,
                                             work.Listing, work.Final, work.Stored_This_Cycle);

    if (Cycle_Results_Calls.Profile_Results) {
        for (int p = 1; p <= Model_View_Pattern_Count(job); ++p) {
            const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
            if (r.Pattern_Flag != 0 && r.Phase[std::size_t(phase - 1)].Contribution != 0)
                Cycle_Results_Calls.Profile_Results(job, p, phase, work.Out_Of_Limits, work.Listing, work.Final,
                                                    work.Stored_This_Cycle);
        }
    }
}

}  // namespace

// Keeps every loop over patterns within the fixed per-pattern arrays, and gives no passes for a
// negative count.
int Model_View_Pattern_Count(Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }

// Order matters here: the shift and deviation are formed first, since the listing needs them even
// for a quantity already moved; then the mark is tested, the value moved, and the result recorded.
void Shift_Atom_Quantity(Refinement_Job& job, int atom, int k, float relaxation, bool form_factor_clamp) {
    Cycle_Results_Work& work = job.Cycle_Results_State;
    if (atom < 1 || atom > Max_Atoms || k < 1 || k > Atom_Parameter_Slots) return;
    Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const auto slot = std::size_t(k - 1);
    float& shift = work.Cycle_Shifts[slot];
    float& sigma = work.Cycle_Sigmas[slot];
    const int n = a.Param_Number[slot];
    auto& par = job.Parameter_Arrays;
    // A quantity tied to no parameter, or to a number beyond VX, lists zeros and keeps its value.
    if (n < 1 || std::size_t(n) > par.VX.size()) {
        shift = 0.0f;
        sigma = 0.0f;
        return;
    }
    // The multiplier scales both results, but relaxation scales only the shift: with m = 2,
    // relaxation 0.5, VX = 0.01 and a parameter deviation of 0.005, the shift is 0.01 and the
    // deviation 0.01. The deviation takes the magnitude, so a negative m gives no negative
    // deviation.
    const float m = a.Code[slot];
    sigma = std::fabs(Parameter_Sigma(job, n) * m);
    shift = relaxation * m * par.VX[std::size_t(n - 1)];
    auto& done = job.Shifted_This_Cycle[std::size_t(atom - 1)];
    if (done.test(slot)) return;  // listed again by a later block, shifted once
    // A shift of exactly 10 still passes; 10.5 or -12 is replaced by 0. The quantity then goes on
    // through the steps below with a zero shift, so it is still marked as done and passed on for
    // recording.
    if (form_factor_clamp && std::fabs(shift) > 10.0f) {
        shift = 0.0f;
        sigma = 0.0f;
        Write_Form_Factor_Warning();
    }
    float& value = a.Param[slot];
    // Limits apply only in a job with box limits and to numbers within the refined count;
    // otherwise the shift is added as it stands.
    if (job.Job.Nre != 0 && n <= job.Job.N_Refined_Parameters)
        Apply_Shift_Within_Limits(job, value, shift, m, n, work.Out_Of_Limits);
    else
        value += shift;
    done.set(slot);
    // Comes after the move so that the new value is recorded together with its shift. The
    // restraint listing at the end of the cycle subtracts the two to get the value before the
    // shift.
    Record_Parameter(job, n, m, value, sigma, shift);
}

void Record_Parameter(Refinement_Job& job, int n, float multiplier, float value, float sigma, float shift) {
    // Refined_Shift takes the shift first and the deviation second, the reverse of this function's
    // own argument order; both are floats, so a swap would compile unnoticed.
    Store_Refined_Values(job, job.Cycle_Results_State.Stored_This_Cycle, n, multiplier, value, Refined_Shift{shift, sigma});
}

// Runs the steps in a fixed order: reset, phases, pattern globals, closing. The count of shifts
// out of limits and the stored flags build up along the way, so the closing report has to come
// last.
void Write_Cycle_Results(Refinement_Job& job, int c, int code) {
    Cycle_Results_Work& work = job.Cycle_Results_State;
    Start_Cycle(job, c, code);
    int atom_offset = 0;
    for (int phase = 1; phase <= std::clamp(job.Job.Nph, 0, Max_Phases); ++phase) {
        const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
        const int nat = std::clamp(ph.Nat, 0, Max_Atoms - atom_offset);
        if (!ph.Phase_Without_Refined_Pattern) Treat_Phase(job, phase, atom_offset);
        // The offset moves on even for a skipped phase, whose atoms still occupy their places in
        // the table. Phases with 3, 2 and 4 atoms start at offsets 0, 3 and 5 whether or not the
        // second is treated.
        atom_offset += nat;
    }
    if (Cycle_Results_Calls.Pattern_Globals)
        Cycle_Results_Calls.Pattern_Globals(job, c, work.Listing, work.Final, work.Out_Of_Limits,
                                            work.Stored_This_Cycle, work.Fit_Method_Label);
    Write_Cycle_Closing(job, c);
}

// Builds the table behind Cycle_Results_Calls. The steps called through it in Write_Cycle_Results
// and the closing test their entry first, so a null entry there skips the step.
Cycle_Results_Routines Default_Cycle_Results_Routines() {
    Cycle_Results_Routines r{};
    r.Pattern_Globals = &Write_Pattern_Global_Results;
    r.Profile_Results = &Write_Profile_Results;
    r.Magnetic_Results = &Write_Magnetic_Cycle_Results;
    r.Phase_R_Factors = &Write_Phase_R_Factors;
    r.Fourier_Smooth = &Fourier_Smooth_Pattern;
    r.Global_Statistics = &Refinement_Setup::Pattern_Global_Statistics;
    r.Analyse_U_Tensor = nullptr;
    return r;
}

}  // namespace Refinement_Cycle
