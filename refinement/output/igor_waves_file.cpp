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

}  // namespace

void Write_Igor_Waves_File(Refinement_Job& job, int n, int nref, int nphase, int npts) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int u17 = Profile_Unit;
    auto line = [&](std::string_view text) { runtime::Write_Line(u17, text); };
    npts = std::min(std::max(npts, 0), Plot_Point_Count(job, n));
    nref = Plot_Reflection_Count(job, n, nref);
    const int nph = std::clamp(nphase, 0, Max_Phases);
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    const bool observed = std::abs(pat.Job) < 2;
    const bool tof = pat.Job < 0;

    std::string date, time;
    Refinement_Cycle::Write_Date_Time(job, date, time);
    date = date.substr(0, 10);
    time = time.substr(0, 10);

    // Maxima of the intensities and of the difference over the pattern's range.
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
    const int u = Truncated(m / 30.0f);
    const int v = u / 4;
    const int tick_level = -u;
    const int excluded_level = -(nph * u + (nph - 1) * v);
    const int diff_offset = Truncated(-(b + float(nph) * float(u + v)));

    std::string names;
    for (int p = 1; p <= nph; ++p) {
        std::string name(Trim_Right(job.Phase[std::size_t(p - 1)].Phase_Name));
        if (name.size() > 30) name.resize(30);
        if (p > 1) names += "\\r";
        names += name;
    }
    if (names.size() > 240) names.resize(240);
    auto wave = [](int p) { return "Phase" + std::to_string(p); };
    const float zero = pat.Pattern_Value[0];

    line("IGOR");
    if (observed) {
        line(tof ? "WAVES     TOF,       Iobs,   Icalc,  Diff" : "WAVES     TwoTheta,       Iobs,   Icalc,  Diff");
        line("BEGIN");
        for (int i = 1; i <= npts; ++i)
            runtime::Write(u17, "(F12.3,3F12.2)", Txv(job, n, i), Yobs(job, n, i), Ycalc(job, n, i), Yobs(job, n, i) - Ycalc(job, n, i));
    } else {
        line(tof ? "WAVES     TOF,       Icalc" : "WAVES     TwoTheta,       Icalc");
        line("BEGIN");
        for (int i = 1; i <= npts; ++i) runtime::Write(u17, "(F12.3,F12.2)", Txv(job, n, i), Ycalc(job, n, i));
    }
    line("END");
    for (int p = 1; p <= nph; ++p) {
        line("WAVES     " + wave(p) + ", tik" + std::to_string(p));
        line("BEGIN");
        for (int k = 1; k <= nref; ++k)
            if (Decode_Reflection_Code(Irefs(job, n, k)).Phase == p)
                runtime::Write(u17, "(F12.3,1X,I10)", Refs(job, n, k, 2) + zero, tick_level);
        line("END");
    }
    for (int e = 1; e <= nex; ++e) {
        const std::string i = std::to_string(e);
        line("WAVES Excrg" + i + ", excl" + i);
        line("BEGIN");
        runtime::Write(u17, "(F12.2,1X,I10)", std::max(pat.Thmin, pat.LowT[std::size_t(e - 1)]), excluded_level);
        runtime::Write(u17, "(F12.2,1X,I10)", std::min(pat.Thmax, pat.HighT[std::size_t(e - 1)]), excluded_level);
        line("END");
    }
    line("X Silent 1");
    line("X DefaultFont Times");
    if (observed) {
        line(tof ? "X Display Iobs, Icalc, Diff vs TOF" : "X Display Iobs, Icalc, Diff vs TwoTheta");
        line("X Modify mode(Iobs)=2, rgb(Iobs)=(0,0,0), rgb(Diff)=(3800,44400,4000)");
        runtime::Write(u17, "(A,F8.2,A,F8.2)", "X SetAxis bottom ", pat.Thmin, ", ", pat.Thmax);
        line("X Modify lsize(Iobs)=2");
        runtime::Write(u17, "(A,I7,A)", "X Modify offset(Diff)={0,", diff_offset, "}");
    } else {
        line("X Display Icalc vs TwoTheta");
    }
    line("X Modify wbRGB=(48483,64909,65535), gbRGB=(64612,65535,49415)");
    line("X Modify mirror(left)=2, mirror(bottom)=2");
    line("X Modify gfSize=12");
    for (int e = 1; e <= nex; ++e) {
        const std::string i = std::to_string(e);
        line("X Append excl" + i + " vs Excrg" + i);
        line("X Modify mode(excl" + i + ")=7, hbFill(excl" + i + ")=4");
        line("X Modify rgb(excl" + i + ")=(6421,62320,64794)");
    }
    for (int p = 1; p <= nph; ++p) {
        line("X Append tik" + std::to_string(p) + " vs " + wave(p));
        line("X Modify mode(tik" + std::to_string(p) + ")=1");
    }
    if (nph >= 2)
        for (int j = 2; j <= nph; ++j)
            runtime::Write(u17, "(A,I6,A)", "X Modify offset(tik" + std::to_string(j) + ")={0,", (j - 1) * (-u - v), "}");

    const std::string code = Job_Code(job);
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
    line(box);
    line("X Label left \"\\Z14Intensity\"");
    line(tof ? "X Label bottom \"\\Z14 TOF(in micro-seconds)\"" : "X Label bottom \"\\Z142-Theta (in degrees)\"");
    line("X TileWindows/O=1/C");
    line("X ShowInfo");
    std::string_view title = job.Job.Title;
    if (title.substr(0, 4) == "COMM") title.remove_prefix(4);
    line("X | Title of data set: " + std::string(Trim_Right(title)));
    line("X | Date of run: " + date + " / " + time);
    line("X Beep");
    line("X Beep");
    runtime::Close(u17);
}

}  // namespace Refinement_Output
