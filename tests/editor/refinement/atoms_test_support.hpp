// What the atoms dialogs' tests share: a headless kit with the editor's message boxes, control
// files of the refinement tests read into the model and written by the refinement's writer,
// and scripted answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace Atoms_Test {

namespace fs = std::filesystem;
using Refinement_Model::Atom_Record;

inline Gui::Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}
// A grid cell typed by the scripted person.
inline std::pair<int, std::string> Cell(int grid, int row, int column, const std::string& text) {
    return {grid, std::to_string(row) + "," + std::to_string(column) + "," + text};
}

inline std::string File_Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of a control file of the refinement tests in a folder of its own, which becomes the
// current folder while the test runs.
class Atoms_Fixture : public ::testing::Test {
protected:
    fs::path folder;
    fs::path home;
    std::string code;

    void SetUp() override {
        Gui_Test::Start_Headless();
        Editor::Install_Editor_Message_Boxes();
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("editor_atoms_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override {
        Gui::Remove_Script();
        fs::current_path(home);
        fs::remove_all(folder);
    }

    // Reads the fixture into the model; false on a reading error.
    bool Load(const std::string& name) {
        code = name;
        // The control file with the data files it names.
        for (const auto& entry : fs::directory_iterator(REFINORA_RCF_DATA))
            if (entry.is_regular_file() && (entry.path().extension() != ".rcf" || entry.path().stem() == name))
                fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
        std::ofstream(folder / "refinora.dim", std::ios::binary)
            << "MaxPOINT = 2000 !\nMaxREFLX = 500 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
        if (!Editor_Test::Read_Control_File_Into_Model(name)) return false;
        const auto& state = LTMD_Text_Utilities::FindFMT_State;
        for (int i = 0; i < state.FindFMT_Message_Count; ++i)
            ADD_FAILURE() << state.FindFMT_Message_Lines[std::size_t(i)];
        return state.FindFMT_Error_Code == 0;
    }

    // The control file the refinement's writer makes of the model now.
    std::string Written() {
        const fs::path rcf = folder / (code + ".rcf"), fresh = folder / (code + ".new");
        fs::remove(fresh);
        const auto before = fs::last_write_time(rcf);
        Refinement_Output::Write_RCF_Control_File(Refinement_Model::Process_Job);
        if (fs::exists(fresh)) return File_Text(fresh);
        (void)before;
        return File_Text(rcf);
    }
};

inline std::vector<std::string> Labels(int phase) {
    std::vector<std::string> labels;
    const Refinement_Model::Phase_Atom_Span span = Refinement_Model::Phase_Atoms(Refinement_Model::Process_Job, phase);
    for (int k = 0; k < span.Count; ++k) labels.push_back(Refinement_Model::Atom[std::size_t(span.First + k)].Atom);
    return labels;
}

inline const Atom_Record& Phase_Atom(int phase, int a) {
    return Refinement_Model::Atom[std::size_t(Refinement_Model::Atom_Offset(Refinement_Model::Process_Job, phase) + a - 1)];
}

inline bool Box_Shown(const std::string& text) {
    for (const auto& b : Gui::Recorded().boxes)
        if (b.text == text) return true;
    return false;
}

}  // namespace Atoms_Test
