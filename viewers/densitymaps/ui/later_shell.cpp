// Stand-ins for the program shell, the synthesis run and the print and export commands until
// they are built: the program ends at once with status 0 and nothing else happens.
#include "viewers/densitymaps/ui/densmap_program.hpp"

namespace Densmap {

int Densmap_Main(int, char**) { return 0; }
void Reset_Program_State() {}
void Initialise_Densmap() {}
void Show_About_Box() {}
void Show_Help() {}
void Draw_Start_Picture() {}
void Reset_Map_View() {}
void Reset_Drawing_Area() {}
void Save_Main_Menu_States() {}
void Restore_Main_Menu_States() {}

void Run_Mapsynth() {}
void Load_Synthesis_Result(bool) {}
void Open_Input_File() {}
void View_Synthesis_Output() {}
void Print_Text_File() {}

void Print_View() {}
void Export_View_Metafile() {}
void Export_View_PostScript() {}
void Export_View_Ascii() {}

}  // namespace Densmap
