// The instrument choice and the view selections of the detector mode's control dialog, the
// detector-space map they prepare, and the detector geometry of each instrument.
#include "plotter/detector/instrument_view.hpp"

#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/numor_loading.hpp"
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/instrument_files.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;
namespace C = Detector_Control;
namespace Data = LTMD_Instrument_Data;

// Position in Detector_Instruments counted from 1, as the dialog's instrument list counts.
// Detector_Geometry_For takes its P07 size from this entry, so reordering the table means changing
// this number too.
constexpr int Item_P07_New = 4;
// Option numbers of the space list; Choose_Detector_Space treats any other value as no choice of
// reciprocal space.
constexpr int Detector_Space_Item = 1, Reciprocal_Space_Item = 2;

void Enable(std::initializer_list<int> controls, bool enabled) {
    for (const int control : controls) Gui::Set_Enabled(Detector_Dialog, control, enabled);
}

// The frames of the view's numor; 0 when the view's numor is not among those read.
int Current_Numor_Frames() {
    const auto& set = Detector_Part().Detector_Data_Set;
    const int index = Detector_Part().Detector_View_State.Current_Numor;
    // The smaller of the announced count and the stored records bounds the index: with a count of
    // 5 but 3 records stored, numor 4 gives 0 frames instead of a read past the end.
    const int read = std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
    if (index < 1 || index > read) return 0;
    return std::max(set.Numors[static_cast<std::size_t>(index - 1)].Num_Frames, 0);
}

// The view's frames: the frame field takes 1 to their number, and shows the current frame, the
// frame-count field their number.
void Put_Frame_Fields() {
    const auto& view = Detector_Part().Detector_View_State;
    // The upper limit is held at 1 or more so that a view without frames still gives a valid
    // range, 1 to 1, while the frame-count field below shows the true 0.
    Gui::Set_Range(Detector_Dialog, C::Display_Frame, 1, std::max(view.Number_Of_Frames, 1));
    Gui::Put_Integer(Detector_Dialog, C::Display_Frame, view.Current_Frame);
    Gui::Put_Integer(Detector_Dialog, C::Frame_Count, view.Number_Of_Frames);
}

// The radio group H-View, K-View, L-View into the view axis; no option chosen keeps it.
void Read_View_Axis() {
    switch (Gui::Get_Option(Detector_Dialog, C::View_Buttons).value) {
        case 1: Detector_Part().Detector_View_State.View_Axis = View_Axis_Kind::H; break;
        case 2: Detector_Part().Detector_View_State.View_Axis = View_Axis_Kind::K; break;
        case 3: Detector_Part().Detector_View_State.View_Axis = View_Axis_Kind::L; break;
        default: break;
    }
}

// A name the instrument definition gives goes into the data folder's path: it must name one
// folder, not climb out of the data tree or into another.
bool Is_Folder_Name(std::string_view name) {
    // Both separators and the drive colon are refused wherever they stand, and so is a double dot
    // inside a longer name: "a..b" fails although it would not climb.
    return name.find_first_of("/\\:") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace

// The number of cuts across the reciprocal grid along the axis looked along, with Divisions held
// in the order H, K, L. With divisions 40, 30, 20 and the K view the result is 30. L leaves the
// switch and is served by the last return, so every path returns a value.
int Divisions_Along_View_Axis() {
    const auto& d = Detector_Part().Reciprocal_Map_Grid.Divisions;
    switch (Detector_Part().Detector_View_State.View_Axis) {
        case View_Axis_Kind::H: return d[0];
        case View_Axis_Kind::K: return d[1];
        case View_Axis_Kind::L: break;
    }
    return d[2];
}

// Fits the frame count and the current frame to the grid's present divisions. In detector space it
// does nothing, since frames there belong to the numor. If the divisions along the axis are 25 and
// the current frame is 40, the frame becomes 25; under projection both become 1. With no divisions
// the count is 0 but the current frame stays 1. Only the field's range is updated here, not the
// numbers shown.
void Keep_Frames_To_Cuts() {
    auto& view = Detector_Part().Detector_View_State;
    if (!view.Space) return;
    view.Number_Of_Frames = view.Projection ? 1 : std::max(Divisions_Along_View_Axis(), 0);
    view.Current_Frame = std::clamp(view.Current_Frame, 1, std::max(view.Number_Of_Frames, 1));
    Gui::Set_Range(Detector_Dialog, C::Display_Frame, 1, std::max(view.Number_Of_Frames, 1));
}

// The tests run from the most specific to the general, and an instrument that matches none of them
// gets Small_Arc. Names match only in the spellings listed, after trailing blanks are removed.
Detector_Geometry_Row Detector_Geometry_For(std::string_view instrument, int columns, int rows) {
    constexpr Detector_Geometry_Row Small_Arc{488.0f, 2.0f, 2.0f, 32, 32, 2};
    constexpr Detector_Geometry_Row Large_Arc{488.0f, 1.0f, 1.0f, 128, 128, 2};
    constexpr Detector_Geometry_Row Flat_P13{760.0f, 2.5f, 1.56f, 640, 256, 3};
    // Being constexpr, an index outside the instrument table stops the build instead of reading
    // past it at run time.
    constexpr Detector_Instrument_Item P07_New = Detector_Instruments[Item_P07_New - 1];
    const std::string_view name = Trim_Right(instrument);
    if (name == "p07new" || name == "P07NEW" || name == "P07new") return Large_Arc;
    // The plain P07 name alone does not settle the geometry: the detector size does. Any size
    // other than that of the P07_New table entry falls through to Small_Arc.
    if ((name == "p07" || name == "P07") && columns == P07_New.Columns && rows == P07_New.Rows) return Large_Arc;
    if (name == "p13" || name == "P13") return Flat_P13;
    return Small_Arc;
}

// The switch is stored as well as shown, because Set_Detector_Space_Map reads it to decide whether
// the instrument definition overrides the view's size and name.
void Switch_Instrument_Settings() {
    const bool on = Gui::Get_Check(Detector_Dialog, C::Load_Settings).value;
    Detector_Part().Detector_Data_Set.Load_Instrument_Settings = on;
    Enable({C::Instrument_File, C::Instrument_File_Button}, on);
}

// Prepares an all-zero map of the detector's size, with pixel numbers as its axes. The size comes
// from the view, or from the current instrument definition when the settings switch is on, in
// which case the view, the name and the geometry flag are overwritten first.
void Set_Detector_Space_Map() {
    auto& set = Detector_Part().Detector_Data_Set;
    auto& view = Detector_Part().Detector_View_State;
    auto& map = Detector_Part().Intensity_Map_2D;
    if (set.Load_Instrument_Settings) {
        const auto& instrument = Data::Current_Instrm;
        view.Detector_Columns = instrument.horiz_pixels;
        view.Detector_Rows = instrument.vert_pixels;
        set.Instrument_Name = std::string(Trim_Right(instrument.name)).substr(0, Instrument_Name_Width);
        set.Geometry_Known = true;
    }
    // The product is formed in 64 bits, so a size such as 70000 by 70000, 4.9 thousand million
    // points, reaches the limit test below without overflowing an int. A zero or negative side
    // gives 0 points and so an empty map.
    const long long columns = view.Detector_Columns, rows = view.Detector_Rows;
    long long points = columns > 0 && rows > 0 ? columns * rows : 0;
    // Sizes from an instrument definition are bounded as the library bounds a detector's map.
    if (points > Data::Max_Detector_Pixels) {
        Plotter_Fault("plotter_detector", "Set_Detector_Space_Map", 1,
                      "a detector of " + std::to_string(columns) + " by " + std::to_string(rows) +
                          " pixels is larger than a map can hold");
        points = 0;
    }
    map.Point_Count = static_cast<int>(points);
    map.First_1 = 1.0f;
    map.Last_1 = static_cast<float>(columns);
    map.First_2 = 1.0f;
    map.Last_2 = static_cast<float>(rows);
    if (map.Point_Count < 1) {
        // No detector: an empty map, so that nothing draws the former one at the new size.
        map.Axis_1.clear();
        map.Axis_2.clear();
        map.Values.clear();
        return;
    }
    // Axis values equal the map indexes counted from 1 (1, 2, 3 for three columns), which lets
    // Zone_Of turn a plot bound into an index simply by rounding it.
    map.Axis_1.resize(static_cast<std::size_t>(columns));
    for (std::size_t i = 0; i < map.Axis_1.size(); ++i) map.Axis_1[i] = static_cast<float>(i + 1);
    map.Axis_2.resize(static_cast<std::size_t>(rows));
    for (std::size_t j = 0; j < map.Axis_2.size(); ++j) map.Axis_2[j] = static_cast<float>(j + 1);
    // Every former intensity is replaced by zero. Until values are loaded the map is flat, and
    // Plot_Detector_Image draws only its frame, titles and scales.
    map.Values.assign(static_cast<std::size_t>(points), 0.0f);
}

void Choose_Detector_Instrument() {
    const int item = Gui::Get_Option(Detector_Dialog, C::Instrument_Box).value;
    if (item < 1 || item > static_cast<int>(Detector_Instruments.size())) return;
    const Detector_Instrument_Item& chosen = Detector_Instruments[static_cast<std::size_t>(item - 1)];
    auto& set = Detector_Part().Detector_Data_Set;
    auto& view = Detector_Part().Detector_View_State;
    set.Instrument_Name = chosen.Name;
    view.Detector_Columns = chosen.Columns;
    view.Detector_Rows = chosen.Rows;
    set.Geometry_Known = chosen.Geometry_Known;
    // The chosen name, size and geometry flag must be stored before this call, which sizes the map
    // from them. With the settings switch on it replaces all of them, so the steps below work with
    // the definition's values.
    Set_Detector_Space_Map();
    if (!set.Geometry_Known) return;

    Enable({C::Search_Numor, C::Year_Box, C::Cycle_Box, C::Search_Button, C::Data_Directory, C::Data_Directory_Button},
           true);
    if (Is_Folder_Name(set.Instrument_Name)) {
        Data::Set_Instrm_Directory(std::nullopt, set.Instrument_Name);
    } else {
        // The former folder is cleared so that a refused name does not leave the previous
        // instrument's path in the field, and the refusal is reported through the same error box
        // as a failed folder lookup.
        Data::Instrm_Directory.clear();
        Data::Set_Instrument_Data_Error("The instrument name '" + set.Instrument_Name + "' cannot name a data folder.");
    }
    if (Data::Instrument_Data_Error) {
        LTMD_Messages::Show_Error_Box(std::string(Trim_Right(Data::Instrument_Data_Error_Message)) +
                                      " An instrument file should be given!");
        // Cleared only after the message has been shown, so that a later test of the flag does not
        // report this error again.
        Data::Clear_Instrument_Data_Error();
    }
    Gui::Put_Text(Detector_Dialog, C::Data_Directory, Data::Instrm_Directory);
    List_Numor_Directory(false);
}

void Choose_Detector_Space() {
    auto& set = Detector_Part().Detector_Data_Set;
    auto& view = Detector_Part().Detector_View_State;
    const int item = Gui::Get_Option(Detector_Dialog, C::Space_Box).value;
    if (item == Detector_Space_Item) {
        view.Space = false;
        view.Projection = false;
        Set_Detector_Space_Map();
        // Back from reciprocal space the frames are the numor's again: a cut index beyond them
        // would name a frame the numor does not have.
        view.Number_Of_Frames = Current_Numor_Frames();
        // A numor without frames gives a count of 0, and the current frame then becomes 1, the
        // lowest value the frame field takes.
        if (view.Current_Frame < 1 || view.Current_Frame > view.Number_Of_Frames) view.Current_Frame = 1;
        Put_Frame_Fields();
        Enable({C::First_Numor, C::Previous_Numor, C::Next_Numor, C::Last_Numor, C::Strongest_Frame, C::First_Frame,
                C::Next_Frame, C::Last_Frame},
               true);
        Enable({C::View_Buttons, C::Accept_View}, false);
        Enable({C::Projection}, true);
        Redraw_Detector_Views();
        return;
    }
    if (item != Reciprocal_Space_Item) {
        view.Space = false;
        return;
    }
    view.Space = true;
    view.Projection = false;
    // Without loaded data there is nothing to grid: the frame numbers stay as they were and only
    // the flags and controls change.
    if (set.Data_Loaded) {
        Build_Reciprocal_Map_Grid();
        view.Current_Frame = 1;
        // Read after the grid is built, since the count comes from the grid's Divisions.
        view.Number_Of_Frames = Divisions_Along_View_Axis();
        Gui::Set_Range(Detector_Dialog, C::Display_Frame, 1, std::max(view.Number_Of_Frames, 1));
        Gui::Put_Integer(Detector_Dialog, C::Frame_Count, view.Number_Of_Frames);
    }
    Enable({C::View_Buttons, C::Accept_View, C::Projection}, true);
    Enable({C::First_Numor, C::Previous_Numor, C::Next_Numor, C::Last_Numor}, false);
    Enable({C::Data_Directory, C::Data_Directory_Button}, true);
    Gui::Put_Integer(Detector_Dialog, C::Display_Frame, view.Current_Frame);
    Redraw_Detector_Views();
}

void Accept_View_Axis() {
    auto& view = Detector_Part().Detector_View_State;
    Read_View_Axis();
    // The axis has to be read from the buttons first, because the division count depends on it.
    view.Number_Of_Frames = Divisions_Along_View_Axis();
    view.Current_Frame = 1;
    Put_Frame_Fields();
    if (!view.Projection) {
        Enable({C::First_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame}, true);
        // The view has just been put at frame 1, which has no frame before it.
        Enable({C::Previous_Frame}, false);
    } else {
        Enable({C::First_Frame, C::Previous_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame}, false);
    }
}

void Switch_Projection() {
    auto& view = Detector_Part().Detector_View_State;
    // The state is inverted, not read from the control, so this must run exactly once for each
    // change the user makes.
    view.Projection = !view.Projection;
    if (view.Space) Read_View_Axis();
    view.Current_Frame = 1;
    if (!view.Projection) {
        // Leaving projection restores the count that fits the space: cuts along the view axis, or
        // the frames of the current numor.
        view.Number_Of_Frames = view.Space ? Divisions_Along_View_Axis() : Current_Numor_Frames();
        Put_Frame_Fields();
        Enable({C::First_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame}, true);
        Enable({C::Previous_Frame}, false);
    } else {
        view.Number_Of_Frames = 1;
        Put_Frame_Fields();
        Enable({C::First_Frame, C::Previous_Frame, C::Next_Frame, C::Last_Frame}, false);
    }
}

void Open_Detector_Preferences() {
    // Set before the dialog opens, and left at this mode when the dialog returns.
    Shared_State().Plot_Mode = "graph_2dcontour";
    Preferences_Dialog(0);
}

}  // namespace Plotter
