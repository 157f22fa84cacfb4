// The profile file of a pattern as an IGOR text file (Prf 2): the data waves, the reflection
// ticks of every phase and the excluded regions, then the commands that draw and label them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/plot_files.hpp"
#include "refinement/output/point_files.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr int Profile_Unit = 17;

int Truncated(double x) {
    if (!std::isfinite(x)) return 0;
    return int(std::clamp(x, -2147483647.0, 2147483647.0));
}

void Line(std::string_view text) { runtime::Write_Line(Profile_Unit, text); }

std::string Wave(int p) { return "Phase" + std::to_string(p); }

// Heights of the plot: the tick rows of the phases below zero, the excluded regions below them
// and the difference curve below those.
struct Plot_Levels {
    int u = 0, v = 0, tick_level = 0, excluded_level = 0, diff_offset = 0;
};

// From the maxima of the intensities and of the difference over the pattern's range.
Plot_Levels Levels_Of_Pattern(Refinement_Job& job, int n, int npts, int nph, bool observed) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    float m = 0.0f, b = -99999.0f;
    for (int i = 1; i <= npts; ++i) {
        const float x = Txv(job, n, i);
        if (x < pat.Thmin || x > pat.Thmax) continue;
        if (observed) {
            m = std::max(m, Yobs(job, n, i));
            b = std::max(b, Yobs(job, n, i) - Ycalc(job, n, i));
        }
        m = std::max(m, Ycalc(job, n, i));
    }
    Plot_Levels l;
    l.u = Truncated(m / 30.0f);
    l.v = l.u / 4;
    l.tick_level = -l.u;
    l.excluded_level = -(nph * l.u + (nph - 1) * l.v);
    l.diff_offset = Truncated(-(b + float(nph) * float(l.u + l.v)));
    return l;
}

// The phases' names (30 characters each) joined by IGOR line breaks, cut at 240 characters,
// for the text box's string: a name's quotes and backslashes are escaped (a bare quote would
// end the string, a backslash before the closing quote would hide it), and the cut never
// splits a line break or an escape, so the string always closes.
std::string Phase_Names_Text(const Refinement_Job& job, int nph) {
    constexpr std::size_t Most = 240;
    std::string names;
    std::size_t used = 0;  // characters counted against the limit, each escape as one
    for (int p = 1; p <= nph; ++p) {
        std::string_view name = Trim_Right(job.Phase[std::size_t(p - 1)].Phase_Name);
        if (name.size() > 30) name = name.substr(0, 30);
        if (p > 1) {
            if (used + 2 > Most) break;
            names += "\\r";
            used += 2;
        }
        const std::size_t kept = std::min(name.size(), Most - used);
        names += Backslash_Escaped(name.substr(0, kept));
        used += kept;
        if (kept < name.size()) break;
    }
    return names;
}

// The waves: the points, the reflection ticks of every phase and the excluded regions.
void Write_Waves(Refinement_Job& job, int n, int nref, int nph, int npts, const Plot_Levels& l) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int u17 = Profile_Unit;
    const bool observed = std::abs(pat.Job) < 2;
    const bool tof = pat.Job < 0;
    const float zero = pat.Pattern_Value[0];
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    if (observed) {
        Line(tof ? "WAVES     TOF,       Iobs,   Icalc,  Diff" : "WAVES     TwoTheta,       Iobs,   Icalc,  Diff");
        Line("BEGIN");
        for (int i = 1; i <= npts; ++i)
            runtime::Write(u17, "(F12.3,3F12.2)", Txv(job, n, i), Yobs(job, n, i), Ycalc(job, n, i), Yobs(job, n, i) - Ycalc(job, n, i));
    } else {
        Line(tof ? "WAVES     TOF,       Icalc" : "WAVES     TwoTheta,       Icalc");
        Line("BEGIN");
        for (int i = 1; i <= npts; ++i) runtime::Write(u17, "(F12.3,F12.2)", Txv(job, n, i), Ycalc(job, n, i));
    }
    Line("END");
    for (int p = 1; p <= nph; ++p) {
        Line("WAVES     " + Wave(p) + ", tik" + std::to_string(p));
        Line("BEGIN");
        for (int k = 1; k <= nref; ++k)
            if (Decode_Reflection_Code(Irefs(job, n, k)).Phase == p)
                runtime::Write(u17, "(F12.3,1X,I10)", Refs(job, n, k, 2) + zero, l.tick_level);
        Line("END");
    }
    for (int e = 1; e <= nex; ++e) {
        const std::string i = std::to_string(e);
        Line("WAVES Excrg" + i + ", excl" + i);
        Line("BEGIN");
        runtime::Write(u17, "(F12.2,1X,I10)", std::max(pat.Thmin, pat.LowT[std::size_t(e - 1)]), l.excluded_level);
        runtime::Write(u17, "(F12.2,1X,I10)", std::min(pat.Thmax, pat.HighT[std::size_t(e - 1)]), l.excluded_level);
        Line("END");
    }
}

// The commands that display the waves, with their modes, colours and offsets.
void Write_Display_Commands(const Pattern_Record& pat, int nph, const Plot_Levels& l) {
    const int u17 = Profile_Unit;
    const bool observed = std::abs(pat.Job) < 2;
    const bool tof = pat.Job < 0;
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    Line("X Silent 1");
    Line("X DefaultFont Times");
    if (observed) {
        Line(tof ? "X Display Iobs, Icalc, Diff vs TOF" : "X Display Iobs, Icalc, Diff vs TwoTheta");
        Line("X Modify mode(Iobs)=2, rgb(Iobs)=(0,0,0), rgb(Diff)=(3800,44400,4000)");
        runtime::Write(u17, "(A,F8.2,A,F8.2)", "X SetAxis bottom ", pat.Thmin, ", ", pat.Thmax);
        Line("X Modify lsize(Iobs)=2");
        runtime::Write(u17, "(A,I7,A)", "X Modify offset(Diff)={0,", l.diff_offset, "}");
    } else {
        Line("X Display Icalc vs TwoTheta");
    }
    Line("X Modify wbRGB=(48483,64909,65535), gbRGB=(64612,65535,49415)");
    Line("X Modify mirror(left)=2, mirror(bottom)=2");
    Line("X Modify gfSize=12");
    for (int e = 1; e <= nex; ++e) {
        const std::string i = std::to_string(e);
        Line("X Append excl" + i + " vs Excrg" + i);
        Line("X Modify mode(excl" + i + ")=7, hbFill(excl" + i + ")=4");
        Line("X Modify rgb(excl" + i + ")=(6421,62320,64794)");
    }
    for (int p = 1; p <= nph; ++p) {
        Line("X Append tik" + std::to_string(p) + " vs " + Wave(p));
        Line("X Modify mode(tik" + std::to_string(p) + ")=1");
    }
    if (nph >= 2)
        for (int j = 2; j <= nph; ++j)
            runtime::Write(u17, "(A,I6,A)", "X Modify offset(tik" + std::to_string(j) + ")={0,", (j - 1) * (-l.u - l.v), "}");
}

// The text box (files, date, phases and chi2 or the kind of calculation), labels and notes.
void Write_Label_Commands(const Refinement_Job& job, int n, const std::string& names, const std::string& date,
                          const std::string& time) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const bool observed = std::abs(pat.Job) < 2;
    const bool tof = pat.Job < 0;
    const std::string code = Backslash_Escaped(Job_Code(job));
    const std::string stamp = "\\Z09 " + date + "/ " + time + "\\Z12\\r";
    std::string box = "X TextBox /F=2/S=3/A=RT \"";
    if (observed) {
        box += "Files: " + code + "\\rDate of fit: " + stamp + names + "\\rChi2 = " +
               runtime::Format("(F7.2)", job.Pattern_Agreement[std::size_t(n - 1)].All.Chi2) + "\"";
    } else if (job.Job.Dum != 0) {
        box += "File:" + code + "\\rPattern calculation: " + stamp + "Randomized with Poisson noise\\r" + names + "\"";
    } else {
        box += "File:" + code + "   \\rPattern calculation: " + stamp + names + "\"";
    }
    Line(box);
    Line("X Label left \"\\Z14Intensity\"");
    Line(tof ? "X Label bottom \"\\Z14 TOF(in micro-seconds)\"" : "X Label bottom \"\\Z142-Theta (in degrees)\"");
    Line("X TileWindows/O=1/C");
    Line("X ShowInfo");
    const std::string_view title = Title_Without_Comm(job.Job.Title);
    Line("X | Title of data set: " + std::string(Trim_Right(title)));
    Line("X | Date of run: " + date + " / " + time);
    Line("X Beep");
    Line("X Beep");
}

}  // namespace

void Write_Igor_Waves_File(Refinement_Job& job, int n, int nref, int nphase, int npts) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    npts = std::min(std::max(npts, 0), Plot_Point_Count(job, n));
    nref = Plot_Reflection_Count(job, n, nref);
    const int nph = std::clamp(nphase, 0, Max_Phases);
    const bool observed = std::abs(pat.Job) < 2;

    std::string date, time;
    Refinement_Cycle::Write_Date_Time(job, date, time);
    date = date.substr(0, 10);
    time = time.substr(0, 10);

    const Plot_Levels levels = Levels_Of_Pattern(job, n, npts, nph, observed);
    const std::string names = Phase_Names_Text(job, nph);
    Line("IGOR");
    Write_Waves(job, n, nref, nph, npts, levels);
    Write_Display_Commands(pat, nph, levels);
    Write_Label_Commands(job, n, names, date, time);
    runtime::Close(Profile_Unit);
}

}  // namespace Refinement_Output
