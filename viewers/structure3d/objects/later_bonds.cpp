// Stand-ins for the bond search and the bond definitions until they are built: they change and
// draw nothing; the lookups find nothing and the getter returns the "no definition" defaults.
#include "viewers/structure3d/objects/bond_search.hpp"
#include "viewers/structure3d/objects/bonds.hpp"

namespace Scenexa {

void Find_Bond_Segments(const std::vector<Atom_Record>&, const std::vector<Atom_Record>&, float, float,
                        std::vector<Bond_Segment_Set>& sets, bool, std::optional<Colour4>) {
    sets.clear();
}

void Add_Bond_By_Labels(std::string_view, std::string_view, float, float, float, bool, std::optional<Colour4>) {}
void Add_Bond_By_Symbols(std::string_view, std::string_view, float, float, float, bool, std::optional<Colour4>) {}
void Delete_Bond_Definition(int) {}
void Delete_All_Bond_Definitions() {}
void Set_All_Bonds_Hidden(bool) {}
void Rebuild_Bond_Master_List() {}
void Compile_Bond_List(Bond_Definition&) {}
void Compile_All_Bond_Lists() {}
void Draw_Bonds() {}
void Get_Bond_Definition(int, std::string& name_1, std::string& name_2, float& min_distance, float& max_distance,
                         float& radius, bool& by_symbol, bool& own_colour, bool& hidden, Colour4& colour) {
    name_1 = "???";
    name_2 = "???";
    min_distance = 0.0f;
    max_distance = 2.0f;
    radius = 1.0f;
    by_symbol = true;
    own_colour = true;
    hidden = false;
    colour = {1.0f, 1.0f, 1.0f, 1.0f};
}
void Bond_Menu_Texts(std::vector<std::string>& texts, int& count) {
    texts.assign(1, "-New bond-");
    count = 1;
}
void Collect_Bond_Sets(std::string_view, std::vector<Bond_Segment_Set>& sets, bool& found) {
    sets.clear();
    found = false;
}
void Ensure_Scene_Box() {}

}  // namespace Scenexa
