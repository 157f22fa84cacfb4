// The bond-valence job as the front-end edits it, and the structure records it reads files into.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/runtime/program_record.hpp"

namespace Nexalogui {

// Field widths: texts are held without trailing blanks and cut to these when stored.
inline constexpr std::size_t Code_Length = 150;
inline constexpr std::size_t File_Stem_Length = 150;
inline constexpr std::size_t Working_Directory_Length = 256;
inline constexpr std::size_t Title_Length = 80;
inline constexpr std::size_t Space_Group_Length = 80;
inline constexpr std::size_t Long_Text_Length = 130;  // cell, Dmax, tolerance, map parameters, atom strings
inline constexpr std::size_t Short_Line_Length = 80;  // bond-valence parameter and viewer command lines
// Bond-valence parameter lines and viewer command lines the form holds at most, each.
inline constexpr int Max_Form_List_Lines = 15;

// Map kind: 1 bond-valence map, 2 bond-valence energy landscape, 3 no map (0 until first set).
inline constexpr int Map_Bond_Valence = 1;
inline constexpr int Map_Energy_Landscape = 2;
inline constexpr int Map_None = 3;
// Map output: 1 no ASCII map, 2 x,y,z,Energy format, 3 densmap format (0 until first set).
inline constexpr int Output_No_Ascii = 1;
inline constexpr int Output_Xyz_Energy = 2;
inline constexpr int Output_Densmap = 3;

// The default Dmax and tolerance texts (two F7.3 and one F8.2 fields).
inline constexpr std::string_view Default_Dmax_Text = "  3.200  0.000";
inline constexpr std::string_view Default_Tolerance_Text = "   30.00";

// One bond-valence job. Each of the three lists holds exactly as many entries as its count.
struct Nexalo_Input_Type {
    std::string code;               // base name of the job's files, no directory or extension
    std::string file_stem;          // directory and name of the input file last opened, imported or saved as
    std::string working_directory;  // where the job's files are written and the program runs
    std::string title;
    std::string space_group;        // Hermann-Mauguin or Hall symbol, as typed
    std::string cell;               // six cell parameters as typed, uncertainties optional
    std::string dmax_text;          // maximum distances for distances and for angles, as typed
    std::string tolerance_text;     // tolerance in percent, as typed
    // Set when the input file read held no DMAX (no TOL) line: the job then gets none when it is
    // saved unless its text was changed from the default (a calculator job knows neither).
    bool dmax_absent_from_file = false;
    bool tolerance_absent_from_file = false;
    int distances_flag = 0;
    int restraints_flag = 0;
    int soft_flag = 0;
    int map_kind = 0;
    int map_output = 0;
    std::string map_parameters;     // Nx Ny Nz, species, Dmax, delta
    int number_of_atoms = 0;
    std::vector<std::string> atom_strings;  // label, species, x, y, z, Biso, occupancy
    int number_of_bond_valence_parameters = 0;
    std::vector<std::string> bond_valence_parameter_lines;  // cation, anion, d0, B0
    int number_of_viewer_commands = 0;
    std::vector<std::string> viewer_command_lines;  // commands for the 3D-viewer and VESTA output
    bool error_flag = false;
    LTMD_Structure_Files::File_Lines_List file_lines;  // the lines of the last input file read
    // The input file last opened (absolute name) when the reader refused it: the form does not
    // hold that file's job, so a write over it asks first. Blank after a good read or a reset.
    std::string unread_file;
};

// The job's part of the program's record (Nexalogui_State, ui/nexalogui_program.hpp): the
// program's one job, and the structure records that files are read into (one of each, held for
// the whole run).
struct Nexalo_Job_State {
    Nexalo_Input_Type Nexalo_Input;
    LTMD_Unit_Cell::Cell_Type Structure_Cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type Structure_Group;
    LTMD_Atom_Lists::Site_Atom_List_Type Structure_Atoms;
};
inline Nexalo_Job_State& Job_Part() { return runtime::Current_Record<Nexalo_Job_State>(); }

// The default values: error flag off, texts blank, lists empty with counts 0, flags 0, the
// default Dmax and tolerance texts, the file lines and the unread file cleared. Map kind and map output keep theirs.
void Reset_Input(Nexalo_Input_Type& input = Job_Part().Nexalo_Input);

// A text as a field of that width holds it: cut after width characters, trailing blanks dropped.
std::string Field_Text(std::string_view text, std::size_t width);

}  // namespace Nexalogui
