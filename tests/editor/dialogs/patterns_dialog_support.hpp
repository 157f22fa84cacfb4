// Support of the general and pattern dialog tests: a headless kit with the editor's message
// boxes, control files of the refinement tests read into the model, and scripted answers.
#pragma once

#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"

#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/model/control_file_harness.hpp"
#include "tests/refinement/process_job_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Pattern_Dialog_Test {

using Fields = std::vector<std::pair<int, std::string>>;
using namespace Refinement_Model;

class Dialog_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Editor::Install_Editor_Message_Boxes();
        Model_Build_Kind = Model_Build::Editor;
        Editor::Shell_Part().File_State = {};
    }
    void TearDown() override {
        Gui::Remove_Script();
        Model_Build_Kind = Model_Build::Refinement;
    }
    // A control file of the refinement tests read into the model.
    static void Read(const std::string& file) {
        const rcf_harness::Reading r = rcf_harness::Read_Fixture(file);
        ASSERT_EQ(r.code, 0) << r.Message_Text();
    }
};

inline Gui::Scripted_Answer Answer(int button, Fields fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

inline Gui::Scripted_Answer File_Answer(const std::string& file) {
    Gui::Scripted_Answer a;
    a.file = file;
    return a;
}

inline Gui::Message Button(int dialog, int control) { return Gui::Message{Gui::Message_Kind::Button, 0, dialog, control}; }

// "row,column,text" typed into a grid cell.
inline std::pair<int, std::string> Cell(int grid, int row, int column, const std::string& text) {
    return {grid, std::to_string(row) + "," + std::to_string(column) + "," + text};
}

// The texts of the message boxes shown while the script ran.
inline std::vector<std::string> Box_Texts() {
    std::vector<std::string> texts;
    for (const auto& b : Gui::Recorded().boxes) texts.push_back(b.text);
    return texts;
}

inline Pattern_Record& Pattern(int p) { return Per_Pattern_Block[std::size_t(p - 1)]; }

}  // namespace Pattern_Dialog_Test
