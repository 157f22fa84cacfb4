// The reset of halbus's shared parameters to their start values (the Close command and the
// start of the event loop). The space group, the cells, the cell ranges, the file names, the
// settings texts, the surface-plot window and the electron-diffraction planes are kept.
#include "viewers/reciprocal/param/halbus_param.hpp"

namespace Halbus {

void INIT_GLOBAL_PARAMETERS() {
    TITLE.clear();
    LAUE_CLASS.clear();
    RADIATION.clear();

    N_CELLS = 0;
    DMIN = Default_Dmin;
    DMAX = Default_Dmax;
    WAVELENGTH = Default_Wavelength;
    DET_DISTANCE = 0.0f;
    GEOMETRY = -1;
    HKL_CALC.NRef = 0;
    HKL_OBS.NRef = 0;
    HKL_PLANE.NRef = 0;
    PLANE_BASIS = {};
    XYZ_LIMITS = {};
    N_ANGLE_REFL = 0;
    N_REFL_3D = 0;
    ANGLE_DATA = false;
    ED_DATA = false;

    // The work arrays are freed, not only emptied.
    std::vector<Vector3>().swap(PLANE_COORDS);
    std::vector<std::array<float, 5>>().swap(POINTS_3D);
    std::vector<std::array<int, 3>>().swap(POINT_INDICES);
    std::vector<bool>().swap(POINT_VISIBLE);
    std::vector<std::array<float, 7>>().swap(MEASURED_POINTS);
    std::vector<std::array<float, 10>>().swap(ANGLE_RECORDS);

    MODE_2D = false;
    MODE_3D = false;
    VIEW_DIRECTION = 0;
    LAYER = {};
    LAYER_LIMITS = {};
    INTENSITY_KIND = 0;
    SHOW_RES_CIRCLES = false;
    SHOW_ABSENCES = false;
    SHOW_OBSERVED = false;
    SHOW_RECIP_CELL = false;
    DRAW_CELL = {false, false, false};
    MOVE_CELL = {true, true, true};
    MOUSE_ROTATE_XY = MOUSE_ROTATE_Z = MOUSE_TRANSLATE = MOUSE_ZOOM = false;
    MOUSE_DOWN = false;
    SCALE_FACTOR = 1.0f;
    ZOOM_3D = 1.0f;
    SHIFT_X = SHIFT_Y = 0.0f;
    SPOT_RADIUS = 0.0f;
    ROT_MATRIX = Identity3;
    CELL_AXES_INV = Identity3;
    CELL_ROT_MATRIX = Identity3;
    CELL_AXES = {};
    CELL_AXES_VIEW = {};
    SURFACE_ANGLE_1 = 22.5f;
    SURFACE_ANGLE_2 = 0.0f;
    BITMAP_3D = Graphics::Image{};  // the callers free a shown picture first
    RECIP_CELLS_DIALOG_UP = false;
    ED_ANGLES_DIALOG_UP = false;
    EXIT_REQUESTED = 0;

    GRID_COLOUR = RGB(255, 0, 0);
    HKL_COLOUR = RGB(255, 255, 255);
    ABSENCE_COLOUR = RGB(255, 0, 255);
    INTENSITY_COLOURS = {RGB(0, 255, 0),    RGB(0, 0, 251),    RGB(23, 23, 255),   RGB(62, 62, 255),
                         RGB(31, 131, 184), RGB(78, 176, 214), RGB(128, 128, 255), RGB(3, 222, 222),
                         RGB(103, 254, 213), RGB(10, 245, 169), RGB(10, 245, 128), RGB(16, 248, 33),
                         RGB(135, 222, 18), RGB(199, 247, 53), RGB(234, 234, 0),   RGB(255, 255, 0),
                         RGB(255, 62, 62),  RGB(255, 60, 60),  RGB(255, 0, 0),     RGB(223, 0, 0)};
    COLOURS_3D = {RGB(0, 0, 255),   RGB(255, 0, 0),   RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 255, 255),
                  RGB(255, 0, 255), RGB(0, 0, 191), RGB(0, 0, 251), RGB(3, 222, 222)};
    N_RES_CIRCLES = 0;
    RES_CIRCLES = {{{RGB(0, 0, 255), -1.0f},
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
