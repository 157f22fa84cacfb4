// The preferences file: the layout written, a write-read round trip, where the file lives and
// which one the start-up finds, the two optional environment lines, and malformed files.
#include "plotter/config/preferences_file.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/configuration.hpp"
#include "tests/plotter/config/config_test_support.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Config_Test::Config_Environment;
using Config_Test::Read_File;
using Config_Test::Write_File;
namespace fs = std::filesystem;

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Text_Of(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

std::string Printed(const char* format, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Values unlike the defaults in every section.
void Set_Distinct_Values(Plot_Preferences_Record& p, Main_Window_Preferences_Record& m) {
    m.Window_Width = 1024;
    m.Window_Height = 768;
    m.Title_Screen_Background = Pack_Colour(1, 2, 3);
    m.Title_Screen_Text_Colour = Pack_Colour(250, 251, 252);
    m.Main_Window_Flag = false;
    auto& env = p.Environment_Preferences;
    env.Always_Save_Context = true;
    env.Use_Internal_Editor = false;
    env.Install_Path = "/opt/refinora suite";
    Set_Program_Command(env.Editor_Program, "emacs -nw", Program_Text_Width);
    Set_Program_Command(env.Browser_Program, "chromium --incognito", Program_Text_Width);
    Set_Program_Command(env.Pdf_Reader_Program, "evince", Program_Text_Width);
    Set_Program_Command(env.Cif_Viewer_Program, "cifview", Program_Text_Width);
    Set_Program_Command(env.Ps_Viewer_Program, "gv", Program_Text_Width);
    Set_Program_Command(env.Compression_Program, "xz -9", Program_Text_Width);
    env.Refinement_Exe = "wrefx";
    Set_Program_Command(env.Console_Prefix, "konsole -e", Console_Prefix_Width);
    for (int i = 0; i < Profile_Style_Rows; ++i) {
        auto& row = p.Profile_Style[static_cast<std::size_t>(i)];
        row.Line_Colour = Pack_Colour(i, 2 * i, 3 * i);
        row.Line_Style = i % 6 - 1;
        row.Line_Pitch = i % 5 + 1;
        row.Marker_Colour = Pack_Colour(200, i, 0);
        row.Marker_Type = i % 8 + 1;
        row.Marker_Size = 3 + i;
        row.Match_Colour = i % 2 == 0;
    }
    auto& g = p.Graph2D_Preferences;
    g.Single_Title = "one profile";
    g.Multi_Title = "many profiles";
    g.Background_Colour = Pack_Colour(10, 20, 30);
    g.Title_Position = 2;
    g.YLabel_Orientation = 9;
    g.Title_Font = 3;
    g.Legend_Style = 8;
    g.XScale_Format = 2;
    g.YScale_Size = 14;
    auto& prf = p.Prf_Preferences;
    prf.Ycalc_Colour = Pack_Colour(9, 9, 9);
    prf.Ydif_Line_Style = 3;
    prf.Reflection_Pitch = 4;
    prf.Live_Reflections = true;
    prf.Excluded_Colour = Pack_Colour(7, 7, 7);
    prf.Show_Excluded_Regions = false;
    prf.Ignore_Side_Excluded = true;
    prf.Hide_Negative_Values = false;
    auto& c = p.Contour2D_Preferences;
    c.Title = "contour of everything";
    c.Graph_Type = 4;
    c.Granularity = 8;
    c.Levels = 12;
    c.Level_Colours[19] = Pack_Colour(1, 1, 1);
    p.Graph3D_Preferences.Title = "three d";
    p.Graph3D_Preferences.Background_Colour = Pack_Colour(5, 6, 7);
    p.Surface3D_Preferences.Title = "surface";
    p.Surface3D_Preferences.Shading_Type = 3;
    p.QuickView_Preferences.Foreground_Colour = Pack_Colour(0, 0, 1);
    p.QuickView_Preferences.Aux_Flag = false;
    p.QuickView_Preferences.Aux_Colour = Pack_Colour(4, 4, 4);
}

// The file of the distinct values, as lines.
std::vector<std::string> Distinct_File_Lines() {
    Plot_Preferences_Record p;
    Main_Window_Preferences_Record m;
    Set_Distinct_Values(p, m);
    return Lines_Of(Preferences_File_Text(p, m));
}

TEST(PlotterPreferencesFile, WrittenLinesFollowTheLayout) {
    Plot_Preferences_Record p;
    Main_Window_Preferences_Record m;
    Set_Distinct_Values(p, m);
    const auto lines = Lines_Of(Preferences_File_Text(p, m));
    ASSERT_EQ(lines.size(), 59u);
    EXPECT_EQ(lines[0], "<<<<< Preferences setting file (do not edit and modify) >>>>>");
    EXPECT_EQ(lines[1], "Curvello-2006 Version: 0.50 June 2013");
    EXPECT_EQ(lines[3], Printed("%5d%5d%10d%10d  F", 1024, 768, 1 + 256 * 2 + 65536 * 3, 250 + 256 * 251 + 65536 * 252));
    EXPECT_EQ(lines[5], "  T  F");
    EXPECT_EQ(lines[6], "/opt/refinora suite");
    EXPECT_EQ(lines[7], "emacs -nw" + std::string(200 - 9, ' '));
    EXPECT_EQ(lines[13], "wrefx");
    EXPECT_EQ(lines[14], "konsole -e");
    EXPECT_EQ(lines[15], "<-- Profile Data Preferences -->");
    EXPECT_EQ(lines[17], Printed("%10d%10d%10d%10d%10d%10d  F", 1 + 256 * 2 + 65536 * 3, 0, 2, 200 + 256, 2, 4));
    EXPECT_EQ(lines[29], "one profile" + std::string(50 - 11, ' '));
    EXPECT_EQ(lines[31], Printed("%10d%10d%10d  F", 10 + 256 * 20 + 65536 * 30, 235 + 256 * 235 + 65536 * 235, 7 + 256 * 7 + 65536 * 7));
    EXPECT_EQ(lines[42], Printed("%10d  F  T  T  F", 7 + 256 * 7 + 65536 * 7));
    EXPECT_EQ(lines[44].size(), 120u);
    EXPECT_EQ(lines[46], Printed("%10d%10d%10d", 4, 8, 12));
    EXPECT_EQ(lines[47].size(), 200u);
    EXPECT_EQ(lines[54], Printed("%10d", 3));
    EXPECT_EQ(lines[57], "  F");
    EXPECT_EQ(lines[58], Printed("%10d", 4 + 256 * 4 + 65536 * 4));
}

TEST_F(Config_Environment, WriteThenReadGivesBackEveryValue) {
    ASSERT_TRUE(init_configure());
    Set_Distinct_Values(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences);
    const std::string written = Preferences_File_Text(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences);
    bool failed = true;
    std::string message;
    Write_Preferences_File(failed, message, "global");
    ASSERT_FALSE(failed) << message;
    const fs::path file = home / ".vpf" / "curvo050.set";
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(Read_File(file), written);
    EXPECT_TRUE(test_support::No_Temporary_Files(file.string()));

    Shared_State().Plot_Preferences = Plot_Preferences_Record{};
    Shared_State().Main_Window_Preferences = Main_Window_Preferences_Record{};
    Read_Preferences_File(file.string() + "   ", failed, message);
    ASSERT_FALSE(failed) << message;
    EXPECT_EQ(Preferences_File_Text(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences), written);
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Window_Width, 1024);
    EXPECT_EQ(Shared_State().Plot_Preferences.Environment_Preferences.Browser_Program.Words,
              (std::vector<std::string>{"chromium", "--incognito"}));
    EXPECT_EQ(Shared_State().Plot_Preferences.Contour2D_Preferences.Title, "contour of everything");
    EXPECT_FALSE(Shared_State().Plot_Preferences.Prf_Preferences.Show_Excluded_Regions);  // line 43 sets it last
}

TEST_F(Config_Environment, FilesLiveInTheCurrentFolderOrUnderHome) {
    ASSERT_TRUE(init_configure());
    const fs::path local = work / "curvo050.set";
    const fs::path global = home / ".vpf" / "curvo050.set";
    EXPECT_EQ(Start_Preferences_File(), "");

    bool failed = true;
    std::string message;
    Write_Preferences_File(failed, message, "global");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(fs::equivalent(Start_Preferences_File(), global));

    Write_File(local, "not a preferences file\n");
    Write_Preferences_File(failed, message, "local");
    ASSERT_FALSE(failed);
    EXPECT_EQ(Read_File(local), Read_File(global));  // the junk was replaced whole
    EXPECT_TRUE(fs::equivalent(Start_Preferences_File(), local));
    EXPECT_TRUE(fs::equivalent(Preferences_File_Path("local"), local));

    // Windows keeps the global file in the installation folder, else in the start folder.
    Shared_State().Os_Tag = "WIND";
    Shared_State().Plot_Preferences.Environment_Preferences.Install_Path = "C:\\suite";
    Shared_State().Path_Separator = "\\";
    EXPECT_EQ(Preferences_File_Path("global"), "C:\\suite\\curvo050.set");
    Shared_State().Plot_Preferences.Environment_Preferences.Install_Path.clear();
    Shared_State().Start_Folder = "D:\\start";
    EXPECT_EQ(Preferences_File_Path("global"), "D:\\start\\curvo050.set");
}

TEST_F(Config_Environment, AWriteThatCannotStandSaysSo) {
    ASSERT_TRUE(init_configure());
    Write_File(home / ".vpf", "a file where the folder should be");
    bool failed = false;
    std::string message;
    Write_Preferences_File(failed, message, "global");
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, "Unable to write setting file");

    // A rename that cannot replace the target (here a folder) is a failure too, and leaves no
    // temporary file behind.
    fs::create_directories(work / "curvo050.set" / "inside");
    failed = false;
    Write_Preferences_File(failed, message, "local");
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, "Unable to write setting file");
    EXPECT_TRUE(fs::is_directory(work / "curvo050.set" / "inside"));
    EXPECT_TRUE(test_support::No_Temporary_Files(work / "curvo050.set"));

    unsetenv("HOME");
    failed = false;
    message.clear();
    Write_Preferences_File(failed, message, "global");
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, "Unable to write setting file");
    EXPECT_EQ(Preferences_File_Path("global"), "");
}

TEST(PlotterPreferencesFile, OptionalEnvironmentLinesAreFoundByTheTitleAfterThem) {
    struct Case {
        std::string name;
        std::function<void(std::vector<std::string>&)> edit;  // on the lines of the distinct values
        std::string refinement, console;
    };
    const auto line = [](std::size_t n) { return n - 1; };
    const std::vector<Case> cases = {
        {"both lines", [](auto&) {}, "wrefx", "konsole -e"},
        {"neither line (the older layout)",
         [&](auto& l) { l.erase(l.begin() + line(14), l.begin() + line(16)); }, "keep_refx", "keep prefix"},
        {"only the refinement program", [&](auto& l) { l.erase(l.begin() + line(15)); }, "wrefx", "keep prefix"},
        {"only a console prefix", [&](auto& l) { l.erase(l.begin() + line(14)); }, "keep_refx", "konsole -e"},
        {"a blank console prefix", [&](auto& l) { l[line(15)] = "   "; }, "wrefx", "keep prefix"},
        {"a blank refinement program", [&](auto& l) { l[line(14)] = ""; }, "keep_refx", "konsole -e"},
        {"a refinement program of another name", [&](auto& l) { l[line(14)] = "myrefine"; }, "myrefine",
         "konsole -e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = Distinct_File_Lines();
        c.edit(lines);
        Plot_Preferences_Record p;
        Main_Window_Preferences_Record m;
        p.Environment_Preferences.Refinement_Exe = "keep_refx";
        Set_Program_Command(p.Environment_Preferences.Console_Prefix, "keep prefix", Console_Prefix_Width);
        const Preferences_Read read = Read_Preferences_Text(Text_Of(lines), p, m);
        ASSERT_FALSE(read.failed) << read.message;
        EXPECT_EQ(p.Environment_Preferences.Refinement_Exe, c.refinement);
        EXPECT_EQ(p.Environment_Preferences.Console_Prefix.Text, c.console);
        // Everything after the two lines is read in its place.
        EXPECT_EQ(p.Profile_Style[1].Marker_Size, 4);
        EXPECT_EQ(p.QuickView_Preferences.Aux_Colour, Pack_Colour(4, 4, 4));
    }
}

TEST(PlotterPreferencesFile, MalformedFilesEndTheReadingWhereTheLayoutSays) {
    struct Case {
        std::string name;
        std::function<std::string(std::vector<std::string>)> file;  // from the lines of the distinct values
        bool failed;
        std::string message;
        std::function<void(const Plot_Preferences_Record&, const Main_Window_Preferences_Record&)> check;
    };
    const auto first = [](std::size_t n) {
        return [n](std::vector<std::string> l) {
            l.resize(n);
            return Text_Of(l);
        };
    };
    const auto replaced = [](std::size_t n, std::string text) {
        return [n, text](std::vector<std::string> l) {
            l[n - 1] = text;
            return Text_Of(l);
        };
    };
    const auto nothing = [](const Plot_Preferences_Record&, const Main_Window_Preferences_Record&) {};
    const std::vector<Case> cases = {
        {"empty", [](auto) { return std::string(); }, true, "Error reading line 1 of header", nothing},
        {"header only", first(3), true, "Error reading main window preferences values", nothing},
        {"junk on the main-window line", replaced(4, "wide and high"), true,
         "Error reading main window preferences values", nothing},
        {"ends inside the environment", first(10), true, "Error reading enviroment preferences values",
         [](const auto& p, const auto& m) {
             EXPECT_EQ(m.Window_Width, 1024);
             EXPECT_EQ(p.Environment_Preferences.Browser_Program.Text, "chromium --incognito");
         }},
        {"ends after line 20", first(20), true, "Error reading setting of profiles data",
         [](const auto& p, const auto& m) {
             EXPECT_EQ(m.Window_Height, 768);
             EXPECT_EQ(p.Environment_Preferences.Console_Prefix.Text, "konsole -e");
             EXPECT_EQ(p.Profile_Style[3].Marker_Size, 6);  // row 4 was read
             EXPECT_EQ(p.Profile_Style[4].Marker_Size, 5);  // row 5 was not
         }},
        {"junk on a line that ends nothing", replaced(33, "title colour?"), false, "",
         [](const auto& p, const auto&) { EXPECT_EQ(p.Graph2D_Preferences.Legend_Style, 8); }},
        {"junk on the Y-scale line", replaced(38, "scale"), true, "Error reading graphic 2D preferences values",
         nothing},
        {"junk on the excluded-regions line", replaced(43, "x"), true, "Error reading PRF preferences values",
         nothing},
        {"junk among the level colours", replaced(48, "levels"), true,
         "Error reading graphic 2D contour preferences values", nothing},
        {"junk on the 3-D background", replaced(51, "?"), true, "Error reading graphic 3D preferences values",
         nothing},
        {"junk on the shading", replaced(55, "?"), true, "Error reading graphic 3D Surface preferences values",
         nothing},
        {"ends before the last line", first(58), true, "Error reading QuickView preferences values", nothing},
        {"binary bytes", [](auto) { return std::string("\x01\xff\x00\x7f<<\n\n\x80", 9) + std::string(300, '\xfe'); },
         true, "Error reading main window preferences values", nothing},
        {"oversized lines and many more of them",
         [](std::vector<std::string> l) {
             l[7] = "vi " + std::string(1 << 20, 'x');
             for (int i = 0; i < 5000; ++i) l.push_back(std::string(100, 'y'));
             return Text_Of(l);
         },
         false, "",
         [](const auto& p, const auto&) {
             EXPECT_EQ(p.Environment_Preferences.Editor_Program.Text, "vi " + std::string(197, 'x'));
             EXPECT_EQ(p.QuickView_Preferences.Aux_Colour, Pack_Colour(4, 4, 4));
         }},
        {"CR LF line ends", [](std::vector<std::string> l) {
             std::string text;
             for (const auto& line : l) text += line + "\r\n";
             return text;
         },
         false, "", [](const auto& p, const auto&) { EXPECT_EQ(p.Environment_Preferences.Console_Prefix.Text, "konsole -e"); }},
        {"choices outside their lists",
         [](std::vector<std::string> l) {
             l[3] = Printed("%5d%5d%10d%10d  T", 0, 99999, 0, 0);
             l[16] = Printed("%10d%10d%10d%10d%10d%10d  T", 0, 99, -3, 0, 0, 5);
             l[17] = Printed("%10d%10d%10d%10d%10d%10d  T", 0, -9, 9, 0, 12, 5);
             l[32] = Printed("%10d%10d%10d%10d%10d", 0, 0, 17, -2, 20);
             l[46] = Printed("%10d%10d%10d", 9, 13, 500);
             l[54] = Printed("%10d", 0);
             return Text_Of(l);
         },
         false, "",
         [](const auto& p, const auto& m) {
             EXPECT_EQ(m.Window_Width, Window_Size_Min);
             EXPECT_EQ(m.Window_Height, Window_Size_Max);
             EXPECT_EQ(p.Profile_Style[0].Line_Style, 4);
             EXPECT_EQ(p.Profile_Style[0].Line_Pitch, 1);
             EXPECT_EQ(p.Profile_Style[1].Line_Style, -1);
             EXPECT_EQ(p.Profile_Style[1].Line_Pitch, 5);
             EXPECT_EQ(p.Profile_Style[1].Marker_Type, 8);
             EXPECT_EQ(p.Graph2D_Preferences.Title_Font, 4);
             EXPECT_EQ(p.Graph2D_Preferences.Title_Style, 1);
             EXPECT_EQ(p.Graph2D_Preferences.Title_Position, 1);
             EXPECT_EQ(p.Contour2D_Preferences.Graph_Type, 5);
             EXPECT_EQ(p.Contour2D_Preferences.Granularity, 12);
             EXPECT_EQ(p.Contour2D_Preferences.Levels, Contour_Levels_Max);
             EXPECT_EQ(p.Surface3D_Preferences.Shading_Type, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plot_Preferences_Record p;
        Main_Window_Preferences_Record m;
        const Preferences_Read read = Read_Preferences_Text(c.file(Distinct_File_Lines()), p, m);
        EXPECT_EQ(read.failed, c.failed);
        EXPECT_EQ(read.message, c.message);
        c.check(p, m);
    }
}

TEST_F(Config_Environment, ReadingAFileThatIsNotThereSaysSo) {
    bool failed = false;
    std::string message;
    for (const std::string& path : {(work / "none.set").string(), work.string(), std::string()}) {
        Read_Preferences_File(path, failed, message);
        EXPECT_TRUE(failed) << path;
        EXPECT_EQ(message, "Unable to read setting file") << path;
    }
    Write_File(work / "short.set", "line 1\n");
    Read_Preferences_File((work / "short.set").string(), failed, message, 13);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, "Error reading");
}

}  // namespace
