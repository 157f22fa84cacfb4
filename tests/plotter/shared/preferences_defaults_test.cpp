// The defaults routine of the plot preferences against the default tables of the preferences
// record: every drawing field, the two environment flags, and what it must leave alone.
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/reset_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

// The packing written out here, apart from the code under test.
int Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Sets every field of the record to a value no default has, so the routine has to write each.
void Scramble(Plot_Preferences_Record& p) {
    // The values follow the declaration order of the row type. None matches what the routine
    // should write: the sizes and styles differ from 0, 1, 2 and 5, and the last value, false, is
    // the opposite of the expected Match_Colour.
    for (auto& row : p.Profile_Style) row = {7, 4, 5, 7, 8, 30, false};
    auto& g = p.Graph2D_Preferences;
    // This initialiser is positional, so a field added, removed or moved in the record shifts
    // every value after it. When that happens, check each number against its default again: a
    // value that happens to equal the default would let a skipped field pass. The two titles are
    // non-empty because the default of Single_Title is the empty string.
    g = Graph2D_Preferences_Record{"single", "multi", 1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 4, 9, 9, 9, 1, 1, 1,
                                   9, 9, 1, 1, 4, 4, 9, 9, 1, 1, 1, 4, 9, 1};
    // The flags are set to the opposite of their defaults. Live_Reflections and
    // Ignore_Side_Excluded are true here and expected as 0 later, while the other three are false
    // and expected as 1. A flag has only two values, so this is the only way to see that it was
    // written.
    p.Prf_Preferences = Prf_Preferences_Record{1, 1, 1, 4, 4, 5, 5, 5, 8, 8, 30, 30, true, false, 1, false, true, false};
    auto& c = p.Contour2D_Preferences;
    c.Title = "x";
    // A packed colour of 1 means red 1, green 0, blue 0, which none of the expected colours
    // equals.
    c.Background_Colour = c.Foreground_Colour = c.MinZ_Colour = c.MaxZ_Colour = 1;
    c.Graph_Type = 5;
    c.Granularity = 4;
    c.Levels = 99;
    // Filling the whole table makes a level that the routine skips show up as 1 in the level loop
    // of the test below.
    c.Level_Colours.fill(1);
    p.Graph3D_Preferences = {"x", 1};
    p.Surface3D_Preferences = {"x", 1, 1, 1, 1, 4};
    p.QuickView_Preferences = {1, 1, 1, false};
    // Only the two flags are scrambled here. The texts of the environment record must survive the
    // routine, so they get a test of their own.
    p.Environment_Preferences.Always_Save_Context = true;
    p.Environment_Preferences.Use_Internal_Editor = false;
}

// One row type serves the whole table because each reader widens its field to long long. Plain
// numbers and packed colours keep their value, and a flag becomes 0 or 1.
struct Default_Row {
    const char* field;
    // The reader runs when the row is checked, not when the table is built, so it sees the record
    // as it is at that moment.
    std::function<long long(const Plot_Preferences_Record&)> read;
    long long expected;
};

// The scramble has to stand between the reset and the routine. The reset gives the fields their
// start values, so without the scramble a field the routine forgets could still hold the right
// number and pass.
TEST(PlotterPreferencesDefaults, EveryDrawingFieldTakesTheDefaultOfItsTable) {
    Reset_Plotter_State();
    Scramble(Shared_State().Plot_Preferences);
    Default_Multi_Plot_Settings();

    using R = const Plot_Preferences_Record&;
    // Expected colours go through the local Rgb, so an error in the packing under test can't
    // cancel itself out. For example, Rgb(150, 200, 150) is 150 + 51200 + 9830400 = 9881750.
    // Labels carry a prefix such as "Contour" or "Surface" where several records share a field
    // name, so that a failure names one field.
    const std::vector<Default_Row> rows = {
        {"Use_Internal_Editor", [](R p) { return p.Environment_Preferences.Use_Internal_Editor; }, 1},
        {"Always_Save_Context", [](R p) { return p.Environment_Preferences.Always_Save_Context; }, 0},
        // Graph 2D
        {"Background_Colour", [](R p) { return p.Graph2D_Preferences.Background_Colour; }, Rgb(150, 200, 150)},
        {"Foreground_Colour", [](R p) { return p.Graph2D_Preferences.Foreground_Colour; }, Rgb(235, 235, 235)},
        {"Title_Position", [](R p) { return p.Graph2D_Preferences.Title_Position; }, 3},
        {"XLabel_Position", [](R p) { return p.Graph2D_Preferences.XLabel_Position; }, 3},
        {"YLabel_Orientation", [](R p) { return p.Graph2D_Preferences.YLabel_Orientation; }, 7},
        {"Title_Colour", [](R p) { return p.Graph2D_Preferences.Title_Colour; }, Rgb(128, 0, 64)},
        {"XLabel_Colour", [](R p) { return p.Graph2D_Preferences.XLabel_Colour; }, Rgb(0, 64, 128)},
        {"YLabel_Colour", [](R p) { return p.Graph2D_Preferences.YLabel_Colour; }, Rgb(0, 64, 128)},
        {"Title_Font", [](R p) { return p.Graph2D_Preferences.Title_Font; }, 1},
        {"XLabel_Font", [](R p) { return p.Graph2D_Preferences.XLabel_Font; }, 1},
        {"YLabel_Font", [](R p) { return p.Graph2D_Preferences.YLabel_Font; }, 1},
        {"Title_Style", [](R p) { return p.Graph2D_Preferences.Title_Style; }, 1},
        {"XLabel_Style", [](R p) { return p.Graph2D_Preferences.XLabel_Style; }, 1},
        {"YLabel_Style", [](R p) { return p.Graph2D_Preferences.YLabel_Style; }, 1},
        {"Title_Size", [](R p) { return p.Graph2D_Preferences.Title_Size; }, 20},
        {"XLabel_Size", [](R p) { return p.Graph2D_Preferences.XLabel_Size; }, 15},
        {"YLabel_Size", [](R p) { return p.Graph2D_Preferences.YLabel_Size; }, 15},
        {"XScale_Format", [](R p) { return p.Graph2D_Preferences.XScale_Format; }, 0},
        {"YScale_Format", [](R p) { return p.Graph2D_Preferences.YScale_Format; }, 0},
        {"XScale_Colour", [](R p) { return p.Graph2D_Preferences.XScale_Colour; }, Rgb(0, 0, 0)},
        {"YScale_Colour", [](R p) { return p.Graph2D_Preferences.YScale_Colour; }, Rgb(0, 0, 0)},
        {"XScale_Font", [](R p) { return p.Graph2D_Preferences.XScale_Font; }, 1},
        {"YScale_Font", [](R p) { return p.Graph2D_Preferences.YScale_Font; }, 1},
        {"XScale_Style", [](R p) { return p.Graph2D_Preferences.XScale_Style; }, 1},
        {"YScale_Style", [](R p) { return p.Graph2D_Preferences.YScale_Style; }, 1},
        {"XScale_Size", [](R p) { return p.Graph2D_Preferences.XScale_Size; }, 12},
        {"YScale_Size", [](R p) { return p.Graph2D_Preferences.YScale_Size; }, 12},
        {"Legend_Position", [](R p) { return p.Graph2D_Preferences.Legend_Position; }, 3},
        {"Legend_Font", [](R p) { return p.Graph2D_Preferences.Legend_Font; }, 1},
        {"Legend_Style", [](R p) { return p.Graph2D_Preferences.Legend_Style; }, 1},
        {"Legend_Size", [](R p) { return p.Graph2D_Preferences.Legend_Size; }, 10},
        // PRF
        {"Ycalc_Colour", [](R p) { return p.Prf_Preferences.Ycalc_Colour; }, Rgb(0, 0, 0)},
        {"Ydif_Colour", [](R p) { return p.Prf_Preferences.Ydif_Colour; }, Rgb(0, 0, 255)},
        {"Reflection_Colour", [](R p) { return p.Prf_Preferences.Reflection_Colour; }, Rgb(0, 128, 0)},
        {"Ycalc_Line_Style", [](R p) { return p.Prf_Preferences.Ycalc_Line_Style; }, 0},
        {"Ydif_Line_Style", [](R p) { return p.Prf_Preferences.Ydif_Line_Style; }, 0},
        {"Ycalc_Pitch", [](R p) { return p.Prf_Preferences.Ycalc_Pitch; }, 1},
        {"Ydif_Pitch", [](R p) { return p.Prf_Preferences.Ydif_Pitch; }, 1},
        {"Reflection_Pitch", [](R p) { return p.Prf_Preferences.Reflection_Pitch; }, 1},
        {"Ycalc_Marker_Type", [](R p) { return p.Prf_Preferences.Ycalc_Marker_Type; }, 2},
        {"Ydif_Marker_Type", [](R p) { return p.Prf_Preferences.Ydif_Marker_Type; }, 2},
        {"Ycalc_Marker_Size", [](R p) { return p.Prf_Preferences.Ycalc_Marker_Size; }, 5},
        {"Ydif_Marker_Size", [](R p) { return p.Prf_Preferences.Ydif_Marker_Size; }, 5},
        {"Live_Reflections", [](R p) { return p.Prf_Preferences.Live_Reflections; }, 0},
        {"Show_Excluded_Regions", [](R p) { return p.Prf_Preferences.Show_Excluded_Regions; }, 1},
        {"Excluded_Colour", [](R p) { return p.Prf_Preferences.Excluded_Colour; }, Rgb(192, 192, 192)},
        {"Excluded_Match_Foreground", [](R p) { return p.Prf_Preferences.Excluded_Match_Foreground; }, 1},
        {"Ignore_Side_Excluded", [](R p) { return p.Prf_Preferences.Ignore_Side_Excluded; }, 0},
        {"Hide_Negative_Values", [](R p) { return p.Prf_Preferences.Hide_Negative_Values; }, 1},
        // Contour 2D
        {"Contour Background_Colour", [](R p) { return p.Contour2D_Preferences.Background_Colour; }, Rgb(214, 214, 214)},
        {"Contour Foreground_Colour", [](R p) { return p.Contour2D_Preferences.Foreground_Colour; }, Rgb(255, 255, 202)},
        {"Contour MinZ_Colour", [](R p) { return p.Contour2D_Preferences.MinZ_Colour; }, Rgb(50, 50, 235)},
        {"Contour MaxZ_Colour", [](R p) { return p.Contour2D_Preferences.MaxZ_Colour; }, Rgb(235, 50, 50)},
        {"Graph_Type", [](R p) { return p.Contour2D_Preferences.Graph_Type; }, 1},
        // The number itself, not the menu position.
        {"Granularity", [](R p) { return p.Contour2D_Preferences.Granularity; }, 20},
        {"Levels", [](R p) { return p.Contour2D_Preferences.Levels; }, 30},
        // 3D and surface
        {"Graph3D Background_Colour", [](R p) { return p.Graph3D_Preferences.Background_Colour; }, Rgb(220, 200, 253)},
        {"Surface Background_Colour", [](R p) { return p.Surface3D_Preferences.Background_Colour; }, Rgb(193, 193, 132)},
        {"Lattice_Colour", [](R p) { return p.Surface3D_Preferences.Lattice_Colour; }, Rgb(198, 255, 198)},
        {"Surface MinZ_Colour", [](R p) { return p.Surface3D_Preferences.MinZ_Colour; }, Rgb(128, 0, 0)},
        {"Surface MaxZ_Colour", [](R p) { return p.Surface3D_Preferences.MaxZ_Colour; }, Rgb(255, 255, 0)},
        {"Shading_Type", [](R p) { return p.Surface3D_Preferences.Shading_Type; }, 1},
        // Quick view
        {"QuickView Background_Colour", [](R p) { return p.QuickView_Preferences.Background_Colour; }, Rgb(164, 202, 246)},
        {"QuickView Foreground_Colour", [](R p) { return p.QuickView_Preferences.Foreground_Colour; }, Rgb(255, 255, 255)},
        {"Aux_Colour", [](R p) { return p.QuickView_Preferences.Aux_Colour; }, Rgb(192, 192, 192)},
        {"Aux_Flag", [](R p) { return p.QuickView_Preferences.Aux_Flag; }, 1},
    };
    // EXPECT rather than ASSERT lets one run report every wrong field, each with its label.
    for (const auto& row : rows) EXPECT_EQ(row.read(Shared_State().Plot_Preferences), row.expected) << row.field;

    // The titles are text and don't fit the numeric table, so they are compared one by one. Each
    // was scrambled to a different text, which means an old title can't pass as a default.
    const auto& p = Shared_State().Plot_Preferences;
    EXPECT_EQ(p.Graph2D_Preferences.Single_Title, "");
    EXPECT_EQ(p.Graph2D_Preferences.Multi_Title, "Plot multi file");
    EXPECT_EQ(p.Contour2D_Preferences.Title, "Plot 2D contour multi file");
    EXPECT_EQ(p.Graph3D_Preferences.Title, "Plot 3D multi file");
    EXPECT_EQ(p.Surface3D_Preferences.Title, "Plot 3D surface multi file");

    // Each row is red, green, blue for one contour level. Level 1, {0, 0, 191}, is expected as 191
    // * 65536 = 12517376.
    const int levels[20][3] = {{0, 0, 191},     {0, 0, 251},    {23, 23, 255},  {62, 62, 255},   {31, 131, 184},
                               {78, 176, 214},  {128, 128, 255}, {3, 222, 222},  {103, 254, 213}, {10, 245, 169},
                               {10, 245, 128},  {16, 248, 33},  {135, 222, 18}, {199, 247, 53},  {234, 234, 0},
                               {255, 255, 0},   {255, 62, 62},  {255, 60, 60},  {255, 0, 0},     {223, 0, 0}};
    // The index counts from 0 but the failure text counts from 1, so "level 1" is
    // Level_Colours[0].
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(p.Contour2D_Preferences.Level_Colours[k], Rgb(levels[k][0], levels[k][1], levels[k][2]))
            << "level " << k + 1;
}

// Twelve rows share six colours: row 7 starts again with the red of row 1, and row 12 has the cyan
// of row 6.
TEST(PlotterPreferencesDefaults, ProfileRowsRepeatSixColoursWithMatchingMarkers) {
    Reset_Plotter_State();
    Scramble(Shared_State().Plot_Preferences);
    Default_Multi_Plot_Settings();
    const int colours[6][3] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 0}, {255, 0, 255}, {0, 255, 255}};
    // The loop below reads indices 0 to 11, so a wrong size has to end the test here, before an
    // element outside the table is read.
    ASSERT_EQ(Shared_State().Plot_Preferences.Profile_Style.size(), 12u);
    for (int row = 1; row <= 12; ++row) {
        const auto& s = Shared_State().Plot_Preferences.Profile_Style[row - 1];
        // Rows count from 1, so one is taken off before the remainder. Row 6 gives 5 % 6 = 5, the
        // last colour, and row 8 gives 7 % 6 = 1, blue.
        const auto* c = colours[(row - 1) % 6];
        EXPECT_EQ(s.Line_Colour, Rgb(c[0], c[1], c[2])) << "row " << row;
        // The line colour was compared with the table just above, so equality with it ties the
        // marker to the same table entry. The match flag on the next line must agree with that.
        EXPECT_EQ(s.Marker_Colour, s.Line_Colour) << "row " << row;
        EXPECT_TRUE(s.Match_Colour) << "row " << row;
        EXPECT_EQ(s.Line_Style, 0) << "row " << row;
        EXPECT_EQ(s.Line_Pitch, 1) << "row " << row;
        EXPECT_EQ(s.Marker_Type, 2) << "row " << row;
        EXPECT_EQ(s.Marker_Size, 5) << "row " << row;
    }
}

// This is the counterpart of the field table: values set beforehand must come through the routine
// unchanged. Nothing is scrambled, and each value is one the test chose itself, so a rewrite by
// the routine would show.
TEST(PlotterPreferencesDefaults, EnvironmentTextsAndMainWindowValuesAreLeftAlone) {
    Reset_Plotter_State();
    // The reference points into the shared record itself, so the checks after the routine read the
    // live fields and not a copy taken earlier.
    auto& env = Shared_State().Plot_Preferences.Environment_Preferences;
    Set_Program_Command(env.Editor_Program, "kate --new", Program_Text_Width);
    Set_Program_Command(env.Console_Prefix, "xterm -e", Console_Prefix_Width);
    env.Install_Path = "/opt/refinora";
    env.Refinement_Exe = "wrefx";
    Shared_State().Main_Window_Preferences.Window_Width = 1024;
    // The packed value is 1 + 512 + 196608 = 197121, far from the start value Rgb(130, 200, 130).
    Shared_State().Main_Window_Preferences.Title_Screen_Background = Rgb(1, 2, 3);

    Default_Multi_Plot_Settings();

    EXPECT_EQ(env.Editor_Program.Text, "kate --new");
    // Text and Words are separate fields of a command, so checking the text alone would miss a
    // routine that only empties the word list.
    EXPECT_EQ(env.Editor_Program.Words, (std::vector<std::string>{"kate", "--new"}));
    EXPECT_EQ(env.Console_Prefix.Words, (std::vector<std::string>{"xterm", "-e"}));
    EXPECT_EQ(env.Install_Path, "/opt/refinora");
    EXPECT_EQ(env.Refinement_Exe, "wrefx");
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Window_Width, 1024);
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Title_Screen_Background, Rgb(1, 2, 3));
}

// Default_Multi_Plot_Settings is not called here. These values have to come from the reset alone,
// since that routine leaves the main window record as it finds it.
TEST(PlotterPreferencesDefaults, MainWindowValuesStartAtTheirDefaults) {
    Reset_Plotter_State();
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Window_Width, 800);
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Window_Height, 500);
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Title_Screen_Background, Rgb(130, 200, 130));
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Title_Screen_Text_Colour, Rgb(0, 0, 255));
    EXPECT_TRUE(Shared_State().Main_Window_Preferences.Main_Window_Flag);
}

// A program setting is split into its words once, cut to its width first.
TEST(PlotterPreferencesDefaults, ProgramSettingsAreCutAndSplitIntoWords) {
    // The kept text and the words are both expected, because the splitting changes things the text
    // retains, such as quotes and runs of blanks.
    struct Case {
        const char* text;
        int width;
        const char* kept;
        std::vector<std::string> words;
    };
    // Trailing blanks go but leading and inner ones stay in the text: "  xterm   -e  " shrinks
    // from 14 to 12 characters and still gives two words. A width of 8 keeps "cmd /t:0" of the
    // longer command, so the "e" and the whole "/c" are gone before the split. Quotes stay in the
    // text, are dropped from the word, and hold a path with blanks together. Empty text gives an
    // empty word list.
    const std::vector<Case> cases = {
        {"open -a firefox", 200, "open -a firefox", {"open", "-a", "firefox"}},
        {"  xterm   -e  ", 30, "  xterm   -e", {"xterm", "-e"}},
        {"", 30, "", {}},
        {"cmd /t:0e /c", 8, "cmd /t:0", {"cmd", "/t:0"}},
        {"\"/opt/My Editor/ed\" -n", 200, "\"/opt/My Editor/ed\" -n", {"/opt/My Editor/ed", "-n"}},
    };
    for (const auto& c : cases) {
        // A fresh command for each case keeps words of the previous one from hiding a missing
        // split.
        Program_Command command;
        Set_Program_Command(command, c.text, c.width);
        EXPECT_EQ(command.Text, c.kept) << c.text;
        EXPECT_EQ(command.Words, c.words) << c.text;
    }
}

// A program chosen in a file dialog is kept whole when its path has blanks: it names a file.
TEST(PlotterPreferencesDefaults, AProgramPathWithBlanksThatNamesAFileIsOneWord) {
    // The path has blanks in both folder names and in the file name, so splitting at blanks would
    // give several words.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "curvello words test" / "My Tools";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "edit file";
    // The unnamed stream is destroyed at the end of this statement, which closes the file. It
    // therefore exists on disk, with its contents, before the command is set below.
    std::ofstream(program) << "#!/bin/sh\n";
    Program_Command command;
    // The path carries no quotes, so the existing file is what keeps it in one piece. It must also
    // fit in 200 characters, as a shortened path would no longer name that file.
    Set_Program_Command(command, program.string(), 200);
    EXPECT_EQ(command.Words, (std::vector<std::string>{program.string()}));
    // Removing the parent takes "curvello words test" away together with "My Tools" and the file.
    // The check above is an EXPECT, so this cleanup also runs when it fails.
    std::filesystem::remove_all(folder.parent_path());
}

}  // namespace
