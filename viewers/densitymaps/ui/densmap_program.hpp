// The densmap program: start-up, the main window's message loop and exit; running the
// synthesis program and loading what it writes; printing and exporting the view.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/ui/densmap_commands.hpp"

namespace Densmap {

// Densmap's document in the sources, whose rendered page its Help opens and its --help names.
inline constexpr std::string_view Densmap_Document = "viewers/densitymaps/README.md";

struct Densmap_State;

// The main program: densmap [file.inp | file.bin | file.asc | file.map], run on the state record
// its caller made.
int Densmap_Main(int argc, char** argv, Densmap_State& state);

// The main window's message loop, until the exit sequence ends it (the window is then closed).
void Run_Main_Window_Loop();
// The library's message boxes shown through the kit ("Error Message", "Information Message").
void Install_Densmap_Message_Boxes();

// Enabled state of a main-menu item or of a whole popup (File 40001, Edit 40011, Calculations
// 40021, Help 40023): the kit numbers items only, so a popup's state is kept here and an item
// is enabled when it and its popup are.
void Set_Main_Menu_Enabled(int number, bool enabled);
bool Main_Menu_Enabled(int number);

// File names, status flags and the input's start values; also before each open.
void Reset_Program_State();
// Kit, main window, menu states, date, palette, level styles, settings file, view reset.
void Initialise_Densmap();
void Show_About_Box();
void Show_Help();
void Draw_Start_Picture();
// The view state for a newly loaded map (the "load" fields of Map_View_State).
void Reset_Map_View();
// Drawing area = the whole window, units 0 to 1 on both axes, cleared.
void Reset_Drawing_Area();
void Save_Main_Menu_States();
void Restore_Main_Menu_States();

// Runs the synthesis program on input_file (argument vector, hidden, waited for); sets
// synthesis_done on success.
void Run_Mapsynth();
// Opens and reads the binary map of the current input; for a Fourier input first runs the
// synthesis unless just_run says the caller has.
void Load_Synthesis_Result(bool just_run);
// Asks for a file, classifies it by extension, opens and reads it.
void Open_Input_File();
// What Open does once a file is chosen: the file read by its extension (an .inp into the
// synthesis description, a map into the viewer); also the file named on the command line.
void Open_Named_Input_File(const std::string& chosen);
// The start on the file named on the command line: read as Open reads it, then its map shown
// (an .inp's after the synthesis).
void Start_On_File(const std::string& name);
// Shows the synthesis listing in the output-viewer child window.
void View_Synthesis_Output();
// Asks for a text file and prints it.
void Print_Text_File();

// File names: the name up to its last "." (a "." inside a folder name does not count), that
// with the extension put in place of what followed the "." (appended when there was none),
// and the extension after the last ".", lower-cased (empty when none).
std::string Name_Without_Extension(const std::string& name);
std::string Derived_File_Name(const std::string& name, const std::string& extension);
std::string File_Extension(const std::string& name);

// Print and export of the current view (commands 40040 to 40043).
void Print_View();
void Export_View_Metafile();
void Export_View_PostScript();
// The current view drawn on a PostScript page in that file (the export and the print); a failure
// is said in an error box.
void Write_View_PostScript(const std::string& path);
void Export_View_Ascii();

// The export's file: the chosen name with the extension in place of what followed its last
// "." ("view.eps" -> "view.ps"), or appended ("run.1/map" -> "run.1/map.ps").
std::string Export_File_Name(const std::string& chosen, const std::string& extension);
// Width and height of a file output of the window's proportions filling the page as far as
// it can: s = min(page_width / W, page_height / H), rounded.
std::array<int, 2> File_Output_Size(int window_width, int window_height, double page_width, double page_height);
// A background is dark when its luma (0.299 R + 0.587 G + 0.114 B of the packed value
// R + 256 G + 65536 B) is at most that of the grey 60, 61, 61: black, dark grey, dark blue.
bool Dark_Background(int background_colour);
// The view as it goes to paper or file: with a dark background every near-black pixel (all
// components below 10) white, else unchanged.
Graphics::Image Hardcopy_Image(const Graphics::Image& view, int background_colour);

}  // namespace Densmap
