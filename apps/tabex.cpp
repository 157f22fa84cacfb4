// The control-file editor tabex: tabex [file.rcf].
#include "editor/editor_program.hpp"
#include "editor/editor_record.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"

namespace {

// Runs the control-file editor on a state that main holds from the first window to the exit, once
// the usage and display checks let it start.
constexpr runtime::Program_Usage Usage{
    "tabex",
    "the control-file editor (window)",
    "tabex                         no job: File > Open or New, a template (Templates) or an\n"
    "                              import (Tools > Conversions)\n"
    "tabex file.rcf                edits that control file",
    "reads:  file.rcf, CIF, SHELX and LMK structure files it imports, ~/.vpf/tabex.set\n"
    "writes: file.rcf (Save), ~/.vpf/tabex.set; Run starts refx on the saved job",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    // Checked before the editor's state is built, so without a display the run ends with status 1
    // and nothing to undo.
    if (!Gui::Require_Display("tabex", argc, argv)) return 1;
    Editor::Editor_State state;
    return Editor::Editor_Main(argc, argv, state);
}
