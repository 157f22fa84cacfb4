// Numerical profile (.shp) and intensity-correction (.cor) files. Both are free-format texts
// whose first line is a title.
//
// .shp: NP K, then the K peak positions; then per point the abscissa and, per profile, the
//       profile value and a second value (one profile when K < 2).
// .cor: Cor = 1: "abscissa value" lines up to the end of the file (150 at most, more are refused);
//       Cor = 2: Cor_Kind Cor_Variable Cor_Points, then for Cor_Kind 1 the polynomial
//       coefficients, for Cor_Kind 2 a line skipped and the (coefficient, uncertainty) pairs.
#include "refinement/setup/profile_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;

// Fatal condition: shown in the stop box, and the job stops.
[[noreturn]] void Stop(std::string_view text) {
    Stop_With_Warning(text);
}

// Opens the first existing name of the list on the unit; on failure the job error pair gets
// " => Error opening file: " with the last name tried and the unit, and the program stops.
void Open_Or_Stop(Refinement_Job& job, int unit, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (runtime::Open(unit, name).ok()) return;
    job.Job_Error = true;
    job.Job_Error_Message = runtime::Format("(a,a,a,i2)", " => Error opening file: ", names.back(), " Unit:", unit) + " (" +
                        runtime::Input_File_Problem(names.back()) + ")";
    Stop(job.Job_Error_Message);
}

[[noreturn]] void Input_Error(int unit) {
    const std::string name = runtime::Connected_Name(unit).value_or("");
    runtime::Close(unit);
    Stop(" => Input error reading file: " + name);
}

void Skip_Line(int unit) {
    std::string line;
    if (!runtime::Read_Line(unit, line).ok()) Input_Error(unit);
}

bool Finite(int) { return true; }
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const std::vector<float>& v) { return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); }); }

// One free-format read statement: it starts on a new line and takes further lines until every
// item has a value. Input that is not a number, or the end of the file first, stops the program.
class Statement {
public:
    explicit Statement(int unit) : unit_(unit) {}
    // Further items of the same statement (read from where the previous ones were found).
    template <class... T>
    void Continue(T&... targets) {
        for (;;) {
            std::vector<bool> nulls;
            const runtime::Io_Result r = runtime::Read_List_Nulls(text_, nulls, targets...);
            if (!r.ok() && !r.end_of_file()) Input_Error(unit_);
            if (r.ok() && std::none_of(nulls.begin(), nulls.end(), [](bool b) { return b; })) {
                // A number single precision cannot hold (read as infinity), or not a number, is
                // an input error like any other malformed number.
                if (!(Finite(targets) && ...)) Input_Error(unit_);
                return;
            }
            std::string line;
            if (!runtime::Read_Line(unit_, line).ok()) Input_Error(unit_);
            text_ += line;
            text_ += '\n';
        }
    }

private:
    int unit_;
    std::string text_;
};

template <class... T>
void Read_Or_Stop(int unit, T&... targets) {
    Statement(unit).Continue(targets...);
}

std::string Job_Code(const Refinement_Job& job) { return std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)); }

}  // namespace

std::string Pattern_File_Suffix(const Refinement_Job& job, int n) { return job.Job.NPATT > 1 ? "_" + std::to_string(n) : std::string(); }

void Read_Numerical_Profile(Refinement_Job& job, int /*n*/) {
    Numerical_Profile_Record& prof = job.Job.Numerical_Profile;
    if (prof.Read) return;
    constexpr int unit = Numerical_Profile_Unit;
    Open_Or_Stop(job, unit, {Job_Code(job) + ".shp", "global.shp"});
    Skip_Line(unit);
    int np = 0, k = 0;
    Statement first(unit);
    first.Continue(np, k);
    if (np > Numerical_Profile_Record::Max_Points) {
        runtime::Close(unit);
        Stop(" => Too many points in numerical profile!");
    }
    if (k > Numerical_Profile_Record::Max_Profiles) {
        runtime::Close(unit);
        Stop(" => Too many profiles in numerical profile!");
    }
    if (np < 1) Input_Error(unit);
    std::vector<float> positions(std::size_t(std::max(k, 0)), 0.0f);
    if (!positions.empty()) first.Continue(np, k, positions);

    const int profiles = std::max(k, 1);
    const std::size_t size = std::size_t(Numerical_Profile_Record::Max_Points) * std::size_t(profiles);
    prof.Abscissa.assign(std::size_t(Numerical_Profile_Record::Max_Points), 0.0f);
    prof.Value.assign(size, 0.0f);
    prof.Second_Value.assign(size, 0.0f);
    std::vector<float> pairs(std::size_t(2 * profiles), 0.0f);
    for (int i = 0; i < np; ++i) {
        Read_Or_Stop(unit, prof.Abscissa[std::size_t(i)], pairs);
        for (int j = 0; j < profiles; ++j) {
            const std::size_t at = std::size_t(i) + std::size_t(Numerical_Profile_Record::Max_Points) * std::size_t(j);
            prof.Value[at] = pairs[std::size_t(2 * j)];
            prof.Second_Value[at] = pairs[std::size_t(2 * j + 1)];
        }
    }
    runtime::Close(unit);
    prof.Points = np;
    prof.Profiles = k;
    prof.Positions = std::move(positions);
    prof.Read = true;
}

void Read_Intensity_Corrections(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    constexpr int unit = Intensity_Correction_Unit;
    const std::string sfx = Pattern_File_Suffix(job, n);
    Open_Or_Stop(job, unit, {Job_Code(job) + sfx + ".cor", "cor" + sfx + ".cor"});
    Skip_Line(unit);
    if (p.Cor == 1) {
        p.Cor_Points = 0;
        std::string line;
        while (p.Cor_Points < Correction_Points && runtime::Read_Line(unit, line).ok()) {
            if (LTMD_Text_Utilities::Trim_Blanks(line).empty()) continue;
            float x = 0.0f, v = 0.0f;
            std::vector<bool> nulls;
            if (!runtime::Read_List_Nulls(line, nulls, x, v).ok() || nulls[0] || nulls[1] || !Finite(x) || !Finite(v))
                Input_Error(unit);
            p.Cor_Abscissa[std::size_t(p.Cor_Points)] = x;
            p.Cor_Value[std::size_t(p.Cor_Points)] = v;
            ++p.Cor_Points;
        }
        // The table holds Correction_Points lines: a longer one is refused, never cut short,
        // since the lines dropped would leave their part of the pattern uncorrected.
        int lines = p.Cor_Points;
        while (runtime::Read_Line(unit, line).ok())
            if (!LTMD_Text_Utilities::Trim_Blanks(line).empty()) ++lines;
        if (lines > Correction_Points) {
            p.Cor_Points = 0;
            runtime::Close(unit);
            Stop(runtime::Format("(a,i0,a,i3)", " => Number of intensity corrections (", lines, ") outside 0 to ",
                                 Correction_Points));
        }
    } else if (p.Cor == 2) {
        Read_Or_Stop(unit, p.Cor_Kind, p.Cor_Variable, p.Cor_Points);
        if (p.Cor_Points < 0 || p.Cor_Points > Correction_Points) {
            const int points = p.Cor_Points;
            p.Cor_Points = 0;
            runtime::Close(unit);
            Stop(runtime::Format("(a,i0,a,i3)", " => Number of intensity corrections (", points, ") outside 0 to ",
                                 Correction_Points));
        }
        const std::size_t count = std::size_t(p.Cor_Points);
        if (p.Cor_Kind == 1 && count > 0) {
            std::vector<float> c(count, 0.0f);
            Read_Or_Stop(unit, c);
            std::copy(c.begin(), c.end(), p.Cor_Value.begin());
        } else if (p.Cor_Kind == 2) {
            Skip_Line(unit);
            std::vector<float> pairs(2 * count, 0.0f);
            if (count > 0) Read_Or_Stop(unit, pairs);
            for (std::size_t i = 0; i < count; ++i) {
                p.Cor_Value[i] = pairs[2 * i];
                p.Cor_Abscissa[i] = pairs[2 * i + 1];
            }
        }
    }
    runtime::Close(unit);
}

void Read_Profile_And_Correction_Files(Refinement_Job& job, int n) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    if (p.Npr == 8) Read_Numerical_Profile(job, n);
    if (p.Cor != 0) Read_Intensity_Corrections(job, n);
}

}  // namespace Refinement_Setup
