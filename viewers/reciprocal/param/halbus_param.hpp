// The shared parameters of the reciprocal-space visualiser halbus: one name per datum for the
// window share and the computing routines alike (README: "Name pairs"). Texts are held without
// trailing blanks; indices of the arrays are 0-based where the names count from 1 (cell 1 is
// CELLS[0], plane 1 is ED_PLANES[0]).
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/reflections_records.hpp"
#include "library/crystal/unit_cell_lattice.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/program_record.hpp"

namespace Halbus {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;
using Zone_Plane_Type = LTMD_Unit_Cell::Plane_Basis_Type;

using Vector3 = std::array<float, 3>;
using Matrix3 = std::array<Vector3, 3>;          // [row][column]
using Cell_Points = std::array<Vector3, 4>;      // origin, a*, b*, c* (Cartesian)

inline constexpr Matrix3 Identity3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

inline constexpr int Max_Cells = 3;
inline constexpr int Max_Ed_Planes = 40;
inline constexpr int Max_Res_Circles = 10;
inline constexpr int Intensity_Colour_Count = 20;

// A kit colour value from red, green and blue 0 to 255.
inline constexpr int RGB(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

inline constexpr float Default_Dmin = 1.0f;
inline constexpr float Default_Dmax = 50.0f;
inline constexpr float Default_Wavelength = 1.54056f;

// One electron-diffraction plane: the two basis spot vectors (lengths, angle between them),
// the tilt angle of the plane, the indices found by the cell search, the centring letter,
// whether it is shown, and the numbers of its two basis spots.
struct Ed_Plane_Type {
    float U1_Module = 0.0f;
    float U2_Module = 0.0f;
    float U1_U2_Angle = 0.0f;
    float Ref_Angle = 0.0f;
    std::array<int, 3> Basis_Indices_1{};
    std::array<int, 3> Basis_Indices_2{};
    char Cent_Type = 'P';
    bool Selected = false;
    int Spot_1 = 0;
    int Spot_2 = 0;
};

// A resolution circle: colour and d-spacing (angstrom; -1 unset).
struct Res_Circle {
    int colour = 0;
    float d = -1.0f;
};

inline constexpr const char* HALBUS_VERSION = "02.00";
inline constexpr const char* HALBUS_DATE = "June - 2013";
inline constexpr const char* CREDIT_LINE = "Reciprocal Space Visualizer";

// The user units of the graphics area (the whole window): its left, bottom, right and top edges.
struct Plot_Units {
    double left = 0.0, bottom = 0.0, right = 1.0, top = 1.0;
};

// The program's state: one record, made by the program's main and reached by its windows and
// routines through Shared_State(). A reset of the parameters is INIT_GLOBAL_PARAMETERS.
// Reals shown in fields and grid cells keep their full value while the person leaves their
// text as shown: the edit formats show fewer digits than the values may have (a d-min of
// 0.12345 shown as 0.1235), and an untouched field must not round the value on OK.
class Shown_Reals {
public:
    void Clear() { shown_.clear(); }
    void Put(int dialog, int control, float value) {
        Gui::Put_Real(dialog, control, value);
        shown_[{dialog, control, 0, 0}] = {Gui::Get_Text(dialog, control).value, value};
    }
    void Put_Cell(int dialog, int control, int row, int column, float value) {
        Gui::Put_Cell_Real(dialog, control, row, column, value);
        shown_[{dialog, control, row, column}] = {Gui::Get_Cell_Text(dialog, control, row, column).value, value};
    }
    Gui::Field_Read<double> Get(int dialog, int control) const {
        return Kept({dialog, control, 0, 0}, Gui::Get_Text(dialog, control).value, Gui::Get_Real(dialog, control));
    }
    Gui::Field_Read<double> Get_Cell(int dialog, int control, int row, int column) const {
        return Kept({dialog, control, row, column}, Gui::Get_Cell_Text(dialog, control, row, column).value,
                    Gui::Get_Cell_Real(dialog, control, row, column));
    }

private:
    using Key = std::tuple<int, int, int, int>;
    Gui::Field_Read<double> Kept(const Key& key, const std::string& text, Gui::Field_Read<double> read) const {
        const auto found = shown_.find(key);
        if (found != shown_.end() && found->second.first == text) return {double(found->second.second), Gui::Field_State::Ok};
        // The values are kept in single precision: a number beyond it (1e39) would be infinity.
        return Gui::Single_Precision(read);
    }
    std::map<Key, std::pair<std::string, float>> shown_;
};

// The pen of the plot routines: the canvas drawn on (none between drawings), the current colour,
// fill style, font and text alignment. Font families: 101 fixed pitch, 103 roman.
struct Plot_Font {
    int family = 101;
    int style = 0;             // 0 normal, 1 bold, 3 bold italic
    double height = 0.033333;  // fraction of the area's height
};
struct Plot_Pen {
    Graphics::Canvas* canvas = nullptr;
    int colour = 0;
    bool filled = false;
    Plot_Font font{};
    Graphics::Align_H align = Graphics::Align_H::Left;
};

// A quadrilateral of the intensity map's surface as drawn, its depth and its colour band.
struct Map_Facet {
    Graphics::Point corner[4];
    double depth = 0.0;
    int band = 0;
};
inline constexpr int Max_Map_Points = 1000;

// Work storage of the drawings, kept between redraws so that a drag allocates nothing: the
// depth keys and order of the 3D view, and the points, grid and surface facets of the last
// intensity map.
struct Plot_Scratch {
    std::vector<float> depth_keys;
    std::vector<int> depth_order;
    std::array<float, Max_Map_Points> map_x{}, map_y{}, map_z{};
    Graphics::Grid map_grid;
    std::vector<Map_Facet> facets;
    std::vector<int> facet_order;
};

struct Halbus_State {
    // ---- Files, directories and program texts
    std::string OS_TAG = "UNIX";
    char PATH_SEP = '/';
    std::string INSTALL_DIR;
    std::string LAST_DIRECTORY;
    std::string START_DIRECTORY;
    std::string ARG_DIRECTORY;
    std::string FILE_CODE;
    std::string INPUT_FILE_NAME;   // the input keyword file, without directory
    std::string HKL_FILE_NAME;
    int HKL_FILE_COLUMNS = 0;      // numbers on the reflection file's last line: 5 calculated values computed, 6 read
    std::string REF_FILE_NAME;
    std::string ED_FILE_NAME;
    std::string EDIT_FILE_NAME;
    std::string FULL_FILE_NAME;
    std::string TITLE;
    std::string LAUE_CLASS;
    std::string RADIATION;         // lower case
    std::string RADIATION_CODE;    // "NUC", "ELE" or "XRA"
    std::array<std::string, Max_Ed_Planes> ED_PLANE_LABELS{};

    // ---- Crystal data and reflection lists
    Symmetry_Group_Type SPACE_GROUP{};
    Site_Atom_List_Type PROGRAM_ATOMS{};
    int N_CELLS = 0;
    std::array<Cell_Type, Max_Cells> CELLS{};
    float DMIN = Default_Dmin;
    float DMAX = Default_Dmax;
    float WAVELENGTH = Default_Wavelength;
    float DET_DISTANCE = 0.0f;
    int GEOMETRY = -1;             // -1 none, 0-4 diffractometers, 5 electron diffraction
    Hkl_Set_Type HKL_CALC{};       // generated from cell and group
    Hkl_Set_Type HKL_OBS{};        // read from a file, or the spots of the 3D set
    Hkl_Set_Type HKL_PLANE{};      // the plane or 3D lattice points being shown
    int N_ED_PLANES = 0;
    std::array<Ed_Plane_Type, Max_Ed_Planes> ED_PLANES{};
    std::array<std::array<int, 3>, Max_Ed_Planes> ED_ZONE_AXES{};
    Zone_Plane_Type ZONE_PLANE{};
    std::array<Vector3, 2> PLANE_BASIS{};            // U1, U2 (reciprocal-lattice units)
    std::array<std::array<float, 2>, 3> XYZ_LIMITS{}; // [axis][0 min, 1 max], 1/angstrom
    int N_ANGLE_REFL = 0;          // records of MEASURED_POINTS or ANGLE_RECORDS, last read
    int N_REFL_3D = 0;             // points (spots) of the 3D set; never the list count
    bool ANGLE_DATA = false;       // an angle file was read
    bool ED_DATA = false;          // an electron-diffraction file was read

    // Electron-diffraction file settings, kept from one file to the next.
    float CAMERA_CONSTANT = 1.0f;
    float ANGULAR_TOLERANCE = 0.5f;
    float RECIPROCAL_LENGTH_TOLERANCE = 0.002f;
    int MAX_UNINDEXED = 0;

    // ---- Work arrays filled by the computing routines
    std::vector<Vector3> PLANE_COORDS;                    // per HKL_PLANE record: x, y, z
    std::vector<std::array<float, 5>> POINTS_3D;          // x, y, z, graded value, d
    std::vector<std::array<int, 3>> POINT_INDICES;        // h, k, l of each 3D point
    std::vector<bool> POINT_VISIBLE;
    std::vector<std::array<float, 7>> MEASURED_POINTS;    // h, k, l, 0, 0, 0, intensity
    std::vector<std::array<float, 10>> ANGLE_RECORDS;     // angles, detector x z, vector

    // ---- View and display state
    bool MODE_2D = false;
    bool MODE_3D = false;
    int VIEW_DIRECTION = 0;        // 1 a*, 2 b*, 3 c*, 4 zone axis
    std::array<int, 4> LAYER{};
    std::array<std::array<int, 2>, 4> LAYER_LIMITS{};  // [direction][0 lowest, 1 highest]
    int INTENSITY_KIND = 0;        // 0 observed, 1 calculated, 2 observed - calculated
    bool SHOW_RES_CIRCLES = false;
    bool SHOW_ABSENCES = false;
    bool SHOW_OBSERVED = false;
    bool SHOW_RECIP_CELL = false;
    std::array<bool, Max_Cells> DRAW_CELL{};
    std::array<bool, Max_Cells> MOVE_CELL{true, true, true};
    // [cell][axis][0 lowest, 1 highest] cell index drawn.
    std::array<std::array<std::array<int, 2>, 3>, Max_Cells> CELL_RANGES{
        {{{{-3, 3}, {-3, 3}, {-3, 3}}}, {{{-3, 3}, {-3, 3}, {-3, 3}}}, {{{-3, 3}, {-3, 3}, {-3, 3}}}}};
    bool MOUSE_ROTATE_XY = false, MOUSE_ROTATE_Z = false, MOUSE_TRANSLATE = false, MOUSE_ZOOM = false;
    bool MOUSE_DOWN = false;
    float SCALE_FACTOR = 1.0f;
    float ZOOM_3D = 1.0f;
    float SHIFT_X = 0.0f, SHIFT_Y = 0.0f;
    float SPOT_RADIUS = 0.0f;
    Matrix3 ROT_MATRIX = Identity3;
    Matrix3 CELL_AXES_INV = Identity3;     // Cartesian to reciprocal-lattice, cell 1
    Matrix3 CELL_ROT_MATRIX = Identity3;
    std::array<Cell_Points, Max_Cells> CELL_AXES{};
    std::array<Cell_Points, Max_Cells> CELL_AXES_VIEW{};
    float SURFACE_ANGLE_1 = 22.5f, SURFACE_ANGLE_2 = 0.0f;
    int CONTOUR_WINDOW = -1;
    Graphics::Image BITMAP_3D{};   // the 3D view drawn off screen; empty: none
    bool RECIP_CELLS_DIALOG_UP = false;
    bool ED_ANGLES_DIALOG_UP = false;
    bool ERR_HALB = false;
    int EXIT_REQUESTED = 0;
    Gui::Message EVENT{};

    // ---- Colours
    int GRID_COLOUR = RGB(255, 0, 0);
    int HKL_COLOUR = RGB(255, 255, 255);
    int ABSENCE_COLOUR = RGB(255, 0, 255);
    std::array<int, Intensity_Colour_Count> INTENSITY_COLOURS{
        RGB(0, 255, 0),     RGB(0, 0, 251),     RGB(23, 23, 255),  RGB(62, 62, 255),  RGB(31, 131, 184),
        RGB(78, 176, 214),  RGB(128, 128, 255), RGB(3, 222, 222),  RGB(103, 254, 213), RGB(10, 245, 169),
        RGB(10, 245, 128),  RGB(16, 248, 33),   RGB(135, 222, 18), RGB(199, 247, 53), RGB(234, 234, 0),
        RGB(255, 255, 0),   RGB(255, 62, 62),   RGB(255, 60, 60),  RGB(255, 0, 0),    RGB(223, 0, 0)};
    std::array<int, 9> COLOURS_3D{RGB(0, 0, 255),   RGB(255, 0, 0),   RGB(0, 255, 0),
                                  RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255),
                                  RGB(0, 0, 191),   RGB(0, 0, 251),   RGB(3, 222, 222)};
    int N_RES_CIRCLES = 0;
    std::array<Res_Circle, Max_Res_Circles> RES_CIRCLES{
        {{RGB(0, 0, 255), -1.0f},   {RGB(0, 128, 255), -1.0f}, {RGB(0, 255, 255), -1.0f},
         {RGB(128, 255, 128), -1.0f}, {RGB(0, 255, 64), -1.0f}, {RGB(255, 128, 0), -1.0f},
         {RGB(255, 0, 0), -1.0f},   {RGB(255, 255, 0), -1.0f}, {0, -1.0f},
         {RGB(255, 255, 255), -1.0f}}};

    // ---- Pictures of the main window and of the intensity map
    // The pictures that the main window's graphics area shows: the 2D plot and the logo in
    // MAIN_PICTURE, the 3D view in BITMAP_3D. Both are sized to PICTURE_WIDTH x PICTURE_HEIGHT
    // when these are positive, else to the root window's client area (800 x 600 without a
    // window).
    Graphics::Image MAIN_PICTURE{};
    int PICTURE_WIDTH = 0, PICTURE_HEIGHT = 0;
    Plot_Units PLOT_UNITS{};
    // The label of the plane shown, kept between plots.
    std::string Plane_Label;
    // What the map's window shows (400 x 400), and the number of measured points of the last map.
    Graphics::Image CONTOUR_PICTURE{};
    int CONTOUR_POINT_COUNT = 0;

    // Instrument name of the area detector of the input file's psd_data block (12 characters at
    // most); the rest of the detector is the library's Area_Detector_Values.
    std::string PSD_INSTRUMENT_NAME;

    // ---- Mouse: kept between messages, zero at program start, untouched by
    // INIT_GLOBAL_PARAMETERS.
    int LAST_PIXEL_X = 0, LAST_PIXEL_Y = 0;
    float LAST_GX = 0.0f, LAST_GY = 0.0f;
    std::array<int, 3> HKL_PICKED{};
    std::array<int, 3> HKL_CURSOR{};

    // ---- The dynamic cell (dialog 115): slider p gives DYN_BASE * (p / DYN_DIVISOR + 1).
    std::array<float, 6> DYN_CELL{};
    std::array<float, 6> DYN_BASE{};
    std::array<float, 6> DYN_DIVISOR{100, 100, 100, 100, 100, 100};
    std::string DYN_SYSTEM;

    // ---- The drawings' pen and work storage, and the reals shown in the dialogs' fields;
    // untouched by INIT_GLOBAL_PARAMETERS.
    Plot_Pen PEN{};
    Plot_Scratch PLOT_SCRATCH{};
    Shown_Reals SHOWN_REALS{};
};

// The record the running program works on: the one its main installed (a start record when
// none).
inline Halbus_State& Shared_State() { return runtime::Current_Record<Halbus_State>(); }

// Stores every default above (except the program texts and the static cell ranges), frees the
// work arrays and sets the counts of the three reflection lists to 0.
void INIT_GLOBAL_PARAMETERS();

}  // namespace Halbus
