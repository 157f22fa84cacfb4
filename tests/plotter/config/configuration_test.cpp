// The start-up configuration: the system's settings, the preferences file name, the three start
// files (tesseron.set, curvello.dir, refinora.dir) as read alone and in a settings folder under
// a private HOME and REFINORA, and the recent-files items of the File menu.
#include "plotter/config/configuration.hpp"

#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "tests/plotter/config/config_test_support.hpp"

#include "platform/gui/kit_menus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Config_Test::Config_Environment;
using Config_Test::Write_File;
namespace fs = std::filesystem;

using Words = std::vector<std::string>;

// The three systems run through one table, so a new system needs just another row. The Linux and
// Mac rows differ in their editor and in the way a folder is opened; their separator, console and
// program names agree.
TEST(PlotterConfiguration, EachSystemGetsItsSeparatorProgramsAndNames) {
    struct Case {
        std::string tag, separator, editor_text;
        Words explorer, console;
        std::string refinement, dicvol, pair_distribution;
    };
    const std::vector<Case> cases = {
        {"WIND", "\\", "notepad.exe", {"explorer.exe"}, {"cmd", "/t:0e", "/c"}, "wrefx.exe", "wdicvol06.exe", "Pairdist"},
        {"LINU", "/", "gedit", {"gnome-open"}, {"xterm", "-e"}, "wrefx", "dicvol06", "pairdist"},
        {"MACO", "/", "bbedit", {"open", "."}, {"xterm", "-e"}, "wrefx", "dicvol06", "pairdist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Without the reset, a value left by the previous row could satisfy a check that
        // Configure_System no longer fulfils, such as the separator that LINU and MACO share.
        Reset_Plotter_State();
        ASSERT_TRUE(Configure_System(c.tag));
        const auto& env = Shared_State().Plot_Preferences.Environment_Preferences;
        EXPECT_EQ(Shared_State().Os_Tag, c.tag);
        EXPECT_EQ(Shared_State().Path_Separator, c.separator);
        // The expected line break is the same for the three tags, so CR LF is required on Linux
        // and Mac too.
        EXPECT_EQ(Shared_State().Line_Break, "\r\n");
        EXPECT_EQ(env.Editor_Program.Text, c.editor_text);
        EXPECT_EQ(Shared_State().Explorer_Program.Words, c.explorer);
        EXPECT_EQ(env.Console_Prefix.Words, c.console);
        EXPECT_EQ(env.Refinement_Exe, c.refinement);
        EXPECT_EQ(Shared_State().Dicvol_Exe, c.dicvol);
        EXPECT_EQ(Shared_State().Pair_Distribution_Exe, c.pair_distribution);
        EXPECT_TRUE(env.Cif_Viewer_Program.Words.empty());
    }
    // The compression program of Windows is written with a trailing blank: kept without it.
    ASSERT_TRUE(Configure_System("WIND"));
    // No reset comes before this call, so WIND is configured on top of the MACO values from the
    // last row.
    EXPECT_EQ(Shared_State().Plot_Preferences.Environment_Preferences.Compression_Program.Text, "7zFM");

    Reset_Plotter_State();
    EXPECT_FALSE(Configure_System("BEOS"));
    // LINU is what the reset leaves, not a sign that anything was configured; the empty editor
    // text below shows that the refused tag filled nothing in.
    EXPECT_EQ(Shared_State().Os_Tag, "LINU");
    EXPECT_TRUE(Shared_State().Plot_Preferences.Environment_Preferences.Editor_Program.Text.empty());
}

// The name is "curvo", one character before the last dot, two after it, then ".set". For "Version:
// 1.2.34" these are 2 and 34, giving curvo234.set. A text without a dot has no name at all, which
// differs from an empty name.
TEST(PlotterConfiguration, SettingsFileNameComesFromTheVersionText) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Version: 0.50", "curvo050.set"},
        {"Version: 1.2.34", "curvo234.set"},  // the last "." counts
        {"v2.1", "curvo21 .set"},             // the 30-character field supplies a blank
        {"Version 7", std::nullopt},
    };
    for (const auto& [version, name] : cases) EXPECT_EQ(Settings_File_Name_Of_Version(version), name) << version;
}

TEST(PlotterConfiguration, StartFileReadersTakeWhatTheirLinesGive) {
    struct Tesseron_Case {
        std::string text;
        bool found;
        std::string folder;
    };
    // A line counts when it begins with LASTD in upper or lower case after its leading blanks;
    // lines starting with "!" are passed over and the first match wins. The value is what follows
    // "=", with outer blanks removed and inner ones kept, or the whole line if there is no "=". A
    // key with nothing after it is still found, with an empty folder. Lines are cut at 132
    // characters: "LastDirectory=/" takes 15, so 117 of the 200 letters remain. The explicit
    // length 16 keeps the text beyond its zero byte, where a plain literal would end.
    const std::vector<Tesseron_Case> tesseron = {
        {"! tool bar\n\n   ! more\n   lastDirectory =  /data/run 7  \nLASTD=/other\n", true, "/data/run 7"},
        {"LastDirectory=/win\r\n", true, "/win"},
        {"LASTDIR /no/equals\n", true, "LASTDIR /no/equals"},
        {"LastDirectory=\n", true, ""},
        {"Editor=gedit\n!LastDirectory=/commented\n", false, ""},
        {"", false, ""},
        {"LastDirectory=/" + std::string(200, 'a') + "\n", true, "/" + std::string(132 - 15, 'a')},
        {std::string("\x01\xff\0junk\nLASTD=\xfe\n", 16), true, "\xfe"},
        {std::string(1 << 20, '!') + "\nLASTD=/after/a/long/comment\n", true, "/after/a/long/comment"},
    };
    for (const auto& c : tesseron) {
        const Last_Folder_Read read = Tesseron_Last_Folder(c.text);
        EXPECT_EQ(read.found, c.found) << c.text;
        EXPECT_EQ(read.folder, c.folder) << c.text;
    }

    // Here the first line is the folder, whatever it holds: an empty line is found with an empty
    // folder, while an empty text is not found. Trailing blanks and a single CR go, so of two CRs
    // one stays. The cut is at 512 characters.
    const std::vector<Tesseron_Case> curvello = {
        {"/data/data  \n/second\n", true, "/data/data"},
        {"/crlf/folder\r\n", true, "/crlf/folder"},
        {"\n/second\n", true, ""},
        {"", false, ""},
        {std::string(2000, 'd') + "\n", true, std::string(512, 'd')},
        {std::string("\0\xff\r\r\n", 5), true, std::string("\0\xff\r", 3)},
    };
    for (const auto& c : curvello) {
        const Last_Folder_Read read = Curvello_Dir_Folder(c.text);
        EXPECT_EQ(read.found, c.found) << c.text;
        EXPECT_EQ(read.folder, c.folder) << c.text;
    }

    // Line one is a folder and line two a file name, joined as they stand with no separator added:
    // the 512 letters kept of the long folder run straight into "x.rcf". A second line that holds
    // a separator is used alone, even if the separator is not at its start, as the last row shows.
    // A missing or blank second line gives an empty result, since this reader has no found flag.
    // The name is cut at 132 characters.
    const std::vector<std::pair<std::string, std::string>> refinora = {
        {"/data/pbso4/\npbso4.rcf\n", "/data/pbso4/pbso4.rcf"},
        {"/data/pbso4/\n/elsewhere/x.rcf  \n", "/elsewhere/x.rcf"},
        {"C:\\data\\\r\nC:\\data\\y.rcf\r\n", "C:\\data\\y.rcf"},
        {"/data/pbso4/\n", ""},
        {"/data/pbso4/\n   \n", ""},
        {"", ""},
        {"/runs/\n" + std::string(300, 'n') + "\n", "/runs/" + std::string(132, 'n')},
        {std::string(600, 'f') + "\nx.rcf\n", std::string(512, 'f') + "x.rcf"},
        {std::string("\xff\0\n\x01/\n", 6), std::string("\x01/", 2)},
    };
    for (const auto& [text, control] : refinora) EXPECT_EQ(Refinora_Dir_Control_File(text), control) << text;
}

TEST_F(Config_Environment, InitConfigureFillsTheStartState) {
    // Stale values are planted first, so that the checks below prove init_configure clears them
    // and does not merely find them untouched.
    Shared_State().Recent_Files[2] = "/old/file.prf";
    Shared_State().Clipboard_Open = true;
    ASSERT_TRUE(init_configure());
    EXPECT_EQ(Shared_State().Os_Tag, "LINU");
    EXPECT_EQ(Shared_State().Path_Separator, "/");
    // The folders are compared as places on disk, because the current folder may be spelled
    // differently once symbolic links are resolved.
    EXPECT_TRUE(fs::equivalent(Shared_State().Start_Folder, work));
    EXPECT_EQ(Shared_State().Settings_File_Name, "curvo050.set");
    EXPECT_EQ(Shared_State().Recent_List_File_Name, "curvello.mlf");
    // A lone "-" marks a free slot in the recent list; an empty string is not used for that.
    for (const auto& entry : Shared_State().Recent_Files) EXPECT_EQ(entry, "-");
    EXPECT_FALSE(Shared_State().Clipboard_Open);
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Window_Width, 800);
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Window_Height, 500);
    EXPECT_FALSE(Shared_State().Home_Page_Address.empty());
}

TEST_F(Config_Environment, InitDirectoriesReadsTheSettingsFolder) {
    const fs::path settings = home / ".vpf";
    const fs::path last = work / "last folder";
    fs::create_directories(last);
    Write_File(settings / "tesseron.set", "! suite tool bar\n  lastdirectory=" + last.string() + "\n");
    // This folder is never created and differs from the one in tesseron.set, so the checks on the
    // working folder would fail if curvello.dir were preferred.
    Write_File(settings / "curvello.dir", (work / "never").string() + "\n");
    Write_File(settings / "refinora.dir", "/runs/pbso4/\npbso4.rcf\n");
    // The added slash must be gone from Install_Path, which is compared below as exact text.
    setenv("REFINORA", (install.string() + "/").c_str(), 1);
    ASSERT_TRUE(init_configure());
    init_directories();

    EXPECT_EQ(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path, install.string());
    EXPECT_EQ(Shared_State().Settings_Folder, settings.string());
    EXPECT_EQ(Shared_State().Working_Folder, last.string());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), last));
    EXPECT_EQ(Shared_State().Current_Control_File, "/runs/pbso4/pbso4.rcf");
    EXPECT_TRUE(Shared_State().Current_Data_File.empty());
    // Messages reach two separate recorders, the kit's and the library's, so a silent start has to
    // leave both empty.
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

// The existence of tesseron.set decides, not its content: with no key in it, the folder in
// curvello.dir is still ignored and the program stays where it is.
TEST_F(Config_Environment, InitDirectoriesChoosesTheLastFolderFile) {
    struct Case {
        std::string name;
        bool tesseron, tesseron_key, curvello;
        bool moved;  // the current folder becomes the folder of the files
    };
    const std::vector<Case> cases = {
        {"tesseron.set without its key wins over curvello.dir", true, false, true, false},
        {"curvello.dir alone", false, false, true, true},
        {"neither file", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the current folder and the settings folder are put back
        // by hand; otherwise the second row's move and its curvello.dir would carry over into the
        // third.
        fs::current_path(work);
        const fs::path settings = home / ".vpf";
        fs::remove_all(settings);
        const fs::path target = work / "target";
        fs::create_directories(target);
        if (c.tesseron) Write_File(settings / "tesseron.set", c.tesseron_key ? "LastDirectory=" + target.string() + "\n" : "Editor=vi\n");
        if (c.curvello) Write_File(settings / "curvello.dir", target.string() + "\n");
        ASSERT_TRUE(init_configure());
        init_directories();
        EXPECT_EQ(fs::equivalent(fs::current_path(), target), c.moved);
        // When nothing moves, Working_Folder is empty and does not name the current folder. The
        // third row follows one that moved, so it also shows that a new start drops the earlier
        // value.
        EXPECT_EQ(Shared_State().Working_Folder, c.moved ? target.string() : std::string());
    }
}

TEST_F(Config_Environment, WithoutRefinoraNothingIsReadButTheSettingsFolderIsMade) {
    unsetenv("REFINORA");
    const fs::path target = work / "target";
    fs::create_directories(target);
    Write_File(home / "unused", "");
    ASSERT_TRUE(init_configure());
    init_directories();
    // The fixture's PATH names just an empty folder, so no suite program there can stand in for
    // the variable and the warning must come.
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Warning");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Refinora path not found...");
    EXPECT_TRUE(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path.empty());
    EXPECT_TRUE(fs::is_directory(home / ".vpf"));

    // A second start with the files present still reads none of them.
    Write_File(home / ".vpf" / "curvello.dir", target.string() + "\n");
    Write_File(home / ".vpf" / "refinora.dir", "/runs/\nx.rcf\n");
    // The variable is set this time, but to a folder that was never created; that counts as having
    // no installation, and both start files stay unread.
    setenv("REFINORA", (work / "missing").c_str(), 1);
    init_directories();
    EXPECT_TRUE(Shared_State().Working_Folder.empty());
    EXPECT_TRUE(Shared_State().Current_Control_File.empty());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), work));
}

// Without REFINORA, a refinement program on PATH (or beside the plotter) gives the suite's
// folder: no warning, and the start files are read as with REFINORA.
TEST_F(Config_Environment, WithoutRefinoraTheFolderOfTheSuitesProgramsOnThePathStandsForIt) {
    unsetenv("REFINORA");
    const fs::path program = Search_Path_Folder() / "wrefx";
    Write_File(program, "#!/bin/sh\n");
    // Write_File creates a plain file, and without the execute permission it would not be accepted
    // as a program.
    fs::permissions(program, fs::perms::owner_all);
    const fs::path target = work / "target";
    fs::create_directories(target);
    Write_File(home / ".vpf" / "curvello.dir", target.string() + "\n");
    ASSERT_TRUE(init_configure());
    init_directories();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path, Search_Path_Folder().string());
    EXPECT_EQ(Shared_State().Working_Folder, target.string());

    // Not executable: not a program; the warning of old.
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
    init_directories();
    // The count is one because the first start recorded no box; the script's record is not emptied
    // between the two calls.
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Refinora path not found...");
}

TEST_F(Config_Environment, AStartFileThatCannotBeOpenedEndsTheSearch) {
    fs::create_directories(home / ".vpf" / "tesseron.set");  // a folder of that name
    // A valid refinora.dir is in place, so the empty control file below means that the search
    // stopped, not that there was nothing to read.
    Write_File(home / ".vpf" / "refinora.dir", "/runs/\nx.rcf\n");
    ASSERT_TRUE(init_configure());
    init_directories();
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, "The file: tesseron.set, cannot be opened!");
    EXPECT_TRUE(Shared_State().Current_Control_File.empty());
}

TEST_F(Config_Environment, WithoutHomeNoSettingsFolderIsMadeAtTheRoot) {
    unsetenv("HOME");
    ASSERT_TRUE(init_configure());
    init_directories();
    // An empty Settings_Folder stands for having none. The start still completes and leaves the
    // current folder alone.
    EXPECT_TRUE(Shared_State().Settings_Folder.empty());
    EXPECT_TRUE(Shared_State().Working_Folder.empty());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), work));
}

class Recent_Menu : public Config_Environment {
protected:
    void SetUp() override {
        // The base step comes first, since it starts the headless kit and resets the state that
        // the menu calls rely on.
        Config_Environment::SetUp();
        std::vector<Gui::Menu_Item> items;
        // The label "x" is a placeholder, so the texts checked later can come from
        // Update_Recent_Files_Menu alone.
        for (int command : Recent_File_Commands) items.push_back(Gui::Menu_Command(command, "x"));
        Gui::Set_Menu({Gui::Menu_Sub("&File", items)});
    }
};

TEST_F(Recent_Menu, ItemsShowTheEntriesAndGreyTheEmptyOnes) {
    Update_Recent_Files_Menu();
    for (int n = 1; n <= Recent_File_Count; ++n) {
        // Items are numbered from 1 but the table from 0. The command numbers are not consecutive
        // (40038 is followed by 40067), so they must be looked up and not computed.
        const int command = Recent_File_Commands[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(Gui::Menu_Text(command), std::to_string(n) + ". <Empty>");
        EXPECT_FALSE(Gui::Menu_Enabled(command));
    }

    Shared_State().Recent_Files[0] = "/data/pbso4.prf";
    Shared_State().Recent_Files[1] = "/data/R&D.dat";
    Update_Recent_Files_Menu();
    EXPECT_EQ(Gui::Menu_Text(40038), "1. /data/pbso4.prf");
    EXPECT_TRUE(Gui::Menu_Enabled(40038));
    // A single "&" in a menu text marks the next letter as its shortcut, so one in a file name is
    // doubled.
    EXPECT_EQ(Gui::Menu_Text(40067), "2. /data/R&&D.dat");  // shown as "R&D.dat"
    EXPECT_TRUE(Gui::Menu_Enabled(40067));
    for (int command : {40068, 40069, 40070}) EXPECT_FALSE(Gui::Menu_Enabled(command));

    // Freeing a filled slot checks the way back: the update must disable an item that it enabled
    // before.
    Shared_State().Recent_Files[0] = "-";
    Update_Recent_Files_Menu();
    EXPECT_EQ(Gui::Menu_Text(40038), "1. <Empty>");
    EXPECT_FALSE(Gui::Menu_Enabled(40038));
}

}  // namespace
