// The whole program under a virtual X display: started with a profile file and a window size,
// driven by the scripted source to "E&xit", and started again, when it reads the local
// preferences of its last working folder and ends on the close request the kit sends once the
// script is spent. Each run
// returns 0 and leaves curvello.dir (one line) in the settings folder of its HOME.
#include "plotter/shell/startup.hpp"

#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/shell/curvello_state.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/config/preferences_file.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"

#include "platform/gui/kit_messages.hpp"

#include "../support/program_fixture.hpp"
#include "../io/prf_test_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform until
// the process ends is the system's, not the program's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

class CurvelloProgram : public Program_Test::Program_Fixture {
protected:
    void SetUp() override { Make_Folders("p35l_program"); }

    // The state record of the last run, as the program's main would make it.
    std::unique_ptr<Curvello_State> state_;
    int Run(std::vector<std::string> words) {
        state_ = std::make_unique<Curvello_State>();
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        return Plotter_Main(argc, argv.data(), *state_);
    }
    static std::vector<std::string> Lines(const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static bool Box_Shown(const std::string& title, const std::string& text_start) {
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title == title && box.text.rfind(text_start, 0) == 0) return true;
        return false;
    }

};

TEST_F(CurvelloProgram, OpensAProfileFileAndEndsOnExitWritingItsFolderFile) {
    Prf_Test::Write(root_ / "start" / "first run.prf", Prf_Test::Text(Prf_Test::Pattern(50)));
    Gui::Message exit;
    exit.kind = Gui::Message_Kind::Command;
    exit.value = Exit_Command;
    Gui::Install_Script({exit});

    EXPECT_EQ(Run({"curvello", "\"first run.prf\"", "900", "600"}), 0);

    EXPECT_TRUE(state_->Shared.Fault_Log.empty());
    EXPECT_EQ(state_->Shared.nperfiles, 1);
    EXPECT_EQ(state_->Shared.Profile_Data[0].Point_Count, 50);
    // No preferences file anywhere: the defaults are written, without a word, for the next start.
    EXPECT_FALSE(Box_Shown("Loading preferences file", ""));
    EXPECT_TRUE(fs::is_regular_file(root_ / "home" / ".vpf" / state_->Shared.Settings_File_Name));
    const std::vector<std::string> folder = Lines(root_ / "home" / ".vpf" / "curvello.dir");
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_EQ(fs::path(folder[0]), root_ / "start");
    const std::vector<std::string> recent = Lines(root_ / "start" / "curvello.mlf");
    ASSERT_EQ(recent.size(), 5u);
    EXPECT_NE(recent[0].find("first run.prf"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "curvello.dir"));

    // The next start reads them back: no box either.
    Gui::Install_Script({exit});
    EXPECT_EQ(Run({"curvello"}), 0);
    EXPECT_FALSE(Box_Shown("Loading preferences file", ""));
}

TEST_F(CurvelloProgram, TheRootWindowTakesTheSizeOfTheCommandLine) {
    Gui::Install_Script({});
    std::vector<std::string> words{"curvello", "none.txt", "900", "600"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    ASSERT_TRUE(Gui::Start_Application(argc, argv.data(), "curvello"));
    ASSERT_TRUE(init_configure());
    Start_Plotter(argc, argv.data());

    EXPECT_EQ(Gui::Root_Title(), "Curvello-2006 Version: 0.50-2012");
    // The client area is the window's width, and its height less the menu, tool and status bars.
    int width = 0, height = 0;
    Gui::Root_Client_Size(width, height);
    EXPECT_EQ(width, 900);
    EXPECT_GT(height, 300);
    EXPECT_LT(height, 600);
    EXPECT_EQ(Gui::Status_Part_Widths().size(), 5u);
    Gui::Close_Root_Window();
    Gui::End_Application();
}

// The first start writes the default preferences (800 x 500); a later start with a size on its
// command line still opens the window at that size.
TEST_F(CurvelloProgram, ASizeOnTheCommandLineWinsOverThePreferencesFile) {
    Gui::Message exit;
    exit.kind = Gui::Message_Kind::Command;
    exit.value = Exit_Command;
    Gui::Install_Script({exit});
    ASSERT_EQ(Run({"curvello"}), 0);
    ASSERT_TRUE(fs::is_regular_file(root_ / "home" / ".vpf" / state_->Shared.Settings_File_Name));

    for (const auto& [w, h] : {std::pair{1000, 700}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        Gui::Install_Script({});
        std::vector<std::string> words{"curvello", "none.txt", std::to_string(w), std::to_string(h)};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        state_ = std::make_unique<Curvello_State>();
        const Curvello_State_Scope installed(*state_);
        ASSERT_TRUE(Gui::Start_Application(argc, argv.data(), "curvello"));
        ASSERT_TRUE(init_configure());
        Start_Plotter(argc, argv.data());
        int width = 0, height = 0;
        Gui::Root_Client_Size(width, height);
        EXPECT_EQ(width, w);
        EXPECT_GT(height, h - 200);
        EXPECT_LT(height, h);
        Gui::Close_Root_Window();
        Gui::End_Application();
    }
}

TEST_F(CurvelloProgram, ReadsTheLocalPreferencesAndEndsOnTheCloseRequest) {
    // Local preferences files, each with its own window size: the one of the folder the start
    // returns to (the last working folder) is read, not the one of the folder it began in.
    Main_Window_Preferences_Record main_window;
    main_window.Window_Width = 1100;
    main_window.Window_Height = 750;
    std::ofstream(root_ / "start" / "curvo050.set") << Preferences_File_Text(Plot_Preferences_Record{}, main_window);
    main_window.Window_Width = 1000;
    main_window.Window_Height = 700;
    // The last working folder of an earlier run, read back at the start.
    fs::create_directories(root_ / "home" / ".vpf");
    fs::create_directories(root_ / "work");
    std::ofstream(root_ / "home" / ".vpf" / "curvello.dir") << (root_ / "work").string() << "\n";
    std::ofstream(root_ / "work" / "curvo050.set") << Preferences_File_Text(Plot_Preferences_Record{}, main_window);
    Gui::Install_Script({});

    EXPECT_EQ(Run({"curvello"}), 0);

    EXPECT_TRUE(state_->Shared.Fault_Log.empty());
    EXPECT_FALSE(Box_Shown("Loading preferences file", ""));
    EXPECT_EQ(state_->Shared.Main_Window_Preferences.Window_Width, 1000);
    EXPECT_EQ(state_->Shared.Main_Window_Preferences.Window_Height, 700);
    EXPECT_EQ(state_->Shared.nperfiles, 0);
    EXPECT_EQ(Lines(root_ / "home" / ".vpf" / "curvello.dir"), std::vector<std::string>{(root_ / "work").string()});
}

// The automatic searches leave their points in background.xy and peak.aps of the current
// folder. A file of that name the person keeps there is replaced only after the overwrite
// question is answered Yes (No keeps it byte for byte and the search's points still reach the
// plot); the file an earlier search wrote is replaced without a question.
TEST_F(CurvelloProgram, TheAutomaticSearchesReplaceAPersonsOwnFileOnlyAfterAsking) {
    // Four Gaussian peaks on a sloping background, x y sigma columns.
    {
        std::ofstream data(root_ / "start" / "pattern.xye");
        for (int i = 0; i <= 3500; ++i) {
            const double x = 10.0 + 0.02 * i;
            double y = 200.0 + 2.0 * x;
            for (const double centre : {20.0, 33.0, 47.5, 61.0})
                y += 2000.0 * std::exp(-4.0 * std::log(2.0) * std::pow((x - centre) / 0.2, 2));
            data << x << " " << y << " " << std::sqrt(y) << "\n";
        }
    }
    struct Case {
        int tool, search;  // the commands of the tool and of its automatic search
        const char* file;
        int units;  // numbers on each line of the search's file
    };
    const std::vector<Case> cases{{40138, 40159, "background.xy", 2}, {40096, 40092, "peak.aps", 3}};
    const std::string own = "! my own measured empty-holder background\n15.0 100.0 10.0\n130.0 90.0 9.0\n";
    const std::string question = "The file exist,\rDo you want overwrite it?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = root_ / "start" / c.file;
        std::ofstream(file) << own;
        // A run of the search: the tool, the search (its dialog answered OK), then the
        // overwrite answer when one is scripted, and Exit.
        const auto run = [&](std::vector<int> box_answers) {
            std::deque<Gui::Message> script;
            for (const int command : {c.tool, c.search, Exit_Command}) {
                Gui::Message m;
                m.kind = Gui::Message_Kind::Command;
                m.value = command;
                script.push_back(m);
            }
            std::deque<Gui::Scripted_Answer> answers(1);
            for (const int b : box_answers) {
                answers.emplace_back();
                answers.back().exit_button = b;
            }
            Gui::Install_Script(script, answers);
            EXPECT_EQ(Run({"curvello", "pattern.xye"}), 0);
            return Box_Shown(std::string("Over Write ") + c.file + "?", question);
        };
        const auto text = [&] {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const auto found = [&] {
            return c.units == 2 ? state_->Shared.Background_Point_Count : state_->Shared.Peak_Count;
        };

        // No: the person's file stays as it was; the points are found all the same.
        EXPECT_TRUE(run({2}));
        EXPECT_EQ(text(), own);
        EXPECT_GE(found(), 2);

        // Yes: the search's file, a line per point.
        EXPECT_TRUE(run({1}));
        std::vector<std::string> lines = Lines(file);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "! Data file: " + (root_ / "start" / "pattern.xye").string());
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(3 + found()));
        EXPECT_EQ(lines.back().size(), static_cast<std::size_t>(15 * c.units));

        // A file an earlier search wrote: replaced without a question.
        std::ofstream(file, std::ios::app) << lines.back() << "\n";
        EXPECT_FALSE(run({}));
        EXPECT_EQ(Lines(file), lines);
    }
}

}  // namespace
