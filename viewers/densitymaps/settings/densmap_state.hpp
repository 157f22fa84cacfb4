// The program-wide records of the Fourier-map viewer densmap: its settings, the description of
// the Fourier synthesis and the state of the graphics part, held in the settings part of the
// program's state record; every group of the viewer reads them. Texts are held without trailing blanks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/runtime/program_record.hpp"

namespace Densmap {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// Version and release date shown in the start picture and the About box; the version is also
// written into the maps the viewer converts.
inline constexpr const char* Densmap_Version = "04.06";
inline constexpr const char* Densmap_Date = "March - 2007";

inline constexpr int Level_Count_Max = 20;  // contour levels 1 to 20
inline constexpr int Max_Input_Atoms = 800; // atoms of the Fourier input and rows of its grid

// Palette entries: background, foreground, and level i at First_Level_Entry + i.
inline constexpr int Background_Entry = 0, Foreground_Entry = 120, First_Level_Entry = 196,
                     Swatch_Entry = 217;

// A packed colour red + 256 green + 65536 blue, each component 0 to 255.
inline constexpr int Pack_Colour(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

inline constexpr int Palette_Size = 256;

struct Rgb_Triplet {
    int red = 0, green = 0, blue = 0;
};

// Drawing style of one contour level: palette entry, line type (1 solid, 2 dots, 3 dashes,
// 4 dot/dash, 0 not chosen yet) and line width.
struct Level_Style {
    int colour_number = 0;
    int line_type = 0;
    int line_width = 1;
};

inline std::array<Level_Style, Level_Count_Max> Default_Level_Styles() {
    std::array<Level_Style, Level_Count_Max> styles{};
    for (int i = 0; i < Level_Count_Max; ++i) styles[i] = {First_Level_Entry + i + 1, 0, 1};
    return styles;
}

// Settings of the program and of the contour levels, partly kept in densmap.set.
struct Densmap_Settings_Type {
    std::string os_tag = "UNIX";        // "WIND" on Windows, else "UNIX"
    char path_separator = '/';          // the kit's directory separator
    std::string program_directory;      // value of REFINORA
    std::string browser;                // UNIX: web browser named in densmap.set
    std::string settings_file;          // path of densmap.set as read at start-up
    bool settings_modified = false;     // a colour or style changed: ask to save at exit
    int level_colour_set = 1;           // 1 built-in set 1, 2 built-in set 2, 3 the user set
    std::array<Rgb_Triplet, Level_Count_Max> user_level_colours{};
    std::array<Level_Style, Level_Count_Max> level_styles = Default_Level_Styles();
    bool synthesis_done = false;        // the last run of the synthesis program succeeded
    int output_viewer = 0;              // child window of the synthesis listing; -1 none
    std::array<int, 5> saved_menu_states{};  // items 40011, 40022, 40027, 40028, 40005
};

// Kinds of input a file name resolves to.
enum Input_Kind : int { Input_Fourier = 0, Input_Binary_Map = 1, Input_Ascii_Map = 2, Input_Map_Text = 3 };

// Columns of the reflections file, in the order h, k, l, fo, fc, si, ph, a, b.
inline constexpr int Column_Count = 9;

// The description of a Fourier synthesis: what the input file holds, what a binary map carries
// besides the map, and the status flags of the input operations.
struct Fourier_Input_Data_Type {
    std::string title;
    std::string working_directory;
    std::string code_name;              // input file name without directory and extension
    std::string input_file;             // with extension, without directory
    std::string atoms_file;
    std::string reflections_file;
    std::string output_file;            // the synthesis listing
    std::string bin_file;
    std::string ascii_map_file;
    int input_kind = Input_Fourier;
    std::string space_group_symbol;     // upper case
    Cell_Type cell{};
    Site_Atom_List_Type atoms{};        // at most Max_Input_Atoms
    Symmetry_Group_Type space_group{};  // filled by the binary map loader only
    int synthesis_kind = 1;             // 1 Fobs, 2 Fcalc, 3 difference, 4 Patterson Fo^2,
                                        // 5 Patterson Fc^2, 6 A and B given by the user
    std::array<int, 3> grid{};          // below 1: left to the synthesis program
    float f000 = 0.0f;
    float f000_scale = 1.0f;
    float s_min = 0.0f, s_max = 0.0f;   // sin(theta)/lambda limits
    float sigma_cut = 0.0f;
    std::array<int, Column_Count> column_positions{};
    int peak_count = 0;
    int scan_peaks_on = 0;
    int binary_output_on = 0;
    int list_mode = 0;                  // 0 none, 1 atoms in the cell, 2 distances, 3 both
    float distance_min = 0.0f, distance_max = 0.0f;
    float angle_distance_max = 0.0f;
    bool input_error = false;
    bool input_cancelled = false;
    bool input_modified = false;
};

// Which density values enter a layer sum.
enum class Sum_Sign { All, Positive, Negative };
// How the user range of contour levels was entered.
enum class Level_Type { Density_Values, Sigma_Values };

inline constexpr int Iso_Mesh_Capacity = 150000;

// The isosurface mesh: vertex records (x, y, z, piece code), the count in use, the centre
// (Cartesian, angstrom) and the view's rotation. The three orientation vectors of the scene
// are the rows of rotation.
struct Iso_Mesh_Type {
    std::vector<std::array<float, 4>> vertices;   // sized Iso_Mesh_Capacity when first built
    int count = 0;
    std::array<float, 3> centre{};
    std::array<std::array<float, 3>, 3> rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

// State of the graphics part. The fields marked "load" go back to their start value each time
// an input file or a map is loaded (Reset_Map_View).
struct Map_View_State_Type {
    int display_mode = 1;               // load; 1 contour 2D, 2 filled 2D, 3 contour 3D, 4 isosurface
    int view_axis = 1;                  // load; 1 constant z, 2 constant x, 3 constant y
    int layer_along_x = 1, layer_along_y = 1, layer_along_z = 1;   // load; 1 to n + 1
    bool plane_mode = false;            // load
    std::array<std::string, 3> plane_points{};  // load
    float plane_offset = 0.0f;
    std::array<float, 4> plane_window{};        // h min, h max, v min, v max
    std::array<float, 3> plane_normal{};        // Cartesian
    std::array<float, 2> plane_angles{};        // phi, theta (degrees)
    bool layer_sum_on = false;          // load
    int sum_range_count = 1;            // load
    std::array<std::array<float, 2>, 2> sum_ranges{};   // (from, to), fractional
    std::array<float, 2> sum_entered{};
    Sum_Sign sum_sign = Sum_Sign::All;
    bool show_legends = false;          // load
    bool pointer_on = false;            // load
    bool show_atoms = false;            // load
    bool show_peaks = false;            // load
    int background_colour = 0;          // packed; from densmap.set, black on entering the window
    int foreground_colour = 0;          // packed; white on entering the window
    int level_count = Level_Count_Max;  // load
    Level_Type level_type = Level_Type::Density_Values;  // load
    bool user_level_range = false;      // load
    std::array<float, 2> density_bounds{};
    std::array<float, 2> sigma_bounds{};    // held as densities
    bool user_colours_defined = false;  // load
    float iso_sigma_factor = 1.5f;      // load
    float view_angle_1 = -90.0f;        // load; rotation of the 3D contour view
    float view_angle_2 = 22.5f;         // load; elevation
    std::array<float, 6> map_limits{};  // x min, x max, y min, y max, z min, z max (fractional)
    std::array<float, 3> map_steps{};
    std::array<float, 4> view_box{};    // x min, x max, y min, y max
    bool iso_box_fixed = false;         // load
    Iso_Mesh_Type iso_mesh{};
    Graphics::Image window_bitmap{};    // the picture of the window, drawn off screen; empty: none
    int mouse_button = 0;
    float mouse_x = 0.0f, mouse_y = 0.0f;
};

// The settings part of densmap's state (one record, part of the program's record Densmap_State).
struct Settings_State {
    // The viewer's indexed palette: entry -> packed colour. The kit draws with direct colours, so
    // the palette entries the drawing names (background, foreground, levels, swatch) are looked
    // up here.
    std::array<int, Palette_Size> Palette{};
    Densmap_Settings_Type Densmap_Settings;
    Fourier_Input_Data_Type Fourier_Input_Data;
    // The description read from the input file whose synthesis is shown: reading the map's
    // header fills the record above with the map's own items (its grid, its peaks in place of
    // the atoms), so the Edit commands edit this one and Save writes it. Emptied by a reset
    // (Open), by New and by every other load.
    std::optional<Fourier_Input_Data_Type> Synthesis_Description;
    Map_View_State_Type Map_View_State;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Settings_State& Settings_Part() { return runtime::Current_Record<Settings_State>(); }

}  // namespace Densmap
