/*
 * Helps the final output write files that outside programs read: it builds their names, guards
 * what already stands under a name, and works out the amounts they quote. A Job_Text_File opens in
 * its constructor or ends the job, so code holding one can write at once; its lines take the
 * target's place only at Close. Phase_Export_Occupancies turns the atom records into per-atom
 * occupancies, and Species_Totals sums a per-atom list of that kind by scattering species. Phases,
 * patterns and species count from 1, the arrays behind them from 0.
 */
#include "refinement/output/outside_inputs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/whole_file.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/content_density.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

std::string Fourier_File_Name(const Refinement_Job& job, int pattern) { return Job_Code(job) + Pattern_File_Suffix(job, pattern) + ".fou"; }

std::string Structure_CIF_Name(const Refinement_Job& job) {
    if (job.Job.Cry != 0 || job.Job.NPATT <= 1) return Job_Code(job) + ".cif";
    // Stays 1 when no pattern is flagged, so the name then ends in "_1.cif".
    int first = 1;
    for (int n = 1; n <= std::min(job.Job.NPATT, Max_Patterns); ++n)
        if (job.Per_Pattern_Block[std::size_t(n - 1)].Pattern_Flag != 0) {
            first = n;
            break;
        }
    return Job_Code(job) + "_" + std::to_string(first) + ".cif";
}

std::string Quoted_Job_Title(const Refinement_Job& job) {
    const std::string_view title = Title_Without_Comm(Trim_Right(job.Job.Title));
    return std::string(title);
}


// ---------------------------------------------------------------------------------------------
// Files written whole.

namespace {

[[noreturn]] void Stop_Job(const std::string& message) {
    Stop_With_Warning(message);
}

}  // namespace

// A unit named by the caller is freed first if something is connected to it. A unit number below
// Min_Unit is treated like a failed open. The constructor returns only with the file open, because
// Stop_Job does not return.
Job_Text_File::Job_Text_File(Refinement_Job& job, const std::string& name, std::optional<int> unit) {
    const int u = unit ? *unit : runtime::Free_Unit();
    if (unit && runtime::Is_Connected(u)) runtime::Close(u);
    if (u >= runtime::Min_Unit && file_.Open(name, runtime::Form::Formatted, u)) return;
    // The name and unit go into the job state before the report, and the stop message is read from
    // the job after it, so this order matters.
    job.Job_File_State.Current_File_Name = name;
    job.Job_File_State.Current_Unit = u;
    Report_Open_Error(job, u);
    Stop_Job(job.Job_Error_Message);
}

void Job_Text_File::Close() {
    if (file_.Commit()) return;
    Stop_Job(" => Error writing file: " + file_.Target());
}

std::string Free_Backup_Name(const std::string& name) {
    std::string backup = name + ".bak";
    // The bound ends the search at ".bak99" without testing that name, so a file already there may
    // be the one returned.
    for (int k = 2; runtime::File_Exists(backup) && k < 100; ++k) backup = name + ".bak" + std::to_string(k);
    return backup;
}

std::array<float, 6> Refined_Cell_Deviations(const Refinement_Job& job, int laue, const Phase_Pattern_Record& pp) {
    std::array<float, 6> su{};
    const auto& sigma = job.Parameter_Arrays.SVALX;
    for (std::size_t i = 0; i < 6; ++i) {
        // Parameter numbers index SVALX directly, so entry 0 is never read. A number below 1 or
        // past the array leaves the deviation at 0.
        const int k = pp.Profile_Param_Number[5 + i];  // the slots of a, b, c, alpha, beta, gamma
        if (k >= 1 && std::size_t(k) < sigma.size()) su[i] = sigma[std::size_t(k)];
    }
    if (laue >= 8 && laue <= 12) su = {su[0], su[0], su[2], 0.0f, 0.0f, 0.0f};
    return su;
}

bool Keep_Users_File(const std::string& file_name, std::string_view what, std::size_t lines,
                     const std::function<bool(std::span<const std::string>)>& ours) {
    const std::optional<std::string> existing = runtime::Exact_File_Name(file_name);
    if (!existing) return true;
    // Opened in binary so that line ends arrive unchanged on every platform; the carriage return
    // is then removed by hand below.
    std::ifstream in(*existing, std::ios::binary);
    // Lines read in bounded pieces: a line longer than any heading is no heading of ours.
    std::vector<std::string> head(lines);
    for (std::string& line : head) {
        runtime::Read_Bounded_Line(in, line, runtime::Longest_Line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (ours(head)) return true;
    const std::string backup = Free_Backup_Name(*existing);
    // Copied rather than renamed: the original stays under its own name until the new output
    // replaces it. An empty result means the copy succeeded.
    if (const std::string failure = runtime::Copy_File_Whole(*existing, backup); !failure.empty()) {
        Write_Screen_Message(" => The file " + *existing + " was not written by Refinora and cannot be kept (" + failure +
                             "): " + std::string(what) + " is not written");
        return false;
    }
    Write_Screen_Message(" => The file " + *existing + " was not written by Refinora: it is kept as " + backup);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Occupancies and contents.

namespace {

// The control file gives an occupancy with five decimals, or with the more its value holds: half
// a unit of its last decimal is what the number says no more precisely.
float occupancy_source_error(float occupancy) {
    // Without a precision, to_chars gives the fewest digits that read back as the same float. 0.25
    // has two decimals, raised to five below, for an error of 0.000005; 0.0416667 has seven, for
    // 0.00000005. Text that does not fit the buffer also counts as five decimals.
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), occupancy, std::chars_format::fixed);
    int decimals = 0;
    if (error == std::errc{}) {
        const std::string_view digits(text.data(), std::size_t(end - text.data()));
        if (const std::size_t point = digits.find('.'); point != std::string_view::npos)
            decimals = int(digits.size() - point - 1);
    }
    return 0.5f * std::pow(10.0f, -float(std::max(decimals, 5)));
}

}  // namespace

float Rounded_To_Source(float value, float occupancy) {
    // Zero and non-finite values pass through unchanged, and a zero occupancy would divide by zero
    // below.
    if (!(value != 0.0f) || !std::isfinite(value) || !(occupancy != 0.0f)) return value;
    const double v = double(value);
    // The relative error of the occupancy carries over to the value: 0.99999 from 0.33333 gets
    // 0.99999 * 0.000005 / 0.33333, about 0.000015.
    const double error = std::abs(v) * double(occupancy_source_error(occupancy)) / std::abs(double(occupancy));
    if (!(error > 0.0) || !std::isfinite(error)) return value;
    const double finest = std::pow(10.0, std::round(std::log10(2.0 * error)));
    // A value at the very edge of the range is no evidence for the coarser decimal.
    constexpr double Inside = 0.99;
    // Tries 1, 0.1, 0.01 and so on, stopping short of finest; the factor 1.5 absorbs the drift of
    // repeated division. For 0.99999 with error 0.000015, unit 1 gives 1, off by 0.00001 and so
    // accepted. 0.12345 with error 0.000005 fits no coarser unit and is rounded at 0.00001 after
    // the loop.
    for (double unit = 1.0; unit > finest * 1.5; unit /= 10.0) {
        const double candidate = std::round(v / unit) * unit;
        if (std::abs(candidate - v) < Inside * error) return float(candidate);
    }
    return float(std::round(v / finest) * finest);
}

Export_Occupancies Phase_Export_Occupancies(Refinement_Job& job, int phase) {
    Export_Occupancies occ;
    if (phase < 1 || phase > Max_Phases) return occ;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int offset = Atom_Offset(job, phase);
    // Keeps offset + i inside the atom table even if the phase's count is too large.
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - offset);
    const auto& group = ph.Phase_Space_Group;
    occ.Site_Multiplicity.resize(std::size_t(nat));
    occ.Chemical.resize(std::size_t(nat));
    occ.Site.resize(std::size_t(nat));
    for (int i = 0; i < nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(offset + i)];
        // The multiplicity comes from the atom's present coordinates, so an atom moved off a
        // special position gets a different chemical occupancy.
        const int m = LTMD_Space_Group_Operations::Site_Multiplicity({a.Param[0], a.Param[1], a.Param[2]}, group);
        occ.Site_Multiplicity[std::size_t(i)] = m;
        occ.Site[std::size_t(i)] = a.Param[4];
        occ.Chemical[std::size_t(i)] = Rounded_To_Source(Chemical_Occupancy(a.Param[4], m, group.Multiplicity), a.Param[4]);
    }
    return occ;
}

float Chemical_Occupancy(float occupancy, int m, int general) {
    if (m <= 0 || general <= 0) return occupancy;
    return Refinement_Setup::Normalised_Occupation(occupancy, m, general, 1.0f);
}

std::vector<Species_Total> Species_Totals(const Refinement_Job& job, int pattern, int phase, std::span<const float> amount) {
    std::vector<Species_Total> totals;
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return totals;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const int offset = Atom_Offset(job, phase);
    // The length of amount decides how many atoms are summed. It must not exceed the phase's own
    // count, or atoms stored after the phase would be added.
    const int nat = std::min<int>(int(amount.size()), Max_Atoms - offset);
    for (int i = 0; i < nat; ++i) {
        // The sign of the species number is ignored; 0 and numbers beyond the table are skipped.
        const int s = std::abs(job.Atom[std::size_t(offset + i)].Pattern_Species[std::size_t(pattern - 1)][0]);
        if (s < 1 || s > Max_Scattering_Entries) continue;
        auto it = std::find_if(totals.begin(), totals.end(), [s](const Species_Total& t) { return t.Species == s; });
        if (it == totals.end()) {
            totals.push_back({s, pat.Scattering_Factor[std::size_t(s - 1)].Name, 0.0f});
            // Taken afresh because push_back may move the vector's storage and invalidate the old
            // iterator.
            it = totals.end() - 1;
        }
        it->Total += amount[std::size_t(i)];
    }
    return totals;
}

long Rounded_Count(float total) { return std::lround(total); }

}  // namespace Refinement_Output
