// The refinement started from the plotter as a person starts it under a virtual X display:
// "Run Refinora" of the Ext. Applications menu, the bundled example's control file chosen in the
// file dialog, the console program run to its end, and its new profile file shown in the main
// window as the refinement profile.
#include "plotter/shell/startup.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/config/configuration.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../support/program_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform until
// the process ends is the system's, not the program's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

constexpr int Run_Refinement_Command = 40135;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CurvelloRefinementRun : public Program_Test::Program_Fixture {
protected:
    void SetUp() override {
        Make_Folders("curvello_refinement_run");
        // The example's control file with three cycles and a profile file (Prf 3) at the end.
        std::string rcf = Read(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
        const std::size_t cycles = rcf.find("\n  10  0.01");
        ASSERT_NE(cycles, std::string::npos);
        rcf.replace(cycles + 1, 4, "   3");
        const std::string flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
        const std::size_t at = rcf.find(flags);
        ASSERT_NE(at, std::string::npos);
        rcf.replace(at, flags.size(), "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0");
        std::ofstream(root_ / "start" / "pbso4.rcf") << rcf;
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", root_ / "start" / "pbso4.dat");
    }
};

TEST_F(CurvelloRefinementRun, TheExampleRefinedFromTheMenuIsShownAsTheRefinementProfile) {
    std::vector<std::string> words{"curvello"};
    std::vector<char*> argv{words[0].data(), nullptr};
    int argc = 1;
    ASSERT_TRUE(Gui::Start_Application(argc, argv.data(), "curvello"));
    ASSERT_TRUE(init_configure());
    Gui::Install_Script({});
    Start_Plotter(argc, argv.data());
    ASSERT_EQ(Shared_State().nperfiles, 0);

    auto& environment = Shared_State().Plot_Preferences.Environment_Preferences;
    environment.Refinement_Exe = REFX_PROGRAM;
    Set_Program_Command(environment.Console_Prefix, "", Console_Prefix_Width);
    Gui::Set_Run_Launches_While_Scripted(true);
    Gui::Scripted_Answer control;
    control.file = (root_ / "start" / "pbso4.rcf").string();
    Gui::Install_Script({}, {control});
    const int remakes = Shared_State().Plot_Remake_Count;

    ASSERT_TRUE(Run_Root_Command(Run_Refinement_Command));

    EXPECT_TRUE(Shared_State().Fault_Log.empty());
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0].front(), REFX_PROGRAM);
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_TRUE(Shared_State().Prf_Loaded);
    EXPECT_EQ(Shared_State().ProfilePRFactive, 1);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "pbso4.prf");
    EXPECT_GT(Shared_State().Profile_Data[0].Point_Count, 4000);
    EXPECT_GT(Shared_State().Profile_Files[0].Reflection_Count, 100);
    EXPECT_EQ(Shared_State().Plot_Mode, "single");
    EXPECT_GT(Shared_State().Plot_Remake_Count, remakes);
    EXPECT_TRUE(fs::exists(root_ / "start" / "pbso4.prf"));

    Gui::Set_Run_Launches_While_Scripted(false);
    Gui::Close_Root_Window();
    Gui::End_Application();
}

}  // namespace
