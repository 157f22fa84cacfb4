// The plot preferences record: how profiles, refinement curves, 2-D graphs, contour maps,
// 3-D views and the quick-view window are drawn, and which outside programs the plotter uses.
//
// One instance per program run. The defaults routine resets every drawing field and the two
// environment flags; the preferences file writes and reads the record; the preferences dialog
// edits a copy and commits it. Colours are packed R + 256 G + 65536 B; texts are kept without
// trailing blanks and cut to the widths below where they are set.
#pragma once

#include "plotter/shared/kit_numbers.hpp"

#include "platform/runtime/process.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

// Option lists of the dialog, in order; a menu choice is stored as the 1-based position of its
// entry unless the field says otherwise.
inline constexpr std::array<std::string_view, 6> Line_Styles_With_None{"-None-", "Solid", "Dotted", "Dashed",
                                                                       "DotDash", "DotDotDash"};
inline constexpr std::array<std::string_view, 5> Line_Styles{"Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"};
inline constexpr std::array<std::string_view, 5> Pitches{"1", "2", "3", "4", "5"};
inline constexpr std::array<std::string_view, 8> Marker_Types{"-none-",  "circle",  "custom1", "custom2",
                                                              "custom3", "custom4", "custom5", "custom6"};
inline constexpr std::array<std::string_view, 4> Fonts{"Courier", "Helvetica/Arial", "Times Roman", "Symbol"};
// The kit's font numbers of the four fonts.
inline constexpr std::array<int, 4> Font_Numbers{101, 102, 103, 104};
inline constexpr std::array<std::string_view, 9> Text_Styles{"Normal", "Bold", "Italic", "Underline", "Opaque",
                                                             "B+I",    "B+I+U", "I+U",  "B+U"};
// The kit's style flags of the nine text styles (bold 1, italic 2, underline 4, opaque 8, summed).
inline constexpr std::array<int, 9> Text_Style_Flags{0, 1, 2, 4, 8, 3, 7, 6, 5};
inline constexpr std::array<std::string_view, 4> Positions{"-none-", "Left", "Centre", "Right"};
inline constexpr std::array<std::string_view, 10> Label_Orientations{
    " -none-",   "Top/Vert",  "Top/Rot-",  "Top/Rot+",  "Cent/Vert",
    "Cent/Rot-", "Cent/Rot+", "Bott/Vert", "Bott/Rot-", "Bott/Rot+"};
inline constexpr std::array<std::string_view, 4> Legend_Positions{"No leyend", "In left", "In right", "Out right"};
inline constexpr std::array<std::string_view, 5> Contour_Graph_Types{
    "Line base - fine", "Line base - gross", "Fill base - granulated", "Fill base - smooth",
    "Fill custom - granulated"};
// Granularities are stored as the number itself, not as the entry's position.
inline constexpr std::array<std::string_view, 5> Granularity_Entries{"   4 ", "   8 ", "  12 ", "  16 ", "  20 "};
inline constexpr std::array<int, 5> Granularity_Values{4, 8, 12, 16, 20};
inline constexpr std::array<std::string_view, 4> Surface_Shadings{
    "Graduated contouring, smooth shading", "Uniform colour", "Graduated colour", "Variable"};

// Widths of the record's texts. The refinement program and the console prefix often hold a
// full path ("/home/.../bin/wrefx", "/usr/bin/xterm -e"), so they are as wide as the
// installation folder and the other program settings.
inline constexpr int Program_Text_Width = 200;
inline constexpr int Console_Prefix_Width = Program_Text_Width;
inline constexpr int Install_Path_Width = 512;
inline constexpr int Program_Name_Width = Install_Path_Width;
inline constexpr int Plot_Title_Width = 50;
inline constexpr int Contour_Title_Width = 120;

// The user's program settings are texts of several words ("xterm -e", "open -a firefox"): each
// is kept as its text and its words, split once when it is set, so a program is always started
// by an argument vector and never through a shell. Text: as the user wrote it, cut to its
// width and without trailing blanks; Words: its blank-separated words.
struct Program_Command {
    std::string Text;
    std::vector<std::string> Words;
};
// Cuts the text to the width, drops trailing blanks and splits it into words once, as a
// program is started from it (runtime::Command_Words: a path with blanks that names a file is
// one word, and double quotes group words).
inline void Set_Program_Command(Program_Command& command, std::string_view text, int width) {
    std::string cut(text.substr(0, static_cast<std::size_t>(width)));
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\t')) cut.pop_back();
    command.Text = cut;
    command.Words = runtime::Command_Words(cut);
}

struct Environment_Preferences_Record {
    Program_Command Editor_Program;        // 200
    bool Use_Internal_Editor = true;
    Program_Command Browser_Program;       // 200
    Program_Command Pdf_Reader_Program;    // 200
    Program_Command Cif_Viewer_Program;    // 200
    Program_Command Ps_Viewer_Program;     // 200
    Program_Command Compression_Program;   // 200
    Program_Command Console_Prefix;        // 200
    bool Always_Save_Context = false;
    std::string Install_Path;          // 512
    std::string Refinement_Exe;        // 512
};

// One row of the profile styles; loaded profile i is drawn with row ((i - 1) mod 12) + 1.
struct Profile_Style_Row {
    Packed_Colour Line_Colour = Pack_Colour(255, 0, 0);
    int Line_Style = 0;   // style code -1 ("-None-") to 4
    int Line_Pitch = 1;   // 1 to 5
    Packed_Colour Marker_Colour = Pack_Colour(255, 0, 0);
    int Marker_Type = 2;  // position 1 to 8 in Marker_Types
    int Marker_Size = 5;
    bool Match_Colour = true;  // the marker colour follows the line colour
};
inline constexpr int Profile_Style_Rows = 12;
// The line colours of rows 1 to 6; rows 7 to 12 repeat them.
inline constexpr std::array<Packed_Colour, 6> Default_Line_Colours{
    Pack_Colour(255, 0, 0),   Pack_Colour(0, 0, 255),   Pack_Colour(255, 255, 0),
    Pack_Colour(0, 255, 0),   Pack_Colour(255, 0, 255), Pack_Colour(0, 255, 255)};

struct Graph2D_Preferences_Record {
    std::string Single_Title;                      // 50
    std::string Multi_Title = "Plot multi file";   // 50
    Packed_Colour Background_Colour = Pack_Colour(150, 200, 150);
    Packed_Colour Foreground_Colour = Pack_Colour(235, 235, 235);
    int Title_Position = 3;       // Positions
    int XLabel_Position = 3;      // Positions
    int YLabel_Orientation = 7;   // Label_Orientations
    Packed_Colour Title_Colour = Pack_Colour(128, 0, 64);
    Packed_Colour XLabel_Colour = Pack_Colour(0, 64, 128);
    Packed_Colour YLabel_Colour = Pack_Colour(0, 64, 128);
    int Title_Font = 1, XLabel_Font = 1, YLabel_Font = 1;     // Fonts
    int Title_Style = 1, XLabel_Style = 1, YLabel_Style = 1;  // Text_Styles
    int Title_Size = 20, XLabel_Size = 15, YLabel_Size = 15;
    // Stored and restored only: the dialog never changes them.
    int XScale_Format = 0, YScale_Format = 0;
    Packed_Colour XScale_Colour = Pack_Colour(0, 0, 0), YScale_Colour = Pack_Colour(0, 0, 0);
    int XScale_Font = 1, YScale_Font = 1;
    int XScale_Style = 1, YScale_Style = 1;
    int XScale_Size = 12, YScale_Size = 12;
    int Legend_Position = 3;  // Legend_Positions
    int Legend_Font = 1;
    int Legend_Style = 1;
    int Legend_Size = 10;
};

struct Prf_Preferences_Record {
    Packed_Colour Ycalc_Colour = Pack_Colour(0, 0, 0);
    Packed_Colour Ydif_Colour = Pack_Colour(0, 0, 255);
    Packed_Colour Reflection_Colour = Pack_Colour(0, 128, 0);
    int Ycalc_Line_Style = 0;  // style code 0 to 4
    int Ydif_Line_Style = 0;
    int Ycalc_Pitch = 1;
    int Ydif_Pitch = 1;
    int Reflection_Pitch = 1;
    int Ycalc_Marker_Type = 2;
    int Ydif_Marker_Type = 2;
    int Ycalc_Marker_Size = 5;
    int Ydif_Marker_Size = 5;
    bool Live_Reflections = false;
    bool Show_Excluded_Regions = true;
    Packed_Colour Excluded_Colour = Pack_Colour(192, 192, 192);
    bool Excluded_Match_Foreground = true;
    bool Ignore_Side_Excluded = false;
    bool Hide_Negative_Values = true;
};

inline constexpr int Contour_Level_Colours = 20;
inline constexpr std::array<Packed_Colour, Contour_Level_Colours> Default_Level_Colours{
    Pack_Colour(0, 0, 191),     Pack_Colour(0, 0, 251),     Pack_Colour(23, 23, 255),   Pack_Colour(62, 62, 255),
    Pack_Colour(31, 131, 184),  Pack_Colour(78, 176, 214),  Pack_Colour(128, 128, 255), Pack_Colour(3, 222, 222),
    Pack_Colour(103, 254, 213), Pack_Colour(10, 245, 169),  Pack_Colour(10, 245, 128),  Pack_Colour(16, 248, 33),
    Pack_Colour(135, 222, 18),  Pack_Colour(199, 247, 53),  Pack_Colour(234, 234, 0),   Pack_Colour(255, 255, 0),
    Pack_Colour(255, 62, 62),   Pack_Colour(255, 60, 60),   Pack_Colour(255, 0, 0),     Pack_Colour(223, 0, 0)};
// The range of Levels the dialog's spin box offers; a value read outside it is brought into it
// when the dialog shows it.
inline constexpr int Contour_Levels_Min = 3;
inline constexpr int Contour_Levels_Max = 50;

struct Contour2D_Preferences_Record {
    std::string Title = "Plot 2D contour multi file";  // 120
    Packed_Colour Background_Colour = Pack_Colour(214, 214, 214);
    Packed_Colour Foreground_Colour = Pack_Colour(255, 255, 202);
    Packed_Colour MinZ_Colour = Pack_Colour(50, 50, 235);
    Packed_Colour MaxZ_Colour = Pack_Colour(235, 50, 50);
    int Graph_Type = 1;    // Contour_Graph_Types
    int Granularity = 20;  // one of Granularity_Values: how many level colours the custom fill uses
    int Levels = 30;       // number of contour levels
    std::array<Packed_Colour, Contour_Level_Colours> Level_Colours = Default_Level_Colours;
};

struct Graph3D_Preferences_Record {
    std::string Title = "Plot 3D multi file";  // 50
    Packed_Colour Background_Colour = Pack_Colour(220, 200, 253);
};

struct Surface3D_Preferences_Record {
    std::string Title = "Plot 3D surface multi file";  // 50
    Packed_Colour Background_Colour = Pack_Colour(193, 193, 132);
    Packed_Colour Lattice_Colour = Pack_Colour(198, 255, 198);
    Packed_Colour MinZ_Colour = Pack_Colour(128, 0, 0);
    Packed_Colour MaxZ_Colour = Pack_Colour(255, 255, 0);
    int Shading_Type = 1;  // Surface_Shadings
};

struct QuickView_Preferences_Record {
    Packed_Colour Background_Colour = Pack_Colour(164, 202, 246);
    Packed_Colour Foreground_Colour = Pack_Colour(255, 255, 255);
    // Belong to the quick-view window; stored in the file, never shown by the dialog.
    Packed_Colour Aux_Colour = Pack_Colour(192, 192, 192);
    bool Aux_Flag = true;
};

// The styles of the twelve rows with their default colours (a row's marker colour is its line
// colour).
inline std::array<Profile_Style_Row, Profile_Style_Rows> Default_Profile_Styles() {
    std::array<Profile_Style_Row, Profile_Style_Rows> rows{};
    for (int i = 0; i < Profile_Style_Rows; ++i) {
        rows[i].Line_Colour = Default_Line_Colours[i % 6];
        rows[i].Marker_Colour = rows[i].Line_Colour;
    }
    return rows;
}

struct Plot_Preferences_Record {
    Environment_Preferences_Record Environment_Preferences;
    std::array<Profile_Style_Row, Profile_Style_Rows> Profile_Style = Default_Profile_Styles();
    Graph2D_Preferences_Record Graph2D_Preferences;
    Prf_Preferences_Record Prf_Preferences;
    Contour2D_Preferences_Record Contour2D_Preferences;
    Graph3D_Preferences_Record Graph3D_Preferences;
    Surface3D_Preferences_Record Surface3D_Preferences;
    QuickView_Preferences_Record QuickView_Preferences;
};

// Sets every drawing field of Plot_Preferences and the flags Always_Save_Context (false) and
// Use_Internal_Editor (true) to their default values; the nine environment texts and
// Main_Window_Preferences stay as they are.
void Default_Multi_Plot_Settings();

}  // namespace Plotter
