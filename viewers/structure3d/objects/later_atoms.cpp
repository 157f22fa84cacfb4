// Stand-ins for the atom list and the atom positions until they are built: they change and draw
// nothing; the lookups find no atom and the getter returns the "no atom" defaults.
#include "viewers/structure3d/objects/atom_positions.hpp"
#include "viewers/structure3d/objects/atoms.hpp"

namespace Scenexa {

// The record comes in by reference but is never written, so after the call the caller still holds
// whatever values it had before.
void Set_Atom_Record(std::string_view, std::string_view, const Vec3f&, float, float, const Colour4&,
                     const Symmetry_Group_Type&, Atom_Record&) {}
void Generate_Cell_Positions(Atom_Record&, const Symmetry_Group_Type&) {}

void Add_Atom(std::string_view, std::string_view, const Vec3f&, float, float, bool, std::optional<Colour4>) {}
void Delete_Atom(int) {}
void Delete_All_Atoms() {}
void Set_All_Atoms_Hidden(bool) {}
void Set_Hydrogen_Atoms_Hidden(bool) {}
void Rebuild_Atom_Master_List() {}
void Compile_Atom(Scene_Atom&) {}
void Compile_All_Atoms() {}
void Draw_Atoms() {}
// Clearing the vector matters when a caller reuses it between lookups: entries from an earlier
// search would otherwise remain beside a false found flag.
void Find_Atoms_By_Label(std::string_view, std::vector<Atom_Record>& records, bool& found) {
    records.clear();
    found = false;
}
void Find_Atoms_By_Symbol(std::string_view, std::vector<Atom_Record>& records, bool& found) {
    records.clear();
    found = false;
}
int Atom_Menu_Texts(int& count, std::vector<std::string>& texts) {
    // Replaces the whole list instead of appending, so repeated calls still leave one entry and
    // count stays equal to texts.size().
    texts.assign(1, "-New atom-");
    count = 1;
    return 0;
}
// The index is ignored, so zero, negative or large numbers give the same result; each output is
// assigned, and callers need not initialise them.
void Get_Atom(int, std::string& label, std::string& symbol, Vec3f& position, float& aux_size, float& radius,
              bool& hidden, Colour4& colour, int& multiplicity, bool& colour_from_table) {
    label = "???";
    symbol = "??";
    position = {0.0f, 0.0f, 0.0f};
    aux_size = 0.0f;
    radius = 1.0f;
    hidden = false;
    // Alpha is zero as well, unlike the opaque white that Bond_Definition_Fields starts with.
    colour = {0.0f, 0.0f, 0.0f, 0.0f};
    multiplicity = 0;
    colour_from_table = true;
}
// The values passed are dropped, so a following Get_Atom still reports its fixed defaults.
void Set_Atom(int, std::optional<std::string>, std::optional<std::string>, std::optional<Vec3f>,
              std::optional<float>, std::optional<float>, std::optional<bool>, std::optional<Colour4>,
              std::optional<bool>) {}

}  // namespace Scenexa
