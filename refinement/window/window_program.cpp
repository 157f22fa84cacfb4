/*
 * Runs the window build's program from start-up to exit status. Window_Program_Main installs the
 * window's routines first, so that whatever Start_Up reports already goes their way, and then
 * starts up. After that it either hands over to the kit's loop or runs the command line's job by
 * itself. The try block covers all these steps, so a stop raised in any of them becomes an exit
 * status.
 */
#include "refinement/window/window_program.hpp"

#include "platform/runtime/units.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/cycle/stop_request.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/search/search_routines.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_screen.hpp"
#include "refinement/window/window_services.hpp"

namespace Refinement_Window {

void Install_Window_Build(Refinement_Model::Refinement_Job& job) {
    Install_Window_Screen(job);
    // The window cannot ask on a console: a missing answer of the control-file reader is blank.
    Refinement_Model::Process_Settings.Answer_Line_Source = [] { return std::string(); };
    Refinement_Output::Install_Final_Output_Routines();
    Refinement_Search::Install_Search_Routines();
    Refinement_Cycle::Cycle_Routines.Live_Plot = Update_Live_Plot;
    Refinement_Cycle::Cycle_Routines.Stop_Request = Refinement_Cycle::Read_Stop_Request;
}

int Window_Program_Main(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words) {
    try {
        Install_Window_Build(job);
        Start_Up(job, words);
        // The loop runs the command line's job and closes the units itself, so the steps below
        // serve only a program without a loop.
        if (Program.Run_Window_Loop) return Program.Run_Window_Loop(job, words);
        // A listing service that is already set is kept.
        if (!Program.Services.Append_Listing_Line)
            Program.Services.Append_Listing_Line = [](std::string_view line) {
                runtime::Write_Line(runtime::Output_Unit, line);
            };
        Dispatch_Command_Line(job, words);
        Write_Dir_Memory();
        Refinement_Console::Close_All_Units();
        return 0;
    } catch (const Refinement_Model::Refinement_Stop& stop) {
        return Refinement_Model::End_Stopped_Program(stop);
    }
}

}  // namespace Refinement_Window
