// The densmap program: start-up, the main window's message loop and exit; running the
// synthesis program and loading what it writes; printing and exporting the view.
#pragma once

#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/ui/densmap_commands.hpp"

namespace Densmap {

// The main program: densmap [file.inp | file.bin | file.asc | file.map].
int Densmap_Main(int argc, char** argv);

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
// Shows the synthesis listing in the output-viewer child window.
void View_Synthesis_Output();
// Asks for a text file and prints it.
void Print_Text_File();

// Print and export of the current view (commands 40040 to 40043).
void Print_View();
void Export_View_Metafile();
void Export_View_PostScript();
void Export_View_Ascii();

}  // namespace Densmap
