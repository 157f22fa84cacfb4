// What the scene file tells the 3D viewer about bonds: which of 49 element symbols occur in the
// structure, and the fixed list of connection rules written for the pairs that occur.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The element symbols the connection rules know, upper case.
inline constexpr std::array<std::string_view, 49> Scene_Species_Symbols = {
    "AL", "AU", "B",  "BA", "BR", "C",  "CA", "CE", "CL", "CO", "CR", "CS", "CU", "F",  "FE", "H",  "HF",
    "HG", "I",  "IN", "IR", "K",  "LI", "MO", "MG", "MN", "N",  "NA", "ND", "NI", "O",  "P",  "PD", "PT",
    "RE", "RU", "S",  "SB", "SE", "SI", "SN", "SR", "TI", "U",  "V",  "Y",  "YB", "ZN", "ZR"};

// The symbols present in one structure. Mark takes a species without its charge and sets the
// flag of the symbol it equals, case ignored; a species with any other character (a leading
// blank, a digit: "O1") or outside the list marks nothing.
class Scene_Species_Presence {
  public:
    void Mark(std::string_view species);
    bool Has(std::string_view symbol) const;

  private:
    std::array<bool, Scene_Species_Symbols.size()> present_{};
};

// One connection rule: both species present gives the line "CONN", the two species, "0." and
// the maximum distance (written as listed), then the radius text.
struct Scene_Connection_Rule {
    std::string_view first, second, maximum;
    bool hydrogen;
};

// The 211 rules in writing order.
const std::vector<Scene_Connection_Rule>& Scene_Connection_Rules();

// The rule text of one rule: "CONN ", the two species in fields of 4 columns (the second of the
// tin rules in 3), "0.", three blanks and the maximum in a field of 4 columns.
std::string Scene_Rule_Text(const Scene_Connection_Rule& rule);

// The last lines of a scene file: the rule lines of the pairs present (the hydrogen rules left
// out under no_hydrogen), then the polyhedron lines: one comment without poly, otherwise one
// request per centre label (as the atom lines write it; the viewer reads one label per line),
// or the one line "POLY ???" when no centre was named.
std::vector<std::string> Scene_Connectivity_Lines(const Scene_Species_Presence& presence, bool no_hydrogen, bool poly,
                                                  std::string_view bond_radius, std::string_view hydrogen_bond_radius,
                                                  const std::vector<std::string>& centres);

}  // namespace Calculator
