// densmap.set read and written in one folder ($HOME/.vpf), the level palette it leaves, and
// the remembered working directory (.densmap_dir, the LastDirectory line of tesseron.set).
#include "viewers/densitymaps/settings/settings_file.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Densmap;

// A missing file reads as an empty string, the same as an empty one, so tests that need the file
// to be there check that by another way.
std::string Read_All(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the .vpf folder on first use and replaces what an earlier case left. The stream is a
// temporary, so the text is flushed and closed before the next statement reads it.
void Write_All(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string Level_Lines(int count, const char* line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(line) + "\n";
    return text;
}

// Set_1 and Set_2 give the packed colour the palette should hold for a level; i counts from 0, so
// level 1 is i = 0.
int Set_1(int i) { return Pack_Colour(Level_Colour_Set_1[i][0], Level_Colour_Set_1[i][1], Level_Colour_Set_1[i][2]); }
int Set_2(int i) { return Pack_Colour(Level_Colour_Set_2[i][0], Level_Colour_Set_2[i][1], Level_Colour_Set_2[i][2]); }

// Settings_Part() hands out one state shared by the whole process, so each test starts by clearing
// the fields it looks at, and HOME points at a folder of its own.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name keep test programs running at the same time out of
        // each other's folders.
        home_ = fs::temp_directory_path() / ("densmap_settings_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        // Last_Directory moves the whole process to another folder, so the starting place is kept
        // for TearDown.
        old_directory_ = fs::current_path();
        setenv("HOME", home_.c_str(), 1);
        Settings_Part().Densmap_Settings = {};
        Settings_Part().Map_View_State.background_colour = Settings_Part().Map_View_State.foreground_colour = 0;
        Settings_Part().Fourier_Input_Data.working_directory.clear();
        // No colour packed from bytes is negative, so an entry still at -1 shows that the palette
        // was not filled.
        Settings_Part().Palette.fill(-1);
    }
    void TearDown() override {
        // Leaving comes before deleting: a test may end inside home_, and current_path() in the
        // next SetUp would throw if the process stood in a deleted folder.
        fs::current_path(old_directory_);
        fs::remove_all(home_);
    }
    fs::path Settings_Path() const { return home_ / ".vpf" / "densmap.set"; }

    fs::path home_, old_directory_;
};

TEST_F(SettingsFile, WrittenAndReadBackInTheSameFolder) {
    Settings_State& settings = Settings_Part();
    struct Case {
        int set;
        std::string browser;
    };
    // Set 9 lies outside 1 to 3: the number itself comes back, but the level lines do not. The
    // browsers cover an empty value and a path with a blank in it.
    for (const Case& c : {Case{1, "firefox"}, Case{2, ""}, Case{3, "/usr/bin/my browser"}, Case{9, "w3m"}}) {
        SCOPED_TRACE(c.set);
        settings.Densmap_Settings = {};
        settings.Densmap_Settings.level_colour_set = c.set;
        settings.Densmap_Settings.browser = c.browser;
        // Neighbouring levels get different values, so lines read in the wrong order show up.
        // Level 5 (i = 4) gets type 1, width 1 and colour 48, 251, 28; all colour parts stay
        // within 0 to 255.
        for (int i = 0; i < Level_Count_Max; ++i) {
            settings.Densmap_Settings.level_styles[i].line_type = 1 + i % 4;
            settings.Densmap_Settings.level_styles[i].line_width = i / 3;
            settings.Densmap_Settings.user_level_colours[i] = {i * 12, 255 - i, (i * 7) % 256};
        }
        settings.Map_View_State.background_colour = Pack_Colour(0, 0, 0);
        settings.Map_View_State.foreground_colour = Pack_Colour(255, 255, 250);
        // A copy, since the state it is taken from is cleared before the file is read back.
        const auto written = settings.Densmap_Settings;
        Write_Settings_File("REFINORA");
        ASSERT_TRUE(fs::exists(Settings_Path()));
        EXPECT_TRUE(test_support::No_Temporary_Files(Settings_Path().string()));

        settings.Densmap_Settings = {};
        // 7 is neither of the colours written. With 0 here, a background that was never read would
        // still pass, as the one written is 0.
        settings.Map_View_State.background_colour = settings.Map_View_State.foreground_colour = 7;
        Read_Settings_File("REFINORA");
        EXPECT_EQ(settings.Densmap_Settings.settings_file, Settings_Path().string());
        EXPECT_EQ(settings.Densmap_Settings.level_colour_set, c.set);
        EXPECT_EQ(settings.Densmap_Settings.browser, c.browser);
        EXPECT_EQ(settings.Map_View_State.background_colour, 0);
        EXPECT_EQ(settings.Map_View_State.foreground_colour, Pack_Colour(255, 255, 250));
        EXPECT_EQ(settings.Palette[Background_Entry], 0);
        EXPECT_EQ(settings.Palette[Foreground_Entry], Pack_Colour(255, 255, 250));
        // For set 9 the styles are expected at type 0 and width 1, the values a level has when no
        // line is read for it.
        const bool levels_kept = c.set >= 1 && c.set <= 3;
        for (int i = 0; i < Level_Count_Max; ++i) {
            const Level_Style& style = settings.Densmap_Settings.level_styles[i];
            // The colour number follows from the level's place, 197 for the first and 216 for the
            // twentieth, whatever the set.
            EXPECT_EQ(style.colour_number, 197 + i);
            EXPECT_EQ(style.line_type, levels_kept ? written.level_styles[i].line_type : 0) << i;
            EXPECT_EQ(style.line_width, levels_kept ? written.level_styles[i].line_width : 1) << i;
            const Rgb_Triplet user = settings.Densmap_Settings.user_level_colours[i];
            // Only set 3 has the user's colours in its level lines; the lines of sets 1 and 2 are
            // read as type and width alone.
            if (c.set == 3) {
                const Rgb_Triplet w = written.user_level_colours[i];
                EXPECT_EQ(Pack_Colour(user.red, user.green, user.blue), Pack_Colour(w.red, w.green, w.blue)) << i;
            }
            // A set number outside 1 to 3 falls back to the colours of set 1.
            const int expected = c.set == 2 ? Set_2(i)
                                 : c.set == 3 ? Pack_Colour(user.red, user.green, user.blue)
                                              : Set_1(i);
            EXPECT_EQ(settings.Palette[First_Level_Entry + i + 1], expected) << i;
        }
    }
}

TEST_F(SettingsFile, WrittenLinesHaveTheirWidths) {
    Settings_State& settings = Settings_Part();
    settings.Densmap_Settings.level_colour_set = 3;
    // Red is the lowest byte of a packed colour: 1 + 2 * 256 + 3 * 65536 = 197121, the first
    // number of the level line expected below.
    settings.Densmap_Settings.user_level_colours[0] = {1, 2, 3};
    settings.Densmap_Settings.level_styles[0] = {197, 2, 3};
    settings.Map_View_State.background_colour = 65793;
    settings.Map_View_State.foreground_colour = 16777215;
    Write_Settings_File("REFINORA");
    std::istringstream lines(Read_All(Settings_Path()));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "!---- Background /Foreground ----!");
    std::getline(lines, line);
    // Both colours are right-aligned in 20 columns: 15 blanks before 65793, 12 before 16777215.
    EXPECT_EQ(line, "               65793            16777215");
    std::getline(lines, line);
    EXPECT_EQ(line, "!---- Levels ----!");
    std::getline(lines, line);
    EXPECT_EQ(line, "  3");
    std::getline(lines, line);
    // Colour in 15 columns, then type and width in 5 each. The 197 of the style is not written.
    EXPECT_EQ(line, "         197121    2    3");
    // Passes over the lines of levels 2 to 20, 19 in all, to reach the browser heading.
    for (int i = 1; i < 20; ++i) std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line, "!---- Browser for Linux version ----!");
    std::getline(lines, line);
    EXPECT_EQ(line, "  Browser = ");
}

// Files as a person or an older version may have left them.
TEST_F(SettingsFile, ReadsWhatTheFileHolds) {
    Settings_State& settings = Settings_Part();
    struct Case {
        const char* what;
        std::string text;
        // The values expected after reading. type_1 and width_1 belong to the first level, type_20
        // and width_20 to the last, so a file that stops between them shows in the second pair.
        int set, background, foreground;
        int type_1, width_1, type_20, width_20;
        std::string browser;
        bool user_palette;
    };
    // Ends after the levels heading, so the text a case adds begins with its set line.
    const std::string head = "!---- Background /Foreground ----!\n  255  65280\n!---- Levels ----!\n";
    // A level with no line keeps type 0 and width 1, while a line of junk gives 0 and 0. The
    // browser line is still found after a set of 5, with the blanks around its value dropped;
    // "Brow" without a value gives none.
    const Case cases[] = {
        {"set 3 gives the user colours", head + "  3\n" + Level_Lines(20, "  1193046  4  2") + "!b\nBrowser = lynx\n", 3,
         255, 65280, 4, 2, 4, 2, "lynx", true},
        {"a set line with two numbers keeps set 1", head + "  2  5\n" + Level_Lines(20, "  3  7"), 1, 255, 65280, 3, 7, 3,
         7, "", false},
        {"a set outside 1 to 3 reads no level lines", head + "  5\n  3  7\nBrowser=  links  \n", 5, 255, 65280, 0, 1, 0, 1,
         "links", false},
        {"a level line with one number gives width 0", head + "  1\n  3\n" + Level_Lines(19, "  2  2"), 1, 255, 65280, 3, 0,
         2, 2, "", false},
        {"a file ending early keeps the rest", head + "  2\n  3  4\n", 2, 255, 65280, 3, 4, 0, 1, "", false},
        {"only the colours", "\n\n   12   34\n", 1, 12, 34, 0, 1, 0, 1, "", false},
        {"an empty file", "", 1, 0, 0, 0, 1, 0, 1, "", false},
        {"junk where numbers belong", head + "  1\n" + Level_Lines(20, "x y") + "Brow\n", 1, 255, 65280, 0, 0, 0, 0, "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a value from the case before, such as the browser "lynx", could pass for
        // one read from this file.
        settings.Densmap_Settings = {};
        settings.Map_View_State.background_colour = settings.Map_View_State.foreground_colour = 0;
        settings.Palette.fill(-1);
        Write_All(Settings_Path(), c.text);
        Read_Settings_File("REFINORA");
        EXPECT_EQ(settings.Densmap_Settings.level_colour_set, c.set);
        EXPECT_EQ(settings.Map_View_State.background_colour, c.background);
        EXPECT_EQ(settings.Map_View_State.foreground_colour, c.foreground);
        EXPECT_EQ(settings.Densmap_Settings.level_styles[0].line_type, c.type_1);
        EXPECT_EQ(settings.Densmap_Settings.level_styles[0].line_width, c.width_1);
        EXPECT_EQ(settings.Densmap_Settings.level_styles[19].line_type, c.type_20);
        EXPECT_EQ(settings.Densmap_Settings.level_styles[19].line_width, c.width_20);
        EXPECT_EQ(settings.Densmap_Settings.browser, c.browser);
        EXPECT_EQ(settings.Palette[Background_Entry], c.background);
        // The level palette is filled even when the file is empty or ends early; 1193046 is the
        // one colour that all twenty lines of the set 3 case carry.
        for (int i = 0; i < Level_Count_Max; ++i)
            EXPECT_EQ(settings.Palette[First_Level_Entry + i + 1], c.user_palette ? 1193046 : c.set == 2 ? Set_2(i) : Set_1(i));
    }
}

// Numbers wider than their columns stay apart, and a long browser path keeps its end.
TEST_F(SettingsFile, WideValuesReadBack) {
    Settings_State& settings = Settings_Part();
    // One set for each form of level line: two numbers for set 1, three for set 3.
    for (int set : {1, 3}) {
        SCOPED_TRACE(set);
        settings.Densmap_Settings = {};
        settings.Densmap_Settings.level_colour_set = set;
        // Six digits do not fit the usual 5 columns; printed without a gap, 123456 and 654321
        // would read back as one number.
        settings.Densmap_Settings.level_styles[4] = {201, 123456, 654321};
        settings.Densmap_Settings.user_level_colours[4] = {255, 255, 255};
        // 213 characters; a cut at the end would lose "/browser".
        settings.Densmap_Settings.browser = "/opt/" + std::string(200, 'b') + "/browser";
        settings.Map_View_State.background_colour = -1234567;
        settings.Map_View_State.foreground_colour = 16777215;
        Write_Settings_File("REFINORA");
        settings.Densmap_Settings = {};
        settings.Map_View_State.background_colour = settings.Map_View_State.foreground_colour = 0;
        Read_Settings_File("REFINORA");
        EXPECT_EQ(settings.Map_View_State.background_colour, -1234567);
        EXPECT_EQ(settings.Map_View_State.foreground_colour, 16777215);
        EXPECT_EQ(settings.Densmap_Settings.level_styles[4].line_type, 123456);
        EXPECT_EQ(settings.Densmap_Settings.level_styles[4].line_width, 654321);
        EXPECT_EQ(settings.Densmap_Settings.browser, "/opt/" + std::string(200, 'b') + "/browser");
    }
}

TEST_F(SettingsFile, MissingFileLeavesEverything) {
    Settings_State& settings = Settings_Part();
    settings.Map_View_State.background_colour = 5;
    Read_Settings_File("REFINORA");
    // The name of the file is set even when there is nothing to read.
    EXPECT_EQ(settings.Densmap_Settings.settings_file, Settings_Path().string());
    EXPECT_EQ(settings.Map_View_State.background_colour, 5);
    // Unlike an empty file, a missing one does not fill the palette.
    EXPECT_EQ(settings.Palette[Background_Entry], -1);
    EXPECT_EQ(settings.Palette[First_Level_Entry + 1], -1);

    // A settings name that is no regular file counts as missing: a FIFO nobody writes to does not
    // hold the start, a link to /dev/zero is not read without end; the same for tesseron.set,
    // after which the remembered directory is read.
    EXPECT_TRUE(test_support::Returns_Beside_Fifo(Settings_Path(), [] { Read_Settings_File("REFINORA"); }));
    fs::create_symlink("/dev/zero", Settings_Path());
    Read_Settings_File("REFINORA");
    EXPECT_EQ(settings.Map_View_State.background_colour, 5);
    EXPECT_EQ(settings.Palette[Background_Entry], -1);
    const fs::path remembered = home_ / "remembered";
    fs::create_directories(remembered);
    Write_All(home_ / ".densmap_dir", remembered.string() + "\n");
    const fs::path toolbar = home_ / ".vpf" / "tesseron.set";
    EXPECT_TRUE(test_support::Returns_Beside_Fifo(toolbar, [] { Last_Directory("read"); }));
    fs::create_symlink("/dev/zero", toolbar);
    // Back to the start, so that the move checked below can only come from the next call.
    fs::current_path(home_);
    Last_Directory("read");
    EXPECT_EQ(fs::current_path(), fs::canonical(remembered));
    fs::current_path(home_);
}

TEST_F(SettingsFile, FailedWriteLeavesTheOldFile) {
    Write_All(Settings_Path(), "!\n  1  2\n");
    // Set 2 is not in the old text, so a write that went through would change the file.
    Settings_Part().Densmap_Settings.level_colour_set = 2;
    // The count of two boxes further down holds only if the record starts empty.
    LTMD_Messages::Reset_Headless_Messages();
    LTMD_Messages::Headless_Screen_Unit = 0;
    const std::string said = "The settings file " + Settings_Path().string() + " could not be written: ";
    // The temporary file cannot be made.
    {
        // The failure lasts as long as this object, so the block ends before the old file is read
        // again.
        test_support::Failing_Opens no_file;
        ASSERT_TRUE(no_file.active());
        Write_Settings_File("REFINORA");
    }
    EXPECT_EQ(Read_All(Settings_Path()), "!\n  1  2\n");
    // Every write fails (a full disk).
    {
        test_support::Failing_Writes full;
        ASSERT_TRUE(full.active());
        Write_Settings_File("REFINORA");
    }
    EXPECT_EQ(Read_All(Settings_Path()), "!\n  1  2\n");
    EXPECT_TRUE(runtime::Temporary_Files_Of(Settings_Path().string()).empty());
    // Each failure is said in an error box, with its cause.
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 2u);
    for (const auto& box : LTMD_Messages::Recorded_Boxes) {
        // rfind from position 0 matches only at the start of the text; the cause after it varies,
        // so the next check asks only that something follows.
        EXPECT_EQ(box.text.rfind(said, 0), 0u) << box.text;
        EXPECT_GT(box.text.size(), said.size()) << box.text;
    }
    LTMD_Messages::Headless_Screen_Unit = 6;
}

TEST_F(SettingsFile, LastDirectoryRemembersAndRestores) {
    const fs::path work = home_ / "maps of today";
    fs::create_directories(work);
    // Capitals, a single letter and a leading blank are all taken as writing.
    for (const char* mode : {"write", "W", " write"}) {
        SCOPED_TRACE(mode);
        fs::current_path(work);
        // Removed so that the file compared below is the one this mode wrote.
        fs::remove(home_ / ".densmap_dir");
        Last_Directory(mode);
        EXPECT_EQ(Read_All(home_ / ".densmap_dir"), fs::current_path().string() + "\n");
    }
    fs::current_path(home_);
    // Called without a mode it reads; no tesseron.set exists here, so .densmap_dir decides.
    Last_Directory();
    EXPECT_EQ(fs::current_path(), fs::canonical(work));
    EXPECT_EQ(Settings_Part().Fourier_Input_Data.working_directory, fs::current_path().string());
}

TEST_F(SettingsFile, ToolbarLastDirectoryComesFirst) {
    Settings_State& settings = Settings_Part();
    const fs::path remembered = home_ / "remembered", toolbar = home_ / "from toolbar";
    fs::create_directories(remembered);
    fs::create_directories(toolbar);
    // This folder exists and is valid in every case, so a case that stays in home_ shows that the
    // file was not consulted.
    Write_All(home_ / ".densmap_dir", remembered.string() + "\n");
    struct Case {
        const char* what;
        std::string tesseron;
        fs::path expected;
    };
    // A key counts by its beginning, so LastDirectory, LastDir and LastD all serve. In the second
    // case the empty value is passed over and the next line is used.
    const Case cases[] = {
        {"a LastD line is taken", "[x]\nLastDirectory = " + toolbar.string() + "\n", toolbar},
        {"an empty LastD line is skipped", "LastDirectory =\nLastDir=" + toolbar.string() + "\n", toolbar},
        {"no LastD line: the directory file is not read", "Other = 1\n", home_},
        {"a LastD folder that is gone is passed over", "LastD = " + (home_ / "gone").string() + "\n", home_},
        {"a relative LastD folder is remembered where it is", "LastD = from toolbar\n", toolbar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write_All(home_ / ".vpf" / "tesseron.set", c.tesseron);
        // Also the base for the relative case: "from toolbar" is found from home_.
        fs::current_path(home_);
        settings.Fourier_Input_Data.working_directory = "unchanged";
        Last_Directory("read");
        EXPECT_EQ(fs::current_path(), fs::canonical(c.expected));
        // home_ stands for no move, and then the remembered directory must keep its old text.
        if (c.expected == home_) {
            EXPECT_EQ(settings.Fourier_Input_Data.working_directory, "unchanged");
        } else {
            EXPECT_EQ(fs::canonical(settings.Fourier_Input_Data.working_directory), fs::canonical(c.expected));
            // A relative name would point somewhere else once the process has moved into the
            // folder.
            EXPECT_TRUE(fs::path(settings.Fourier_Input_Data.working_directory).is_absolute());
        }
    }
}

}  // namespace
