// Bond definitions (by atom labels or by chemical symbols, with a distance window), their bonds
// found when the definition is added, and their drawing as two-coloured cylinders inside the
// box. Definitions are addressed by number from 1 in list order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewers/structure3d/objects/bond_search.hpp"

namespace Scenexa {

struct Bond_Definition {
    std::string name_1;  // 10 characters: a label, or a 2-character symbol
    std::string name_2;
    float min_distance = 0.0f;
    float max_distance = 0.0f;
    bool by_symbol = false;   // CONN (symbols) rather than BOND (labels)
    bool own_colour = false;  // given a colour of its own; the writer writes it then
    float radius = 1.0f;      // factor on the unit cylinder's radius
    std::vector<Bond_Segment_Set> segment_sets;  // fixed when the definition is added
    bool hidden = false;
    Display_List display_list = 0;
};

// Appends a definition by labels, searches its bonds, compiles it and rebuilds the master list.
void Add_Bond_By_Labels(std::string_view label_1, std::string_view label_2, float min_distance,
                        float max_distance, float radius, bool hidden, std::optional<Colour4> colour = std::nullopt);
// The same by chemical symbols (first two characters of each).
void Add_Bond_By_Symbols(std::string_view symbol_1, std::string_view symbol_2, float min_distance,
                         float max_distance, float radius, bool hidden, std::optional<Colour4> colour = std::nullopt);
// Removes the n-th definition and its display list; the master list is rebuilt without it.
void Delete_Bond_Definition(int n);
// Removes every definition and releases the master list.
void Delete_All_Bond_Definitions();
// Hides or shows every definition; rebuilds the master list.
void Set_All_Bonds_Hidden(bool flag);
// Recompiles the master list over the shown definitions (empty when none is left; nothing when
// no master list was ever made).
void Rebuild_Bond_Master_List();
// Recompiles one definition's cylinders at every lattice translation that keeps them in the box.
void Compile_Bond_List(Bond_Definition& definition);
// One bond as Compile_Bond_List draws it: the two fractional ends after a lattice translation
// that keeps both inside the box, and the segment set that gives its colours.
struct Placed_Bond {
    Vec3f start{};
    Vec3f end{};
    std::size_t set = 0;  // index into the definition's segment_sets
};
// The bonds of a definition that lie in the box (both ends inside, limits included), in drawing
// order: per set, per translation (x outermost), per segment. Sets the default box when none.
std::vector<Placed_Bond> Placed_Bonds(const Bond_Definition& definition);
// When Box_Changed is raised, Compile_Bond_List of every definition.
void Compile_All_Bond_Lists();
// Per frame: recompiles every definition (hidden ones too) when the box changed, then calls the
// master list.
void Draw_Bonds();
// The fields of a bond definition as the bond dialog shows them; the start values are those of
// no definition.
struct Bond_Definition_Fields {
    std::string name_1 = "???";
    std::string name_2 = "???";
    float min_distance = 0.0f;
    float max_distance = 2.0f;
    float radius = 1.0f;
    bool by_symbol = true;
    bool own_colour = true;
    bool hidden = false;
    Colour4 colour{1.0f, 1.0f, 1.0f, 1.0f};
};
// The fields of the n-th definition for the bond dialog (colour: the first-atom colour of its
// first set); with none: "???", 0, 2.0, radius 1, by symbol, own colour, shown, (1, 1, 1, 1).
Bond_Definition_Fields Get_Bond_Definition(int n);
// The bond dialog's list: "name_1--name_2" (22 characters) per definition, then "-New bond-";
// count is the number of entries.
void Bond_Menu_Texts(std::vector<std::string>& texts, int& count);
// The bond sets of the definitions whose name_1 is the key and name_2 another name, with a
// minimum below Largest_Symbol_Bond_Distance, in list order: the bonds leaving a central atom,
// for the polyhedra (called with its label and with its symbol).
void Collect_Bond_Sets(std::string_view name, std::vector<Bond_Segment_Set>& sets, bool& found);
// The default box when none has been set yet.
void Ensure_Scene_Box();

}  // namespace Scenexa
