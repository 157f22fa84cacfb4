// The map limits, layer sums, plane and reset commands of the graphics part, and the
// isosurface mode with its mesh.
#include "viewers/densitymaps/graphics/view_commands.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "library/maps/isosurface.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

namespace {

using Gui::Control_Kind;

// Used both for float comparisons with 0 and 1 and as the smallest grid step that still counts as
// a step.
constexpr float Tol = Sampling_Tolerance;
// These are the button numbers of the dialogs, and Show_Modal's result is compared with OK. The
// loops below take any other result as a cancel, whichever way the dialog was left.
constexpr int OK = 1, Cancel = 2;
constexpr int Limits_Dialog = 110, Layers_Dialog = 108, Plane_Dialog = 101, Iso_Limits_Dialog = 121;

// Command numbers of the graphics part's menus and tool bars that these commands enable,
// disable and tick.
constexpr int Section_Buttons[] = {40034, 40036, 40037, 40048, 40004, 40030, 40032, 40043};
// Holds all of Section_Buttons plus three more. Keep the two lists in step, because
// Reset_View_Parameters enables the shorter list again and Set_Mode_Isosurface disables this one.
constexpr int Iso_Disabled_Buttons[] = {40034, 40036, 40037, 40048, 40004, 40030, 40032, 40043, 40049, 40038, 40003};
constexpr int Cmd_Contour_2D = 40072, Cmd_Fill_2D = 40074, Cmd_Contour_3D = 40075, Cmd_Isosurface = 40076,
              Cmd_Perspective_Tick = 40032, Cmd_Legends = 40049;

Gui::Control Real_Field(int number, const std::string& label, int row, int column, const std::string& format,
                        std::optional<double> minimum = std::nullopt, std::optional<double> maximum = std::nullopt) {
    Gui::Control c = Gui::Make_Control(number, Control_Kind::Real, label, row, column);
    c.format = format;
    c.minimum = minimum;
    c.maximum = maximum;
    return c;
}

Gui::Control Button(int number, const std::string& label, int row, int column) {
    return Gui::Make_Control(number, Control_Kind::Push_Button, label, row, column);
}

// The field numbers are computed: 1071 to 1073 are the minima for x, y, z and 1074 to 1076 the
// maxima. Map_Limits_Dialog rebuilds the same numbers from the axis index, so they must stay
// consecutive.
void Register_Limits_Dialog() {
    Gui::Dialog_Table t{Limits_Dialog, "Limits of Fourier Map", {}, {}};
    t.controls.push_back(Gui::Make_Control(1032, Control_Kind::Label, "Fourier Limits", 1, 1, 4));
    t.controls.push_back(Gui::Make_Control(1068, Control_Kind::Label, "X", 2, 2));
    t.controls.push_back(Gui::Make_Control(1069, Control_Kind::Label, "Y", 2, 3));
    t.controls.push_back(Gui::Make_Control(1070, Control_Kind::Label, "Z", 2, 4));
    t.controls.push_back(Gui::Make_Control(1066, Control_Kind::Label, "Minimum:", 3, 1));
    t.controls.push_back(Gui::Make_Control(1067, Control_Kind::Label, "Maximum:", 4, 1));
    for (int a = 0; a < 3; ++a) {
        t.controls.push_back(Real_Field(1071 + a, "", 3, 2 + a, "(F8.3)", -10.0, 10.0));
        t.controls.push_back(Real_Field(1074 + a, "", 4, 2 + a, "(F8.3)", -10.0, 10.0));
    }
    t.controls.push_back(Button(OK, "OK", 5, 4));
    Gui::Register_Dialog(t);
}

// Field 1115 is the start and 1173 the end of the range. Their bounds, -1 to 1.999, let a range
// begin in the cell before or end in the cell after; Add_Layers_Dialog folds it back into 0 to 1.
void Register_Layers_Dialog() {
    Gui::Dialog_Table t{Layers_Dialog, "Adding Layers", {}, {}};
    t.controls.push_back(Gui::Make_Control(1174, Control_Kind::Label, "Active View Direction", 1, 1, 2));
    t.controls.push_back(Gui::Make_Control(1112, Control_Kind::Label, "From:", 2, 1));
    t.controls.push_back(Real_Field(1115, "", 2, 2, "(F8.4)", -1.0, 1.999));
    t.controls.push_back(Gui::Make_Control(1114, Control_Kind::Label, "To:", 3, 1));
    t.controls.push_back(Real_Field(1173, "", 3, 2, "(F8.4)", -1.0, 1.999));
    // The three options "Sum All", "Sum Positive", "Sum Negative" are one radio group.
    Gui::Control radio = Gui::Make_Control(1098, Control_Kind::Radio, "", 4, 1, 2);
    radio.items = {"Sum All", "Sum Positive", "Sum Negative"};
    radio.default_value = "1";
    t.controls.push_back(radio);
    t.controls.push_back(Button(OK, "OK", 5, 1));
    t.controls.push_back(Button(Cancel, "Cancel", 5, 2));
    Gui::Register_Dialog(t);
}

// Each point is one text line holding three numbers, in controls 1095 to 1097, which
// Plane_From_Three_Points addresses as 1095 + p.
void Register_Plane_Dialog() {
    Gui::Dialog_Table t{Plane_Dialog, "Plane defined by 3 points", {}, {}};
    t.controls.push_back(Gui::Make_Control(1029, Control_Kind::Label, "Visualization radius:", 1, 1));
    Gui::Control radius = Real_Field(1059, "", 1, 2, "(F8.2)", 0.0);
    radius.default_value = "5.00";
    t.controls.push_back(radius);
    t.controls.push_back(Gui::Make_Control(1083, Control_Kind::Label, "Angstroms", 1, 3));
    t.controls.push_back(Gui::Make_Control(1091, Control_Kind::Label, "Fractional Coordinates", 2, 1, 3));
    t.controls.push_back(Gui::Make_Control(1107, Control_Kind::Label, "x/a          y/b          z/c", 3, 2, 2));
    t.controls.push_back(Gui::Make_Control(1095, Control_Kind::Text, "P1:", 4, 1, 3));
    t.controls.push_back(Gui::Make_Control(1096, Control_Kind::Text, "P2:", 5, 1, 3));
    t.controls.push_back(Gui::Make_Control(1097, Control_Kind::Text, "P3:", 6, 1, 3));
    t.controls.push_back(Button(OK, "OK", 7, 2));
    t.controls.push_back(Button(Cancel, "Cancel", 7, 3));
    Gui::Register_Dialog(t);
}

// The centre, fields 1261 to 1263, is fractional and has no bounds, while the range, field 1260,
// is a length that may not be negative.
void Register_Iso_Limits_Dialog() {
    Gui::Dialog_Table t{Iso_Limits_Dialog, "IsoSurface Limits", {}, {}};
    t.controls.push_back(Gui::Make_Control(1265, Control_Kind::Label, "Central Point", 1, 1, 3));
    t.controls.push_back(Gui::Make_Control(1257, Control_Kind::Label, "x/a", 2, 1));
    t.controls.push_back(Gui::Make_Control(1258, Control_Kind::Label, "y/b", 2, 2));
    t.controls.push_back(Gui::Make_Control(1259, Control_Kind::Label, "z/c", 2, 3));
    for (int a = 0; a < 3; ++a) t.controls.push_back(Real_Field(1261 + a, "", 3, 1 + a, "(F8.4)"));
    t.controls.push_back(Gui::Make_Control(1264, Control_Kind::Label, "Range (\xC3\x85)", 4, 1));
    t.controls.push_back(Real_Field(1260, "", 4, 2, "(F8.2)", 0.0));
    t.controls.push_back(Button(OK, "OK", 5, 2));
    t.controls.push_back(Button(Cancel, "Cancel", 5, 3));
    Gui::Register_Dialog(t);
}

// Reads a real field into value; false when the kit reports it unreadable, empty or out of
// range (value then holds what could be read, if anything).
bool Read_Real(int dialog, int control, float& value) {
    const auto read = Gui::Get_Real(dialog, control);
    if (read.state == Gui::Field_State::Ok || read.state == Gui::Field_State::Out_Of_Range)
        value = static_cast<float>(read.value);
    // Out of range still yields false although value has been changed, so callers must test the
    // result before using the number.
    return read.ok();
}

// Divides an interval into n steps, whatever its direction: 0 to 1 with n = 50 gives 0.02. An
// empty interval or an n below 1 gives 1.0, so the result is never zero and can be used as a
// divisor.
float Cell_Step(float low, float high, int n) {
    const float step = n > 0 ? std::fabs(high - low) / float(n) : 1.0f;
    return step <= Tol ? 1.0f : step;
}

void Set_Whole_Cell_Steps() {
    const auto& g = Settings_Part().Fourier_Input_Data.grid;
    for (int a = 0; a < 3; ++a) Settings_Part().Map_View_State.map_steps[std::size_t(a)] = Cell_Step(0.0f, 1.0f, g[std::size_t(a)]);
}

// The frame of a map without surface: the cell's corners about its centre.
std::array<float, 4> Cell_Box(const std::array<float, 3>& centre) {
    std::array<std::array<float, 3>, 8> corners{};
    // The bits of m choose the corner, bit 0 for x, bit 1 for y and bit 2 for z; m = 5 gives (1,
    // 0, 1).
    for (int m = 0; m < 8; ++m) {
        const Point3 c = Fractional_To_Cartesian({float(m & 1), float((m >> 1) & 1), float((m >> 2) & 1)});
        corners[std::size_t(m)] = {c.x - centre[0], c.y - centre[1], c.z - centre[2]};
    }
    return Extent_Box(corners, 8, 0.0f);
}

// Steps 1 to 4 of the mesh build, and the framing when asked for.
void Build_Mesh(const std::optional<std::array<float, 6>>& box, bool frame) {
    // The mesh is built as fractional vertices, turned into Cartesian ones, and then moved so that
    // iso_mesh.centre becomes the origin. The order matters, because the centre is a Cartesian
    // point averaged from the converted vertices.
    Settings_State& settings = Settings_Part();
    auto& mesh = settings.Map_View_State.iso_mesh;
    auto& map = Data_Part().Loaded_Density_Map;
    const auto& g = settings.Fourier_Input_Data.grid;
    // The vector keeps its full capacity between builds, so mesh.count and not vertices.size()
    // tells how many records are valid. Records past count are left over from earlier builds.
    if (mesh.vertices.size() != std::size_t(Iso_Mesh_Capacity)) mesh.vertices.assign(std::size_t(Iso_Mesh_Capacity), {});
    mesh.count = 0;
    // The level lies iso_sigma_factor standard deviations above the mean: an average of 0.1, a
    // sigma of 0.2 and a factor of 1.5 give 0.4.
    const float level = map.density_average + settings.Map_View_State.iso_sigma_factor * map.density_sigma;
    // The array must match the grid exactly before it is walked. Otherwise count stays 0 and the
    // code below places an empty view about the cell.
    const bool loaded = g[0] > 0 && g[1] > 0 && g[2] > 0 &&
                        map.density.size() == std::size_t(g[0]) * std::size_t(g[1]) * std::size_t(g[2]);
    if (loaded) {
        // The library walks a Density_Map: lend it the loaded array for the call.
        LTMD_Density_Map::Density_Map grid;
        grid.n = g;
        // Swapping avoids copying the density. Until the second swap map.density is empty, so code
        // added in between must not read the loaded map or return early.
        grid.values.swap(map.density);
        std::vector<int> counts;
        const float levels[1] = {level};
        std::optional<LTMD_Density_Map::Box_Limits> limits;
        if (box) limits = *box;
        LTMD_Density_Map::Map_Isosurface_Mesh(grid, levels, "TT", counts, mesh.vertices, limits);
        grid.values.swap(map.density);
        // One level was asked for, so its vertex count is the first entry. Clamping keeps the
        // loops below inside the vertex array.
        mesh.count = counts.empty() ? 0 : std::clamp(counts[0], 0, Iso_Mesh_Capacity);
    }
    // Only the first three numbers of a record are coordinates; the fourth, the piece code, must
    // pass through unchanged.
    for (int i = 0; i < mesh.count; ++i) {
        auto& v = mesh.vertices[std::size_t(i)];
        const Point3 c = Fractional_To_Cartesian({v[0], v[1], v[2]});
        v[0] = c.x, v[1] = c.y, v[2] = c.z;
    }
    // With a fragment loaded the centre is not recomputed, because the atoms are already held
    // relative to it; a new mean would shift the surface against them.
    if (!Data_Part().Atom_Fragment.fragment_loaded) {
        if (mesh.count > 0) {
            // The sums are doubles because up to 150000 floats are added, and a float total would
            // lose digits.
            double s[3] = {0, 0, 0};
            for (int i = 0; i < mesh.count; ++i)
                for (int a = 0; a < 3; ++a) s[a] += mesh.vertices[std::size_t(i)][std::size_t(a)];
            mesh.centre = {float(s[0] / mesh.count), float(s[1] / mesh.count), float(s[2] / mesh.count)};
        } else {
            // No vertex: the centre of the cell, so that the empty view is still placed.
            const Point3 c = Fractional_To_Cartesian({0.5f, 0.5f, 0.5f});
            mesh.centre = {c.x, c.y, c.z};
        }
    }
    // From here on the vertices are relative to the centre. Cell_Box subtracts the same centre, so
    // both ways of framing use one coordinate system.
    for (int i = 0; i < mesh.count; ++i)
        for (int a = 0; a < 3; ++a) mesh.vertices[std::size_t(i)][std::size_t(a)] -= mesh.centre[std::size_t(a)];
    if (frame)
        settings.Map_View_State.view_box = mesh.count > 0 ? Extent_Box(mesh.vertices, mesh.count, 0.2f) : Cell_Box(mesh.centre);
}

// Asks for a centre and a range, cuts the surface to a box around them and draws it. Cancelling
// returns before any view state is changed.
void Isosurface_Limits() {
    Settings_State& settings = Settings_Part();
    Register_Iso_Limits_Dialog();
    Gui::Load_Dialog(Iso_Limits_Dialog);
    for (int a = 0; a < 3; ++a) Gui::Put_Real(Iso_Limits_Dialog, 1261 + a, 0.0);
    Gui::Put_Real(Iso_Limits_Dialog, 1260, 3.0);
    Point3 point{};
    float range = 3.0f;
    for (;;) {
        if (Gui::Show_Modal(Iso_Limits_Dialog) != OK) {
            Gui::Unload_Dialog(Iso_Limits_Dialog);
            return;
        }
        // The single & is deliberate: && would stop at the first bad field and leave the remaining
        // ones unread. A bad field shows the dialog again.
        const bool ok = Read_Real(Iso_Limits_Dialog, 1261, point.x) & Read_Real(Iso_Limits_Dialog, 1262, point.y) &
                        Read_Real(Iso_Limits_Dialog, 1263, point.z) & Read_Real(Iso_Limits_Dialog, 1260, range);
        if (ok) break;
    }
    Gui::Unload_Dialog(Iso_Limits_Dialog);

    const auto& L = settings.Fourier_Input_Data.cell.Lengths;
    // The range is the full edge of the box in angstrom, so half of it, divided by the cell
    // length, goes to each side. With a range of 3, a length of 10 and a centre of 0.5 the box
    // runs from 0.35 to 0.65. A length of zero gives no extent.
    const auto half = [&](int a) { return L[std::size_t(a)] > 0 ? 0.5f * range / L[std::size_t(a)] : 0.0f; };
    std::array<float, 6> box = {point.x - half(0), point.x + half(0), point.y - half(1),
                                point.y + half(1), point.z - half(2), point.z + half(2)};
    // Keeps later calls of Build_Isosurface_Mesh from framing the view anew, until
    // Reset_View_Parameters clears the flag.
    settings.Map_View_State.iso_box_fixed = true;
    const Point3 c = Fractional_To_Cartesian(point);
    const std::array<float, 3> new_centre = {c.x, c.y, c.z};
    auto& frag = Data_Part().Atom_Fragment;
    if (frag.fragment_loaded && !frag.cartesian.empty()) {
        Recentre_Fragment();
        const auto old_centre = settings.Map_View_State.iso_mesh.centre;
        // Atoms are stored relative to the centre, so moving the centre shifts them the opposite
        // way. With the centre going from 2 to 5, an atom stored at 1 becomes -2 and still lies at
        // 3. The old centre must be read before it is overwritten.
        for (auto& p : frag.cartesian)
            for (int a = 0; a < 3; ++a) p[std::size_t(a)] += old_centre[std::size_t(a)] - new_centre[std::size_t(a)];
        settings.Map_View_State.iso_mesh.centre = new_centre;
        // With a fragment the box becomes the smallest one holding all its fractional coordinates,
        // in the order min, max for each axis. The entered range then acts only through the case
        // without a fragment.
        box = {frag.fractional[0][0], frag.fractional[0][0], frag.fractional[0][1],
               frag.fractional[0][1], frag.fractional[0][2], frag.fractional[0][2]};
        for (const auto& f : frag.fractional)
            for (int a = 0; a < 3; ++a) {
                box[std::size_t(2 * a)] = std::min(box[std::size_t(2 * a)], f[std::size_t(a)]);
                box[std::size_t(2 * a + 1)] = std::max(box[std::size_t(2 * a + 1)], f[std::size_t(a)]);
            }
    } else {
        settings.Map_View_State.iso_mesh.centre = new_centre;
    }
    // Framing is switched off here because the view box is chosen just below, from the atoms
    // first, then the mesh, then the cell.
    Build_Mesh(box, false);
    const auto& mesh = settings.Map_View_State.iso_mesh;
    if (frag.fragment_loaded && !frag.cartesian.empty())
        settings.Map_View_State.view_box = Extent_Box(frag.cartesian, int(frag.cartesian.size()), 0.0f);
    else if (mesh.count > 0)
        settings.Map_View_State.view_box = Extent_Box(mesh.vertices, mesh.count, 0.0f);
    else
        settings.Map_View_State.view_box = Cell_Box(mesh.centre);
    Draw_Isosurface_View();
}

// The plane-point text: three fractional coordinates (f12.4, trimmed) joined by three blanks,
// left-justified in 40 characters.
std::string Point_Text(const Point3& p) {
    // The point (0.25, 0.5, -0.125) becomes "0.2500   0.5000   -0.1250". Plane_From_Three_Points
    // stores this text and puts it back into the dialog the next time it opens.
    std::string text;
    for (float value : {p.x, p.y, p.z}) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%12.4f", value);
        std::string word(buffer);
        word.erase(0, word.find_first_not_of(' '));
        if (!text.empty()) text += "   ";
        text += word;
    }
    return text.size() < 40 ? text : text.substr(0, 40);
}

}  // namespace

void Map_Limits_Dialog() {
    auto& view = Settings_Part().Map_View_State;
    if (view.display_mode == 4) return Isosurface_Limits();
    // The layer indices go back to 1 and the sum goes off before the dialog opens, so this holds
    // even when no new limits are confirmed. That is why the map is redrawn on both paths at the
    // end.
    view.layer_along_x = view.layer_along_y = view.layer_along_z = 1;
    view.layer_sum_on = false;
    view.sum_range_count = 1;

    Register_Limits_Dialog();
    Gui::Load_Dialog(Limits_Dialog);
    // Editing works on a copy, and view.map_limits changes only once all six fields have been read
    // without error.
    std::array<float, 6> limits = view.map_limits;
    bool confirmed = false;
    for (;;) {
        // Refilled on each round, so after a refused entry the fields show the values that could
        // be read.
        for (int a = 0; a < 3; ++a) {
            Gui::Put_Real(Limits_Dialog, 1071 + a, limits[std::size_t(2 * a)]);
            Gui::Put_Real(Limits_Dialog, 1074 + a, limits[std::size_t(2 * a + 1)]);
        }
        if (Gui::Show_Modal(Limits_Dialog) != OK) break;
        bool ok = true;
        for (int a = 0; a < 3; ++a) {
            // Read_Real stands before && ok so that it runs even after an earlier field has
            // failed.
            ok = Read_Real(Limits_Dialog, 1071 + a, limits[std::size_t(2 * a)]) && ok;
            ok = Read_Real(Limits_Dialog, 1074 + a, limits[std::size_t(2 * a + 1)]) && ok;
        }
        if (ok) {
            confirmed = true;
            break;
        }
    }
    if (confirmed) {
        view.map_limits = limits;
        const auto& g = Settings_Part().Fourier_Input_Data.grid;
        // The number of steps per axis stays that of the map's grid, so narrower limits sample
        // more finely: 0 to 0.5 with 50 grid points gives 0.01. Limits and steps are both set
        // before Fill_Display_Grid is called.
        for (int a = 0; a < 3; ++a)
            view.map_steps[std::size_t(a)] =
                Cell_Step(limits[std::size_t(2 * a)], limits[std::size_t(2 * a + 1)], g[std::size_t(a)]);
        Fill_Display_Grid();
    }
    Gui::Hide_Dialog(Limits_Dialog);
    Gui::Unload_Dialog(Limits_Dialog);
    Draw_Map_View();
}

// Turns a range along the view direction into one or two intervals inside the cell and switches
// the layer sum on. Two intervals are needed when the range crosses a cell boundary, since the
// density repeats with the cell.
void Add_Layers_Dialog() {
    auto& view = Settings_Part().Map_View_State;
    view.sum_ranges = {};
    Register_Layers_Dialog();
    Gui::Load_Dialog(Layers_Dialog);
    Gui::Put_Real(Layers_Dialog, 1115, 0.0);
    Gui::Put_Real(Layers_Dialog, 1173, 1.0);
    float f = 0.0f, t = 1.0f;
    for (;;) {
        if (Gui::Show_Modal(Layers_Dialog) != OK) {
            Gui::Unload_Dialog(Layers_Dialog);
            view.layer_sum_on = false;
            view.sum_range_count = 1;
            return;
        }
        // Both fields are read whatever the first one gives, hence & and not &&.
        const bool ok = Read_Real(Layers_Dialog, 1115, f) & Read_Real(Layers_Dialog, 1173, t);
        const auto option = Gui::Get_Option(Layers_Dialog, 1098);
        if (!ok) continue;
        view.sum_entered = {f, t};
        // Options are numbered from 1 in the order of the radio items; an unreadable choice falls
        // back to the sum of all values.
        view.sum_sign = option.ok() && option.value == 2   ? Sum_Sign::Positive
                        : option.ok() && option.value == 3 ? Sum_Sign::Negative
                                                           : Sum_Sign::All;
        break;
    }
    Gui::Unload_Dialog(Layers_Dialog);

    std::array<std::array<float, 2>, 2> ranges{};
    int count = 1;
    if (f >= 0.0f && t >= 0.0f) {
        // A range wholly beyond the first cell is moved back by whole cells: 1.2 to 1.6 becomes
        // 0.2 to 0.6.
        if (f > 1.0f && t > 1.0f) f -= std::trunc(f), t -= std::trunc(t);
        const float lo = std::min(f, t), hi = std::max(f, t);
        view.sum_entered = {lo, hi};
        // A range running past 1 is split there: 0.8 to 1.3 becomes 0.8 to 1 and 0 to 0.3.
        if (hi > 1.0f) {
            ranges = {{{lo, 1.0f}, {0.0f, hi - std::trunc(hi)}}};
            count = 2;
        } else {
            ranges[0] = {lo, hi};
        }
    } else if (f < 0.0f && t < 0.0f) {
        // A range wholly below zero moves up one cell: -0.3 to -0.1 becomes 0.7 to 0.9.
        view.sum_entered = {f + 1.0f, t + 1.0f};
        ranges[0] = {std::min(f, t) + 1.0f, std::max(f, t) + 1.0f};
    } else {
        // The ends have different signs here, so the range crosses 0. An upper end above 1 would
        // need a third interval, while sum_ranges holds two.
        const float hi = std::max(f, t), lo = std::min(f, t);
        const char* error = hi - lo > 2.0f ? "Interval exceedes 2 units"
                            : hi > 1.0f    ? "Upper conditions exceedes the unit"
                                           : nullptr;
        if (error) {
            // A refused range leaves no sum switched on.
            LTMD_Messages::Show_Error_Box(error);
            view.layer_sum_on = false;
            view.sum_range_count = 1;
            return;
        }
        // The negative part is moved up one cell: -0.2 to 0.3 becomes 0 to 0.3 and 0.8 to 1.
        ranges = {{{0.0f, hi}, {lo + 1.0f, 1.0f}}};
        count = 2;
    }
    view.layer_sum_on = true;
    view.sum_ranges = ranges;
    view.sum_range_count = count;
    Draw_Map_View();
}

// Defines an oblique plane from three fractional points: the cross product of two edges gives its
// normal, the normal its angles, and the rotated points its window and offset. Cancelling or an
// unusable set of points leaves the earlier plane in place.
void Plane_From_Three_Points() {
    auto& view = Settings_Part().Map_View_State;
    Register_Plane_Dialog();
    Gui::Load_Dialog(Plane_Dialog);
    for (int p = 0; p < 3; ++p) {
        std::string text = view.plane_points[std::size_t(p)];
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // For an empty text the search returns npos, and std::min turns that into the text's size.
        text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
        Gui::Put_Text(Plane_Dialog, 1095 + p, text);
    }
    std::array<Point3, 3> points{};
    float radius = 5.0f;
    for (;;) {
        if (Gui::Show_Modal(Plane_Dialog) != OK) {
            Gui::Unload_Dialog(Plane_Dialog);
            return;
        }
        // Cleared on each round, so a line without exactly three numbers counts as (0, 0, 0) and
        // not as the value of an earlier round. Only an unaccepted radius brings the dialog back.
        points = {};
        for (int p = 0; p < 3; ++p) {
            const auto read = Gui::Get_Text(Plane_Dialog, 1095 + p);
            if (!read.ok()) continue;
            std::array<float, 4> values{};
            std::array<int, 4> integers{};
            int count = 0;
            LTMD_Text_Utilities::GETNUM(std::string_view(read.value).substr(0, 80), values, integers, count);
            if (count == 3) points[std::size_t(p)] = {values[0], values[1], values[2]};
        }
        if (Read_Real(Plane_Dialog, 1059, radius)) break;
    }
    Gui::Unload_Dialog(Plane_Dialog);

    std::array<Point3, 3> cart{};
    for (int p = 0; p < 3; ++p) cart[std::size_t(p)] = Fractional_To_Cartesian(points[std::size_t(p)]);
    const Point3 d1{cart[1].x - cart[0].x, cart[1].y - cart[0].y, cart[1].z - cart[0].z};
    const Point3 d2{cart[2].x - cart[0].x, cart[2].y - cart[0].y, cart[2].z - cart[0].z};
    // The cross product is not normalised; its length is twice the area of the triangle. It
    // therefore vanishes when points coincide or lie on one line, which the length test below
    // catches.
    const std::array<float, 3> n = {d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A normal along Cartesian z means a plane of constant z, which an ordinary section can show.
    if (std::fabs(n[0]) <= Tol && std::fabs(n[1]) <= Tol && std::fabs(n[2]) >= Tol) {
        LTMD_Messages::Show_Info_Box("For these points you don\xEF\xBF\xBDt need define a plane");
        return;
    }
    if (length <= Tol) {
        LTMD_Messages::Show_Info_Box("The points aren\xEF\xBF\xBDt defining a plane");
        return;
    }
    // Normal and angles are stored before Rotate_To_Plane_Frame is called, as that function is
    // handed nothing but the point. Keep this order.
    view.plane_normal = n;
    constexpr double to_deg = 180.0 / 3.14159265358979323846;
    // Brings angles into 0 to 360 degrees; atan2 can return -90, which becomes 270. A normal of
    // (0, -2, 0) gives phi 270 and theta 90.
    const auto wrap = [](double a) { return float(std::fmod(a + 360.0, 360.0)); };
    // Rounding can push the quotient slightly beyond 1 or -1, where acos would return NaN, hence
    // the clamp.
    view.plane_angles = {wrap(std::atan2(double(n[1]), double(n[0])) * to_deg),
                         wrap(std::acos(std::clamp(double(n[2]) / double(length), -1.0, 1.0)) * to_deg)};

    std::array<Point3, 3> frame{};
    for (int p = 0; p < 3; ++p) frame[std::size_t(p)] = Rotate_To_Plane_Frame(cart[std::size_t(p)]);
    // The window is a square centred on the middle of the points' extent, with the radius as half
    // its side. Points from 1 to 4 along u and a radius of 5 give -2.5 to 7.5.
    const float u0 = std::min({frame[0].x, frame[1].x, frame[2].x}), u1 = std::max({frame[0].x, frame[1].x, frame[2].x});
    const float v0 = std::min({frame[0].y, frame[1].y, frame[2].y}), v1 = std::max({frame[0].y, frame[1].y, frame[2].y});
    const float cu = 0.5f * (u0 + u1), cv = 0.5f * (v0 + v1);
    view.plane_window = {cu - radius, cu + radius, cv - radius, cv + radius};
    // The three points lie in the plane, so the depth of one of them serves as the depth of the
    // plane.
    view.plane_offset = frame[2].z;
    view.plane_mode = true;
    for (int p = 0; p < 3; ++p) view.plane_points[std::size_t(p)] = Point_Text(points[std::size_t(p)]);
    Draw_Map_View();
}

void Reset_View_Parameters() {
    auto& view = Settings_Part().Map_View_State;
    view.layer_sum_on = false;
    view.show_atoms = false;
    view.sum_range_count = 1;
    view.layer_along_x = view.layer_along_y = view.layer_along_z = 1;
    view.show_legends = false;
    view.plane_mode = false;
    view.user_level_range = false;
    view.sum_sign = Sum_Sign::All;

    if (view.display_mode == 4) {
        // Cleared so that later calls of Build_Isosurface_Mesh may frame the view again.
        view.iso_box_fixed = false;
        // Done before the build because Build_Mesh keeps the existing centre when a fragment is
        // loaded. The mesh is then built without a box, and the view is framed on it only if there
        // is no fragment.
        if (Data_Part().Atom_Fragment.fragment_loaded) Recentre_Fragment();
        Build_Mesh(std::nullopt, !Data_Part().Atom_Fragment.fragment_loaded);
        Draw_Isosurface_View();
        return;
    }
    for (int b : Section_Buttons) Gui::Set_Menu_Enabled(b, true);
    Gui::Set_Menu_Checked(Cmd_Perspective_Tick, false);
    Gui::Set_Menu_Checked(Cmd_Legends, false);
    // The 3D contour mode keeps its mouse messages; the two flat modes have them switched off.
    if (view.display_mode != 3) {
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, false);
    }
    view.view_angle_1 = -90.0f;
    view.view_angle_2 = 22.5f;
    if (Drawing_Part().Reset_Drawing_Area_Hook) Drawing_Part().Reset_Drawing_Area_Hook();

    const auto& lim = view.map_limits;
    const bool whole = std::fabs(lim[0]) <= Tol && std::fabs(lim[1] - 1.0f) <= Tol && std::fabs(lim[2]) <= Tol &&
                       std::fabs(lim[3] - 1.0f) <= Tol && std::fabs(lim[4]) <= Tol && std::fabs(lim[5] - 1.0f) <= Tol;
    // Sampling the grid again is skipped when the limits already span the whole cell within the
    // tolerance.
    if (!whole) {
        view.map_limits = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        Set_Whole_Cell_Steps();
        Fill_Display_Grid();
    }
    Draw_Map_View();
}

void Set_Mode_Isosurface() {
    auto& view = Settings_Part().Map_View_State;
    // Choosing the mode again keeps the present mesh and rotation.
    if (view.display_mode == 4) return;
    view.display_mode = 4;
    for (int b : {Cmd_Contour_2D, Cmd_Fill_2D, Cmd_Contour_3D}) Gui::Set_Menu_Checked(b, false);
    Gui::Set_Menu_Checked(Cmd_Isosurface, true);
    for (int b : Iso_Disabled_Buttons) Gui::Set_Menu_Enabled(b, false);
    Gui::Set_Status_Text(0, " ");
    // The fragment comes first, because the mesh build checks whether one is loaded to decide on
    // the centre and the framing.
    Read_Fragment_File();
    Build_Isosurface_Mesh();
    view.iso_mesh.rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
    Draw_Isosurface_View();
}

void Build_Isosurface_Mesh(const std::optional<std::array<float, 6>>& box) {
    // The view is framed on the new mesh only when neither a fragment nor limits set by the user
    // determine the view box.
    Build_Mesh(box, !Data_Part().Atom_Fragment.fragment_loaded && !Settings_Part().Map_View_State.iso_box_fixed);
}

}  // namespace Densmap
