// Support of the phase dialogs' tests: a headless kit with the editor's message boxes, a real
// control file read into the model, and the boxes the scripted person saw.
#pragma once

#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/setup/content_density.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/model/control_file_harness.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Phase_Dialog_Test {

using Fields = std::vector<std::pair<int, std::string>>;

// The control file the refinement's writer makes of the model now, written in a scratch folder
// (the model's job code and Rcf are put back afterwards).
inline std::string Written_Control_File() {
    using namespace Refinement_Model;
    test_support::Scratch_Directory dir("editor_phase_dialog_written", true);
    const std::string code = Job.Control_File_Code;
    const int rcf = Job.Rcf;
    Job.Control_File_Code = "written";
    Job.Rcf = 1;
    Refinement_Setup::Sequential_Mode = 0;
    Refinement_Output::Write_RCF_Control_File(Process_Job);
    Job.Control_File_Code = code;
    Job.Rcf = rcf;
    std::ifstream in(dir.path() / "written.rcf");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline Gui::Message Button(int dialog, int control) { return Gui::Message{Gui::Message_Kind::Button, 0, dialog, control}; }
inline Gui::Message Tab(int dialog, int tab) { return Gui::Message{Gui::Message_Kind::Tab_Changed, 0, dialog, tab}; }
inline Gui::Scripted_Answer Answer(int exit, Fields fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = exit;
    a.fields = std::move(fields);
    return a;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Editor::Install_Editor_Message_Boxes();
        Refinement_Model::Reset_Model_Defaults(Refinement_Model::Process_Job);
        Editor::Shell_Part().File_State = {};
    }
    void TearDown() override { Gui::Remove_Script(); }

    // The control file read as the refinement reads it.
    void Load(const std::string& file) {
        const auto r = rcf_harness::Read_Fixture(file);
        ASSERT_EQ(r.code, 0) << r.Message_Text();
    }
    static void Script(std::deque<Gui::Message> messages, std::deque<Gui::Scripted_Answer> answers) {
        Gui::Install_Script(std::move(messages), std::move(answers));
    }
    static std::vector<std::string> Box_Texts() {
        std::vector<std::string> texts;
        for (const auto& b : Gui::Recorded().boxes) texts.push_back(b.text);
        return texts;
    }
};

}  // namespace Phase_Dialog_Test
