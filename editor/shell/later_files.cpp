// Stand-ins until the editor's control-file operations lands: they keep the program linked and do nothing.
#include "editor/shell/editor_state.hpp"

namespace Editor {

void Take_Command_Line_File(int, char**) {}
void Load_Control_File() {}
void New_Control_File() {}
void Open_Control_File() {}
void Save_Control_File() {}
void Save_Control_File_As() {}
void Reload_Control_File() {}
void Close_Control_File() {}
void Check_External_Change() {}
void Run_Refinement_Program() {}
bool Ask_Before_Discarding_Edits() { return true; }

}  // namespace Editor
