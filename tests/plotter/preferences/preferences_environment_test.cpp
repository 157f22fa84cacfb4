// The environment tab and the preferences-file buttons, in scripted sessions in a private
// current folder and HOME.
#include "preferences_test_support.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"

#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace Preferences_Test;
namespace fs = std::filesystem;

class PreferencesEnvironment : public Preferences_Environment {
protected:
    static const Gui::Script_Record::Box* Last_Box() {
        const auto& boxes = Gui::Recorded().boxes;
        return boxes.empty() ? nullptr : &boxes.back();
    }
};

// The tab shows the nine texts and two flags; Apply reads the texts back, each program split
// into its words; a refinement program and a console prefix longer than 30 characters stay whole.
TEST_F(PreferencesEnvironment, TextsShownAndReadBack) {
    auto& env = Shared_State().Plot_Preferences.Environment_Preferences;
    env.Install_Path = "/opt/refinora";
    env.Refinement_Exe = "refx";
    Set_Program_Command(env.Browser_Program, "firefox --new-window", Program_Text_Width);
    Set_Program_Command(env.Console_Prefix, "xterm -e", Console_Prefix_Width);
    env.Use_Internal_Editor = false;
    Open_Only();
    EXPECT_EQ(Text(Env_Install_Path), "/opt/refinora");
    EXPECT_EQ(Text(Env_Refinement_Exe), "refx");
    EXPECT_EQ(Text(Env_Browser), "firefox --new-window");
    EXPECT_EQ(Text(Env_Console_Prefix), "xterm -e");
    EXPECT_TRUE(Enabled(Env_Editor));
    Gui::Unload_Dialog(D);

    const std::string long_exe(40, 'r');
    Session({Press(Pref_Exit_Button)},
            {Typed({{Env_Editor, "  emacs -nw  "},
                    {Env_Pdf_Reader, "evince"},
                    {Env_Compression, "zip -r -9"},
                    {Env_Refinement_Exe, long_exe},
                    {Env_Console_Prefix, "konsole --hold -e and some more words here"},
                    {Env_Install_Path, "/srv/suite"}},
                   Pref_Apply_Button)});
    EXPECT_EQ(env.Editor_Program.Text, "  emacs -nw");
    EXPECT_EQ(env.Editor_Program.Words, (std::vector<std::string>{"emacs", "-nw"}));
    EXPECT_EQ(env.Pdf_Reader_Program.Words, std::vector<std::string>{"evince"});
    EXPECT_EQ(env.Compression_Program.Words, (std::vector<std::string>{"zip", "-r", "-9"}));
    EXPECT_EQ(env.Refinement_Exe, long_exe);
    EXPECT_EQ(env.Console_Prefix.Text, "konsole --hold -e and some more words here");
    EXPECT_EQ(env.Install_Path, "/srv/suite");
    EXPECT_EQ(env.Browser_Program.Text, "firefox --new-window");  // untouched fields keep their text
}

// The two check boxes and the choosers write the record at once, so Exit keeps them; typed
// text without Apply is lost.
TEST_F(PreferencesEnvironment, CheckBoxesAndChoosersNeedNoApply) {
    auto& env = Shared_State().Plot_Preferences.Environment_Preferences;
    ASSERT_TRUE(env.Use_Internal_Editor);
    const std::string long_exe = "/usr/local/bin/" + std::string(40, 'x');
    Session({Press(Env_Refinement_Exe_Button), Press(Env_Browser_Button), Press(Env_Editor_Button),
             Press(Pref_Exit_Button)},
            {Typed({{Env_Always_Save_Context, "1"}, {Env_Use_Internal_Editor, "0"}, {Env_Pdf_Reader, "okular"}},
                   Env_Install_Path_Button),
             File_Answer("/opt/other suite"), File_Answer(long_exe), File_Answer(""),
             File_Answer("/usr/bin/vim")});
    EXPECT_TRUE(env.Always_Save_Context);
    EXPECT_FALSE(env.Use_Internal_Editor);
    EXPECT_EQ(env.Install_Path, "/opt/other suite");
    EXPECT_EQ(env.Refinement_Exe, long_exe);
    EXPECT_TRUE(env.Browser_Program.Text.empty());  // cancelled
    EXPECT_EQ(env.Editor_Program.Words, std::vector<std::string>{"/usr/bin/vim"});
    EXPECT_TRUE(env.Pdf_Reader_Program.Text.empty());

    // The editor's field and button follow the internal-editor box at every opening.
    for (const bool internal : {true, false}) {
        env.Use_Internal_Editor = internal;
        Open_Only();
        EXPECT_EQ(Enabled(Env_Editor), !internal);
        EXPECT_EQ(Enabled(Env_Editor_Button), !internal);
        Tick(Env_Use_Internal_Editor, !internal);
        EXPECT_EQ(env.Use_Internal_Editor, !internal);
        EXPECT_EQ(Enabled(Env_Editor), internal);
        Gui::Unload_Dialog(D);
    }
}

// A program chosen by its full path is kept whole, in the record, the tab and the preferences
// file read back; a path longer than its setting holds is refused with a box and changes nothing.
TEST_F(PreferencesEnvironment, ChosenPathsAreKeptWholeOrRefused) {
    auto& env = Shared_State().Plot_Preferences.Environment_Preferences;
    const std::string exe = "/home/crystallographer/refinora/bin/wrefx";
    const std::string prefix = "/usr/local/bin/gnome-terminal --wait --";
    Set_Program_Command(env.Console_Prefix, prefix, Console_Prefix_Width);
    Session({Press(Env_Refinement_Exe_Button), Press(Pref_Save_Local_Button), Press(Pref_Exit_Button)},
            {Typed({}), File_Answer("  " + exe + " ")});
    EXPECT_EQ(env.Refinement_Exe, exe);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());

    env.Refinement_Exe = "refx";
    Set_Program_Command(env.Console_Prefix, "xterm -e", Console_Prefix_Width);
    Session({Press(Pref_Load_Local_Button), Press(Pref_Exit_Button)}, {});
    EXPECT_EQ(env.Refinement_Exe, exe);
    EXPECT_EQ(env.Console_Prefix.Text, prefix);
    EXPECT_EQ(env.Console_Prefix.Words.front(), "/usr/local/bin/gnome-terminal");

    struct Case {
        int button;
        int width;
        std::function<std::string()> setting;
    };
    const Case cases[] = {
        {Env_Refinement_Exe_Button, Program_Name_Width, [&] { return env.Refinement_Exe; }},
        {Env_Install_Path_Button, Install_Path_Width, [&] { return env.Install_Path; }},
        {Env_Browser_Button, Program_Text_Width, [&] { return env.Browser_Program.Text; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string before = c.setting();
        const std::string too_long = "/" + std::string(static_cast<std::size_t>(c.width), 'p');
        LTMD_Messages::Recorded_Boxes.clear();
        Session({Press(c.button), Press(Pref_Exit_Button)}, {Typed({}), File_Answer(too_long)});
        EXPECT_EQ(c.setting(), before);
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, "The path " + too_long + " is longer than the " +
                                                             std::to_string(c.width) +
                                                             " characters this setting keeps; it is not taken.");
        // The widest path the setting holds is taken.
        Session({Press(c.button), Press(Pref_Exit_Button)}, {Typed({}), File_Answer(too_long.substr(0, too_long.size() - 1))});
        EXPECT_EQ(c.setting(), too_long.substr(0, too_long.size() - 1));
    }
}

// "Save local pref." writes the current folder's file from the applied record only (not what
// waits in the dialog); "Load local pref." reads that same file back, refills the tabs and
// redraws.
TEST_F(PreferencesEnvironment, SaveLocalThenLoadLocalRoundTrips) {
    Shared_State().Plot_Preferences.Graph2D_Preferences.Title_Size = 33;
    Shared_State().Plot_Preferences.Graph2D_Preferences.Multi_Title = "Saved title";
    Shared_State().Plot_Preferences.Contour2D_Preferences.Granularity = 8;
    const std::string saved = Record_Text(Shared_State().Plot_Preferences);
    const fs::path local = work / Shared_State().Settings_File_Name;
    Session({Press(Pref_Save_Local_Button), Press(Pref_Exit_Button)},
            {Typed({{G2_Title_Row.size, "50"}}, G2_Title_Row.button), Colour_Answer("#abcdef")});
    ASSERT_TRUE(fs::is_regular_file(local));
    EXPECT_FALSE(fs::exists(home / ".vpf" / Shared_State().Settings_File_Name));
    EXPECT_EQ(Config_Test::Read_File(local), Preferences_File_Text(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences));
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), saved);

    Default_Multi_Plot_Settings();
    ASSERT_NE(Record_Text(Shared_State().Plot_Preferences), saved);
    Forget_Calls();
    Session({Press(Pref_Load_Local_Button), Press(Pref_Exit_Button)}, {});
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), saved);
    EXPECT_TRUE(Called("Draw_Current_Plot"));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());

    // The refill shows the loaded values in the dialog.
    Default_Multi_Plot_Settings();
    Open_Only();
    Button(Pref_Load_Local_Button);
    EXPECT_EQ(Gui::Get_Integer(D, G2_Title_Row.size).value, 33);
    EXPECT_EQ(Text(G2_Multi_Title), "Saved title");
    EXPECT_EQ(Option(C2_Granularity), 2);
    Gui::Unload_Dialog(D);

    // In a folder whose path is longer than a chooser's name the same file is found.
    const fs::path deep = work / std::string(190, 'd');
    fs::create_directory(deep);
    fs::current_path(deep);
    Shared_State().Plot_Preferences.Graph2D_Preferences.Title_Size = 12;
    const std::string deep_saved = Record_Text(Shared_State().Plot_Preferences);
    Session({Press(Pref_Save_Local_Button), Press(Pref_Exit_Button)}, {});
    ASSERT_TRUE(fs::is_regular_file(deep / Shared_State().Settings_File_Name));
    Default_Multi_Plot_Settings();
    Session({Press(Pref_Load_Local_Button), Press(Pref_Exit_Button)}, {});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), deep_saved);
}

// "Save global preferences" writes HOME/.vpf on this system.
TEST_F(PreferencesEnvironment, SaveGlobalWritesTheSettingsFolder) {
    Session({Press(Pref_Save_Global_Button), Press(Pref_Exit_Button)}, {});
    const fs::path global = home / ".vpf" / Shared_State().Settings_File_Name;
    ASSERT_TRUE(fs::is_regular_file(global));
    EXPECT_EQ(Config_Test::Read_File(global), Preferences_File_Text(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences));
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

// Loading without a local file shows only the not-found box; a save that cannot write says so.
TEST_F(PreferencesEnvironment, MissingFileAndFailedSave) {
    Shared_State().Plot_Preferences.Graph2D_Preferences.Legend_Size = 21;
    const std::string before = Record_Text(Shared_State().Plot_Preferences);
    Session({Press(Pref_Load_Local_Button), Press(Pref_Exit_Button)}, {});
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Last_Box()->title, Load_Preferences_Title);
    EXPECT_EQ(Last_Box()->text, Local_Preferences_Missing_Text);
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), before);
    EXPECT_FALSE(Called("Draw_Current_Plot"));

    // A folder where the file should be: the save fails and the folder stays.
    fs::create_directory(work / Shared_State().Settings_File_Name);
    Session({Press(Pref_Save_Local_Button), Press(Pref_Exit_Button)}, {});
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, Save_Preferences_Failed_Text);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Error Message");
    EXPECT_TRUE(fs::is_directory(work / Shared_State().Settings_File_Name));
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), before);
}

// An unreadable local file: the reader's reason in the box, then the default drawing values;
// the environment texts keep what the reader left in them.
TEST_F(PreferencesEnvironment, UnreadableLocalFileRestoresTheDefaults) {
    Shared_State().Plot_Preferences.Environment_Preferences.Install_Path = "/opt/before";
    Shared_State().Plot_Preferences.Graph2D_Preferences.Title_Size = 44;
    std::string text = Preferences_File_Text(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences);
    // The file cut after its environment lines, with another folder in it.
    std::size_t at = 0;
    for (int line = 0; line < 16; ++line) at = text.find('\n', at) + 1;
    text.resize(at);
    text.replace(text.find("/opt/before"), 11, "/opt/inside");
    const fs::path local = work / Shared_State().Settings_File_Name;
    Config_Test::Write_File(local, text);

    // The reader's own account of the same file, for the expected box.
    Plot_Preferences_Record scratch;
    Main_Window_Preferences_Record main_scratch;
    const Preferences_Read expected = Read_Preferences_Text(text, scratch, main_scratch);
    ASSERT_TRUE(expected.failed);

    Session({Press(Pref_Load_Local_Button), Press(Pref_Exit_Button)}, {});
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Last_Box()->title, Load_Preferences_Title);
    EXPECT_EQ(Last_Box()->text, "ERROR: Reading local preferences file.\r" + expected.message.substr(0, 180) +
                                    "The preferences default will be restore");
    EXPECT_EQ(Shared_State().Plot_Preferences.Graph2D_Preferences.Title_Size, Graph2D_Preferences_Record{}.Title_Size);
    EXPECT_EQ(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path, "/opt/inside");
    EXPECT_TRUE(Called("Draw_Current_Plot"));
}

}  // namespace
