// The size and strain dialog's Laue-class layouts: how many strain parameters of the quartic
// form and harmonic size coefficients a class has, their names, and which list entry stands
// for which model value.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Editor {

struct Laue_Class_Layout {
    int model = 0;   // Strain_Model or Size_Model
    int entry = 0;   // entry of the class list (1-based)
    int count = 0;   // parameters shown, read and stored
    int columns = 0; // grid columns: a value and its box per parameter, at least 8 for strain
    std::vector<std::string> names;
};

std::optional<Laue_Class_Layout> Strain_Class_Of_Model(int strain_model);
std::optional<Laue_Class_Layout> Size_Class_Of_Model(int size_model);
// The model value of a list entry; nothing for the blank last entry or outside the list.
std::optional<int> Strain_Model_Of_Entry(int entry);
std::optional<int> Size_Model_Of_Entry(int entry);

// Lay out the quartic strain page (list 1392, grid 1402) and the harmonic size page (list
// 1393, grid 1391) of the loaded size and strain dialog for a model value; a value without a
// class changes nothing.
void Set_Strain_Parameter_Labels(int& strain_model);
void Set_Size_Harmonic_Labels(int& size_model);

// The shown columns of a grid of the size and strain dialog (columns beyond are captioned
// with one blank and locked; a value column beyond them does not count as a cell).
int Size_Strain_Grid_Columns(int grid);

}  // namespace Editor
