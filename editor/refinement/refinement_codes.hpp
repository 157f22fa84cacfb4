// Refinement codes of the editor's dialogs and the value/code cells of their grids.
//
// Every refinable quantity of the model carries a code beside its value:
// sign(f) * (10 p + |f|) for parameter number p and factor f; 0 is a fixed quantity, 1 a
// refined one without a parameter number of its own. A grid shows a quantity as a value
// cell coloured by the code's status ("fixed", "refin", "refco") and, in the next column, a
// check box that says whether it is refined.
#pragma once

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/model/refinement_job.hpp"

#include <array>
#include <string>
#include <vector>

namespace Editor {

float Compose_Refinement_Code(int p, float f);
// p = nint(|c|) div 10; factor = the remainder of c by 10 with the sign of c.
void Split_Refinement_Code(float c, int& p, float& factor);
// The number of other codes of the window's job (Editor_Job()) with the same parameter
// number; -1 when the code's parameter number is 0. The status below counts them the same way.
int Count_Code_Uses(float c);
// "fixed", "refin" or "refco" (a parameter number shared with another quantity).
std::string Refinement_Code_Status(float c);

// Text colours of the three statuses, kit RGB integers.
inline constexpr int Refco_Colour = 255;       // red
inline constexpr int Refin_Colour = 16711680;  // blue
inline constexpr int Fixed_Colour = 0;         // black

// Cells of grid `grid` of dialog `dialog`, columns and rows from 1.
void Put_Value_And_Code_Cells(int dialog, int grid, int column, int row, float value, const std::string& status,
                              const std::string& format);
void Put_Value_And_Code_Cells_Plain(int dialog, int grid, int column, int row, float value, float code,
                                    const std::string& format);
void Put_Status_Coloured_Cell(int dialog, int grid, int column, int row, float value, const std::string& status,
                              const std::string& format);
// Not ticked: 0; ticked with |code| < 0.001: 1; ticked otherwise: the code as it was.
void Get_Code_Check_Box(int dialog, int grid, int column, int row, float& code);
// The reaction to a field-changed message of a value/code grid with n columns per quantity:
// a toggled check box (column a multiple of n) re-shows its value cell coloured by the new
// status. The model is not changed; the dialogs read the codes back on OK.
void Code_Check_Box_Changed(const Gui::Message& message, int n, const std::string& format);

// The names of the refined quantities of each group, for the constraints and restraints
// dialogs: pattern ("gl"), atom ("xl"), phase-and-pattern ("pa") and propagation-vector
// ("nv") quantities.
struct Refined_Parameter_List {
    bool Allocated = false;
    int Count = 0;
    std::vector<std::string> Names;  // 20 characters each
};
enum Refined_Group { Group_Global = 0, Group_Atoms = 1, Group_Profile = 2, Group_Kvectors = 3 };

// Key "glb", "xl", "par" or "nvk" (first two letters, any case). Result the group's count.
int Build_Refined_Parameter_List(const Refinement_Model::Refinement_Job& job, const std::string& key);
void Free_Refined_Parameter_Lists();

}  // namespace Editor
