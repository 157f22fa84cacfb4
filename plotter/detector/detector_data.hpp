// The control dialog's handlers of the detector mode and the numor fields they show: a numor's
// information, its frame's angles and the detector geometry given to the library.
#pragma once

#include "library/instrument/numor_records.hpp"

#include <array>
#include <string>
#include <string_view>

namespace Plotter {

// A push button of dialog 165 (the control in Message_Record.value): dispatched to its
// operation, then the views redrawn where the operation calls for it.
void Handle_Detector_Button();
// A changed field of dialog 165 (Message_Record): dispatched to its operation.
void Handle_Detector_Field_Change();

// The 1-based position among the numors read of the first record of the given number, 0 when
// none is; when found, the record becomes the view's numor of frames with frame 1 current.
void Find_Loaded_Numor(int numor, int& index);
// Enables or disables the 18 controls of the numor display together.
void Set_Numor_Fields_State(bool enabled);
// The frame buttons, the frame field and, in detector space, the frame's angles.
void Show_Current_Frame();
// The current numor's fields of the dialog and, when the geometry is known, its orientation and
// the detector geometry given to the library.
void Show_Numor_Information();

// gamma, omega, chi, phi of a frame (from 1) of a numor: the header angles with the scanned
// angles of the frame put in by scan type. A frame the record does not hold keeps the header's.
std::array<float, 4> Frame_Angles(const LTMD_Instrument_Data::Sxtal_Numor_Record& numor, int frame);
// The "Angles:" text of those four angles, and the "Reflection:" text of a numor.
std::string Frame_Angles_Text(const std::array<float, 4>& angles);
std::string Reflection_Text(const LTMD_Instrument_Data::Sxtal_Numor_Record& numor);

}  // namespace Plotter
