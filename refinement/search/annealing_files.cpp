// The run files of an annealing search: the temperature table code.anl, the configuration
// trace code.cfg, the frame file code.snl and the snapshot simann.scn.
#include "refinement/search/annealing_files.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

namespace {

constexpr std::string_view Run_Header = "! Simulated Anneling Run from Refinora 2000";

int Traced(int nre) { return std::clamp(nre, 0, Max_Traced_Parameters); }

// The first m values of a configuration as the control file gives them: the angles of a
// rigid body given in degrees (DEG 1), which the search moves in radians, in degrees.
std::array<float, Max_Traced_Parameters> Values_As_Given(const Refinement_Job& job, std::span<const float> values, int m) {
    std::array<float, Max_Traced_Parameters> given{};
    for (int l = 1; l <= m; ++l) given[std::size_t(l - 1)] = Limited_Value_As_Given(job, l, values[std::size_t(l - 1)]);
    return given;
}

// A8 of the name of search parameter l (1-based).
std::string Short_Name(const Refinement_Job& job, int l) {
    const int p = job.Parameter_Arrays.ILI[std::size_t(l - 1)];
    const std::string& name = (p >= 1 && std::size_t(p) <= job.Parameter_Arrays.NAMPAR.size())
                                  ? job.Parameter_Arrays.NAMPAR[std::size_t(p - 1)]
                                  : std::string();
    return LTMD_Text_Utilities::Fixed_Length(name, 8);
}

// The names of the first m search parameters, each as 2X,A8.
std::string Name_Columns(const Refinement_Job& job, int m) {
    std::string text;
    for (int l = 1; l <= m; ++l) text += "  " + Short_Name(job, l);
    return text;
}

std::string Run_File_Name(const Refinement_Job& job, std::string_view extension) {
    return std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)) + std::string(extension);
}

void Open_Run_File(const Refinement_Job& job, int unit, std::string_view extension) {
    runtime::Close(unit);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    const std::string name = Run_File_Name(job, extension);
    if (!runtime::Open(unit, name, options).ok())
        Show_Stop_Warning(" => Error opening the annealing run file: " + name, 1);
}

const Pattern_Record& Pattern_Of(const Refinement_Job& job, int pattern) { return job.Per_Pattern_Block[std::size_t(pattern - 1)]; }

// The frame file's header of a phase.
void Write_Frame_Header(const Refinement_Job& job, int phase) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int u = Frame_File_Unit;
    runtime::Write_Line(u, "   Refinora Simulated Annealing for: " +
                               std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Title)));
    const long long frames = std::min<long long>(static_cast<long long>(job.Job.NumTemps) * job.Job.Nconfg, 9999);
    runtime::Write(u, "(A,I4)", "NFRAMES ", int(frames));
    runtime::Write(u, "(A,6F12.7)", "CELL ", ph.Cell.Lengths, ph.Cell.Angles);
    runtime::Write_Line(u, "LATT " + ph.Phase_Space_Group.Lattice_Type.substr(0, 1));
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (Phase_Kind_Of(ph) == Phase_Kind::Nuclear || Positive_Form_Of(ph.Jbt, Phase_Kind::Rigid_Body)) {
        runtime::Write_Line(u, "Crystal Structure ");
    } else if (Magnetic_Only(kind)) {
        runtime::Write_Line(u, "Magnetic Structure ");
        // The vectors as the control file gave them: the opposite ones added to the list
        // are not written.
        int n = std::abs(ph.Nvk);
        if (ph.Minus_K_Distinct == 'Y') n /= 2;
        n = std::clamp(n, 0, Max_Operators);
        runtime::Write(u, "(A,I3)", "VECK ", n);
        // The vector's number whole: from the tenth on a one-digit field would hold "*".
        for (int i = 1; i <= n; ++i)
            runtime::Write(u, "(A,1X,3F9.5)", "Vk_" + std::to_string(i), ph.Propagation_Vectors[std::size_t(i - 1)]);
    }
}

void Write_Snapshot(Refinement_Job& job, int phase, int offset) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    int mode = 0;
    switch (Phase_Kind_Of(ph)) {
    case Phase_Kind::Nuclear:
    case Phase_Kind::Rigid_Body: mode = 0; break;
    case Phase_Kind::Magnetic:
    case Phase_Kind::Conical_Magnetic: mode = -1; break;
    case Phase_Kind::Nuclear_And_Magnetic: mode = -10; break;
    case Phase_Kind::Symmetry_Modes: break;
    default: return;  // no snapshot for this kind of phase
    }
    // Each snapshot closes its unit; a unit still connected belongs to another file of the run,
    // which is left alone (the snapshot is skipped like one that cannot be created).
    if (runtime::Is_Connected(Snapshot_Unit)) return;
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    // A snapshot that cannot be written is skipped; the search goes on.
    if (!runtime::Open(Snapshot_Unit, Snapshot_File_Name, options).ok()) return;
    if (Phase_Kind_Of(ph) == Phase_Kind::Symmetry_Modes)
        Write_Annealing_Structure_File(job, phase);
    else
        Refinement_Output::Write_Structure_Viewer_File(job, phase, offset, Snapshot_Unit, mode);
    runtime::Close(Snapshot_Unit);
}

}  // namespace

void Open_Annealing_Files(Refinement_Job& job, int pattern) {
    Open_Run_File(job, Temperature_Table_Unit, ".anl");
    Open_Run_File(job, Configuration_Trace_Unit, ".cfg");
    job.Annealing_Output.Frame_File_Open = false;
    job.Annealing_Output.Snapshots_Written = 0;
    job.Annealing_Output.Snapshot_Pending = false;
    job.Annealing_Output.Snapshot_Best_Set = false;
    job.Annealing_Output.Snapshot_Time = {};  // the run's first cycle has its snapshot
    if (Pattern_Of(job, pattern).Ls2 == 6) {
        Open_Run_File(job, Frame_File_Unit, ".snl");
        job.Annealing_Output.Frame_File_Open = true;
    }
    runtime::Write_Line(Temperature_Table_Unit, Run_Header);
    runtime::Write_Line(Configuration_Trace_Unit, Run_Header);
}

void Write_Annealing_Phase_Header(const Refinement_Job& job, int /*pattern*/, int phase) {
    const int m = Traced(job.Job.Nre);
    const std::string names = Name_Columns(job, m);
    runtime::Write_Line(Temperature_Table_Unit,
                        "! " + LTMD_Text_Utilities::Fixed_Length(job.Phase[std::size_t(phase - 1)].Phase_Name, 30));
    runtime::Write_Line(Temperature_Table_Unit, "! NT    Temp  <R-Factor>   %Accpt     <Step>     Cp   " + names);
    runtime::Write_Line(Configuration_Trace_Unit, "! NT    Temp   R-optimum" + names);
    if (job.Annealing_Output.Frame_File_Open) Write_Frame_Header(job, phase);
}

void Write_Annealing_Cycle_Output(Refinement_Job& job, int pattern, int phase, int offset, int temperature_number, float temperature,
                                  float cost, std::span<const float> configuration) {
    const int m = std::min<int>(Traced(job.Job.Nre), int(configuration.size()));
    const auto given = Values_As_Given(job, configuration, m);
    runtime::Write(Configuration_Trace_Unit, "(I4,48F10.4)", temperature_number, temperature, cost,
                   std::span<const float>(given).first(std::size_t(m)));
    const int ls2 = Pattern_Of(job, pattern).Ls2;
    if (ls2 == 6 && job.Annealing_Output.Frame_File_Open) {
        switch (Phase_Kind_Of(job.Phase[std::size_t(phase - 1)])) {
        case Phase_Kind::Nuclear:
        case Phase_Kind::Rigid_Body: List_Atom_Orbits(job, phase, offset, Frame_File_Unit); break;
        case Phase_Kind::Magnetic:
        case Phase_Kind::Conical_Magnetic:
        case Phase_Kind::Nuclear_And_Magnetic: Write_Annealing_Magnetic_Atoms(job, phase, offset, Frame_File_Unit); break;
        default: break;
        }
    } else if (ls2 == 4 || ls2 == 5) {
        Annealing_Output_State& o = job.Annealing_Output;
        const bool best = !o.Snapshot_Best_Set || cost < o.Snapshot_Best_Cost;
        if (best) {
            o.Snapshot_Best_Cost = cost;
            o.Snapshot_Best_Set = true;
        }
        o.Snapshot_Pending = true;
        // a new best waits a fifth of the interval only: while the cost falls fast the bests
        // follow each other cycle after cycle
        // the run's first cycle always has its snapshot: the clock's zero is the machine's start,
        // which may be less than an interval ago
        const auto since = std::chrono::steady_clock::now() - o.Snapshot_Time;
        if (o.Snapshots_Written == 0 || since >= (best ? o.Snapshot_Interval / 5 : o.Snapshot_Interval))
            Write_Pending_Annealing_Snapshot(job, phase, offset, false);
    }
}

void Write_Pending_Annealing_Snapshot(Refinement_Job& job, int phase, int offset, bool phase_done) {
    Annealing_Output_State& o = job.Annealing_Output;
    if (o.Snapshot_Pending) {
        Write_Snapshot(job, phase, offset);
        ++o.Snapshots_Written;
        o.Snapshot_Time = std::chrono::steady_clock::now();
        o.Snapshot_Pending = false;
    }
    if (phase_done) o.Snapshot_Best_Set = false;
}

void Write_Annealing_Temperature_Line(const Refinement_Job& job, int temperature_number, float temperature, float mean_cost, float accepted,
                                      float mean_step, float cp, std::span<const float> mean_configuration) {
    const int m = std::min<int>(Traced(job.Job.Nre), int(mean_configuration.size()));
    const auto given = Values_As_Given(job, mean_configuration, m);
    runtime::Write(Temperature_Table_Unit, "(I4,51F10.4)", temperature_number, temperature, mean_cost, accepted,
                   mean_step, cp, std::span<const float>(given).first(std::size_t(m)));
}

void Close_Annealing_Files(Refinement_Job& job, int /*pattern*/) {
    runtime::Close(Temperature_Table_Unit);
    runtime::Close(Configuration_Trace_Unit);
    if (job.Annealing_Output.Frame_File_Open) runtime::Close(Frame_File_Unit);
    job.Annealing_Output.Frame_File_Open = false;
}

}  // namespace Refinement_Search
