// LMK files: the job block (title, phases, patterns with their ranges, command lines).
#include <cmath>
#include <limits>
#include <numbers>

#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using Pair = std::array<float, 2>;

constexpr float Infinity = std::numeric_limits<float>::infinity();

// The line as the job block sees it: left-adjusted and cut to 120 characters.
std::string job_line(std::string_view line) {
    std::string_view s = Trim_Left(line);
    return std::string(Trim_Right(s.substr(0, std::min(s.size(), Job_Line_Length))));
}

// The text from the given column (1-based) on, cut to length.
std::string from_column(std::string_view s, std::size_t column, std::size_t length) {
    if (s.size() < column) return {};
    s.remove_prefix(column - 1);
    return std::string(Trim_Right(s.substr(0, std::min(s.size(), length))));
}

// 4 pi s: 4 s in single precision, times pi in double, back to the nearest single.
float q_of(float s) { return static_cast<float>(static_cast<double>(4.0f * s) * std::numbers::pi); }

// 0.5 / s, with +infinity for a bound of 0 instead of a division by zero.
float half_over(float s) { return s == 0.0f ? Infinity : 0.5f / s; }

float sind(float degrees) { return static_cast<float>(std::sin(static_cast<double>(degrees) * std::numbers::pi / 180.0)); }

// d of a time of flight with TOF = Dtt1 d + Dtt2 d^2 (the usual quadratic calibration; the
// positive root, or the linear one when Dtt2 is 0 or the root is not real).
float d_of_tof(float tof, float dtt1, float dtt2) {
    const double t = tof, a = dtt1, b = dtt2;
    if (std::fabs(b) > 1.0e-12) {
        const double disc = a * a + 4.0 * b * t;
        if (disc >= 0.0) return static_cast<float>((-a + std::sqrt(disc)) / (2.0 * b));
    }
    return a == 0.0 ? 0.0f : static_cast<float>(t / a);
}

void set_ranges_from_stl(Lmk_Job_Record& job, std::size_t p, float s1, float s2) {
    job.Stl_Range[p] = {s1, s2};
    job.Q_Range[p] = {q_of(s1), q_of(s2)};
    job.D_Range[p] = {half_over(s2), half_over(s1)};
}

// Derives pattern p (0-based) from its kind and the five numbers of its line. False (error
// raised, nothing stored) for a 2theta range outside 0 to 180 degrees: a negative angle gave a
// negative sin(theta)/lambda and d, and one past 180 a d range that is not the pattern's.
bool derive_pattern(Lmk_Job_Record& job, std::size_t p, std::string_view kind, std::array<float, 5> w) {
    const std::string k9(kind.substr(0, std::min<std::size_t>(kind.size(), 9)));
    if (k9 == "XRAY_2THE" || k9 == "NEUT_2THE" || k9 == "XRAY_SXTA" || k9 == "NEUT_SXTA") {
        if (w[0] <= 1.0e-6f) w[0] = 1.5405f;
        if (w[1] <= 1.0e-6f) {
            w[1] = w[0];
            w[2] = 0.0f;
        }
        if (w[3] >= w[4]) w[4] = 120.0f;
        const auto in_domain = [](float angle) { return angle >= 0.0f && angle <= 180.0f; };
        if (!in_domain(w[3]) || !in_domain(w[4])) {
            Set_Structure_File_Error(" The 2theta range of pattern " + std::to_string(p + 1) + " (" +
                                     runtime::Format("(F0.2)", w[3]) + " to " + runtime::Format("(F0.2)", w[4]) +
                                     " degrees) does not lie within 0 to 180 degrees");
            return false;
        }
        job.Wavelengths[p] = {w[0], w[1]};
        job.Wavelength_Ratio[p] = w[2];
        job.Two_Theta_Range[p] = {w[3], w[4]};
        // The smallest sin(theta)/lambda with lambda1, the largest with lambda2.
        set_ranges_from_stl(job, p, sind(0.5f * w[3]) / w[0], sind(0.5f * w[4]) / w[1]);
    } else if (Trim_Right(k9) == "NEUT_TOF") {
        if (w[0] <= 1.0e-6f) w[0] = 1000.0f;
        if (w[2] >= w[3]) w[3] = 2.0f * std::fabs(w[2]);
        job.Dtt1[p] = w[0];
        job.Dtt2[p] = w[1];
        job.Tof_Range[p] = {w[2], w[3]};
        const float d1 = d_of_tof(w[2], w[0], w[1]);
        const float d2 = d_of_tof(w[3], w[0], w[1]);
        job.D_Range[p] = {d1, d2};
        const float s1 = d2 == 0.0f ? Infinity : 0.5f / d2;
        const float s2 = d1 == 0.0f ? Infinity : 0.5f / d1;
        job.Stl_Range[p] = {s1, s2};
        job.Q_Range[p] = {q_of(s1), q_of(s2)};
    } else if (k9 == "XRAY_ENER") {
        if (w[0] <= 1.0e-6f) w[0] = 12.4f;
        job.Dtt1[p] = w[0];
        job.Dtt2[p] = 0.0f;
        job.Energy_Range[p] = {w[2], w[3]};
        if (w[2] <= 1.0e-5f) w[2] = 0.01f;
        if (w[3] <= 1.0e-5f) w[3] = 2.0f;
        job.D_Range[p] = {w[0] / w[3], w[0] / w[2]};
        const float s1 = 0.5f * w[2] / w[0], s2 = 0.5f * w[3] / w[0];
        job.Stl_Range[p] = {s1, s2};
        job.Q_Range[p] = {q_of(s1), q_of(s2)};
    }
    return true;
}

}  // namespace

void Reset_Lmk_Job_Record(Lmk_Job_Record& job) { job = Lmk_Job_Record{}; }

void Read_Lmk_Job_Block(std::span<const std::string> lines, int first, int last, Lmk_Job_Record& job) {
    Reset_Lmk_Job_Record(job);
    job.Title = std::string(Default_Job_Title);
    LTMD_Text_Utilities::Reset_FindFMT_State(first);

    std::vector<int> phase_lines, command_lines, pattern_lines;
    const int from = std::max(first, 1);
    const int to = std::min<long long>(last, static_cast<long long>(lines.size()));
    for (int i = from; i <= to; ++i) {
        const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(job_line(lines[std::size_t(i - 1)]));
        if (upper.starts_with("TITLE")) job.Title = from_column(upper, 7, Job_Title_Length);
        if (upper.starts_with("PHASE_")) phase_lines.push_back(i);
        if (upper.starts_with("CMDL")) command_lines.push_back(i);
        if (upper.starts_with("PATT_")) pattern_lines.push_back(i);
    }

    job.Num_Phases = std::max<int>(int(phase_lines.size()), 1);
    job.Num_Patterns = std::max<int>(int(pattern_lines.size()), 1);
    job.Num_Commands = int(command_lines.size());
    const auto np = std::size_t(job.Num_Patterns);
    job.Pattern_Kind.assign(np, std::string{});
    for (auto* v : {&job.Stl_Range, &job.Q_Range, &job.D_Range, &job.Two_Theta_Range, &job.Energy_Range,
                    &job.Tof_Range, &job.Wavelengths})
        v->assign(np, Pair{0.0f, 0.0f});
    for (auto* v : {&job.Wavelength_Ratio, &job.Dtt1, &job.Dtt2}) v->assign(np, 0.0f);
    job.Phase_Name.assign(std::size_t(job.Num_Phases), std::string{});
    if (job.Num_Commands > 0) job.Command_Text.assign(std::size_t(job.Num_Commands), std::string{});

    if (pattern_lines.empty()) {
        job.Pattern_Kind[0] = "XRAY_2THE";
        job.Wavelengths[0] = {1.5405f, 1.5405f};
        job.Wavelength_Ratio[0] = 0.0f;
        job.Two_Theta_Range[0] = {0.0f, 120.0f};
        set_ranges_from_stl(job, 0, 0.0f, sind(60.0f) / 1.5405f);
    } else {
        for (std::size_t p = 0; p < np; ++p) {
            const std::string upper =
                LTMD_Text_Utilities::Upper_Case_Copy(job_line(lines[std::size_t(pattern_lines[p] - 1)]));
            std::string data = from_column(upper, 8, Job_Line_Length);
            std::string format;
            LTMD_Text_Utilities::FindFMT(0, data, "9fffff", format, Job_Line_Length);
            if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0) return;
            std::string kind;
            std::array<float, 5> w{};
            const runtime::Io_Result r =
                runtime::Read(data, format, runtime::Fixed(kind, 9), w[0], w[1], w[2], w[3], w[4]);
            if (!r.ok()) return;
            if (!derive_pattern(job, p, kind, w)) return;
            job.Pattern_Kind[p] = kind;
        }
    }

    if (phase_lines.empty()) {
        job.Phase_Name[0] = job.Title;
    } else {
        for (std::size_t k = 0; k < phase_lines.size(); ++k)
            job.Phase_Name[k] = from_column(job_line(lines[std::size_t(phase_lines[k] - 1)]), 8, Job_Phase_Name_Length);
    }
    for (std::size_t k = 0; k < command_lines.size(); ++k)
        job.Command_Text[k] = from_column(job_line(lines[std::size_t(command_lines[k] - 1)]), 8, Job_Command_Length);
}

}  // namespace LTMD_Structure_Files
