/*
 * Forwards calls from the shared reports to routines held as function pointers in the shared
 * SERVICES table. The pointer is read at the moment of the call, so a routine installed later
 * takes effect at once; a null entry yields a framed notice instead.
 */
#include "calculator/shared/services.hpp"

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"

namespace Calculator {

void Report_Not_Available(std::string_view what) {
    WRITE_INFO_FRAMED(">> " + std::string(what) + ": not available in this build.");
}

namespace {
// The name is used only in the notice; a routine that runs receives just the remaining arguments,
// copied by value.
template <class F, class... A>
void Call_Or_Report(F f, std::string_view name, A... args) {
    if (f)
        f(args...);
    else
        Report_Not_Available(name);
}
}  // namespace

void WRITE_CIF_FILE(std::string_view key) { Call_Or_Report(Shared_State().SERVICES.WRITE_CIF_FILE, "CIF output", key); }
void WRITE_HEADER() { Call_Or_Report(Shared_State().SERVICES.WRITE_HEADER, "program header"); }
void WRITE_VERNADIN_CLA() { Call_Or_Report(Shared_State().SERVICES.WRITE_VERNADIN_CLA, "command-line help"); }
void HELP_ON_LINE() { Call_Or_Report(Shared_State().SERVICES.HELP_ON_LINE, "keyword help"); }
void CREATE_VERNADIN_HTML() { Call_Or_Report(Shared_State().SERVICES.CREATE_VERNADIN_HTML, "HTML user guide"); }
void KEYS_ON_LINE() { Call_Or_Report(Shared_State().SERVICES.KEYS_ON_LINE, "keyword list"); }

}  // namespace Calculator
