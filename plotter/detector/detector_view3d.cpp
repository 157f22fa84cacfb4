// The 3-D view of a zone of the detector map: the wireframe surface, its eye and its own loop.
//
// The surface lies in map coordinates: x the column number, y the row number, z the map's
// value (after its intensity scale). The eye sits at a distance D from the map origin along the
// third row of an accumulated rotation and looks at the zone's centre on the floor; dragging
// turns that rotation, the wheel changes D. Redrawing never rebuilds the surface.
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Plotter {
namespace {

constexpr int Default_Width = 220;  // the size the 3-D window is opened with
constexpr int Default_Height = 280;
constexpr float Nearest_Distance = 10.0f;
constexpr float Farthest_Distance = 500.0f;
constexpr float Wheel_Step = 5.0f;
constexpr int Wheel_Away = 4;     // a turn of the wheel away from the user
constexpr int Wheel_Towards = 5;  // and towards the user

struct Attached_View {
    std::unique_ptr<Gui::View_3D> view;
    int handle = -1;
    int width = Default_Width;  // device pixels across the view when it was made
};
Attached_View Attached;

// Nearest whole number, halves away from zero; a value out of any map's reach (or not a number)
// gives a column that the bounds below cut away.
long Nearest(double value) {
    if (std::isnan(value)) return std::numeric_limits<int>::min() / 2;
    return std::lround(std::clamp(value, -1.0e9, 1.0e9));
}

// A plot-limit coordinate in the map's column (axis 1) or row (axis 2) numbers: the same in
// detector space, where the map's axes are the pixels; in reciprocal space the axis runs evenly
// from its first to its last value over columns 1 to n.
double In_Map_Units(double value, const std::vector<float>& axis) {
    if (!Detector_Part().Detector_View_State.Space || axis.size() < 2) return value;
    const double first = axis.front(), last = axis.back();
    if (!(last != first)) return value;
    return 1.0 + (value - first) / (last - first) * static_cast<double>(axis.size() - 1);
}

// 3 times the largest value of the whole map (0 for an empty map).
float Eye_Distance_Of_Map(const Intensity_Map_2D_Record& map) {
    float largest = -std::numeric_limits<float>::infinity();
    for (const float v : map.Values)
        if (!std::isnan(v)) largest = std::max(largest, v);
    if (!std::isfinite(largest)) return 0.0f;
    return 3.0f * largest;
}

void Release_View() {
    if (Attached.view) Attached.view->Hide();
    Attached.view.reset();
    Attached.handle = -1;
    Attached.width = Default_Width;
}

}  // namespace

Gui::View_3D* Attach_Detector_3D_View() {
    const int handle = Detector_Part().Detector_View_State.Window_3D;
    if (handle < 1) {
        Release_View();
        return nullptr;
    }
    if (Attached.view && Attached.handle == handle) return Attached.view.get();
    Release_View();
    // The OpenGL view takes the size of the child window opened for it and stands in its place:
    // the plain window goes, its handle names the view from now on.
    const Gui::Window_Place place = Gui::Child_Geometry(handle);
    const int width = place.width > 0 ? place.width : Default_Width;
    const int height = place.height > 0 ? place.height : Default_Height;
    Gui::Close_Child_Window(handle);
    Attached.view = std::make_unique<Gui::View_3D>();
    Attached.handle = handle;
    Attached.width = width;
    Gui::View_3D& view = *Attached.view;
    view.Set_Mouse_Control(false);
    // Device pixels from the upper left corner: y runs down from 0 at the top.
    view.Set_Units(0.0, width, height, 0.0);
    view.Set_Mouse_Listener([](const Gui::Message& message) { Gui::Post_Message(message); }, handle);
    Gui::Scene_Look look;
    look.mode = Gui::Render_Mode::Wireframe;
    view.Set_Look(look);
    // While a script stands in for the user no window goes on screen, as for every window of
    // the kit; the view is still made and takes its model and camera.
    if (!Gui::Script_Installed()) view.Show(width, height, "");
    return &view;
}

bool Build_Detector_Surface3D() {
    const Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    Gui::Mesh& model = Detector_Part().Detector_Surface3D_Model;
    model = Gui::Mesh{};
    auto& zone = Detector_Part().Detector_Surface3D_Zone;
    zone = Detector_Surface3D_Zone_Record{};

    // The zone never leaves the map: its columns and rows are bounded by the detector's pixels
    // (detector space) and always by the map's own columns and rows.
    const int nc = map.Columns(), nr = map.Rows();
    const bool values_whole = map.Values.size() >= static_cast<std::size_t>(nc) * static_cast<std::size_t>(nr);
    int column_bound = values_whole ? nc : 0;
    int row_bound = values_whole ? nr : 0;
    if (!Detector_Part().Detector_View_State.Space) {
        column_bound = std::min(column_bound, Detector_Part().Detector_View_State.Detector_Columns);
        row_bound = std::min(row_bound, Detector_Part().Detector_View_State.Detector_Rows);
    }
    const double x_min = In_Map_Units(Shared_State().Plot_Xmin, map.Axis_1), x_max = In_Map_Units(Shared_State().Plot_Xmax, map.Axis_1);
    const double y_min = In_Map_Units(Shared_State().Plot_Ymin, map.Axis_2), y_max = In_Map_Units(Shared_State().Plot_Ymax, map.Axis_2);
    const long i1 = std::max(1L, Nearest(x_min)), i2 = std::min(Nearest(x_max), static_cast<long>(column_bound));
    const long j1 = std::max(1L, Nearest(y_min)), j2 = std::min(Nearest(y_max), static_cast<long>(row_bound));
    zone.First_Column = static_cast<int>(i1);
    zone.Last_Column = static_cast<int>(i2);
    zone.First_Row = static_cast<int>(j1);
    zone.Last_Row = static_cast<int>(j2);
    zone.Centre_X = static_cast<float>(x_min + (x_max - x_min) / 2.0);
    zone.Centre_Y = static_cast<float>(y_min + (y_max - y_min) / 2.0);
    // A limit that is not a number gives no centre: the eye then looks at the middle of the zone.
    if (!std::isfinite(zone.Centre_X)) zone.Centre_X = static_cast<float>(i1 + i2) / 2.0f;
    if (!std::isfinite(zone.Centre_Y)) zone.Centre_Y = static_cast<float>(j1 + j2) / 2.0f;

    Gui::View_3D* view = Attached.view && Attached.handle == Detector_Part().Detector_View_State.Window_3D ? Attached.view.get()
                                                                                          : nullptr;
    if (i2 - i1 < 3 || j2 - j1 < 3) {
        LTMD_Messages::Show_Info_Box(Zone_Too_Small_Text);
        if (view != nullptr) view->Set_Mesh(model);
        return false;
    }

    const int w = static_cast<int>(i2 - i1 + 1), h = static_cast<int>(j2 - j1 + 1);
    const Gui::Colour blue = Gui::Packed_Colour(Pack_Colour(0, 0, 255));
    Gui::Add_Material(model, Gui::Plain_Material(blue));
    Gui::Mesh_Object& surface = model.objects[static_cast<std::size_t>(Gui::Add_Object(model))];
    surface.vertices.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int j = static_cast<int>(j1); j <= j2; ++j)
        for (int i = static_cast<int>(i1); i <= i2; ++i) surface.vertices.push_back({double(i), double(j), map.At(i, j)});
    // Vertex v (from 1) of row r and column c is (r - 1) w + c; each cell joins v, v + 1,
    // v + w + 1 and v + w (0-based here).
    surface.facets.reserve(static_cast<std::size_t>(w - 1) * static_cast<std::size_t>(h - 1));
    for (int r = 1; r <= h - 1; ++r)
        for (int c = 1; c <= w - 1; ++c) {
            const int v = (r - 1) * w + c - 1;
            Gui::Facet facet;
            facet.corner = {v, v + 1, v + w + 1, v + w};
            facet.count = 4;
            facet.material = 0;
            facet.edge = blue;
            surface.facets.push_back(facet);
        }
    if (view != nullptr) view->Set_Mesh(model);
    return true;
}

void Redraw_Detector_Surface3D(float distance, const Gui::Matrix_4& rotation) {
    auto& record = Detector_Part().Detector_Surface3D_View;
    record.Distance = distance;
    record.Rotation = rotation;
    Gui::Camera camera;
    // The third row of the rotation (column order: element [4 column + row]).
    camera.eye = {distance * rotation[2], distance * rotation[6], distance * rotation[10]};
    camera.target = {Detector_Part().Detector_Surface3D_Zone.Centre_X, Detector_Part().Detector_Surface3D_Zone.Centre_Y, 0.0};
    record.Camera = camera;
    ++record.Redraws;
    if (Attached.view && Attached.handle == Detector_Part().Detector_View_State.Window_3D) {
        Attached.view->Set_Camera(camera);
        Attached.view->Redraw();
    }
}

void Close_Detector_3D_Window() {
    const int handle = Detector_Part().Detector_View_State.Window_3D;
    Release_View();
    // A window that the view has not yet taken over is still the kit's.
    if (handle > 0) Gui::Close_Child_Window(handle);
}

void Plot_Detector_Surface3D() {
    auto& state = Detector_Part().Detector_View_State;
    if (state.Window_3D < 1) return;
    if (Attach_Detector_3D_View() == nullptr) return;
    // A drag across the view's whole width turns the surface by 180 degrees.
    const double pixel_factor = 180.0 / std::max(Attached.width, 1);

    if (!Build_Detector_Surface3D()) return;

    float distance = Eye_Distance_Of_Map(Detector_Part().Intensity_Map_2D);
    Gui::Matrix_4 rotation = Gui::Identity_Matrix();
    Redraw_Detector_Surface3D(distance, rotation);

    bool dragging = false;
    double last_x = 0.0, last_y = 0.0;
    for (;;) {
        const Gui::Message message = Gui::Get_Message();
        switch (Message_Kind_Number(message.kind)) {
            case Message_Mouse_Down: {
                const int button = Plotter_Mouse_Button(message.value);
                if (button == Mouse_Left) {
                    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
                    last_x = message.x;
                    last_y = message.y;
                    dragging = true;
                } else if (button == Wheel_Away) {
                    distance = std::max(Nearest_Distance, distance - Wheel_Step);
                    Redraw_Detector_Surface3D(distance, rotation);
                } else if (button == Wheel_Towards) {
                    distance = std::min(Farthest_Distance, distance + Wheel_Step);
                    Redraw_Detector_Surface3D(distance, rotation);
                }
                break;
            }
            case Message_Mouse_Up:
                if (Plotter_Mouse_Button(message.value) == Mouse_Left) {
                    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
                    dragging = false;
                }
                break;
            case Message_Mouse_Move:
                if (dragging) {
                    rotation = Gui::Multiply(rotation, Gui::Rotation_Matrix(2, (last_x - message.x) * pixel_factor));
                    rotation = Gui::Multiply(rotation, Gui::Rotation_Matrix(1, (message.y - last_y) * pixel_factor));
                    last_x = message.x;
                    last_y = message.y;
                    Redraw_Detector_Surface3D(distance, rotation);
                }
                break;
            case Message_Expose:
            case Message_Resize: Redraw_Detector_Surface3D(distance, rotation); break;
            case Message_Close_Request: {
                // Whichever window the request names, the view's loop ends with its window. A
                // request for another window (the program, the mode's window or dialog) goes back
                // to the queue, so that the loop below acts on it as well instead of losing it.
                const bool own = message.dialog == 0 && message.window == state.Window_3D;
                Close_Detector_3D_Window();
                state.Window_3D = -1;
                if (!own) Gui::Post_Message(message);
                return;
            }
            default: break;
        }
    }
}

}  // namespace Plotter
