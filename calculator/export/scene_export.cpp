#include "calculator/export/scene_export.hpp"

#include <algorithm>

#include "calculator/export/export_files.hpp"
#include "calculator/export/scene_connectivity.hpp"
#include "calculator/geometry/connectivity.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/atomic_features.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

void Framed(const std::string& text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

// The radius text of an atom drawn inside polyhedra: the atomic radius of its element in the
// calculator's element table, or the usual "RADIUS 1." for a species the table has no radius
// for (a blank species, D).
std::string Element_Radius_Text(std::string_view element) {
    Fill_Atomic_Labels_And_Features();
    if (!element.empty())
        for (int z = 1; z <= Atom_Entry_Count; ++z) {
            const Atomic_Features_Type& entry = Atom_Entry(z);
            if (entry.SYMB == element && entry.RADIUS > 0.0f)
                return "RADIUS " + std::string(LTMD_Text_Utilities::Trim_Blanks(runtime::Format("(F6.2)", entry.RADIUS)));
        }
    return "RADIUS 1.";
}

// Whether atom i gets an atom line: residual peaks never, hydrogen atoms not under NO_H.
bool Has_Atom_Line(const Atom_List_Data& A, std::size_t i, bool no_h) {
    const std::string label(Trim_Right(A.ATOM_LABEL[i]));
    if (!label.empty() && (label[0] == 'Q' || label[0] == 'q')) return false;
    std::string species;
    GET_SPECIE_FROM_TYPE(A.ATOM_TYP[i], species, 4);
    return !(no_h && U_CASE(Trim_Right(species)) == "H");
}

// The label of atom i as its atom line writes it (upper case, 6 characters), without blanks.
std::string Atom_Line_Label(const Atom_List_Data& A, std::size_t i) {
    return std::string(Trim_Right(Left_Field(U_CASE(A.ATOM_LABEL[i]), 6)));
}

// The polyhedron centres the last connectivity request named, as the atom lines name them, once
// each: the atoms of its species for CONN ALL_<species> (those the run marked), the atom of its
// label for CONN <atom>; none for CONN ALL, which names no centre, or before any request.
std::vector<std::string> Polyhedron_Centres(const Keyword_Flags& K, const Atom_List_Data& A, std::size_t count,
                                            bool no_h) {
    std::vector<std::string> centres;
    if (K.CONN_ALL) return centres;
    const std::string wanted = U_CASE(Trim_Right(K.CONN_ATOM));
    for (std::size_t i = 0; i < count; ++i) {
        const bool named = K.CONN_ALL_SPECIES ? i < K.CONN_OUT.size() && K.CONN_OUT[i]
                                              : U_CASE(Trim_Right(A.ATOM_LABEL[i])) == wanted;
        if (!named || !Has_Atom_Line(A, i, no_h)) continue;
        std::string label = Atom_Line_Label(A, i);
        if (!label.empty() && std::find(centres.begin(), centres.end(), label) == centres.end())
            centres.push_back(std::move(label));
    }
    return centres;
}

}  // namespace

std::vector<std::string> Scene_File_Lines() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    const bool poly = K.CREATE_SCN_POLY, mole = K.CREATE_SCN_MOLE, no_h = K.CREATE_SCN_NO_H;

    const std::string bond_radius = poly ? "RADIUS 0." : "RADIUS 1.";
    const std::string hydrogen_bond_radius = "RADIUS 0.5";
    const std::string atom_radius = "RADIUS 1.";
    const std::string hydrogen_radius = "RADIUS 0.3";
    const std::string light_radius = "RADIUS 0.8";  // C, N and O

    const std::size_t count = std::size_t(std::clamp(A.atom_count, 0, Max_Atoms));
    const std::string symbol(Trim_Right(Shared_State().SYMMETRY_DATA.SPG_symbol));
    std::vector<std::string> lines = {"!  File for Scenexa (created by VERNADIN)",
                                      "TITLE   " + std::string(Trim_Right(K.MAIN_TITLE))};
    if (mole) {
        lines.push_back("! next line is commented : only the asymetric unit cell is drawn");
        lines.push_back("!SPACEG  " + symbol);
    } else {
        lines.push_back("SPACEG  " + symbol);
    }
    lines.push_back("CELL  " + runtime::Format("(3(1X,F8.4),3(1X,F8.3))", Shared_State().CELL_AND_BEAM_DATA.PARAM) +
                    "   DISPLAY MULTIPLE");
    if (mole && count > 0) {
        // The box fitted to every atom, residual peaks and hydrogen atoms included.
        std::array<float, 3> low = A.ATOM_COORD[0], high = A.ATOM_COORD[0];
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                low[j] = std::min(low[j], A.ATOM_COORD[i][j]);
                high[j] = std::max(high[j], A.ATOM_COORD[i][j]);
            }
        std::string box = "BOX";
        for (std::size_t j = 0; j < 3; ++j)
            box += runtime::Format("(2X,F6.2,2X,F6.2)", 0.99f * low[j], 1.01f * high[j]);
        lines.push_back(box);
    } else {
        lines.push_back("BOX  -0.15  1.15  -0.15 1.15  -0.15 1.15");
    }

    Scene_Species_Presence presence;
    for (std::size_t i = 0; i < count; ++i) {
        std::string species;
        GET_SPECIE_FROM_TYPE(A.ATOM_TYP[i], species, 4);
        presence.Mark(species);
        if (!Has_Atom_Line(A, i, no_h)) continue;  // a residual peak, or hydrogen under NO_H
        const std::string element = U_CASE(Trim_Right(species));
        // Inside polyhedra the other atoms are drawn at their element's radius.
        std::string radius = poly ? Element_Radius_Text(element) : atom_radius;
        if (element == "H")
            radius = hydrogen_radius;
        else if (element == "C" || element == "N" || element == "O")
            radius = light_radius;
        // A label that fills its six columns keeps a blank before the species: the viewer reads
        // the line word by word.
        std::string label = Left_Field(U_CASE(A.ATOM_LABEL[i]), 6);
        if (label.back() != ' ') label += ' ';
        lines.push_back("ATOM " + label + Left_Field(U_CASE(species), 4) +
                        runtime::Format("(3(1X,F8.5))", A.ATOM_COORD[i]) + "  " + radius);
    }

    for (std::string& line : Scene_Connectivity_Lines(presence, no_h, poly, bond_radius, hydrogen_bond_radius,
                                                      Polyhedron_Centres(K, A, count, no_h)))
        lines.push_back(std::move(line));
    return lines;
}

void CREATE_SCN_FILE(std::string_view input_file, std::string_view kind) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_scn_file");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.KEYWORD_SG) return Framed(" Space group has be known. Please enter SPGR instruction !");
    if (Shared_State().ATOM_LIST_DATA.atom_count <= 0) return Framed(" No atoms. Please enter ATOM instruction !");

    const std::string name = Export_File_Name(input_file, kind, ".SCN", "vernadin.SCN");
    const std::vector<std::string> lines = Scene_File_Lines();
    if (!Write_Export_File(name, lines)) return;
    Framed("   >> " + name + " (for scenexa) file has been created.");
    if (std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("POLY ???"); }))
        Framed("   >> No polyhedron centre named (POLY ??? written): CONN <atom> or CONN ALL_<species> names one.");

    // The viewer gets the file name as its one argument, never through a shell.
    if (!K.CREATE_SCN_RUN) return;
    const std::string failure = runtime::Run_Program({"scenexa", name});
    if (!failure.empty()) Framed("  !! " + failure + " !!");
}

}  // namespace Calculator
