// The whole program headless against the stand-in on PATH: started on the input file named on
// its command line, the suite's settings read, Run, and the end on the close request the
// kit sends once the script is spent.
#include "tools/nexalogui/ui/nexalogui_program.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_messages.hpp"

namespace {

namespace fs = std::filesystem;

TEST(NexaloProgram, RunsTheJobOfItsCommandLineAndEnds) {
    // A platform already chosen in the environment is kept; otherwise the offscreen one lets the
    // window run without a display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path kept_folder = fs::current_path();
    // The process number keeps runs at the same time in separate folders, and a folder left under
    // the same name is removed first.
    const fs::path root = fs::temp_directory_path() / ("nexalogui_program_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "jobs");
    fs::create_directories(root / ".vpf");
    setenv("HOME", root.c_str(), 1);
    unsetenv("REFINORA");
    const char* path = std::getenv("PATH");
    setenv("PATH", (std::string(NEXALOGUI_STAND_INS) + ":" + (path ? path : "")).c_str(), 1);
    // Each unnamed stream closes at the end of its statement, so both files are complete before
    // the program starts.
    std::ofstream(root / ".vpf" / "tesseron.set") << "VESTA = /bin/true\n";
    std::ofstream(root / "jobs" / "nacl.lmk") << "Title Rock salt\nCell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\n"
                                                 "Atom Na1 Na+1 0 0 0 1.0 1.0\nAtom Cl1 Cl-1 0.5 0.5 0.5 1.0 1.0\n"
                                                 "BVPARM NA+1 CL-1 2.15 0.37\n";
    fs::current_path(root);

    Gui::Message run;
    run.kind = Gui::Message_Kind::Command;
    run.value = Nexalogui::Commands::Run;
    Gui::Message close_results;
    close_results.kind = Gui::Message_Kind::Close_Request;
    close_results.window = -1;  // no such window: dropped while the results are shown
    Gui::Install_Script({run, close_results});
    // The started program has to run for real, as the checks below look for the files nacl.bvs and
    // nacl.args.
    Gui::Set_Run_Launches_While_Scripted(true);
    std::string program = "nexalogui", argument = "jobs/nacl.lmk";
    char* argv[] = {program.data(), argument.data(), nullptr};
    Nexalogui::Nexalogui_State state;
    EXPECT_EQ(Nexalogui::Gnexalo_Main(2, argv, state), 0);

    const Gui::Script_Record& record = Gui::Recorded();
    ASSERT_FALSE(record.launches.empty());
    // The argument jobs/nacl.lmk is split: the launch gets the bare name "nacl" and runs in the
    // file's own folder, root/jobs.
    EXPECT_EQ(record.launches[0], (std::vector<std::string>{"nexalo", "nacl"}));
    EXPECT_EQ(record.launch_folders[0], (root / "jobs").string());
    EXPECT_TRUE(record.boxes.empty());
    EXPECT_NE(std::find(record.dialogs_shown.begin(), record.dialogs_shown.end(), Nexalogui::Form_Dialog),
              record.dialogs_shown.end());
    EXPECT_TRUE(fs::exists(root / "jobs" / "nacl.bvs"));
    std::ifstream args(root / "jobs" / "nacl.args");
    std::string first;
    std::getline(args, first);
    EXPECT_EQ(first, "nacl");
    EXPECT_EQ(state.Window.Program_State.vesta_path, "/bin/true");

    // The switch and the script outlast the program's run, so they are undone here. The current
    // directory is put back before the folder that held it is deleted.
    Gui::Set_Run_Launches_While_Scripted(false);
    Gui::Remove_Script();
    fs::current_path(kept_folder);
    fs::remove_all(root);
}

}  // namespace
