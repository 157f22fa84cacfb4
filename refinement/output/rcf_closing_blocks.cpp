// The control file's closing blocks: limits of the selected parameters (with steps and
// boundary conditions for simulated annealing), the search and single-crystal parameters,
// the linear restraints and the range of the pattern to plot.
#include "library/maths/text_trim.hpp"
#include "refinement/output/rcf_closing_blocks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "refinement/output/rcf_writer.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;

namespace {

void Line(int unit, std::string_view text) { runtime::Write(unit, "(a)", text); }

// Limit rows the parameter tables can hold, and whether a parameter number has a slot.
int Limit_Rows(const Refinement_Job& job) {
    const auto& a = job.Parameter_Arrays;
    return int(std::min({a.ILI.size(), a.DVX.size(), a.VX.size(), a.JPOUT.size(), std::size_t(std::max(job.Job.Nre, 0))}));
}
bool Parameter_Held(const Refinement_Job& job, int number) {
    const auto& a = job.Parameter_Arrays;
    return number >= 1 && std::size_t(number) <= std::min({a.VLIM1.size(), a.VLIM2.size(), a.NAMPAR.size()});
}

// The name closing a limits line: padded to 20 characters, a longer name whole (the reader
// takes the line's numbers; the name is rebuilt from the codes).
std::string Limits_Line_Name(const std::string& name) { return Fixed_Length(name, std::max<std::size_t>(name.size(), 20)); }

// The refinement-parameter number of profile slot s of a phase in a pattern: the decoded
// number while the codes are decoded, else the number the codeword carries.
int Slot_Parameter(const Refinement_Job& job, const Phase_Pattern_Record& r, int slot) {
    const auto i = std::size_t(slot - 1);
    return job.Job.Codes_Decoded ? r.Profile_Param_Number[i] : Split_Codeword(r.Profile_Code[i]).Number;
}

void Write_Limits(Refinement_Job& job, int unit) {
    auto& a = job.Parameter_Arrays;
    const bool annealing = std::abs(job.Job.Cry) > 2;
    Line(unit, annealing ? "! Limits for selected parameters (+ steps & BoundCond for SA):"
                         : "! Limits for selected parameters :");
    const int rows = Limit_Rows(job);
    for (int l = 1; l <= rows; ++l) {
        const auto il = std::size_t(l - 1);
        const int number = a.ILI[il];
        float step = 0.0f;
        int bound = 0;
        if (annealing) {
            // A step given negative is written negative again, at least 0.001 in size; its
            // magnitude is taken so that a second writing keeps it.
            if (a.VX[il] > 0.01f) a.DVX[il] = -std::max(std::fabs(a.DVX[il]), 0.001f);
            step = a.DVX[il];
            bound = a.JPOUT[il];
        } else if (!Refinement_Model::Values_Made_Ready_For_The_Run()) {
            // The editor writes the step (negative again when it was read so) and the boundary
            // condition back as the file gave them.
            step = a.VX[il] > 0.01f ? -a.DVX[il] : a.DVX[il];
            bound = a.JPOUT[il];
        }
        const bool held = Parameter_Held(job, number);
        const auto ip = std::size_t(std::max(number - 1, 0));
        runtime::Write_Keeping_Digits(unit, "(i4,3f12.4,i4,2x,a)", number, held ? a.VLIM1[ip] : 0.0f, held ? a.VLIM2[ip] : 0.0f,
                       step, bound, Limits_Line_Name(held ? a.NAMPAR[ip] : std::string()));
    }
}

void Write_Search_Parameters(Refinement_Job& job, int unit) {
    if (job.Job.Cry == 2) {
        Line(unit, "! Nconfg   Nsolu  Num_Ref  Nscalef");
        runtime::Write(unit, "(4i8)", job.Job.Nconfg, job.Job.Nsolu, job.Job.Num_Ref, job.Job.Nscalef);
        return;
    }
    if (job.Job.Cry != 3) return;
    // The sign the reader took off Accept goes back on it.
    if (job.Job.Accept_Negative) job.Job.Accept = -std::fabs(job.Job.Accept);
    const int seed = job.Job.Random_Seeds[0];
    const bool editor = Refinement_Model::Process_Settings.Model_Build_Kind == Model_Build::Editor;
    if (seed != 0) {
        Line(unit, editor ? "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random"
                          : "!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random");
        runtime::Write_Keeping_Digits(unit, editor ? "(3f8.3,3i9,i13)" : "(f9.5,f9.4,f9.5,3i9,i13)", job.Job.T_ini, job.Job.Anneal,
                       job.Job.Accept, job.Job.NumTemps, job.Job.NumThCyc, job.Job.InitConf, seed);
    } else {
        Line(unit, editor ? "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf"
                          : "!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf");
        runtime::Write_Keeping_Digits(unit, editor ? "(3f8.3,3i9)" : "(f9.5,f9.4,f9.5,3i9)", job.Job.T_ini, job.Job.Anneal, job.Job.Accept,
                       job.Job.NumTemps, job.Job.NumThCyc, job.Job.InitConf);
    }
    Line(unit, "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor");
    runtime::Write(unit, "(5i8)", job.Job.Nconfg, job.Job.Nsolu, job.Job.Num_Ref, job.Job.Nscalef, job.Job.NAlgor);
    Line(unit, "! ISwap     Var-Real/Imag");
    runtime::Write(unit, "(2i8)", job.Job.ISwap, job.Job.Var_Real_Imag);
    if (job.Job.Var_Real_Imag != 0 && job.Phase[0].Isy == -2) {
        Line(unit, "! Coefficients for Real/Imag switch");
        const int count = std::clamp(job.Job.Var_Real_Imag, 0, Max_Real_Imag_Switches);
        if (count > 0)
            runtime::Write(unit, "(12i8)", std::span<const int>(job.Job.Real_Imag_Switch.data(), std::size_t(count)));
    }
}

void Write_Single_Crystal_Parameters(const Refinement_Job& job, int unit) {
    if (job.Job.Cry != 4) return;
    Line(unit, "! Parameters for Single X-tal calculations");
    Line(unit, "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat");
    runtime::Write_Keeping_Digits(unit, "(f8.4,2i8,2f10.5,i5)", job.Job.Lambda, job.Job.itypd, job.Job.ipow, job.Job.Polarp, job.Job.Polarm,
                   job.Job.UB_Given ? 1 : 0);
    if (!job.Job.UB_Given) return;
    Line(unit, "! UB_matrix");
    for (const auto& row : job.Job.UB_matrix) runtime::Write_Keeping_Digits(unit, "(3f12.6)", row);
}

void Write_Linear_Restraints(const Refinement_Job& job, int unit) {
    if (job.Job.NLI <= 0) return;
    runtime::Write(unit, "(a,i2,a)", "!  Set of ", job.Job.NLI, " linear restraints:");
    Line(unit, "!  Identifier, number of coeff., value, sigma / List of coeff & Parameters ");
    for (int i = 1; i <= std::min(job.Job.NLI, Max_Linear_Restraints); ++i) {
        const Linear_Restraint_Record& r = job.Job.Linear_Restraint[std::size_t(i - 1)];
        runtime::Write_Keeping_Digits(unit, "(a,i3,2f16.6,a,f16.6)", Fixed_Length(r.Identifier, 8), r.N_Coeff, r.Restraint_Value,
                       r.Restraint_Sigma, "          -> Current calculated value: ", r.Restraint_Calc);
        const int n = std::clamp(r.N_Coeff, 0, Max_Restraint_Terms);
        if (n == 0) {
            // The reader takes the next line that is not blank or a comment as the list of
            // pairs: one pair of zeros stands for the empty list.
            runtime::Write_Keeping_Digits(unit, "(10(f8.4,i3,1x))", 0.0f, 0);
            continue;
        }
        // Coefficient and parameter number alternate, ten pairs a line, each pair (f8.4,i3,1x).
        // A coefficient keeps the digits it was read with (a third written 0.3333 would move
        // the restrained sum), and a number that fills its field (100 and above) is set off
        // from the coefficient by a blank: the reader splits the line at blanks. A number too
        // wide for three columns takes the columns it needs.
        const int digits = runtime::Kept_Digits(unit);
        std::string line;
        for (int k = 0; k < n; ++k) {
            const int p = r.Param_Number[std::size_t(k)];
            std::string number = runtime::Format(p >= -99 && p <= 999 ? "(i3)" : "(i0)", p);
            if (number.front() != ' ') number.insert(0, 1, ' ');
            if (!line.empty()) line += ' ';
            line += runtime::Format_Keeping_Digits_Of(digits, "(f8.4)", r.Restraint_Coeff[std::size_t(k)]) + number;
            if ((k + 1) % 10 == 0 || k + 1 == n) {
                runtime::Write(unit, "(a)", line);
                line.clear();
            }
        }
    }
}

void Write_Plot_Range(const Refinement_Job& job, int unit) {
    const int which = job.Job.Plot_Pattern;
    const bool pattern_held = which >= 1 && which <= Max_Patterns;
    const bool plotted = pattern_held && std::abs(job.Per_Pattern_Block[std::size_t(which - 1)].Ls2) == 4;
    // The run marks the plotted pattern with Ls2 = 4 when it reads the file; the editor keeps the
    // file's Ls2 and writes the range the file gave.
    const bool given = !Refinement_Model::Values_Made_Ready_For_The_Run() && job.Job.Plot_Request_Read;
    if (job.Job.Rpa != 2 && !plotted && !given) return;
    if (!pattern_held) return;  // no pattern whose range could be written
    const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(which - 1)];
    Line(unit, "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot");
    runtime::Write_Keeping_Digits(unit, "(2f12.3,i8)", r.Plot_Range_Low, r.Plot_Range_High, which);
}

}  // namespace

void Reset_Cell_Limits(Refinement_Job& job) {
    if (job.Job.NPATT < 1 || job.Job.Nph < 1 || job.Job.Nre < 1) return;
    const int rows = Limit_Rows(job);
    auto& a = job.Parameter_Arrays;
    for (int p = 1; p <= std::min(job.Job.NPATT, Max_Patterns); ++p) {
        const Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(p - 1)];
        if (pattern.Pattern_Flag == 0) continue;
        for (int n = 1; n <= std::min(job.Job.Nph, Max_Phases); ++n) {
            const Phase_Pattern_Record& r = pattern.Phase[std::size_t(n - 1)];
            for (int l = 1; l <= rows; ++l) {
                const int number = a.ILI[std::size_t(l - 1)];
                if (!Parameter_Held(job, number)) continue;
                for (int j = 0; j < 6; ++j) {
                    if (Slot_Parameter(job, r, 6 + j) != number) continue;
                    a.VLIM1[std::size_t(number - 1)] = r.Direct_Cell_Limits[std::size_t(2 * j)];
                    a.VLIM2[std::size_t(number - 1)] = r.Direct_Cell_Limits[std::size_t(2 * j + 1)];
                }
            }
        }
    }
}

void Write_RCF_Closing_Blocks(Refinement_Job& job, int unit) {
    if (job.Job.Nre != 0) {
        Reset_Cell_Limits(job);
        Write_Limits(job, unit);
    }
    Write_Search_Parameters(job, unit);
    Write_Single_Crystal_Parameters(job, unit);
    Write_Linear_Restraints(job, unit);
    Write_Plot_Range(job, unit);
}

}  // namespace Refinement_Output
