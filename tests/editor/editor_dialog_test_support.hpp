// What the editor's dialog tests share: the scripted answer to a dialog and the headless start
// with the editor's message boxes.
#pragma once

#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/refinement/process_job_names.hpp"

#include <string>
#include <utility>
#include <vector>

namespace Editor_Test {

// The answer that types `fields` (control number, text) into the dialog, then presses `button`.
inline Gui::Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

// The headless window kit, with message boxes titled as the editor titles them.
inline void Start_Dialog_Tests() {
    Gui_Test::Start_Headless();
    Editor::Install_Editor_Message_Boxes();
}

// The texts of the message boxes shown since the kit started recording.
inline std::vector<std::string> Box_Texts() {
    std::vector<std::string> texts;
    for (const auto& b : Gui::Recorded().boxes) texts.push_back(b.text);
    return texts;
}

// Reads the control file `code`.rcf of the current folder into the model by the refinement's
// reader, from a fresh reading state and with no answer source left behind; false when the
// file does not open.
inline bool Read_Control_File_Into_Model(const std::string& code) {
    test_support::Reset_Job_Reading_State(code);
    runtime::Close(RCF_Reader::Control_File_Unit);
    if (!runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok()) return false;
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    runtime::Close(RCF_Reader::Control_File_Unit);
    Refinement_Model::Answer_Line_Source = nullptr;
    return true;
}

}  // namespace Editor_Test
