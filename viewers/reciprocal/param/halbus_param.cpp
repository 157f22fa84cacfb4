// The reset of halbus's shared parameters to their start values (the Close command and the
// start of the event loop). The space group, the cells, the cell ranges, the file names, the
// settings texts, the surface-plot window and the electron-diffraction planes are kept.
#include "viewers/reciprocal/param/halbus_param.hpp"

namespace Halbus {

// Puts the shared record back to its start values in place, field by field, so references to the
// record stay valid and a field not assigned here survives the reset. The values repeat the member
// initialisers of Halbus_State: a default changed in one place must be changed in the other, or a
// reset would differ from a fresh start.
void INIT_GLOBAL_PARAMETERS() {
    Halbus_State& state = Shared_State();
    state.TITLE.clear();
    state.LAUE_CLASS.clear();
    state.RADIATION.clear();

    // CELLS itself is not cleared, so old cells remain in the array beyond the count.
    state.N_CELLS = 0;
    state.DMIN = Default_Dmin;
    state.DMAX = Default_Dmax;
    state.WAVELENGTH = Default_Wavelength;
    state.DET_DISTANCE = 0.0f;
    // 0 is already a diffractometer, so "none" needs -1.
    state.GEOMETRY = -1;
    // For the three lists only the count drops to 0; readers must stop at NRef.
    state.HKL_CALC.NRef = 0;
    state.HKL_OBS.NRef = 0;
    state.HKL_PLANE.NRef = 0;
    state.PLANE_BASIS = {};
    state.XYZ_LIMITS = {};
    state.N_ANGLE_REFL = 0;
    state.N_REFL_3D = 0;
    state.ANGLE_DATA = false;
    state.ED_DATA = false;

    // The work arrays are freed, not only emptied.
    std::vector<Vector3>().swap(state.PLANE_COORDS);
    // clear() would keep the capacity; the swap hands the old buffer to a temporary, which
    // releases it at the end of the statement.
    std::vector<std::array<float, 5>>().swap(state.POINTS_3D);
    std::vector<std::array<int, 3>>().swap(state.POINT_INDICES);
    std::vector<bool>().swap(state.POINT_VISIBLE);
    std::vector<std::array<float, 7>>().swap(state.MEASURED_POINTS);
    std::vector<std::array<float, 10>>().swap(state.ANGLE_RECORDS);

    state.MODE_2D = false;
    state.MODE_3D = false;
    // 0 lies outside the directions 1 to 4, so none is selected.
    state.VIEW_DIRECTION = 0;
    state.LAYER = {};
    state.LAYER_LIMITS = {};
    state.INTENSITY_KIND = 0;
    state.SHOW_RES_CIRCLES = false;
    state.SHOW_ABSENCES = false;
    state.SHOW_OBSERVED = false;
    state.SHOW_RECIP_CELL = false;
    state.DRAW_CELL = {false, false, false};
    state.MOVE_CELL = {true, true, true};
    state.MOUSE_ROTATE_XY = state.MOUSE_ROTATE_Z = state.MOUSE_TRANSLATE = state.MOUSE_ZOOM = false;
    state.MOUSE_DOWN = false;
    state.SCALE_FACTOR = 1.0f;
    state.ZOOM_3D = 1.0f;
    state.SHIFT_X = state.SHIFT_Y = 0.0f;
    state.SPOT_RADIUS = 0.0f;
    // Identity rather than {}: a zero matrix would turn every vector into the origin.
    state.ROT_MATRIX = Identity3;
    state.CELL_AXES_INV = Identity3;
    state.CELL_ROT_MATRIX = Identity3;
    state.CELL_AXES = {};
    state.CELL_AXES_VIEW = {};
    state.SURFACE_ANGLE_1 = 22.5f;
    state.SURFACE_ANGLE_2 = 0.0f;
    state.BITMAP_3D = Graphics::Image{};  // the callers free a shown picture first
    state.RECIP_CELLS_DIALOG_UP = false;
    state.ED_ANGLES_DIALOG_UP = false;
    state.EXIT_REQUESTED = 0;

    // Red sits in the low byte: RGB(255, 0, 255) gives 255 + 65536 * 255 = 16711935.
    state.GRID_COLOUR = RGB(255, 0, 0);
    state.HKL_COLOUR = RGB(255, 255, 255);
    state.ABSENCE_COLOUR = RGB(255, 0, 255);
    // Keep Intensity_Colour_Count entries: a shorter list still compiles and leaves the last ones
    // 0, which is black.
    state.INTENSITY_COLOURS = {RGB(0, 255, 0),    RGB(0, 0, 251),    RGB(23, 23, 255),   RGB(62, 62, 255),
                         RGB(31, 131, 184), RGB(78, 176, 214), RGB(128, 128, 255), RGB(3, 222, 222),
                         RGB(103, 254, 213), RGB(10, 245, 169), RGB(10, 245, 128), RGB(16, 248, 33),
                         RGB(135, 222, 18), RGB(199, 247, 53), RGB(234, 234, 0),   RGB(255, 255, 0),
                         RGB(255, 62, 62),  RGB(255, 60, 60),  RGB(255, 0, 0),     RGB(223, 0, 0)};
    state.COLOURS_3D = {RGB(0, 0, 255),   RGB(255, 0, 0),   RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 255, 255),
                  RGB(255, 0, 255), RGB(0, 0, 191), RGB(0, 0, 251), RGB(3, 222, 222)};
    state.N_RES_CIRCLES = 0;
    // Each slot gets its colour back, while d = -1 marks it unset; the plain 0 in the ninth is
    // black.
    state.RES_CIRCLES = {{{RGB(0, 0, 255), -1.0f},
                    {RGB(0, 128, 255), -1.0f},
                    {RGB(0, 255, 255), -1.0f},
                    {RGB(128, 255, 128), -1.0f},
                    {RGB(0, 255, 64), -1.0f},
                    {RGB(255, 128, 0), -1.0f},
                    {RGB(255, 0, 0), -1.0f},
                    {RGB(255, 255, 0), -1.0f},
                    {0, -1.0f},
                    {RGB(255, 255, 255), -1.0f}}};
}

}  // namespace Halbus
