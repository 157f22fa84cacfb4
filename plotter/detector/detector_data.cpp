// The control dialog's handlers of the detector mode, and the numor fields they show.
#include "plotter/detector/detector_data.hpp"

#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/instrument_view.hpp"
#include "plotter/detector/numor_loading.hpp"
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/detector/ub_matrix_dialog.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Plotter {
namespace {

using LTMD_Instrument_Data::Sxtal_Numor_Record;
using LTMD_Text_Utilities::Trim_Right;
namespace C = Detector_Control;

// Texts of the numor fields are built in 132 characters.
constexpr int Field_Text_Width = 132;
// Rows of the per-frame values (0-based): the scanned angle of an omega or phi scan, and gamma,
// omega, chi, phi of a q-scan in the four rows from there.
constexpr int Scanned_Angle_Row = 3;

// Header angles as the record stores them: phi, chi, omega, gamma, psi.
constexpr int Phi = 0, Chi = 1, Omega = 2, Gamma = 3;

// Set_Numor_Fields_State switches these together; the other controls of the dialog, such as
// Read_Button, Space_Box and Projection, keep their state. The array size must follow the list:
// with fewer entries than 18 the remaining places would be 0 and be passed on as control numbers.
constexpr std::array<int, 18> Numor_Display_Controls{
    C::First_Numor, C::Previous_Numor, C::Next_Numor, C::Last_Numor, C::Display_Numor, C::First_Frame,
    C::Previous_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame, C::Display_Frame, C::Header,
    C::Title, C::Reflection, C::Angles, C::Frame_Count, C::Wavelength, C::Scan_Type};

// The cut comes before the trim, so blanks that end up last because of the cut are dropped too.
std::string Field_Text(std::string text) {
    if (text.size() > static_cast<std::size_t>(Field_Text_Width)) text.resize(Field_Text_Width);
    return std::string(Trim_Right(text));
}

// The record of the view's current numor, or none when the index is outside the numors read
// (a failed read frees the records the index pointed into).
const Sxtal_Numor_Record* Current_Record(const char* routine) {
    const int index = Detector_Part().Detector_View_State.Current_Numor;
    const auto& set = Detector_Part().Detector_Data_Set;
    // The smaller of the count and the records held bounds the index, so neither can lead past the
    // end of the vector. With Numor_Count 5 and 3 records, read is 3 and index 4 is reported as a
    // fault.
    const int read = std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
    if (index < 1 || index > read) {
        Plotter_Fault("plotter_detector", routine, 1,
                      "current numor " + std::to_string(index) + " is not among the " + std::to_string(read) +
                          " numors read");
        return nullptr;
    }
    // The view counts numors from 1, the vector from 0. The pointer refers into the vector, so it
    // must not be kept across a read that changes the records.
    return &set.Numors[static_cast<std::size_t>(index - 1)];
}

// Nearest integer, halves away from zero; a value no I4 field can hold becomes one that the
// field writes as asterisks.
int Nearest(float value) {
    // The test stands before the conversion because lround has no defined result for a NaN or a
    // value outside its range. 99999 has five digits, one more than I4 can write.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e8f) return 99999;
    return static_cast<int>(std::lround(value));
}

// Hands the library the orientation and the detector geometry that belong to this numor. A UB
// matrix given by the user takes precedence over the numor's own, but the wavelength is the
// numor's in both cases.
void Set_Geometry_Values(const Sxtal_Numor_Record& numor) {
    const auto& set = Detector_Part().Detector_Data_Set;
    LTMD_Instrument_Data::Set_Current_UB_Matrix(numor.Wavelength, set.User_UB_Given ? set.User_UB : numor.UB);
    if (set.Load_Instrument_Settings) {
        LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values();
        return;
    }
    // Without loaded instrument settings the geometry comes from a row chosen by the instrument's
    // name and the detector's size in pixels.
    const Detector_Geometry_Row row = Detector_Geometry_For(set.Instrument_Name, Detector_Part().Detector_View_State.Detector_Columns,
                                                            Detector_Part().Detector_View_State.Detector_Rows);
    LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(row.Distance, row.Cathode_Gap, row.Anode_Gap,
                                                             row.Horizontal_Pixels, row.Vertical_Pixels,
                                                             row.Detector_Type);
}

}  // namespace

// Returns gamma, omega, chi, phi, which is not the order of the header. The header angles are the
// starting values, and a scan replaces only what it moves: omega in place 1, phi in place 3, a
// q-scan all four. Frames count from 1 and columns from 0, so frame 5 reads column 4. A scan type
// not named here, or a frame without stored values, keeps the header angles.
std::array<float, 4> Frame_Angles(const Sxtal_Numor_Record& numor, int frame) {
    std::array<float, 4> a{numor.Angles[Gamma], numor.Angles[Omega], numor.Angles[Chi], numor.Angles[Phi]};
    const auto& values = numor.Per_Frame_Values;
    const int column = frame - 1;
    const std::string_view scan = Trim_Right(numor.Scan_Type);
    if (scan == "omega" && values.Contains(Scanned_Angle_Row, column)) {
        a[1] = values(Scanned_Angle_Row, column);
    } else if (scan == "phi" && values.Contains(Scanned_Angle_Row, column)) {
        a[3] = values(Scanned_Angle_Row, column);
    } else if (scan == "q-scan" && values.Contains(Scanned_Angle_Row + 3, column)) {
        for (int k = 0; k < 4; ++k) a[static_cast<std::size_t>(k)] = values(Scanned_Angle_Row + k, column);
    }
    return a;
}

std::string Frame_Angles_Text(const std::array<float, 4>& angles) {
    return Field_Text(runtime::Format("(4F12.4)", angles));
}

// A q-scan shows both ends of its path with one decimal. Any other scan shows Hkl_Min alone,
// rounded to whole indices: 1.98, -0.02, 3.0 is written as 2, 0, 3.
std::string Reflection_Text(const Sxtal_Numor_Record& numor) {
    if (Trim_Right(numor.Scan_Type) == "q-scan")
        return Field_Text(runtime::Format("(A,3F5.1,A,3F5.1,A)", " => Q-scan: (", numor.Hkl_Min, ") --> (",
                                          numor.Hkl_Max, ")"));
    const std::array<int, 3> hkl{Nearest(numor.Hkl_Min[0]), Nearest(numor.Hkl_Min[1]), Nearest(numor.Hkl_Min[2])};
    return Field_Text(runtime::Format("(A,3I4,A)", " ===> hkl: (", hkl, ")"));
}

// Enabling includes the four frame buttons whatever the current frame is; Show_Current_Frame sets
// those again by the frame's position.
void Set_Numor_Fields_State(bool enabled) {
    for (const int control : Numor_Display_Controls) Gui::Set_Enabled(Detector_Dialog, control, enabled);
}

// Sets index to the place, from 1, of the first record with this number, or to 0 when there is
// none. A match also moves the view to frame 1 and takes over the record's frame count, but
// Current_Numor is left for the caller to set; without a match the view stays as it was.
void Find_Loaded_Numor(int numor, int& index) {
    index = 0;
    // Numors are numbered from 1; a record whose read failed is left blank, numbered 0, and is
    // no numor to show.
    if (numor < 1) return;
    const auto& set = Detector_Part().Detector_Data_Set;
    const int read = std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
    for (int i = 1; i <= read; ++i) {
        const Sxtal_Numor_Record& record = set.Numors[static_cast<std::size_t>(i - 1)];
        if (record.Numor != numor) continue;
        index = i;
        // A record without frames still gets the range 1 to 1, so the upper limit never falls
        // below the lower.
        Gui::Set_Range(Detector_Dialog, C::Display_Frame, 1, std::max(record.Num_Frames, 1));
        Detector_Part().Detector_View_State.Number_Of_Frames = record.Num_Frames;
        Detector_Part().Detector_View_State.Current_Frame = 1;
        return;
    }
}

void Show_Current_Frame() {
    auto& view = Detector_Part().Detector_View_State;
    // An omega scan plot or a projection has no single current frame, so the buttons and fields
    // are left alone.
    if (view.Main_Plot_Kind == 1 || view.Projection) return;
    const bool first = view.Current_Frame == 1;
    const bool last = !first && view.Current_Frame == view.Number_Of_Frames;
    Gui::Set_Enabled(Detector_Dialog, C::First_Frame, !first);
    Gui::Set_Enabled(Detector_Dialog, C::Previous_Frame, !first);
    Gui::Set_Enabled(Detector_Dialog, C::Next_Frame, !last);
    Gui::Set_Enabled(Detector_Dialog, C::Last_Frame, !last);
    Gui::Put_Integer(Detector_Dialog, C::Display_Frame, view.Current_Frame);
    // In reciprocal space Current_Frame is the number of a cut through the grid, which has no
    // setting angles.
    if (view.Space) return;
    const Sxtal_Numor_Record* numor = Current_Record("Show_Current_Frame");
    if (numor == nullptr) return;
    Gui::Put_Text(Detector_Dialog, C::Angles, Frame_Angles_Text(Frame_Angles(*numor, view.Current_Frame)));
}

void Show_Numor_Information() {
    const Sxtal_Numor_Record* numor = Current_Record("Show_Numor_Information");
    if (numor == nullptr) return;
    const auto& view = Detector_Part().Detector_View_State;
    Gui::Put_Text(Detector_Dialog, C::Header, std::string(Trim_Right(numor->Header)));
    Gui::Put_Text(Detector_Dialog, C::Title, std::string(Trim_Right(numor->Title)));
    Gui::Put_Text(Detector_Dialog, C::Reflection, Reflection_Text(*numor));
    if (!view.Space) {
        Gui::Put_Text(Detector_Dialog, C::Angles, Frame_Angles_Text(Frame_Angles(*numor, view.Current_Frame)));
        Gui::Put_Integer(Detector_Dialog, C::Frame_Count, numor->Num_Frames);
        Gui::Put_Real(Detector_Dialog, C::Wavelength, numor->Wavelength);
        Gui::Put_Text(Detector_Dialog, C::Scan_Type, std::string(Trim_Right(numor->Scan_Type)));
    } else {
        // The count shown here is the view's, since the frame controls then step through cuts and
        // not through the numor's frames.
        Gui::Put_Integer(Detector_Dialog, C::Frame_Count, view.Number_Of_Frames);
    }
    // A singular matrix leaves the library's error set; it is not shown from here.
    if (Detector_Part().Detector_Data_Set.Geometry_Known) Set_Geometry_Values(*numor);
}

// Each case first finishes its change of the view, and the single redraw after the switch then
// draws the result. Choosing files or folders and editing the UB matrix ask for no redraw here.
void Handle_Detector_Button() {
    bool redraw = false;
    switch (Shared_State().Message_Record.value) {
        case C::Instrument_File_Button: Choose_Instrument_File(); break;
        case C::Search_Button: Search_Numor_File(); break;
        case C::Data_Directory_Button: Choose_Numor_Directory(); break;
        // The read itself tells whether there is something new to draw.
        case C::Read_Button: redraw = Read_Numor_Range(); break;
        case C::First_Numor: Show_First_Numor(); redraw = true; break;
        case C::Previous_Numor: Show_Previous_Numor(); redraw = true; break;
        case C::Next_Numor: Show_Next_Numor(); redraw = true; break;
        case C::Last_Numor: Show_Last_Numor(); redraw = true; break;
        case C::First_Frame: Show_First_Frame(); redraw = true; break;
        case C::Previous_Frame: Show_Previous_Frame(); redraw = true; break;
        case C::Next_Frame: Show_Next_Frame(); redraw = true; break;
        case C::Last_Frame: Show_Last_Frame(); redraw = true; break;
        case C::Strongest_Frame: Show_Strongest_Frame(); redraw = true; break;
        case C::Preferences:
            Open_Detector_Preferences();
            // Before the first plot the pane still shows the title screen, and closing the
            // preferences must not replace it.
            redraw = Detector_Part().Detector_View_State.Plot_Drawn;
            break;
        case C::Accept_View: Accept_View_Axis(); redraw = true; break;
        case C::Projection: Switch_Projection(); redraw = true; break;
        case C::Read_UB: Edit_User_UB_Matrix(); break;
        default: break;
    }
    if (redraw) Redraw_Detector_Views();
}

// The kit sends a changed field only for a change inside that control (a move of the focus from
// one control to another sends nothing), so every message here names the control that changed.
void Handle_Detector_Field_Change() {
    // The dialog is checked before the control number, so a field of another dialog with the same
    // number is not taken for one of these.
    if (Shared_State().Message_Record.dialog != Detector_Dialog) return;
    switch (Shared_State().Message_Record.value) {
        case C::Load_Settings: Switch_Instrument_Settings(); break;
        case C::Instrument_Box: Choose_Detector_Instrument(); break;
        // Both ends of the range share one handler, which is not told which of them changed.
        case C::Read_From:
        case C::Read_To: Change_Read_Range(); break;
        case C::Space_Box: Choose_Detector_Space(); break;
        default: break;
    }
}

}  // namespace Plotter
