// The atom types that stand for user-supplied scattering objects and magnetic or orbital models.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace Refinement_Model {

// Labels of user-supplied scattering objects (1-8) and of magnetic or orbital models (9-15), in
// the order whose positions the scattering set-up reports.
inline constexpr std::array<std::string_view, 15> Scattering_Object_Labels = {
    "SPHS", "PARA", "ELLI", "CYLI", "SASH", "TORE", "SPHE", "ANOM",
    "MPOL", "DIPO", "QUAD", "HXAP", "OCTU", "DISP", "MULT"};

// Object labels that keep their place in the table but have no form factor: an atom of such a
// type would scatter as a point of amplitude 1, so the control-file reader refuses it.
inline constexpr std::array<std::string_view, 1> Objects_Without_Form_Factor = {"TORE"};

// The atom type as the object tables compare it: its first four characters, trailing blanks off.
inline std::string_view Object_Type_Key(std::string_view typ) {
    typ = typ.substr(0, std::min<std::size_t>(typ.size(), 4));
    while (!typ.empty() && typ.back() == ' ') typ.remove_suffix(1);
    return typ;
}

inline bool Object_Has_No_Form_Factor(std::string_view typ) {
    const std::string_view key = Object_Type_Key(typ);
    for (std::string_view label : Objects_Without_Form_Factor)
        if (label == key) return true;
    return false;
}

// The scattering-object labels (1-8) that have a form factor, blank-separated, for messages.
inline std::string Object_Labels_With_Form_Factor() {
    std::string list;
    for (std::size_t i = 0; i < 8; ++i) {
        if (Object_Has_No_Form_Factor(Scattering_Object_Labels[i])) continue;
        if (!list.empty()) list += ' ';
        list += Scattering_Object_Labels[i];
    }
    return list;
}

}  // namespace Refinement_Model
