// The computing routines of halbus: the input file and the data files it names, the reflection
// lists of a plane or a volume, the spots of electron-diffraction planes and of diffractometer
// angles, the reciprocal cells of the 3D view, and the search of a cell that indexes the spots.
// Every routine works on the shared parameters (halbus_param.hpp); a failure shows its message
// and sets ERR_HALB.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "viewers/reciprocal/param/halbus_param.hpp"

namespace Halbus {

// Reads INPUT_FILE_NAME (an LMK structure file with the visualiser's keywords) and the files it
// names: title, cells, group, atoms, radiation, limits, wavelength, geometry, the reflection
// lists with structure factors, measured points, angles, electron-diffraction planes.
void READ_INPUT_FILE();

// Reads the electron-diffraction plane file open on unit into ED_PLANES, N_ED_PLANES and
// ED_PLANE_LABELS, with the camera constant and tolerances.
void READ_INPUT_ED(int unit);

// The matrix R from reciprocal-lattice to Cartesian coordinates of the frame of the plane of
// h1 and h2 in cell; sets SPOT_RADIUS.
void GET_RECIP_TO_CART(const Vector3& h1, const Vector3& h2, float dmin, const Cell_Type& cell, Matrix3& r);

// The lattice points of the plane of h1 and h2 with d not below dmin: HKL_PLANE and
// PLANE_COORDS.
void LIST_REFLEC_PLANE(const Vector3& h1, const Vector3& h2, float dmin);

// The lattice points of the volume (HKL_PLANE, PLANE_COORDS) and, from the input's
// reflections, the 3D spots (POINTS_3D, POINT_INDICES, POINT_VISIBLE, N_REFL_3D).
void LIST_REFLEC_3D(const std::optional<Matrix3>& rotation = std::nullopt);

// The reflection list the input brought: HKL_OBS when a reflection file gave reflections, else
// HKL_CALC, the list generated from the structure. The 2D circles and the 3D spots show it.
Hkl_Set_Type& Input_Reflections();

// LAYER_LIMITS and the fixed index of each plotted plane (LAYER) from the reflection list.
void REFLEC_OBS_LIMITS();

// The input's reflections brought to the current cell, group, wavelength and DMIN after one of
// them changed: the list generated from the structure is made again (with its calculated
// values), the reflections of a reflection file stay and take their s from the current cell
// (their calculated values computed again when the file gives none), and LAYER_LIMITS follow the
// list. The 3D spots and the plane's circles are made from it by the next redraw.
void Recompute_Input_Reflections();

// The 3D spots of the electron-diffraction planes; writes Spot_1 and Spot_2 of each plane.
void GEN_CARTESIAN_ED(std::array<Ed_Plane_Type, Max_Ed_Planes>& planes, int plane_count, float dmin,
                      const std::optional<Matrix3>& rotation = std::nullopt);
// The report the callers of GEN_CARTESIAN_ED print on standard output: the resolution and the
// number of spots made.
void Print_Ed_Spot_Count(float dmin);

// The 3D spots of the reflections measured with diffractometer angles.
void REFLEC_ANG_3D(const std::optional<Matrix3>& rotation = std::nullopt);

// CELL_AXES of every cell, CELL_AXES_VIEW as their copy, CELL_AXES_INV of cell 1.
void RECIP_CELL_3D();

// What a cell search found, in the order its report lists it.
struct Cell_Search_Result {
    bool Ok = false;           // a cell was found and installed as cell 1
    bool No_Ed_Plane = false;  // electron-diffraction data without a plane: nothing was searched
    bool Out_Of_Memory = false;  // the lists did not fit in memory: nothing was found or changed
    int Vector_Count = 0;      // spot and inter-spot vectors kept
    // Too many vectors up to Full_Length_Limit: only the shortest, up to Length_Limit, were kept.
    bool Vectors_Cut = false;
    float Length_Limit = 0.0f;
    float Full_Length_Limit = 0.0f;
    // The averaged representative of each set of parallel vectors: members averaged, length
    // and vector (reciprocal angstrom).
    struct Group {
        int Members = 0;
        float Length = 0.0f;
        Vector3 Average{};
    };
    std::vector<Group> Groups;
    int Candidate_Count = 0;                          // different cells tried
    std::vector<std::array<float, 6>> Niggli_Cells;  // one per candidate the reduction took
    // The cells that index every representative, by ascending agreement factor.
    struct Found_Cell {
        std::array<float, 6> Cell{};
        float R = 0.0f;
        std::string Type;
    };
    std::vector<Found_Cell> Cells;
    // The basis spots' indices and zone axis of each electron-diffraction plane re-indexed
    // (plane numbers from 1).
    struct Plane_Basis {
        int Plane = 0;
        std::array<int, 3> Basis_1{}, Basis_2{}, Zone_Axis{};
    };
    std::vector<Plane_Basis> Planes;
};

// Searches a cell that indexes the spots; on success installs it as cell 1, indexes the spots
// and, for electron-diffraction planes, their basis vectors and zone axes. Prints nothing.
Cell_Search_Result Search_Cell();

// The search's report on standard output.
void Print_Cell_Search(const Cell_Search_Result& result);

// Search_Cell and its report; ok tells whether a cell was found.
void SEARCH_SHORTEST_VECTORS(bool& ok);

}  // namespace Halbus
