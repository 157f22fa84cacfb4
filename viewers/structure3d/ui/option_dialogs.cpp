// The magnetic-structure dialog (110: lattice and propagation vectors), the option dialogs
// (103 box limits, 117 graphics, 118 lamp, 120 moment arrows) and the moment-list window.
#include "viewers/structure3d/ui/viewer_dialogs.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/format.hpp"
#include "viewers/structure3d/io/moment_list.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/dialog_fields.hpp"
#include "viewers/structure3d/ui/viewer_dialog_controls.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace Scenexa {
namespace {

using namespace Dialog_Ids;
using namespace Dialog_Fields;

// Order matters here: Refresh_Magnetic_Dialog turns a letter's position into an option number of
// the Lattice combo, so this string must list the letters in the same order as the items in
// Magnetic_Table.
constexpr std::string_view Lattice_Letters = "PABCIRF";

// An absent vector list counts as zero. The callers rely on that: they test or loop on this count
// before they dereference k_vectors.
int Kvector_Count() {
    return Objects_Part().Magnetic_Description.k_vectors ? static_cast<int>(Objects_Part().Magnetic_Description.k_vectors->size()) : 0;
}

// For an existing vector selected in list 1113, its components into fields 1117-1119.
void Show_Selected_Kvector() {
    // Leaves before the dereference below, which needs k_vectors to exist.
    if (Kvector_Count() == 0) return;
    const Selection selected = Selected_Entry(Magnetic, Kvector_List);
    // List entries count from 1 and the last one is the "-New k vector-" line, which has no vector
    // behind it. With two vectors, entries 1 and 2 pass and entry 3 is refused by its text and by
    // the count. The fields then keep what was typed in them.
    if (selected.entry <= 0 || selected.text == New_Kvector_Text || selected.entry > Kvector_Count()) return;
    const Vec3f& k = (*Objects_Part().Magnetic_Description.k_vectors)[std::size_t(selected.entry - 1)];
    for (int i = 0; i < 3; ++i) Put_Float(Magnetic, Kvector_Fields[i], k[std::size_t(i)]);
}

// Takes the box as a whole: all six fields are read first, and the limits are set in one call only
// if every one of them reads. One bad field therefore leaves the other five without effect too.
void Box_From_Fields() {
    float limits[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<float> value = Get_Float(Box, Box_Fields[i]);
        if (!value) return;  // empty, unreadable or outside -50..50: the box stays
        limits[i] = *value;
    }
    // The argument order is that of Box_Fields: minimum and maximum of x, then of y, then of z.
    Set_Box_Limits(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]);
}

// Each coordinate stands alone, unlike the box limits: one that does not read keeps its old value
// and does not hold back the other two.
void Lamp_Position_From_Field(int i) {
    if (const std::optional<float> value = Get_Float(Lamp, Lamp_Fields[i])) Render_Part().Lamp_Position[std::size_t(i)] = *value;
}

// Removes the file of the previous moment list, if any.
void Remove_Previous_Moment_File() {
    Viewer_State& viewer = Viewer_Part();
    if (viewer.Moment_List_File_Name.empty()) return;
    // The error_code overload does not throw, so a file that is already gone or cannot be deleted
    // does not stop the new list from being shown.
    std::error_code ignored;
    std::filesystem::remove(viewer.Moment_List_File_Name, ignored);
    // An empty name means that there is no file to remove, so a second call does nothing.
    viewer.Moment_List_File_Name.clear();
}

// A new file of the user's own, under a name no other run can take, in the temporary folder.
std::string Write_Unique_Moment_File(const std::string& text) {
    std::error_code error;
    // A missing or unusable temporary folder is reported through error instead of an exception,
    // and /tmp takes its place.
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
    std::string name = (folder / "scenexa_moments_XXXXXX.dat").string();
    // mkstemps replaces the six X in place, hence the writable name.data(), and creates the file.
    // The 4 is the length of the ".dat" suffix after the X's; a suffix of another length needs
    // another number here.
    const int descriptor = mkstemps(name.data(), 4);
    if (descriptor < 0) return {};
    // Only the name and the created file are needed from here on; the text goes out through a
    // stream that opens the file again by name.
    close(descriptor);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk may show up only now. The stream is tested after
    // the close for that reason, and a partly written file is removed.
    out.close();
    if (!out) {
        std::filesystem::remove(name, error);
        return {};
    }
    return name;
}

}  // namespace

// Rebuilds the list from the stored vectors, adds the "-New k vector-" line and selects it. After
// each insert, replacement or deletion the selection is thus back on the new entry, ready for
// another vector.
void Refresh_Kvector_List() {
    std::vector<std::string> texts;
    const int count = Kvector_Count();
    for (int i = 1; i <= count; ++i) {
        const Vec3f& k = (*Objects_Part().Magnetic_Description.k_vectors)[std::size_t(i - 1)];
        // For example, vector 1 with components 0.5, 0, 0 gives " 1-   0.500  0.000  0.000".
        texts.push_back(runtime::Format("(I2,A,3F7.3)", i, "- ", k[0], k[1], k[2]));
    }
    texts.push_back(New_Kvector_Text);
    Gui::Put_Items(Magnetic, Kvector_List, texts);
    // Options count from 1, so the size of the list is the number of its last line: with two
    // vectors, option 3.
    Gui::Put_Option(Magnetic, Kvector_List, static_cast<int>(texts.size()));
    Show_Selected_Kvector();
}

// Without a lattice letter the combo stays as it is; the vector list is refreshed in either case.
void Refresh_Magnetic_Dialog() {
    if (Objects_Part().Magnetic_Description.lattice_letter) {
        const std::size_t at = Lattice_Letters.find(*Objects_Part().Magnetic_Description.lattice_letter);
        // Position 0 in the string is option 1: C is found at 3 and selects option 4. A letter
        // that is not in the string gives 0, which matches no item.
        Gui::Put_Option(Magnetic, Lattice_Combo, at == std::string_view::npos ? 0 : static_cast<int>(at) + 1);
    }
    Refresh_Kvector_List();
}

void Refresh_Box_Dialog() {
    Scene_State& scene = Scene_Part();
    // Without a box there are no limits to show, and the fields keep their contents.
    if (!scene.Scene_Box) return;
    const float limits[6] = {scene.Scene_Box->xmin, scene.Scene_Box->xmax, scene.Scene_Box->ymin,
                             scene.Scene_Box->ymax, scene.Scene_Box->zmin, scene.Scene_Box->zmax};
    for (int i = 0; i < 6; ++i) Put_Float(Box, Box_Fields[i], limits[i]);
}

// Copies the render state into the graphics, lamp and moment dialogs. The box and magnetic dialogs
// have their own refresh functions.
void Refresh_Option_Dialogs() {
    Render_State& render = Render_Part();
    Gui::Put_Integer(Graphics, Quality_Bar, render.Sphere_Slices);
    Gui::Put_Integer(Graphics, Shininess_Bar, render.Shininess);
    for (int i = 0; i < 3; ++i) Gui::Put_Integer(Graphics, Specular_Bars[i], Bar_Value(render.Specular_Colour[std::size_t(i)]));
    for (int i = 0; i < 3; ++i) {
        Put_Float(Lamp, Lamp_Fields[i], render.Lamp_Position[std::size_t(i)]);
        Gui::Put_Integer(Lamp, Lamp_Bars[i], Bar_Value(render.Lamp_Colour[std::size_t(i)]));
    }
    // Shares of the arrow in per cent, truncated, a hair above the product so that a share set
    // from a bar value n (n / 100) shows n again.
    Gui::Put_Integer(Moments, Arrow_Length_Bar, static_cast<int>((1.0 - render.Shaft_Length) * 100.0 + 1e-9));
    // The small addition matters because 0.29 * 100 in double arithmetic is 28.999999999999996,
    // which the cast alone would cut to 28.
    Gui::Put_Integer(Moments, Arrow_Width_Bar, static_cast<int>(render.Head_Radius * 100.0 + 1e-9));
    Gui::Put_Integer(Moments, Shaft_Radius_Bar, static_cast<int>(render.Shaft_Radius * 100.0 + 1e-9));
}

// Applies one changed control to the state at once, without waiting for OK. Control numbers are
// compared only within the case of their own dialog, and a number that matches nothing there
// changes nothing.
void Handle_Option_Change(int dialog, int field) {
    Render_State& render = Render_Part();
    switch (dialog) {
    case Box:
        for (int f : Box_Fields)
            if (field == f) Box_From_Fields();
        break;
    case Magnetic:
        // Only a new selection in the list acts here. Edits of the component fields wait until
        // Insert_Kvector_Entry reads them.
        if (field == Kvector_List) Show_Selected_Kvector();
        break;
    case Graphics: {
        const std::optional<int> value = Get_Bar(Graphics, field);
        // A bar without a value leaves the render state untouched.
        if (!value) break;
        if (field == Quality_Bar) Set_Graphic_Quality(*value);
        else if (field == Shininess_Bar) render.Shininess = *value;
        for (int i = 0; i < 3; ++i)
            if (field == Specular_Bars[i])
                render.Specular_Colour[std::size_t(i)] = Bar_Component(*value, render.Specular_Colour[std::size_t(i)]);
        break;
    }
    case Lamp:
        for (int i = 0; i < 3; ++i) {
            // Position fields and colour bars share the index i: x goes with red, y with green, z
            // with blue.
            if (field == Lamp_Fields[i]) Lamp_Position_From_Field(i);
            if (field == Lamp_Bars[i])
                if (const std::optional<int> value = Get_Bar(Lamp, field))
                    render.Lamp_Colour[std::size_t(i)] = Bar_Component(*value, render.Lamp_Colour[std::size_t(i)]);
        }
        break;
    case Moments: {
        const std::optional<int> value = Get_Bar(Moments, field);
        if (!value) break;
        if (field == Arrow_Length_Bar) Set_Moment_Head_Length(*value);
        else if (field == Arrow_Width_Bar) Set_Moment_Head_Radius(*value);
        else if (field == Shaft_Radius_Bar) Set_Moment_Shaft_Radius(*value);
        break;
    }
    default:
        break;
    }
}

// Adds the typed vector when the new entry is selected, and otherwise overwrites the selected one.
void Insert_Kvector_Entry() {
    const Selection selected = Selected_Entry(Magnetic, Kvector_List);
    // The vector is completed before the list is touched, so a bad third component cannot leave a
    // half-changed entry.
    Vec3f k{};
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> value = Get_Float(Magnetic, Kvector_Fields[i]);
        if (!value) return;  // a component that does not read adds nothing
        k[std::size_t(i)] = *value;
    }
    if (selected.text == New_Kvector_Text) Append_K_Vector(k);
    else Replace_K_Vector(selected.entry, k);
    Refresh_Kvector_List();
}

void Delete_Kvector_Entry() {
    const Selection selected = Selected_Entry(Magnetic, Kvector_List);
    // The new entry stands for no vector and cannot be deleted. The refresh below runs even then
    // and puts the selection on the last line.
    if (selected.entry > 0 && selected.text != New_Kvector_Text) Remove_K_Vector(selected.entry);
    Refresh_Kvector_List();
}

void Box_Dialog_OK() { Box_From_Fields(); }

// Reads the three position fields again; the colour bars have already taken effect through
// Handle_Option_Change.
void Lamp_Dialog_OK() {
    for (int i = 0; i < 3; ++i) Lamp_Position_From_Field(i);
}

// Writes the list into memory once and uses that text for both the file and the window, so the two
// agree.
void Show_Moment_List() {
    Viewer_State& viewer = Viewer_Part();
    std::ostringstream list;
    Write_Moment_List(list);
    const std::string text = list.str();
    // A new list replaces the window and the file of the previous one.
    if (viewer.Moment_List_Window_Handle != 0) {
        Gui::Close_Child_Window(viewer.Moment_List_Window_Handle);
        // Zero stands for no open list window, so the handle must not keep the number of the
        // closed one.
        viewer.Moment_List_Window_Handle = 0;
    }
    Remove_Previous_Moment_File();
    // The old file is removed first, because this assignment overwrites the only record of its
    // name. If writing fails the name is empty, and the next removal has nothing to do.
    viewer.Moment_List_File_Name = Write_Unique_Moment_File(text);
    // The window shows the list even when no file could be written.
    const int pane = Gui::Create_Text_Pane("Scenexa Magnetic list");
    Gui::Set_Pane_Font(pane, Gui::Pane_Font::Fixed_Pitch);
    Gui::Set_Pane_Text(pane, text);
    Gui::Set_Pane_Read_Only(pane, true);
    viewer.Moment_List_Window_Handle = pane;
    viewer.Child_Window_Handle = pane;
}

}  // namespace Scenexa
