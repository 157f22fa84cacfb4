/*
 * Selects and formats the closing bond and polyhedron lines of a scene file. Species are first
 * flagged through Mark; Scene_Connectivity_Lines then walks the fixed rule list, asks Has about
 * the two ends of a rule and lets Scene_Rule_Text lay out those that pass. Marking must be
 * finished before the lines are built, because a flag set later adds no rule to them.
 */
#include "calculator/export/scene_connectivity.hpp"

#include <algorithm>

#include "calculator/export/export_files.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

// An unknown symbol gives the array size, which both callers test before they index present_.
std::size_t Symbol_Index(std::string_view symbol) {
    const auto found = std::find(Scene_Species_Symbols.begin(), Scene_Species_Symbols.end(), symbol);
    return std::size_t(found - Scene_Species_Symbols.begin());
}

}  // namespace

void Scene_Species_Presence::Mark(std::string_view species) {
    const std::string key = U_CASE(LTMD_Text_Utilities::Trim_Right(species));
    const std::size_t i = Symbol_Index(key);
    if (i < present_.size()) present_[i] = true;
}

// The symbol is compared as given, so it must be upper case: "Fe" is not found even after
// Mark("Fe") has set the flag of FE.
bool Scene_Species_Presence::Has(std::string_view symbol) const {
    const std::size_t i = Symbol_Index(symbol);
    return i < present_.size() && present_[i];
}

std::string Scene_Rule_Text(const Scene_Connection_Rule& rule) {
    const std::size_t second_width = rule.first == "SN" ? 3 : 4;
    return "CONN " + Left_Field(rule.first, 4) + Left_Field(rule.second, second_width) + "0.   " +
           Left_Field(rule.maximum, 4);
}

std::vector<std::string> Scene_Connectivity_Lines(const Scene_Species_Presence& presence, bool no_hydrogen, bool poly,
                                                  std::string_view bond_radius, std::string_view hydrogen_bond_radius,
                                                  const std::vector<std::string>& centres) {
    using LTMD_Text_Utilities::Trim_Right;
    std::vector<std::string> lines;
    for (const Scene_Connection_Rule& rule : Scene_Connection_Rules()) {
        if (!presence.Has(rule.first)) continue;
        // A rule joining an element to itself needs just the one flag tested above.
        if (rule.second != rule.first && !presence.Has(rule.second)) continue;
        if (rule.hydrogen && no_hydrogen) continue;
        lines.push_back(Scene_Rule_Text(rule) + std::string(Trim_Right(rule.hydrogen ? hydrogen_bond_radius : bond_radius)));
    }
    const std::string_view polyhedron = " COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0";
    if (!poly)
        lines.push_back("!POLY Ni1 COLOR 1 1 0 0.5 EDGES RADIUS 1. EDGECOL 1 1 0");
    else if (centres.empty())
        lines.push_back("POLY ???" + std::string(polyhedron));
    else
        for (const std::string& centre : centres) lines.push_back("POLY " + centre + std::string(polyhedron));
    return lines;
}

}  // namespace Calculator
