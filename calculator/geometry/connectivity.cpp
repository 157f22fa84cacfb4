#include "calculator/geometry/connectivity.hpp"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "calculator/geometry/bond_distributions.hpp"
#include "calculator/geometry/connectivity_report.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/current_space_group.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/private_folder.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The position of the sign of a species text ("+" before "-"), npos when it has none.
std::size_t Sign_Position(std::string_view text) {
    const auto plus = text.find('+');
    return plus != std::string_view::npos ? plus : text.find('-');
}

bool Is_Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Same 8-character labels, letter case ignored.
bool Same_Label(std::string_view a, std::string_view b) {
    return U_CASE(Trim_Right(a.substr(0, std::min<std::size_t>(a.size(), 8)))) ==
           U_CASE(Trim_Right(b.substr(0, std::min<std::size_t>(b.size(), 8))));
}

constexpr int Connectivity_Unit = 45;
constexpr const char* Connectivity_File = "nexalo.out";

void Report_Bond_Valence_Failure() {
    WRITE_INFO("");
    WRITE_INFO("   Species on list: " + std::string(Trim_Right(LTMD_Bond_Valence::Bond_Valence_Error_Message)));
    WRITE_INFO("    ==> PROGRAM NEXALO finished in error!");
    WRITE_INFO("");
}

}  // namespace

void GET_SPECIE_FROM_TYPE(std::string_view LABEL, std::string& specie, std::size_t length) {
    const std::string_view text = Trim_Right(LABEL);
    std::string element(text);
    const auto p = Sign_Position(text);
    if (p != std::string_view::npos) {
        std::size_t end = p;
        // The charge digits written before the sign belong to the charge.
        if (p + 1 == text.size())
            while (end > 0 && Is_Digit(text[end - 1])) --end;
        element = std::string(text.substr(0, end));
    }
    element.resize(length, ' ');
    specie = element;
}

void GET_CHARGE_FROM_SPECIE(std::string_view LABEL, int& charge) {
    const std::string_view text = Trim_Right(LABEL);
    const auto p = Sign_Position(text);
    if (p == std::string_view::npos) return;
    int value = 0;
    bool digits = false;
    std::size_t i = p + 1;
    while (i < text.size() && Is_Digit(text[i])) {
        value = value * 10 + (text[i] - '0');
        digits = true;
        ++i;
    }
    if (!digits) {
        std::size_t start = p;
        while (start > 0 && Is_Digit(text[start - 1])) --start;
        for (std::size_t j = start; j < p; ++j) {
            value = value * 10 + (text[j] - '0');
            digits = true;
        }
    }
    if (!digits) value = 1;
    charge = text[p] == '-' ? -value : value;
}

namespace {

// Whether atom i is of the species CONN_SPECIES.
bool Species_Equal(const Atom_List_Data& atoms, const Keyword_Flags& flags, int i, bool ignore_case) {
    const std::string_view typ = Trim_Right(atoms.ATOM_TYP[static_cast<std::size_t>(i)]);
    const std::string_view wanted = Trim_Right(flags.CONN_SPECIES);
    return ignore_case ? U_CASE(typ) == U_CASE(wanted) : typ == wanted;
}

// The polyhedron road: atom by atom through the polyhedron routine, nothing else.
void Polyhedra_Of_Request(Keyword_Flags& flags, const Atom_List_Data& atoms, int atom_count) {
    if (flags.CONN_ALL) {
        for (int i = 0; i < atom_count; ++i) {
            flags.CONN_ATOM = atoms.ATOM_LABEL[static_cast<std::size_t>(i)];
            CALCUL_CONNECT_ROUTINE();
        }
    } else if (flags.CONN_ALL_SPECIES) {
        for (int i = 0; i < atom_count; ++i) {
            if (!Species_Equal(atoms, flags, i, false)) continue;
            flags.CONN_ATOM = atoms.ATOM_LABEL[static_cast<std::size_t>(i)];
            flags.CONN_OUT[static_cast<std::size_t>(i)] = true;
            CALCUL_CONNECT_ROUTINE();
        }
    } else {
        CALCUL_CONNECT_ROUTINE();
    }
}

// The central atom (or, for a species, every atom of it, marked in CONN_OUT) and its species;
// false, reported, when no atom has the label asked for.
bool Find_Central_Atom(Keyword_Flags& flags, const Atom_List_Data& atoms, int atom_count) {
    bool ATOM_OK = false;
    flags.CONN_CENTRAL_POSITION = 0;
    for (int i = 0; i < atom_count; ++i) {
        if (flags.CONN_ALL_SPECIES) {
            if (!Species_Equal(atoms, flags, i, true)) continue;
            flags.CONN_ATOM = atoms.ATOM_LABEL[static_cast<std::size_t>(i)];
            flags.CONN_OUT[static_cast<std::size_t>(i)] = true;
        }
        std::string element;
        GET_SPECIE_FROM_TYPE(atoms.ATOM_TYP[static_cast<std::size_t>(i)], element, 8);
        if (Same_Label(flags.CONN_ATOM, atoms.ATOM_LABEL[static_cast<std::size_t>(i)])) {
            flags.CONN_CENTRAL_SPECIES = element;
            flags.CONN_CENTRAL_POSITION = i + 1;
            ATOM_OK = true;
            if (!flags.CONN_ALL_SPECIES) break;
        }
    }
    if (!ATOM_OK) {
        WRITE_INFO("");
        WRITE_INFO(" Wrong atom for connectivity calculations !");
        WRITE_INFO("");
    }
    return ATOM_OK;
}

// The library model of the structure: the space group of SPG_symbol and the atom list Atm_list
// (multiplicities the atoms lack are worked out); false, reported, for a group without operators.
bool Build_Library_Model(Atom_List_Data& atoms, int atom_count) {
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "construct SPG");
    CREATE_CELL_OBJECT();
    auto& SPG = Shared_State().SYMMETRY_DATA.SPG;
    Build_Current_Space_Group();
    if (SPG.Multiplicity <= 0) {
        WRITE_INFO("");
        WRITE_INFO(" Wrong space group for connectivity calculations !");
        WRITE_INFO("");
        return false;
    }
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "construct Atm_list");
    auto& list = Shared_State().Atm_list;
    LTMD_Atom_Lists::Allocate_Atom_List(atom_count, list);
    for (int i = 0; i < atom_count && i < static_cast<int>(list.Atom.size()); ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto& atom = list.Atom[k];
        const auto& x = atoms.ATOM_COORD[k];
        if (atoms.ATOM_MULT[k] <= 0)
            atoms.ATOM_MULT[k] = LTMD_Space_Group_Operations::Site_Multiplicity({x[0], x[1], x[2]}, SPG);
        atom.Label = atoms.ATOM_LABEL[k];
        atom.Label.resize(20, ' ');
        GET_SPECIE_FROM_TYPE(atoms.ATOM_TYP[k], atom.Chem_Symbol, 2);
        atom.Biso = atoms.ATOM_BISO[k];
        atom.X = {x[0], x[1], x[2]};
        atom.X_Std = {0.0f, 0.0f, 0.0f};
        atom.Multiplicity = atoms.ATOM_MULT[k];
        atom.Occ = static_cast<float>(atom.Multiplicity) / static_cast<float>(SPG.Multiplicity);
        int CHARGE_Q = 0;
        GET_CHARGE_FROM_SPECIE(atoms.ATOM_TYP[k], CHARGE_Q);
        atom.Charge = static_cast<float>(CHARGE_Q);
        atom.Info = std::string(40, ' ');
    }
    return true;
}

// The bond-valence sums of the atom list into the listing; false, reported, when the library
// has no bond-valence parameters for its species.
bool Write_Bond_Valence_Sums() {
    namespace BV = LTMD_Bond_Valence;
    const auto& atoms = Shared_State().Atm_list;
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "calcul BVS (LTMD)");
    BV::Bond_Valence_Atom_List_Type list;
    BV::Allocate_Bond_Valence_Atom_List(atoms.N_Atoms, list);
    // Each bond is weighted by the chemical occupancy of the neighbour (a half-occupied site
    // gives half a bond): the library takes the atoms' Occ as those fractions when no general
    // multiplicity is given (with one, it would take them relative to the first atom).
    const auto& occupancy = Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC;
    for (std::size_t i = 0; i < list.Atoms.size() && i < atoms.Atom.size(); ++i) {
        list.Atoms[i] = atoms.Atom[i];
        const float fraction = i < occupancy.size() ? occupancy[i] : 1.0f;
        list.Atoms[i].Occ = std::isfinite(fraction) && fraction > 0.0f ? fraction : 1.0f;
        list.Atoms[i].Occ_Std = 0.0f;
    }
    BV::Clear_Bond_Valence_Error();
    BV::Set_Species_From_Atoms(list, std::nullopt, 20.0f);
    if (!BV::Bond_Valence_Error) BV::Set_Bond_Valence_Tables(list);
    if (BV::Bond_Valence_Error) {
        Report_Bond_Valence_Failure();
        BV::Deallocate_Bond_Valence_Atom_List(list);
        return false;
    }
    // The sums go into the listing; the library's summary file is written into a folder of the
    // run's own and removed with it, so no file is left in the user's folder.
    const runtime::Private_Folder scratch;
    if (scratch.Ok())
        BV::Calc_BVS(list, Connectivity_Unit, std::nullopt, std::nullopt, (scratch.path() / "conn").string());
    else
        BV::Calc_BVS(list, Connectivity_Unit);
    BV::Deallocate_Bond_Valence_Atom_List(list);
    return true;
}

}  // namespace

void CALCUL_CONNECTIVITY_ATOM() {
    auto& flags = Shared_State().KEYWORD_FLAGS;
    auto& atoms = Shared_State().ATOM_LIST_DATA;
    const int atom_count = std::min(atoms.atom_count, Max_Atoms);
    flags.CONN_OUT.fill(false);

    if (flags.CONN_VOL || flags.CONN_SHAPE) {
        Polyhedra_Of_Request(flags, atoms, atom_count);
        return;
    }

    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_connectivity_atom");
    if (!flags.CONN_ALL && !Find_Central_Atom(flags, atoms, atom_count)) return;
    if (!Build_Library_Model(atoms, atom_count)) return;

    auto& list = Shared_State().Atm_list;
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(Connectivity_Unit, Connectivity_File, options).ok()) {
        WRITE_INFO("");
        WRITE_INFO(" Unable to create the nexalo.out file !");
        WRITE_INFO("");
        LTMD_Atom_Lists::Free_Atom_List(list);
        return;
    }
    const float dmax = Shared_State().SETTINGS_DATA.CONN_dmax;
    // The calculator keeps no standard deviations of the coordinates, so an esd propagated from
    // the cell's alone would understate a distance's uncertainty many times over (0.00004 A for
    // a bond a refinement gives as 0.003): the distances are listed without esds.
    LTMD_Unit_Cell::Cell_Type cell = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    cell.Lengths_Std = {0.0f, 0.0f, 0.0f};
    cell.Angles_Std = {0.0f, 0.0f, 0.0f};
    LTMD_Distance_Geometry::Write_Restraints_File(dmax, flags.CONN_ANG ? dmax : 0.0f, cell,
                                                  Shared_State().SYMMETRY_DATA.SPG, list, Connectivity_Unit);
    CALC_PDB(list, dmax, Connectivity_Unit);

    if (flags.CONN_BVS && !Write_Bond_Valence_Sums()) {
        LTMD_Atom_Lists::Free_Atom_List(list);
        (void)runtime::Close(Connectivity_Unit);
        return;
    }
    LTMD_Atom_Lists::Free_Atom_List(list);
    (void)runtime::Close(Connectivity_Unit);

    LIST_CONNECTIVITY();

    if (!Shared_State().SETTINGS_DATA.Keep_nexalo_out) {
        std::error_code ignored;
        std::filesystem::remove(Connectivity_File, ignored);
    }
    // The bond lines collected for the CIF writer are released.
    Shared_State().CIF_DIST.TEXT.clear();
    Shared_State().CIF_DIST.TEXT.shrink_to_fit();
    Shared_State().CIF_DIST.line_count = 0;
}

}  // namespace Calculator
