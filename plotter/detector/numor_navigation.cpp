// Numor and frame navigation of the detector mode, and the redraw of its views.
#include "plotter/detector/numor_navigation.hpp"

#include "plotter/detector/current_map.hpp"
#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/instrument_view.hpp"
#include "plotter/detector/numor_loading.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/detector/section_plots.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <limits>

namespace Plotter {
namespace {

namespace C = Detector_Control;
using LTMD_Instrument_Data::Sxtal_Numor_Record;

// Previous numor looks at this many numbers below the displayed one before it gives up.
constexpr int Previous_Numor_Looks = 11;

bool Window_Open(int handle) { return handle > 0; }

int Numors_Read() {
    const auto& set = Detector_Part().Detector_Data_Set;
    return std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
}

// The index among the numors read of the numor, 0 when it was not read.
int Loaded_Index(int numor) {
    int index = 0;
    Find_Loaded_Numor(numor, index);
    return index;
}

// Whether a numor of the range was read below (direction -1) or above (+1) the given number.
bool Read_Beyond(int numor, int direction) {
    const auto& set = Detector_Part().Detector_Data_Set;
    for (int i = 0; i < Numors_Read(); ++i) {
        const int n = set.Numors[static_cast<std::size_t>(i)].Numor;
        if (n < set.First_Numor || n > set.Last_Numor || n == 0) continue;
        if (direction < 0 ? n < numor : n > numor) return true;
    }
    return false;
}

// The nearest numor read from the given number towards the bound (both included); the view's
// numor becomes that one. False when none between them was read.
bool Step_To_Read_Numor(int from, int bound, int direction) {
    auto& set = Detector_Part().Detector_Data_Set;
    for (long long n = from; direction > 0 ? n <= bound : n >= bound; n += direction) {
        const int index = Loaded_Index(static_cast<int>(n));
        if (index == 0) continue;
        set.Displayed_Numor = static_cast<int>(n);
        Detector_Part().Detector_View_State.Current_Numor = index;
        return true;
    }
    return false;
}

// Field 1585, the strongest frame of the new numor, its frame and information, and the
// secondary windows closed.
void End_Numor_Move() {
    auto& view = Detector_Part().Detector_View_State;
    const auto& set = Detector_Part().Detector_Data_Set;
    Gui::Put_Integer(Detector_Dialog, C::Display_Numor, set.Displayed_Numor);
    Set_Numor_Buttons_State();
    if (view.Current_Numor >= 1 && view.Current_Numor <= Numors_Read())
        view.Current_Frame = Strongest_Numor_Frame(set.Numors[static_cast<std::size_t>(view.Current_Numor - 1)]);
    Keep_Frames_To_Cuts();
    Show_Current_Frame();
    Show_Numor_Information();
    Close_Detector_Secondary_Windows();
}

void End_Frame_Move() {
    Show_Current_Frame();
    Close_Detector_Secondary_Windows();
}

// The cell of the strongest grid intensity (l outermost, then k, h innermost; the first of
// equal values) as its index along the view axis; 0 for an empty grid.
int Strongest_Cut() {
    const auto& grid = Detector_Part().Reciprocal_Map_Grid;
    const int nh = grid.Divisions[0], nk = grid.Divisions[1], nl = grid.Divisions[2];
    if (nh < 1 || nk < 1 || nl < 1) return 0;
    if (grid.Intensity.size() < static_cast<std::size_t>(nh) * static_cast<std::size_t>(nk) * static_cast<std::size_t>(nl))
        return 0;
    float best = -std::numeric_limits<float>::infinity();
    int bh = 0, bk = 0, bl = 0;
    for (int l = 1; l <= nl; ++l)
        for (int k = 1; k <= nk; ++k)
            for (int h = 1; h <= nh; ++h) {
                const float value = grid.At(h, k, l);
                if (value > best) {
                    best = value;
                    bh = h, bk = k, bl = l;
                }
            }
    switch (Detector_Part().Detector_View_State.View_Axis) {
        case View_Axis_Kind::H: return bh;
        case View_Axis_Kind::K: return bk;
        case View_Axis_Kind::L: return bl;
    }
    return 0;
}

}  // namespace

const LTMD_Instrument_Data::Sxtal_Numor_Record* Current_Numor_Record() {
    const int index = Detector_Part().Detector_View_State.Current_Numor;
    const auto& set = Detector_Part().Detector_Data_Set;
    const int read = std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
    if (index < 1 || index > read) return nullptr;
    return &set.Numors[static_cast<std::size_t>(index - 1)];
}

int Strongest_Numor_Frame(const Sxtal_Numor_Record& numor) {
    const auto& counts = numor.Counts;
    const int frames = std::min(numor.Num_Frames, counts.Columns);
    const int pixels = std::min(numor.Num_Pixels, counts.Rows);
    float best = -std::numeric_limits<float>::infinity();
    int strongest = 1;
    for (int frame = 0; frame < frames; ++frame)
        for (int pixel = 0; pixel < pixels; ++pixel) {
            const float value = counts(pixel, frame);
            if (value > best) {
                best = value;
                strongest = frame + 1;
            }
        }
    return strongest;
}

void Set_Numor_Buttons_State() {
    const int shown = Detector_Part().Detector_Data_Set.Displayed_Numor;
    const bool back = Read_Beyond(shown, -1), forward = Read_Beyond(shown, +1);
    Gui::Set_Enabled(Detector_Dialog, C::First_Numor, back);
    Gui::Set_Enabled(Detector_Dialog, C::Previous_Numor, back);
    Gui::Set_Enabled(Detector_Dialog, C::Next_Numor, forward);
    Gui::Set_Enabled(Detector_Dialog, C::Last_Numor, forward);
}

void Close_Detector_Secondary_Windows() {
    auto& view = Detector_Part().Detector_View_State;
    if (Window_Open(view.Section_Window)) {
        Gui::Close_Child_Window(view.Section_Window);
        view.Section_Window = -1;
    }
    if (Window_Open(view.Window_3D)) {
        Close_Detector_3D_Window();
        view.Window_3D = -1;
    }
}

// A numor of the range that was not read is passed over: first and last go to the nearest numor
// read inside the range, next and previous to the next one read in their direction, and with
// none read there the view stays on its numor.
void Show_First_Numor() {
    const auto& set = Detector_Part().Detector_Data_Set;
    if (!Step_To_Read_Numor(set.First_Numor, set.Last_Numor, +1)) return;
    End_Numor_Move();
}

void Show_Last_Numor() {
    const auto& set = Detector_Part().Detector_Data_Set;
    if (!Step_To_Read_Numor(set.Last_Numor, set.First_Numor, -1)) return;
    End_Numor_Move();
}

void Show_Next_Numor() {
    const auto& set = Detector_Part().Detector_Data_Set;
    const int from = std::min(std::max(set.Displayed_Numor, set.First_Numor - 1) + 1, set.Last_Numor);
    // Nothing read above the numor shown (the last numbers of the range could not be read): the
    // search stops at the end of the range and the view keeps its numor.
    if (!Step_To_Read_Numor(from, set.Last_Numor, +1)) {
        Set_Numor_Buttons_State();
        return;
    }
    End_Numor_Move();
}

void Show_Previous_Numor() {
    auto& set = Detector_Part().Detector_Data_Set;
    int numor = set.Displayed_Numor;
    for (int look = 0; look < Previous_Numor_Looks; ++look) {
        numor = std::max(numor - 1, set.First_Numor);
        const int index = Loaded_Index(numor);
        if (index != 0) {
            set.Displayed_Numor = numor;
            Detector_Part().Detector_View_State.Current_Numor = index;
            End_Numor_Move();
            return;
        }
    }
    LTMD_Messages::Show_Error_Box(
        "Searched Numor is not loaded in the list, change the range and re-start reading!");
    // Back to the first numor read of the range, so that the view shows a numor that exists.
    if (!Step_To_Read_Numor(set.First_Numor, set.Last_Numor, +1)) {
        set.Displayed_Numor = set.First_Numor;
        Detector_Part().Detector_View_State.Current_Numor = 0;
        Set_Numor_Buttons_State();
        return;
    }
    End_Numor_Move();
}

void Show_First_Frame() {
    Detector_Part().Detector_View_State.Current_Frame = 1;
    End_Frame_Move();
}

void Show_Previous_Frame() {
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Frame = std::max(view.Current_Frame - 1, 1);
    End_Frame_Move();
}

void Show_Next_Frame() {
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Frame = std::max(std::min(view.Current_Frame + 1, view.Number_Of_Frames), 1);
    End_Frame_Move();
}

void Show_Last_Frame() {
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Frame = std::max(view.Number_Of_Frames, 1);
    End_Frame_Move();
}

void Show_Strongest_Frame() {
    auto& view = Detector_Part().Detector_View_State;
    if (view.Space) {
        const int cut = Strongest_Cut();
        if (cut > 0) view.Current_Frame = cut;
    } else if (view.Current_Numor >= 1 && view.Current_Numor <= Numors_Read()) {
        view.Current_Frame =
            Strongest_Numor_Frame(Detector_Part().Detector_Data_Set.Numors[static_cast<std::size_t>(view.Current_Numor - 1)]);
    }
    End_Frame_Move();
}

void Redraw_Detector_Views() {
    ++Detector_Part().Detector_Redraw_Count;
    auto& view = Detector_Part().Detector_View_State;
    if (view.Main_Plot_Kind == 0) {
        Draw_Current_Map();
    } else if (view.Main_Plot_Kind == 1) {
        Prepare_Section_And_Scan();
        Plot_Section_Or_Scan();
        view.Plot_Drawn = true;
    }
    if (view.Secondary_Plot == 1) {
        if (Window_Open(view.Section_Window)) {
            Prepare_Section_And_Scan();
            Plot_Section_Or_Scan();
            view.Plot_Drawn = true;
        }
        // The pane's plotting area again, as the image was drawn.
        if (const std::optional<Plot_Viewport> v = Get_Plot_Viewport(Viewport_Image)) Apply_Viewport_Area(*v);
    } else if (view.Secondary_Plot == 2) {
        if (Window_Open(view.Window_3D)) Plot_Detector_Surface3D();
    }
}

}  // namespace Plotter
