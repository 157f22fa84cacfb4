// Bond-valence atom lists: allocation, species of the atoms and their radii, the error pair.
#include <algorithm>
#include <cmath>

#include "library/geometry/bond_valence.hpp"
#include "library/geometry/bond_valence_internal.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/text_state.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Bond_Valence {

namespace BV_Data = LTMD_Bond_Valence_Data;
using detail::Field;
using LTMD_Text_Utilities::Trim_Right;

void Clear_Bond_Valence_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Bond_Valence_Error, Bond_Valence_Error_Message); }

void Set_Bond_Valence_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Bond_Valence_Error, Bond_Valence_Error_Message, message, Error_Message_Length);
}

void Allocate_Bond_Valence_Atom_List(int n, Bond_Valence_Atom_List_Type& list) {
    list.Atom_Count = n;
    list.Species_Count = 0;
    list.Anion_Count = 0;
    list.Cation_Count = 0;
    list.Tolerance = 20.0f;
    list.Cell_Atom_Total = 0.0f;
    Site_Atom_Type atom;
    LTMD_Atom_Lists::Set_Atom_Defaults(atom);
    list.Atoms.assign(std::size_t(std::max(n, 0)), atom);
}

void Deallocate_Bond_Valence_Atom_List(Bond_Valence_Atom_List_Type& list) {
    list.Atoms.clear();
    list.Atoms.shrink_to_fit();
    list.Atom_Count = 0;
    list.Species_Count = 0;
    list.Anion_Count = 0;
    list.Cation_Count = 0;
}

void Ion_Effective_Radius(std::string_view symbol, float& radius) {
    // Any row of the key counts: a row without its other values may still hold its element's
    // radius (or the anion's own), and a row without one holds 0.
    radius = 0.0f;
    if (BV_Data::Ion_Data_Table.empty()) BV_Data::Fill_Ion_Data_Table();
    const std::string_view key = Trim_Right(symbol);
    bool found = false;
    for (const BV_Data::Ion_Data_Type& r : BV_Data::Ion_Data_Table)
        if (Trim_Right(r.Ion_Symbol) == key) {
            radius = r.Effective_Radius;
            found = true;
            break;
        }
    if (!found || radius < 0.01f) radius = 1.0f;
}

namespace {

// The species symbol of an element and an integer charge of 1 to 9 in magnitude: the element
// in upper case, the sign and the digit, without blanks ("FE+3", "O-2").
std::string Species_Symbol(std::string_view chem_symbol, int charge) {
    const std::string element = LTMD_Text_Utilities::Upper_Case_Copy(Field(chem_symbol, 2));
    std::string sign_digit = runtime::Format("(I2)", charge);
    if (charge > 0) sign_digit[0] = '+';
    return std::string(Trim_Right(Field(LTMD_Text_Utilities::Remove_Blanks(element + sign_digit), Species_Symbol_Length)));
}

// Element and charge digit of a species symbol, split at its sign.
struct Split_Symbol {
    std::string element;
    int charge = 0;
};

Split_Symbol Split_At_Sign(std::string_view symbol) {
    Split_Symbol s;
    std::size_t k = symbol.find('+');
    if (k == std::string_view::npos) k = symbol.find('-');
    if (k == std::string_view::npos) return s;
    s.element = std::string(symbol.substr(0, k));
    const std::string_view digits = symbol.substr(k + 1);
    const int digit = digits.empty() || digits[0] < '0' || digits[0] > '9' ? 0 : digits[0] - '0';
    s.charge = symbol[k] == '-' ? -digit : digit;
    return s;
}

// Cation radius by the options; a radius below 0.01 becomes 0.8.
float Cation_Radius(const std::string& symbol, bool covalent, bool soft) {
    const Split_Symbol s = Split_At_Sign(symbol);
    float radius = 0.0f;
    if (!covalent)
        LTMD_Element_Scattering_Data::Element_Ionic_Radius(s.element, s.charge, radius);
    else if (!soft)
        LTMD_Element_Scattering_Data::Element_Covalent_Radius(s.element, radius);
    else
        Ion_Effective_Radius(symbol, radius);
    return radius < 0.01f ? 0.8f : radius;
}

float Anion_Radius(const std::string& symbol, bool covalent, bool soft) {
    const int k = BV_Data::Bond_Valence_Anion_Column(symbol);
    // An anion outside the list has no parameters in any table; it is given a radius all the
    // same, as a cation would get one, so that no routine reads an undefined one.
    if (k == 0) return Cation_Radius(symbol, covalent, soft);
    float radius = 0.0f;
    if (!covalent)
        radius = Bond_Valence_Anion_Radii[std::size_t(k - 1)];
    else if (!soft)
        LTMD_Element_Scattering_Data::Element_Covalent_Radius(Field(symbol, Species_Symbol_Length), radius);
    else
        Ion_Effective_Radius(symbol, radius);
    return radius;
}

// Integer charge of an atom, or a refusal message.
bool Integer_Charge(const Site_Atom_Type& atom, int& charge, std::string& message) {
    const std::string label = Field(atom.Label, LTMD_Atom_Lists::Label_Length);
    if (!std::isfinite(atom.Charge) || std::abs(atom.Charge) >= 9.5f) {
        message = " The Atom " + label + "has a charge beyond 9 in magnitude";
        return false;
    }
    charge = int(std::lround(atom.Charge));
    if (charge == 0) {
        message = " The Atom " + label + "has not charge";
        return false;
    }
    return true;
}

}  // namespace

void Set_Species_From_Atoms(Bond_Valence_Atom_List_Type& list, std::optional<int> general_multiplicity,
                            std::optional<float> tolerance, std::optional<bool> covalent, std::optional<bool> soft) {
    if (list.Atom_Count <= 0) return;  // no atoms: nothing to do
    const int n = detail::Held_Atoms(list);
    if (n < 0) {
        Set_Bond_Valence_Error(" The atom list holds fewer atoms than its count");
        return;
    }
    if (tolerance) list.Tolerance = *tolerance;

    // Occupancy fractions, relative to atom 1 on the general position when m is given.
    std::vector<Site_Atom_Type>& atoms = list.Atoms;
    if (general_multiplicity) {
        const float m = float(*general_multiplicity);
        for (int i = 0; i < n; ++i)
            if (atoms[std::size_t(i)].Multiplicity < 1) {
                Set_Bond_Valence_Error(" The Atom " + Field(atoms[std::size_t(i)].Label, LTMD_Atom_Lists::Label_Length) +
                                       "has no site multiplicity");
                return;
            }
        const float first = atoms[0].Occ * m / float(atoms[0].Multiplicity);
        if (!(first != 0.0f) || !std::isfinite(first)) {
            Set_Bond_Valence_Error(" The first atom has no occupancy: occupancy fractions cannot be formed");
            return;
        }
        const float factor = 1.0f / first;
        for (int i = 0; i < n; ++i) {
            Site_Atom_Type& a = atoms[std::size_t(i)];
            const float g = (m / float(a.Multiplicity)) * factor;
            a.Free_Var[0] = a.Occ * g;
            a.Free_Var[1] = a.Occ_Std * g;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            atoms[std::size_t(i)].Free_Var[0] = atoms[std::size_t(i)].Occ;
            atoms[std::size_t(i)].Free_Var[1] = atoms[std::size_t(i)].Occ_Std;
        }
    }
    float total = 0.0f;
    for (int i = 0; i < n; ++i) total += float(atoms[std::size_t(i)].Multiplicity) * atoms[std::size_t(i)].Free_Var[0];
    list.Cell_Atom_Total = total;

    if (soft && BV_Data::Ion_Data_Table.empty()) BV_Data::Fill_Ion_Data_Table();

    // Species of the atoms, in the order the atoms bring them.
    std::vector<std::string> cations, anions;
    std::vector<std::string> symbol_of(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Site_Atom_Type& a = atoms[std::size_t(i)];
        int charge = 0;
        std::string message;
        if (!Integer_Charge(a, charge, message)) {
            Set_Bond_Valence_Error(message);
            return;
        }
        const std::string symbol = Species_Symbol(a.Chem_Symbol, charge);
        symbol_of[std::size_t(i)] = symbol;
        std::vector<std::string>& group = charge > 0 ? cations : anions;
        if (std::find(group.begin(), group.end(), symbol) != group.end()) continue;
        if (int(cations.size() + anions.size()) == Max_Species) {
            Set_Bond_Valence_Error(runtime::Format("(A,I0,A)", " More than ", Max_Species,
                                                  " different species in the atom list, from atom ") +
                                   std::string(Trim_Right(a.Label)));
            return;
        }
        group.push_back(symbol);
    }

    LTMD_Numerics::Sort_Text_Array(cations);
    LTMD_Numerics::Sort_Text_Array(anions);
    list.Cation_Count = int(cations.size());
    list.Anion_Count = int(anions.size());
    list.Species_Count = list.Cation_Count + list.Anion_Count;
    list.Species_Symbols = cations;
    list.Species_Symbols.insert(list.Species_Symbols.end(), anions.begin(), anions.end());

    const bool cov = covalent.has_value(), sft = soft.has_value();
    list.Species_Radii.assign(std::size_t(list.Species_Count), 0.0f);
    for (int j = 0; j < list.Species_Count; ++j) {
        const std::string& s = list.Species_Symbols[std::size_t(j)];
        list.Species_Radii[std::size_t(j)] = j < list.Cation_Count ? Cation_Radius(s, cov, sft) : Anion_Radius(s, cov, sft);
    }

    // Each atom's species: the one its own symbol names.
    for (int i = 0; i < n; ++i) {
        const auto& names = list.Species_Symbols;
        const auto it = std::find(names.begin(), names.end(), symbol_of[std::size_t(i)]);
        atoms[std::size_t(i)].Ind[0] = int(it - names.begin()) + 1;
    }
}

}  // namespace LTMD_Bond_Valence
