// The calculator's state: one record, made by the program's main and reached by its routines
// through Shared_State(). A run starts from a newly made record; the RESET keyword gives the
// keyword state its start-up values again (VERNADIN_INIT) and keeps what that routine keeps.
// The members keep the names under which the routines know them.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/state_parts.hpp"
#include "platform/runtime/program_record.hpp"

namespace Calculator {

struct Calculator_State {
    // The keyword state and the command-line flags (keyword_flags.hpp).
    Keyword_Flags KEYWORD_FLAGS;
    Command_Line_Flags COMMAND_LINE_FLAGS;

    // Settings, debug switches, anticathodes, the CIF records and the device copies
    // (settings_data.hpp).
    Settings_Data SETTINGS_DATA;
    Debug_State DEBUG;
    std::array<X_Target, 7> X_TARGET{};
    Cif_Parameter CIF_PARAMETER;
    Crystal_Texts CRYSTAL;
    Cif_Cell_Measurement CIF_CELL_MEASUREMENT;
    Cif_Dist CIF_DIST;
    Cif_Data CIF_DATA;
    Cif_Parameter CIF_PARAMETER_APEX, CIF_PARAMETER_KCCD, CIF_PARAMETER_SUPERNOVA, CIF_PARAMETER_X2S,
                  CIF_PARAMETER_XCALIBUR, CIF_PARAMETER_D8_VENTURE_CU, CIF_PARAMETER_D8_VENTURE_MO;
    Program_Lists PROGRAM_LIST;
    Absorption_Texts ABSORPTION_TEXT;

    // Reflections, atoms, content, cell and beam, symmetry, the start-up tables and the work
    // records of the groups (global_data.hpp).
    Cgf_Data_Arrays CGF_DATA;
    Hkl_Arrays HKL_ARRAYS;
    Atom_List_Data ATOM_LIST_DATA;
    Content_Data CONTENT_DATA;
    Cell_And_Beam_Data CELL_AND_BEAM_DATA;
    Symmetry_Data SYMMETRY_DATA;
    std::array<std::string, Laue_Class_Count> LAUE_CLASS{};      // 48 characters
    std::array<std::string, 2 * Hkl_Rule_Count> HKL_RULE{};      // 32 characters
    // Entry n (element n - 1): row r holds the coefficients of the new axis r on the old a, b, c.
    std::array<LTMD::Mat3<float>, Transf_Mat_Count> TRANSF_MAT{};
    std::array<std::string, Transf_Mat_Count> TRANSF_MAT_TEXT{};  // 256 characters
    // User matrix i is entry 33 + i of TRANSF_MAT (element 32 + i); its count USER_MAT_count is a
    // setting.
    std::array<std::string, User_Mat_Max> USER_MAT_TEXT{};        // 256 characters
    // Whether the settings file gave user matrix i its nine numbers (a gap in mat_1..mat_5, or a
    // line whose numbers could not be read, leaves one undefined).
    std::array<bool, User_Mat_Max> USER_MAT_DEFINED{};
    std::array<std::string, Ratio_Count> RATIO_STRING_POS{};      // 12 characters: "1/2"
    std::array<std::string, Ratio_Count> RATIO_STRING_NEG{};      // 12 characters: "-1/2"
    std::array<float, Ratio_Count> RATIO_REAL_POS{};
    std::array<float, Ratio_Count> RATIO_REAL_NEG{};
    // Row r: the accented letter (one ISO 8859-1 byte), its TeX form, its HTML entity and its
    // numeric entity, 8 characters each; accent_count rows are filled.
    std::array<Text_Row<4>, Accent_Rows> ACCENTS{};
    int accent_count = 0;
    Cell_Matrices CELL_MATRICES;
    // The library's atom list built from the calculator's atoms for the connectivity listing and
    // the CIF code; a run leaves its count and frees its records.
    LTMD_Atom_Lists::Site_Atom_List_Type Atm_list;
    // Atoms of each species in one formula unit (set by the formula readers, derived from NUMBER
    // and Z otherwise) and atoms of each species per cubic centimetre.
    std::array<float, Max_Atoms> STO{};
    std::array<float, Max_Atoms> NB_AT{};
    // The element table is loaded once per run.
    bool ELEMENT_TABLE_LOADED = false;
    // For each reduced operator of the current group, the signed number of its rotation in the
    // reference table (negative for an improper operator, 0 when it is not there).
    std::array<int, LTMD_Space_Group_Operations::Max_Operators> INDX_OP{};
    Shelx_Module SHELX_MODULE;
    Exti_Search_Data EXTI_SEARCH_DATA;
    Pattern_Profile_Module PATTERN_PROFILE_MODULE;
    Structural_Report_State STRUCTURAL_REPORT;
    // Test seam: when set to an array's name, the allocation of that array fails as if the
    // memory could not be had. Empty in the program.
    std::string Fail_Allocation_Of;

    // The element table and its fill flags (atomic_data.hpp).
    // Entry i (1 to 201) is ATOM[i - 1]; see Atom_Entry.
    std::array<Atomic_Features_Type, Atom_Entry_Count> ATOM{};
    Atomic_Data_Flags ATOMIC_DATA_FLAGS;

    // The routines of the higher groups that the shared reports call (services.hpp).
    Calculator_Services SERVICES;

    // The fixed texts about the program (documentation/text_tables.hpp).
    Text_Module TEXT_MODULE;

    // The ionic radii (elements/ionic_radii.hpp).
    // Rows by symbol, charge (negative first), coordination (I, II, III, IIIpy, IV, IVpy, IVsq, V
    // ... XIV) and spin (LS before HS). Empty until the first fill; a fill allocates once and
    // assigns all rows every time.
    std::vector<SHANNON_ENTRY> SHANNON;

    // The magnetic ions (elements/magnetic_ions.hpp).
    // Empty until the first fill; a fill allocates 13 rows once and assigns all of them every
    // time.
    std::vector<MAG_3D_ENTRY> MAG_3D;
    std::vector<MAG_4F_ENTRY> MAG_4F;

    // The rare-earth scattering lengths (elements/rare_earth_tables.hpp).
    // The tables in their fixed order (that of KEYWORD_FLAGS.RE_LABEL and RE_N); zero until
    // DEFINITION_DATA_NEUTRONS_RARE_EARTH has run.
    std::array<Rare_Earth_Row, 50> RE_SM_NAT{};
    std::array<Rare_Earth_Row, 50> RE_SM_149{};
    std::array<Rare_Earth_Row, 60> RE_EU_NAT{};
    std::array<Rare_Earth_Row, 60> RE_EU_151{};
    std::array<Rare_Earth_Row, 66> RE_GD_NAT{};
    std::array<Rare_Earth_Row, 90> RE_GD_155{};
    std::array<Rare_Earth_Row, 100> RE_GD_157{};
    std::array<Rare_Earth_Row, 11> RE_DY_164{};
    std::array<Rare_Earth_Row, 60> RE_ER_NAT{};
    std::array<Rare_Earth_Row, 60> RE_ER_167{};
    std::array<Rare_Earth_Row, 40> RE_YB_NAT{};
    std::array<Rare_Earth_Row, 40> RE_YB_168{};
    std::array<Rare_Earth_Row, 11> RE_YB_174{};
    std::array<Rare_Earth_Row, 50> RE_LU_176{};

    // The fractional coordinates found by the last successful GET_LABEL_ATOM_COORD, after its
    // operator; a failing call leaves them as they were. Callers copy them right after the call
    // (geometry/atom_lookup.hpp).
    LTMD::Vec3<float> LOOKUP_COORD{};

    // The keyword line being read (keywords/keyword_line.hpp).
    Keyword_Line KEYWORD_LINE;

    // The command line of the main program (program/vernadin_program.hpp).
    Command_Line COMMAND_LINE;

    // The keyword name table (shell/keyword_names.hpp).
    // The canonical names (19 characters at most), entry 0 = keyword 1 of the list.
    std::array<std::string, NB_HELP_MAX> HELP_STRING{};
    Help_Indices HELP_INDEX;

    // The actions of the executors that the higher groups install (keyword_actions.hpp).
    Keyword_Actions ACTIONS;

    // The chain of command-keyword forms, whether every registration since the last reset was
    // accepted, and whether the chain is a complete registration of every group that nothing
    // has changed since (keywords/keyword_line.cpp, keyword_groups.cpp). No form belongs to two
    // keywords, so the first equal form is the only one and a lookup by text finds it.
    std::map<std::string, void (*)(), std::less<>> KEYWORD_CHAIN;
    bool KEYWORD_CHAIN_STATUS = true;
    bool KEYWORD_CHAIN_COMPLETE = false;

    // The current data block of the file connected to the CIF output unit
    // (keywords/cif_output_blocks.cpp).
    Cif_Output_Block CIF_OUTPUT_BLOCK;
    // The lines of the CIF block being written, when the block writer collects them
    // (cif/cif_block_lines.cpp).
    std::vector<std::string>* Collected_Block_Lines = nullptr;

    // The lines of the reflection-list fragment being written; empty optional when no fragment
    // is open (analysis/reflection_listing.cpp).
    std::optional<std::vector<std::string>> Listing_Fragment;

    // The structural report's three outputs (HTML, text, LaTeX): whether a failed write was told,
    // and the line being built (report/report_output.cpp).
    std::array<bool, 3> Report_Write_Failure_Told{};
    std::array<std::string, 3> Report_Open_Line{};
};

// The record the running program works on: the one its main installed (a start record when
// none, as in a test that builds only part of the program).
inline Calculator_State& Shared_State() { return runtime::Current_Record<Calculator_State>(); }

}  // namespace Calculator
