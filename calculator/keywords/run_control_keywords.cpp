// Run-control and shell keywords: RESET (start-up state again), SYST and DIR (a command for the
// executors to start), PAUSE. The readings only store and raise the flags; the executors act.
#include <array>
#include <string>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

namespace {

void Reset() { Shared_State().KEYWORD_FLAGS.KEYWORD_RESET = true; }
void Pause() { Shared_State().KEYWORD_FLAGS.KEYWORD_PAUSE = true; }

// Each SYST or DIR line stands on its own: the command and the flag of an earlier line are
// dropped first, so a line refused here leaves nothing to run. The command is the rest of the
// line as typed (program names and file names are case-sensitive here).
void Forget_Command() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SYST = false;
    Shared_State().KEYWORD_FLAGS.SYST_COMMAND.clear();
    Shared_State().KEYWORD_FLAGS.SYST_IS_DIR = false;
}

void Syst() {
    Forget_Command();
    const Keyword_Line& K = Shared_State().KEYWORD_LINE;
    if (K.NB_ARG == 0) {
        CHECK_ARG("0", "SYST");
        return;
    }
    Shared_State().KEYWORD_FLAGS.SYST_COMMAND = K.ARG_LINE_TYPED.substr(0, 256);
    Shared_State().KEYWORD_FLAGS.KEYWORD_SYST = !Shared_State().KEYWORD_FLAGS.SYST_COMMAND.empty();
}

void Dir() {
    Forget_Command();
    const Keyword_Line& K = Shared_State().KEYWORD_LINE;
    std::string& command = Shared_State().KEYWORD_FLAGS.SYST_COMMAND;
    command = K.NB_ARG != 0 ? "dir " + K.ARG_LINE_TYPED : std::string("dir");
    if (command.size() > 256) command.resize(256);
    Shared_State().KEYWORD_FLAGS.KEYWORD_SYST = true;
    Shared_State().KEYWORD_FLAGS.SYST_IS_DIR = true;
}

constexpr std::array Forms = {
    Keyword_Form{"RESET", Reset},      Keyword_Form{"RAZ", Reset},         Keyword_Form{"INITIALIZE", Reset},
    Keyword_Form{"INIT", Reset},       Keyword_Form{"SYST", Syst},         Keyword_Form{"CMD", Syst},
    Keyword_Form{"COMMAND", Syst},     Keyword_Form{"DOS", Syst},          Keyword_Form{"DOS_COMMAND", Syst},
    Keyword_Form{"DIR", Dir},          Keyword_Form{"PAUSE", Pause},
};

}  // namespace

void Register_Run_Control_Keywords() { Register_Keyword_Forms(Forms); }

}  // namespace Calculator
