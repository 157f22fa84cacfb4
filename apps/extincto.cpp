// extincto, the space-group checker: extincto [keyword file] (see tools/extincto).
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "tools/extincto/ui/extincto_program.hpp"

namespace {

// Passes the command line to the space-group window once two early exits are cleared: an answered
// usage request and a missing display.
constexpr runtime::Program_Usage Usage{
    "extincto",
    "the space-group checker from systematic absences (window)",
    "extincto                      no job: the dialog asks for the reflection file\n"
    "extincto job                  reads the keyword file job.lmk (its folder becomes current)",
    "reads:  the keyword file and the reflection file it names\n"
    "writes: code.spg, the report of the candidate space groups",
};

}  // namespace

int main(int argc, char** argv) {
    // The test asks whether there is an answer, not what it is, so a status of 0 ends the run here
    // too.
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("extincto", argc, argv)) return 1;
    Extincto::Extincto_Record record;
    return Extincto::Extincto_Main(argc, argv, record);
}
