// Point files, completed profiles, simulated counts, monitor rescaling and the TOF resolution
// template of the end of the run.
#include "refinement/output/point_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Fixed unit numbers, one per kind of file. Open_Whole_Job_File and Rescale_Profile_By_Monitor
// close whatever is still connected to their unit before they use it.
constexpr int Background_Point_Unit = 12;
constexpr int Simulation_Unit = 14;
constexpr int Monitor_Data_Unit = 4;

// Turns the 1-based pattern number into the 0-based index of the block. There is no range check
// here, so a caller must have passed valid_pattern or loop within 1 to Max_Patterns.
Pattern_Record& pattern_record(Refinement_Job& job, int t) { return job.Per_Pattern_Block[std::size_t(t - 1)]; }

bool valid_pattern(int t) { return t >= 1 && t <= Max_Patterns; }

// Points of pattern t that the point arrays hold.
int point_count(Refinement_Job& job, int t) {
    // The smallest row count of the five arrays bounds the result, so a loop from 1 to it stays
    // inside the rows of each of them. With NPTS = 5000 and 4000 rows the result is 4000; a
    // negative NPTS gives 0.
    const std::int64_t rows = std::min({job.Pattern_Point_Arrays.TXV.Rows, job.Pattern_Point_Arrays.Y.Rows,
                                        job.Pattern_Point_Arrays.YC.Rows, job.Pattern_Point_Arrays.VAR.Rows,
                                        job.Pattern_Point_Arrays.BK.Rows});
    if (job.Pattern_Point_Arrays.TXV.Columns < t || job.Pattern_Point_Arrays.YC.Columns < t) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(pattern_record(job, t).NPTS, 0, rows));
}

// The sum of the two zero shifts, which the point file subtracts from its abscissae and from the
// limits in its heading.
float total_zero(const Pattern_Record& p) { return p.Pattern_Value[0] + p.Resolution.Zero_i; }

// Job values 2, 3 and -2 give true; 0, 1, -1 and 4 give false. Complete_Calculated_Profile and the
// monitor rescaling then treat the observed profile as a copy of the calculated one.
bool calculated_only(const Pattern_Record& p) { return std::abs(p.Job) > 1 && p.Job != 4; }

// The title as the simulated file and the saved-results file give it: after the word "COMM" the 146
// characters that follow the word, otherwise the 150-character title.
std::string_view title_text(const Refinement_Job& job, bool& comment) {
    // The result is a view into the title held by the job, so it must not outlive that string or a
    // change to it. The blank after "COMM" is kept: "COMM Quartz" gives " Quartz".
    const std::string& title = job.Job.Title;
    comment = Title_Begins_With_Comm(title);
    return comment ? std::string_view(title).substr(4) : std::string_view(title);
}

// Equal text is tested first because the file system comparison fails for files that do not exist.
// The second test finds one file behind two spellings or a link; with the error code, a failure
// counts as "not the same" instead of throwing.
bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// Integers of one point file written ten (or eight) to a line from a small buffer, so that a
// long pattern makes no list of all its values.
template <std::size_t Per_Line, class Value>
bool write_integer_lines(runtime::Whole_File& file, const char* format, int n, Value value) {
    // With n = 23 and ten to a line the rows hold 10, 10 and 3 values; the span passes just the
    // filled part of the buffer. Values are rounded to the nearest integer, halves away from zero
    // (2.5 to 3, -2.5 to -3). The first failed write ends the loop with false.
    std::array<int, Per_Line> line{};
    for (int first = 1; first <= n; first += int(Per_Line)) {
        const int count = std::min(int(Per_Line), n - first + 1);
        for (int j = 0; j < count; ++j) line[std::size_t(j)] = int(std::lround(value(first + j)));
        if (!file.Check(runtime::Write(file.Unit(), format, std::span<const int>(line.data(), std::size_t(count)))))
            return false;
    }
    return true;
}

TOF_Template_File_State& tof_template(Refinement_Job& job) {
    return job.TOF_Template_File;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Names and whole-file opening shared by the end-of-run writers.

std::string Pattern_File_Suffix(const Refinement_Job& job, int pattern) {
    // A pattern number below 1 gives the bare underscore, still only when the job numbers its
    // files.
    if (!job.Job_File_State.Pattern_File_Numbering) return {};
    return pattern >= 1 ? "_" + std::to_string(pattern) : std::string("_");
}

std::string Job_Code(const Refinement_Job& job) { return std::string(Trim_Right(job.Job.Control_File_Code)); }

// Compares through same_file, so an input reached by another path is recognised too.
// Pattern_File_Suffix plays no part here: the control file carries the plain job code.
bool Is_Job_Input_File(Refinement_Job& job, const std::string& name) {
    if (same_file(name, Job_Code(job) + ".rcf")) return true;
    for (int t = 1; t <= std::clamp(job.Job.NPATT, 0, Max_Patterns); ++t) {
        const Pattern_Record& p = pattern_record(job, t);
        const std::string data = std::string(Trim_Right(p.Data_File_Name));
        // A pattern without a data file name has no input to protect, and its extension alone
        // would make a meaningless name.
        if (data.empty()) continue;
        if (same_file(name, data + std::string(LTMD_Text_Utilities::Trim_Blanks(p.Data_File_Extension)))) return true;
    }
    return false;
}

bool Open_Whole_Job_File(Refinement_Job& job, runtime::Whole_File& file, const std::string& name, int unit, bool stop) {
    // The refusal comes before the unit is touched, so a refused name leaves an existing
    // connection of that unit as it was.
    if (Is_Job_Input_File(job, name)) {
        Write_Screen_Message("The file " + name + " is an input of the job (control or data file): it is not replaced");
        return false;
    }
    // A unit still connected is closed first, as a new connection of a unit replaces the old one.
    if (runtime::Is_Connected(unit)) runtime::Close(unit);
    if (file.Open(name, runtime::Form::Formatted, unit)) return true;
    // Unit and name are recorded before Report_Open_Error, which is not given the name as an
    // argument; the message it leaves in Job_Error_Message is then used by either branch below.
    job.Job_File_State.Current_Unit = unit;
    job.Job_File_State.Current_File_Name = name;
    Report_Open_Error(job, unit);
    if (stop)
        Show_Stop_Warning(job.Job_Error_Message, 1);
    else
        Write_Screen_Message(job.Job_Error_Message);
    return false;
}

bool Commit_Whole_Job_File(runtime::Whole_File& file) {
    // The target is copied before the commit so that the message can name it whatever the commit
    // does to the file object. An empty target means there is nothing to put in place, and the
    // result is false without a message.
    const std::string target = file.Target();
    if (target.empty()) return false;
    if (file.Commit()) return true;
    Write_Screen_Message(" => Error writing file: " + target + " (" + file.Failure().message + "), file not written");
    return false;
}

// For job code "abc" with numbered files, pattern 2 gives "abc_2.bac", or "abc_2_new.bac" when the
// first name is an input. The output string is cleared at once, so the caller can take a non-empty
// value as the sign that the name was changed.
std::string Point_File_Name(Refinement_Job& job, int pattern, std::string* input_background) {
    if (input_background) input_background->clear();
    const std::string name = Job_Code(job) + Pattern_File_Suffix(job, pattern) + ".bac";
    if (!valid_pattern(pattern)) return name;
    const Pattern_Record& p = pattern_record(job, pattern);
    // Covers a data file that itself has the name of the point file, whether or not the background
    // is read from a file.
    if (Is_Job_Input_File(job, name)) {
        if (input_background) *input_background = name;
        return Job_Code(job) + Pattern_File_Suffix(job, pattern) + "_new.bac";
    }
    // Without a background file an existing .bac of this name is no input, and the new point file
    // may replace it.
    if (!p.Background_From_File) return name;
    // The background file the job read: the first of the two names the reader tries that exists.
    std::string input;
    if (runtime::File_Exists(name))
        input = name;
    else if (const std::string data = std::string(Trim_Right(p.Data_File_Name)) + ".bac"; runtime::File_Exists(data))
        input = data;
    // Only a background that is the very file about to be written forces the other name. A
    // background found under the data file name keeps the plain name free, unless both names lead
    // to one file.
    if (input.empty() || !same_file(input, name)) return name;
    if (input_background) *input_background = input;
    return Job_Code(job) + Pattern_File_Suffix(job, pattern) + "_new.bac";
}

// The job code enters the name only when files are numbered by pattern; otherwise the name is the
// same for different jobs, and a later job in that directory replaces the template.
std::string TOF_Template_File_Name(const Refinement_Job& job) {
    if (!job.Job_File_State.Pattern_File_Numbering) return "TOF_irf_file.irf";
    return Job_Code(job) + "_TOF_irf_file.irf";
}

int Monitor_Pair_Count(float start, float step, float end, int points) {
    if (!(step != 0.0f)) return 0;
    // One is added because both ends count, and a half so that truncation rounds to nearest. For
    // 10 to 20 in steps of 0.05 this is 200 + 1.5 = 201.5, hence 201 pairs.
    const float count = (end - start) / step + 1.5f;
    // Catches a NaN in the heading, an overflowing quotient and a range that runs against the sign
    // of the step.
    if (!std::isfinite(count) || count < 1.0f) return 0;
    // The limit is applied while the count is still a float, so a huge announced range cannot
    // overflow the conversion to int.
    return static_cast<int>(std::min<float>(count, float(std::max(points, 0))));
}

// ---------------------------------------------------------------------------------------
// Ppl 2, 3 and 4.

void Write_Pattern_Point_File(Refinement_Job& job, int t) {
    if (!valid_pattern(t)) return;
    const Pattern_Record& p = pattern_record(job, t);
    if (p.Ppl < 2 || p.Ppl > 4) return;
    std::string input;
    const std::string name = Point_File_Name(job, t, &input);
    runtime::Whole_File file;
    if (!Open_Whole_Job_File(job, file, name, Background_Point_Unit)) return;
    if (!input.empty())
        Write_Screen_Message(input + " is an input of the job: the point file of pattern " + std::to_string(t) +
                             " is written as " + name);

    const int u = file.Unit();
    const int n = point_count(job, t);
    const std::int64_t c = t - 1;
    const float z = total_zero(p);
    const auto& pa = job.Pattern_Point_Arrays;
    auto background = [&](int i) { return Refinement_Broadening::Point_Background(job, i, t); };
    // Expects YC without background. This must therefore run before Complete_Calculated_Profile,
    // which adds the background into YC; afterwards it would be subtracted twice.
    auto difference = [&](int i) { return pa.Y(i - 1, c) - background(i) - pa.YC(i - 1, c); };
    const runtime::Fixed_Text_Out data = runtime::Fixed(std::string_view(p.Data_File_Name), 512);
    const runtime::Fixed_Text_Out code = runtime::Fixed(std::string_view(job.Job.Control_File_Code), 512);
    bool ok = true;

    // In this layout the background stays in the intensity, Y - YC, as the second heading line
    // says. The chained writes stop at the first failure, and ok then keeps the point loop from
    // starting.
    if (p.Ppl == 4) {
        ok = file.Check(runtime::Write(u, "(A)", "XYDATA")) &&
             file.Check(runtime::Write(u, "(A,A)", "Zero-corrected difference pattern + background of:", code)) &&
             file.Check(runtime::Write(u, "(A,F14.6)", "INTER   1.0  1.0  0", p.Step)) &&
             file.Check(runtime::Write(u, "(A,F12.4)", "TEMP  ", p.Sample_Temperature)) &&
             file.Check(runtime::Write(u, "(A)", "2Theta/TOF/E(KeV)     Intensity         Sigma")) &&
             file.Check(runtime::Write(u, "(A)", std::string(45, '-')));
        for (int i = 1; ok && i <= n; ++i) {
            // A negative variance is taken as 0, so the square root cannot give NaN in the sigma
            // column.
            const float sigma = std::sqrt(std::max(0.0f, pa.VAR(i - 1, c)));
            ok = file.Check(runtime::Write(u, "(F17.4,2F14.2)", pa.TXV(i - 1, c) - z, pa.Y(i - 1, c) - pa.YC(i - 1, c), sigma));
        }
    } else if (p.Constant_Step == 1) {
        if (p.Ppl == 2) {
            ok = file.Check(runtime::Write(u, "(3F16.6,A,A)", p.Thmin - z, p.Step, p.Thmax - z, "  Background of: ", data)) &&
                 write_integer_lines<10>(file, "(10I8)", n, background);
        } else {
            ok = file.Check(runtime::Write(u, "(3F16.6,A,A)", p.Thmin - z, p.Step, p.Thmax - z, "  Difference of: ", code)) &&
                 write_integer_lines<10>(file, "(10I8)", n, difference);
        }
    } else {
        // Without a constant step each point carries its own zero-corrected abscissa, and the
        // intensity keeps four decimals.
        const bool bac = p.Ppl == 2;
        ok = bac ? file.Check(runtime::Write(u, "(A,A)", "!  Background of: ", data))
                 : file.Check(runtime::Write(u, "(A,A)", "!  Difference pattern for : ", code));
        for (int i = 1; ok && i <= n; ++i)
            ok = file.Check(runtime::Write(u, "(2F14.4)", pa.TXV(i - 1, c) - z, bac ? background(i) : difference(i)));
    }
    // Reached after a failed write as well, so that the failure is reported and the target keeps
    // its former content.
    Commit_Whole_Job_File(file);
}

// ---------------------------------------------------------------------------------------
// Completed profile and plot range.

void Complete_Calculated_Profile(Refinement_Job& job, int t) {
    if (!valid_pattern(t)) return;
    Pattern_Record& p = pattern_record(job, t);
    const int n = point_count(job, t);
    const std::int64_t c = t - 1;
    auto& pa = job.Pattern_Point_Arrays;
    const bool simulated = calculated_only(p);
    // Starting at 0 means the maximum is never negative. The minimum is taken over the background
    // alone, not over the profiles.
    float maximum = 0.0f, minimum = 1.0e20f;
    for (int i = 1; i <= n; ++i) {
        const float b = Refinement_Broadening::Point_Background(job, i, t);
        minimum = std::min(minimum, b);
        // With YC = 120, background 30 and Y = 160 the total is 150 and the maximum 160; YC
        // becomes 150, and a calculated-only pattern gets Y = 150 as well. YC is changed in place,
        // so a second call would add the background again.
        const float total = pa.YC(i - 1, c) + b;
        maximum = std::max({maximum, total, pa.Y(i - 1, c)});
        if (simulated) pa.Y(i - 1, c) = total;
        pa.YC(i - 1, c) = total;
    }
    p.Pattern_Maximum = maximum;
    // Without points the starting value 1.0e20 would remain as the minimum, so 0 is stored
    // instead.
    p.Pattern_Minimum = n > 0 ? minimum : 0.0f;
}

// ---------------------------------------------------------------------------------------
// Simulated counts.

void Write_Simulated_Counts(Refinement_Job& job, int t) {
    if (!valid_pattern(t)) return;
    const Pattern_Record& p = pattern_record(job, t);
    runtime::Whole_File file;
    // Each simulated pattern of a multi-pattern job keeps its own file.
    if (!Open_Whole_Job_File(job, file, Job_Code(job) + Pattern_File_Suffix(job, t) + ".sim", Simulation_Unit)) return;
    // Seeded after the file is open and before the first draw; a file that cannot be opened leaves
    // both the seeds and the profile untouched.
    Refinement_Cycle::Init_Random_Seed(job.Job.Random_Seeds);
    const int n = point_count(job, t);
    const std::int64_t c = t - 1;
    auto& y = job.Pattern_Point_Arrays.Y;
    for (int i = 1; i <= n; ++i) {
        int count = 0;
        // Y is the mean of the draw on entry and holds the drawn count afterwards. Later writers
        // thus show the same counts as this file, and a second call would draw from already
        // scattered values.
        LTMD_Random_Generators::Poisson_Random_Count(y(i - 1, c), count);
        y(i - 1, c) = float(count);
    }
    bool comment = false;
    const std::string_view title = Trim_Right(title_text(job, comment));
    const int u = file.Unit();
    // The limits are written here without the zero correction that the point files apply. If the
    // heading fails, the counts are skipped.
    if (file.Check(runtime::Write(u, "(3F16.6,2X,A)", p.Thmin, p.Step, p.Thmax, title)))
        write_integer_lines<8>(file, "(8I10)", n, [&](int i) { return y(i - 1, c); });
    Commit_Whole_Job_File(file);
}

// ---------------------------------------------------------------------------------------
// Monitor rescaling (Ins = -11): the data file holds (counting time, counts) pairs and the
// refinement used the counts normalised to the mean time. The profile files written after this
// step show the raw counts: the observed profile becomes the file's counts again, and the
// calculated profile, the variances and (through Monitor_Scale) the background are brought to
// each point's own time, so that observed, calculated and background stay on one scale and
// every point keeps the ratios and the weighted residual the refinement had.

void Rescale_Profile_By_Monitor(Refinement_Job& job, int t) {
    if (!valid_pattern(t)) return;
    // Cleared before anything can fail, so each early return below leaves no factors from a former
    // call.
    pattern_record(job, t).Monitor_Scale.clear();
    const Pattern_Record& p = pattern_record(job, t);
    const std::string name = std::string(Trim_Right(p.Data_File_Name)) + ".dat";
    if (runtime::Is_Connected(Monitor_Data_Unit)) runtime::Close(Monitor_Data_Unit);
    if (!runtime::Open(Monitor_Data_Unit, name).ok()) {
        Write_Screen_Message("Monitor rescaling of pattern " + std::to_string(t) + ": the data file " + name +
                             " cannot be opened, the profile is not rescaled");
        return;
    }
    std::string line;
    bool ok = true;
    // The first four lines of the data file are passed over; the fifth holds start, step and end.
    for (int k = 0; ok && k < 4; ++k) ok = runtime::Read_Line(Monitor_Data_Unit, line).ok();
    float start = 0.0f, step = 0.0f, end = 0.0f;
    ok = ok && runtime::Read_List(Monitor_Data_Unit, start, step, end).ok();
    const int n = ok ? Monitor_Pair_Count(start, step, end, point_count(job, t)) : 0;
    std::vector<float> pairs;
    // Two values for each point: the counting time at the even index 2i, the counts at 2i + 1.
    pairs.assign(std::size_t(2 * n), 0.0f);
    // Five pairs to a line, six columns for the time and ten for the counts, so a full line takes
    // 80 columns.
    ok = ok && n > 0 && runtime::Read(Monitor_Data_Unit, "(5(F6.0,F10.0))", pairs).ok();
    // Closed before the result is tested, so the unit is released on the failing path too.
    runtime::Close(Monitor_Data_Unit);
    if (!ok) {
        Write_Screen_Message("Monitor rescaling of pattern " + std::to_string(t) + ": the monitor values of " + name +
                             " cannot be read, the profile is not rescaled");
        return;
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += pairs[std::size_t(2 * i)];
    const float mean = float(sum / n);
    // A NaN mean passes the comparison with zero and is caught by the finite test. Nothing in the
    // point arrays has been changed up to here.
    if (!(mean != 0.0f) || !std::isfinite(mean)) {
        Write_Screen_Message("Monitor rescaling of pattern " + std::to_string(t) + ": the mean monitor of " + name +
                             " is zero, the profile is not rescaled");
        return;
    }
    auto& pa = job.Pattern_Point_Arrays;
    const std::int64_t c = t - 1;
    // A calculated-only pattern shows its calculated profile as the observed one: it is scaled
    // with it instead of taking the file's counts.
    const bool observed = !calculated_only(p);
    std::vector<float>& scale = pattern_record(job, t).Monitor_Scale;
    scale.assign(std::size_t(n), 1.0f);
    for (int i = 0; i < n; ++i) {
        // With a mean time of 100, a point counted for 90 has s = 0.9: a calculated 200 becomes
        // 180 and a variance of 200 becomes 162. The variance takes the square of s because the
        // intensity difference scales with s, which leaves the squared difference over the
        // variance unchanged.
        const float s = pairs[std::size_t(2 * i)] / mean;
        scale[std::size_t(i)] = s;
        pa.Y(i, c) = observed ? pairs[std::size_t(2 * i + 1)] : pa.Y(i, c) * s;
        pa.VAR(i, c) = pa.VAR(i, c) * s * s;
        pa.YC(i, c) = pa.YC(i, c) * s;
    }
}

// ---------------------------------------------------------------------------------------
// TOF resolution template.

bool Pattern_Gets_TOF_Template(Refinement_Job& job, int t) {
    // Uni = 1 marks a time-of-flight pattern; in addition Res must be 0.
    if (!valid_pattern(t)) return false;
    const Pattern_Record& p = pattern_record(job, t);
    return p.Res == 0 && p.Uni == 1;
}

void Open_TOF_Resolution_Template(Refinement_Job& job) {
    TOF_Template_File_State& s = tof_template(job);
    // The state holds a single file object, so a template still open is put in place before the
    // object is used again.
    if (s.Open) Commit_Whole_Job_File(s.File);
    // Stays false when the opening below fails. The bank and reflection writers then return at
    // once, and the job goes on without a template, since stop is passed as false.
    s.Open = false;
    const int unit = runtime::Free_Unit();
    if (!Open_Whole_Job_File(job, s.File, TOF_Template_File_Name(job), unit, false)) return;
    s.Open = true;
    s.File.Check(runtime::Write(s.File.Unit(), "(A)",
                                "  Instrumental Resolution Parameters for TOF (numerical look-up table)"));
    s.File.Check(runtime::Write(s.File.Unit(), "(A)", "! To be used with function NPROF=9 in Refinora (Res=5)"));
}

// Starts the block of one bank. Its reflections follow through Write_TOF_Template_Reflection, and
// End_TOF_Template_Bank must close the block before the next one begins.
void Begin_TOF_Template_Bank(Refinement_Job& job, int t) {
    TOF_Template_File_State& s = tof_template(job);
    if (!s.Open || !valid_pattern(t)) return;
    const Pattern_Record& p = pattern_record(job, t);
    const int u = s.File.Unit();
    s.File.Check(runtime::Write(u, "(A,I2)", "! ----------------------------------------------------  Bank", t));
    s.File.Check(runtime::Write(u, "(A)", "!  Type of profile function: back-to-back expon * pseudo-Voigt"));
    s.File.Check(runtime::Write(u, "(A)", "NPROF   9"));
    s.File.Check(runtime::Write(u, "(A)", "!       Tof-min(us)       step      Tof-max(us)"));
    s.File.Check(runtime::Write(u, "(A,3F14.5)", "TOFRG", p.Thmin, p.Step, p.Thmax));
    s.File.Check(runtime::Write(u, "(A)", "!             Zero        Dtt1              Dtt2"));
    s.File.Check(runtime::Write(u, "(A,3F14.5)", "ZD2TOF", p.Pattern_Value[0], p.Pattern_Value[1], p.Pattern_Value[2]));
    s.File.Check(runtime::Write(u, "(A)", "!     TOF-TWOTH of the bank"));
    s.File.Check(runtime::Write(u, "(A,F12.3)", "TWOTH", p.Detector_2Theta));
    s.File.Check(runtime::Write(
        u, "(A,I2)",
        "!  d-spacing       Sigma^2         Gamma         Alpha          Beta        Shift    for pattern #", t));
    s.File.Check(runtime::Write(
        u, "(A)", "LIST_SIG_GAM_ALF_BET_SHIFT    NPOINTS <- Put here the number of points by editing NPOINTS below"));
    // The line count and the last d-spacing belong to one bank. Without this reset the next bank
    // would report too many points and lose its reflections up to the last d of the bank before.
    s.Lines = 0;
    s.Last_D = 0.0f;
}

void Write_TOF_Template_Reflection(Refinement_Job& job, int t, int phase, const Final_Reflection& r) {
    TOF_Template_File_State& s = tof_template(job);
    if (!s.Open || !valid_pattern(t) || phase < 1 || phase > Max_Phases) return;
    const Pattern_Record& p = pattern_record(job, t);
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // A profile number of 0 in the phase means that the number of the pattern applies.
    int npr = p.Phase[std::size_t(phase - 1)].Npr;
    if (npr == 0) npr = p.Npr;
    // The reflections the listing writes in its plain time-of-flight layout.
    const bool plain = p.Ioc != 0 && (npr == 7 || npr == 9 || npr == 10 || npr == 13) && ph.Nvk == 0 &&
                       Phase_Kind_Of(ph) != Phase_Kind::Nuclear_And_Magnetic;
    // Keeps the table strictly rising in d and drops near duplicates. After d = 1.2000 a
    // reflection at 1.2005 is left out and one at 1.2020 is written; a smaller d is left out too.
    if (!plain || !(r.D > s.Last_D + 0.001f)) return;
    const auto& refs = job.Reflection_Arrays.REFS;
    const std::int64_t row = r.u - 1, c = t - 1;
    // Checks row and pattern against the array before it is read; a reflection outside it is still
    // written, with alpha and beta 0.
    const bool stored = r.u >= 1 && row < refs.Rows && c < refs.Columns;
    // Indices here are 0-based: 4 and 5 are what the 1-based accessor Refs would call 5 and 6.
    const float alpha = stored ? refs(row, 4, c) : 0.0f;
    const float beta = stored ? refs(row, 5, c) : 0.0f;
    // The distance of the position from the linear term Dtt1 * d, for profile 10 only. With Dtt1 =
    // 5000, d = 2 and position 10012 the shift is 12.
    const float shift = npr == 10 ? r.Position - p.Pattern_Value[1] * r.D : 0.0f;
    s.File.Check(runtime::Write(s.File.Unit(), "(F12.5,5F14.5)", r.D, r.Sigma2_G, r.HwL, alpha, beta, shift));
    // Counted only for lines that passed the tests above, as this is the number
    // End_TOF_Template_Bank writes for NPOINTS.
    ++s.Lines;
    s.Last_D = r.D;
}

void End_TOF_Template_Bank(Refinement_Job& job, int) {
    TOF_Template_File_State& s = tof_template(job);
    if (!s.Open) return;
    // The count is known only now, after the list, which is why the text asks the user to move it
    // up to the list heading.
    s.File.Check(runtime::Write(s.File.Unit(), "(A,I6,A)", "NPOINTS", s.Lines,
                                "   <- Remove this line and put NPOINTS in the item LIST_SIG_GAM_ALF_BET"));
    s.File.Check(runtime::Write(s.File.Unit(), "(A)", "END"));
}

void Close_TOF_Resolution_Template(Refinement_Job& job) {
    TOF_Template_File_State& s = tof_template(job);
    if (!s.Open) return;
    // Cleared before the commit, so the template counts as closed even if the commit fails, and a
    // second call does nothing.
    s.Open = false;
    Commit_Whole_Job_File(s.File);
}

}  // namespace Refinement_Output
