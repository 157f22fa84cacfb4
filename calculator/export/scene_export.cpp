#include "calculator/export/scene_export.hpp"

#include <algorithm>

#include "calculator/export/export_files.hpp"
#include "calculator/export/scene_connectivity.hpp"
#include "calculator/geometry/connectivity.hpp"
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

}  // namespace

std::vector<std::string> Scene_File_Lines() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    const bool poly = K.CREATE_SCN_POLY, mole = K.CREATE_SCN_MOLE, no_h = K.CREATE_SCN_NO_H;

    const std::string bond_radius = poly ? "RADIUS 0." : "RADIUS 1.";
    const std::string hydrogen_bond_radius = "RADIUS 0.5";
    const std::string atom_radius = poly ? "RADIUS 0." : "RADIUS 1.";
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
        const std::string label(Trim_Right(A.ATOM_LABEL[i]));
        if (!label.empty() && (label[0] == 'Q' || label[0] == 'q')) continue;  // a residual peak
        const std::string element = U_CASE(Trim_Right(species));
        const std::string* radius = &atom_radius;
        if (element == "H") {
            if (no_h) continue;
            radius = &hydrogen_radius;
        } else if (element == "C" || element == "N" || element == "O") {
            radius = &light_radius;
        }
        lines.push_back("ATOM " + Left_Field(U_CASE(A.ATOM_LABEL[i]), 6) + Left_Field(U_CASE(species), 4) +
                        runtime::Format("(3(1X,F8.5))", A.ATOM_COORD[i]) + "  " + *radius);
    }

    for (std::string& line : Scene_Connectivity_Lines(presence, no_h, poly, bond_radius, hydrogen_bond_radius,
                                                      K.CONN_ATOM, K.CONN_CENTRAL_SPECIES))
        lines.push_back(std::move(line));
    return lines;
}

void CREATE_SCN_FILE(std::string_view input_file, std::string_view kind) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_scn_file");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.KEYWORD_SG) return Framed(" Space group has be known. Please enter SPGR instruction !");
    if (Shared_State().ATOM_LIST_DATA.atom_count <= 0) return Framed(" No atoms. Please enter ATOM instruction !");

    const std::string name = Export_File_Name(input_file, kind, ".SCN", "vernadin.SCN");
    if (!Write_Export_File(name, Scene_File_Lines())) return;
    Framed("   >> " + name + " (for scenexa) file has been created.");

    // The viewer gets the file name as its one argument, never through a shell.
    if (!K.CREATE_SCN_RUN) return;
    const std::string failure = runtime::Run_Program({"scenexa", name});
    if (!failure.empty()) Framed("  !! " + failure + " !!");
}

}  // namespace Calculator
