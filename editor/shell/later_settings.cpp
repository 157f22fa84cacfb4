// Stand-ins until the editor's settings and job-file viewer lands: they keep the program linked and do nothing.
#include "editor/shell/editor_state.hpp"

namespace Editor {

void Read_Editor_Settings() {}
void Write_Editor_Settings() {}
void Build_User_Tools_Menu() {}
void Update_View_Menu_By_Files() {}
void View_Job_File(const std::string&) {}
void Preview_Unsaved_Control_File() {}
void Print_Job_File() {}

}  // namespace Editor
