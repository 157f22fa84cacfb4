// A rock-salt single-crystal job (neutrons, isotropic extinction, lambda/2 harmonic) run from a
// control-file text and an intensity file in a scratch directory, with a hook that sees the
// model at the end of the cycles: what the single-crystal tests share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"

namespace sx_job {

// Stem of the control and intensity file names that Run_Job writes, and the argument it starts the
// job with, so all three stay in step through this constant.
inline constexpr const char* Code = "nacl_sx";
inline constexpr const char* Dimensions = "MaxPOINT = 4000 !\nMaxREFLX = 600 !\nMaxPARAM = 50 !\nMaxOVERL = 50 !\n";
// Must equal the MaxREFLX written in Dimensions. The tests look for reflection j at entry
// Max_Reflx - j, so changing one number alone makes them read other entries.
inline constexpr int Max_Reflx = 600;
inline constexpr float Lambda = 1.0f;
// Used for the cut-off in Reflection_List only. Control_Text spells the cell out as 5.640200, so a
// new cell has to be entered in both places.
inline constexpr float Cell = 5.6402f;

// The values and codes of the control file.
struct Job_Values {
    int cycles = 1;
    int iwg = 0;
    // Each value is paired with its code. The tests leave a code at 0 to hold the value, and give
    // 11, 21, 31 and 41 to the first to fourth refined parameters.
    float scale = 1.25f, scale_code = 0.0f;
    float b_na = 0.85f, b_na_code = 0.0f;
    float b_cl = 0.70f, b_cl_code = 0.0f;
    float ext1 = 0.05f, ext1_code = 0.0f;
    int ext_model = 1;
    float half = 0.002f, half_code = 0.0f;
    float rmub = 0.0f;
    // Written out as it stands, not counted from the codes: a caller that sets four different
    // codes also has to set 4 here.
    int refined = 0;
};

// Builds the text by position: each value goes into a fixed-width field that lines up with the
// header above it. The twin test replaces pieces of this text by exact match, spaces included, so
// a change of width or spacing in the scale rows makes its search fail.
inline std::string Control_Text(const Job_Values& v) {
    using runtime::Format;
    std::string t;
    t += "Rock salt, single-crystal neutron intensities\n";
    t += "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n";
    t += Format("(19i4)", 1, 0, 1, 0, 0, 0, 0, 0, v.iwg, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0) + "\n";
    t += "!\n!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n";
    t += "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n!\n";
    t += "!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0\n";
    t += Format("(i3,a)", v.cycles, "  0.01  1.00  1.00  1.00  1.00     0.0000   0.000000     0.0000   0.000   0.000") + "\n";
    t += "!\n!\n" + Format("(i8,a)", v.refined, "    !Number of refined parameters") + "\n";
    t += "!-------------------------------------------------------------------------------\n";
    t += "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n";
    t += "!-------------------------------------------------------------------------------\n";
    t += "NaCl\n!\n!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n";
    t += "   2   0   0 0.0 0.0 0.0   0   4   0   0   0       233.760   0   0   1\n";
    t += "!Jvi Jdi Hel Sol Mom Ter  Brind   RMua   RMub   RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains\n";
    t += Format("(a,f7.3,a)", "   0   0   0   0   0   0  1.0000  1.0000", v.rmub, "  0.0000    1      0       0       0") + "\n!\n";
    t += "F m -3 m                 <--Space group symbol\n";
    t += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    t += "Na     NA     0.00000  0.00000  0.00000" + Format("(f9.5)", v.b_na) + "  0.02083   0   0   0    0\n";
    // The row of codes repeats the column order of the atom row above, which puts this code under
    // Biso.
    t += "                 0.00     0.00     0.00" + Format("(f9.2)", v.b_na_code) + "      0.00\n";
    t += "Cl     CL     0.50000  0.50000  0.50000" + Format("(f9.5)", v.b_cl) + "  0.02083   0   0   0    0\n";
    t += "                 0.00     0.00     0.00" + Format("(f9.2)", v.b_cl_code) + "      0.00\n";
    t += "!-------> Scale, Extinction and  Cell Parameters for Pattern #  1\n";
    t += "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact\n";
    t += Format("(f9.5,a)", v.scale, "     0.00000     0.00000     0.00000     0.00000     0.00000     1") + "\n";
    t += Format("(f11.5,a)", v.scale_code, "     0.000    0.000    0.000    0.000    0.000") + "\n";
    t += "!  Extinction Parameters\n";
    t += "! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model\n";
    t += Format("(f9.5,a,i5)", v.ext1, "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000", v.ext_model) + "\n";
    t += Format("(f9.3,a)", v.ext1_code, "     0.000     0.000     0.000     0.000     0.000     0.000") + "\n";
    t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
    t += "   5.640200   5.640200   5.640200  90.000000  90.000000  90.000000\n";
    t += "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n";
    t += "! x-Lambda/2  +          Not yet used parameters\n";
    t += Format("(f9.5,a)", v.half, "    0.00000    0.00000    0.00000    0.00000") + "\n";
    t += Format("(f9.2,a)", v.half_code, "       0.00       0.00       0.00       0.00") + "\n";
    return t;
}

// One line of the intensity file.
struct Observation {
    int h = 0, k = 0, l = 0;
    float F2 = 0.0f, sigma = 1.0f;
    // Number of the scale the row belongs to: the twin test gives 1 to the rows of Sc1 and 2 to
    // those of Sc2. There a negative F2 marks a row whose sum is carried by the next one.
    int code = 1;
};

// The second line states the format of the rows, so it has to change together with the two Format
// calls that write them.
inline std::string Intensity_Text(const std::vector<Observation>& rows) {
    using runtime::Format;
    std::string t = "Rock salt, neutron F2\n   (3i4,2f13.4,i3)\n";
    t += "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc\n";
    t += Format("(f8.4,a)", Lambda, "   0   0   0.0   0.0   0   0   0") + "\n";
    for (const Observation& o : rows) t += Format("(3i4,2f13.4,i3)", o.h, o.k, o.l, o.F2, o.sigma, o.code) + "\n";
    // A row of zeros closes the list. Reflection_List leaves out 0 0 0, so none of its rows looks
    // like this one.
    t += Format("(3i4,2f13.4,i3)", 0, 0, 0, 0.0f, 0.0f, 0) + "\n";
    return t;
}

// The reflections h >= k >= l >= 0 of the face-centred cell up to sin(theta)/lambda = smax.
inline std::vector<Observation> Reflection_List(float smax) {
    std::vector<Observation> out;
    // The limit of 12 is enough for smax up to about 1.15, since h = 13 alone gives 13 / (2 *
    // 5.6402) = 1.152.
    for (int h = 0; h <= 12; ++h)
        for (int k = 0; k <= h; ++k)
            for (int l = 0; l <= k; ++l) {
                // With k and l bounded by h, this drops 0 0 0 and nothing else.
                if (h == 0) continue;
                // Keeps indices that are all even or all odd: 1 1 1 and 2 0 0 stay, 2 1 0 goes.
                if ((h + k) % 2 != 0 || (k + l) % 2 != 0) continue;
                // For a cubic cell this is 1/(2d): 2 0 0 gives 0.5 * 2 / 5.6402 = 0.177.
                const float s = 0.5f * std::sqrt(float(h * h + k * k + l * l)) / Cell;
                // 100 and 1 are placeholders for a first run, whose hook works out the model's
                // intensities. The order matters, because the tests match row j to the job's
                // entries by position.
                if (s <= smax) out.push_back({h, k, l, 100.0f, 1.0f, 1});
            }
    return out;
}

// Runs the job of `control` with the intensity file `rows` in the current directory; `at_end`
// sees the model after the cycles (before the final output). False when the job stopped.
inline bool Run_Job(const std::string& control, const std::vector<Observation>& rows,
                    const std::function<void()>& at_end, std::vector<std::string>* screen = nullptr) {
    // Each stream is a temporary that closes at the end of its statement, so the three files are
    // complete before the job opens them.
    std::ofstream(std::string("refinora.dim"), std::ios::binary) << Dimensions;
    std::ofstream(std::string(Code) + ".rcf", std::ios::binary) << control;
    std::ofstream(std::string(Code) + ".int", std::ios::binary) << Intensity_Text(rows);
    // Static because the Final_Results lambda captures nothing and can reach the callback only
    // this way. One hook is held at a time, so runs must not be nested or run in parallel.
    static std::function<void()> hook;
    hook = at_end;
    // Copied before the routines are installed and the hook is set, so that the restore below
    // undoes both in this table.
    const Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    Refinement_Intensities::Install_Intensity_Routines();
    // The agreement factors of integrated intensities are not the subject here: where this
    // build has none, the cycle's call does nothing (Chi2_Int stays as it is).
    auto& cycle = Refinement_Cycle::Cycle_Routines;
    if (cycle.Intensity_Agreement == Refinement_Cycle::Default_Cycle_Routines().Intensity_Agreement)
        cycle.Intensity_Agreement = [](Refinement_Model::Refinement_Job&, int, int, int, int) {};
    // Takes the place of the final output. An ASSERT that fails inside the hook leaves only the
    // hook, and Run_Job can still return true, which is why tests set a flag as the hook's last
    // step.
    Refinement_Cycle::Job_Routines.Final_Results = [](Refinement_Model::Refinement_Job&, int) {
        if (hook) hook();
    };
    bool stopped = false;
    {
        Refinement_Model::Screen_Message_Capture capture;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(Code).has_value();
        // The lines are fetched while the capture is still alive, and also after a stop, so a
        // failing test can show them.
        if (screen) *screen = capture.Lines();
    }
    Refinement_Cycle::Job_Routines = saved;
    // Goes back to the defaults, not to a saved copy: a cycle routine that a caller replaced
    // beforehand does not outlast this call.
    Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
    // Closes the units the job left connected, so that a second run in the same test can write and
    // open the same file names. Units 5 and 6 are by convention standard input and output and stay
    // open.
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    // The callback usually refers to locals of the test, which are gone when this static is next
    // looked at.
    hook = nullptr;
    return !stopped;
}

}  // namespace sx_job
