/*
 * Routes a job's screen lines to standard output or the log, and resets the job between runs. The
 * sink, the log functions and the hook set by Hold_Log_File share three fields of the job:
 * Screen_Unit, Held_Log_Name and Held_Log_Lines. A non-empty Held_Log_Name means that the log
 * waits: lines collect in memory until Open_Held_Log writes them out and ends the wait.
 * Prepare_Console_Job leaves these three alone, so one log can run through a whole series.
 */
#include "refinement/console/console_screen.hpp"

#include <cctype>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/background_files.hpp"
#include "refinement/setup/laue_conditions.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "refinement/setup/reflection_lists.hpp"

namespace Refinement_Console {

void Install_Console_Screen(Refinement_Model::Refinement_Job& job) {
    using namespace Refinement_Model;
    Refinement_Model::Process_Settings.Screen_Message_Flavour = Screen_Flavour::Console;
    // The sink keeps a reference to job in process-wide settings, so job must outlive every screen
    // message.
    Refinement_Model::Process_Settings.Screen_Message_Sink = [&job](std::string_view line) {
        // This test comes first: while the log waits, Screen_Unit is already 34 but Hold_Log_File
        // has left that unit closed, so the next test would send the line to standard output.
        if (!job.Held_Log_Name.empty() && job.Screen_Unit == Log_Unit) {
            job.Held_Log_Lines.emplace_back(line);
            return;
        }
        if (job.Screen_Unit == Standard_Output_Unit || !runtime::Is_Connected(job.Screen_Unit)) {
            runtime::Write_Line(runtime::Output_Unit, line);
            return;
        }
        runtime::Write_Line(job.Screen_Unit, line);
    };
}

// Opens at once, without the wait of Hold_Log_File. On failure Screen_Unit keeps its value; if
// that was 34, the unit closed here makes the sink fall back to standard output.
bool Open_Log_File(Refinement_Model::Refinement_Job& job, const std::string& name) {
    if (runtime::Is_Connected(Log_Unit)) runtime::Close(Log_Unit);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    const runtime::Io_Result r = runtime::Open(Log_Unit, name, options);
    if (!r.ok()) {
        Write_Console_Line(" => Error opening the log file: " + name + (r.message.empty() ? "" : " (" + r.message + ")"));
        return false;
    }
    job.Screen_Unit = Log_Unit;
    return true;
}

void Hold_Log_File(Refinement_Model::Refinement_Job& job, const std::string& name) {
    if (runtime::Is_Connected(Log_Unit)) runtime::Close(Log_Unit);
    job.Held_Log_Name = name;
    job.Held_Log_Lines.clear();
    job.Screen_Unit = Log_Unit;
    // A log that cannot be written stops the job before any of its outputs is opened.
    Refinement_Model::Process_Settings.Job_Inputs_Known = [](Refinement_Model::Refinement_Job& running) {
        // Copied first because Open_Held_Log empties Held_Log_Name, and the message below still
        // needs it.
        const std::string log = running.Held_Log_Name;
        // Also true when no log waits, so the later jobs of a series pass through this hook
        // without replacing the log.
        if (Open_Held_Log(running)) return;
        running.Job_Error = true;
        running.Job_Error_Message = " => The log file " + runtime::Quoted_Input(log) + " is not written: the job is not run";
    };
}

bool Open_Held_Log(Refinement_Model::Refinement_Job& job) {
    if (job.Held_Log_Name.empty()) return true;
    // The wait ends here whether or not the open succeeds. The explicit clears below matter, since
    // a moved-from string need not be empty and the sink would go on holding lines.
    const std::string name = std::move(job.Held_Log_Name);
    std::vector<std::string> lines = std::move(job.Held_Log_Lines);
    job.Held_Log_Name.clear();
    job.Held_Log_Lines.clear();
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    const runtime::Io_Result r = runtime::Open(Log_Unit, name, options);
    if (r.ok()) {
        // Held lines go in before any new one, which keeps the log in the order of the messages.
        for (const std::string& line : lines) runtime::Write_Line(Log_Unit, line);
        job.Screen_Unit = Log_Unit;
        return true;
    }
    // The lines held for the log are not lost: they go to the screen, before the reason.
    job.Screen_Unit = Standard_Output_Unit;
    for (const std::string& line : lines) runtime::Write_Line(runtime::Output_Unit, line);
    Write_Console_Line(" => Error opening the log file: " + name + (r.message.empty() ? "" : " (" + r.message + ")"));
    return false;
}

void Write_Log_Line(Refinement_Model::Refinement_Job& job, std::string_view line) {
    // Uses the same buffer as the sink, so direct lines and screen lines keep their order while
    // the log waits.
    if (!job.Held_Log_Name.empty()) job.Held_Log_Lines.emplace_back(line);
    else runtime::Write_Line(Log_Unit, line);
}

std::string Lock_Job(const std::string& code) {
    // When no existing file matches, the lock is asked for under the name as given.
    std::string busy = runtime::Lock_Job_File(runtime::Resolve_File_Name(code + ".rcf").value_or(code + ".rcf"));
    if (busy.empty()) return busy;
    // The return above guarantees a first character; the cast is needed because toupper is
    // undefined for a negative char.
    busy[0] = char(std::toupper(static_cast<unsigned char>(busy[0])));
    return " => " + busy + ": this run is refused, nothing is written";
}

std::vector<std::string> Program_Banner_Lines(std::string_view tag) {
    const std::string stars = "        " + std::string(58, '*');
    std::string title = "        ** PROGRAM Refinora.2k (" + std::string(Program_Version) + "QXF)";
    // Aligns the right edge: the star line has 8 + 58 = 66 characters, so the title's 59 are
    // padded to 63 and " **" brings it to 66. A longer title is not cut.
    if (title.size() < stars.size() - 3) title.resize(stars.size() - 3, ' ');
    title += " **";
    std::string system;
    if (tag == "WIN") system = "                 (Multi_Pattern: WindowsConsole-version)";
    else if (tag == "LIN") system = "                     (Multi_Pattern: Linux-version)";
    else if (tag == "MAC") system = "                     (Multi_Pattern: MacIntosh-version)";
    else if (tag == "SOL") system = "                     (Multi_Pattern: Solaris-version)";
    else system = "                     (Multi_Pattern: generic-version)";
    return {stars,
            title,
            stars,
            "                       M U L T I -- P A T T E R N                ",
            "            Rietveld, Profile Matching & Integrated Intensity",
            "                 Refinement of X-ray and/or Neutron Data",
            system,
            ""};
}

void Write_Program_Banner() {
    for (const std::string& line : Program_Banner_Lines(Refinement_Model::OS_Tag)) Refinement_Model::Write_Screen_Message(line);
}

// Sequential mode calls this before each job, so that names, reader errors and the Job_Error of
// the previous one do not carry over.
void Prepare_Console_Job(Refinement_Model::Refinement_Job& job, const std::string& code, const std::string& data_name, const std::string& extension) {
    using namespace Refinement_Model;
    job.Job.Control_File_Code = code;
    for (Pattern_Record& p : job.Per_Pattern_Block) {
        p.Data_File_Name.clear();
        p.Data_File_Extension.clear();
        p.Pattern_Flag = 1;
    }
    // Must follow the loop, which blanks pattern 1 as well; the other patterns stay unnamed.
    job.Per_Pattern_Block[0].Data_File_Name = data_name;
    job.Per_Pattern_Block[0].Data_File_Extension = extension;
    LTMD_Text_Utilities::Reset_FindFMT_State();
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    job.Job_File_State = Job_File_State_Record{};
    job.Job_Error = false;
    job.Job_Error_Message.clear();
    Refinement_Setup::Reset_Observed_Reader(job);
    Refinement_Setup::Reset_Reflection_Services();
    Refinement_Setup::Free_Incident_Spectrum_Histogram(job);
    job.Background_Profile_Store = Refinement_Setup::Background_Profile_Store_Record{};
}

}  // namespace Refinement_Console
