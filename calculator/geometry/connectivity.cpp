#include "calculator/geometry/connectivity.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "calculator/geometry/bond_distributions.hpp"
#include "calculator/geometry/connectivity_report.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/crystal/atom_lists_records.hpp"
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

void CALCUL_CONNECTIVITY_ATOM() {
    auto& flags = KEYWORD_FLAGS;
    auto& atoms = ATOM_LIST_DATA;
    const int atom_count = std::min(atoms.atom_count, Max_Atoms);
    flags.CONN_OUT.fill(false);

    const auto species_equal = [&](int i, bool ignore_case) {
        const std::string_view typ = Trim_Right(atoms.ATOM_TYP[static_cast<std::size_t>(i)]);
        const std::string_view wanted = Trim_Right(flags.CONN_SPECIES);
        return ignore_case ? U_CASE(typ) == U_CASE(wanted) : typ == wanted;
    };

    // The polyhedron road: atom by atom through the polyhedron routine, nothing else.
    if (flags.CONN_VOL || flags.CONN_SHAPE) {
        if (flags.CONN_ALL) {
            for (int i = 0; i < atom_count; ++i) {
                flags.CONN_ATOM = atoms.ATOM_LABEL[static_cast<std::size_t>(i)];
                CALCUL_CONNECT_ROUTINE();
            }
        } else if (flags.CONN_ALL_SPECIES) {
            for (int i = 0; i < atom_count; ++i) {
                if (!species_equal(i, false)) continue;
                flags.CONN_ATOM = atoms.ATOM_LABEL[static_cast<std::size_t>(i)];
                flags.CONN_OUT[static_cast<std::size_t>(i)] = true;
                CALCUL_CONNECT_ROUTINE();
            }
        } else {
            CALCUL_CONNECT_ROUTINE();
        }
        return;
    }

    if (DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_connectivity_atom");
    if (!flags.CONN_ALL) {
        bool ATOM_OK = false;
        for (int i = 0; i < atom_count; ++i) {
            if (flags.CONN_ALL_SPECIES) {
                if (!species_equal(i, true)) continue;
                flags.CONN_ATOM = atoms.ATOM_LABEL[static_cast<std::size_t>(i)];
                flags.CONN_OUT[static_cast<std::size_t>(i)] = true;
            }
            std::string element;
            GET_SPECIE_FROM_TYPE(atoms.ATOM_TYP[static_cast<std::size_t>(i)], element, 8);
            if (Same_Label(flags.CONN_ATOM, atoms.ATOM_LABEL[static_cast<std::size_t>(i)])) {
                flags.CONN_CENTRAL_SPECIES = element;
                ATOM_OK = true;
                if (!flags.CONN_ALL_SPECIES) break;
            }
        }
        if (!ATOM_OK) {
            WRITE_INFO("");
            WRITE_INFO(" Wrong atom for connectivity calculations !");
            WRITE_INFO("");
            return;
        }
    }

    // The library model of the structure.
    if (DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "construct SPG");
    CREATE_CELL_OBJECT();
    auto& SPG = SYMMETRY_DATA.SPG;
    LTMD_Space_Group_Operations::Set_SpaceGroup(SYMMETRY_DATA.SPG_symbol, SPG);
    if (SPG.Multiplicity <= 0) {
        WRITE_INFO("");
        WRITE_INFO(" Wrong space group for connectivity calculations !");
        WRITE_INFO("");
        return;
    }
    if (DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "construct Atm_list");
    LTMD_Atom_Lists::Allocate_Atom_List(atom_count, Atm_list);
    for (int i = 0; i < atom_count && i < static_cast<int>(Atm_list.Atom.size()); ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto& atom = Atm_list.Atom[k];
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

    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(Connectivity_Unit, Connectivity_File, options).ok()) {
        WRITE_INFO("");
        WRITE_INFO(" Unable to create the nexalo.out file !");
        WRITE_INFO("");
        LTMD_Atom_Lists::Free_Atom_List(Atm_list);
        return;
    }
    const float dmax = SETTINGS_DATA.CONN_dmax;
    LTMD_Distance_Geometry::Write_Restraints_File(dmax, flags.CONN_ANG ? dmax : 0.0f, CELL_AND_BEAM_DATA.CRYSTAL_CELL,
                                                  SPG, Atm_list, Connectivity_Unit);
    CALC_PDB(Atm_list, dmax, Connectivity_Unit);

    if (flags.CONN_BVS) {
        namespace BV = LTMD_Bond_Valence;
        if (DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "calcul BVS (LTMD)");
        BV::Bond_Valence_Atom_List_Type list;
        BV::Allocate_Bond_Valence_Atom_List(Atm_list.N_Atoms, list);
        for (std::size_t i = 0; i < list.Atoms.size() && i < Atm_list.Atom.size(); ++i) list.Atoms[i] = Atm_list.Atom[i];
        BV::Clear_Bond_Valence_Error();
        BV::Set_Species_From_Atoms(list, SPG.Multiplicity, 20.0f);
        if (!BV::Bond_Valence_Error) BV::Set_Bond_Valence_Tables(list);
        if (BV::Bond_Valence_Error) {
            Report_Bond_Valence_Failure();
            BV::Deallocate_Bond_Valence_Atom_List(list);
            LTMD_Atom_Lists::Free_Atom_List(Atm_list);
            (void)runtime::Close(Connectivity_Unit);
            return;
        }
        // The sums go into the listing; the library's summary file is written into a folder of
        // the run's own and removed with it, so no file is left in the user's folder.
        const runtime::Private_Folder scratch;
        if (scratch.Ok())
            BV::Calc_BVS(list, Connectivity_Unit, std::nullopt, std::nullopt, (scratch.path() / "conn").string());
        else
            BV::Calc_BVS(list, Connectivity_Unit);
        BV::Deallocate_Bond_Valence_Atom_List(list);
    }
    LTMD_Atom_Lists::Free_Atom_List(Atm_list);
    (void)runtime::Close(Connectivity_Unit);

    LIST_CONNECTIVITY();

    if (!SETTINGS_DATA.Keep_nexalo_out) {
        std::error_code ignored;
        std::filesystem::remove(Connectivity_File, ignored);
    }
    // The bond lines collected for the CIF writer are released.
    CIF_DIST.TEXT.clear();
    CIF_DIST.TEXT.shrink_to_fit();
    CIF_DIST.line_count = 0;
}

}  // namespace Calculator
