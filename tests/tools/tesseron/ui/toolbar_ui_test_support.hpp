// Support for the tests of the toolbar's window: the kit started headless with the root window
// built once, and for every test a fresh folder tree: home (HOME), install ($REFINORA, with a
// stand-in for every program the toolbar starts), bin (on PATH: stand-ins for xterm, xdg-open
// and firefox) and work (the working directory). Each stand-in appends one line "name|folder|
// arguments" to the log and exits with $STANDIN_STATUS; the refinement's stand-ins also write
// result files of the code they are given.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"
#include "tests/support/test_environment.hpp"
#include "tools/tesseron/current_file.hpp"
#include "tools/tesseron/toolbar_settings.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron_Test {

namespace fs = std::filesystem;
using Vector = std::vector<std::string>;
using Gui_Test::Box_Texts;
using Gui_Test::Button_Answer;
using Gui_Test::Command_Message;
using Gui_Test::File_Answer;

// The programs put into the installation folder.
inline const std::vector<std::string> Installed_Programs = {
    "wrefx",   "refx",     "tabex",    "curvello", "scenexa",  "densmap",    "extincto", "nexalogui",
    "hklmergew", "kvescan", "vernadin", "vernadincon", "Lamelor", "Annexo", "dicvol06", "treor90",
    "gmodalis", "3dview",  "mapsynth", "VESTA"};

class Toolbar_Ui : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gui_Test::Start_Headless();
        static const bool built = [] {
            Tesseron::Install_Toolbar_Message_Boxes();
            Tesseron::Register_Toolbar_Dialogs();
            Gui::Install_Script({});
            Tesseron::Open_Root_Window();
            Gui::Remove_Script();
            return true;
        }();
        (void)built;
    }

    void SetUp() override {
        kept_folder_ = fs::current_path();
        kept_env_.emplace({"HOME", "REFINORA", "PATH", "TESSERON_LOG", "STANDIN_STATUS"});
        root_ = test_support::Test_Folder_Path("tesseron");
        fs::remove_all(root_);
        for (const char* sub : {"home", "install", "bin", "work"}) fs::create_directories(root_ / sub);
        install_ = (root_ / "install").string() + "/";
        work_ = (root_ / "work").string() + "/";
        for (const std::string& program : Installed_Programs) Stand_In(root_ / "install" / program);
        for (const char* program : {"xterm", "xdg-open", "firefox"}) Stand_In(root_ / "bin" / program);
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("REFINORA", install_.c_str(), 1);
        const std::string path = (root_ / "bin").string() + ":" + (root_ / "install").string() + ":/usr/bin:/bin";
        setenv("PATH", path.c_str(), 1);
        setenv("TESSERON_LOG", (root_ / "launch.log").c_str(), 1);
        unsetenv("STANDIN_STATUS");
        fs::current_path(root_ / "work");
        Gui_Test::Drain_Messages();
        Gui::Install_Script({});
        Gui::Set_Run_Launches_While_Scripted(false);
        Tesseron::Toolbar_Startup();
        Tesseron::Take_Command_Line_File({});
        Tesseron::Settings().vesta = install_ + "VESTA";
        Tesseron::Update_External_Programs_Menu();
    }

    void TearDown() override {
        Gui::Set_Run_Launches_While_Scripted(false);
        if (Tesseron::State().editor_child > 0) Gui::Close_Child_Window(Tesseron::State().editor_child);
        Tesseron::State().editor_child = -1;
        for (int dialog : {101, 102, 103, 108}) Gui::Unload_Dialog(dialog);
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        fs::current_path(kept_folder_);
        kept_env_.reset();
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // A stand-in program: logs its start, and for a refinement writes the code's result files.
    static void Stand_In(const fs::path& path) {
        std::ofstream out(path);
        out << "#!/bin/sh\n";
        if (path.filename() == "xterm") {
            out << "[ \"$1\" = \"-e\" ] && shift\nexec \"$@\"\n";
        } else {
            out << "name=$(basename \"$0\")\n"
                << "echo \"$name|$(pwd)|$*\" >> \"$TESSERON_LOG\"\n"
                << "if [ \"$name\" = wrefx ] || [ \"$name\" = refx ]; then\n"
                << "  if [ -n \"$STANDIN_WRITES\" ]; then for e in $STANDIN_WRITES; do echo run > \"$1$e\"; done; fi\n"
                << "fi\n"
                << "exit ${STANDIN_STATUS:-0}\n";
        }
        out.close();
        fs::permissions(path, fs::perms::owner_all);
    }

    static void Touch(const fs::path& path, const std::string& text = "x\n") { std::ofstream(path, std::ios::binary) << text; }

    // The person's answers to the dialogs and boxes to come, and the messages of the loop.
    static void Script(std::deque<Gui::Scripted_Answer> answers, std::deque<Gui::Message> messages = {}) {
        Gui::Install_Script(std::move(messages), std::move(answers));
    }
    static const std::vector<Vector>& Launches() { return Gui::Recorded().launches; }

    // The stand-ins' log lines, waiting up to a few seconds for `count` of them (programs not
    // waited for run beside the test).
    std::vector<std::string> Log_Lines(std::size_t count) const {
        std::vector<std::string> lines;
        for (int i = 0; i < 100; ++i) {
            lines = test_support::Read_Lines(root_ / "launch.log");
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return lines;
    }

    fs::path root_;
    std::string install_, work_;
    fs::path kept_folder_;
    std::optional<test_support::Kept_Environment> kept_env_;
};

}  // namespace Tesseron_Test
