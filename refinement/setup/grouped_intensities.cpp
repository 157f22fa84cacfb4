// Grouped export of extracted intensities. Two neighbours join a group when their peaks
// overlap: d < cw (H_i + H_i+1)/2 (condition a), or d < (H_i + H_i+1)/2 with the next value
// below ci times the running sum of the group (condition b); d is the distance of the two
// positions and H the full widths. A group is a run of consecutive entries; its last entry
// carries the sum and the combined deviation sqrt(sum of squared deviations).
#include "refinement/setup/grouped_intensities.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;

constexpr int Title_Length = 150;
constexpr int Phase_Name_Length = 30;
constexpr int Format_Text_Length = 40;
constexpr int Symbol_Length = 50;

constexpr std::string_view Cluster_Format = "(3i4,2f16.5,i4,3f14.4)";
constexpr std::string_view Cluster_Vector_Format = "(4i4,2f16.5,i4,3f14.4)";
constexpr std::string_view List_Form_A = "(3i4,f16.4,2i3,i5,f12.3,f11.5)";
constexpr std::string_view List_Form_B = "(3i4,f16.4,2i3,i5,f12.3,f11.5,f12.5)";

// The grouping's work lists and the entries' reflection rows, one element per entry, sized
// once for the call.
struct Work_Lists {
    std::vector<int> row;        // 0-based reflection row of the entry
    std::vector<int> members;    // member count of the group that closes at the entry
    std::vector<int> group;      // group number
    std::vector<int> first;      // first-entry flag
    std::vector<char> closes;    // a group closes at the entry
    void Prepare(int count) {
        const std::size_t n = std::size_t(count);
        if (row.size() < n) {
            row.resize(n);
            members.resize(n);
            group.resize(n);
            first.resize(n);
            closes.resize(n);
        }
        for (std::size_t i = 0; i < n; ++i) members[i] = group[i] = first[i] = closes[i] = 0;
    }
};

// A warning of the export: the screen and the listing; the run goes on.
void Warn(std::string_view text) {
    Write_Screen_Message(text);
    runtime::Write(Listing_Unit, "(A)", text);
}

// Indices and wavelength component of a packed reflection code.
struct Unpacked_Code {
    int h, k, l, w;
};

Unpacked_Code Unpack(int code) {
    const long long v = std::llabs(static_cast<long long>(code));
    return {int((v / 65536) % 256) - 128, int((v / 256) % 256) - 128, int(v % 256) - 128, int((v / 16777216) % 8)};
}

// What one call reads and writes, with the list entries by their 1-based number.
struct Export {
    int count = 0;
    int phase = 0;   // 1-based
    int column = 0;  // pattern - 1
    int jvi = 0;
    int nvk = 0;
    int unit = Grouped_Output_Unit;
    const Phase_Record* ph = nullptr;
    const Phase_Pattern_Record* pp = nullptr;
    const Pattern_Record* pat = nullptr;
    Work_Lists* lists = nullptr;
    Reflection_Arrays_Record* arrays = nullptr;  // the job's reflection arrays

    float& Fobs(int i) const { return arrays->FOBS(i - 1, column); }
    float& Sigm(int i) const { return arrays->SIGM(i - 1, column); }
    int Row(int i) const { return lists->row[std::size_t(i - 1)]; }
    float Refs(int i, int j) const { return arrays->REFS(Row(i), j - 1, column); }
    int& Members(int i) const { return lists->members[std::size_t(i - 1)]; }
    int& Group(int i) const { return lists->group[std::size_t(i - 1)]; }
    int& First(int i) const { return lists->first[std::size_t(i - 1)]; }
    char& Closes(int i) const { return lists->closes[std::size_t(i - 1)]; }
};

// Each entry's reflection row, checked against the pattern's reflection arrays; false (with
// the warning given) when the list does not fit them.
bool Map_Rows(const Refinement_Job& job, Export& e) {
    const long long rows = job.Reflection_Arrays.FOBS.Rows;
    auto refuse = [&](const std::string& why) {
        Warn(" => Grouped intensities of phase " + std::to_string(e.phase) + " in pattern " +
             std::to_string(e.column + 1) + " not written: " + why);
        return false;
    };
    if (e.count > rows)
        return refuse(std::to_string(e.count) + " entries, more than MaxREFLX = " + std::to_string(rows));
    for (int i = 1; i <= e.count; ++i) {
        const float f = job.Reflection_Arrays.FHASEN(i - 1, e.column);
        if (!(f >= 0.5f && double(f) < double(rows) + 0.5))  // also NaN
            return refuse("entry " + std::to_string(i) + " names no reflection of 1..MaxREFLX = " + std::to_string(rows));
        e.lists->row[std::size_t(i - 1)] = int(std::lround(f)) - 1;
    }
    return true;
}

// Step 1.1: the template control file. A failure to open it is warned and the list goes on.
void Write_Control_Template(const Refinement_Job& job, const Export& e, const std::string& code) {
    const std::string name = code + ".cdr";
    const int unit = runtime::Free_Unit();
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    if (unit < 1 || !runtime::Open(unit, name, o).ok()) {
        Warn(" => Error opening file: " + name);
        return;
    }
    const std::string title(LTMD_Text_Utilities::Trim_Right(std::string_view(job.Job.Title).substr(0, Title_Length)));
    runtime::Write(unit, "(A)", " Template of CDR-file generated by Refinora: " + title);
    runtime::Write(unit, "(A)", "CELL ");
    const auto& c = e.pp->Direct_Cell;
    runtime::Write(unit, "(3F8.4,3F8.2)", c[0], c[1], c[2], c[3], c[4], c[5]);
    runtime::Write(unit, "(A)", "LATTICE");
    const auto& g = e.ph->Phase_Space_Group;
    static constexpr std::string_view Letters = "PABCFIR";
    const char letter = g.Lattice_Type.empty() ? ' ' : g.Lattice_Type[0];
    const std::size_t at = Letters.find(letter);
    int lattice = at == std::string_view::npos ? 0 : int(at) + 1;
    if (g.Centric_Code == 2) lattice = -lattice;
    runtime::Write(unit, "(I2)", lattice);
    runtime::Write(unit, "(A)", "SYMMETRY");
    const int ops = std::min<int>(g.Num_Ops, int(g.SYMOPSYMB.size()));
    for (int i = 0; i < ops; ++i)
        runtime::Write(unit, "(A)",
                       runtime::Fixed(LTMD_Text_Utilities::Upper_Case_Copy(g.SYMOPSYMB[std::size_t(i)]), Symbol_Length));
    runtime::Write(unit, "(A)", "CONTENT");
    if (e.ph->Content_Given) {
        const auto& content = job.Job.Cell_Content;
        const int n = std::min(content.N_Species, Max_Content_Species);
        for (int i = 0; i < n; ++i)
            runtime::Write(unit, "(2I5)", content.Species[std::size_t(i)].Z, content.Species[std::size_t(i)].Count);
    } else {
        runtime::Write(unit, "(A)", "  7   22     <--- Put here the correct numbers");
        runtime::Write(unit, "(A)", "  6   44     <--- Put here the correct numbers");
        runtime::Write(unit, "(A)", "  1  100     <--- Put here the correct numbers");
    }
    runtime::Write(unit, "(A)", "&CONTROL  IPOW=1, RVMIN=1 /");
    runtime::Close(unit);
}

// Step 1.2: the header of the grouped integrated-intensity file.
void Write_Cluster_Header(const Export& e) {
    std::string obs = e.jvi == -11 ? " -> Obs = |F|" : " -> Obs = j LP F^2";
    obs.resize(Format_Text_Length, ' ');
    runtime::Write(e.unit, "(A,I3,1X,A30,A)", "! Phase No: ", e.phase,
                   runtime::Fixed(e.ph->Phase_Name, Phase_Name_Length),
                   "  Overlapped reflections re-grouped " + obs);
    runtime::Write(e.unit, "(A)", runtime::Fixed(e.nvk != 0 ? Cluster_Vector_Format : Cluster_Format, Format_Text_Length));
    const Pattern_Record& p = *e.pat;
    if (e.pp->Jtyp == -1) {
        runtime::Write(e.unit, "(F9.5,2I4)", LTMD_Numerics::Sine_Deg_Single(0.5f * p.TwoThetaBank), 0, -2);
    } else if (e.jvi == -11) {
        runtime::Write(e.unit, "(F9.5,2I4,F10.4)", p.Lambda1, 0, 1, p.muR);
    } else {
        runtime::Write(e.unit, "(F9.5,2I4,F10.4)", p.Lambda1, 0, 2, p.muR);
        if (e.pp->Jtyp == 0) runtime::Write(e.unit, "(2F10.4)", p.Cthm, p.Rpolarz);
    }
    if (e.nvk != 0) {
        runtime::Write(e.unit, "(I4)", e.nvk);
        for (int i = 1; i <= e.nvk; ++i) {
            const Real3& k = e.ph->Propagation_Vectors[std::size_t(i - 1)];
            runtime::Write(e.unit, "(I3,3F10.5)", i, k[0], k[1], k[2]);
        }
    }
}

// Step 3: the groups. Entry i joins entry i+1 or closes the running group.
void Group_Entries(const Export& e, float cw, float ci) {
    float sum = 0.0f, squares = 0.0f;
    int m = 0, closed = 0;
    for (int i = 1; i < e.count; ++i) {
        sum += e.Fobs(i);
        squares += e.Sigm(i) * e.Sigm(i);
        ++m;
        const float d = e.Refs(i + 1, 2) - e.Refs(i, 2);
        const float w = e.Refs(i, 1) + e.Refs(i + 1, 1);
        const bool joins = d < cw * w / 2.0f || (d < w / 2.0f && e.Fobs(i + 1) < ci * sum);
        if (joins) {
            e.Fobs(i) = -1.0f;
            e.First(i) = 0;
        } else {
            e.Fobs(i) = sum;
            e.Sigm(i) = std::sqrt(squares);
            e.Members(i) = m;
            e.Closes(i) = 1;
            e.First(i) = 1;
            ++closed;
            sum = squares = 0.0f;
            m = 0;
        }
        e.Group(i) = closed;
    }
    if (e.count >= 1) {
        const int c = e.count;
        e.Fobs(c) += sum;
        e.Sigm(c) = std::sqrt(squares + e.Sigm(c) * e.Sigm(c));
        e.Members(c) = m + 1;
        e.Group(c) = closed + 1;
        e.First(c) = 1;
        e.Closes(c) = 1;
    }
}

// Step 4: every member takes the values of the last entry of its group (the next entry at
// which a group closes; the marks of the grouping are used, not the sign of the value, so a
// group whose sum is negative keeps its members). For Jvi -12 the first-entry flag then
// moves to the first entry of each group.
void Spread_Groups(const Export& e) {
    if (e.count < 2) return;
    int last = e.count;
    for (int i = e.count; i >= 1; --i) {
        if (e.Closes(i)) {
            last = i;
            continue;
        }
        e.Fobs(i) = e.Fobs(last);
        e.Members(i) = e.Members(last);
        if (e.jvi == 12) e.Group(i) = e.Group(last);
    }
    if (e.jvi != -12) return;
    int start = 1;
    for (int i = 1; i <= e.count; ++i) {
        if (!e.Closes(i)) continue;
        if (i > start) {
            e.First(start) = 1;
            e.First(i) = 0;
        }
        start = i + 1;
    }
}

// The deviation rule: a value in [0, 0.001) with a deviation below 0.001 gets the deviation 1.
void Apply_Deviation_Rule(const Export& e, int i) {
    if (e.Fobs(i) >= 0.0f && e.Fobs(i) < 0.001f && e.Sigm(i) < 0.001f) e.Sigm(i) = 1.0f;
}

void Write_Entry(const Refinement_Job& job, const Export& e, int i) {
    const int r = e.Row(i);
    const int col = e.column;
    const Unpacked_Code hkl = Unpack(job.Reflection_Arrays.IREFS(r, col));
    const float a = job.Reflection_Arrays.ASFA(r, col), b = job.Reflection_Arrays.BSFA(r, col);
    if (e.nvk != 0)
        runtime::Write(e.unit, Cluster_Vector_Format, hkl.h, hkl.k, hkl.l, job.Reflection_Arrays.IHKL(r, col), e.Fobs(i),
                       e.Sigm(i), job.Reflection_Arrays.MLT(r, col), a, b, e.Refs(i, 2));
    else
        runtime::Write(e.unit, Cluster_Format, hkl.h, hkl.k, hkl.l, e.Fobs(i), e.Sigm(i), 1, a, b, e.Refs(i, 2));
}

// The constant-wavelength writer: the entries in order.
void Write_In_Order(const Refinement_Job& job, const Export& e) {
    for (int i = 1; i <= e.count; ++i) {
        Apply_Deviation_Rule(e, i);
        Write_Entry(job, e, i);
    }
}

// The time-of-flight writer: from the end of the list backwards, the members of a group
// before its last entry. The last entry of the list gets the deviation rule like the last
// entry of every other group, so no group is written with a zero deviation.
void Write_Backwards(const Refinement_Job& job, const Export& e) {
    if (e.count < 1) return;
    int pending = e.count;
    Apply_Deviation_Rule(e, pending);
    for (int i = e.count - 1; i >= 1; --i) {
        if (e.Closes(i)) {
            Apply_Deviation_Rule(e, i);
            Write_Entry(job, e, pending);
            pending = i;
        } else {
            Write_Entry(job, e, i);
        }
    }
    Write_Entry(job, e, pending);
}

// The fourth column of the intensity lists: sin^2(theta) of a 2theta pattern, from d and
// the reflection's wavelength ((lambda/2d)^2, Bragg's law); d for the other abscissae.
float List_Fourth_Column(const Export& e, int i, int w) {
    const float d = e.Refs(i, 4);
    if (e.pat->Uni != 0) return d;
    const float lambda = w == 2 ? e.pat->Lambda2 : e.pat->Lambda1;
    if (!(d > 0.0f) || !std::isfinite(d)) return 0.0f;
    const float x = lambda / (2.0f * d);
    return std::isfinite(x) ? x * x : 0.0f;
}

// The intensity lists, forms A (Jvi 12: member count and group number) and B (Jvi -12:
// member count, first-entry flag and width), one line for every entry of the list.
void Write_Intensity_List(const Refinement_Job& job, const Export& e) {
    for (int i = 1; i <= e.count; ++i) {
        const int r = e.Row(i);
        const Unpacked_Code hkl = Unpack(job.Reflection_Arrays.IREFS(r, e.column));
        const int mult = job.Reflection_Arrays.MLT(r, e.column);
        const float fourth = List_Fourth_Column(e, i, hkl.w);
        if (e.jvi == 12)
            runtime::Write(e.unit, List_Form_A, hkl.h, hkl.k, hkl.l, e.Fobs(i), mult, e.Members(i), e.Group(i),
                           e.Refs(i, 2), fourth);
        else
            runtime::Write(e.unit, List_Form_B, hkl.h, hkl.k, hkl.l, e.Fobs(i), mult, e.Members(i), e.First(i),
                           e.Refs(i, 2), fourth, e.Refs(i, 1));
    }
}

// Step 5: the writer by vectors, abscissa and Jvi.
void Write_Data_Lines(const Refinement_Job& job, const Export& e) {
    const bool list = e.jvi == 12 || e.jvi == -12;
    if (e.nvk == 0 && e.pat->Uni != 1 && list)
        Write_Intensity_List(job, e);
    else if (e.pat->Uni == 1)
        Write_Backwards(job, e);
    else
        Write_In_Order(job, e);
}

// Opens the output of the phase's Jvi on the grouped unit; false (warned) when it cannot.
bool Open_Output(Refinement_Job& job, const Export& e, const std::string& code) {
    if (e.jvi == 11 || e.jvi == -11) {
        LTMD_Error_Pairs::Saved_Error_Pair keep(job.Job_Error, job.Job_Error_Message);
        LTMD_Error_Pairs::Clear_Error_Pair(job.Job_Error, job.Job_Error_Message);
        Open_Job_Files(job, Grouped_Intensity_Option, e.column + 1, e.phase);
        if (job.Job_Error || !runtime::Is_Connected(e.unit)) {
            Warn(job.Job_Error ? job.Job_Error_Message : " => Error opening file: " + job.Job_File_State.Current_File_Name);
            return false;
        }
        return true;
    }
    const std::string name = code + ".pow";
    runtime::Close(e.unit);
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    if (!runtime::Open(e.unit, name, o).ok()) {
        Warn(" => Error opening file: " + name + runtime::Format("(A,I2)", " Unit:", e.unit));
        return false;
    }
    return true;
}

void Write_Grouping_Conditions(float cw, float ci) {
    runtime::Write(Listing_Unit, "(/,A,/)", " ==> conditions (\"a\" or \"b\") to group peaks in codfiln.int:");
    runtime::Write(Listing_Unit, "(2(3X,A,2X,A5,F5.2,/))", "a) twth(i+1)-twth(i) < (fwhm(i)+fwhm(i+1))*cw/2", "cw = ", cw,
                   "b) twth(i+1)-twth(i) < (fwhm(i)+fwhm(i+1))/2 and io(i+1)<isum*ci", "ci = ", ci);
}

}  // namespace

void Write_Grouped_Intensities(Refinement_Job& job, int count, int phase, int pattern) {
    if (phase < 1 || phase > Max_Phases || pattern < 1 || pattern > job.Job.NPATT || pattern > Max_Patterns) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (ph.Jvi != 11 && ph.Jvi != -11 && ph.Jvi != 12 && ph.Jvi != -12) return;
    if (!job.Reflection_Arrays.FOBS.Allocated || job.Reflection_Arrays.FOBS.Columns < pattern) return;

    Export e;
    e.count = count > 0 ? count : 0;
    e.phase = phase;
    e.column = pattern - 1;
    e.jvi = ph.Jvi;
    e.nvk = std::min(std::max(ph.Nvk, 0), Max_Operators);
    e.ph = &ph;
    e.pat = &job.Per_Pattern_Block[std::size_t(pattern - 1)];
    e.pp = &e.pat->Phase[std::size_t(phase - 1)];
    Work_Lists lists;
    e.lists = &lists;
    e.arrays = &job.Reflection_Arrays;
    e.lists->Prepare(std::min<long long>(e.count, job.Reflection_Arrays.FOBS.Rows));
    if (!Map_Rows(job, e)) return;

    const std::string code(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code));
    if (!Open_Output(job, e, code)) return;
    if (e.jvi == 12 || e.jvi == -12)
        Write_Control_Template(job, e, code);
    else
        Write_Cluster_Header(e);

    const float cw = e.pp->Rmub < 0.01f ? 1.0f : e.pp->Rmub;
    const float ci = e.pp->Rmuc < 0.01f ? 0.2f : e.pp->Rmuc;
    Write_Grouping_Conditions(cw, ci);

    Group_Entries(e, cw, ci);
    if (e.jvi == 12 || e.jvi == -12) Spread_Groups(e);
    Write_Data_Lines(job, e);
    runtime::Close(e.unit);
}

}  // namespace Refinement_Setup
