// The root window's command table: every row runs its operation, then reports and redraws as
// the row says; the rows of the view and program commands go to their own tables; the copy of
// profile 1, the numor folder, the x-space rows and the About dialog.
#include "plotter/shell/command_table.hpp"

#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/xspace/xspace.hpp"
#include "plotter/shell/shell_part.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"

#include "../io/prf_test_files.hpp"
#include "../support/shell_fixture.hpp"
#include "../xspace/xspace_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Plotter;
using namespace Shell_Test;
namespace fs = std::filesystem;

class CommandTable : public ::testing::Test {
protected:
    void SetUp() override {
        Start();
        // No box or dialog waits for a person.
        Gui::Install_Script({}, {});
    }
    void TearDown() override {
        Gui::Remove_Script();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    static Gui::Scripted_Answer File_Answer(const std::string& file) {
        Gui::Scripted_Answer answer;
        answer.file = file;
        return answer;
    }
};

TEST_F(CommandTable, EachRowCallsItsOperationThenRedrawsAsItsRowSays) {
    struct Row {
        int command;
        std::vector<std::string> calls;
        bool error_box;  // the operation failed (the stand-ins refuse) and the report showed it
        std::string error_text = {};  // the report's text when it is not a stand-in's
    };
    const std::vector<Row> rows{
        // The buffer file's dialog is cancelled: nothing is read, the window is remade.
        {40015, {"Plot_ReMake"}, false},
        // The numor commands, their file dialog or their own dialog cancelled by the script.
        {40212, {"Plot_ReMake"}, false},
        {40211, {"Plot_ReMake"}, false},
        {40210, {}, false},
        {40009, {}, false},
        // The export's format dialog takes its default (PostScript) and its file dialog is
        // cancelled: nothing is written and nothing said; the print file gets no name.
        {40044, {}, false},
        {40122, {}, true, "Incorrect Filename"},
        {40179, {"Plot_ReMake"}, false},
        {40155, {}, false},
        {40019, {"Draw_Title_Screen"}, false},
        // The profile dialogs, with no profile loaded and the script's default answers: the
        // stagger is accepted (0 and 0), the normalisation refuses, the shown-curves dialog
        // reports the fault of being entered without profiles, the semi-modeless dialogs are
        // closed, and delete and play return at once.
        {40141, {"Plot_ReMake"}, false},
        {40026, {}, true, "Normalization impossible: non-uniform profiles"},
        {40023, {"Draw_Current_Plot"}, true, "Fault: /plotter_dialogs/ShowProfile_Config/17 no profile is loaded"},
        {40025, {"Draw_Current_Plot"}, false},
        {40037, {"Plot_ReMake"}, false},
        {40151, {}, false},
        {40034, {"Plot_ReMake"}, false},
        {40158, {"Draw_Current_Plot"}, false},
        // The treatments with no profile loaded: the sum and multiply dialogs are closed, the
        // difference's OK finds no profile to choose, the efficiency file is not chosen.
        {40100, {}, false},
        {40101, {}, true, "ERROR: No profile selected"},
        {40162, {}, false},
        // "Average" redraws even when it failed, "Summation" above does not.
        {40123, {"Draw_Current_Plot"}, false},
        {40163, {"Draw_Current_Plot"}, false},
        {40020, {"Draw_Current_Plot"}, false},
        {40090, {"Draw_Current_Plot"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Forget_Calls();
        LTMD_Messages::Reset_Headless_Messages();
        EXPECT_TRUE(Run_Root_Command(row.command));
        EXPECT_EQ(Seen_Calls(), Expected(row.calls));
        bool error_box = false;
        for (const auto& box : LTMD_Messages::Recorded_Boxes)
            if (box.kind == LTMD_Messages::Box_Kind::Error) {
                error_box = true;
                EXPECT_EQ(box.text, row.error_text.empty() ? row.calls.front() + ": not available in this build"
                                                           : row.error_text);
            }
        EXPECT_EQ(error_box, row.error_box);
        EXPECT_FALSE(Shell_Part().Program_Ending);
    }
}

// The writers' rows: with nothing to write each says what is missing, and none redraws.
TEST_F(CommandTable, TheWriterRowsSayWhatIsMissing) {
    const std::vector<std::pair<int, std::string>> rows{
        {40208, "No profile is selected to be saved!"},
        {40209, "No profile is selected to be saved!"},
        {40010, "No peaks has been selected"},
        {40002, "No background points has been selected"},
    };
    for (const auto& [command, text] : rows) {
        SCOPED_TRACE(command);
        Forget_Calls();
        LTMD_Messages::Reset_Headless_Messages();
        EXPECT_TRUE(Run_Root_Command(command));
        EXPECT_TRUE(Seen_Calls().empty());
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, text);
        EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    }
}

// Opening pattern files and reopening recent entries: the real openers, then one remake.
TEST_F(CommandTable, OpenAndRecentEntriesOpenTheirFilesThenRemake) {
    const fs::path folder = fs::temp_directory_path() / ("command_open_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string xy = (folder / "run.xy").string();
    {
        std::ofstream out(xy);
        out << "XYDATA\nTITLE xy\n\n\nTEMP 10\nINTER 1 1 2 0.5\n10 100 10\n10.5 200 10\n11 300 10\n";
    }
    struct Row {
        int command;
        std::string recent;     // the recent entry the command reopens
        int profiles;           // loaded afterwards
        const char* error_box;  // the error shown, or none
    };
    const Row rows[] = {
        {40014, "", 0, nullptr},  // the file dialog answered with no file
        {40038, xy, 1, nullptr},
        {40070, "-", 0, "Bad name: without extension"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Reset_Plotter_State();
        Forget_Calls();
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({}, {});
        Shared_State().Recent_Files[0] = Shared_State().Recent_Files[4] = row.recent;
        EXPECT_TRUE(Run_Root_Command(row.command));
        EXPECT_EQ(Seen_Calls(), Expected({"Plot_ReMake"}));
        EXPECT_EQ(Shared_State().nperfiles, row.profiles);
        std::vector<std::string> errors;
        for (const auto& box : LTMD_Messages::Recorded_Boxes)
            if (box.kind == LTMD_Messages::Box_Kind::Error) errors.push_back(box.text);
        EXPECT_EQ(errors, row.error_box ? std::vector<std::string>{row.error_box} : std::vector<std::string>{});
    }
    Reset_Plotter_State();
    fs::remove_all(folder);
}

TEST_F(CommandTable, ViewAndProgramRowsGoToTheirOwnTables) {
    std::set<int> seen;
    for (const int command : View_Command_Identifiers) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(seen.insert(command).second) << "listed twice";
        EXPECT_FALSE(Is_Program_Command(command));
        Forget_Calls();
        EXPECT_TRUE(Run_Root_Command(command));
        Reset_Plotter_State();
    }
    for (const int command : Program_Command_Identifiers) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(seen.insert(command).second) << "listed twice";
        Forget_Calls();
        EXPECT_TRUE(Run_Root_Command(command));
        Reset_Plotter_State();
    }
}

TEST_F(CommandTable, IdentifiersWithoutARowDoNothing) {
    for (const int command : {0, 40001, 40003, 40112, 40140, 40143, 40153, 40223, 50000, -40005}) {
        SCOPED_TRACE(command);
        Forget_Calls();
        EXPECT_FALSE(Run_Root_Command(command));
        EXPECT_TRUE(Seen_Calls().empty());
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        EXPECT_FALSE(Shell_Part().Program_Ending);
    }
}

TEST_F(CommandTable, EveryMenuRowHasItsItem) {
    // The navigation, the two mouse modes and three tool-bar commands are on the tool bars only.
    const std::set<int> tool_bar_only{40104, 40161, 40155, 40113, 40105, 40133, 40106,
                                      40109, 40116, 40118, 40119, 40136, 40137};
    std::vector<int> rows{40014, 40016, 40015, 40157, 40212, 40211, 40210, 40208, 40209, 40009, 40044, 40030,
                          40169, 40179, 40122, 40019, 40038, 40067, 40068, 40069, 40070, 40005, 40141, 40026,
                          40102, 40023, 40025, 40037, 40151, 40034, 40158, 40033, 40042, 40043, 40017, 40089,
                          40081, 40087, 40088, 40100, 40101, 40162, 40123, 40163, 40020, 40090, 40010, 40002,
                          40018};
    rows.insert(rows.end(), View_Command_Identifiers.begin(), View_Command_Identifiers.end());
    rows.insert(rows.end(), Program_Command_Identifiers.begin(), Program_Command_Identifiers.end());
    for (const int command : rows) {
        if (tool_bar_only.count(command)) continue;
        EXPECT_TRUE(Gui::Menu_Item_Exists(command)) << command;
    }
}

TEST_F(CommandTable, CancelledFileDialogsStillRemake) {
    struct Case {
        int command;
        std::string file;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {40016, "", {"Plot_ReMake"}},
        {40157, "", {"Plot_ReMake"}},
        {40157, "/data/run.q01", {"Plot_ReMake"}},  // opened: the file is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Gui::Install_Script({}, {File_Answer(c.file)});
        Forget_Calls();
        EXPECT_TRUE(Run_Root_Command(c.command));
        EXPECT_EQ(Seen_Calls(), Expected(c.calls));
    }
}

TEST_F(CommandTable, TheChosenProfileFileIsOpened) {
    const fs::path folder = fs::temp_directory_path() / ("p35l_prf_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "chosen.prf";
    Prf_Test::Write(file, Prf_Test::Text(Prf_Test::Pattern(40)));
    Gui::Install_Script({}, {File_Answer(file.string())});
    EXPECT_TRUE(Run_Root_Command(40016));
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_TRUE(Shared_State().Prf_Loaded);
    EXPECT_EQ(Shared_State().Profile_Data[0].Point_Count, 40);
    EXPECT_EQ(Seen_Calls(), Expected({"Plot_ReMake"}));
    fs::remove_all(folder);
}

TEST_F(CommandTable, StateRowsLeaveTheirMarks) {
    Run_Root_Command(Quick_View_Command);
    EXPECT_TRUE(Shared_State().QuickView_Open);
    EXPECT_FALSE(Gui::Menu_Enabled(Quick_View_Command));
    Gui::Set_Menu_Enabled(Quick_View_Command, true);

    // The detector mode runs its own loop: the person closes its control dialog at once.
    Gui::Install_Script({Gui::Message{Gui::Message_Kind::Close_Request, 0, 165, 0}});
    Run_Root_Command(40169);
    EXPECT_TRUE(Shared_State().Detector_Mode_Flag);
    Gui::Install_Script({}, {});  // back to no person: the dialogs below take their defaults

    // Smoothing more than one profile shows them all.
    for (const int count : {1, 2}) {
        Reset_Plotter_State();
        Shared_State().Plot_Mode = "single";
        Shared_State().nperfiles = count;
        Run_Root_Command(40020);
        EXPECT_EQ(Shared_State().Plot_Mode, count > 1 ? "multi" : "single") << count;
    }
}

// Profiles in 2theta with a known wavelength, so the converted values can be checked.
void Load_Two_Theta_Profiles() {
    Xspace_Test::Load(Xspace_Test::Profile("2theta", {20.0f, 40.0f, 60.0f}, 1.5f), Xspace_Test::File("a.dat"));
    Xspace_Test::Load(Xspace_Test::Profile("2theta", {30.0f, 50.0f}, 1.5f), Xspace_Test::File("b.dat"));
    Set_Present_Xspace("2theta");
}

TEST_F(CommandTable, MixedScatteringVariablesBlockOnlyTheReturnsToTwoThetaAndTof) {
    for (const int command : {Menu_Xspace_2theta, Menu_Xspace_Tof}) {
        SCOPED_TRACE(command);
        Reset_Plotter_State();
        Load_Two_Theta_Profiles();
        Set_Present_Xspace("d-space");
        Shared_State().Mixed_Scattering_Variables = true;
        LTMD_Messages::Reset_Headless_Messages();
        Forget_Calls();
        Run_Root_Command(command);
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{Mixed_Variables_Message});
        EXPECT_TRUE(Seen_Calls().empty());
        EXPECT_EQ(Shared_State().Present_Xspace, "d-space");
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].X[0], 20.0f);
    }

    // "d-space" in the same state goes to the conversion: Bragg's law d = lambda / (2 sin theta).
    Reset_Plotter_State();
    Load_Two_Theta_Profiles();
    Shared_State().Mixed_Scattering_Variables = true;
    LTMD_Messages::Reset_Headless_Messages();
    Forget_Calls();
    Run_Root_Command(Menu_Xspace_D);
    EXPECT_EQ(Shared_State().Present_Xspace, "d-space");
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_EQ(Seen_Calls(), Expected({"Plot_ReMake"}));
    const double pi = std::acos(-1.0);
    std::vector<double> expected;
    for (const double two_theta : {60.0, 40.0, 20.0}) expected.push_back(1.5 / (2.0 * std::sin(two_theta * pi / 360.0)));
    ASSERT_EQ(Shared_State().Profile_Data[0].Point_Count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Shared_State().Profile_Data[0].X[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 1e-5);
}

TEST_F(CommandTable, ARefusedConversionIsShownAndStillRemakes) {
    Load_Two_Theta_Profiles();
    Run_Root_Command(Menu_Xspace_2theta);  // already there
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Same xspace..."});
    EXPECT_EQ(Seen_Calls(), Expected({"Plot_ReMake"}));
    EXPECT_EQ(Shared_State().Present_Xspace, "2theta");
    // In a grid view the refusal leaves the view as it is shown.
    Shared_State().Plot_Mode = "graph2dcontour";
    LTMD_Messages::Reset_Headless_Messages();
    Forget_Calls();
    Run_Root_Command(Menu_Xspace_2theta);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Same xspace..."});
    EXPECT_TRUE(Seen_Calls().empty());
    EXPECT_EQ(Shared_State().Plot_Mode, "graph2dcontour");
}

TEST_F(CommandTable, TheConstantGridsNeitherReportNorRedraw) {
    Load_Two_Theta_Profiles();
    for (const int command : {Menu_Change_Wavelength, Menu_Change_Dtt}) {
        Gui::Scripted_Answer cancel;
        cancel.exit_button = 2;
        Gui::Install_Script({}, {cancel});
        Forget_Calls();
        EXPECT_TRUE(Run_Root_Command(command));
        EXPECT_TRUE(Seen_Calls().empty()) << command;
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty()) << command;
    }
}

TEST_F(CommandTable, CopyOfProfileOneGoesAfterTheLastProfile) {
    for (const char* name : {"first.prf", "second.dat", "third.dat"})
        Xspace_Test::Load(Xspace_Test::Profile("2theta", {10.0f, 11.0f}, 1.5f), Xspace_Test::File(name));
    Shared_State().Profile_Data[0].Title = "Original title";
    Shared_State().Profile_Files[0].Kind = "PRF";
    // Profile 2 is the one shown: the copy is still of profile 1.
    Shared_State().Profile_Shown[0] = false;
    EXPECT_TRUE(Run_Root_Command(Copy_Profile_Command));
    ASSERT_EQ(Shared_State().nperfiles, 4);
    const Diffraction_Pattern& copy = Shared_State().Profile_Data[3];
    EXPECT_EQ(copy.Title, "Copy of first.prf");
    EXPECT_EQ(Shared_State().Profile_Files[3].File_Name, "<copy>");
    EXPECT_EQ(Shared_State().Profile_Files[3].Kind, "COPY");
    EXPECT_EQ(copy.X, Shared_State().Profile_Data[0].X);
    EXPECT_EQ(copy.Y, Shared_State().Profile_Data[0].Y);
    // A deep copy: changing it leaves profile 1 alone.
    Shared_State().Profile_Data[3].Y[0] = -1.0f;
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Y[0], 10.0f);
    EXPECT_EQ(Shared_State().Profile_Data[0].Title, "Original title");
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "first.prf");
    EXPECT_EQ(Seen_Calls(), Expected({"Plot_ReMake"}));
}

TEST_F(CommandTable, CopyIntoAFullStoreIsRefused) {
    Xspace_Test::Load(Xspace_Test::Profile("2theta", {10.0f, 11.0f}, 1.5f), Xspace_Test::File("first.prf"));
    Shared_State().nperfiles = Max_Profiles;
    Shared_State().Profile_Files[Max_Profiles - 1].File_Name = "last.dat";
    EXPECT_FALSE(Copy_First_Profile());
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{Store_Full_Message});
    EXPECT_EQ(Shared_State().Profile_Files[Max_Profiles - 1].File_Name, "last.dat");

    // With no profile there is nothing to copy.
    Reset_Plotter_State();
    LTMD_Messages::Reset_Headless_Messages();
    EXPECT_FALSE(Copy_First_Profile());
    EXPECT_EQ(Shared_State().nperfiles, 0);
}

TEST_F(CommandTable, NumorFolderIsSetOnceWithOneSeparator) {
    const fs::path before = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("p35l_numor_" + std::to_string(::getpid()));
    fs::create_directories(folder / "later");
    struct Case {
        fs::path current;
        std::string expected;
    };
    for (const Case& c : {Case{folder, folder.string() + "/"}, Case{"/", "/"}}) {
        SCOPED_TRACE(c.current.string());
        Reset_Plotter_State();
        fs::current_path(c.current);
        Run_Root_Command(40210);
        EXPECT_TRUE(Shared_State().Numor_Directory_Set);
        EXPECT_EQ(Shared_State().Numor_Directory, c.expected);
        // Later numor commands keep the first folder.
        fs::current_path(folder / "later");
        Run_Root_Command(40212);
        Run_Root_Command(40211);
        EXPECT_EQ(Shared_State().Numor_Directory, c.expected);
    }
    fs::current_path(before);
    fs::remove_all(folder);
}

TEST_F(CommandTable, AboutDialogShowsTheProgramTexts) {
    ASSERT_TRUE(Fill_About_Dialog());
    EXPECT_EQ(Gui::Get_Text(About_Dialog_Number, About_Name_Text).value, "Curvello-2006");
    // The version in its 30-character field, then the date.
    const std::string version = Gui::Get_Text(About_Dialog_Number, About_Version_Text).value;
    EXPECT_EQ(version, "Version: 0.50" + std::string(17, ' ') + "June 2013");
    EXPECT_EQ(Gui::Dialog_Image(About_Dialog_Number, About_Picture).width, 32);
    Gui::Unload_Dialog(About_Dialog_Number);

    EXPECT_TRUE(Run_Root_Command(40018));
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{About_Dialog_Number});
    EXPECT_FALSE(Gui::Dialog_Loaded(About_Dialog_Number));
}

}  // namespace
