#include "calculator/export/scene_connectivity.hpp"

#include <algorithm>

#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

std::string Left_Field(std::string_view text, std::size_t width) {
    std::string field(text);
    field.resize(std::max(width, field.size()), ' ');
    return field;
}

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

bool Scene_Species_Presence::Has(std::string_view symbol) const {
    const std::size_t i = Symbol_Index(symbol);
    return i < present_.size() && present_[i];
}

// Each block holds the rules of one first species; a self rule opens its block and hydrogen
// closes the blocks of C and N.
const std::vector<Scene_Connection_Rule>& Scene_Connection_Rules() {
    static const std::vector<Scene_Connection_Rule> rules = {
        {"C", "C", "1.7", false}, {"C", "B", "1.7", false}, {"C", "BR", "2.", false}, {"C", "F", "2.", false},
        {"C", "N", "1.7", false}, {"C", "O", "1.7", false}, {"C", "P", "2.", false}, {"C", "S", "2.", false},
        {"C", "SE", "2.", false}, {"C", "H", "1.4", true},
        {"B", "B", "2.", false}, {"B", "F", "2.", false}, {"B", "N", "2.", false}, {"B", "O", "2.", false},
        {"N", "N", "1.7", false}, {"N", "O", "1.7", false}, {"N", "H", "1.4", true},
        {"AL", "C", "2.6", false}, {"AL", "CL", "2.6", false}, {"AL", "O", "2.6", false}, {"AL", "P", "2.6", false},
        {"AL", "S", "2.6", false}, {"AL", "SE", "2.6", false},
        {"AU", "C", "2.6", false}, {"AU", "CL", "2.6", false}, {"AU", "I", "2.6", false}, {"AU", "O", "2.6", false},
        {"AU", "S", "2.6", false}, {"AU", "SE", "2.6", false},
        {"BA", "N", "2.9", false}, {"BA", "O", "2.9", false},
        {"CA", "N", "2.9", false}, {"CA", "O", "2.9", false},
        {"CE", "N", "2.9", false}, {"CE", "O", "2.9", false},
        {"CL", "O", "2.0", false},
        {"CO", "C", "2.6", false}, {"CO", "CL", "2.6", false}, {"CO", "F", "2.6", false}, {"CO", "N", "2.6", false},
        {"CO", "O", "2.6", false}, {"CO", "P", "2.6", false}, {"CO", "SE", "2.6", false},
        {"CR", "C", "2.6", false}, {"CR", "CL", "2.6", false}, {"CR", "N", "2.6", false}, {"CR", "O", "2.6", false},
        {"CR", "P", "2.6", false}, {"CR", "SE", "2.6", false},
        {"CU", "C", "2.6", false}, {"CU", "CL", "2.6", false}, {"CU", "F", "2.6", false}, {"CU", "N", "2.6", false},
        {"CU", "O", "2.6", false}, {"CU", "P", "2.6", false}, {"CU", "SE", "2.6", false},
        {"CS", "N", "2.9", false}, {"CS", "O", "2.9", false},
        {"FE", "C", "2.6", false}, {"FE", "CL", "2.6", false}, {"FE", "N", "2.6", false}, {"FE", "O", "2.6", false},
        {"FE", "P", "2.6", false}, {"FE", "SE", "2.6", false},
        {"HF", "CL", "2.9", false}, {"HF", "N", "2.9", false}, {"HF", "O", "2.9", false}, {"HF", "P", "2.6", false},
        {"HF", "S", "2.6", false}, {"HF", "SE", "2.6", false},
        {"HG", "HG", "3.0", false}, {"HG", "SB", "3.0", false}, {"HG", "I", "3.5", false},
        {"I", "I", "2.6", false}, {"I", "C", "2.6", false}, {"I", "HG", "3.4", false}, {"I", "SB", "3.4", false},
        {"IN", "C", "2.6", false}, {"IN", "CL", "2.6", false}, {"IN", "O", "2.6", false}, {"IN", "P", "2.6", false},
        {"IN", "S", "2.6", false}, {"IN", "SE", "2.6", false},
        {"IR", "C", "2.6", false}, {"IR", "CL", "2.6", false}, {"IR", "O", "2.6", false}, {"IR", "P", "2.6", false},
        {"IR", "S", "2.6", false}, {"IR", "SE", "2.6", false},
        {"K", "C", "2.9", false}, {"K", "N", "2.9", false}, {"K", "O", "2.9", false},
        {"LI", "N", "2.5", false}, {"LI", "O", "2.5", false},
        {"MG", "C", "2.6", false}, {"MG", "CL", "2.6", false}, {"MG", "O", "2.6", false}, {"MG", "P", "2.6", false},
        {"MG", "S", "2.6", false}, {"MG", "SE", "2.6", false},
        {"MN", "C", "2.6", false}, {"MN", "CL", "2.6", false}, {"MN", "O", "2.6", false}, {"MN", "P", "2.6", false},
        {"MN", "S", "2.6", false}, {"MN", "SE", "2.6", false},
        {"MO", "C", "2.6", false}, {"MO", "CL", "2.6", false}, {"MO", "F", "2.6", false}, {"MO", "N", "2.6", false},
        {"MO", "O", "2.6", false}, {"MO", "P", "2.6", false}, {"MO", "SE", "2.6", false},
        {"NA", "C", "2.6", false}, {"NA", "CL", "2.6", false}, {"NA", "O", "2.6", false}, {"NA", "P", "2.6", false},
        {"NA", "S", "2.6", false}, {"NA", "SE", "2.6", false},
        {"ND", "CL", "2.9", false}, {"ND", "N", "2.9", false}, {"ND", "O", "2.9", false}, {"ND", "P", "2.6", false},
        {"ND", "S", "2.6", false}, {"ND", "SE", "2.6", false},
        {"NI", "C", "2.6", false}, {"NI", "CL", "2.6", false}, {"NI", "F", "2.6", false}, {"NI", "N", "2.6", false},
        {"NI", "O", "2.6", false}, {"NI", "P", "2.6", false}, {"NI", "S", "2.6", false}, {"NI", "SE", "2.6", false},
        {"O", "H", "1.4", true},
        {"P", "F", "2.0", false}, {"P", "O", "2.0", false},
        {"PD", "C", "2.6", false}, {"PD", "CL", "2.6", false}, {"PD", "N", "2.6", false}, {"PD", "P", "2.6", false},
        {"PD", "S", "2.6", false}, {"PD", "SE", "2.6", false},
        {"PT", "C", "2.6", false}, {"PT", "CL", "2.6", false}, {"PT", "N", "2.6", false}, {"PT", "O", "2.6", false},
        {"PT", "P", "2.6", false}, {"PT", "S", "2.6", false}, {"PT", "SE", "2.6", false},
        {"RE", "C", "2.6", false}, {"RE", "CL", "2.6", false}, {"RE", "N", "2.6", false}, {"RE", "O", "2.6", false},
        {"RE", "P", "2.6", false}, {"RE", "S", "2.6", false}, {"RE", "SE", "2.6", false},
        {"RU", "C", "2.6", false}, {"RU", "CL", "2.6", false}, {"RU", "N", "2.6", false}, {"RU", "O", "2.6", false},
        {"RU", "P", "2.6", false}, {"RU", "S", "2.6", false}, {"RU", "SE", "2.6", false},
        {"S", "F", "2.0", false}, {"S", "O", "2.0", false},
        {"SB", "SB", "3.0", false},
        {"SE", "O", "2.0", false},
        {"SI", "SI", "2.4", false}, {"SI", "C", "2.", false}, {"SI", "H", "2.", true}, {"SI", "N", "2.4", false},
        {"SI", "O", "2.4", false},
        {"SN", "C", "2.", false}, {"SN", "CL", "2.", false}, {"SN", "F", "2.", false}, {"SN", "N", "2.", false},
        {"SN", "O", "2.", false}, {"SN", "S", "2.", false}, {"SN", "SE", "2.", false},
        {"SR", "N", "2.9", false}, {"SR", "O", "2.9", false}, {"SR", "CL", "2.9", false},
        {"TI", "N", "2.6", false}, {"TI", "O", "2.6", false}, {"TI", "CL", "2.6", false},
        {"U", "O", "2.9", false},
        {"V", "O", "2.9", false},
        {"Y", "CL", "2.9", false}, {"Y", "N", "2.9", false}, {"Y", "O", "2.9", false}, {"Y", "P", "2.6", false},
        {"Y", "S", "2.6", false}, {"Y", "SE", "2.6", false},
        {"YB", "CL", "2.9", false}, {"YB", "N", "2.9", false}, {"YB", "O", "2.9", false}, {"YB", "P", "2.6", false},
        {"YB", "S", "2.6", false}, {"YB", "SE", "2.6", false},
        {"ZN", "CL", "2.6", false}, {"ZN", "N", "2.6", false}, {"ZN", "O", "2.6", false}, {"ZN", "P", "2.6", false},
        {"ZN", "S", "2.6", false}, {"ZN", "SE", "2.6", false},
        {"ZR", "CL", "2.9", false}, {"ZR", "N", "2.9", false}, {"ZR", "O", "2.9", false}, {"ZR", "P", "2.6", false},
        {"ZR", "S", "2.6", false}, {"ZR", "SE", "2.6", false},
    };
    return rules;
}

std::string Scene_Rule_Text(const Scene_Connection_Rule& rule) {
    const std::size_t second_width = rule.first == "SN" ? 3 : 4;
    return "CONN " + Left_Field(rule.first, 4) + Left_Field(rule.second, second_width) + "0.   " +
           Left_Field(rule.maximum, 4);
}

std::vector<std::string> Scene_Connectivity_Lines(const Scene_Species_Presence& presence, bool no_hydrogen, bool poly,
                                                  std::string_view bond_radius, std::string_view hydrogen_bond_radius,
                                                  std::string_view connectivity_label,
                                                  std::string_view connectivity_species) {
    using LTMD_Text_Utilities::Trim_Right;
    std::vector<std::string> lines;
    for (const Scene_Connection_Rule& rule : Scene_Connection_Rules()) {
        if (!presence.Has(rule.first)) continue;
        if (rule.second != rule.first && !presence.Has(rule.second)) continue;
        if (rule.hydrogen && no_hydrogen) continue;
        lines.push_back(Scene_Rule_Text(rule) + std::string(Trim_Right(rule.hydrogen ? hydrogen_bond_radius : bond_radius)));
    }
    const std::string_view polyhedron = " COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0";
    if (!poly)
        lines.push_back("!POLY Ni1 COLOR 1 1 0 0.5 EDGES RADIUS 1. EDGECOL 1 1 0");
    else if (connectivity_species.starts_with('?'))
        lines.push_back("POLY ???" + std::string(polyhedron));
    else
        lines.push_back("POLY " + U_CASE(Trim_Right(connectivity_label)) + std::string(polyhedron));
    return lines;
}

}  // namespace Calculator
