// extincto: the space-group search from systematic absences, its ranking and its report.
#include "tools/extincto/absence_search.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/extincto/extincto_state.hpp"
#include "tools/extincto/spg_report.hpp"

namespace Extincto {

namespace {

using LTMD_Group_Symbols_Data::SPGR_INFO;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

// Finds the space groups that agree with the reflections missing from a measured list.
// Run_Absence_Search is the way in: it picks the settings of the chosen crystal system, reads and
// judges the reflections, tests the settings against them, then ranks and prints the groups that
// remain. Conditions() supplies the user's choices throughout, and its powder flag changes how
// reflections are judged, how absences are counted and how groups are ranked. Setting numbers
// count from 1, as do the indices from the sort. Once the report is open, each way out goes
// through Finish_Report.
inline constexpr int Least_Good_Reflections = 5;
// Largest reflection list generated to rank one powder candidate (20 bytes an entry).
inline constexpr int Max_Generated_Reflections = 5000000;

// Takes a setting number from 1 upwards and does not check it. The table must have been filled
// beforehand, which Run_Absence_Search does before its first use.
const LTMD_Group_Symbols_Data::Space_Group_Symbol_Data_Type& Setting(int t) { return SPGR_INFO[std::size_t(t - 1)]; }

// The group of a setting, from its whole Hall symbol read as a Hall symbol: the table holds
// Hall symbols of 16 characters, and short ones such as "P 2" read otherwise as the
// Hermann-Mauguin symbol of another setting.
void Build_Setting_Group(int t, Symmetry_Group_Type& group) {
    LTMD_Space_Group_Operations::Set_SpaceGroup(Setting(t).Hall_Symbol, group, std::nullopt, std::nullopt,
                                                std::string_view("HAL"));
}

// Where the lines of one run go: the report, the info window, or both.
class Run_Output {
public:
    explicit Run_Output(runtime::Whole_File& report) : report_(report) {}
    // The result of the write goes to Check, so callers need not test each line; Finish_Report
    // tells of a failure when it commits.
    void Report(std::string_view line) { report_.Check(runtime::Write_Line(report_.Unit(), line)); }
    void Info(std::string_view line) { LTMD_Messages::Append_Info_Window_Line(line); }
    void Both(std::string_view line) {
        Report(line);
        Info(line);
    }

private:
    // Held by reference: the report must outlive this object.
    runtime::Whole_File& report_;
};

// Closes the report under its name; a write that failed is told.
void Finish_Report(runtime::Whole_File& report) {
    // A negative unit means that no report is open. The path after a failed read relies on this,
    // as reading can fail before the report is created.
    if (report.Unit() < 0) return;
    if (!report.Commit())
        LTMD_Messages::Show_Error_Box("Error writing the file: " + report.Target() + " (" + report.Failure().message + ")");
}

// Checks that make the powder ranking computable; false after the box.
bool Powder_Limits_Usable(LTMD_Unit_Cell::Cell_Type& cell, float& smax) {
    const Extincto_Conditions& c = Conditions();
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({c.cell_lengths[0], c.cell_lengths[1], c.cell_lengths[2]},
                                     {c.cell_angles[0], c.cell_angles[1], c.cell_angles[2]}, cell);
    // The library reports a bad cell through a shared flag and not through a return value, so it
    // is tested directly after the call.
    if (LTMD_Unit_Cell::Cell_Error_Flag) {
        LTMD_Messages::Show_Error_Box("Bad Cell Parameters!");
        return false;
    }
    // The maximum angle is 2-theta, hence the half. With 60 degrees and a wavelength of 1.5, the
    // sine is 0.5 and smax = 0.5 / 1.5 = 0.333.
    const float sine = LTMD_Numerics::Sine_Deg_Single(0.5f * c.max_angle);
    smax = sine / c.wavelength;
    // Written as negated comparisons so that NaN is refused too. A zero wavelength makes smax
    // infinite or NaN in the division above, and is caught here before the value is used.
    if (!(c.wavelength > 0.0f) || !(sine > 0.0f) || !std::isfinite(smax)) {
        LTMD_Messages::Show_Error_Box("Powder data need a positive wavelength and a maximum angle between 0 and 180 degrees!");
        return false;
    }
    return true;
}

// Positions of every powder candidate; false (after the box) when a list would be too large.
bool Count_Positions(std::vector<Group_Candidate>& candidates, const LTMD_Unit_Cell::Cell_Type& cell, float smax,
                     Symmetry_Group_Type& group) {
    std::vector<LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> generated;
    for (Group_Candidate& candidate : candidates) {
        Build_Setting_Group(candidate.setting, group);
        // The estimate is made for a shell 0.1 wider than the one generated, which leaves spare
        // room in the list. It is also kept from going negative, since it becomes a vector size.
        const int estimate = std::max(
            0, LTMD_REFLECTIONS_UTILITIES::Reflections_In_Shell_Estimate(smax + 0.1f, cell.Volume, std::nullopt,
                                                                         group.Multiplicity));
        // Checked before memory is taken: at 20 bytes an entry, the limit amounts to about 100 MB.
        // One group over the limit stops the ranking altogether, because the merits compare the
        // candidates with one another.
        if (estimate > Max_Generated_Reflections) {
            LTMD_Messages::Show_Error_Box("Too many reflections up to the maximum angle: the groups cannot be ranked!");
            return false;
        }
        // The buffer is used again for the next candidate, and assign clears the entries left from
        // the last one.
        generated.assign(std::size_t(estimate), {});
        int m = 0;
        LTMD_REFLECTIONS_UTILITIES::Generate_Unique_Reflections_Sorted(cell, group, true, 0.01f, smax, 's', m, generated);
        // The count m is held within the buffer, so unfilled or missing entries are not read.
        candidate.positions = Distinct_Positions(generated, std::clamp(m, 0, estimate));
    }
    return true;
}

}  // namespace

// Gives the first and last setting number of a system, both included; the ranges follow each other
// without gaps from 15 to 612. An unknown letter gives the default range, which the caller
// recognises by first being 0.
Setting_Range Settings_Of_System(char crystal_system) {
    switch (crystal_system) {
    case 'M': return {15, 162, "Monoclinic"};
    case 'O': return {163, 409, "Orthorhombic"};
    case 'T': return {410, 494, "Tetragonal"};
    case 'R': return {495, 526, "Trigonal"};
    case 'H': return {527, 553, "Hexagonal"};
    case 'C': return {554, 612, "Cubic"};
    default: return {};
    }
}

// Sets the good flag of the reflections and returns how many are good. Each judged reflection is
// handed on as a text line straight after its flag is set, so the line shows the new value;
// list_line may be empty.
int Judge_Reflections(Observed_Reflection_List& list, const std::function<void(const std::string&)>& list_line) {
    const Extincto_Conditions& c = Conditions();
    std::vector<Observed_Reflection>& r = list.reflections;
    const int n = std::min(list.n, int(r.size()));
    std::string line;
    auto show = [&](int i) {
        Reflection_Line(r[std::size_t(i - 1)], c.powder, line);
        if (list_line) list_line(line);
    };
    int good = 0;
    if (!c.powder) {
        for (int i = 1; i <= n; ++i) {
            Observed_Reflection& x = r[std::size_t(i - 1)];
            // With n_sigma 3 and sigma 2 the limit is 6: an intensity of 7 is good, 6 is not.
            x.good = x.intensity > c.n_sigma * x.sigma ? 1 : 0;
            good += x.good;
            show(i);
        }
        return good;
    }
    if (n < 1) return 0;
    // The first powder line has no line before it to overlap with, and is taken as good without a
    // test.
    r[0].good = 1;
    good = 1;
    show(1);
    for (int i = 2; i <= n - 1; ++i) {
        const Observed_Reflection& before = r[std::size_t(i - 2)];
        Observed_Reflection& x = r[std::size_t(i - 1)];
        const Observed_Reflection& after = r[std::size_t(i)];
        // w is the mean width of the three lines times the distance factor. With widths of 0.1 and
        // a factor of 2, w = 0.3 * 2 / 3 = 0.2. A line at 10.3 between 10.0 and 10.4 clears the
        // one before (10.1 > 10.0) but not the one after (10.2 < 10.3), so it is not good. The
        // list has to be in order of rising 2-theta for this.
        const float w = (before.fwhm + x.fwhm + after.fwhm) * c.fwhm_distance / 3.0f;
        x.good = (x.two_theta - w > before.two_theta && after.two_theta - w > x.two_theta) ? 1 : 0;
        good += x.good;
        show(i);
    }
    return good;
}

// Tests one group against the measured list. Only reflections that the group's symmetry forbids
// matter: a good one that is clearly observed rules the group out. The number in absences is
// complete only when the result is true, as a refusal returns at once.
bool Group_Is_Possible(const Observed_Reflection_List& list, const Symmetry_Group_Type& group, float tobs, bool powder,
                       int& absences) {
    absences = 0;
    const int n = std::min(list.n, int(list.reflections.size()));
    for (int i = 0; i < n; ++i) {
        const Observed_Reflection& r = list.reflections[std::size_t(i)];
        // An overlapped powder line may owe its intensity to a neighbour, so it neither supports
        // nor refutes an absence.
        if (powder && r.good == 0) continue;
        if (!LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({r.h, r.k, r.l}, group)) continue;
        if (powder || r.good == 1) {
            // With tobs = 100, an intensity of 80 confirms the absence and 120 refuses the group.
            // Exactly 100 does neither.
            if (tobs > r.intensity) ++absences;
            if (r.intensity > tobs) return false;
        } else {
            // A single-crystal reflection that did not pass the sigma test counts as absent,
            // whatever its intensity is relative to tobs.
            ++absences;
        }
    }
    return true;
}

// Counts the groups of entries that share a position. The entries must be sorted by Stl, because
// each is compared just with the next. So 0.10000, 0.10006 and 0.10012 are one position, although
// the ends differ by more than 0.0001. The result is at least 1, even for an empty list, which
// keeps it usable as a divisor.
int Distinct_Positions(std::span<const LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> sorted, int m) {
    m = std::min(m, int(sorted.size()));
    int count = 1;
    for (int k = 0; k + 1 < m; ++k)
        if (!(sorted[std::size_t(k + 1)].Stl - sorted[std::size_t(k)].Stl < 0.0001f)) ++count;
    return count;
}

void Run_Absence_Search() {
    const Extincto_Conditions& c = Conditions();
    const bool powder = c.powder;
    const Setting_Range range = Settings_Of_System(c.crystal_system);
    if (range.first == 0) {
        LTMD_Messages::Show_Error_Box("Crystallographic system was undefined!");
        return;
    }
    LTMD_Unit_Cell::Cell_Type cell{};
    float smax = 0.0f;
    // Done before any file is touched, so bad powder conditions end the run without a report.
    if (powder && !Powder_Limits_Usable(cell, smax)) return;
    if (SPGR_INFO.empty()) LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();

    // 1. The reflections, with the report created between the file's opening and its first line.
    Symmetry_Group_Type group{};
    Observed_Reflection_List list;
    float imax = 0.0f;
    // The files this run reads (the reflection file, within the program's keyword file): the
    // report never replaces one of them.
    const runtime::Run_Inputs inputs;
    runtime::Whole_File report;
    const std::string report_name = Report_File_Name(c.code);
    // Handed to the reader, which calls it once the input is open; a missing input file therefore
    // leaves no empty report behind. False tells the reader to give up.
    const auto create_report = [&] {
        if (report.Open(report_name)) return true;
        LTMD_Messages::Show_Error_Box("Error opening the file: " + report_name + " (" + report.Failure().message + ")");
        return false;
    };
    if (!Read_Observed_Reflections(list, imax, create_report)) {
        Finish_Report(report);
        return;
    }
    Run_Output out(report);

    // 2-3. Heading, conditions and the list header.
    LTMD_Messages::Append_Info_Window_Line("    ", 1);
    for (const std::string& line : Heading_Lines()) out.Both(line);
    out.Both("    ");
    out.Both("   Conditions: ");
    for (const std::string& line : Condition_Lines(range.name)) out.Both(line);
    out.Both("    ");
    out.Both(Title_Line());
    out.Report("");
    out.Info("    ");
    out.Report(" => List of read reflections:");
    out.Report("");
    out.Report(Reflection_Header(powder));

    // 4-8. The good reflections.
    const int good = Judge_Reflections(list, [&](const std::string& line) { out.Report(line); });
    if (good < Least_Good_Reflections) {
        Finish_Report(report);
        const std::string second =
            powder ? runtime::Format("(A,F8.4)", "... diminish de value of DFW, now DFW= ", c.fwhm_distance)
                   : std::string("Humm..., re-measure your crystal!");
        LTMD_Messages::Show_Error_Box("Too few GOOD reflections! \r\n" + second);
        return;
    }

    // 9-11. The candidates, one per space group: the first of its settings that the data allow.
    const float tobs = 0.01f * c.threshold * imax;
    std::vector<Group_Candidate> candidates;
    for (int t = range.first; t <= range.last; ++t) {
        const int it_number = Setting(t).IT_Number;
        // Compares the group numbers of the accepted settings only. A setting that was refused
        // does not block later settings of the same group, which are still tried.
        const bool taken = std::any_of(candidates.begin(), candidates.end(), [&](const Group_Candidate& g) {
            return Setting(g.setting).IT_Number == it_number;
        });
        if (taken) continue;
        // The first letter of the symbol is the lattice type; anything but P is centred and is
        // tried only on request.
        if (Setting(t).HM_Symbol.substr(0, 1) != "P" && !c.check_centred) continue;
        Build_Setting_Group(t, group);
        int absences = 0;
        // positions starts at 0 and is filled in by Count_Positions, for powder data only.
        if (Group_Is_Possible(list, group, tobs, powder, absences)) candidates.push_back({t, absences, 0});
    }

    // 12. Summary.
    const auto summary = Summary_Lines(good, imax, tobs, range.last - range.first + 1);
    out.Report("");
    out.Info("   ");
    for (const std::string& line : summary) out.Both(line);
    out.Report("");
    out.Info("   ");
    out.Info("   ");
    out.Both(Total_Line(int(candidates.size())));
    for (const std::string& line : Table_Header(powder)) out.Both(line);

    // 13-14. Ranking: most confirmed absences first, or (powder) fewest distinct positions first.
    const int count = int(candidates.size());
    std::vector<int> keys(static_cast<std::size_t>(count)), order(static_cast<std::size_t>(count));
    // Comes after the table heading has been written, so a list that is too large leaves a report
    // with the total and the heading but no rows.
    if (powder && !Count_Positions(candidates, cell, smax, group)) {
        Finish_Report(report);
        return;
    }
    int pmax = 0;
    for (int j = 0; j < count; ++j) {
        const Group_Candidate& g = candidates[std::size_t(j)];
        keys[std::size_t(j)] = powder ? g.positions : g.absences;
        // The largest count of positions is the reference for the merit, so the powder group that
        // explains the fewest absences gets 1.0.
        pmax = std::max(pmax, g.positions);
    }
    if (count > 0) LTMD_Numerics::Sort_Index_Integer(keys, count, order);
    for (int j = 0; j < count; ++j) {
        // order holds indices from 1, by rising key. Powder reads it forwards and single-crystal
        // data backwards: absences of 4, 9 and 2 give the order 3, 1, 2, which read from the end
        // prints 9, 4, 2.
        const int at = powder ? order[std::size_t(j)] : order[std::size_t(count - 1 - j)];
        const Group_Candidate& g = candidates[std::size_t(at - 1)];
        const auto& entry = Setting(g.setting);
        // Positions of 25, 40 and 50 give merits of 2.0, 1.25 and 1.0. The divisor is not zero, as
        // Distinct_Positions returns at least 1.
        const float merit = powder ? float(pmax) / float(g.positions) : 0.0f;
        out.Both(Candidate_Line(entry.IT_Number, entry.HM_Symbol, entry.Hall_Symbol, powder, g.absences, merit));
    }

    // 15.
    Finish_Report(report);
}

}  // namespace Extincto
